// Drag and drop of the host layer: drop targets registered per window, and a modal drag loop that
// follows the pointer and the mouse buttons over them. With a display, drags reach other programs
// and come from them over the X drag protocol. The shell's drag-image service is declared for
// callers that look for it; only a class object the process registers provides one.
#pragma once

#include "zt_win32_automation.h"
#include "zt_win32_clipboard.h"
#include "zt_win32_gdi.h"
#include "zt_win32_window.h"

#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u

#define MK_ALT 0x0020u

#define DRAGDROP_S_DROP ((HRESULT)0x00040100)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102)

typedef struct _POINTL
{
    LONG x, y;
} POINTL;

extern "C" {
extern const IID IID_IDropSource;
extern const IID IID_IDropTarget;
extern const IID IID_IDragSourceHelper;
extern const IID IID_IDropTargetHelper;
extern const CLSID CLSID_DragDropHelper;
}

struct IDropSource : IUnknown
{
    virtual HRESULT QueryContinueDrag(BOOL escape_pressed, DWORD key_state) = 0;
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

struct IDropTarget : IUnknown
{
    virtual HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect) = 0;
    virtual HRESULT DragOver(DWORD key_state, POINTL point, DWORD* x_effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect) = 0;
};

// The image a drag shows beside the pointer.
typedef struct SHDRAGIMAGE
{
    SIZE sizeDragImage;
    POINT ptOffset;
    HBITMAP hbmpDragImage;
    COLORREF crColorKey;
} SHDRAGIMAGE;

struct IDragSourceHelper : IUnknown
{
    virtual HRESULT InitializeFromBitmap(SHDRAGIMAGE* image, IDataObject* data) = 0;
    virtual HRESULT InitializeFromWindow(HWND window, POINT* point, IDataObject* data) = 0;
};

struct IDropTargetHelper : IUnknown
{
    virtual HRESULT DragEnter(HWND target, IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT DragOver(POINT* point, DWORD effect) = 0;
    virtual HRESULT Drop(IDataObject* data, POINT* point, DWORD effect) = 0;
    virtual HRESULT Show(BOOL show) = 0;
};

#define CBM_INIT 0x04u

extern "C" {

// Registers the window's drop target (retained until revoked or the window goes away); its
// top-level window then takes drops from other programs too.
HRESULT WINAPI RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT WINAPI RevokeDragDrop(HWND window);
// Runs the drag until the source answers drop or cancel: each turn reads the pointer and the keys,
// asks the source whether to go on, and tells the registered target under the pointer (the window
// or its nearest registered ancestor) of the entering, moving, leaving and dropping, the effects
// kept to `allowed`. Over another program's window that takes drops the same happens through the X
// drag protocol, the effect being the one that program took. A drop where the last effect was none
// is a cancel.
HRESULT WINAPI DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* r_effect);

// A bitmap of the DIB's size; with CBM_INIT its pixels are the DIB's (32 bits per pixel only).
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage);

// ---- Hooks for tests and simulated input: called at the start of each turn of a drag with the
// turn's number and the pointer position (screen pixels), which it may change, as a user would move
// the mouse and press or release keys (ZtWin32SimulateKey).
typedef void(WINAPI* ZtWin32DragStep)(int turn, POINT* x_point, void* context);
void WINAPI ZtWin32SetDragStepHook(ZtWin32DragStep step, void* context);

} // extern "C"
