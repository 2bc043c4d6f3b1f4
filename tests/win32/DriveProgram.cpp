// Starts quarterwave.exe and uses it from outside, the way assistive
// technology does: it finds the windows, reads their texts and places, and
// sends them the messages a user's typing and clicking would produce.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/harness/FormFacts.h"
#include "tests/program/DesignedForm.h"
#include "tests/win32/BuiltProgram.h"
#include "tests/win32/Win32Windows.h"

namespace {

using win32_testing::ClassOf;
using win32_testing::Narrow;
using win32_testing::RectInClient;
using win32_testing::TopLevelWindowsOf;

constexpr DWORD Patience = 15000;  // ms: Wine can be slow to bring a window up

const std::wstring ApplicationTitle = L"Расчет длинны антены";

bool WaitFor(const std::function<bool()>& condition, DWORD patience = Patience)
{
    return win32_testing::WaitFor(condition, patience);
}

// Another process's window answers WM_GETTEXT, not GetWindowText.
std::wstring Text(HWND hwnd) { return win32_testing::RemoteText(hwnd); }
void SetText(HWND hwnd, const std::wstring& text) { win32_testing::SetRemoteText(hwnd, text); }

std::vector<HWND> Children(HWND parent)  // direct children in Z order
{
    std::vector<HWND> children;
    for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        children.push_back(w);
    return children;
}

// The build's own exe, unless QW_PROGRAM_UNDER_TEST names another: a shipped
// copy, or the shortcut an installer made (tests/package/WindowsReleaseTest.sh).
std::wstring ProgramUnderTest()
{
    wchar_t named[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"QW_PROGRAM_UNDER_TEST", named, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return named;
    return BuiltProgram();
}

bool IsShortcut(const std::wstring& path)
{
    return path.size() > 4 && CompareStringOrdinal(path.c_str() + path.size() - 4, 4, L".lnk", 4, TRUE) == CSTR_EQUAL;
}

HWND FocusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

class DriveProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring path = ProgramUnderTest();
        if (IsShortcut(path)) {
            // As Explorer starts it: the shell reads the target from the link.
            // Wine's shell hands back no process then; it is the one whose
            // application window comes up.
            SHELLEXECUTEINFOW shell{};
            shell.cbSize = sizeof shell;
            shell.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
            shell.lpFile = path.c_str();
            shell.nShow = SW_SHOWNORMAL;
            ASSERT_TRUE(ShellExecuteExW(&shell)) << "cannot start " << Narrow(path) << ": error " << GetLastError();
            process.hProcess = shell.hProcess;
            if (process.hProcess == nullptr) {
                ASSERT_TRUE(WaitFor([&] {
                    HWND application = FindWindowW(nullptr, ApplicationTitle.c_str());
                    return application != nullptr && GetWindowThreadProcessId(application, &process.dwProcessId);
                })) << "nothing came up from "
                    << Narrow(path);
                // WaitForInputIdle below needs PROCESS_QUERY_INFORMATION; without
                // it the wait fails at once.
                process.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION |
                                                   PROCESS_QUERY_LIMITED_INFORMATION,
                                               FALSE, process.dwProcessId);
                ASSERT_NE(process.hProcess, nullptr);
            } else {
                process.dwProcessId = GetProcessId(process.hProcess);
            }
        } else {
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            std::wstring commandLine = L"\"" + path + L"\"";
            ASSERT_TRUE(CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                       &startup, &process))
                << "cannot start " << Narrow(path) << ": error " << GetLastError();
        }
        WaitForInputIdle(process.hProcess, Patience);
        // The main window: visible, and owned by the window that names the program.
        ASSERT_TRUE(WaitFor([&] {
            for (HWND w : TopLevelWindowsOf(process.dwProcessId)) {
                HWND owner = GetWindow(w, GW_OWNER);
                if (IsWindowVisible(w) && owner != nullptr && Text(owner) == ApplicationTitle) {
                    main = w;
                    application = owner;
                    return true;
                }
            }
            return false;
        })) << "no main window appeared";
        for (HWND w : Children(main)) {
            const std::wstring cls = ClassOf(w);
            if (cls == L"Edit")
                (edit1 == nullptr ? edit1 : edit2) = w;
            else if (cls == L"Button")
                button = w;
            else if (cls == L"ComboBox")
                combo = w;
        }
        ASSERT_TRUE(edit1 && edit2 && button && combo) << "the controls are not all there";
        // The edit part is the drop-down's one child of class Edit.
        comboEdit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        ASSERT_NE(comboEdit, nullptr);
        // Wine takes the user's regional settings from LC_ALL.
        const std::string locale = std::getenv("LC_ALL") != nullptr ? std::getenv("LC_ALL") : "";
        if (locale.starts_with("ru_RU"))
            decimal = L',';
        else if (locale == "C" || locale.starts_with("en_"))
            decimal = L'.';
        else
            FAIL() << "run with LC_ALL=C or LC_ALL=ru_RU.UTF-8, not \"" << locale << '"';
    }

    void TearDown() override
    {
        if (process.hProcess == nullptr)
            return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, Patience);
        }
        if (process.hThread != nullptr)
            CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    // Posted, not sent: a message box inside the click must not hold us up.
    void Click(HWND target) { PostMessageW(target, BM_CLICK, 0, 0); }

    // Sent: true once the click has been handled, false if it has not
    // returned in two seconds, as when it shows a box.
    bool ClickAndWait(HWND target)
    {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(target, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0;
    }

    void Type(HWND target, const std::wstring& text)
    {
        for (wchar_t c : text)
            PostMessageW(target, WM_CHAR, c, 1);
    }

    // The message box the program shows, once it is up.
    HWND WaitForBox()
    {
        HWND box = nullptr;
        WaitFor([&] {
            for (HWND w : TopLevelWindowsOf(process.dwProcessId))
                if (IsWindowVisible(w) && ClassOf(w) == L"#32770")
                    box = w;
            return box != nullptr;
        });
        return box;
    }

    DWORD ExitCode()
    {
        if (WaitForSingleObject(process.hProcess, Patience) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

    std::wstring Length(const std::wstring& digits) const
    {
        std::wstring text = digits;
        const std::size_t point = text.find(L'.');
        if (point != std::wstring::npos)
            text[point] = decimal;
        return text;
    }

    PROCESS_INFORMATION process{};
    HWND main = nullptr, application = nullptr;
    HWND edit1 = nullptr, edit2 = nullptr, button = nullptr, combo = nullptr, comboEdit = nullptr;
    wchar_t decimal = L'.';
};

TEST_F(DriveProgram, MainWindowStandsWhereDesignedWithAnEmptyTitle)
{
    RECT frame, client;
    GetWindowRect(main, &frame);
    GetClientRect(main, &client);
    EXPECT_EQ(frame.left, 321);
    EXPECT_EQ(frame.top, 299);
    EXPECT_EQ(client.right - client.left, 160);
    EXPECT_EQ(client.bottom - client.top, 88);
    EXPECT_EQ(Text(main), L"");
    const LONG_PTR style = GetWindowLongPtrW(main, GWL_STYLE);
    for (LONG_PTR bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "the frame must not offer resizing";
    // A bare spot of the client area, right of the button, shows the face colour.
    // The window may be up before it is painted: wait for the colour.
    POINT spot{155, 84};
    ClientToScreen(main, &spot);
    HDC screen = GetDC(nullptr);
    COLORREF shown = CLR_INVALID;
    WaitFor([&] { return (shown = GetPixel(screen, spot.x, spot.y)) == GetSysColor(COLOR_BTNFACE); }, 5000);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(shown, GetSysColor(COLOR_BTNFACE));
}

TEST_F(DriveProgram, TaskbarButtonBelongsToTheApplicationWindow)
{
    // The owner of the main window is what the taskbar lists: shown, not a
    // tool window, titled with the program's name and carrying its icon.
    EXPECT_EQ(Text(application), ApplicationTitle);
    // Shown once the program's queue first runs empty, after the main window
    // has painted: the program can answer a question before then, so
    // WaitForInputIdle does not cover that moment.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(application) != FALSE; }))
        << "the taskbar button's window is not shown";
    EXPECT_EQ(GetWindowLongPtrW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
    // Wine answers WM_GETICON from another process with nothing, so the icon
    // is checked where the system takes it from: the program's resources.
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    ASSERT_TRUE(QueryFullProcessImageNameW(process.hProcess, 0, path, &size));
    HMODULE image = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(LoadImageW(image, L"MAINICON", IMAGE_ICON, 32, 32, 0), nullptr);
    EXPECT_NE(FindResourceW(image, L"TFORM1", MAKEINTRESOURCEW(10)), nullptr);  // RT_RCDATA
    FreeLibrary(image);
    // The owned main window gets no button of its own.
    EXPECT_EQ(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(DriveProgram, ControlsAsDesigned)
{
    struct TPlace {
        const wchar_t* cls;
        const wchar_t* text;
        const char* control;  // its place is read from the form file
        bool heightFromFont;
    } const places[] = {
        // Z order: the fields in tab order, which the dialog keys walk, each
        // named field right after its label, where accessibility looks.
        {L"Static", L"f", "Label1", false},          {L"Edit", L"", "Edit1", false},
        {L"Static", L"L", "Label2", false},          {L"Edit", L"", "Edit2", false},
        {L"Button", L"Расчитать", "Button1", false}, {L"ComboBox", nullptr, "ComboBox1", true},
    };
    const form_facts::TUnits& units = form_facts::Units();
    const designed::TForm form = designed::ReadFormFile(QW_UNIT1_DFM_PATH);
    const std::vector<HWND> children = Children(main);
    ASSERT_EQ(children.size(), std::size(places));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const TPlace& p = places[i];
        SCOPED_TRACE(p.control);
        const designed::TPlace& d = form.place.at(p.control);
        EXPECT_EQ(ClassOf(children[i]), p.cls);
        EXPECT_EQ(Text(children[i]), p.text != nullptr ? p.text : form_facts::Wide(units.DesignedItem()));
        EXPECT_TRUE(IsWindowVisible(children[i]));
        const RECT r = RectInClient(children[i], main);
        EXPECT_EQ(r.left, d.left);
        EXPECT_EQ(r.top, d.top);
        EXPECT_EQ(r.right, d.left + d.width);
        if (!p.heightFromFont)
            EXPECT_EQ(r.bottom, d.top + d.height);
        else
            EXPECT_GT(r.bottom, r.top + 12);
        const bool tabStop = (GetWindowLongPtrW(children[i], GWL_STYLE) & WS_TABSTOP) != 0;
        EXPECT_EQ(tabStop, std::wstring(p.cls) != L"Static");
    }
    DWORD_PTR count = 0;
    SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count);
    ASSERT_EQ(count, units.items.size());
    for (std::size_t i = 0; i < units.items.size(); ++i) {
        wchar_t item[16] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item), SMTO_ABORTIFHUNG, 5000, &ignored);
        EXPECT_EQ(std::wstring(item), form_facts::Wide(units.items[i])) << "item " << i;
    }
    EXPECT_EQ(GetWindowLongPtrW(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
}

TEST_F(DriveProgram, TabWalksEdit1Edit2Button1ComboBox1)
{
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    ASSERT_TRUE(WaitFor([&] { return FocusOf(thread) == edit1; })) << "Edit1 does not start with the focus";
    for (HWND next : {edit2, button, comboEdit, edit1}) {
        HWND from = FocusOf(thread);
        PostMessageW(from, WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(from, WM_KEYUP, VK_TAB, 0xC0000001);
        EXPECT_TRUE(WaitFor([&] { return FocusOf(thread) == next; }, 5000)) << ClassOf(FocusOf(thread));
    }
}

TEST_F(DriveProgram, ClickWritesTheLength)
{
    struct TCase {
        std::wstring frequency;
        std::wstring unit;
        std::wstring length;  // with '.', replaced by the locale's separator
    } const cases[] = {
        {form_facts::Wide(form_facts::ExampleFrequency), form_facts::Wide(form_facts::Units().DesignedItem()),
         form_facts::Wide(form_facts::ExampleLength)},
        {L"1", L"кГц", L"75000"},
        {L"1e-12", L"кГц", L"7.5E16"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.frequency.size());
        SetText(edit1, c.frequency.c_str());
        SetText(combo, c.unit.c_str());
        Click(button);
        const std::wstring expected = Length(c.length.c_str());
        EXPECT_TRUE(WaitFor([&] { return Text(edit2) == expected; }, 5000))
            << "Edit2 shows " << Text(edit2).size() << " characters";
    }
    // The field reads from its first digit.
    DWORD start = 1, end = 1;
    SendMessageW(edit2, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
}

TEST_F(DriveProgram, BadDataBringsOneMessageAndKeepsTheLength)
{
    const std::wstring example = Length(form_facts::Wide(form_facts::ExampleLength).c_str());
    SetText(edit1, form_facts::Wide(form_facts::ExampleFrequency).c_str());
    Click(button);
    ASSERT_TRUE(WaitFor([&] { return Text(edit2) == example; }, 5000));
    const std::wstring wrongSeparator = decimal == L',' ? L"1.5" : L"1,5";
    for (const std::wstring& bad : {std::wstring(L"abc"), std::wstring(L"0"), wrongSeparator}) {
        SCOPED_TRACE(bad.size());
        SetText(edit1, bad);
        Click(button);
        HWND box = WaitForBox();
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(Text(box), form_facts::Wide(form_facts::WarningTitle));
        EXPECT_EQ(GetWindow(box, GW_OWNER), main);
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window takes input while the box is up";
        std::vector<HWND> buttons;
        bool message = false;
        for (HWND w : Children(box)) {
            if (!IsWindowVisible(w))
                continue;
            if (ClassOf(w) == L"Button")
                buttons.push_back(w);
            else if (Text(w) == form_facts::Wide(form_facts::WarningText))
                message = true;
        }
        EXPECT_TRUE(message) << "the box does not read the warning's text";
        ASSERT_EQ(buttons.size(), 1u) << "only an OK button";
        EXPECT_EQ(GetDlgCtrlID(buttons[0]), IDOK);
        Click(buttons[0]);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }, 5000));
        EXPECT_EQ(Text(edit2), example);
    }
}

TEST_F(DriveProgram, EmptyFrequencyDoesNothing)
{
    SetText(edit2, L"kept");
    EXPECT_TRUE(ClickAndWait(button)) << "the click did not return";
    EXPECT_EQ(Text(edit2), L"kept");
    for (HWND w : TopLevelWindowsOf(process.dwProcessId))
        EXPECT_FALSE(IsWindowVisible(w) && ClassOf(w) == L"#32770") << "a box appeared";
    // The same click with data calculates: the one above did reach the handler.
    SetText(edit1, L"100");
    EXPECT_TRUE(ClickAndWait(button));
    EXPECT_EQ(Text(edit2), L"0" + std::wstring(1, decimal) + L"75");
}

TEST_F(DriveProgram, UnitCompletesFromTheItemsAsTyped)
{
    struct TCase {
        const wchar_t* typed;
        const wchar_t* shown;
        DWORD selectedFrom;  // the completed part is selected to the end
    } const cases[] = {
        {L"к", L"кГц", 1},
        {L"М", L"МГц", 1},
        {L"мг", L"МГц", 2},  // without regard to case
        {L"Гц", L"Гц", 2},   // no item begins so: nothing added
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::wstring(c.typed).size());
        SendMessageW(comboEdit, EM_SETSEL, 0, -1);
        Type(comboEdit, c.typed);
        // The first of several characters may already show the whole item:
        // wait for the selection the last one leaves too.
        DWORD start = 0, end = 0;
        EXPECT_TRUE(WaitFor(
            [&] {
                SendMessageW(comboEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                return Text(combo) == c.shown && start == c.selectedFrom;
            },
            5000))
            << Text(combo).size();
        EXPECT_EQ(start, c.selectedFrom);
        EXPECT_EQ(end, std::wstring(c.shown).size());
    }
    // The completed unit is the one the calculation uses.
    SendMessageW(comboEdit, EM_SETSEL, 0, -1);
    Type(comboEdit, L"к");
    SetText(edit1, L"1");
    Click(button);
    EXPECT_TRUE(WaitFor([&] { return Text(edit2) == L"75000"; }, 5000));
}

TEST_F(DriveProgram, EveryWayOfClosingEndsWithCodeZero)
{
    // Each case runs on a program of its own.
    TearDown();
    struct TCase {
        const char* how;
        std::function<void(HWND main, HWND application, HWND focus)> close;
    } const cases[] = {
        {"WM_CLOSE", [](HWND m, HWND, HWND) { PostMessageW(m, WM_CLOSE, 0, 0); }},
        {"close button or system menu", [](HWND m, HWND, HWND) { PostMessageW(m, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND, HWND, HWND f) { PostMessageW(f, WM_SYSKEYDOWN, VK_F4, 0x20000001); }},
        {"taskbar's close", [](HWND, HWND a, HWND) { PostMessageW(a, WM_CLOSE, 0, 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.how);
        process = {};
        main = application = edit1 = edit2 = button = combo = comboEdit = nullptr;
        SetUp();
        ASSERT_NE(main, nullptr);
        const DWORD thread = GetWindowThreadProcessId(main, nullptr);
        ASSERT_TRUE(WaitFor([&] { return FocusOf(thread) != nullptr; }));
        c.close(main, application, FocusOf(thread));
        EXPECT_EQ(ExitCode(), 0u);
        TearDown();
    }
    process = {};
}

}  // namespace

// ---- A start-up that fails --------------------------------------------------

namespace {

std::wstring WidePath(const char* path)
{
    std::wstring wide;
    for (const char* c = path; *c != '\0'; ++c)
        wide += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return wide;
}

// The program started with its standard error into a pipe of ours.
struct TWatchedStart {
    PROCESS_INFORMATION process{};
    HANDLE errors = nullptr;  // our end of the pipe

    explicit TWatchedStart(const char* program)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE theirs = nullptr;
        if (!CreatePipe(&errors, &theirs, &inherited, 0))
            return;
        SetHandleInformation(errors, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = theirs;
        startup.hStdError = theirs;
        const std::wstring path = WidePath(program);
        std::wstring commandLine = L"\"" + path + L"\"";
        CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process);
        CloseHandle(theirs);
    }

    ~TWatchedStart()
    {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 99);
                WaitForSingleObject(process.hProcess, Patience);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        if (errors != nullptr)
            CloseHandle(errors);
    }

    // Everything it wrote, once it has ended.
    std::string Errors() const
    {
        std::string text;
        char chunk[512];
        DWORD got = 0;
        while (ReadFile(errors, chunk, sizeof chunk, &got, nullptr) && got > 0)
            text.append(chunk, got);
        return text;
    }
};

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className)
{
    std::vector<HWND> found;
    for (HWND w : Children(parent))
        if (ClassOf(w) == className && IsWindowVisible(w))
            found.push_back(w);
    return found;
}

// The pixels of the window's client area as the screen shows them.
std::vector<COLORREF> Shown(HWND hwnd, int width, int height)
{
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::vector<COLORREF> pixels;
    HDC screen = GetDC(nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(screen, origin.x + x, origin.y + y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The system's icon drawn at its own size on the face colour, as a box's
// icon control draws it.
// IDI_ERROR and IDI_WARNING for LoadIconW: the SDK's are narrow in a build
// without UNICODE.
const LPCWSTR ErrorIcon = MAKEINTRESOURCEW(32513);
const LPCWSTR WarningIcon = MAKEINTRESOURCEW(32515);

std::vector<COLORREF> Drawn(LPCWSTR icon, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawIconEx(dc, 0, 0, LoadIconW(nullptr, icon), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A program without a console tells the user why it cannot start in an
// error box under its title, says the same on standard error, and ends
// with 1 once the box is answered. The programs are the real one with a
// broken form definition linked in instead of its own.
TEST(StartupFailure, IsShownInAnErrorBoxUnderTheTitleThenEndsWithOne)
{
    struct TRow {
        const char* broken;
        const char* program;
    } const rows[] = {
        {"form definition cut short", QW_CUT_FORM_PROGRAM},
        {"no form definition", QW_NO_FORM_PROGRAM},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.broken);
        TWatchedStart start(row.program);
        ASSERT_NE(start.process.hProcess, nullptr) << "cannot start " << row.program << ": error " << GetLastError();
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (HWND w : TopLevelWindowsOf(start.process.dwProcessId))
                if (IsWindowVisible(w) && ClassOf(w) == L"#32770")
                    box = w;
            return box != nullptr || WaitForSingleObject(start.process.hProcess, 0) == WAIT_OBJECT_0;
        }));
        ASSERT_NE(box, nullptr) << "no box came up";
        EXPECT_EQ(Text(box), ApplicationTitle);
        const std::wstring message = Text(GetDlgItem(box, 0xFFFF));  // the message's static
        EXPECT_NE(message.find(L"TFORM1"), std::wstring::npos) << "the box does not name the form";

        // One button, OK (named in the user's language: "ОК" under ru_RU),
        // and the error icon.
        const std::vector<HWND> buttons = ChildrenOfClass(box, L"Button");
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0], GetDlgItem(box, IDOK));
        HWND icon = nullptr;
        for (HWND w : ChildrenOfClass(box, L"Static"))
            if ((GetWindowLongPtrW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                icon = w;
        ASSERT_NE(icon, nullptr) << "the box shows no icon";
        RECT iconRect;
        GetClientRect(icon, &iconRect);
        const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
        ASSERT_GE(iconRect.right, width);
        ASSERT_GE(iconRect.bottom, height);
        const std::vector<COLORREF> error = Drawn(ErrorIcon, width, height);
        ASSERT_NE(error, Drawn(WarningIcon, width, height)) << "the icons cannot be told apart";
        EXPECT_TRUE(WaitFor([&] { return Shown(icon, width, height) == error; }, 5000))
            << "the icon is not the error icon";

        PostMessageW(buttons[0], BM_CLICK, 0, 0);
        ASSERT_EQ(WaitForSingleObject(start.process.hProcess, Patience), WAIT_OBJECT_0) << "it goes on after OK";
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(start.process.hProcess, &code);
        EXPECT_EQ(code, 1u);

        // Standard error has the same message, after the program's name, in
        // the program's Windows-1251.
        std::string line = start.Errors();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::wstring wideLine(line.size(), L'\0');
        wideLine.resize(static_cast<std::size_t>(MultiByteToWideChar(
            1251, 0, line.data(), static_cast<int>(line.size()), wideLine.data(), static_cast<int>(wideLine.size()))));
        std::wstring name = WidePath(row.program);
        name = name.substr(name.find_last_of(L'\\') + 1);
        name = name.substr(0, name.rfind(L".exe"));
        EXPECT_TRUE(wideLine == name + L": " + message) << line;
    }
}

}  // namespace
