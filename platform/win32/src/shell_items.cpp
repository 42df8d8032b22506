// Shell items over paths, the file dialogs' identifiers and the colour dialog of the host layer.

#include "platform/win32/include/zt_win32_shell_items.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/win32/src/host.h"
#include "platform/win32/src/system_dialogs.h"

extern "C" {
const CLSID CLSID_FileOpenDialog = {0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
const CLSID CLSID_FileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};
const IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
const IID IID_IShellItemArray = {0xB63EA76D, 0x1F85, 0x456F, {0xA1, 0x9C, 0x48, 0x15, 0x9E, 0xFA, 0x85, 0x8B}};
const IID IID_IFileDialog = {0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
const IID IID_IFileOpenDialog = {0xD57C7288, 0xD4AD, 0x4768, {0xBE, 0x02, 0x9D, 0x96, 0x95, 0x32, 0xD9, 0x60}};
const IID IID_IFileSaveDialog = {0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
}

namespace {

// A reference-counted shell item that holds nothing but its path. It starts with one reference,
// owned by whoever created it, and deletes itself when the last is released.
class PathItem final : public IShellItem
{
public:
    explicit PathItem(std::u16string path) : m_path(std::move(path)) {}

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        *r_object = nullptr;
        // Only these two interfaces are answered. The result is already null at this point, so a
        // refused caller is not left with a stale pointer.
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IShellItem)) return E_NOINTERFACE;
        AddRef();
        *r_object = static_cast<IShellItem*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone after delete this.
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT BindToHandler(IBindCtx*, const GUID&, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetParent(IShellItem**) override { return E_NOTIMPL; }
    HRESULT GetDisplayName(SIGDN form, LPWSTR* r_name) override
    {
        if (r_name == nullptr) return E_POINTER;
        *r_name = nullptr;
        // Both accepted forms give the full path; the display form is not shortened to the file
        // name.
        if (form != SIGDN_FILESYSPATH && form != SIGDN_NORMALDISPLAY) return E_INVALIDARG;
        // Includes the terminator: a path of 3 units takes 8 bytes. The copy comes from
        // CoTaskMemAlloc, so the caller frees it with CoTaskMemFree.
        size_t bytes = (m_path.size() + 1) * sizeof(WCHAR);
        auto* name = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (name == nullptr) return E_OUTOFMEMORY;
        std::memcpy(name, m_path.c_str(), bytes);
        *r_name = name;
        return S_OK;
    }
    HRESULT GetAttributes(SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT Compare(IShellItem*, SICHINTF, int*) override { return E_NOTIMPL; }

private:
    // Private, so outside code can end an item's life only through Release.
    ~PathItem() = default;
    std::u16string m_path;
    ULONG m_references = 1;
};

// One code per thread, so a failed dialog on one thread does not change what another reads.
thread_local DWORD t_dialog_error = 0;

} // namespace

// Makes an item only for a path that exists now; a failed conversion and any stat failure give the
// same error. The item keeps the path as passed in, not the converted host form.
HRESULT WINAPI SHCreateItemFromParsingName(LPCWSTR path, IBindCtx*, REFIID iid, void** r_item)
{
    if (r_item == nullptr) return E_POINTER;
    *r_item = nullptr;
    std::string host_path;
    struct stat status;
    if (!zt_win32::PathFromWide(path, host_path) || stat(host_path.c_str(), &status) != 0)
        return HRESULT(0x80070002);
    auto* item = new (std::nothrow) PathItem(path);
    if (item == nullptr) return E_OUTOFMEMORY;
    HRESULT result = item->QueryInterface(iid, r_item);
    // Drops the creator's reference. After a successful query the count goes 2 to 1 and the caller
    // holds the item; after a refused one it goes 1 to 0 and the item is deleted.
    item->Release();
    return result;
}

BOOL WINAPI ChooseColorW(CHOOSECOLORW* request)
{
    // The size is read only after the null test, and a structure of any other size is refused
    // before a dialog is tried.
    bool valid = request != nullptr && request->lStructSize == sizeof(CHOOSECOLORW);
    if (valid && zt_win32::SystemDialogsAvailable()) return zt_win32::RunColorDialog(request);
    zt_win32::SetCommonDialogError(valid ? CDERR_DIALOGFAILURE : 1u);
    return FALSE;
}

BOOL WINAPI ZtWin32HasSystemDialogs(void)
{
    return zt_win32::SystemDialogsAvailable();
}

// The caller owns the single reference and must release it. Null means out of memory; unlike
// SHCreateItemFromParsingName, the path need not exist.
IShellItem* zt_win32::NewPathItem(const std::u16string& path)
{
    return new (std::nothrow) PathItem(path);
}

// Reading does not clear the code; it stays until SetCommonDialogError is next called on this
// thread.
DWORD WINAPI CommDlgExtendedError(void)
{
    return t_dialog_error;
}

void zt_win32::SetCommonDialogError(DWORD code)
{
    t_dialog_error = code;
}
