#ifndef TESTS_WIN32_WIN32TESTING_H
#define TESTS_WIN32_WIN32TESTING_H

// What the suites that hold the layer's windows in their own process share
// (the qw_win32_testing library): the program's loop and the watcher that
// answers the message boxes a test brings up. Those with no main of their
// own take FormSuiteMain.cpp's.
#include "vcl/win32/Win32Native.h"

#include <functional>
#include <string>
#include <vector>

#include "tests/win32/Win32Windows.h"

namespace win32_testing {

// What is queued, through the program's own loop.
void Pump();

// A message box of this thread's, read when it showed.
struct TBox {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    bool okFocused = false;
};

// While it lives, looks at the thread's windows every 20 ms and hands each
// message box that shows to `seen`, once. `seen` returns whether it answered
// the box itself (with a key, say); otherwise OK answers it. A box still up a
// second after `seen` answered it is closed with OK, and `stillUp` told, so
// that the test goes on. One at a time: the system's timer carries no object.
class TBoxWatch {
public:
    explicit TBoxWatch(std::function<bool(const TBox&)> seen, std::function<void()> stillUp = {});
    ~TBoxWatch();
    TBoxWatch(const TBoxWatch&) = delete;
    TBoxWatch& operator=(const TBoxWatch&) = delete;

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Consider(HWND hwnd, LPARAM);

    std::function<bool(const TBox&)> seen_;
    std::function<void()> stillUp_;
    UINT_PTR timer_ = 0;
    HWND answered_ = nullptr;
    ULONGLONG answeredAt_ = 0;
    bool closedByUs_ = false;
};

// The boxes `action` brings up, each answered with OK.
std::vector<TBox> BoxesShownBy(const std::function<void()>& action);

}  // namespace win32_testing

#endif
