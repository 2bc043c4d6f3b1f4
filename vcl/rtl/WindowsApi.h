#ifndef VCL_RTL_WINDOWSAPI_H
#define VCL_RTL_WINDOWSAPI_H

// The platform layer's one door to the real <windows.h>, so that each of
// its Windows sources sees it with the same macros: no min/max, no extras.
// The backend goes through vcl/win32/WindowsSdk.h.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#endif
