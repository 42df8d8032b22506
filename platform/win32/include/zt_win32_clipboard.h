// The clipboard of the host layer: movable global memory, the component object model's base
// interfaces as the clipboard and drag and drop use them (data objects, format enumerators,
// streams), registered clipboard formats, and one clipboard per process with its formats, owner,
// sequence number and the data object placed on it. The desktop's own clipboard is not reached:
// what the engine places here is what it (and every reader in this process) reads back.
#pragma once

#include "zt_win32_process.h"
#include "zt_win32_shell.h"
#include "zt_win32_types.h"

// ---- Global memory: blocks the clipboard takes over and hands out.
typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u

// ---- Result codes of the object model and the clipboard.
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003)
#define DV_E_FORMATETC ((HRESULT)0x80040064)
#define DV_E_LINDEX ((HRESULT)0x80040068)
#define DV_E_TYMED ((HRESULT)0x80040069)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130)
#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0)
#define CLIPBRD_E_CANT_SET ((HRESULT)0x800401D2)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---- Interface identifiers.
typedef struct _GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, IID, CLSID;
typedef const IID& REFIID;

inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; i++)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

extern "C" {
extern const IID IID_IUnknown;
extern const IID IID_IDataObject;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IStream;
}

// ---- Standard clipboard formats.
typedef WORD CLIPFORMAT;
#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_METAFILEPICT 3u
#define CF_SYLK 4u
#define CF_DIF 5u
#define CF_TIFF 6u
#define CF_OEMTEXT 7u
#define CF_DIB 8u
#define CF_PALETTE 9u
#define CF_PENDATA 10u
#define CF_RIFF 11u
#define CF_WAVE 12u
#define CF_UNICODETEXT 13u
#define CF_ENHMETAFILE 14u
#define CF_HDROP 15u
#define CF_LOCALE 16u
#define CF_DIBV5 17u
#define CF_OWNERDISPLAY 0x0080u
#define CF_DSPTEXT 0x0081u
#define CF_DSPBITMAP 0x0082u
#define CF_DSPMETAFILEPICT 0x0083u
#define CF_DSPENHMETAFILE 0x008Eu

// ---- Transfer descriptions.
#define TYMED_NULL 0u
#define TYMED_HGLOBAL 1u
#define TYMED_FILE 2u
#define TYMED_ISTREAM 4u
#define TYMED_ISTORAGE 8u
#define DVASPECT_CONTENT 1u
#define DATADIR_GET 1u
#define DATADIR_SET 2u

typedef struct tagDVTARGETDEVICE DVTARGETDEVICE;

typedef struct tagFORMATETC
{
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
} FORMATETC;

struct IUnknown;
struct IStream;

typedef struct tagSTGMEDIUM
{
    DWORD tymed;
    union
    {
        HGLOBAL hGlobal;
        IStream* pstm;
        LPVOID pointer;
    };
    IUnknown* pUnkForRelease;
} STGMEDIUM;

typedef union _ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER;

// What IStream::Stat reports; only the size is filled by this layer's streams.
typedef struct tagSTATSTG
{
    LPWSTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;

#define STATFLAG_NONAME 1u

struct IAdviseSink;
struct IEnumSTATDATA;

// ---- Interfaces, their methods in slot order.
struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID iid, void** r_object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IStream : IUnknown
{
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* r_read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* r_written) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* r_position) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* r_read,
                           ULARGE_INTEGER* r_written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG* r_stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream** r_stream) = 0;

protected:
    ~IStream() = default;
};

struct IEnumFORMATETC : IUnknown
{
    virtual HRESULT Next(ULONG count, FORMATETC* r_formats, ULONG* r_fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** r_enumerator) = 0;

protected:
    ~IEnumFORMATETC() = default;
};

struct IDataObject : IUnknown
{
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* r_medium) = 0;
    virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* x_medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_format) = 0;
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator) = 0;
    virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* r_connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA** r_enumerator) = 0;

protected:
    ~IDataObject() = default;
};

extern "C" {

// A block of `bytes` bytes (zero-filled with GMEM_ZEROINIT); null with ERROR_NOT_ENOUGH_MEMORY.
// Fixed and movable blocks are the same here: memory never moves.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes (its lock count raised), null for a handle that is no block.
LPVOID WINAPI GlobalLock(HGLOBAL memory);
// Lowers the lock count; FALSE once it is zero (the last error then ERROR_SUCCESS).
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
// The size asked for when the block was made; 0 for a handle that is no block.
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
// Frees the block; null on success, the handle itself when it is no block.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);

// Releases what a medium holds: its release object when it names one, else its global memory or
// its stream.
void WINAPI ReleaseStgMedium(STGMEDIUM* medium);

// A format number for `name`, from 0xC000 up; the same number for names equal without regard to
// case. 0 for an empty name (ERROR_INVALID_PARAMETER) or when memory runs out.
UINT WINAPI RegisterClipboardFormatW(LPCWSTR name);
// The registered name of `format` in `buffer` (at most `size` - 1 units and a terminator); the
// number of units copied, 0 for a format that was not registered (ERROR_INVALID_PARAMETER).
int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size);

// The clipboard opened for a series of calls by one caller at a time (`owner` may be null); FALSE
// with ERROR_ACCESS_DENIED while it is open.
BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard(void);
// While open: drops every format and the data object placed by OleSetClipboard; the opener becomes
// the owner.
BOOL WINAPI EmptyClipboard(void);
// While open: stores the global memory block (taken over) as the data of `format`, replacing what
// the format held. Null (and nothing taken) when the clipboard is not open or `format` is 0.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory);
// While open: the block of `format` (still the clipboard's), rendering it first from the data
// object placed on the clipboard when that object has not been flushed yet; null when absent.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// The formats in the order they were placed: the one after `format` (0: the first), 0 at the end.
UINT WINAPI EnumClipboardFormats(UINT format);
int WINAPI CountClipboardFormats(void);
// Raised by every change of the clipboard's contents.
DWORD WINAPI GetClipboardSequenceNumber(void);
// The owner set by the last EmptyClipboard (null after OleSetClipboard).
HWND WINAPI GetClipboardOwner(void);

// Places `data_object` on the clipboard (retained), its formats offered as it enumerates them and
// rendered when read; null empties the clipboard.
// CLIPBRD_E_CANT_OPEN while a caller has the clipboard open.
HRESULT WINAPI OleSetClipboard(IDataObject* data_object);
// A data object over the clipboard's contents for the caller to release: the object placed when it
// is still on the clipboard, else a copy of the formats stored.
HRESULT WINAPI OleGetClipboard(IDataObject** r_data_object);
// Renders every format of the object placed on the clipboard into stored memory and releases the
// object; the contents stay as they are. S_OK also when no object is placed.
HRESULT WINAPI OleFlushClipboard(void);
// S_OK when `data_object` is the object placed on the clipboard and not yet flushed, else S_FALSE.
HRESULT WINAPI OleIsCurrentClipboard(IDataObject* data_object);

// The text the user selected in the process, offered to other programs as X programs offer
// theirs (the PRIMARY selection, in UTF8_STRING, text/plain;charset=utf-8 and STRING): null or
// an empty text gives the selection up. Without a display it does nothing and answers TRUE.
BOOL WINAPI ZtWin32SetSelectedText(LPCWSTR text, UINT length);
// The text selected on the desktop (the PRIMARY selection), to paste: the process's own while it
// offers one, else converted from the program that owns it (UTF8_STRING, text/plain;charset=utf-8
// or STRING). A global memory block of terminated UTF-16 text for the caller to free; null when
// nothing is selected, the owner gives no text in time, or without a display.
HGLOBAL WINAPI ZtWin32GetSelectedText(void);
}
