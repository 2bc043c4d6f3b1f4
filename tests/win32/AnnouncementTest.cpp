// What the program tells a screen reader through UI Automation when it
// writes a length: a copy of quarterwave.exe runs in a folder of its own,
// beside a stand-in uiautomationcore.dll (UiaStandIn.cpp) that records each
// call, and is driven from outside with the messages a user's typing and
// clicking produce. Wine's own library has no UiaRaiseNotificationEvent:
// there the program runs as DriveProgram finds it, with nothing announced.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/win32/BuiltProgram.h"
#include "tests/win32/Win32Windows.h"

#ifndef QW_UIA_WINDOWS10
#error "QW_UIA_WINDOWS10 must name the stand-in with notifications"
#endif
#ifndef QW_UIA_WINDOWS8
#error "QW_UIA_WINDOWS8 must name the stand-in without them"
#endif

namespace {

using win32_testing::ClassOf;
using win32_testing::Narrow;
using win32_testing::RemoteText;
using win32_testing::SetRemoteText;
using win32_testing::TopLevelWindowsOf;

constexpr DWORD Patience = 15000;  // ms: Wine can be slow to bring a window up
const std::wstring ApplicationTitle = L"Расчет длинны антены";

bool WaitFor(const std::function<bool()>& condition) { return win32_testing::WaitFor(condition, Patience); }

std::wstring Wide(const char* path)
{
    std::wstring wide;
    for (const char* c = path; *c != '\0'; ++c)
        wide += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return wide;
}

std::string Hex(HWND hwnd)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return text;
}

// The program's copy and the stand-in in a folder of their own, and the
// program started from there.
class AnnouncementTest : public ::testing::Test {
protected:
    void Start(const char* standIn, bool listening = true)
    {
        wchar_t temp[MAX_PATH] = {};
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        folder = std::wstring(temp) + L"qw-announce-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        program = folder + L"\\quarterwave.exe";
        library = folder + L"\\uiautomationcore.dll";
        log = folder + L"\\calls.log";
        ASSERT_TRUE(CopyFileW(BuiltProgram().c_str(), program.c_str(), FALSE)) << GetLastError();
        ASSERT_TRUE(CopyFileW(Wide(standIn).c_str(), library.c_str(), FALSE)) << GetLastError();
        DeleteFileW(log.c_str());
        SetEnvironmentVariableW(L"QW_UIA_LOG", log.c_str());
        SetEnvironmentVariableW(L"QW_UIA_LISTENING", listening ? L"1" : L"0");
        // Windows takes a library it has no known copy of from the program's
        // folder first; Wine its own, unless told.
        wchar_t overrides[512] = {};
        const DWORD length = GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 512);
        std::wstring wine = length > 0 && length < 512 ? std::wstring(overrides) + L";" : std::wstring();
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", (wine + L"uiautomationcore=n").c_str());

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + program + L"\"";
        ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.c_str(), &startup, &process))
            << "cannot start " << Narrow(program) << ": error " << GetLastError();
        WaitForInputIdle(process.hProcess, Patience);
        ASSERT_TRUE(WaitFor([&] {
            for (HWND w : TopLevelWindowsOf(process.dwProcessId)) {
                HWND owner = GetWindow(w, GW_OWNER);
                if (IsWindowVisible(w) && owner != nullptr && RemoteText(owner) == ApplicationTitle) {
                    main = w;
                    return true;
                }
            }
            return false;
        })) << "no main window appeared";
        for (HWND w = GetWindow(main, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            const std::wstring cls = ClassOf(w);
            if (cls == L"Edit")
                (edit1 == nullptr ? edit1 : edit2) = w;
            else if (cls == L"Button")
                button = w;
        }
        ASSERT_TRUE(edit1 && edit2 && button) << "the controls are not all there";
        const char* locale = std::getenv("LC_ALL");
        decimal = locale != nullptr && std::string(locale).starts_with("ru_RU") ? L',' : L'.';
    }

    void TearDown() override
    {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 99);
                WaitForSingleObject(process.hProcess, Patience);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        for (const std::wstring& file : {program, library, log})
            if (!file.empty())
                DeleteFileW(file.c_str());
        if (!folder.empty())
            RemoveDirectoryW(folder.c_str());
    }

    // Every call recorded so far.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        FILE* file = _wfopen(log.c_str(), L"rb");
        if (file == nullptr)
            return lines;
        std::string all;
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            all.append(chunk, got);
        std::fclose(file);
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<std::string> CallsSince(std::size_t count) const
    {
        std::vector<std::string> lines = Calls();
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())));
        return lines;
    }

    HWND Focus() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }

    // Clicks the button as the space bar would; a message box that comes up
    // is dismissed with OK. True when a box came up.
    bool Calculate()
    {
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0)
            return false;
        HWND box = nullptr;
        WaitFor([&] {
            for (HWND w : TopLevelWindowsOf(process.dwProcessId))
                if (IsWindowVisible(w) && ClassOf(w) == L"#32770")
                    box = w;
            return box != nullptr;
        });
        if (box == nullptr)
            return false;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "the box stayed up";
        return true;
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
    std::wstring folder, program, library, log;
    HWND main = nullptr, edit1 = nullptr, edit2 = nullptr, button = nullptr;
    wchar_t decimal = L'.';
};

// ActionCompleted (2), processed as All (2): queued behind what the screen
// reader is saying.
std::string Notification(HWND field, const std::wstring& text)
{
    return "notify " + Hex(field) + " 2 2 vcl.Announce\t" + Narrow(text);
}

TEST_F(AnnouncementTest, WhereWindowsHasNotificationsEachLengthWrittenIsRaisedOnceFromEdit2)
{
    ASSERT_NO_FATAL_FAILURE(Start(QW_UIA_WINDOWS10));
    // One click after another: the same length again is news too; an empty
    // frequency does nothing, and a failure's box speaks for itself.
    struct TCase {
        std::wstring frequency;
        std::wstring length;  // empty: nothing written, nothing raised
        bool box;
    } const cases[] = {
        {L"145", L"0.517241379310345", false},
        {L"145", L"0.517241379310345", false},
        {L"", L"", false},
        {L"abc", L"", true},
        {L"100", L"0.75", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Narrow(c.frequency));
        const std::wstring before = RemoteText(edit2);
        SetRemoteText(edit1, c.frequency);
        const std::size_t seen = Calls().size();
        EXPECT_EQ(Calculate(), c.box);
        std::vector<std::string> calls = CallsSince(seen);
        // The library is looked up at the first length written, and then kept.
        if (!calls.empty() && calls.front() == "loaded")
            calls.erase(calls.begin());
        if (c.length.empty()) {
            EXPECT_EQ(RemoteText(edit2), before);
            EXPECT_EQ(calls, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(RemoteText(edit2), Length(c.length));
        // Asked while the program handled the click, and the provider let go.
        const std::vector<std::string> expected = {"listening", "host " + Hex(edit2),
                                                   Notification(edit2, Length(c.length)), "released " + Hex(edit2)};
        EXPECT_EQ(calls, expected);
        // A click focuses the button; the announcement takes the focus nowhere.
        EXPECT_EQ(Focus(), button) << "the focus stays where it was";
    }
}

TEST_F(AnnouncementTest, WithNoClientListeningNothingIsRaised)
{
    ASSERT_NO_FATAL_FAILURE(Start(QW_UIA_WINDOWS10, false));
    SetRemoteText(edit1, L"145");
    EXPECT_FALSE(Calculate());
    EXPECT_EQ(RemoteText(edit2), Length(L"0.517241379310345"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"loaded", "listening"}));
}

TEST_F(AnnouncementTest, BeforeWindows10TheProgramCalculatesAsEverWithNothingAsked)
{
    ASSERT_NO_FATAL_FAILURE(Start(QW_UIA_WINDOWS8));
    for (int click = 0; click < 2; ++click) {
        SetRemoteText(edit1, L"145");
        EXPECT_FALSE(Calculate());
        EXPECT_EQ(RemoteText(edit2), Length(L"0.517241379310345"));
    }
    SetRemoteText(edit1, L"abc");
    EXPECT_TRUE(Calculate());
    EXPECT_EQ(RemoteText(edit2), Length(L"0.517241379310345"));
    // Looked for, and nothing asked of it.
    EXPECT_EQ(Calls(), std::vector<std::string>{"loaded"});
}

}  // namespace
