// The layout of a form file for the window suites written in Python, read
// through the program's own reader. One line an object:
//
//   <name> <class> <left> <top> <width> <height>
//
// the form first, with its client area's size, then its controls in
// creation order; then a line for each control with items:
//
//   <name> items <ItemIndex> <item> <item>...
//
// the items in UTF-8, in their order. With no argument it reads the
// program's own form.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tests/program/DesignedForm.h"

namespace {

void Line(const std::string& name, const std::string& className, const designed::TPlace& p)
{
    std::printf("%s %s %d %d %d %d\n", name.c_str(), className.c_str(), p.left, p.top, p.width, p.height);
}

// UTF-8 for the Python suites; an item with a space in it could not be told
// from two.
std::string Utf8Item(const std::string& control, const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c <= 0x20)
            throw std::runtime_error(control + " has an item with a space or a control character in it");
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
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
        for (const auto& [name, items] : form.items) {
            std::string line = name + " items " + std::to_string(form.itemIndex.at(name));
            // Appended apart: GCC 12's -Wrestrict misreads " " + a temporary.
            for (const std::u16string& item : items) {
                line += ' ';
                line += Utf8Item(name, item);
            }
            std::printf("%s\n", line.c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "DfmLayout: %s\n", e.what());
        return 1;
    }
}
