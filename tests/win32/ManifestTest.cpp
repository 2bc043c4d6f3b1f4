// The program's manifest as Windows reads it: the Windows versions it names,
// and what naming them changes for a running program.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef QW_PROGRAM
#error "QW_PROGRAM must name quarterwave.exe"
#endif

namespace {

std::wstring ProgramPath()
{
    std::wstring path;
    for (const char* c = QW_PROGRAM; *c != '\0'; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

std::string Text(const GUID& id)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// The supportedOS entries of the manifest in resource 1 of the file, through
// the system's own activation context.
std::vector<std::string> SupportedWindows(const std::wstring& file)
{
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no activation context from the manifest: error " << GetLastError();
        return {};
    }
    SIZE_T size = 0;
    QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::vector<std::string> ids;
    if (size < sizeof(DWORD) || !QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                                              buffer.data(), buffer.size(), &size)) {
        ADD_FAILURE() << "no compatibility information: error " << GetLastError();
    } else {
        DWORD count = 0;
        std::memcpy(&count, buffer.data(), sizeof count);
        // Systems since Windows 10 1903 append the highest version tested to
        // each element, which also aligns the array to 8 bytes.
        struct TLayout {
            std::size_t first, stride;
        } const layouts[] = {{4, sizeof(COMPATIBILITY_CONTEXT_ELEMENT)}, {8, 32}};
        const TLayout* layout = nullptr;
        for (const TLayout& l : layouts)
            if (l.first + count * l.stride == size)
                layout = &l;
        if (layout == nullptr)
            ADD_FAILURE() << count << " elements in " << size << " bytes: a layout not known here";
        for (DWORD i = 0; layout != nullptr && i < count; ++i) {
            COMPATIBILITY_CONTEXT_ELEMENT element;
            std::memcpy(&element, buffer.data() + layout->first + i * layout->stride, sizeof element);
            if (element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
                ids.push_back(Text(element.Id));
        }
    }
    ReleaseActCtx(context);
    return ids;
}

TEST(ProgramManifest, NamesEveryWindowsFromVistaOn)
{
    EXPECT_EQ(SupportedWindows(ProgramPath()), (std::vector<std::string>{
                                                   "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
                                                   "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
                                                   "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
                                                   "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
                                                   "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
                                               }));
}

// A program that does not name Windows 8.1 and 10 is told it runs on
// Windows 8 (6.2), whatever runs it. This suite carries the program's
// manifest, so it must be told the truth, which RtlGetVersion always tells.
TEST(ProgramManifest, WindowsTellsItsTrueVersion)
{
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(rtlGetVersion, nullptr);
    OSVERSIONINFOW truth{};
    truth.dwOSVersionInfoSize = sizeof truth;
    ASSERT_EQ(rtlGetVersion(&truth), 0);
    ASSERT_TRUE(truth.dwMajorVersion > 6 || (truth.dwMajorVersion == 6 && truth.dwMinorVersion >= 3))
        << "this system is Windows " << truth.dwMajorVersion << "." << truth.dwMinorVersion
        << ", where no version is held back; run on 8.1 or later (Wine: winecfg /v win10)";

    OSVERSIONINFOW told{};
    told.dwOSVersionInfoSize = sizeof told;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(GetVersionExW(&told));
#pragma GCC diagnostic pop
    EXPECT_EQ(told.dwMajorVersion, truth.dwMajorVersion);
    EXPECT_EQ(told.dwMinorVersion, truth.dwMinorVersion);
    EXPECT_EQ(told.dwBuildNumber, truth.dwBuildNumber);
}

}  // namespace
