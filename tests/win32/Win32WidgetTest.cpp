// The real TForm1 on the Win32 backend, looked at from inside its own
// process: Wine hands no fonts, icons or combo box parts to another process,
// so DriveProgram cannot see them. Keys go in through SendInput and come out
// of the program's own message loop (vcl::win32::Dispatch), as a user's do.
#include "vcl/win32/Win32Native.h"

#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "tests/harness/FormFacts.h"
#include "tests/program/KeyboardPaths.h"
#include "tests/win32/Win32Testing.h"
#include "tests/harness/UserLocale.h"

namespace {

using keyboard_paths::TKey;
using keyboard_paths::TKeyPath;
using keyboard_paths::TOutcome;
using win32_testing::ClassOf;
using win32_testing::Narrow;
using win32_testing::Pump;
using win32_testing::ScreenDpi;
using win32_testing::Text;

// Windows-1251 to UTF-16 by the system, not by the layer under test.
std::wstring Wide(const AnsiString& text)
{
    if (text.empty())
        return {};
    std::wstring wide(text.size(), L'\0');
    const int n = MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(n));
    return wide;
}

// Pumps until the condition holds, waking for each new message; false if it
// never does.
bool PumpUntil(const std::function<bool()>& holds, DWORD patience = 5000)
{
    const ULONGLONG until = GetTickCount64() + patience;
    for (;;) {
        Pump();
        if (holds())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(until - now, 50)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

INPUT KeyInput(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    const bool extended = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

// The key-ups this thread has taken from its queue, by key, in any loop: a
// box's own loop takes keys too.
std::map<WORD, int> keyUps;

LRESULT CALLBACK CountKeyUps(int code, WPARAM removed, LPARAM message)
{
    const auto* msg = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP))
        ++keyUps[static_cast<WORD>(msg->wParam)];
    return CallNextHookEx(nullptr, code, removed, message);
}

// Sends the input and waits until the thread has taken all of it and handled
// it: the release of its last key, `last`, has been taken.
void Send(std::vector<INPUT> inputs, WORD last)
{
    const int before = keyUps[last];
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    ASSERT_TRUE(PumpUntil([&] { return keyUps[last] > before; })) << "key " << last << " was never taken";
}

void Press(WORD vk) { Send({KeyInput(vk, false), KeyInput(vk, true)}, vk); }

// What the keyboard gives for a character of any layout: VK_PACKET, which
// TranslateMessage turns into WM_CHAR.
std::vector<INPUT> CharacterInput(wchar_t c)
{
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wScan = static_cast<WORD>(c);
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    return {down, up};
}

void Type(const std::wstring& text)
{
    for (wchar_t c : text)
        Send(CharacterInput(c), VK_PACKET);
}

WORD VirtualKey(TKey key)
{
    switch (key) {
    case TKey::Tab:
        return VK_TAB;
    case TKey::Enter:
        return VK_RETURN;
    case TKey::Escape:
        return VK_ESCAPE;
    case TKey::Space:
        return VK_SPACE;
    case TKey::Up:
        return VK_UP;
    case TKey::Down:
        return VK_DOWN;
    case TKey::Backspace:
        return VK_BACK;
    case TKey::AltDown:
        break;
    }
    return VK_DOWN;
}

void Step(const keyboard_paths::TStep& step)
{
    if (step.isText)
        Type(Wide(step.text));
    else if (step.key == TKey::AltDown)
        Send({KeyInput(VK_MENU, false), KeyInput(VK_DOWN, false), KeyInput(VK_DOWN, true), KeyInput(VK_MENU, true)},
             VK_MENU);
    else
        Press(VirtualKey(step.key));
}

// The message boxes shown while a click runs. Each is answered, as soon as
// it is up, with the key in `dismissWith`, which the box's own loop takes; a
// box the key leaves open is closed with IDOK a second later, so that the
// click returns.
struct TBox {
    win32_testing::TBox shown;
    bool closedByKey = true;
};
std::vector<TBox> boxes;
TKey dismissWith = TKey::Enter;

class TForm1Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        boxes.clear();
        dismissWith = TKey::Enter;
        form = std::make_unique<TForm1>(nullptr);
        form->Show();
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == form->Edit1->Handle(); }))
            << "Edit1 does not start with the focus";
        watch = std::make_unique<win32_testing::TBoxWatch>(
            [](const win32_testing::TBox& box) {
                boxes.push_back({box});
                const WORD vk = VirtualKey(dismissWith);
                INPUT key[] = {KeyInput(vk, false), KeyInput(vk, true)};
                SendInput(2, key, sizeof(INPUT));
                return true;
            },
            [] { boxes.back().closedByKey = false; });
    }

    void TearDown() override
    {
        watch.reset();
        form.reset();
        Pump();
    }

    // Whether the focus is on `control` once the form is the active window
    // again. The box hands the activation back to the form as it closes,
    // and the form the focus to the control that had it; but Wine's X11
    // driver, with no window manager, may hand the foreground to the
    // desktop a moment later (docs/PLATFORMS.md). The user would then click
    // the window, and so does this; a window of our own that took the
    // activation is not let off.
    bool FocusComesBackTo(HWND control) const
    {
        return PumpUntil([&] {
            DWORD process = 0;
            GetWindowThreadProcessId(GetForegroundWindow(), &process);
            if (process != GetCurrentProcessId())
                SetForegroundWindow(form->Handle());
            return GetFocus() == control;
        });
    }

    HWND ComboEdit() const
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        return GetComboBoxInfo(form->ComboBox1->Handle(), &info) ? info.hwndItem : nullptr;
    }

    std::unique_ptr<TForm1> form;
    std::unique_ptr<win32_testing::TBoxWatch> watch;
};

// ---- The keyboard table -------------------------------------------------

class KeyboardPath : public TForm1Window, public ::testing::WithParamInterface<TKeyPath> {};

TEST_P(KeyboardPath, LeavesTheUnitAndLengthOfTheRow)
{
    const TKeyPath& path = GetParam();
    const char separator = RussianLocaleRequested() ? ',' : '.';
    const std::wstring earlier = Wide(keyboard_paths::EarlierLength(separator));
    form->Edit2->Text = keyboard_paths::EarlierLength(separator);
    const std::wstring frequency = form_facts::Wide(form_facts::ExampleFrequency);
    Type(frequency.c_str());
    ASSERT_EQ(Text(form->Edit1->Handle()), frequency);
    for (const keyboard_paths::TStep& step : path.steps)
        Step(step);
    EXPECT_EQ(Narrow(Text(form->ComboBox1->Handle())), Narrow(Wide(path.unit)));
    EXPECT_EQ(form->ComboBox1->ItemIndex, path.itemIndex);
    EXPECT_EQ(SendMessageW(form->ComboBox1->Handle(), CB_GETDROPPEDSTATE, 0, 0), FALSE) << "the list is still open";
    EXPECT_EQ(Narrow(Text(form->Edit2->Handle())), Narrow(earlier)) << "a key before the click calculated";

    SetFocus(form->Button1->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == form->Button1->Handle(); }));
    dismissWith = path.dismiss;
    Step(path.press);
    if (path.outcome == TOutcome::Message) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Narrow(boxes[0].shown.caption), Narrow(form_facts::Wide(form_facts::WarningTitle)));
        EXPECT_EQ(Narrow(boxes[0].shown.text), Narrow(form_facts::Wide(form_facts::WarningText)));
        EXPECT_EQ(boxes[0].shown.owner, form->Handle());
        EXPECT_TRUE(boxes[0].shown.okFocused) << "OK does not have the focus when the box opens";
        EXPECT_TRUE(boxes[0].closedByKey) << "the key did not close the box";
        EXPECT_EQ(Narrow(Text(form->Edit2->Handle())), Narrow(earlier));
        EXPECT_TRUE(FocusComesBackTo(form->Button1->Handle())) << "the focus did not come back to Button1";
    } else {
        EXPECT_EQ(boxes.size(), 0u);
        EXPECT_EQ(Narrow(Text(form->Edit2->Handle())),
                  Narrow(Wide(keyboard_paths::ExpectedLength(path.outcome, separator))));
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, KeyboardPath, ::testing::ValuesIn(keyboard_paths::Paths()),
                         [](const ::testing::TestParamInfo<TKeyPath>& info) { return std::string(info.param.name); });

// The order of activation Wine's X11 driver gave under load: the box closed
// and Button1 had the focus again, then the X focus-out of the box's opening,
// handled late, made the desktop the foreground window. The form holds on
// to Button1 for when it is active again.
TEST_F(TForm1Window, TheFocusComesBackToButton1AfterTheDesktopTookTheForeground)
{
    form->Edit1->Text = "abc";
    SetFocus(form->Button1->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == form->Button1->Handle(); }));
    dismissWith = TKey::Escape;
    Press(VK_RETURN);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == form->Button1->Handle(); }));
    ASSERT_TRUE(SetForegroundWindow(GetDesktopWindow()));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() != form->Handle(); })) << "the form is still active";
    EXPECT_TRUE(FocusComesBackTo(form->Button1->Handle())) << "the focus did not come back to Button1";
}

// ---- Fonts ------------------------------------------------------------------

TEST_F(TForm1Window, FontsAsDesignedScaledToTheScreen)
{
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(form->ComboBox1->Handle(), &parts));
    const int dpi = ScreenDpi();
    struct TRow {
        const char* name;
        HWND hwnd;
        const wchar_t* face;
        int height;  // at 96 dpi; negative: the character height
        LONG weight;
        BYTE charset;
    } const rows[] = {
        {"Edit1", form->Edit1->Handle(), L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"Edit2", form->Edit2->Handle(), L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"Button1", form->Button1->Handle(), L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"ComboBox1", form->ComboBox1->Handle(), L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"ComboBox1's field", parts.hwndItem, L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"ComboBox1's list", parts.hwndList, L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
        {"Label1", form->Label1->Native().hwnd, L"Arial", -19, FW_BOLD, RUSSIAN_CHARSET},
        {"Label2", form->Label2->Native().hwnd, L"Arial", -19, FW_BOLD, RUSSIAN_CHARSET},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto font = reinterpret_cast<HFONT>(SendMessageW(row.hwnd, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << "the system font";
        LOGFONTW logical{};
        ASSERT_EQ(GetObjectW(font, sizeof logical, &logical), static_cast<int>(sizeof logical));
        EXPECT_EQ(Narrow(logical.lfFaceName), Narrow(row.face));
        EXPECT_EQ(logical.lfHeight, -MulDiv(-row.height, dpi, 96));
        EXPECT_EQ(logical.lfWeight, row.weight);
        EXPECT_EQ(logical.lfCharSet, row.charset);
        EXPECT_FALSE(logical.lfItalic || logical.lfUnderline || logical.lfStrikeOut);
    }
}

// ---- Icons ------------------------------------------------------------------

struct TIconSize {
    int width = 0, height = 0;
};

TIconSize SizeOf(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

// The icon drawn on white and on black: the two show colour and transparency.
std::vector<std::uint32_t> Pixels(HICON icon, int size)
{
    std::vector<std::uint32_t> pixels;
    for (int brush : {WHITE_BRUSH, BLACK_BRUSH}) {
        BITMAPINFO format{};
        format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP canvas = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, canvas);
        RECT all{0, 0, size, size};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(brush)));
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        pixels.insert(pixels.end(), p, p + size * size);
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
    }
    return pixels;
}

#pragma pack(push, 2)
struct TGroupEntry {  // GRPICONDIRENTRY
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

struct TResourceImage {
    int width;
    WORD id;
};

// The images of MAINICON as the resource lists them, read without the system's lookup.
std::vector<TResourceImage> MainIconImages()
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC group = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (group == nullptr)
        return {};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
    std::vector<TResourceImage> images;
    for (WORD i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const TGroupEntry*>(bytes + 6 + i * sizeof(TGroupEntry));
        images.push_back({entry->width == 0 ? 256 : entry->width, entry->id});
    }
    return images;
}

// The image of exactly this size, made straight from its RT_ICON resource.
HICON ImageOfSize(int size)
{
    for (const TResourceImage& image : MainIconImages()) {
        if (image.width != size)
            continue;
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(image.id), MAKEINTRESOURCEW(3));  // RT_ICON
        auto* bits = static_cast<BYTE*>(LockResource(LoadResource(module, found)));
        return CreateIconFromResourceEx(bits, SizeofResource(module, found), TRUE, 0x00030000, size, size,
                                        LR_DEFAULTCOLOR);
    }
    return nullptr;
}

TEST_F(TForm1Window, MainIconHoldsItsSixImages)
{
    std::vector<int> widths;
    for (const TResourceImage& image : MainIconImages())
        widths.push_back(image.width);
    EXPECT_EQ(widths, (std::vector<int>{128, 48, 32, 24, 16, 48}));
}

// The icon the taskbar and Alt+Tab show for a window: the one it was given
// with WM_SETICON, or else its class's.
HICON ShownIcon(HWND hwnd, bool big)
{
    auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    if (icon == nullptr)
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, big ? GCLP_HICON : GCLP_HICONSM));
    return icon;
}

TEST_F(TForm1Window, WindowsCarryTheMainIconAtTheSystemSizes)
{
    const int big = GetSystemMetrics(SM_CXICON);
    const int small = GetSystemMetrics(SM_CXSMICON);
    HWND main = form->Handle();
    HWND taskbar = GetWindow(main, GW_OWNER);
    ASSERT_NE(taskbar, nullptr);
    struct TRow {
        const char* what;
        HICON icon;
        int size;
    } const rows[] = {
        {"main window, big", ShownIcon(main, true), big},
        {"main window, small", ShownIcon(main, false), small},
        {"taskbar window, big", ShownIcon(taskbar, true), big},
        {"taskbar window, small", ShownIcon(taskbar, false), small},
        {"form class", reinterpret_cast<HICON>(GetClassLongPtrW(main, GCLP_HICON)), big},
        {"form class, small", reinterpret_cast<HICON>(GetClassLongPtrW(main, GCLP_HICONSM)), small},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.icon, nullptr);
        const TIconSize size = SizeOf(row.icon);
        EXPECT_EQ(size.width, row.size);
        EXPECT_EQ(size.height, row.size);
        // The designed image of that size, not another one stretched to it.
        HICON designed = ImageOfSize(row.size);
        ASSERT_NE(designed, nullptr) << "MAINICON has no " << row.size << " px image";
        EXPECT_TRUE(Pixels(row.icon, row.size) == Pixels(designed, row.size));
        DestroyIcon(designed);
    }
}

// ---- The combo box's parts -------------------------------------------------

TEST_F(TForm1Window, UnitBoxIsAnEditableDropDownWithItsParts)
{
    HWND box = form->ComboBox1->Handle();
    EXPECT_EQ(GetWindowLongPtrW(box, GWL_STYLE) & 3, CBS_DROPDOWN);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(box, &parts));
    // The field: an edit child showing the unit.
    ASSERT_NE(parts.hwndItem, nullptr);
    EXPECT_EQ(ClassOf(parts.hwndItem), L"Edit");
    EXPECT_EQ(GetParent(parts.hwndItem), box);
    const form_facts::TUnits& units = form_facts::Units();
    EXPECT_EQ(Narrow(Text(parts.hwndItem)), Narrow(form_facts::Wide(units.DesignedItem())));
    // The list: the form file's units, hidden until asked for.
    ASSERT_NE(parts.hwndList, nullptr);
    EXPECT_EQ(ClassOf(parts.hwndList), L"ComboLBox");
    EXPECT_FALSE(IsWindowVisible(parts.hwndList));
    ASSERT_EQ(static_cast<std::size_t>(SendMessageW(parts.hwndList, LB_GETCOUNT, 0, 0)), units.items.size());
    for (std::size_t i = 0; i < units.items.size(); ++i) {
        wchar_t item[16] = {};
        SendMessageW(parts.hwndList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(Narrow(item), Narrow(form_facts::Wide(units.items[i])));
    }
    EXPECT_EQ(SendMessageW(parts.hwndList, LB_GETCURSEL, 0, 0), units.designed);
    // The button: visible, at the right end, beside the field.
    EXPECT_EQ(parts.stateButton & STATE_SYSTEM_INVISIBLE, 0u);
    RECT client;
    GetClientRect(box, &client);
    EXPECT_GT(parts.rcButton.right, parts.rcButton.left);
    EXPECT_GT(parts.rcButton.bottom, parts.rcButton.top);
    EXPECT_LE(parts.rcButton.right, client.right);
    EXPECT_GE(parts.rcButton.left, parts.rcItem.right);

    // Three Tabs reach the field with the whole unit selected; Alt+Down opens
    // the list under the box.
    for (int i = 0; i < 3; ++i)
        Press(VK_TAB);
    ASSERT_EQ(GetFocus(), parts.hwndItem);
    DWORD start = 1, end = 0;
    SendMessageW(parts.hwndItem, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    Step(TKey::AltDown);
    EXPECT_TRUE(IsWindowVisible(parts.hwndList));
    RECT list, field;
    GetWindowRect(parts.hwndList, &list);
    GetWindowRect(box, &field);
    EXPECT_GE(list.top, field.bottom - 1);
    Press(VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(parts.hwndList));
}

// ---- Labels and Z order ------------------------------------------------------

// Each label directly before its field; the Tab walk unchanged by them.
void ExpectLabelsBeforeFields(const TForm1& form)
{
    EXPECT_EQ(form.Label1->FocusControl, form.Edit1);
    EXPECT_EQ(form.Label2->FocusControl, form.Edit2);
    EXPECT_EQ(GetWindow(form.Edit1->Handle(), GW_HWNDPREV), form.Label1->Native().hwnd);
    EXPECT_EQ(GetWindow(form.Edit2->Handle(), GW_HWNDPREV), form.Label2->Native().hwnd);
    std::vector<HWND> walk;
    HWND at = form.Edit1->Handle();
    for (int i = 0; i < 4; ++i)
        walk.push_back(at = GetNextDlgTabItem(form.Handle(), at, FALSE));
    EXPECT_EQ(walk, (std::vector<HWND>{form.Edit2->Handle(), form.Button1->Handle(), form.ComboBox1->Handle(),
                                       form.Edit1->Handle()}));
}

TEST_F(TForm1Window, LabelsStandJustBeforeTheirFields) { ExpectLabelsBeforeFields(*form); }

TEST_F(TForm1Window, LabelsStayBeforeTheirFieldsWhenTheTabOrderIsAppliedAgain)
{
    form->ComboBox1->TabOrder = 3;
    ExpectLabelsBeforeFields(*form);
    // A field moved in the tab order takes its label along.
    form->Edit2->TabOrder = 0;
    EXPECT_EQ(GetWindow(form->Edit2->Handle(), GW_HWNDPREV), form->Label2->Native().hwnd);
    EXPECT_EQ(GetWindow(form->Edit1->Handle(), GW_HWNDPREV), form->Label1->Native().hwnd);
    form->Edit2->TabOrder = 1;
    ExpectLabelsBeforeFields(*form);
}

// A label beside a combo box, which is made again when its kind changes.
class TUnitForm : public TForm {
public:
    TLabel* Label1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TEdit* Edit1 = nullptr;

    // `style`: the box's Style as the definition gives it, or none.
    explicit TUnitForm(const std::string& style = "") : TForm(nullptr)
    {
        LoadForm("object UnitForm: TUnitForm\n"
                 "  object Label1: TLabel\n    Left = 8\n    Top = 4\n    Width = 30\n    Height = 13\n"
                 "    Caption = 'Unit'\n  end\n"
                 "  object Edit1: TEdit\n    Left = 8\n    Top = 30\n    Width = 60\n    Height = 21\n"
                 "    TabOrder = 0\n  end\n"
                 "  object ComboBox1: TComboBox\n    Left = 44\n    Top = 4\n    Width = 60\n    Height = 21\n"
                 "    TabOrder = 1\n" +
                     (style.empty() ? "" : "    Style = " + style + "\n") +
                     "  end\n"
                     "end\n",
                 "UnitForm", "TUnitForm",
                 Publish(this)
                     .Field("Label1", &TUnitForm::Label1)
                     .Field("ComboBox1", &TUnitForm::ComboBox1)
                     .Field("Edit1", &TUnitForm::Edit1));
    }
};

TEST(LabelOfARemadeBox, StaysBeforeTheNewWindow)
{
    TUnitForm form;
    ASSERT_EQ(form.Label1->FocusControl, form.ComboBox1);
    for (TComboBoxStyle style :
         {TComboBoxStyle::csDropDownList, TComboBoxStyle::csSimple, TComboBoxStyle::csDropDown}) {
        SCOPED_TRACE(static_cast<int>(style));
        HWND before = form.ComboBox1->Handle();
        form.ComboBox1->Style = style;
        ASSERT_NE(form.ComboBox1->Handle(), before) << "the box was not made again";
        EXPECT_EQ(GetWindow(form.ComboBox1->Handle(), GW_HWNDPREV), form.Label1->Native().hwnd);
        EXPECT_EQ(GetNextDlgTabItem(form.Handle(), form.Edit1->Handle(), FALSE), form.ComboBox1->Handle());
    }
}

// What the system holds of a box, each part read from its window.
struct TBoxWindow {
    DWORD style = 0;
    RECT place{};  // in the form's client area
    std::wstring face;
    LONG fontHeight = 0, fontWeight = 0;
    std::vector<std::wstring> items;
    LRESULT selected = CB_ERR;
    std::wstring text;
};

TBoxWindow WindowOf(const TUnitForm& form)
{
    TBoxWindow w;
    HWND box = form.ComboBox1->Handle();
    w.style = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE));
    GetWindowRect(box, &w.place);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&w.place), 2);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)), sizeof font, &font);
    w.face = font.lfFaceName;
    w.fontHeight = font.lfHeight;
    w.fontWeight = font.lfWeight;
    const auto count = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)),
                          L'\0');
        SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        w.items.push_back(item);
    }
    w.selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
    w.text = Text(box);
    return w;
}

// ---- Accessible names through oleacc -----------------------------------------

// Wine's oleacc (8.0) gives each window a client object only. What it shows,
// checked below: an edit control's name from the static control just before
// it in Z order, its text role and its text as the value. What it cannot
// show, so not checked here:
// - the combo box itself: a plain client object, no combo box role, its own
//   window text as its name and no value; the unit it reports is read from
//   its field, an edit control;
// - the button: no push button role and no default action, so no click
//   through accessibility; the label: no static text role;
// - the main window: OBJID_WINDOW objects answer E_NOTIMPL to everything, and
//   the client object's name is the window text, which is empty by design;
//   the title is on the application's hidden taskbar window.
struct TAccessible {
    HRESULT made = E_FAIL;
    HRESULT named = E_FAIL;
    std::wstring name;
    HRESULT valued = E_FAIL;
    std::wstring value;
    LONG role = 0;
};

// IID_IAccessible by value: the x86-64 liboleacc.a resolves the name to an
// import thunk, and the id read from there is code bytes.
constexpr GUID AccessibleInterfaceId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::wstring Take(BSTR text)
{
    if (text == nullptr)
        return {};
    std::wstring taken(text, SysStringLen(text));
    SysFreeString(text);
    return taken;
}

TAccessible AccessibleOf(HWND hwnd)
{
    TAccessible result;
    IAccessible* object = nullptr;
    result.made = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), AccessibleInterfaceId,
                                             reinterpret_cast<void**>(&object));
    if (FAILED(result.made) || object == nullptr)
        return result;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    result.named = object->get_accName(self, &name);
    result.name = Take(name);
    BSTR value = nullptr;
    result.valued = object->get_accValue(self, &value);
    result.value = Take(value);
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        result.role = role.lVal;
    object->Release();
    return result;
}

// A box whose kind changes is made again: as the box of that kind made from
// the start, with all it was given, still after its label, in the tab order
// and named as before.
TEST(ARemadeBox, IsTheBoxItsKindMakesFromTheStart)
{
    using S = TComboBoxStyle;
    const struct TRow {
        S from, to;
        const char *fromName, *toName;
        const char* typed;  // text typed over the pick, or none
    } rows[] = {
        {S::csDropDown, S::csSimple, "csDropDown", "csSimple", nullptr},
        {S::csDropDown, S::csDropDownList, "csDropDown", "csDropDownList", nullptr},
        {S::csSimple, S::csDropDown, "csSimple", "csDropDown", nullptr},
        {S::csSimple, S::csDropDownList, "csSimple", "csDropDownList", nullptr},
        {S::csDropDownList, S::csDropDown, "csDropDownList", "csDropDown", nullptr},
        {S::csDropDownList, S::csSimple, "csDropDownList", "csSimple", nullptr},
        {S::csDropDown, S::csSimple, "csDropDown", "csSimple", "ГГц"},
        {S::csSimple, S::csDropDown, "csSimple", "csDropDown", "ГГц"},
    };
    // The same calls on both boxes, after their windows are made.
    const auto give = [](TComboBox& box, const char* typed) {
        for (const char* item : {"кГц", "МГц", "Гц"})
            box.Items()->Add(item);
        box.ItemIndex = 2;
        if (typed != nullptr)
            box.Text = typed;
        TFontData font = box.Font;
        font.Name = "Arial";
        font.Height = -15;
        font.Style = {TFontStyle::fsBold};
        box.Font = font;
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.fromName) + " -> " + row.toName + (row.typed != nullptr ? ", typed" : ""));
        TUnitForm remade(row.fromName);
        give(*remade.ComboBox1, row.typed);
        const TAccessible named = AccessibleOf(remade.ComboBox1->Handle());
        HWND before = remade.ComboBox1->Handle();
        remade.ComboBox1->Style = row.to;
        ASSERT_NE(remade.ComboBox1->Handle(), before) << "the box was not made again";
        TUnitForm fresh(row.toName);
        give(*fresh.ComboBox1, row.typed);

        const TBoxWindow got = WindowOf(remade), want = WindowOf(fresh);
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(got.items, want.items);
        EXPECT_EQ(got.selected, want.selected);
        EXPECT_EQ(Narrow(got.text), Narrow(want.text));
        EXPECT_EQ(got.face, L"Arial");
        EXPECT_EQ(got.face, want.face);
        EXPECT_EQ(got.fontHeight, want.fontHeight);
        EXPECT_EQ(got.fontWeight, FW_BOLD);
        EXPECT_TRUE(EqualRect(&got.place, &want.place))
            << got.place.left << "," << got.place.top << " " << got.place.right << "," << got.place.bottom;
        EXPECT_EQ(remade.ComboBox1->ItemIndex, fresh.ComboBox1->ItemIndex);
        EXPECT_EQ(remade.ComboBox1->ItemIndex, row.typed != nullptr ? -1 : 2);
        EXPECT_EQ(remade.ComboBox1->Text(), AnsiString(row.typed != nullptr ? row.typed : "Гц"));

        EXPECT_EQ(GetWindow(remade.ComboBox1->Handle(), GW_HWNDPREV), remade.Label1->Native().hwnd);
        EXPECT_EQ(GetNextDlgTabItem(remade.Handle(), remade.Edit1->Handle(), FALSE), remade.ComboBox1->Handle());
        EXPECT_EQ(GetNextDlgTabItem(remade.Handle(), remade.ComboBox1->Handle(), FALSE), remade.Edit1->Handle());
        const TAccessible renamed = AccessibleOf(remade.ComboBox1->Handle());
        EXPECT_EQ(renamed.named, named.named);
        EXPECT_EQ(Narrow(renamed.name), Narrow(named.name));
        EXPECT_EQ(Narrow(renamed.name), Narrow(AccessibleOf(fresh.ComboBox1->Handle()).name));
    }
}

TEST_F(TForm1Window, FieldsAreNamedByTheirLabels)
{
    // Text in the fields tells a name taken from the label from one taken
    // from the field's own text.
    form->Edit1->Text = "145";
    form->Edit2->Text = "0,5";
    const std::wstring designedUnit = form_facts::Wide(form_facts::Units().DesignedItem());
    struct TRow {
        const char* field;
        HWND hwnd;
        const wchar_t* name;  // null: the field has no label
        const wchar_t* value;
    } const rows[] = {
        {"Edit1", form->Edit1->Handle(), L"f", L"145"},
        {"Edit2", form->Edit2->Handle(), L"L", L"0,5"},
        {"ComboBox1's field", ComboEdit(), nullptr, designedUnit.c_str()},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.field);
        const TAccessible a = AccessibleOf(row.hwnd);
        ASSERT_EQ(a.made, S_OK);
        if (row.name != nullptr) {
            EXPECT_EQ(a.named, S_OK);
            EXPECT_EQ(Narrow(a.name), Narrow(row.name));
        }
        EXPECT_EQ(a.role, ROLE_SYSTEM_TEXT);
        EXPECT_EQ(a.valued, S_OK);
        EXPECT_EQ(Narrow(a.value), Narrow(row.value));
    }
}

TEST_F(TForm1Window, UnitBoxReportsTheUnitAPickShows)
{
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_UP);
    ASSERT_EQ(form->ComboBox1->ItemIndex, 0);
    EXPECT_EQ(Narrow(AccessibleOf(ComboEdit()).value), Narrow(L"кГц"));
}

// ---- The main form's name for screen readers -------------------------------

// The form's caption is empty by design, so a screen reader would hear
// nothing; the backend annotates its frame and client objects with the
// application's title through oleacc's IAccPropServices, once a client has
// asked the form for its accessible object.

constexpr CLSID AccPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID AccPropServicesInterface = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID NameProperty = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID ClassFactoryInterface = {0x00000001, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID UnknownInterface = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One call the backend made on the annotation service.
struct TAnnotationCall {
    bool set;  // false: ClearHwndProps
    HWND hwnd;
    LONG object;
    LONG child;
    bool nameOnly;  // the property, or for a clear every property, is the name
    std::wstring text;
    bool windowExists;
};

std::string Describe(const TAnnotationCall& call)
{
    return std::string(call.set ? "set " : "clear ") + std::to_string(call.object) + "/" + std::to_string(call.child) +
           (call.nameOnly ? " name" : " other") + " \"" + Narrow(call.text) + "\"" +
           (call.windowExists ? "" : " after the window went");
}

// Stands in for oleacc's service within this process, recording what it is
// asked; everything else answers as Wine's does.
class TRecordedAnnotations final : public IAccPropServices, public IClassFactory {
public:
    std::vector<TAnnotationCall> calls;

    std::vector<TAnnotationCall> For(HWND hwnd) const
    {
        std::vector<TAnnotationCall> mine;
        for (const TAnnotationCall& call : calls)
            if (call.hwnd == hwnd)
                mine.push_back(call);
        return mine;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (IsEqualGUID(riid, UnknownInterface) || IsEqualGUID(riid, AccPropServicesInterface)) {
            *object = static_cast<IAccPropServices*>(this);
            return S_OK;
        }
        if (IsEqualGUID(riid, ClassFactoryInterface)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return QueryInterface(riid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND hwnd, DWORD idObject, DWORD idChild, MSAAPROPID idProp,
                                             LPCWSTR str) override
    {
        calls.push_back({true, hwnd, static_cast<LONG>(idObject), static_cast<LONG>(idChild),
                         IsEqualGUID(idProp, NameProperty) != 0, str != nullptr ? str : L"<null>",
                         IsWindow(hwnd) != 0});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND hwnd, DWORD idObject, DWORD idChild, const MSAAPROPID* paProps,
                                             int cProps) override
    {
        bool nameOnly = true;
        for (int i = 0; i < cProps; ++i)
            nameOnly = nameOnly && IsEqualGUID(paProps[i], NameProperty) != 0;
        calls.push_back({false, hwnd, static_cast<LONG>(idObject), static_cast<LONG>(idChild), nameOnly && cProps > 0,
                         L"", IsWindow(hwnd) != 0});
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                            AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                 AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override
    {
        return E_NOTIMPL;
    }
};

// The name annotations on both of a window's objects, in the backend's order.
std::vector<std::string> NamedAs(const std::wstring& text)
{
    std::vector<std::string> calls;
    for (LONG object : {OBJID_WINDOW, OBJID_CLIENT})
        calls.push_back(Describe({true, nullptr, object, CHILDID_SELF, true, text, true}));
    return calls;
}

std::vector<std::string> Unnamed()
{
    std::vector<std::string> calls;
    for (LONG object : {OBJID_WINDOW, OBJID_CLIENT})
        calls.push_back(Describe({false, nullptr, object, CHILDID_SELF, true, L"", true}));
    return calls;
}

std::vector<std::string> Described(const std::vector<TAnnotationCall>& calls)
{
    std::vector<std::string> described;
    for (const TAnnotationCall& call : calls)
        described.push_back(Describe(call));
    return described;
}

// A client asking for the window's object, as a screen reader does first.
void AskForObject(HWND hwnd) { (void)AccessibleOf(hwnd); }

// Closes the main form the way the user does and lets Run end the program's
// part: the forms go, then the toolkit, which the next test brings up again.
void CloseAndRun(TForm& main)
{
    PostMessageW(main.Handle(), WM_CLOSE, 0, 0);
    Application->Run();
    Application->Initialize();
}

TEST(MainFormName, IsTheTitleFromShowingUntilTheWindowGoes)
{
    TRecordedAnnotations annotations;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(AccPropServicesClass, static_cast<IClassFactory*>(&annotations),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    const std::wstring title = Wide(Application->Title);
    ASSERT_EQ(Narrow(title), Narrow(L"Расчет длинны антены"));

    TForm1* main = nullptr;
    Application->CreateForm(main);
    HWND hwnd = main->Handle();
    ASSERT_EQ(Text(hwnd), L"");
    EXPECT_EQ(Described(annotations.For(hwnd)), std::vector<std::string>{}) << "named before it is the main form";

    struct TStep {
        const char* what;
        void (*action)(TForm1& main);
        std::vector<std::string> calls;
    } const steps[] = {
        {"shown, before any client asks", [](TForm1& f) { f.Show(); }, {}},
        {"asked for its accessible object", [](TForm1& f) { AskForObject(f.Handle()); }, NamedAs(title)},
        {"shown again", [](TForm1& f) { f.Show(); }, NamedAs(title)},
        {"a new title", [](TForm1&) { Application->Title = "Антенна"; }, NamedAs(L"Антенна")},
        {"the title again", [](TForm1&) { Application->Title = "Расчет длинны антены"; }, NamedAs(title)},
        {"a caption of its own", [](TForm1& f) { f.Caption = "Своё"; }, Unnamed()},
        {"a title, under that caption", [](TForm1&) { Application->Title = "Расчет длинны антены"; }, {}},
        {"the caption emptied", [](TForm1& f) { f.Caption = ""; }, NamedAs(title)},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.what);
        annotations.calls.clear();
        step.action(*main);
        EXPECT_EQ(Described(annotations.For(hwnd)), step.calls);
    }

    // Any other form keeps the system's name, its own caption.
    annotations.calls.clear();
    {
        TForm1 other(nullptr);
        other.Show();
        AskForObject(other.Handle());
        EXPECT_EQ(Described(annotations.calls), std::vector<std::string>{});
    }

    // Run shows the main form again; once it is closed, the annotations go
    // while the window is still there to take them.
    annotations.calls.clear();
    CloseAndRun(*main);
    std::vector<std::string> shownThenGone = NamedAs(title);
    for (const std::string& call : Unnamed())
        shownThenGone.push_back(call);
    EXPECT_EQ(Described(annotations.For(hwnd)), shownThenGone);
    EXPECT_EQ(annotations.calls.size(), annotations.For(hwnd).size()) << "another window was annotated";
    CoRevokeClassObject(cookie);
}

// Read back as a screen reader reads it, through the system's oleacc. Wine's
// (8.0) keeps no annotations: its IAccPropServices answers E_NOTIMPL to
// every call, so there the name stays the empty caption and this is skipped.
TEST(MainFormName, ReadsBackThroughOleacc)
{
    TForm1* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    Pump();
    IAccPropServices* services = nullptr;
    ASSERT_EQ(CoCreateInstance(AccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, AccPropServicesInterface,
                               reinterpret_cast<void**>(&services)),
              S_OK);
    HWND scratch = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    const HRESULT probe =
        services->SetHwndPropStr(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, NameProperty, L"probe");
    services->ClearHwndProps(scratch, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &NameProperty, 1);
    services->Release();
    DestroyWindow(scratch);
    const TAccessible client = AccessibleOf(main->Handle());
    CloseAndRun(*main);
    if (probe == E_NOTIMPL)
        GTEST_SKIP() << "this oleacc keeps no annotations (SetHwndPropStr: E_NOTIMPL)";
    ASSERT_EQ(client.made, S_OK);
    EXPECT_EQ(client.named, S_OK);
    EXPECT_EQ(Narrow(client.name), Narrow(L"Расчет длинны антены"));
}

}  // namespace

namespace keyboard_paths {

// Failures name the row, not its bytes.
void PrintTo(const TKeyPath& path, std::ostream* os) { *os << path.name; }

}  // namespace keyboard_paths

namespace {

// Before the first test, after FormSuiteMain.cpp has the application up: COM
// for the accessibility tests, the key counter, and the program's title.
class TWidgetSuite : public ::testing::Environment {
public:
    void SetUp() override
    {
        CoInitialize(nullptr);
        SetWindowsHookExW(WH_GETMESSAGE, CountKeyUps, nullptr, GetCurrentThreadId());
        Application->Title = "Расчет длинны антены";
    }
    void TearDown() override { CoUninitialize(); }
};

[[maybe_unused]] const auto* const widgetSuite = ::testing::AddGlobalTestEnvironment(new TWidgetSuite);

}  // namespace
