/* Timing marks for the start-up benchmark (scripts/bench-startup.sh --marks).
 * A build configured with QW_STARTUP_MARKS=ON appends "name milliseconds" to
 * the file the environment's QW_STARTUP_MARKS names, on the clock the
 * benchmark's timer reads when it starts the process: CLOCK_MONOTONIC_RAW,
 * which is also what Wine's QueryPerformanceCounter counts. In every other
 * build a mark is nothing at all.
 *
 * C as well as C++, so that the bare floors mark the same steps. Each file
 * that marks opens the file for itself, appending, so marks from several
 * files stay in the order they were made. */
#ifndef VCL_RTL_STARTUPMARKS_H
#define VCL_RTL_STARTUPMARKS_H

#if defined(QW_STARTUP_MARKS)
#include <stdio.h>
#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

static inline void QwStartupMark(const char* name)
{
    static FILE* out;
    static int opened;
    if (!opened) {
        const char* path = getenv("QW_STARTUP_MARKS");
        opened = 1;
        out = path != NULL && *path != '\0' ? fopen(path, "a") : NULL;
    }
    if (out == NULL)
        return;
#if defined(_WIN32)
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    const double ms = (double)count.QuadPart * 1e3 / (double)frequency.QuadPart;
#else
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    const double ms = (double)now.tv_sec * 1e3 + (double)now.tv_nsec / 1e6;
#endif
    fprintf(out, "%s %.3f\n", name, ms);
    fflush(out);
}
#define QW_MARK(name) QwStartupMark(name)
#else
#define QW_MARK(name) ((void)0)
#endif

#endif
