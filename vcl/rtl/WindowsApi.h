#ifndef VCL_RTL_WINDOWSAPI_H
#define VCL_RTL_WINDOWSAPI_H

// <windows.h> as the layer includes it: no min/max macros, no extras. Only
// Windows sources include this, the backend through vcl/win32/WindowsSdk.h.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#endif
