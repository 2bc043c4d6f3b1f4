#ifndef VCL_WIN32_WINDOWSSDK_H
#define VCL_WIN32_WINDOWSSDK_H

// The Win32 backend's <windows.h>: the SDK's MessageBoxA (C linkage) is
// renamed, so that it cannot clash with the layer's (vcl/forms/Windows.h).
#define MessageBoxA qw_sdk_MessageBoxA
#include "vcl/rtl/WindowsApi.h"
#undef MessageBoxA

#endif
