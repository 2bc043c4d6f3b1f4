#ifndef TESTS_HARNESS_FORMFACTS_H
#define TESTS_HARNESS_FORMFACTS_H

// What the suites know of the program's form, each fact in one place: the
// unit box's items, their order and the one designed to show come from
// app/Unit1.dfm, read by the program's own reader; the worked example and the
// warning's texts from tests/harness/FormFacts.json, which the build writes
// into FormFactsTable.h (the Python suites read both themselves: Form.py,
// Program.py). A unit added to the form is added for every suite at once.
// The texts are UTF-16, so that each backend's suites take them in its own
// form: Ansi() for the layer's AnsiString, Windows-1251.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FormFactsTable.h"
#include "tests/program/DesignedForm.h"
#include "vcl/rtl/Cp1251.h"

namespace form_facts {

// "145" in the designed unit gives this length, written with '.'.
inline constexpr std::u16string_view ExampleFrequency = QW_FACT_EXAMPLE_FREQUENCY;
inline constexpr std::u16string_view ExampleLength = QW_FACT_EXAMPLE_LENGTH;
// The one box a failed calculation shows.
inline constexpr std::u16string_view WarningTitle = QW_FACT_WARNING_TITLE;
inline constexpr std::u16string_view WarningText = QW_FACT_WARNING_TEXT;

// The example's length with `separator` for its '.'.
inline std::u16string ExampleLengthWith(char16_t separator)
{
    std::u16string text(ExampleLength);
    std::replace(text.begin(), text.end(), u'.', separator);
    return text;
}

inline AnsiString Ansi(std::u16string_view text) { return vcl::Utf16ToCp1251(text); }
#ifdef _WIN32
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
#endif

struct TUnits {
    std::vector<std::u16string> items;  // in the box's order
    int designed = -1;                  // ItemIndex as designed

    const std::u16string& DesignedItem() const { return items.at(static_cast<std::size_t>(designed)); }
    bool IsItem(std::u16string_view text) const { return std::find(items.begin(), items.end(), text) != items.end(); }
};

// ComboBox1 of the program's form file.
inline const TUnits& Units()
{
    static const TUnits units = [] {
        const designed::TForm form = designed::ReadFormFile(QW_UNIT1_DFM_PATH);
        return TUnits{form.items.at("ComboBox1"), form.itemIndex.at("ComboBox1")};
    }();
    return units;
}

}  // namespace form_facts

#endif
