// The keyboard state tables, the mouse-button swap and the input method contexts of the host layer.
// Key state comes from the input the layer has seen (the display's events); tests and simulated
// input change it through ZtWin32SimulateKey. Input method contexts carry one composition string
// each, which only ZtWin32SetImeComposition fills: the host runs no input method of its own.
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

extern "C" {

// The 256 key states as of the last input message taken (0x80 down, 0x01 toggled).
BOOL WINAPI GetKeyboardState(BYTE* keys);
// Replaces them (the asynchronous states stay as the display reported them).
BOOL WINAPI SetKeyboardState(const BYTE* keys);
// Swaps the meaning of the left and right buttons for GetSystemMetrics(SM_SWAPBUTTON); answers
// whether they were swapped before.
BOOL WINAPI SwapMouseButton(BOOL swap);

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

// ---- Hooks for tests and simulated input.

// A key press or release, as if the display reported it: the asynchronous state and the state of
// the last input message both change (a press toggles the key).
void WINAPI ZtWin32SimulateKey(int key, BOOL down);
// Sets the window's composition string, its cursor offset and the last result, as an input method
// would while the user composes.
BOOL WINAPI ZtWin32SetImeComposition(HWND window, LPCWSTR composition, DWORD cursor, LPCWSTR result);

} // extern "C"
