/* Timing marks for the start-up benchmark (scripts/bench-startup.sh --marks).
 * A build configured with QW_STARTUP_MARKS=ON appends "name milliseconds" to
 * the file the environment's QW_STARTUP_MARKS names (StartupMarks.c); in
 * every other build a mark is nothing at all. C as well as C++, so that the
 * bare floors in bench/floor mark the same steps. */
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
