#ifndef TESTS_PROGRAM_DESIGNEDFORM_H
#define TESTS_PROGRAM_DESIGNEDFORM_H

// Where a form file puts the window and its controls, read through the
// program's own reader: the suites take the layout from app/Unit1.dfm, so a
// control moved there is moved for every suite at once. DfmReaderTest holds
// the one written-out copy, which keeps this reading honest.
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/rtl/DfmReader.h"

namespace designed {

struct TPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct TForm {
    std::string name;
    std::string className;
    TPlace window;                        // Left, Top and the client area's size
    std::vector<std::string> order;       // the controls in creation order
    std::map<std::string, TPlace> place;  // by control name
    std::map<std::string, std::string> classOf;
    // Of each control with Items.Strings: its items in order, and its
    // ItemIndex (-1 where the file gives none).
    std::map<std::string, std::vector<std::u16string>> items;
    std::map<std::string, int> itemIndex;
};

inline int IntegerOf(const TDfmObject& object, const char* property)
{
    const TDfmProperty* p = object.FindProperty(property);
    if (p == nullptr || p->value.kind != TDfmValue::Kind::Integer)
        throw std::runtime_error(object.name + " has no integer " + property);
    return static_cast<int>(p->value.integer);
}

inline TForm ReadForm(const std::string& text, const std::string& sourceName)
{
    const TDfmObject root = ReadDfm(text, sourceName);
    TForm form;
    form.name = root.name;
    form.className = root.className;
    form.window = {IntegerOf(root, "Left"), IntegerOf(root, "Top"), IntegerOf(root, "ClientWidth"),
                   IntegerOf(root, "ClientHeight")};
    for (const TDfmObject& child : root.children) {
        form.order.push_back(child.name);
        form.place[child.name] = {IntegerOf(child, "Left"), IntegerOf(child, "Top"), IntegerOf(child, "Width"),
                                  IntegerOf(child, "Height")};
        form.classOf[child.name] = child.className;
        if (const TDfmProperty* strings = child.FindProperty("Items.Strings")) {
            std::vector<std::u16string>& items = form.items[child.name];
            for (const TDfmValue& item : strings->value.list) {
                if (item.kind != TDfmValue::Kind::String)
                    throw std::runtime_error(child.name + " has an item that is no string");
                items.push_back(item.string);
            }
            const TDfmProperty* index = child.FindProperty("ItemIndex");
            form.itemIndex[child.name] = index == nullptr ? -1 : IntegerOf(child, "ItemIndex");
        }
    }
    return form;
}

inline TForm ReadFormFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ReadForm(text.str(), path);
}

}  // namespace designed

#endif
