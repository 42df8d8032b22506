// Child processes and threads: starting a program with its standard handles redirected, waiting for
// it, reading its exit code, ending it; threads with a waitable handle; opening a document or URL
// with the program the desktop associates with it.
#pragma once

#include "zt_win32_types.h"

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u
#define CREATE_NEW_CONSOLE 0x00000010u
#define CREATE_UNICODE_ENVIRONMENT 0x00000400u
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define STILL_ACTIVE 259u
#define THREAD_PRIORITY_HIGHEST 2

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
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

#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u
#define SEE_MASK_NO_CONSOLE 0x00008000u
#define ERROR_NO_ASSOCIATION 1155u

// The fields of a shell execution that the engine uses.
typedef struct _SHELLEXECUTEINFOW
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    HANDLE hProcess;
} SHELLEXECUTEINFOW, *LPSHELLEXECUTEINFOW;

extern "C" {

// Starts the program the first word of `command_line` names (found along PATH when it holds no
// slash), the words split as CommandLineToArgvW splits them. With STARTF_USESTDHANDLES the child's
// standard input, output and error are the given file handles (pipe ends, files); otherwise it
// shares the caller's. The application name, attributes, flags and environment are not used: the
// child gets the caller's folder, and the caller's environment unless a UTF-16 block is given with
// CREATE_UNICODE_ENVIRONMENT (any other block fails with ERROR_INVALID_PARAMETER). The process
// handle is waitable (signalled once the child has ended) and must be closed; the thread handle
// stands for nothing and only closes.
BOOL WINAPI CreateProcessW(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                           LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                           LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                           LPPROCESS_INFORMATION r_information);
// STILL_ACTIVE while the child runs; its exit status once it has ended (128 + n after signal n).
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD r_exit_code);
// Kills the child (SIGKILL); the exit code it then reports is `exit_code`.
BOOL WINAPI TerminateProcess(HANDLE process, UINT exit_code);
// The id of a child this process started; 0 for any other handle.
DWORD WINAPI GetProcessId(HANDLE process);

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

// Only the "runas" verb: runs the file with the parameters (split as command-line words) through
// the desktop's elevation service (pkexec, found along PATH), which asks for the administrator's
// consent and then runs the program in its own process, not waited for. With
// SEE_MASK_NOCLOSEPROCESS, hProcess is a waitable handle of that process to close. Without the
// service the request is refused as a declined prompt is: FALSE with ERROR_CANCELLED and hInstApp
// SE_ERR_ACCESSDENIED. Other verbs fail with ERROR_NO_ASSOCIATION. The window, folder and show
// state are not used.
BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW info);

} // extern "C"
