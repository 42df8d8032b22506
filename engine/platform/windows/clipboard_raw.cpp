// The platform clipboards, their items and representations, the format table and conversions, the
// process's data object and its format enumerator, and the file-list transfer block.

#include "engine/platform/windows/clipboard_raw.h"

#include <cstring>
#include <new>

// Keeps clipboard contents as one item with a list of typed byte representations, and moves them
// to and from OLE data objects. Content added here goes into both the item's list and the
// process's own data object, which Publish hands to the system. Content from another program
// arrives as a foreign data object, whose formats are listed at the first count or lookup and
// whose bytes are fetched at the first read. An item over a foreign object takes no additions, so
// Clear and NewItem come before writing. The table translates type strings and format numbers;
// kinds index it, so its row order matters.
ZtClipboardFormatRow ZtClipboardFormatTable[kZtClipboardFormatTableRows] = {
    {0, nullptr},
    {CF_UNICODETEXT, "CF_UNICODETEXT"},
    {0, nullptr},
    {0, nullptr},
    {CF_TEXT, "CF_TEXT"},
    {0, "Rich Text Format"},
    {0, "HTML Format"},
    {0, "PNG"},
    {0, "GIF"},
    {0, "JFIF"},
    {CF_TIFF, "CF_TIFF"},
    {CF_METAFILEPICT, "CF_METAFILEPICT"},
    {CF_ENHMETAFILE, "CF_ENHMETAFILE"},
    {CF_DIB, "CF_DIB"},
    {CF_DIBV5, "CF_DIBV5"},
    {0, "com.tolmar.vandrolite.objects/1"},
    {0, "com.tolmar.vandrolite.text/styled/1"},
    {0, nullptr},
    {CF_HDROP, "CF_HDROP"},
    {0, nullptr},
    {0, nullptr},
    {CF_BITMAP, "CF_BITMAP"},
    {CF_DIF, "CF_DIF"},
    {CF_DSPBITMAP, "CF_DSPBITMAP"},
    {CF_DSPENHMETAFILE, "CF_DSPENHMETAFILE"},
    {CF_DSPMETAFILEPICT, "CF_DSPMETAFILEPICT"},
    {CF_DSPTEXT, "CF_DSPTEXT"},
    {CF_LOCALE, "CF_LOCALE"},
    {CF_OEMTEXT, "CF_OEMTEXT"},
    {CF_OWNERDISPLAY, "CF_OWNERDISPLAY"},
    {CF_PALETTE, "CF_PALETTE"},
    {CF_PENDATA, "CF_PENDATA"},
    {CF_RIFF, "CF_RIFF"},
    {CF_SYLK, "CF_SYLK"},
    {CF_WAVE, "CF_WAVE"},
};

namespace {

// The locale Windows readers of CF_TEXT are told (US English), and the drop effect (copy) that
// goes with a file list.
constexpr uint32_t kTextLocale = 1033;
constexpr uint32_t kDropEffectCopy = 1;
// The names start right after this header when encoding, and decoding refuses any block shorter
// than it.
constexpr uint32_t kDropFilesHeaderSize = 20;

// Registers `name` (UTF-16 of a foundation string); 0 when that fails.
uint32_t Register(ZtStringRef name)
{
    ZtChar* units = nullptr;
    uint32_t count = 0;
    // The answer 0 is the whole report of a failure, so the pending error is caught and dropped
    // here rather than left for an unrelated caller.
    if (!ZtStringConvertToUnicode(name, units, count)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return 0;
    }
    const uint32_t format = count != 0 ? RegisterClipboardFormatW(units) : 0;
    ZtMemoryDeallocate(units);
    return format;
}

uint32_t RegisterCString(const char* name)
{
    ZtStringRef string = nullptr;
    if (!ZtStringCreateWithCString(name, string)) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return 0;
    }
    // The registered number does not depend on the string, so the string can go at once.
    const uint32_t format = Register(string);
    ZtValueRelease(string);
    return format;
}

// How many zero bytes the readers of `format` expect after its text.
uint32_t TerminatorBytes(uint32_t format)
{
    // The same count serves both directions: GetData of the data object adds this many zeros, and
    // GetData of a foreign representation strips them. Other formats give 0 and pass through
    // unchanged.
    if (format == CF_TEXT || format == CF_OEMTEXT) return 1;
    if (format == CF_UNICODETEXT) return 2;
    return 0;
}

// Lowest byte first whatever the host's order: 1033 (0x0409) becomes 09 04 00 00.
void PutLittleEndian32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(value >> (8 * i));
}

uint32_t GetLittleEndian32(const uint8_t* bytes)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The format enumerator of the process's data object.
class ZtWindowsFormatEnumerator final : public IEnumFORMATETC
{
public:
    ZtWindowsFormatEnumerator(ZtWindowsDataObject* object, uint32_t index) : m_object(object), m_index(index)
    {
        // The enumerator reads its types from the object while it runs, so it holds a reference
        // until its destructor.
        m_object->AddRef();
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
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG count, FORMATETC* r_formats, ULONG* r_fetched) override
    {
        // Without r_fetched a caller could not tell how many entries of a longer request were
        // filled, so null is accepted there only for a count of at most one.
        if (r_formats == nullptr || (count > 1 && r_fetched == nullptr)) return S_FALSE;
        ULONG delivered = 0;
        // With three types and the index at 2, a request for two delivers one, reports 1 as
        // fetched and answers S_FALSE.
        while (delivered < count && m_index < m_object->Count()) {
            // The index is -1, the one GetData accepts, so a reader can ask for what it was offered.
            r_formats[delivered] = {CLIPFORMAT(ZtWindowsClipboardFormatFromType(m_object->TypeAt(m_index))),
                                    nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            delivered++;
            m_index++;
        }
        if (r_fetched != nullptr) *r_fetched = delivered;
        return delivered == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // The sum is taken in 64 bits so that a huge count cannot wrap. A skip past the end leaves
        // the position alone: with three types and the index at 1, Skip(2) moves to 3, while
        // Skip(3) answers S_FALSE and stays at 1.
        if (uint64_t(m_index) + count > m_object->Count()) return S_FALSE;
        m_index += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_index = 0;
        return S_OK;
    }
    // The copy starts at the current position, then moves on independently and holds its own
    // reference to the data object.
    HRESULT Clone(IEnumFORMATETC** r_enumerator) override
    {
        if (r_enumerator == nullptr) return E_INVALIDARG;
        *r_enumerator = new (std::nothrow) ZtWindowsFormatEnumerator(m_object, m_index);
        return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so that the enumerator ends through Release and not by a direct delete from
    // outside.
    ~ZtWindowsFormatEnumerator() { m_object->Release(); }

    ULONG m_references = 1;
    ZtWindowsDataObject* m_object;
    // The next type to deliver; equal to the object's count once the enumeration is done.
    uint32_t m_index;
};

} // namespace

// ---- Formats and type strings.

bool ZtRawClipboardKindGetTypeString(uint32_t kind, ZtStringRef& r_type)
{
    r_type = nullptr;
    // A kind whose row has no name has no type string; that answers false without raising an error
    // here.
    if (kind >= kZtClipboardKindCount || ZtClipboardFormatTable[kind].name == nullptr) return false;
    return ZtStringCreateWithCString(ZtClipboardFormatTable[kind].name, r_type);
}

// Looks the type up in the table without regard to case, and registers names the table lacks.
// Registering a name again gives the same number, so calls outside the table need no cache. 0
// means no format.
uint32_t ZtWindowsClipboardFormatFromType(ZtStringRef type)
{
    if (type == nullptr || ZtStringGetLength(type) == 0) return 0;
    for (ZtClipboardFormatRow& row : ZtClipboardFormatTable) {
        if (row.name == nullptr || !ZtStringIsEqualToCString(type, row.name, kZtStringOptionCompareCaseless))
            continue;
        // The number is kept in the row for later lookups in both directions. If registration
        // fails the row stays 0, and the next lookup tries again.
        if (row.format == 0) row.format = RegisterCString(row.name);
        return row.format;
    }
    return Register(type);
}

bool ZtWindowsClipboardTypeFromFormat(uint32_t format, ZtStringRef& r_type)
{
    r_type = nullptr;
    if (format == 0) return false;
    // This finds a registered format only once its row has been filled in. Until then the system's
    // own name for the format is used below.
    for (const ZtClipboardFormatRow& row : ZtClipboardFormatTable)
        if (row.format == format && row.name != nullptr) return ZtStringCreateWithCString(row.name, r_type);
    std::vector<WCHAR> buffer;
    try {
        buffer.resize(256);
        for (;;) {
            const int count = GetClipboardFormatNameW(format, buffer.data(), int(buffer.size()));
            if (count <= 0) break;
            // The system cuts a long name to fit the buffer, so a count that fills it may be a
            // truncated name. With 256 units, a count of 255 doubles the buffer to 512 and asks
            // again; 254 is accepted.
            if (size_t(count) < buffer.size() - 1)
                return ZtStringCreateWithChars(buffer.data(), uint32_t(count), r_type);
            buffer.resize(buffer.size() * 2);
        }
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    // A format without a registered name is represented by its number in decimal, so 600 becomes
    // "600".
    return ZtStringFormat(r_type, "%u", format);
}

// ---- Representations.

ZtRawClipboardRepresentation::ZtRawClipboardRepresentation(ZtRawClipboardItem* item, ZtStringRef type,
                                                           ZtDataRef data)
    : m_item(item), m_type(ZtRetain(type)), m_data(ZtRetain(data))
{}

// A form offered by a foreign data object starts with its format alone; the type string and the
// bytes are filled in when first asked for.
ZtRawClipboardRepresentation::ZtRawClipboardRepresentation(ZtRawClipboardItem* item, const FORMATETC& format)
    : m_item(item), m_format(format)
{}

ZtRawClipboardRepresentation::~ZtRawClipboardRepresentation()
{
    if (m_type != nullptr) ZtValueRelease(m_type);
    if (m_data != nullptr) ZtValueRelease(m_data);
}

// The string is borrowed from the representation. A failed translation is not remembered, so the
// next call tries again.
ZtStringRef ZtRawClipboardRepresentation::GetTypeString()
{
    if (m_type == nullptr && !ZtWindowsClipboardTypeFromFormat(m_format.cfFormat, m_type)) m_type = nullptr;
    return m_type;
}

void ZtRawClipboardRepresentation::ReplaceData(ZtDataRef data)
{
    // Retained before the old data is released, because both may be the same object with a single
    // reference.
    ZtRetain(data);
    if (m_data != nullptr) ZtValueRelease(m_data);
    m_data = data;
}

// Answers a new reference. Bytes from a foreign object are fetched once and kept in m_data, so
// later reads no longer call the other program.
bool ZtRawClipboardRepresentation::GetData(ZtDataRef& r_data)
{
    r_data = nullptr;
    if (m_data != nullptr) {
        r_data = ZtRetain(m_data);
        return true;
    }
    IDataObject* foreign = m_item->GetForeignDataObject();
    if (foreign == nullptr) return false;
    // GetData takes a pointer it could write through, so it gets a copy and the stored format
    // stays as it was listed.
    FORMATETC request = m_format;
    STGMEDIUM medium = {};
    if (foreign->GetData(&request, &medium) != S_OK) return false;
    std::vector<uint8_t> bytes;
    bool complete = false;
    try {
        // The bytes are copied out while the block is locked, since releasing the medium below may
        // free it.
        if (medium.tymed == TYMED_HGLOBAL) {
            const SIZE_T size = GlobalSize(medium.hGlobal);
            const void* locked = GlobalLock(medium.hGlobal);
            if (locked != nullptr && size <= UINT32_MAX) {
                const auto* from = static_cast<const uint8_t*>(locked);
                bytes.assign(from, from + size);
                complete = true;
            }
            if (locked != nullptr) GlobalUnlock(medium.hGlobal);
        } else if (medium.tymed == TYMED_ISTREAM && medium.pstm != nullptr) {
            STATSTG stat = {};
            if (medium.pstm->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart <= UINT32_MAX) {
                const size_t size = size_t(stat.cbSize.QuadPart);
                bytes.resize(size);
                size_t got = 0;
                // A stream may deliver less than was asked for, so reading goes on until the
                // stated size is reached. An error or an empty read before that leaves `complete`
                // false and the partial bytes are discarded.
                while (got < size) {
                    ULONG read = 0;
                    if (FAILED(medium.pstm->Read(bytes.data() + got, ULONG(size - got), &read)) || read == 0)
                        break;
                    got += read;
                }
                complete = got == size;
            }
        }
    } catch (const std::bad_alloc&) {
        complete = false;
    }
    // Reached after running out of memory too, as the exception is caught above; returning earlier
    // would leak the medium.
    ReleaseStgMedium(&medium);
    if (!complete) return false;
    // Text another program stored ends in its terminator, which is not part of the text.
    const uint32_t terminator = TerminatorBytes(m_format.cfFormat);
    // Just one terminator is removed, and only if all its bytes are zero. CF_UNICODETEXT bytes 61
    // 00 00 00 become 61 00, and CF_TEXT without a final zero is left whole.
    if (terminator != 0 && bytes.size() >= terminator) {
        bool zero = true;
        for (uint32_t i = 0; i < terminator; i++)
            zero = zero && bytes[bytes.size() - 1 - i] == 0;
        if (zero) bytes.resize(bytes.size() - terminator);
    }
    if (!ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), m_data)) {
        m_data = nullptr;
        return false;
    }
    r_data = ZtRetain(m_data);
    return true;
}

// ---- Items.

ZtRawClipboardItem::ZtRawClipboardItem(ZtRawClipboard* owner) : m_owner(owner), m_listed(true) {}

// The item takes its own reference to the foreign object, so the caller still releases the one it
// holds.
ZtRawClipboardItem::ZtRawClipboardItem(ZtRawClipboard* owner, IDataObject* foreign)
    : m_owner(owner), m_external(true), m_data_object(foreign)
{
    m_data_object->AddRef();
}

ZtRawClipboardItem::~ZtRawClipboardItem()
{
    for (ZtRawClipboardRepresentation* representation : m_representations)
        delete representation;
    if (m_data_object != nullptr) m_data_object->Release();
}

void ZtRawClipboardItem::Release()
{
    if (--m_references == 0) delete this;
}

void ZtRawClipboardItem::ListForeignRepresentations()
{
    if (m_listed) return;
    // Set before the enumeration, so an object that fails to list its formats is asked once and
    // then counts as offering nothing.
    m_listed = true;
    IEnumFORMATETC* enumerator = nullptr;
    // A data object that lists nothing offers nothing.
    if (m_data_object->EnumFormatEtc(DATADIR_GET, &enumerator) != S_OK || enumerator == nullptr) return;
    FORMATETC format;
    ULONG fetched = 0;
    // If memory runs out, the loop stops and the forms listed so far remain usable.
    while (enumerator->Next(1, &format, &fetched) == S_OK && fetched == 1) {
        auto* representation = new (std::nothrow) ZtRawClipboardRepresentation(this, format);
        if (representation == nullptr) break;
        try {
            m_representations.push_back(representation);
        } catch (const std::bad_alloc&) {
            delete representation;
            break;
        }
    }
    enumerator->Release();
}

uint32_t ZtRawClipboardItem::CountRepresentations()
{
    ListForeignRepresentations();
    return uint32_t(m_representations.size());
}

// The representation is borrowed and lives as long as the item; an index past the end gives null.
ZtRawClipboardRepresentation* ZtRawClipboardItem::GetRepresentation(uint32_t index)
{
    ListForeignRepresentations();
    return index < m_representations.size() ? m_representations[index] : nullptr;
}

ZtRawClipboardRepresentation* ZtRawClipboardItem::FindRepresentation(ZtStringRef type)
{
    // Counting first lists a foreign object's formats, so the direct access to m_representations
    // below sees them. The comparison is exact, case included.
    const uint32_t count = CountRepresentations();
    for (uint32_t i = 0; i < count; i++) {
        ZtRawClipboardRepresentation* representation = m_representations[i];
        ZtStringRef own = representation->GetTypeString();
        if (own != nullptr && ZtStringIsEqualTo(own, type, kZtStringOptionCompareExact))
            return representation;
    }
    return nullptr;
}

bool ZtRawClipboardItem::HasType(ZtStringRef type)
{
    return FindRepresentation(type) != nullptr;
}

// Null for an external item, so nothing is written into another program's object. For an item of
// our own, the object is made at first need and released by the item's destructor.
IDataObject* ZtRawClipboardItem::GetDataObject()
{
    if (m_external) return nullptr;
    if (m_data_object == nullptr) m_data_object = new (std::nothrow) ZtWindowsDataObject;
    return m_data_object;
}

// Keeps the item's list and the data object in step: a form is stored in the object first, and the
// list is changed only when that worked. A type already present, compared without case, has its
// data replaced instead of being listed twice.
bool ZtRawClipboardItem::AddOne(ZtStringRef type, ZtDataRef data)
{
    auto* object = static_cast<ZtWindowsDataObject*>(GetDataObject());
    if (object == nullptr) return ZtErrorThrowOutOfMemory();
    for (ZtRawClipboardRepresentation* representation : m_representations) {
        ZtStringRef own = representation->GetTypeString();
        if (own == nullptr || !ZtStringIsEqualTo(own, type, kZtStringOptionCompareCaseless)) continue;
        if (!object->Store(type, data)) return ZtErrorThrowOutOfMemory();
        representation->ReplaceData(data);
        return true;
    }
    auto* representation = new (std::nothrow) ZtRawClipboardRepresentation(this, type, data);
    if (representation == nullptr) return ZtErrorThrowOutOfMemory();
    try {
        // Room is made before the object stores the form, so the push_back after it cannot fail
        // and leave the object offering a form the list lacks.
        m_representations.reserve(m_representations.size() + 1);
    } catch (const std::bad_alloc&) {
        delete representation;
        return ZtErrorThrowOutOfMemory();
    }
    if (!object->Store(type, data)) {
        delete representation;
        return ZtErrorThrowOutOfMemory();
    }
    m_representations.push_back(representation);
    return true;
}

// Adds a small value that accompanies another format. One already present is left alone, so a
// value stored earlier by the caller wins.
bool ZtRawClipboardItem::AddCompanion(const char* name, uint32_t value)
{
    for (ZtRawClipboardRepresentation* representation : m_representations) {
        ZtStringRef own = representation->GetTypeString();
        if (own != nullptr && ZtStringIsEqualToCString(own, name, kZtStringOptionCompareCaseless))
            return true;
    }
    uint8_t bytes[4];
    PutLittleEndian32(bytes, value);
    ZtStringRef type = nullptr;
    ZtDataRef data = nullptr;
    // The chain stops at the first failure; whatever was created by then is released below. AddOne
    // takes references of its own.
    const bool added =
        ZtStringCreateWithCString(name, type) && ZtDataCreateWithBytes(bytes, 4, data) && AddOne(type, data);
    if (type != nullptr) ZtValueRelease(type);
    if (data != nullptr) ZtValueRelease(data);
    return added;
}

bool ZtRawClipboardItem::AddRepresentation(ZtStringRef type, ZtDataRef data)
{
    if (m_external) return false;
    if (!AddOne(type, data)) return false;
    // Marked before the companion is tried, because the main form is already stored and needs
    // publishing even if the companion fails and the answer is false.
    if (m_owner != nullptr) m_owner->MarkChanged();
    const uint32_t format = ZtWindowsClipboardFormatFromType(type);
    if (format == CF_TEXT) return AddCompanion("CF_LOCALE", kTextLocale);
    if (format == CF_HDROP) return AddCompanion("Preferred DropEffect", kDropEffectCopy);
    return true;
}

// ---- Clipboards.

ZtRawClipboard::~ZtRawClipboard()
{
    if (m_item != nullptr) m_item->Release();
}

void ZtRawClipboard::Release()
{
    if (--m_references == 0) delete this;
}

// The item comes with a reference the caller must release. A clipboard holds at most one item, so
// only index 0 can succeed.
ZtRawClipboardItem* ZtRawClipboard::GetItem(uint32_t index)
{
    if (index != 0 || m_item == nullptr) return nullptr;
    m_item->Retain();
    return m_item;
}

// Also marks the clipboard changed, so that an emptied one is published as empty.
void ZtRawClipboard::Clear()
{
    if (m_item != nullptr) {
        ZtRawClipboardItem* item = m_item;
        m_item = nullptr;
        item->Release();
    }
    m_external = false;
    m_changed = true;
}

ZtRawClipboardItem* ZtRawClipboard::NewItem()
{
    // An existing item is not replaced; the caller clears first.
    if (m_item != nullptr) return nullptr;
    auto* item = new (std::nothrow) ZtRawClipboardItem(this);
    if (item == nullptr) {
        ZtErrorThrowOutOfMemory();
        return nullptr;
    }
    m_item = item;
    // One reference stays with the clipboard and this one goes to the caller.
    item->Retain();
    return item;
}

// NewItem has already attached the item, so this only marks the clipboard changed, and refuses any
// item that is not the attached one.
bool ZtRawClipboard::AddItem(ZtRawClipboardItem* item)
{
    if (item == nullptr || item != m_item) return false;
    m_changed = true;
    return true;
}

bool ZtRawClipboard::TakeForeign(IDataObject* data_object)
{
    // Clear marks the clipboard changed; ZtWindowsRawClipboard::Refresh resets that afterwards, as
    // data just read is not to be written back.
    Clear();
    auto* item = new (std::nothrow) ZtRawClipboardItem(this, data_object);
    if (item == nullptr) return false;
    m_item = item;
    m_external = true;
    return true;
}

// Turns one path per line into the CF_HDROP layout: header, then zero-ended UTF-16 names, then a
// last zero. Two four-unit paths joined by a line feed are 9 units, giving 20 + (9 + 2) * 2 = 42
// bytes.
bool ZtRawClipboard::EncodeFileList(ZtStringRef text, ZtDataRef& r_data) const
{
    r_data = nullptr;
    ZtChar* units = nullptr;
    uint32_t count = 0;
    if (!ZtStringConvertToUnicode(text, units, count)) return false;
    for (uint32_t i = 0; i < count; i++)
        if (units[i] == '\n') units[i] = 0;
    // The names, each ended by a zero unit, and one more zero unit at the end.
    const uint64_t size = kDropFilesHeaderSize + (uint64_t(count) + 2) * 2;
    bool made = false;
    if (size <= UINT32_MAX && ZtDataCreateMutable(0, r_data)) {
        uint8_t header[kDropFilesHeaderSize] = {};
        // The first field is the offset of the names and the one at byte 16 says that they are
        // UTF-16; DecodeFileList reads the same two.
        PutLittleEndian32(header, kDropFilesHeaderSize);
        PutLittleEndian32(header + 16, 1);
        // The first zero ends the last name, the second ends the list.
        const uint16_t zeros[2] = {0, 0};
        made = ZtDataAppendBytes(r_data, header, kDropFilesHeaderSize) &&
               ZtDataAppendBytes(r_data, units, count * 2) && ZtDataAppendBytes(r_data, zeros, 4) &&
               ZtDataCopyAndRelease(r_data, r_data);
        if (!made) ZtValueRelease(r_data);
    } else if (size > UINT32_MAX) {
        ZtErrorThrowOutOfMemory();
    }
    ZtMemoryDeallocate(units);
    if (!made) r_data = nullptr;
    return made;
}

bool ZtRawClipboard::DecodeFileList(ZtDataRef data, ZtStringRef& r_text) const
{
    r_text = nullptr;
    const uint32_t size = ZtDataGetLength(data);
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    if (size < kDropFilesHeaderSize) return false;
    const uint32_t offset = GetLittleEndian32(bytes);
    const bool wide = GetLittleEndian32(bytes + 16) != 0;
    // The offset comes from the data and need not equal the header size, so it is checked before
    // anything is read through it.
    if (offset > size) return false;
    std::vector<ZtChar> names;
    try {
        const uint32_t unit = wide ? 2 : 1;
        ZtChar previous = 1;
        // A single zero ends a name and becomes a line feed; a zero right after another, or before
        // any name, ends the list. A trailing odd byte of wide data is ignored.
        for (uint32_t at = offset; at + unit <= size; at += unit) {
            const ZtChar value = wide ? ZtChar(bytes[at] | bytes[at + 1] << 8) : ZtChar(bytes[at]);
            if (value == 0 && (previous == 0 || names.empty())) break;
            names.push_back(value == 0 ? ZtChar('\n') : value);
            previous = value;
        }
    } catch (const std::bad_alloc&) {
        return ZtErrorThrowOutOfMemory();
    }
    // The zero that ended the last name left a line feed too many: a, 0, b, 0, 0 was gathered as
    // a, line feed, b, line feed.
    if (!names.empty() && names.back() == '\n') names.pop_back();
    if (wide) return ZtStringCreateWithChars(names.data(), uint32_t(names.size()), r_text);
    // Narrow names are native bytes.
    std::vector<uint8_t> native(names.begin(), names.end());
    return ZtStringCreateWithBytes(native.data(), uint32_t(native.size()), kZtStringEncodingNative, false,
                                   r_text);
}

bool ZtWindowsRawClipboard::OwnsSystemClipboard()
{
    // An external item came from the system or a drag, so it does not count as ours even while the
    // clipboard still holds it.
    if (m_item == nullptr || m_item->IsExternal()) return false;
    IDataObject* object = m_item->GetDataObject();
    if (object != nullptr && OleIsCurrentClipboard(object) == S_OK) return true;
    // Publishing flushes at once, so the host no longer holds our object; what it holds is still
    // ours until anything else changes it.
    return m_published && GetClipboardSequenceNumber() == m_sequence;
}

bool ZtWindowsRawClipboard::Publish()
{
    if (!m_changed) return true;
    IDataObject* object = nullptr;
    if (m_item != nullptr && !m_item->IsExternal()) {
        object = m_item->GetDataObject();
        if (object == nullptr) return false;
    }
    // Another program's data is not published under our name; this counts as success and leaves
    // the change flag as it was.
    if (m_item != nullptr && m_item->IsExternal()) return true;
    // With no item the object is null, which empties the system clipboard.
    if (OleSetClipboard(object) != S_OK) return false;
    OleFlushClipboard();
    m_changed = false;
    m_published = object != nullptr;
    // Read after the set and the flush, which both change the number; an earlier reading would
    // make our own data look replaced.
    m_sequence = GetClipboardSequenceNumber();
    return true;
}

bool ZtWindowsRawClipboard::Refresh()
{
    // While the system still holds what was published, the item is kept, with its forms at hand,
    // instead of being read back as foreign data.
    if (OwnsSystemClipboard()) return true;
    IDataObject* object = nullptr;
    if (OleGetClipboard(&object) != S_OK || object == nullptr) {
        Clear();
        // Clear has marked a change; left set, it would make the next Publish empty the system
        // clipboard.
        m_changed = false;
        return false;
    }
    const bool taken = TakeForeign(object);
    object->Release();
    m_changed = false;
    m_published = false;
    m_sequence = GetClipboardSequenceNumber();
    return taken;
}

bool ZtWindowsRawClipboard::FlushToSystem()
{
    return OleFlushClipboard() == S_OK;
}

bool ZtWindowsRawClipboard::HasChangedSinceRead()
{
    // Both Refresh and a successful Publish record the number, so our own writing does not count
    // as a change.
    return GetClipboardSequenceNumber() != m_sequence;
}

void ZtLocalRawClipboard::TakeDataObject(IDataObject* data_object)
{
    // The same object offered again keeps the current item, along with the formats already listed
    // and the bytes already fetched.
    if (m_item != nullptr && m_item->GetForeignDataObject() == data_object && data_object != nullptr) return;
    // Null takes away only foreign data; contents of our own stay.
    if (!m_external && data_object == nullptr) return;
    if (data_object == nullptr) {
        Clear();
        return;
    }
    TakeForeign(data_object);
}

ZtRawClipboard* ZtRawClipboardCreateWindows()
{
    return new (std::nothrow) ZtWindowsRawClipboard;
}

ZtRawClipboard* ZtRawClipboardCreateLocal()
{
    return new (std::nothrow) ZtLocalRawClipboard;
}

// ---- The process's data object.

ZtWindowsDataObject::~ZtWindowsDataObject()
{
    // m_types and m_data run in parallel: entry i of one belongs to entry i of the other, and the
    // object holds a reference to each.
    for (ZtStringRef type : m_types)
        ZtValueRelease(type);
    for (ZtDataRef data : m_data)
        ZtValueRelease(data);
}

HRESULT ZtWindowsDataObject::QueryInterface(REFIID iid, void** r_object)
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

ULONG ZtWindowsDataObject::Release()
{
    // The count is copied because the member is gone once the object has deleted itself.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool ZtWindowsDataObject::Store(ZtStringRef type, ZtDataRef data)
{
    for (size_t i = 0; i < m_types.size(); i++) {
        if (!ZtStringIsEqualTo(m_types[i], type, kZtStringOptionCompareCaseless)) continue;
        // Retained first, in case the new data is the very object being replaced.
        ZtRetain(data);
        ZtValueRelease(m_data[i]);
        m_data[i] = data;
        return true;
    }
    // Both vectors get their room before either grows, so running out of memory cannot leave a
    // type without its data.
    try {
        m_types.reserve(m_types.size() + 1);
        m_data.reserve(m_data.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_types.push_back(ZtRetain(type));
    m_data.push_back(ZtRetain(data));
    return true;
}

// The shared test behind GetData and QueryGetData. The reader must accept global memory, perhaps
// among other media, and ask for index -1; the format number is then turned into a type string and
// compared without case.
HRESULT ZtWindowsDataObject::Look(const FORMATETC* format, uint32_t& r_index)
{
    if (format == nullptr) return E_INVALIDARG;
    if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
    if (format->lindex != -1) return DV_E_LINDEX;
    ZtStringRef type = nullptr;
    if (!ZtWindowsClipboardTypeFromFormat(format->cfFormat, type)) {
        // The caller learns of the failure from the result code alone, so the engine's error is
        // dropped here.
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return DV_E_FORMATETC;
    }
    HRESULT result = DV_E_FORMATETC;
    for (size_t i = 0; i < m_types.size(); i++) {
        if (!ZtStringIsEqualTo(m_types[i], type, kZtStringOptionCompareCaseless)) continue;
        if (m_data[i] != nullptr) {
            r_index = uint32_t(i);
            result = S_OK;
        }
        break;
    }
    ZtValueRelease(type);
    return result;
}

HRESULT ZtWindowsDataObject::GetData(FORMATETC* format, STGMEDIUM* r_medium)
{
    uint32_t index = 0;
    const HRESULT found = Look(format, index);
    if (found != S_OK) return found;
    if (r_medium == nullptr) return E_INVALIDARG;
    const uint32_t size = ZtDataGetLength(m_data[index]);
    const uint32_t terminator = TerminatorBytes(format->cfFormat);
    // The extra terminator bytes come zeroed from the allocation: five bytes of CF_TEXT get a
    // block of six. Other formats are overwritten in full and need no zeroing.
    HGLOBAL memory = GlobalAlloc(terminator != 0 ? GMEM_MOVEABLE | GMEM_ZEROINIT : GMEM_MOVEABLE,
                                 SIZE_T(size) + terminator);
    void* bytes = memory != nullptr ? GlobalLock(memory) : nullptr;
    if (bytes == nullptr) {
        if (memory != nullptr) GlobalFree(memory);
        return E_OUTOFMEMORY;
    }
    if (size != 0) std::memcpy(bytes, ZtDataGetBytePtr(m_data[index]), size);
    GlobalUnlock(memory);
    r_medium->tymed = TYMED_HGLOBAL;
    r_medium->hGlobal = memory;
    // With no releasing object named, the block belongs to the receiver, who frees it through
    // ReleaseStgMedium. Each call therefore hands out a fresh copy.
    r_medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT ZtWindowsDataObject::QueryGetData(FORMATETC* format)
{
    uint32_t index = 0;
    return Look(format, index);
}

HRESULT ZtWindowsDataObject::GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_format)
{
    if (format == nullptr || r_format == nullptr) return E_INVALIDARG;
    *r_format = *format;
    // The bytes do not depend on a target device, so the device is dropped and the format is
    // reported as otherwise the same.
    r_format->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT ZtWindowsDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator)
{
    if (r_enumerator == nullptr) return E_INVALIDARG;
    *r_enumerator = nullptr;
    // Only the formats that can be read are listed; asking for those that could be set is not
    // implemented.
    if (direction != DATADIR_GET) return E_NOTIMPL;
    *r_enumerator = new (std::nothrow) ZtWindowsFormatEnumerator(this, 0);
    return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ZtWindowsDataObject::EnumDAdvise(IEnumSTATDATA** r_enumerator)
{
    // Change notifications are not supported, so the caller gets a null enumerator with the
    // refusal.
    if (r_enumerator != nullptr) *r_enumerator = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}
