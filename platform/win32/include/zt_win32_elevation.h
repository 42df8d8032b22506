// The channel between an engine and the elevated copy of itself that serves its request: one
// Unix-domain socket in a folder only the requesting user may enter, named from the requesting
// thread's id. It carries records shaped as thread messages (a number and two parameters), the
// file handles some of them pass (as descriptors), and blocks of bytes (a 32-bit count in host
// order, then the bytes). Each side checks the other by the kernel's credentials of the socket,
// never by anything the other side says.
#pragma once

#include <cstdint>

#include "zt_win32_types.h"

// The message parameters, as the window layer names them (the same types).
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;

// Which parameters of a posted message are file handles passed to the other process.
#define ZT_ELEVATION_HANDLE_WPARAM 0x1u
#define ZT_ELEVATION_HANDLE_LPARAM 0x2u

typedef struct tagZTELEVATIONMSG
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // ZT_ELEVATION_HANDLE_* bits: the parameters that are handles of this process now.
    DWORD handles;
} ZTELEVATIONMSG;

extern "C" {

// The requesting side: makes the folder for the copy that serves thread `thread_id` (under
// $XDG_RUNTIME_DIR when it is a folder of this user's alone, else the temporary folder; mode 0700)
// and listens there. CloseHandle stops listening and removes the socket and the folder.
HANDLE WINAPI ZtWin32ElevationListen(DWORD thread_id);

// The requesting side: waits until the process `process` (id `process_id`) connects, running as
// this user or as the administrator; a connection of any other process is closed unanswered. Null
// once the process has ended without connecting: ERROR_CANCELLED when it was the elevation service
// refusing (the prompt dismissed or the authorisation denied), ERROR_PROCESS_ABORTED otherwise.
HANDLE WINAPI ZtWin32ElevationAccept(HANDLE listener, HANDLE process, DWORD process_id);

// The serving side: connects to the engine whose thread `thread_id` listens. That engine's process
// must run as the invoking user (the user the elevation service names in PKEXEC_UID when this
// process runs as the administrator, else this process's user), which the connected socket's
// credentials must show again. Null with ERROR_FILE_NOT_FOUND when no such engine listens, or
// ERROR_ACCESS_DENIED when it runs as someone else.
HANDLE WINAPI ZtWin32ElevationConnect(DWORD thread_id);

// Posts a message to the other side. The parameters that `handles` marks are file handles (pipe
// ends) whose descriptors go with the message; this process keeps its own handles.
BOOL WINAPI ZtWin32ElevationPostMessage(HANDLE channel, UINT message, WPARAM wparam, LPARAM lparam,
                                        DWORD handles);

// Waits for the other side's next message. FALSE with ERROR_BROKEN_PIPE once the other side has
// gone (its process ended or it closed the channel), ERROR_INVALID_DATA for a malformed record
// (any descriptors that came with it are closed).
BOOL WINAPI ZtWin32ElevationGetMessage(HANDLE channel, ZTELEVATIONMSG* r_message);

// Writes one block: the count, then the bytes.
BOOL WINAPI ZtWin32ElevationWriteBlock(HANDLE channel, const void* bytes, DWORD count);

// Reads one block of at most `limit` bytes into a new buffer released with LocalFree. A larger
// count is refused before anything is allocated (ERROR_INVALID_DATA); a block cut short gives
// ERROR_BROKEN_PIPE.
BOOL WINAPI ZtWin32ElevationReadBlock(HANDLE channel, DWORD limit, LPVOID* r_bytes, LPDWORD r_count);

// The requesting side, once the other side has started the child: the channel becomes the child's
// process handle (WaitForSingleObject, GetExitCodeProcess, TerminateProcess, CloseHandle). The
// serving side reports the child's exit code and ends it when asked; when the serving side goes
// away first, the process counts as ended with the exit code 0xFFFFFFFF (unknown). The channel
// handle is taken over, also when this fails.
HANDLE WINAPI ZtWin32ElevationTakeProcess(HANDLE channel);

// The serving side: serves the child `process` for the requesting side until the child ends (its
// exit code is then reported) or the requesting side goes away (the child is left running).
BOOL WINAPI ZtWin32ElevationServeProcess(HANDLE channel, HANDLE process);

} // extern "C"
