// What a screen reader is told of a control it is not in: a UI Automation
// notification raised from the control's window, which NVDA and Narrator
// speak. Windows has it from Windows 10 1709 on; everything is looked up at
// run time, so that Vista to Windows 8 run the same with nothing announced,
// and a run without a screen reader loads nothing for it.
#include "vcl/win32/Win32Native.h"

#include <oleauto.h>
#include <unknwn.h>

namespace {

// uiautomationcoreapi.h's values, which the SDK declares for Windows 10 only.
constexpr int NotificationKindActionCompleted = 2;
// Said when the screen reader is not busy, queued behind what it is saying.
constexpr int NotificationProcessingAll = 2;

// IRawElementProviderSimple is only handed on: as its IUnknown it needs no
// header of Windows 10's.
using ClientsAreListening = BOOL(WINAPI*)();
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

struct TAutomation {
    bool lookedUp = false;
    ClientsAreListening clientsAreListening = nullptr;
    HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    RaiseNotificationEvent raiseNotificationEvent = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;
};
TAutomation automation;

template <class Function>
void Find(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Once: every function, or none. A Windows without the search flags (7
// without its update) has no notifications either.
const TAutomation* Automation()
{
    if (automation.lookedUp)
        return automation.raiseNotificationEvent != nullptr ? &automation : nullptr;
    automation.lookedUp = true;
    // Where Windows looks for the libraries a program links: its own folder,
    // then the system's; never the current folder or PATH.
    HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr,
                                  LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (core == nullptr)
        return nullptr;
    HMODULE strings = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    TAutomation found{true};
    Find(core, "UiaClientsAreListening", found.clientsAreListening);
    Find(core, "UiaHostProviderFromHwnd", found.hostProviderFromHwnd);
    Find(core, "UiaRaiseNotificationEvent", found.raiseNotificationEvent);
    if (strings != nullptr) {
        Find(strings, "SysAllocString", found.allocString);
        Find(strings, "SysFreeString", found.freeString);
    }
    if (found.clientsAreListening == nullptr || found.hostProviderFromHwnd == nullptr ||
        found.raiseNotificationEvent == nullptr || found.allocString == nullptr || found.freeString == nullptr) {
        FreeLibrary(core);
        if (strings != nullptr)
            FreeLibrary(strings);
        return nullptr;
    }
    automation = found;
    return &automation;
}

}  // namespace

namespace vcl::native {

void Announce(const TControl& control, const AnsiString& text)
{
    // A control that has no window yet shows nowhere: there is nothing to tell.
    if (!vcl::win32::HasWindow(control))
        return;
    const TAutomation* uia = Automation();
    if (uia == nullptr || !uia->clientsAreListening())
        return;
    IUnknown* provider = nullptr;
    if (FAILED(uia->hostProviderFromHwnd(control.Native().hwnd, &provider)) || provider == nullptr)
        return;
    const std::wstring wide = vcl::win32::ToWide(text);
    BSTR displayString = uia->allocString(wide.c_str());
    BSTR activityId = uia->allocString(L"vcl.Announce");
    if (displayString != nullptr && activityId != nullptr)
        uia->raiseNotificationEvent(provider, NotificationKindActionCompleted, NotificationProcessingAll, displayString,
                                    activityId);
    uia->freeString(activityId);
    uia->freeString(displayString);
    provider->Release();
}

}  // namespace vcl::native
