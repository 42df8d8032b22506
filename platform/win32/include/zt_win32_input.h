// The keyboard state tables, the mouse-button swap and the input method contexts of the host layer.
// Key state comes from the input the layer has seen (the display's events); tests and simulated
// input change it through ZtWin32SimulateKey. Input method contexts carry one composition string
// each, which only the test hooks fill (the host runs no input method of its own), and keep where
// the program placed the candidate and composition windows.
#pragma once

#include "zt_win32_window.h"

typedef struct ZtWin32InputContext* HIMC;

// ImmNotifyIME actions and values.
#define NI_COMPOSITIONSTR 0x0015u
#define CPS_COMPLETE 0x0001u
#define CPS_CONVERT 0x0002u
#define CPS_REVERT 0x0003u
#define CPS_CANCEL 0x0004u

// ImmGetCompositionStringW indexes.
#define GCS_COMPSTR 0x0008u
#define GCS_CURSORPOS 0x0080u
#define GCS_RESULTSTR 0x0800u

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

typedef struct ZtWin32KeyboardLayout* HKL;

// ImmGetProperty: the property word, and its bits.
#define IGP_PROPERTY 0x00000004u
#define IME_PROP_AT_CARET 0x00010000u
#define IME_PROP_UNICODE 0x00080000u

// Styles of the candidate and composition window forms.
#define CFS_DEFAULT 0x0000u
#define CFS_RECT 0x0001u
#define CFS_POINT 0x0002u
#define CFS_FORCE_POSITION 0x0020u
#define CFS_CANDIDATEPOS 0x0040u
#define CFS_EXCLUDE 0x0080u

// Where one of the four candidate windows goes, in the client coordinates of the context's window.
typedef struct tagCANDIDATEFORM
{
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
} CANDIDATEFORM, *LPCANDIDATEFORM;

// Where the composition window goes, in the same coordinates.
typedef struct tagCOMPOSITIONFORM
{
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

extern "C" {

// The 256 key states as of the last input message taken (0x80 down, 0x01 toggled).
BOOL WINAPI GetKeyboardState(BYTE* keys);
// Replaces them (the asynchronous states stay as the display reported them).
BOOL WINAPI SetKeyboardState(const BYTE* keys);
// Swaps the meaning of the left and right buttons for GetSystemMetrics(SM_SWAPBUTTON); answers
// whether they were swapped before.
BOOL WINAPI SwapMouseButton(BOOL swap);

// The keyboard layout of the thread: the host has one, whose input method composes at the caret
// (IME_PROP_AT_CARET) in Unicode.
HKL WINAPI GetKeyboardLayout(DWORD thread);
// IGP_PROPERTY of the layout's input method; 0 for another index or an unknown layout.
DWORD WINAPI ImmGetProperty(HKL layout, DWORD index);

// The input context of a window (one per top-level window, made on first use); null for a window
// that does not exist. Every context got is released with ImmReleaseContext.
HIMC WINAPI ImmGetContext(HWND window);
BOOL WINAPI ImmReleaseContext(HWND window, HIMC context);
// NI_COMPOSITIONSTR: CPS_CANCEL empties the composition, CPS_COMPLETE makes it the result. Other
// actions fail.
BOOL WINAPI ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// GCS_COMPSTR and GCS_RESULTSTR: the bytes of the string (copied when `buffer` has room for them,
// else only measured); GCS_CURSORPOS: the cursor's offset in the composition, in code units.
LONG WINAPI ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size);
// The forms of the candidate windows 0 to 3 and of the composition window are kept in the context
// (the host shows no such windows); a candidate index above 3 fails.
BOOL WINAPI ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form);
BOOL WINAPI ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* r_form);
BOOL WINAPI ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
BOOL WINAPI ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* r_form);

// ---- Hooks for tests and simulated input.

// A key press or release, as if the display reported it: the asynchronous state and the state of
// the last input message both change (a press toggles the key).
void WINAPI ZtWin32SimulateKey(int key, BOOL down);
// Sets the window's composition string, its cursor offset and the last result, as an input method
// would while the user composes.
BOOL WINAPI ZtWin32SetImeComposition(HWND window, LPCWSTR composition, DWORD cursor, LPCWSTR result);
// Sets them as ZtWin32SetImeComposition does and sends the window WM_IME_COMPOSITION telling what
// changed: GCS_COMPSTR and GCS_CURSORPOS with a composition, GCS_RESULTSTR with a result (null
// leaves a part out). Answers the window procedure's result; 0 for a window that does not exist.
LRESULT WINAPI ZtWin32SendImeComposition(HWND window, LPCWSTR composition, DWORD cursor, LPCWSTR result);

} // extern "C"
