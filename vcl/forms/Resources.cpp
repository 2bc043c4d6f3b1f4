/*
 * Hands each resource lookup straight to the backend, caching nothing here.
 */
#include "vcl/forms/Resources.h"

#include "vcl/forms/Native.h"

std::optional<std::string> vcl::LoadResource(std::string_view name) { return vcl::native::ReadResource(name); }
