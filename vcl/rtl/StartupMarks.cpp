// The program's first mark, built only with QW_STARTUP_MARKS=ON; the floors
// have none such.
#include "vcl/rtl/StartupMarks.h"

namespace {
// Made before the program's other static objects: the time up to here is the
// loader's and the C runtime's, the rest until "main" is the static objects'.
struct TFirstStatic {
    TFirstStatic() { QW_MARK("static objects"); }
};
__attribute__((init_priority(101))) TFirstStatic firstStatic;
}  // namespace
