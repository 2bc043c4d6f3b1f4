// The marks' one definition in the program; nothing outside a marks build.
#define QW_STARTUP_MARKS_DEFINE
#include "vcl/rtl/StartupMarks.h"

#if defined(QW_STARTUP_MARKS)
namespace {
// Made before the program's other static objects: the time up to here is the
// loader's and the C runtime's, the rest until "main" is the static objects'.
struct TFirstStatic {
    TFirstStatic() { QW_MARK("static objects"); }
};
__attribute__((init_priority(101))) TFirstStatic firstStatic;
}  // namespace
#endif
