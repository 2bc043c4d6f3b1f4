/* The marks' one definition, built only with QW_STARTUP_MARKS=ON: into the
 * run-time part, and into each floor of bench/floor. The clock is the one the
 * benchmark's timer reads when it starts the process: CLOCK_MONOTONIC_RAW,
 * which is also what Wine's QueryPerformanceCounter counts. */
#include "vcl/rtl/StartupMarks.h"

#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include "vcl/rtl/WindowsApi.h"
#else
#include <time.h>
#endif

static FILE* qwMarksFile;
static int qwMarksOpened;

static long long Microseconds(void)
{
#if defined(_WIN32)
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (long long)((double)count.QuadPart * 1e6 / (double)frequency.QuadPart);
#else
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
#endif
}

void QwStartupMark(const char* name)
{
    if (!qwMarksOpened) {
        const char* path = getenv("QW_STARTUP_MARKS");
        qwMarksOpened = 1;
        qwMarksFile = path != NULL && *path != '\0' ? fopen(path, "a") : NULL;
    }
    if (qwMarksFile == NULL)
        return;
    const long long us = Microseconds();
    /* In whole numbers: the program's locale may write a decimal comma. */
    fprintf(qwMarksFile, "%s %lld.%03lld\n", name, us / 1000, us % 1000);
    fflush(qwMarksFile);
}
