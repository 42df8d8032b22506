// The platform side of the clipboards: a store of one item of typed byte representations
// (ZtRawClipboard), kept either on the host's clipboard through data objects
// (ZtWindowsRawClipboard) or in the process only (ZtLocalRawClipboard, the selection clipboard and
// the drag board); the table of the engine's clipboard kinds and their Windows formats; the data
// object and format enumerator that carry the process's item to Windows; and the file-list
// transfer block.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "platform/win32/include/zt_win32_clipboard.h"

// The engine's kinds of clipboard content; each indexes a row of the format table.
enum ZtClipboardKind : uint32_t
{
    kZtClipboardKindTextUTF8 = 0,
    kZtClipboardKindTextUTF16 = 1,
    kZtClipboardKindTextISO8859_1 = 2,
    kZtClipboardKindTextMacRoman = 3,
    kZtClipboardKindTextNative = 4,
    kZtClipboardKindRtf = 5,
    kZtClipboardKindHtml = 6,
    kZtClipboardKindPng = 7,
    kZtClipboardKindGif = 8,
    kZtClipboardKindJpeg = 9,
    kZtClipboardKindTiff = 10,
    kZtClipboardKindMetafilePict = 11,
    kZtClipboardKindEnhancedMetafile = 12,
    kZtClipboardKindDib = 13,
    kZtClipboardKindDibV5 = 14,
    kZtClipboardKindObjects = 15,
    kZtClipboardKindStyledText = 16,
    kZtClipboardKindFileUrl = 17,
    kZtClipboardKindFileList = 18,
    kZtClipboardKindNone1 = 19,
    kZtClipboardKindNone2 = 20,
};

constexpr uint32_t kZtClipboardKindCount = 21;
constexpr uint32_t kZtClipboardFormatTableRows = 35;

// A row of the format table: the Windows format number (0 until a registered name has been
// registered on first use) and the name (null for kinds this platform does not store).
struct ZtClipboardFormatRow
{
    uint32_t format;
    const char* name;
};

// Rows 0-20 by kind; rows 21-34 name further standard formats found on the Windows clipboard.
extern ZtClipboardFormatRow ZtClipboardFormatTable[kZtClipboardFormatTableRows];

// The type string of `kind` as a new string for the caller; false (no error pending) for a kind
// without one or above 20, false with the error pending when memory runs out.
bool ZtRawClipboardKindGetTypeString(uint32_t kind, ZtStringRef& r_type);

// The Windows format of a type string: 0 for none or empty; a table name (without regard to case)
// gives its row's number, registered on first use; any other name is registered.
uint32_t ZtWindowsClipboardFormatFromType(ZtStringRef type);
// The type string of a Windows format as a new string for the caller: the first table row with
// that number, else its registered name, else the number in decimal. False for format 0 or when
// memory runs out (the error pending).
bool ZtWindowsClipboardTypeFromFormat(uint32_t format, ZtStringRef& r_type);

class ZtRawClipboard;
class ZtRawClipboardItem;

// One representation of an item: its type string and bytes, or for an item read from another
// program the format to ask the foreign data object for; both cached once read.
class ZtRawClipboardRepresentation
{
public:
    ZtRawClipboardRepresentation(ZtRawClipboardItem* item, ZtStringRef type, ZtDataRef data);
    ZtRawClipboardRepresentation(ZtRawClipboardItem* item, const FORMATETC& format);
    virtual ~ZtRawClipboardRepresentation();
    ZtRawClipboardRepresentation(const ZtRawClipboardRepresentation&) = delete;
    ZtRawClipboardRepresentation& operator=(const ZtRawClipboardRepresentation&) = delete;

    // Borrowed; null when the format's name can't be made (the error pending).
    ZtStringRef GetTypeString();
    // The bytes as a new reference for the caller; false when they can't be had.
    bool GetData(ZtDataRef& r_data);

private:
    friend class ZtRawClipboardItem;
    void ReplaceData(ZtDataRef data);

    ZtRawClipboardItem* m_item;
    FORMATETC m_format = {};
    ZtStringRef m_type = nullptr;
    ZtDataRef m_data = nullptr;
};

class ZtWindowsDataObject;

// The one item of a platform clipboard: the process's own (its representations carried to Windows
// by its data object) or another program's (over that program's data object).
class ZtRawClipboardItem
{
public:
    // The process's own item of `owner`.
    explicit ZtRawClipboardItem(ZtRawClipboard* owner);
    // An item over a foreign data object (retained).
    ZtRawClipboardItem(ZtRawClipboard* owner, IDataObject* foreign);
    ZtRawClipboardItem(const ZtRawClipboardItem&) = delete;
    ZtRawClipboardItem& operator=(const ZtRawClipboardItem&) = delete;

    void Retain() { m_references++; }
    void Release();

    // A foreign item lists its representations on first need.
    virtual uint32_t CountRepresentations();
    // Borrowed; null out of range.
    virtual ZtRawClipboardRepresentation* GetRepresentation(uint32_t index);
    virtual bool UnsupportedOperation(void*, void*, void*) { return false; }
    // Adds (or replaces the data of an equal type, compared without regard to case) a
    // representation of the process's own item, with the companions Windows readers expect:
    // "CF_LOCALE" beside "CF_TEXT", "Preferred DropEffect" beside "CF_HDROP". False on a foreign item
    // and when memory runs out; the item is then as it was.
    virtual bool AddRepresentation(ZtStringRef type, ZtDataRef data);

    // Exact comparison of type strings, in order.
    bool HasType(ZtStringRef type);
    ZtRawClipboardRepresentation* FindRepresentation(ZtStringRef type);
    // The data object of the process's own item (borrowed, made empty on first use); null for a
    // foreign item or when memory runs out.
    IDataObject* GetDataObject();
    IDataObject* GetForeignDataObject() const { return m_external ? m_data_object : nullptr; }
    bool IsExternal() const { return m_external; }

protected:
    virtual ~ZtRawClipboardItem();

private:
    void ListForeignRepresentations();
    bool AddOne(ZtStringRef type, ZtDataRef data);
    // Adds a companion of `name` holding the 32-bit little-endian `value` unless one exists.
    bool AddCompanion(const char* name, uint32_t value);

    uint32_t m_references = 1;
    ZtRawClipboard* m_owner;
    bool m_external = false;
    bool m_listed = false;
    IDataObject* m_data_object = nullptr;
    std::vector<ZtRawClipboardRepresentation*> m_representations;
};

// The store behind a clipboard front end: at most one item.
class ZtRawClipboard
{
public:
    ZtRawClipboard() = default;
    ZtRawClipboard(const ZtRawClipboard&) = delete;
    ZtRawClipboard& operator=(const ZtRawClipboard&) = delete;

    void Retain() { m_references++; }
    void Release();

    uint32_t CountItems() const { return m_item != nullptr ? 1 : 0; }
    // The item (index 0 only), retained for the caller.
    ZtRawClipboardItem* GetItem(uint32_t index);
    // The item (index 0 only), borrowed.
    ZtRawClipboardItem* PeekItem(uint32_t index) const { return index == 0 ? m_item : nullptr; }
    // Drops the item and any foreign data.
    void Clear();
    virtual bool OwnsSystemClipboard() = 0;
    bool HoldsExternalData() const { return m_external; }
    // A new empty item of this clipboard, stored and retained for the caller; null when one exists
    // or memory runs out.
    ZtRawClipboardItem* NewItem();
    // Accepts only the item NewItem made.
    bool AddItem(ZtRawClipboardItem* item);
    virtual bool Publish() = 0;
    virtual bool Refresh() = 0;
    virtual bool FlushToSystem() = 0;
    uint32_t GetItemLimit() const { return 1; }
    bool GetKindTypeString(uint32_t kind, ZtStringRef& r_type) const
    {
        return ZtRawClipboardKindGetTypeString(kind, r_type);
    }
    // Lines become the names of a Windows file-list block (DROPFILES, wide names) and back.
    bool EncodeFileList(ZtStringRef text, ZtDataRef& r_data) const;
    bool DecodeFileList(ZtDataRef data, ZtStringRef& r_text) const;
    // Whether the system's clipboard changed since this clipboard last read or wrote it.
    virtual bool HasChangedSinceRead() { return false; }

    // Set by a representation added to the item.
    void MarkChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }

protected:
    virtual ~ZtRawClipboard();
    // Drops the item and holds an item over the foreign data object instead; false when memory runs
    // out (the clipboard is then empty).
    bool TakeForeign(IDataObject* data_object);

    uint32_t m_references = 1;
    ZtRawClipboardItem* m_item = nullptr;
    bool m_changed = false;
    bool m_external = false;
};

// Over the host's clipboard: publishing places the item's data object and flushes at once, so the
// host keeps every format; the clipboard still owns what it published until the host's contents
// change. Refreshing takes whatever another owner placed.
class ZtWindowsRawClipboard final : public ZtRawClipboard
{
public:
    bool OwnsSystemClipboard() override;
    bool Publish() override;
    bool Refresh() override;
    bool FlushToSystem() override;
    bool HasChangedSinceRead() override;

private:
    // Whether the host's contents are the item this clipboard published, as of `m_sequence`.
    bool m_published = false;
    uint32_t m_sequence = 0;
};

// In the process only: refresh, publish and flush do nothing; the drag board gives it the data
// object of a drag that enters a window.
class ZtLocalRawClipboard final : public ZtRawClipboard
{
public:
    bool OwnsSystemClipboard() override { return false; }
    bool Publish() override { return true; }
    bool Refresh() override { return true; }
    bool FlushToSystem() override { return true; }
    // Holds an item over `data_object` (nothing changes when the item already wraps it, or when
    // neither data object nor foreign data is there); null empties it of foreign data.
    void TakeDataObject(IDataObject* data_object);
};

ZtRawClipboard* ZtRawClipboardCreateWindows();
ZtRawClipboard* ZtRawClipboardCreateLocal();

struct ZtImageBitmap;

// The premultiplied bitmap as a packed device-independent bitmap, rows top-down, 32 bits per
// pixel: after a BITMAPV4HEADER (alpha kept) for systems above version 5.0 (`system_version` is
// major × 256 + minor), else after a BITMAPINFOHEADER with every pixel composited over white and
// fully transparent ones made the colour key 0x010101. New data for the caller.
bool ZtClipboardMakeDragImageDIB(const ZtImageBitmap& bitmap, uint32_t system_version, ZtDataRef& r_dib);

// The data object of the process's own item: parallel arrays of type strings and data.
class ZtWindowsDataObject final : public IDataObject
{
public:
    ZtWindowsDataObject() = default;

    HRESULT QueryInterface(REFIID iid, void** r_object) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    HRESULT GetData(FORMATETC* format, STGMEDIUM* r_medium) override;
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_TYMED; }
    HRESULT QueryGetData(FORMATETC* format) override;
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_format) override;
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA** r_enumerator) override;

    // Replaces the data of an equal type string (without regard to case) or appends; false when
    // memory runs out.
    bool Store(ZtStringRef type, ZtDataRef data);
    uint32_t Count() const { return uint32_t(m_types.size()); }
    ZtStringRef TypeAt(uint32_t index) const { return m_types[index]; }

private:
    ~ZtWindowsDataObject();
    // The index of the request's data, or the result code that refuses it.
    HRESULT Look(const FORMATETC* format, uint32_t& r_index);

    ULONG m_references = 1;
    std::vector<ZtStringRef> m_types;
    std::vector<ZtDataRef> m_data;
};
