// Shell items and the item-based file dialogs of the host layer, with the colour dialog. Items name
// existing files and folders by path. The dialogs are the system's own, shown by our GTK dialog
// library (libzt_gtk_dialogs.so, beside the executable or in the build's library folder) when it
// loads and a display is open: a file dialog class registered by the process (CoRegisterClassObject)
// comes first; without system dialogs CoCreateInstance gives REGDB_E_CLASSNOTREG for the file
// dialogs and the colour dialog reports that it could not be shown. A system dialog is modal to its
// owner (the owner is disabled, the dialog transient for its X window) and runs the thread's message
// wait until it answers, so the thread's windows go on drawing and its timers firing.
#pragma once

#include "zt_win32_automation.h"

extern "C" {
extern const CLSID CLSID_FileOpenDialog;
extern const CLSID CLSID_FileSaveDialog;
extern const IID IID_IShellItem;
extern const IID IID_IShellItemArray;
extern const IID IID_IFileDialog;
extern const IID IID_IFileOpenDialog;
extern const IID IID_IFileSaveDialog;
}

#define HRESULT_FROM_WIN32_CANCELLED ((HRESULT)0x800704C7)

typedef enum _SIGDN { SIGDN_NORMALDISPLAY = 0, SIGDN_FILESYSPATH = (int)0x80058000 } SIGDN;
typedef DWORD SFGAOF;
typedef int SICHINTF;

struct IBindCtx;

struct IShellItem : IUnknown
{
    virtual HRESULT BindToHandler(IBindCtx* context, const GUID& handler, REFIID iid, void** r_object) = 0;
    virtual HRESULT GetParent(IShellItem** r_parent) = 0;
    // SIGDN_FILESYSPATH: the native path as a CoTaskMemAlloc block.
    virtual HRESULT GetDisplayName(SIGDN form, LPWSTR* r_name) = 0;
    virtual HRESULT GetAttributes(SFGAOF mask, SFGAOF* r_attributes) = 0;
    virtual HRESULT Compare(IShellItem* other, SICHINTF hint, int* r_order) = 0;

protected:
    ~IShellItem() = default;
};

struct IShellItemArray : IUnknown
{
    virtual HRESULT BindToHandler(IBindCtx* context, const GUID& handler, REFIID iid, void** r_object) = 0;
    virtual HRESULT GetPropertyStore(DWORD flags, REFIID iid, void** r_store) = 0;
    virtual HRESULT GetPropertyDescriptionList(const void* key, REFIID iid, void** r_list) = 0;
    virtual HRESULT GetAttributes(DWORD flags, SFGAOF mask, SFGAOF* r_attributes) = 0;
    virtual HRESULT GetCount(DWORD* r_count) = 0;
    virtual HRESULT GetItemAt(DWORD index, IShellItem** r_item) = 0;
    virtual HRESULT EnumItems(void** r_enum) = 0;

protected:
    ~IShellItemArray() = default;
};

// A shell item for an existing file or folder at the native path; HRESULT of ERROR_FILE_NOT_FOUND
// (0x80070002) when there is none.
HRESULT WINAPI SHCreateItemFromParsingName(LPCWSTR path, IBindCtx* context, REFIID iid, void** r_item);

typedef struct _COMDLG_FILTERSPEC
{
    LPCWSTR pszName;
    LPCWSTR pszSpec;
} COMDLG_FILTERSPEC;

#define FOS_OVERWRITEPROMPT 0x00000002u
#define FOS_NOCHANGEDIR 0x00000008u
#define FOS_PICKFOLDERS 0x00000020u
#define FOS_FORCEFILESYSTEM 0x00000040u
#define FOS_ALLOWMULTISELECT 0x00000200u
#define FOS_PATHMUSTEXIST 0x00000800u
#define FOS_FILEMUSTEXIST 0x00001000u

struct IFileDialogEvents;
struct IShellItemFilter;

struct IModalWindow : IUnknown
{
    // S_OK when chosen, HRESULT_FROM_WIN32_CANCELLED when the user cancelled.
    virtual HRESULT Show(HWND owner) = 0;

protected:
    ~IModalWindow() = default;
};

struct IFileDialog : IModalWindow
{
    virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) = 0;
    virtual HRESULT SetFileTypeIndex(UINT index) = 0;
    virtual HRESULT GetFileTypeIndex(UINT* r_index) = 0;
    virtual HRESULT Advise(IFileDialogEvents* events, DWORD* r_cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT SetOptions(DWORD options) = 0;
    virtual HRESULT GetOptions(DWORD* r_options) = 0;
    virtual HRESULT SetDefaultFolder(IShellItem* folder) = 0;
    virtual HRESULT SetFolder(IShellItem* folder) = 0;
    virtual HRESULT GetFolder(IShellItem** r_folder) = 0;
    virtual HRESULT GetCurrentSelection(IShellItem** r_item) = 0;
    virtual HRESULT SetFileName(LPCWSTR name) = 0;
    virtual HRESULT GetFileName(LPWSTR* r_name) = 0;
    virtual HRESULT SetTitle(LPCWSTR title) = 0;
    virtual HRESULT SetOkButtonLabel(LPCWSTR label) = 0;
    virtual HRESULT SetFileNameLabel(LPCWSTR label) = 0;
    virtual HRESULT GetResult(IShellItem** r_item) = 0;
    virtual HRESULT AddPlace(IShellItem* item, int place) = 0;
    virtual HRESULT SetDefaultExtension(LPCWSTR extension) = 0;
    virtual HRESULT Close(HRESULT result) = 0;
    virtual HRESULT SetClientGuid(const GUID& guid) = 0;
    virtual HRESULT ClearClientData() = 0;
    virtual HRESULT SetFilter(IShellItemFilter* filter) = 0;

protected:
    ~IFileDialog() = default;
};

struct IFileOpenDialog : IFileDialog
{
    virtual HRESULT GetResults(IShellItemArray** r_items) = 0;
    virtual HRESULT GetSelectedItems(IShellItemArray** r_items) = 0;

protected:
    ~IFileOpenDialog() = default;
};

// The save dialog's further methods (properties of the saved item) are not used by the engine.
struct IFileSaveDialog : IFileDialog
{
    virtual HRESULT SetSaveAsItem(IShellItem* item) = 0;
    virtual HRESULT SetProperties(void* store) = 0;
    virtual HRESULT SetCollectedProperties(void* list, BOOL append_default) = 0;
    virtual HRESULT GetProperties(void** r_store) = 0;
    virtual HRESULT ApplyProperties(IShellItem* item, void* store, HWND owner, void* sink) = 0;

protected:
    ~IFileSaveDialog() = default;
};

// ---- The colour dialog.
typedef DWORD COLORREF;
#define CC_RGBINIT 0x00000001u
#define CDERR_DIALOGFAILURE 0xFFFFu

typedef struct tagCHOOSECOLORW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LONG_PTR lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
} CHOOSECOLORW;

// The system's colour dialog with the initial colour (CC_RGBINIT) and the 16 custom colours, which
// come back as the dialog left them (a colour made in its editor becomes the first) whether or not a
// colour was chosen. TRUE when chosen; FALSE with error 0 when cancelled; FALSE with
// CDERR_DIALOGFAILURE without system dialogs or when the dialog cannot be shown.
BOOL WINAPI ChooseColorW(CHOOSECOLORW* request);
// The layer's own: the wait a system dialog runs while it is open, in place of the thread's plain
// message loop (a caller with its own event wait gives it, so its timers and redraws go on). It
// returns once *answered is non-zero, or early when the caller is quitting (the dialog is then
// cancelled). Null restores the plain loop.
typedef void (*ZtWin32DialogWait)(const volatile int* answered);
void WINAPI ZtWin32SetDialogWait(ZtWin32DialogWait wait);
// The layer's own: whether the system's dialogs are there (a display is open and the dialog library
// loaded; the first call loads it).
BOOL WINAPI ZtWin32HasSystemDialogs(void);
// The error of the last common dialog of this thread (0 after a user's cancel).
DWORD WINAPI CommDlgExtendedError(void);
