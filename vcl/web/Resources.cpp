// The program's resources are compiled into it (EmbedResources.cmake): each
// registers its bytes under its name before main().
#include <map>
#include <string>

#include "vcl/forms/Native.h"

namespace vcl::web {

namespace {

std::map<std::string, std::string_view, std::less<>>& Resources()
{
    static std::map<std::string, std::string_view, std::less<>> resources;
    return resources;
}

}  // namespace

// Called by the generated file's static objects.
void RegisterResource(const char* name, const unsigned char* bytes, unsigned long size)
{
    Resources()[name] = std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace vcl::web

namespace vcl::native {

std::optional<std::string> ReadResource(std::string_view name)
{
    const auto it = vcl::web::Resources().find(name);
    if (it == vcl::web::Resources().end())
        return std::nullopt;
    return std::string(it->second);
}

}  // namespace vcl::native
