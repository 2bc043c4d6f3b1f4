/* Timing marks for the start-up benchmark (scripts/bench-startup.sh --marks).
 * A build configured with QW_STARTUP_MARKS=ON appends "name milliseconds" to
 * the file the environment's QW_STARTUP_MARKS names, on the clock the
 * benchmark's timer reads when it starts the process: CLOCK_MONOTONIC_RAW,
 * which is also what Wine's QueryPerformanceCounter counts. In every other
 * build a mark is nothing at all.
 *
 * C as well as C++, so that the bare floors mark the same steps: a floor
 * defines QW_STARTUP_MARKS_DEFINE before including this, for the function's
 * body; the program has it in StartupMarks.cpp. */
#ifndef VCL_RTL_STARTUPMARKS_H
#define VCL_RTL_STARTUPMARKS_H

#if defined(QW_STARTUP_MARKS)
#ifdef __cplusplus
extern "C" {
#endif
void QwStartupMark(const char* name);
#ifdef __cplusplus
}
#endif
#define QW_MARK(name) QwStartupMark(name)
#else
#define QW_MARK(name) ((void)0)
#endif

#endif

#if defined(QW_STARTUP_MARKS) && defined(QW_STARTUP_MARKS_DEFINE) && !defined(VCL_RTL_STARTUPMARKS_DEFINED)
#define VCL_RTL_STARTUPMARKS_DEFINED
#include <stdio.h>
#include <stdlib.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

static FILE* qwMarksFile;
static int qwMarksOpened;

#ifdef __cplusplus
extern "C" {
#endif
void QwStartupMark(const char* name)
{
    if (!qwMarksOpened) {
        const char* path = getenv("QW_STARTUP_MARKS");
        qwMarksOpened = 1;
        qwMarksFile = path != NULL && *path != '\0' ? fopen(path, "a") : NULL;
    }
    if (qwMarksFile == NULL)
        return;
#if defined(_WIN32)
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    const long long us = (long long)((double)count.QuadPart * 1e6 / (double)frequency.QuadPart);
#else
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    const long long us = (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
#endif
    // In whole numbers: the program's locale may write a decimal comma.
    fprintf(qwMarksFile, "%s %lld.%03lld\n", name, us / 1000, us % 1000);
    fflush(qwMarksFile);
}
#ifdef __cplusplus
}
#endif
#endif
