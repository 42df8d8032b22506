// The media control interface: devices that play sound files by a clock of their own (this host has
// no audio output), commands as messages with parameter records or as command strings, and the
// notification a device gives when a play it was asked to report on reaches its end.
#pragma once

#include "platform/win32/include/zt_win32_gdi.h"
#include "platform/win32/include/zt_win32_types.h"

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

// Command messages.
#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_SEEK 0x0807
#define MCI_STOP 0x0808
#define MCI_PAUSE 0x0809
#define MCI_SET 0x080D
#define MCI_STEP 0x080E
#define MCI_STATUS 0x0814
#define MCI_WINDOW 0x0841
#define MCI_PUT 0x0842
#define MCI_WHERE 0x0843
#define MCI_UPDATE 0x0854
#define MCI_RESUME 0x0855
#define MCI_SETAUDIO 0x0873

// Flags common to every command.
#define MCI_NOTIFY 0x00000001
#define MCI_WAIT 0x00000002
#define MCI_FROM 0x00000004
#define MCI_TO 0x00000008

#define MCI_OPEN_ELEMENT 0x00000200
#define MCI_OPEN_ALIAS 0x00000400
#define MCI_OPEN_TYPE 0x00002000
#define MCI_DGV_OPEN_WS 0x00010000
#define MCI_DGV_OPEN_PARENT 0x00020000

#define MCI_SET_TIME_FORMAT 0x00000400
#define MCI_FORMAT_MILLISECONDS 0
#define MCI_DGV_SET_SPEED 0x00020000

#define MCI_STATUS_ITEM 0x00000100
#define MCI_STATUS_LENGTH 0x00000001
#define MCI_STATUS_POSITION 0x00000002
#define MCI_STATUS_MODE 0x00000004
#define MCI_STATUS_TIME_FORMAT 0x00000006

#define MCI_MODE_STOP 525
#define MCI_MODE_PLAY 526
#define MCI_MODE_PAUSE 529

#define MCI_DGV_PLAY_REPEAT 0x00010000
#define MCI_DGV_STEP_REVERSE 0x00010000
#define MCI_DGV_STEP_FRAMES 0x00020000
#define MCI_DGV_WHERE_SOURCE 0x00020000
#define MCI_DGV_WINDOW_HWND 0x00010000
#define MCI_DGV_RECT 0x00010000
#define MCI_DGV_PUT_DESTINATION 0x00040000
#define MCI_DGV_UPDATE_HDC 0x00020000
#define MCI_DGV_UPDATE_PAINT 0x00040000
#define MCI_DGV_SETAUDIO_ITEM 0x00800000
#define MCI_DGV_SETAUDIO_VALUE 0x01000000
#define MCI_DGV_SETAUDIO_VOLUME 0x00004002

// The window message of a notification: wParam the code, lParam the device id.
#define MM_MCINOTIFY 0x03B9
#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004

// Errors. 0 is success; every failure has a text (mciGetErrorStringA).
#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_MISSING_STRING_ARGUMENT (MCIERR_BASE + 13)
#define MCIERR_BAD_INTEGER (MCIERR_BASE + 14)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_DUPLICATE_ALIAS (MCIERR_BASE + 33)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 50)

typedef struct tagMCI_GENERIC_PARMS
{
    DWORD_PTR dwCallback;
} MCI_GENERIC_PARMS;

typedef struct tagMCI_DGV_OPEN_PARMSA
{
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
    DWORD dwStyle;
    HWND hWndParent;
} MCI_DGV_OPEN_PARMSA;

typedef struct tagMCI_PLAY_PARMS
{
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
} MCI_PLAY_PARMS;

typedef struct tagMCI_SEEK_PARMS
{
    DWORD_PTR dwCallback;
    DWORD dwTo;
} MCI_SEEK_PARMS;

typedef struct tagMCI_STATUS_PARMS
{
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
} MCI_STATUS_PARMS;

typedef struct tagMCI_DGV_SET_PARMS
{
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
    DWORD dwFileFormat;
    DWORD dwSpeed;
} MCI_DGV_SET_PARMS;

typedef struct tagMCI_DGV_SETAUDIO_PARMSA
{
    DWORD_PTR dwCallback;
    DWORD dwItem;
    DWORD dwValue;
    DWORD dwOver;
    LPSTR lpstrAlgorithm;
    LPSTR lpstrQuality;
} MCI_DGV_SETAUDIO_PARMSA;

typedef struct tagMCI_DGV_RECT_PARMS
{
    DWORD_PTR dwCallback;
    RECT rc;
} MCI_DGV_RECT_PARMS;

typedef struct tagMCI_DGV_WINDOW_PARMSA
{
    DWORD_PTR dwCallback;
    HWND hWnd;
    UINT nCmdShow;
    LPSTR lpstrText;
} MCI_DGV_WINDOW_PARMSA;

typedef struct tagMCI_DGV_UPDATE_PARMS
{
    DWORD_PTR dwCallback;
    RECT rc;
    HDC hDC;
} MCI_DGV_UPDATE_PARMS;

typedef struct tagMCI_DGV_STEP_PARMS
{
    DWORD_PTR dwCallback;
    DWORD dwFrames;
} MCI_DGV_STEP_PARMS;

// Sends command `message` with `flags` and its parameter record to device `device` (MCI_OPEN: to
// none; it opens the file MCI_OPEN_ELEMENT names and answers the new device's id). Files the
// devices read are WAVE and AIFF sound files; anything else fails with MCIERR_INVALID_FILE.
MCIERROR WINAPI mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);

// A command string ("open FILE [type T] [alias A]", "play A [from N] [to N] [repeat] [wait]",
// "pause A", "resume A", "stop A", "seek A to N|start|end", "set A time format milliseconds|speed
// N", "status A length|position|mode|time format|ready", "close A|all"); the answer, when the
// command has one, goes into `reply` (NUL-terminated, cut to `reply_size`).
MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR reply, UINT reply_size, HWND callback);

// The text of error `error`, NUL-terminated and cut to `size`; FALSE for a code without one.
BOOL WINAPI mciGetErrorStringA(MCIERROR error, LPSTR text, UINT size);

namespace zt_win32 {

// Takes the notification that device `device` has due (the end of a play that asked for one):
// true with its code, once; false when none is due. This host's window layer has no message queue
// for devices to post MM_MCINOTIFY to, so the device's owner asks here instead.
bool MciTakeNotification(MCIDEVICEID device, UINT& r_code);

} // namespace zt_win32
