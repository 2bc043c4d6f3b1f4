// How TForm1 comes up on Win32, watched from inside its process with the
// system's own hooks: every window made once, in its parent, where it
// stays; one GDI font for each distinct font; the form shown once, whole.
#include "vcl/win32/Win32Native.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Unit1.h"

namespace {

struct TCreated {
    HWND parent;
    RECT rect;  // in the parent's client coordinates; the screen's for a form
};

struct TWatch {
    std::map<HWND, TCreated> created;
    std::vector<HWND> createdInOrder;
    std::vector<std::pair<HWND, UINT>> positionChanges;  // a window and its SWP_ flags
    int formShows = 0;
    HWND form = nullptr;
    // What the form held when it was first shown: its child windows.
    std::vector<HWND> childrenAtFirstShow;
};
TWatch* watch = nullptr;

LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && watch != nullptr) {
        const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        auto hwnd = reinterpret_cast<HWND>(wParam);
        watch->created[hwnd] = {cs->hwndParent, {cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy}};
        watch->createdInOrder.push_back(hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM children)
{
    auto* list = reinterpret_cast<std::vector<HWND>*>(children);
    if (GetParent(hwnd) == GetAncestor(hwnd, GA_ROOT))
        list->push_back(hwnd);
    return TRUE;
}

LRESULT CALLBACK CallHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && watch != nullptr) {
        if (call->message == WM_WINDOWPOSCHANGING)
            watch->positionChanges.emplace_back(call->hwnd, reinterpret_cast<WINDOWPOS*>(call->lParam)->flags);
        if (call->message == WM_SHOWWINDOW && call->wParam && call->hwnd == watch->form && watch->formShows++ == 0)
            EnumChildWindows(call->hwnd, CollectChild, reinterpret_cast<LPARAM>(&watch->childrenAtFirstShow));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// What showing left queued (paints, activation), handled as the program's loop would.
void HandleQueued()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        vcl::win32::Dispatch(msg);
}

RECT RectInParent(HWND hwnd)
{
    RECT rect;
    GetWindowRect(hwnd, &rect);
    if (HWND parent = GetParent(hwnd); parent != nullptr && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

class TForm1StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        watch = &seen;
        cbt = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
        calls = SetWindowsHookExW(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
        ASSERT_NE(cbt, nullptr);
        ASSERT_NE(calls, nullptr);
        form = std::make_unique<TForm1>(nullptr);
        seen.form = form->Handle();
        afterConstruction = seen.positionChanges;
    }

    void TearDown() override
    {
        UnhookWindowsHookEx(cbt);
        UnhookWindowsHookEx(calls);
        watch = nullptr;
        form.reset();
        HandleQueued();
    }

    std::vector<TControl*> Controls() const
    {
        return {form->Label1, form->Label2, form->Edit1, form->Edit2, form->Button1, form->ComboBox1};
    }

    TWatch seen;
    HHOOK cbt = nullptr, calls = nullptr;
    std::unique_ptr<TForm1> form;
    std::vector<std::pair<HWND, UINT>> afterConstruction;
};

TEST_F(TForm1StartUp, EachWindowIsMadeInItsParentWhereItStays)
{
    HWND formWindow = form->Handle();
    ASSERT_EQ(seen.created.count(formWindow), 1u) << "the form's window was made before the watch";
    EXPECT_EQ(Describe(seen.created[formWindow].rect), Describe(RectInParent(formWindow)));
    for (TControl* control : Controls()) {
        SCOPED_TRACE(control->Name);
        HWND hwnd = control->Native().hwnd;
        ASSERT_NE(hwnd, nullptr) << "no window once the form is made";
        ASSERT_EQ(seen.created.count(hwnd), 1u);
        EXPECT_EQ(seen.created[hwnd].parent, formWindow) << "made elsewhere and moved into the form";
        EXPECT_EQ(GetParent(hwnd), formWindow);
        // The combo box's window holds its list too: only its place is checked.
        const RECT made = seen.created[hwnd].rect;
        const RECT now = RectInParent(hwnd);
        EXPECT_EQ(made.left, now.left);
        EXPECT_EQ(made.top, now.top);
        if (control != form->ComboBox1) {
            EXPECT_EQ(Describe(made), Describe(now));
        }
    }
    // Neither the form nor a control of it was moved, sized or reordered
    // while the form was made: they were made in the order they stand in.
    std::set<HWND> ours{formWindow};
    for (TControl* control : Controls())
        ours.insert(control->Native().hwnd);
    for (const auto& [hwnd, flags] : afterConstruction) {
        if (ours.count(hwnd) == 0)
            continue;
        TControl* control = vcl::win32::ControlOf(hwnd);
        SCOPED_TRACE((control != nullptr ? control->Name : AnsiString("?")) + ", flags " + std::to_string(flags));
        EXPECT_TRUE(flags & SWP_NOMOVE) << "a window was moved after it was made";
        EXPECT_TRUE(flags & SWP_NOZORDER) << "a window was reordered after it was made";
        if (hwnd != form->ComboBox1->Native().hwnd) {
            EXPECT_TRUE(flags & SWP_NOSIZE) << "a window was sized after it was made";
        }
    }
}

TEST_F(TForm1StartUp, OneFontForEachDistinctFont)
{
    const auto fontOf = [](const TControl* control) {
        return reinterpret_cast<HFONT>(SendMessageW(control->Native().hwnd, WM_GETFONT, 0, 0));
    };
    EXPECT_EQ(fontOf(form->Label1), fontOf(form->Label2));
    for (const TControl* control : std::vector<const TControl*>{form->Edit2, form->Button1, form->ComboBox1})
        EXPECT_EQ(fontOf(control), fontOf(form->Edit1)) << control->Name;
    EXPECT_NE(fontOf(form->Label1), fontOf(form->Edit1));
    // A font that changes is a font of its own; the others keep theirs.
    TFontData italic = form->Edit2->Font;
    italic.Style.insert(TFontStyle::fsItalic);
    form->Edit2->Font = italic;
    EXPECT_NE(fontOf(form->Edit2), fontOf(form->Edit1));
    LOGFONTW logical{};
    ASSERT_EQ(GetObjectW(fontOf(form->Edit2), sizeof logical, &logical), static_cast<int>(sizeof logical));
    EXPECT_TRUE(logical.lfItalic);
    ASSERT_EQ(GetObjectW(fontOf(form->Edit1), sizeof logical, &logical), static_cast<int>(sizeof logical));
    EXPECT_FALSE(logical.lfItalic);
}

TEST_F(TForm1StartUp, TheFormIsShownOnceAndWhole)
{
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "shown before Show";
    form->Show();
    HandleQueued();
    EXPECT_EQ(seen.formShows, 1);
    std::set<HWND> expected;
    for (TControl* control : Controls())
        expected.insert(control->Native().hwnd);
    const std::set<HWND> atShow(seen.childrenAtFirstShow.begin(), seen.childrenAtFirstShow.end());
    EXPECT_EQ(atShow, expected);
}

}  // namespace
