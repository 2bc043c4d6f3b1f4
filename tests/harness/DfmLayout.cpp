// The layout of a form file for the window suites written in Python, read
// through the program's own reader. One line an object:
//
//   <name> <class> <left> <top> <width> <height>
//
// the form first, with its client area's size, then its controls in
// creation order. With no argument it reads the program's own form.
#include <cstdio>
#include <exception>
#include <string>

#include "tests/program/DesignedForm.h"

namespace {

void Line(const std::string& name, const std::string& className, const designed::TPlace& p)
{
    std::printf("%s %s %d %d %d %d\n", name.c_str(), className.c_str(), p.left, p.top, p.width, p.height);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : QW_UNIT1_DFM_PATH;
    try {
        const designed::TForm form = designed::ReadFormFile(path);
        Line(form.name, form.className, form.window);
        for (const std::string& name : form.order)
            Line(name, form.classOf.at(name), form.place.at(name));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "DfmLayout: %s\n", e.what());
        return 1;
    }
}
