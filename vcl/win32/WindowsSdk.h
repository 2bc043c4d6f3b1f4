#ifndef VCL_WIN32_WINDOWSSDK_H
#define VCL_WIN32_WINDOWSSDK_H

// <windows.h> with the SDK's MessageBoxA (C linkage) renamed, so that it
// cannot clash with the layer's.
#define MessageBoxA qw_sdk_MessageBoxA
#include "vcl/rtl/WindowsApi.h"
#undef MessageBoxA

#endif
