#ifndef VCL_FORMS_RESOURCES_H
#define VCL_FORMS_RESOURCES_H

#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// The bytes of a resource the program carries (TFORM1, MAINICON), or nothing.
std::optional<std::string> LoadResource(std::string_view name);

}  // namespace vcl

#endif
