#include "vcl/win32/Win32Native.h"

namespace vcl::native {

// The program's resources are RT_RCDATA entries of its own module, by name.
std::optional<std::string> ReadResource(std::string_view name)
{
    const std::wstring wide(name.begin(), name.end());
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr)
        return std::nullopt;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace vcl::native
