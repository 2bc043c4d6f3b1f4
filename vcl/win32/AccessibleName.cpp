// The main form's name for assistive technology, through the Dynamic
// Annotation API of oleacc: the system's own accessible object of the window
// keeps answering everything else.
#include "vcl/win32/Win32Native.h"

#include <oleacc.h>

namespace {

// By value: the x86-64 liboleacc.a resolves IID_IAccessible to an import
// thunk, whose bytes are code, not the id; these names may fare no better.
constexpr CLSID AccPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID AccPropServicesInterface = {0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr MSAAPROPID NameProperty = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

// A client may ask the frame's object or the client area's for the name of
// a top-level window.
constexpr LONG NamedObjects[] = {OBJID_WINDOW, OBJID_CLIENT};

// COM's library itself is loaded only then too: linked, it and the
// libraries it needs are loaded before the program starts, 9 ms under Wine.
struct TCom {
    HMODULE library = nullptr;
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
    decltype(&CoCreateInstance) createInstance = nullptr;
};

template <class Function>
void Find(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Nothing happens before a client first asks one of our forms for its
// accessible object: starting COM costs a program run without a screen
// reader 30 ms under Wine.
struct TState {
    bool asked = false;
    bool comStarted = false;
    HWND annotated = nullptr;  // the one window we annotated: only the main form is
    TCom com;
};
TState state;

void StartCom()
{
    if (state.comStarted)
        return;
    if (state.com.library == nullptr) {
        // From the system's folder only; a Windows 7 without the update that
        // knows the flag still takes ole32 from there, as one of its known DLLs.
        HMODULE library = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr && GetLastError() == ERROR_INVALID_PARAMETER)
            library = LoadLibraryW(L"ole32.dll");
        if (library == nullptr)
            return;
        TCom com{library};
        Find(library, "CoInitializeEx", com.initialize);
        Find(library, "CoUninitialize", com.uninitialize);
        Find(library, "CoCreateInstance", com.createInstance);
        if (com.initialize == nullptr || com.uninitialize == nullptr || com.createInstance == nullptr) {
            FreeLibrary(library);
            return;
        }
        state.com = com;
    }
    // S_FALSE, already started on this thread, needs its CoUninitialize too.
    state.comStarted = SUCCEEDED(state.com.initialize(nullptr, COINIT_APARTMENTTHREADED));
}

// A service object for each use: it is cheap, and nothing of COM's is then
// held past StopCom.
template <class Call>
void WithAnnotations(Call&& call)
{
    IAccPropServices* services = nullptr;
    if (!state.comStarted ||
        FAILED(state.com.createInstance(AccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, AccPropServicesInterface,
                                        reinterpret_cast<void**>(&services))) ||
        services == nullptr)
        return;
    call(*services);
    services->Release();
}

void Clear(HWND hwnd)
{
    WithAnnotations([hwnd](IAccPropServices& services) {
        for (LONG object : NamedObjects)
            services.ClearHwndProps(hwnd, static_cast<DWORD>(object), CHILDID_SELF, &NameProperty, 1);
    });
    state.annotated = nullptr;
}

}  // namespace

namespace vcl::win32 {

void StopCom()
{
    if (state.annotated != nullptr)
        Clear(state.annotated);
    if (state.comStarted)
        state.com.uninitialize();
    // The library stays: objects COM made may still be on their way out.
    const TCom com = state.com;
    state = TState{};
    state.com = com;
}

void AccessibleObjectAsked(TForm& form)
{
    if (form.Handle() == state.annotated)
        return;  // a client asks again and again: named already
    state.asked = true;
    AnnounceTitle(form);
}

void AnnounceTitle(TForm& form)
{
    if (!state.asked)
        return;
    HWND hwnd = form.Handle();
    const bool named = Application != nullptr && &form == Application->MainForm() && !Application->GetTitle().empty() &&
                       GetWindowTextLengthW(hwnd) == 0;
    if (!named) {
        if (hwnd == state.annotated)
            Clear(hwnd);
        return;
    }
    if (state.annotated != nullptr && state.annotated != hwnd)
        Clear(state.annotated);
    const std::wstring title = ToWide(Application->GetTitle());
    StartCom();
    WithAnnotations([&](IAccPropServices& services) {
        for (LONG object : NamedObjects)
            services.SetHwndPropStr(hwnd, static_cast<DWORD>(object), CHILDID_SELF, NameProperty, title.c_str());
    });
    state.annotated = hwnd;
}

void ForgetAnnouncedTitle(HWND hwnd)
{
    if (hwnd != nullptr && hwnd == state.annotated)
        Clear(hwnd);
}

}  // namespace vcl::win32
