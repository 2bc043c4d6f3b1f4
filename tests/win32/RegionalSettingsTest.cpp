// The decimal symbol changed while the program runs, the way the regional
// settings change it: SetLocaleInfoW, then WM_SETTINGCHANGE with "intl" to
// every top-level window. The real TForm1 lives in this process, and the
// change is made from here: Wine keeps the regional settings a process has
// read, so there a change made by another process never reaches it.
#include "tests/harness/FormFacts.h"
#include "tests/win32/Win32Testing.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/Unit1.h"

namespace {

using win32_testing::Narrow;
using win32_testing::Pump;
using win32_testing::Text;

std::wstring DecimalSymbol()
{
    wchar_t symbol[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
    return symbol;
}

// As the regional settings do it.
bool ChangeDecimalSymbol(const std::wstring& symbol)
{
    if (!SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol.c_str()))
        return false;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG, 5000,
                        &ignored);
    Pump();
    return true;
}

class RegionalSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = DecimalSymbol();
        ASSERT_FALSE(original.empty());
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        Pump();
        // A text the program cannot read brings up its message box, which
        // would wait for a user: it is answered as soon as it is up, and counted.
        boxes = std::make_unique<win32_testing::TBoxWatch>([this](const win32_testing::TBox&) {
            ++boxesShown;
            return false;
        });
    }

    // The user's own symbol comes back, for the suites after this one.
    void TearDown() override
    {
        boxes.reset();
        form.reset();
        EXPECT_TRUE(ChangeDecimalSymbol(original));
        EXPECT_EQ(DecimalSymbol(), original);
    }

    // What the length field shows after a click, or that the data were refused.
    std::wstring Calculate(const std::wstring& frequency)
    {
        const int before = boxesShown;
        SetWindowTextW(form->Edit1->Handle(), frequency.c_str());
        SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
        Pump();
        return boxesShown != before ? L"(refused)" : Text(form->Edit2->Handle());
    }

    std::wstring original;
    int boxesShown = 0;
    std::unique_ptr<win32_testing::TBoxWatch> boxes;
    std::unique_ptr<TForm1> form;
};

TEST_F(RegionalSettings, NextLengthUsesTheSymbolSetWhileRunning)
{
    const std::wstring frequency = form_facts::Wide(form_facts::ExampleFrequency);
    // The worked example's length with `separator` for its '.'.
    const auto example = [](const std::wstring& separator) {
        const std::wstring length = form_facts::Wide(form_facts::ExampleLength);
        const std::size_t point = length.find(L'.');
        return length.substr(0, point) + separator + length.substr(point + 1);
    };
    ASSERT_EQ(Narrow(Calculate(frequency)), Narrow(example(original)));
    struct TRow {
        const wchar_t* set;   // in the regional settings
        const wchar_t* used;  // by the program
    } const rows[] = {
        {L",", L","},      {L".", L"."}, {L"\u00B7", L"\u00B7"},  // the middle dot, one byte in Windows-1251
        {L"\u066B", L"."},                                        // the Arabic one is not in Windows-1251: the default
        {L",", L","},                                             // and back to a common one
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(Narrow(row.set));
        ASSERT_TRUE(ChangeDecimalSymbol(row.set)) << "error " << GetLastError();
        const std::wstring length = example(row.used);
        EXPECT_EQ(Narrow(Calculate(frequency)), Narrow(length)) << "written";
        EXPECT_EQ(Narrow(Calculate(L"1" + std::wstring(row.used) + L"45e2")), Narrow(length)) << "read";
    }
}

}  // namespace
