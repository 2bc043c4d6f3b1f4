// Ends a suite's process only once each of its threads has finished
// starting. GoogleTest starts a thread to watch the main thread the first
// time a case touches its per-thread state; a case that passes within
// milliseconds can end the process while that thread is still starting, and
// 32-bit Wine 8 then crashes the whole process with SIGSEGV after the case
// has passed. A thread has finished starting once it runs its attach calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <tlhelp32.h>

namespace {

volatile LONG startedThreads = 0;  // past their start, less those that ended

void NTAPI CountThread(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        InterlockedIncrement(&startedThreads);
    else if (reason == DLL_THREAD_DETACH)
        InterlockedDecrement(&startedThreads);
}

// Called for each thread as it starts and ends, the exe's own TLS callback.
__attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK countThread = CountThread;

LONG OtherThreads()
{
    const DWORD self = GetCurrentProcessId();
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    LONG count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self)
            ++count;
    CloseHandle(snapshot);
    return count - 1;
}

// Destroyed on the way out, before the process ends its other threads. A
// thread that never gets that far lets it go after ten seconds.
struct TThreadsStarted {
    ~TThreadsStarted()
    {
        const ULONGLONG until = GetTickCount64() + 10000;
        while (startedThreads < OtherThreads() && GetTickCount64() < until)
            Sleep(1);
    }
} threadsStarted;

}  // namespace
