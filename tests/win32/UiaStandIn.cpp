// A stand-in for uiautomationcore.dll, put beside a copy of the program: it
// records what the program asks of UI Automation into the file that
// QW_UIA_LOG names, one line a call, in UTF-8:
//   listening
//   host <hwnd>
//   notify <hwnd> <kind> <processing> <activity id>\t<display string>
//   released <hwnd>
// Built twice: as Windows 10 1709 and later have it, and without
// UiaRaiseNotificationEvent (QW_BEFORE_NOTIFICATIONS), as Vista to 8 have it.
// QW_UIA_LISTENING=0 makes it a system where no client listens.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

[[maybe_unused]] std::string Utf8(const wchar_t* text)
{
    if (text == nullptr)
        return "<null>";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

void Record(const std::string& line)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"QW_UIA_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    FILE* file = _wfopen(path, L"ab");
    if (file == nullptr)
        return;
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
}

std::string Hex(const void* value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
    return text;
}

// A provider for a window: IUnknown is all the program may use of it.
struct TProvider : IUnknown {
    explicit TProvider(HWND window) : hwnd(window) {}
    virtual ~TProvider() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            Record("released " + Hex(hwnd));
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    HWND hwnd;
    LONG references = 1;
};

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        Record("loaded");
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    Record("listening");
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"QW_UIA_LISTENING", value, 8);
    return !(length == 1 && value[0] == L'0');
}

__declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IUnknown** provider)
{
    if (provider == nullptr)
        return E_INVALIDARG;
    Record("host " + Hex(hwnd));
    *provider = new TProvider(hwnd);
    return S_OK;
}

#ifndef QW_BEFORE_NOTIFICATIONS
// Declared apart, so that the definition fits on one line.
__declspec(dllexport) HRESULT WINAPI UiaRaiseNotificationEvent(IUnknown*, int, int, wchar_t*, wchar_t*);
HRESULT WINAPI UiaRaiseNotificationEvent(IUnknown* provider, int kind, int processing, wchar_t* text, wchar_t* activity)
{
    if (provider == nullptr)
        return E_INVALIDARG;
    const HWND hwnd = static_cast<TProvider*>(provider)->hwnd;
    Record("notify " + Hex(hwnd) + " " + std::to_string(kind) + " " + std::to_string(processing) + " " +
           Utf8(activity) + "\t" + Utf8(text));
    return S_OK;
}
#endif
}
