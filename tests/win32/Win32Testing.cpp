/*
 * Answers the message boxes that open on the calling thread, so that a test which brings one up is
 * not left blocked. The watcher's timer ticks in whatever loop is running, the box's own included,
 * so Look and Consider work while the code that opened the box still waits. They reach the live
 * watcher through one shared pointer, which its constructor sets and its destructor clears.
 */
#include "tests/win32/Win32Testing.h"

#include <cassert>

namespace win32_testing {

namespace {

constexpr ULONGLONG AnswerMs = 1000;  // a hang guard
TBoxWatch* watching = nullptr;

// Posted, not sent, so the timer callback can return before the box handles it.
void AnswerOk(HWND box) { PostMessageW(box, WM_COMMAND, IDOK, 0); }

}  // namespace

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        vcl::win32::Dispatch(msg);
}

TBoxWatch::TBoxWatch(std::function<bool(const TBox&)> seen, std::function<void()> stillUp)
    : seen_(std::move(seen)), stillUp_(std::move(stillUp))
{
    assert(watching == nullptr);
    watching = this;
    timer_ = SetTimer(nullptr, 0, 20, Look);
}

TBoxWatch::~TBoxWatch()
{
    KillTimer(nullptr, timer_);
    watching = nullptr;
}

void CALLBACK TBoxWatch::Look(HWND, UINT, UINT_PTR, DWORD)
{
    if (watching != nullptr)
        EnumThreadWindows(GetCurrentThreadId(), Consider, 0);
}

BOOL CALLBACK TBoxWatch::Consider(HWND hwnd, LPARAM)
{
    TBoxWatch& w = *watching;
    if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != L"#32770")
        return TRUE;
    if (hwnd == w.answered_) {
        // Once OK has been posted, later ticks leave the box alone, so `stillUp_` is told once.
        if (!w.closedByUs_ && GetTickCount64() - w.answeredAt_ >= AnswerMs) {
            w.closedByUs_ = true;
            if (w.stillUp_)
                w.stillUp_();
            AnswerOk(hwnd);
        }
        return TRUE;
    }
    TBox box{hwnd, Text(hwnd), {}, GetWindow(hwnd, GW_OWNER), GetFocus() == GetDlgItem(hwnd, IDOK)};
    wchar_t text[256] = {};
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);  // the message's static
    box.text = text;
    // Recorded before `seen_` runs: if that pumps messages, a nested tick finds the box already
    // known and does not report it twice.
    w.answered_ = hwnd;
    w.answeredAt_ = GetTickCount64();
    w.closedByUs_ = !w.seen_(box);
    if (w.closedByUs_)
        AnswerOk(hwnd);
    return TRUE;
}

std::vector<TBox> BoxesShownBy(const std::function<void()>& action)
{
    std::vector<TBox> boxes;
    const TBoxWatch watch([&boxes](const TBox& box) {
        boxes.push_back(box);
        return false;
    });
    action();
    return boxes;
}

}  // namespace win32_testing
