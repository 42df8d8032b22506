// Child processes and threads: starting a program with its standard handles redirected, waiting for
// it, reading its exit code, ending it; threads with a waitable handle; opening a document or URL
// with the program the desktop associates with it.
#pragma once

#include "zt_win32_types.h"

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u
#define CREATE_NEW_CONSOLE 0x00000010u
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define STILL_ACTIVE 259u
#define THREAD_PRIORITY_HIGHEST 2

#define SE_ERR_FNF 2
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

typedef struct _STARTUPINFOW
{
    DWORD cb;
    DWORD dwFlags;
    WORD wShowWindow;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

typedef struct _PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);

extern "C" {

// Starts the program the first word of `command_line` names (found along PATH when it holds no
// slash), the words split as CommandLineToArgvW splits them. With STARTF_USESTDHANDLES the child's
// standard input, output and error are the given file handles (pipe ends, files); otherwise it
// shares the caller's. The application name, attributes, flags and environment are not used: the
// child gets the caller's environment and folder. The process handle is waitable (signalled once the
// child has ended) and must be closed; the thread handle stands for nothing and only closes.
BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                           LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                           LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                           LPPROCESS_INFORMATION r_information);
// STILL_ACTIVE while the child runs; its exit status once it has ended (128 + n after signal n).
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD r_exit_code);
// Kills the child (SIGKILL); the exit code it then reports is `exit_code`.
BOOL WINAPI TerminateProcess(HANDLE process, UINT exit_code);

// Runs `routine(parameter)` on a new thread. The handle is waitable (signalled once the routine has
// returned) and must be closed; closing it does not stop the thread.
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size,
                           LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                           LPDWORD r_thread_id);
// Thread priorities are the host scheduler's: accepted and not applied.
BOOL WINAPI SetThreadPriority(HANDLE thread, int priority);

// Opens `file` (a path or URL) with the desktop's associated program (xdg-open), which is started
// and not waited for. Only the "open" verb is known. Answers a value above 32 when the program
// started, SE_ERR_NOASSOC when no opener is installed, SE_ERR_FNF for a verb other than "open".
HINSTANCE WINAPI ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                               INT show);

} // extern "C"
