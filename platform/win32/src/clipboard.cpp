// The process's clipboard: global memory blocks, registered format names, the stored formats with
// their owner and sequence number, and the data object placed by OleSetClipboard (rendered into
// stored memory when flushed or read through GetClipboardData). OleGetClipboard hands out either
// that object or a snapshot object over the stored formats. With a display the clipboard is the
// desktop's: new contents take its selection, and when another program copies, its formats
// replace the stored ones and are read from it when asked for. Main thread only, as its callers
// are.

#include "platform/win32/include/zt_win32_clipboard.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unicode/uchar.h>
#include <vector>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/src/x11_clipboard.h"

extern "C" {
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

namespace {

// ---- Global memory.

constexpr uint32_t kGlobalMagic = 0x474C4F42; // "GLOB"

struct GlobalBlock
{
    uint32_t magic;
    uint32_t locks;
    size_t size;
    alignas(16) unsigned char bytes[1];
};

GlobalBlock* AsBlock(HGLOBAL memory)
{
    auto* block = static_cast<GlobalBlock*>(memory);
    return block != nullptr && block->magic == kGlobalMagic ? block : nullptr;
}

// A block holding a copy of `count` bytes; null when memory runs out.
HGLOBAL CopyIntoGlobal(const void* bytes, size_t count)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, count);
    if (memory == nullptr) return nullptr;
    if (count != 0) std::memcpy(AsBlock(memory)->bytes, bytes, count);
    return memory;
}

// ---- Registered format names.

constexpr UINT kFirstRegisteredFormat = 0xC000;

std::vector<std::u16string>& RegisteredNames()
{
    static std::vector<std::u16string> names;
    return names;
}

bool EqualCaseless(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT)) return false;
    return true;
}

// ---- The clipboard's contents.

struct StoredFormat
{
    UINT format;
    // Null while the format is only offered by the placed data object.
    HGLOBAL memory;
};

struct Clipboard
{
    // What is still stored goes with the process; a placed object is left to its owner.
    ~Clipboard()
    {
        for (StoredFormat& stored : formats)
            if (stored.memory != nullptr) GlobalFree(stored.memory);
    }

    std::vector<StoredFormat> formats;
    IDataObject* placed = nullptr;
    // The formats are another program's, read from it on demand.
    bool foreign = false;
    HWND owner = nullptr;
    bool open = false;
    DWORD sequence = 1;
};

Clipboard& TheClipboard()
{
    static Clipboard clipboard;
    return clipboard;
}

StoredFormat* FindFormat(UINT format)
{
    for (StoredFormat& stored : TheClipboard().formats)
        if (stored.format == format) return &stored;
    return nullptr;
}

void DropContents()
{
    Clipboard& clipboard = TheClipboard();
    for (StoredFormat& stored : clipboard.formats)
        if (stored.memory != nullptr) GlobalFree(stored.memory);
    clipboard.formats.clear();
    if (clipboard.placed != nullptr) {
        IDataObject* placed = clipboard.placed;
        clipboard.placed = nullptr;
        placed->Release();
    }
    clipboard.foreign = false;
    clipboard.sequence++;
}

// Follows the desktop's clipboard (not while the process has it open): when another program
// copied, or what it offered went, since last looked, the stored contents give way to its formats.
void FollowDesktop()
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open) return;
    bool changed = false;
    const zt_win32::X11ClipboardHolder holder = zt_win32::X11ClipboardCurrentHolder(changed);
    if (!changed) return;
    DropContents();
    clipboard.owner = nullptr;
    if (holder != zt_win32::X11ClipboardHolder::kForeign) return;
    clipboard.foreign = true;
    try {
        for (UINT format : zt_win32::X11ClipboardForeignFormats())
            clipboard.formats.push_back({format, nullptr});
    } catch (const std::bad_alloc&) {
        clipboard.formats.clear();
    }
}

// Asks the placed data object, or the other program whose contents these are, for `stored`'s
// format in global memory; false when it gives none.
bool Render(StoredFormat& stored)
{
    IDataObject* placed = TheClipboard().placed;
    if (stored.memory != nullptr) return true;
    if (TheClipboard().foreign) {
        std::vector<unsigned char> bytes;
        try {
            if (!zt_win32::X11ClipboardReadForeign(stored.format, bytes)) return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
        stored.memory = CopyIntoGlobal(bytes.data(), bytes.size());
        return stored.memory != nullptr;
    }
    if (placed == nullptr) return false;
    FORMATETC request = {CLIPFORMAT(stored.format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (placed->GetData(&request, &medium) != S_OK) return false;
    bool rendered = false;
    if (medium.tymed == TYMED_HGLOBAL && AsBlock(medium.hGlobal) != nullptr) {
        GlobalBlock* block = AsBlock(medium.hGlobal);
        stored.memory = CopyIntoGlobal(block->bytes, block->size);
        rendered = stored.memory != nullptr;
    }
    ReleaseStgMedium(&medium);
    return rendered;
}

// ---- The snapshot data object OleGetClipboard gives when no placed object is current.

struct Snapshot
{
    std::vector<UINT> formats;
    std::vector<std::vector<unsigned char>> data;
};

class SnapshotEnumerator;

class SnapshotDataObject final : public IDataObject
{
public:
    explicit SnapshotDataObject(Snapshot snapshot) : m_snapshot(std::move(snapshot)) {}

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDataObject)) {
            *r_object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *r_object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* r_medium) override
    {
        if (format == nullptr || r_medium == nullptr) return E_INVALIDARG;
        if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
        for (size_t i = 0; i < m_snapshot.formats.size(); i++) {
            if (m_snapshot.formats[i] != format->cfFormat) continue;
            const std::vector<unsigned char>& bytes = m_snapshot.data[i];
            HGLOBAL memory = CopyIntoGlobal(bytes.data(), bytes.size());
            if (memory == nullptr) return E_OUTOFMEMORY;
            r_medium->tymed = TYMED_HGLOBAL;
            r_medium->hGlobal = memory;
            r_medium->pUnkForRelease = nullptr;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_TYMED; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        if (format == nullptr) return E_INVALIDARG;
        for (UINT stored : m_snapshot.formats)
            if (stored == format->cfFormat) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_format) override
    {
        if (format == nullptr || r_format == nullptr) return E_INVALIDARG;
        *r_format = *format;
        r_format->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA** r_enumerator) override
    {
        if (r_enumerator != nullptr) *r_enumerator = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

    const Snapshot& Contents() const { return m_snapshot; }

private:
    ~SnapshotDataObject() = default;

    ULONG m_references = 1;
    Snapshot m_snapshot;
};

class SnapshotEnumerator final : public IEnumFORMATETC
{
public:
    SnapshotEnumerator(SnapshotDataObject* owner, ULONG index) : m_owner(owner), m_index(index)
    {
        m_owner->AddRef();
    }

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IEnumFORMATETC)) {
            *r_object = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *r_object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG count, FORMATETC* r_formats, ULONG* r_fetched) override
    {
        const std::vector<UINT>& formats = m_owner->Contents().formats;
        if (r_formats == nullptr || (count > 1 && r_fetched == nullptr)) return S_FALSE;
        ULONG delivered = 0;
        while (delivered < count && m_index < formats.size()) {
            r_formats[delivered] = {CLIPFORMAT(formats[m_index]), nullptr, DVASPECT_CONTENT, -1,
                                    TYMED_HGLOBAL};
            delivered++;
            m_index++;
        }
        if (r_fetched != nullptr) *r_fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t total = m_owner->Contents().formats.size();
        if (m_index + size_t(count) > total) {
            m_index = ULONG(total);
            return S_FALSE;
        }
        m_index += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_index = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** r_enumerator) override
    {
        if (r_enumerator == nullptr) return E_INVALIDARG;
        *r_enumerator = new (std::nothrow) SnapshotEnumerator(m_owner, m_index);
        return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~SnapshotEnumerator() { m_owner->Release(); }

    ULONG m_references = 1;
    SnapshotDataObject* m_owner;
    ULONG m_index;
};

HRESULT SnapshotDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator)
{
    if (r_enumerator == nullptr) return E_INVALIDARG;
    *r_enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    *r_enumerator = new (std::nothrow) SnapshotEnumerator(this, 0);
    return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace

namespace zt_win32 {

std::vector<UINT> ClipboardOwnFormats()
{
    std::vector<UINT> formats;
    if (TheClipboard().foreign) return formats;
    for (const StoredFormat& stored : TheClipboard().formats)
        formats.push_back(stored.format);
    return formats;
}

bool ClipboardOwnBytes(UINT format, std::vector<unsigned char>& r_bytes)
{
    StoredFormat* stored = TheClipboard().foreign ? nullptr : FindFormat(format);
    if (stored == nullptr || !Render(*stored)) return false;
    const GlobalBlock* block = AsBlock(stored->memory);
    if (block == nullptr) return false;
    r_bytes.assign(block->bytes, block->bytes + block->size);
    return true;
}

} // namespace zt_win32

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    void* raw = std::malloc(offsetof(GlobalBlock, bytes) + (bytes != 0 ? bytes : 1));
    if (raw == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* block = static_cast<GlobalBlock*>(raw);
    block->magic = kGlobalMagic;
    block->locks = 0;
    block->size = bytes;
    if ((flags & GMEM_ZEROINIT) != 0 && bytes != 0) std::memset(block->bytes, 0, bytes);
    return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory)
{
    GlobalBlock* block = AsBlock(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    block->locks++;
    return block->bytes;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* block = AsBlock(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (block->locks > 0) block->locks--;
    if (block->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory)
{
    GlobalBlock* block = AsBlock(memory);
    return block != nullptr ? block->size : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory)
{
    GlobalBlock* block = AsBlock(memory);
    if (block == nullptr) {
        if (memory == nullptr) return nullptr;
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    block->magic = 0;
    std::free(block);
    return nullptr;
}

void WINAPI ReleaseStgMedium(STGMEDIUM* medium)
{
    if (medium == nullptr) return;
    if (medium->pUnkForRelease != nullptr) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm != nullptr) {
        medium->pstm->Release();
    }
    medium->tymed = TYMED_NULL;
    medium->pointer = nullptr;
    medium->pUnkForRelease = nullptr;
}

UINT WINAPI RegisterClipboardFormatW(LPCWSTR name)
{
    if (name == nullptr || name[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<std::u16string>& names = RegisteredNames();
    try {
        std::u16string wanted(name);
        for (size_t i = 0; i < names.size(); i++)
            if (EqualCaseless(names[i], wanted)) return kFirstRegisteredFormat + UINT(i);
        if (names.size() >= 0x4000) return 0;
        names.push_back(std::move(wanted));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return kFirstRegisteredFormat + UINT(names.size() - 1);
}

int WINAPI GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size)
{
    const std::vector<std::u16string>& names = RegisteredNames();
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size() ||
        buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string& name = names[format - kFirstRegisteredFormat];
    const size_t count = name.size() < size_t(size - 1) ? name.size() : size_t(size - 1);
    std::memcpy(buffer, name.data(), count * sizeof(WCHAR));
    buffer[count] = 0;
    return int(count);
}

BOOL WINAPI OpenClipboard(HWND owner)
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    FollowDesktop();
    clipboard.open = true;
    clipboard.owner = owner;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard.open = false;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    if (!TheClipboard().open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DropContents();
    zt_win32::X11ClipboardClaim();
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE memory)
{
    Clipboard& clipboard = TheClipboard();
    if (!clipboard.open || format == 0 || AsBlock(memory) == nullptr) {
        SetLastError(clipboard.open ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Contents set after the emptying that claimed the desktop's clipboard are already its own;
    // set over another program's (no emptying first), they replace those and take it anew.
    if (clipboard.foreign) {
        DropContents();
        zt_win32::X11ClipboardClaim();
    }
    if (StoredFormat* stored = FindFormat(format)) {
        if (stored->memory != nullptr) GlobalFree(stored->memory);
        stored->memory = memory;
    } else {
        try {
            clipboard.formats.push_back({format, memory});
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    clipboard.sequence++;
    return memory;
}

HANDLE WINAPI GetClipboardData(UINT format)
{
    if (!TheClipboard().open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    StoredFormat* stored = FindFormat(format);
    if (stored == nullptr || !Render(*stored)) return nullptr;
    return stored->memory;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    FollowDesktop();
    return FindFormat(format) != nullptr ? TRUE : FALSE;
}

UINT WINAPI EnumClipboardFormats(UINT format)
{
    FollowDesktop();
    const std::vector<StoredFormat>& formats = TheClipboard().formats;
    if (format == 0) return formats.empty() ? 0 : formats.front().format;
    for (size_t i = 0; i + 1 < formats.size(); i++)
        if (formats[i].format == format) return formats[i + 1].format;
    SetLastError(ERROR_SUCCESS);
    return 0;
}

int WINAPI CountClipboardFormats(void)
{
    FollowDesktop();
    return int(TheClipboard().formats.size());
}

DWORD WINAPI GetClipboardSequenceNumber(void)
{
    FollowDesktop();
    return TheClipboard().sequence;
}

HWND WINAPI GetClipboardOwner(void)
{
    return TheClipboard().owner;
}

HRESULT WINAPI OleSetClipboard(IDataObject* data_object)
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open) return CLIPBRD_E_CANT_OPEN;
    if (data_object == nullptr) {
        DropContents();
        zt_win32::X11ClipboardClaim();
        return S_OK;
    }
    // Every format the object offers, in its order, rendered on demand.
    std::vector<StoredFormat> offered;
    IEnumFORMATETC* enumerator = nullptr;
    if (data_object->EnumFormatEtc(DATADIR_GET, &enumerator) != S_OK || enumerator == nullptr)
        return CLIPBRD_E_CANT_SET;
    try {
        FORMATETC format;
        ULONG fetched = 0;
        while (enumerator->Next(1, &format, &fetched) == S_OK && fetched == 1) {
            bool seen = false;
            for (const StoredFormat& stored : offered)
                seen = seen || stored.format == format.cfFormat;
            if (!seen && format.cfFormat != 0) offered.push_back({format.cfFormat, nullptr});
        }
    } catch (const std::bad_alloc&) {
        enumerator->Release();
        return E_OUTOFMEMORY;
    }
    enumerator->Release();
    // Retained before the old contents go: the object may be the one placed already.
    data_object->AddRef();
    DropContents();
    clipboard.formats = std::move(offered);
    clipboard.placed = data_object;
    clipboard.owner = nullptr;
    zt_win32::X11ClipboardClaim();
    return S_OK;
}

HRESULT WINAPI OleGetClipboard(IDataObject** r_data_object)
{
    if (r_data_object == nullptr) return E_INVALIDARG;
    *r_data_object = nullptr;
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open) return CLIPBRD_E_CANT_OPEN;
    FollowDesktop();
    if (clipboard.placed != nullptr) {
        clipboard.placed->AddRef();
        *r_data_object = clipboard.placed;
        return S_OK;
    }
    Snapshot snapshot;
    try {
        for (StoredFormat& stored : clipboard.formats) {
            // Another program's formats are read now: the snapshot holds what it offered.
            if (clipboard.foreign) Render(stored);
            GlobalBlock* block = AsBlock(stored.memory);
            if (block == nullptr) continue;
            snapshot.formats.push_back(stored.format);
            snapshot.data.emplace_back(block->bytes, block->bytes + block->size);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    auto* object = new (std::nothrow) SnapshotDataObject(std::move(snapshot));
    if (object == nullptr) return E_OUTOFMEMORY;
    *r_data_object = object;
    return S_OK;
}

HRESULT WINAPI OleFlushClipboard(void)
{
    Clipboard& clipboard = TheClipboard();
    if (clipboard.open) return CLIPBRD_E_CANT_OPEN;
    if (clipboard.placed == nullptr) return S_OK;
    // A format the object can't render is no longer offered.
    std::vector<StoredFormat>& formats = clipboard.formats;
    size_t kept = 0;
    for (size_t i = 0; i < formats.size(); i++)
        if (Render(formats[i])) formats[kept++] = formats[i];
    formats.resize(kept);
    IDataObject* placed = clipboard.placed;
    clipboard.placed = nullptr;
    placed->Release();
    return S_OK;
}

HRESULT WINAPI OleIsCurrentClipboard(IDataObject* data_object)
{
    return data_object != nullptr && data_object == TheClipboard().placed ? S_OK : S_FALSE;
}
}
