// The real TForm1 on a screen of more than 96 dpi, inside this process, where
// its fonts can be read. The suite runs in a Wine prefix of its own whose
// LogPixels is QW_TEST_DPI; it fails at once on a screen of any other.
#include "tests/harness/FormFacts.h"
#include "tests/win32/Win32Testing.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Unit1.h"

#ifndef QW_TEST_DPI
#error "QW_TEST_DPI must give the dpi of the screen this suite runs on"
#endif

namespace {

using win32_testing::Pump;
using win32_testing::RectInClient;
using win32_testing::ScreenDpi;
using win32_testing::Text;

int Scaled(int designPixels) { return MulDiv(designPixels, QW_TEST_DPI, 96); }

struct TTextSize {
    SIZE extent{};    // of the text, in the window's font
    LONG height = 0;  // of a line of that font
};

TTextSize MeasureText(HWND hwnd, const std::wstring& text)
{
    TTextSize size;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size.extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.height = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size;
}

class ScaledForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ScreenDpi(), QW_TEST_DPI) << "the prefix's LogPixels is not in force";
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        Pump();
    }

    void TearDown() override
    {
        form.reset();
        Pump();
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(ScaledForm, ClientAreaGrowsWithTheScreen)
{
    RECT client;
    GetClientRect(form->Handle(), &client);
    // 160 x 88 as designed at 96 dpi.
    EXPECT_EQ(client.right, Scaled(160));
    EXPECT_EQ(client.bottom, Scaled(88));
}

// The designed place is a place on the screen, in the screen's pixels: the
// window opens there at any resolution, as a program made with the designer
// does on Windows, and a window that grows cannot be pushed off the screen by it.
TEST_F(ScaledForm, WindowOpensAtItsDesignedPlace)
{
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(frame.left, 321);
    EXPECT_EQ(frame.top, 299);
}

TEST_F(ScaledForm, ControlsStandWhereDesignedScaledAndInsideTheClientArea)
{
    RECT client;
    GetClientRect(form->Handle(), &client);
    struct TRow {
        const char* name;
        TControl* control;
    } const rows[] = {
        {"Label1", form->Label1}, {"Label2", form->Label2},   {"Edit1", form->Edit1},
        {"Edit2", form->Edit2},   {"Button1", form->Button1}, {"ComboBox1", form->ComboBox1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        HWND hwnd = row.control->Native().hwnd;
        const RECT r = RectInClient(hwnd, form->Handle());
        EXPECT_EQ(r.left, Scaled(row.control->Left));
        EXPECT_EQ(r.top, Scaled(row.control->Top));
        if (dynamic_cast<TLabel*>(row.control) != nullptr) {
            // Sized to its text: never smaller than designed, wider where its text is.
            EXPECT_GE(r.right - r.left, Scaled(row.control->Width));
            EXPECT_GE(r.bottom - r.top, Scaled(row.control->Height));
        } else {
            EXPECT_EQ(r.right - r.left, Scaled(row.control->Width));
            if (row.control != form->ComboBox1) {  // its height comes from its font
                EXPECT_EQ(r.bottom - r.top, Scaled(row.control->Height));
            }
        }
        EXPECT_GE(r.left, client.left);
        EXPECT_GE(r.top, client.top);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
    }
}

TEST_F(ScaledForm, FontsGrowWithTheScreen)
{
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(form->ComboBox1->Handle(), &parts));
    struct TRow {
        const char* name;
        HWND hwnd;
        TControl* control;
    } const rows[] = {
        {"Label1", form->Label1->Native().hwnd, form->Label1}, {"Label2", form->Label2->Native().hwnd, form->Label2},
        {"Edit1", form->Edit1->Handle(), form->Edit1},         {"Edit2", form->Edit2->Handle(), form->Edit2},
        {"Button1", form->Button1->Handle(), form->Button1},   {"ComboBox1's field", parts.hwndItem, form->ComboBox1},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        LOGFONTW font{};
        ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(row.hwnd, WM_GETFONT, 0, 0)), sizeof font, &font),
                  static_cast<int>(sizeof font));
        // Negative: the character height, designed -11 or -19.
        EXPECT_EQ(font.lfHeight, -Scaled(-row.control->GetFont().Height));
    }
}

// Each text fits the room its control gives it; at 96 dpi the design leaves
// little to spare, so a control scaled less than its font shows at once.
TEST_F(ScaledForm, NoTextIsClipped)
{
    for (TLabel* label : {form->Label1, form->Label2}) {
        HWND hwnd = label->Native().hwnd;
        SCOPED_TRACE(label->Name);
        RECT room;
        GetClientRect(hwnd, &room);
        const TTextSize size = MeasureText(hwnd, Text(hwnd));
        EXPECT_LE(size.extent.cx, room.right);
        EXPECT_LE(size.height, room.bottom);
    }
    {
        SCOPED_TRACE("Button1");
        HWND hwnd = form->Button1->Handle();
        RECT room;
        GetClientRect(hwnd, &room);
        // The button draws its text inside its raised edge.
        InflateRect(&room, -2 * GetSystemMetrics(SM_CXEDGE), -2 * GetSystemMetrics(SM_CYEDGE));
        const TTextSize size = MeasureText(hwnd, Text(hwnd));
        EXPECT_LE(size.extent.cx, room.right - room.left);
        EXPECT_LE(size.height, room.bottom - room.top);
    }
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(form->ComboBox1->Handle(), &parts));
    // A field shows a line of its font; the unit field shows each unit whole.
    std::vector<std::wstring> units;
    for (const std::u16string& unit : form_facts::Units().items)
        units.push_back(form_facts::Wide(unit));
    struct TField {
        const char* name;
        HWND hwnd;
        std::vector<std::wstring> texts;
    } const fields[] = {
        {"Edit1", form->Edit1->Handle(), {}},
        {"Edit2", form->Edit2->Handle(), {}},
        {"ComboBox1's field", parts.hwndItem, units},
    };
    for (const TField& field : fields) {
        SCOPED_TRACE(field.name);
        RECT room;
        SendMessageW(field.hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        EXPECT_LE(MeasureText(field.hwnd, L"0").height, room.bottom - room.top);
        for (const std::wstring& text : field.texts)
            EXPECT_LE(MeasureText(field.hwnd, text).extent.cx, room.right - room.left);
    }
}

}  // namespace
