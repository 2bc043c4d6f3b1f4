#ifndef VCL_WIN32_WINDOWSSDK_H
#define VCL_WIN32_WINDOWSSDK_H

// <windows.h> as the layer needs it: no min/max macros, no extras, and the
// SDK's MessageBoxA (C linkage) renamed so that it cannot clash with the layer's.
#define MessageBoxA qw_sdk_MessageBoxA
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef MessageBoxA

#endif
