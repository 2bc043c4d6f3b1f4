// Prints what a shortcut (.lnk) holds, read the way Explorer reads it:
//
//   ShortcutInfo.exe LINK
//   target=C:\...\quarterwave.exe
//   workdir=C:\...
//   icon=C:\...\MainIcon.ico,0
//
// one UTF-8 line each, for tests/package/WindowsReleaseTest.sh to compare.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace {

// Length -1 makes the conversion include the terminating zero, so the buffer holds one byte more
// than the text and the write leaves that byte out.
void Print(const std::wstring& key, const std::wstring& value)
{
    const std::wstring line = key + L"=" + value + L"\n";
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
}

}  // namespace

// Exit status 2 means wrong usage, 1 that COM or the link could not be opened, 0 that the link was
// loaded.
int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2)
        return 2;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    // Both interfaces belong to one object: what Load reads through file is then answered through
    // link. The chain stops at the first failure, leaving the pointers not yet obtained null for
    // the checks below.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(argv[1], STGM_READ))) {
        wchar_t text[MAX_PATH] = {};
        int index = 0;
        // SLGP_RAWPATH gives the path as stored, with environment variables unexpanded.
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)))
            Print(L"target", text);
        // Cleared so that a call which succeeds without writing a text prints an empty value, not
        // the previous one.
        text[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)))
            Print(L"workdir", text);
        text[0] = L'\0';
        if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &index)))
            Print(L"icon", std::wstring(text) + L"," + std::to_wstring(index));
        // A value that could not be read only lacks its line; the status is still 0.
        status = 0;
    }
    // Both references are given up before CoUninitialize, after which the object may no longer be
    // used.
    if (file != nullptr)
        file->Release();
    if (link != nullptr)
        link->Release();
    CoUninitialize();
    LocalFree(argv);
    return status;
}
