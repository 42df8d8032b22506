// The clipboard front end: locking and publishing, the forms each kind of content is offered in,
// and the conversions between them through the field engine's importers and exporters.

#include "engine/platform/windows/clipboard.h"

#include <new>

#include "engine/core/cstring_util.h"
#include "engine/core/globals.h"
#include "engine/objects/io/object_block.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/text/field.h"
#include "engine/text/paragraph.h"
#include "engine/text/styled_text.h"

namespace {

// The text kinds in the order they are offered and read, with their encodings.
struct TextKind
{
    uint32_t kind;
    ZtStringEncoding encoding;
};

// The order matters most when reading: CopyAsText takes the first kind that decodes, so the
// Unicode forms come before the 8-bit ones, which can't hold every character.
const TextKind kTextKinds[] = {
    {kZtClipboardKindTextUTF8, kZtStringEncodingUTF8},
    {kZtClipboardKindTextUTF16, kZtStringEncodingUTF16LE},
    {kZtClipboardKindTextISO8859_1, kZtStringEncodingISO8859_1},
    {kZtClipboardKindTextMacRoman, kZtStringEncodingMacRoman},
    {kZtClipboardKindTextNative, kZtStringEncodingNative},
};

// The whole of a paragraph ring, as field-wide indexes.
constexpr uint32_t kWholeRangeEnd = 2147483647;

// Each Remove unlinks the node and moves the head on, so the loop ends when the ring is empty. A
// null ring is fine, which callers rely on when they never got one.
void DeleteRing(ZtParagraph*& x_ring)
{
    while (x_ring != nullptr)
        delete x_ring->Remove(x_ring);
}

void DeleteObjects(ZtObject*& x_objects)
{
    while (x_objects != nullptr)
        delete x_objects->Remove(x_objects);
}

// For failures that only mean "try something else" or "no": an error left pending would make later
// ZtErrorIsPending checks report a failure that was already dealt with.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

bool IsPng(ZtDataRef data)
{
    static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    if (ZtDataGetLength(data) < 8) return false;
    for (int i = 0; i < 8; i++)
        if (bytes[i] != kSignature[i]) return false;
    return true;
}

bool IsGif(ZtDataRef data)
{
    // Six bytes are needed, reading GIF87a or GIF89a; the length test must come before any byte is
    // looked at.
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    if (ZtDataGetLength(data) <= 5) return false;
    return bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F' && bytes[3] == '8' &&
           (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

bool IsJpeg(ZtDataRef data)
{
    const uint8_t* bytes = ZtDataGetBytePtr(data);
    if (ZtDataGetLength(data) <= 8) return false;
    return bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF && (bytes[3] == 0xDB || bytes[3] == 0xE0);
}

// A form to store: the kind and its data, prepared before anything is stored.
struct Form
{
    uint32_t kind;
    ZtDataRef data;
};

// Owns the data of the forms gathered so far, so an early return while preparing releases them
// all. Storing a form does not take it out of here; the destructor still drops this reference.
class Forms
{
public:
    ~Forms()
    {
        for (uint32_t i = 0; i < m_count; i++)
            ZtValueRelease(m_forms[i].data);
    }
    // Takes `data` over.
    void Add(uint32_t kind, ZtDataRef data) { m_forms[m_count++] = {kind, data}; }
    uint32_t Count() const { return m_count; }
    const Form& At(uint32_t index) const { return m_forms[index]; }

private:
    // Add does not check the bound. The fullest use is AddStyledForms: styled text, RTF, HTML and
    // the five text kinds, which makes exactly 8. Another kind there or in kTextKinds needs a
    // larger array.
    Form m_forms[8];
    uint32_t m_count = 0;
};

// The text in every text kind that has a type string, in their order.
bool PrepareTextForms(ZtStringRef text, Forms& forms)
{
    for (const TextKind& text_kind : kTextKinds) {
        ZtStringRef type = nullptr;
        // A false result has two meanings: with an error pending it is a real failure, without one
        // this clipboard has no type for the kind and the kind is skipped.
        if (!ZtRawClipboardKindGetTypeString(text_kind.kind, type)) {
            if (ZtErrorIsPending()) return false;
            continue;
        }
        ZtValueRelease(type);
        ZtDataRef data = nullptr;
        if (!ZtStringEncode(text, text_kind.encoding, false, data)) return false;
        forms.Add(text_kind.kind, data);
    }
    return true;
}

} // namespace

ZtClipboard::~ZtClipboard()
{
    if (m_private != nullptr) ZtValueRelease(m_private);
    if (m_raw != nullptr) m_raw->Release();
    delete m_field;
}

// Deletes the object with the last reference, so the caller must not touch it after giving its own
// up.
void ZtClipboard::Release()
{
    if (--m_references == 0) delete this;
}

ZtClipboard* ZtClipboardCreateSystem()
{
    ZtRawClipboard* raw = ZtRawClipboardCreateWindows();
    if (raw == nullptr) return nullptr;
    struct System : ZtClipboard
    {
        explicit System(ZtRawClipboard* raw) : ZtClipboard(raw) {}
    };
    ZtClipboard* clipboard = new (std::nothrow) System(raw);
    // The clipboard takes the raw reference over and releases it in its destructor; when there is
    // no clipboard to do so, it is released here.
    if (clipboard == nullptr) raw->Release();
    return clipboard;
}

ZtClipboard* ZtClipboardCreateSelection()
{
    ZtRawClipboard* raw = ZtRawClipboardCreateLocal();
    if (raw == nullptr) return nullptr;
    struct Selection : ZtClipboard
    {
        explicit Selection(ZtRawClipboard* raw) : ZtClipboard(raw) {}
    };
    ZtClipboard* clipboard = new (std::nothrow) Selection(raw);
    if (clipboard == nullptr) raw->Release();
    return clipboard;
}

ZtClipboard* ZtClipboardCreateDragboard()
{
    ZtClipboard* clipboard = ZtClipboardCreateSelection();
    if (clipboard == nullptr) return nullptr;
    // This lock is kept on purpose. With the count at 1, the Clear below goes to 2 and back to 1,
    // so neither it nor later writes publish on Unlock. The contents go out through PublishNow or
    // PushUpdates instead.
    clipboard->Lock(true);
    clipboard->Clear();
    return clipboard;
}

// The field whose importers and exporters do the conversions: the shared template field when there
// is one, else a field made on first use and owned by this clipboard. Null when that can't be
// allocated.
ZtField* ZtClipboard::ConversionField()
{
    if (g_templateField != nullptr) return g_templateField;
    if (m_field == nullptr) m_field = new (std::nothrow) ZtField;
    return m_field;
}

// ---- Locking.

bool ZtClipboard::Lock(bool skip_refresh)
{
    // Only the outermost lock refreshes. Nested ones just count, so a method that locks inside
    // another's lock can't have the contents replaced halfway through. With skip_refresh the lock
    // is still counted and needs its Unlock.
    if (m_locks++ != 0 || skip_refresh || m_raw == nullptr) return true;
    if (m_raw->Refresh()) return true;
    // A lock that can't be had is not held.
    m_locks--;
    return false;
}

bool ZtClipboard::Unlock()
{
    // An unlock without a lock has nothing to release.
    if (m_locks == 0) return true;
    // Only the outermost unlock may publish, so a series of writes under one lock reaches the
    // platform as a single change.
    if (--m_locks != 0) return true;
    // Representations written straight into the platform clipboard count as changes too.
    if (!m_dirty && (m_raw == nullptr || !m_raw->IsChanged())) return true;
    // Cleared before the attempt: if Publish fails, the caller learns it from the result and this
    // flag does not cause another try.
    m_dirty = false;
    return m_raw == nullptr || m_raw->Publish();
}

// Publishes whatever the lock count is, which is how contents under a lasting lock get out.
// `force` publishes even when nothing was marked as changed.
bool ZtClipboard::PublishNow(bool force)
{
    if (!m_dirty && !force) return true;
    m_dirty = false;
    return m_raw == nullptr || m_raw->Publish();
}

bool ZtClipboard::Refresh()
{
    return m_raw == nullptr || m_raw->Refresh();
}

bool ZtClipboard::FlushToSystem()
{
    return m_raw == nullptr || m_raw->FlushToSystem();
}

bool ZtClipboard::OwnsSystemClipboard()
{
    return m_raw != nullptr && m_raw->OwnsSystemClipboard();
}

// Empties the raw clipboard only if its contents came from outside. It takes no lock, leaves the
// private value alone and does not mark a change, so it causes no publish by way of m_dirty.
void ZtClipboard::DropExternalData()
{
    if (m_raw != nullptr && m_raw->HoldsExternalData()) m_raw->Clear();
}

bool ZtClipboard::HasChangedSinceRead()
{
    return m_raw != nullptr && m_raw->HasChangedSinceRead();
}

bool ZtClipboard::IsEmpty()
{
    // A private value alone counts as content, even with no raw item.
    return (m_raw == nullptr || m_raw->CountItems() == 0) && m_private == nullptr;
}

void ZtClipboard::PullUpdates()
{
    Refresh();
}

void ZtClipboard::ReleaseAndReset()
{
    DropExternalData();
}

void ZtClipboard::PushUpdates()
{
    PublishNow(true);
}

// ---- Writing.

ZtRawClipboardItem* ZtClipboard::WriteItem()
{
    if (m_raw == nullptr) return nullptr;
    // Contents from outside go before the first write, so new forms never join another
    // application's item. This must precede the peek below, which would otherwise return that
    // item.
    if (m_raw->HoldsExternalData()) m_raw->Clear();
    m_dirty = true;
    // Later writes reuse the first item, so all the forms of one piece of content end up as
    // representations of the same item.
    if (ZtRawClipboardItem* item = m_raw->PeekItem(0)) return item;
    ZtRawClipboardItem* item = m_raw->NewItem();
    if (item == nullptr) return nullptr;
    m_raw->AddItem(item);
    // The clipboard keeps its own reference.
    item->Release();
    return item;
}

// Stores one representation without locking, so the caller holds the lock and thereby decides when
// it is published. Fails for a kind that has no type string here.
bool ZtClipboard::AddKind(uint32_t kind, ZtDataRef data)
{
    ZtStringRef type = nullptr;
    if (!ZtRawClipboardKindGetTypeString(kind, type)) return false;
    ZtRawClipboardItem* item = WriteItem();
    const bool added = item != nullptr && item->AddRepresentation(type, data);
    ZtValueRelease(type);
    return added;
}

// Removes the private value along with the raw contents and marks a change, so that the outermost
// unlock publishes the empty clipboard too.
bool ZtClipboard::Clear()
{
    if (!Lock(false)) return false;
    if (m_private != nullptr) {
        ZtValueRelease(m_private);
        m_private = nullptr;
    }
    if (m_raw != nullptr) m_raw->Clear();
    m_dirty = true;
    return Unlock();
}

bool ZtClipboard::SetPrivateData(ZtValueRef value)
{
    if (!Lock(false)) return false;
    if (m_raw != nullptr && m_raw->HoldsExternalData()) m_raw->Clear();
    // Retained before the old value is released: if both are the same object, the other order
    // could free it before it is stored again.
    ZtRetain(value);
    if (m_private != nullptr) ZtValueRelease(m_private);
    m_private = value;
    bool made = true;
    // The private value is not written to the raw clipboard. An item without representations is
    // made instead, so the raw clipboard is not empty while it is held.
    if (m_raw != nullptr && m_raw->CountItems() == 0) made = WriteItem() != nullptr;
    m_dirty = true;
    // Unlock stands first so that it runs even when `made` is false; the other way round, a
    // failure would leave the lock count one too high. The other writers end in the same way.
    return Unlock() && made;
}

// Turns paragraphs into serialized styled text. The ring is taken over whatever happens: it is
// deleted when there is no field, goes with the temporary object on failure or when r_ring is
// null, and comes back through r_ring on success.
bool ZtClipboard::WriteParagraphs(ZtParagraph* ring, ZtDataRef& r_data, ZtParagraph** r_ring)
{
    r_data = nullptr;
    ZtField* field = ConversionField();
    if (r_ring != nullptr) *r_ring = nullptr;
    if (field == nullptr) {
        DeleteRing(ring);
        return ZtErrorThrowOutOfMemory();
    }
    ZtStyledText text;
    text.SetOwner(field);
    text.SetParagraphs(ring);
    const bool written = ZtObjectStreamSerializeObject(&text, 0, r_data);
    // The ring goes back to the caller only with the data; otherwise it goes with the object.
    if (written && r_ring != nullptr) *r_ring = text.TakeParagraphs(field);
    // Writing into memory fails only for want of it.
    if (!written && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
    return written;
}

bool ZtClipboard::ReadParagraphs(ZtDataRef data, ZtStack* stack, ZtParagraph*& r_ring)
{
    r_ring = nullptr;
    ZtObject* objects = nullptr;
    // The stream may hold several objects, but only the first is considered, and only if it is
    // styled text. Its paragraphs are detached before the list is deleted, so the ring outlives
    // the object it came from.
    if (!ZtObjectStreamReadObjects(data, stack, objects)) return false;
    auto* text = dynamic_cast<ZtStyledText*>(objects);
    if (text != nullptr) r_ring = text->TakeParagraphs(ConversionField());
    DeleteObjects(objects);
    return r_ring != nullptr;
}

// Works in two stages: every form is made first, then all are stored. A failed conversion
// therefore leaves the clipboard untouched, while a failed store can leave some forms behind,
// which AddStyledRing clears.
bool ZtClipboard::AddStyledForms(ZtDataRef data, ZtParagraph* ring)
{
    Forms forms;
    ZtStringRef styled_type = nullptr;
    if (ZtRawClipboardKindGetTypeString(kZtClipboardKindStyledText, styled_type)) {
        ZtValueRelease(styled_type);
        // Forms releases what it holds, so it gets a reference of its own and the caller keeps
        // `data`.
        forms.Add(kZtClipboardKindStyledText, ZtRetain(data));
    } else if (ZtErrorIsPending()) {
        return false;
    }
    ZtField* field = ConversionField();
    if (field == nullptr) return ZtErrorThrowOutOfMemory();
    // Styled data that can't be read offers no text: it is not stored.
    ZtParagraph* own = nullptr;
    // A caller that already has the paragraphs passes them and keeps them. Otherwise they are read
    // from the data into `own`, which is the only ring deleted here.
    if (ring == nullptr) {
        if (!ReadParagraphs(data, g_defaultStack, own)) return false;
        ring = own;
    }
    ZtStringRef rtf = nullptr, text = nullptr;
    ZtDataRef html = nullptr, encoded = nullptr;
    bool ok = field->ExportRtfFromParagraphs(ring, 0, kWholeRangeEnd, rtf) &&
              ZtStringEncode(rtf, kZtStringEncodingNative, false, encoded);
    if (ok && ZtDataGetLength(encoded) != 0) {
        forms.Add(kZtClipboardKindRtf, encoded);
        // The form list owns the data now; nulling the variable keeps the loop at the end from
        // releasing it a second time. An empty export is not added, stays in the variable and is
        // released there. The HTML below works alike.
        encoded = nullptr;
    }
    ok = ok && field->ExportHtmlFromParagraphs(ring, 0, kWholeRangeEnd, false, html);
    if (ok && ZtDataGetLength(html) != 0) {
        forms.Add(kZtClipboardKindHtml, html);
        html = nullptr;
    }
    ok = ok && field->ExportPlainTextFromParagraphs(ring, 0, kWholeRangeEnd, text) &&
         PrepareTextForms(text, forms);
    // Every path after the conversions comes through here, so a step that failed midway leaks
    // nothing: values not yet made, or handed over, are null.
    for (ZtValueRef value : {ZtValueRef(rtf), ZtValueRef(text), ZtValueRef(html), ZtValueRef(encoded)})
        if (value != nullptr) ZtValueRelease(value);
    DeleteRing(own);
    if (!ok) return false;
    for (uint32_t i = 0; i < forms.Count(); i++)
        if (!AddKind(forms.At(i).kind, forms.At(i).data)) return false;
    return true;
}

bool ZtClipboard::AddStyledText(ZtDataRef data)
{
    return AddStyledRing(data, nullptr);
}

// Stores the styled data with its derived forms under one lock, so they are published together.
// `ring` may be null, and stays the caller's either way.
bool ZtClipboard::AddStyledRing(ZtDataRef data, ZtParagraph* ring)
{
    if (!Lock(false)) return false;
    const bool added = AddStyledForms(data, ring);
    // Some forms of the text without the others would let readers disagree about the contents.
    if (!added && m_raw != nullptr) {
        m_raw->Clear();
        m_dirty = true;
    }
    return Unlock() && added;
}

// The imported paragraphs (taken over) stored in every styled form.
bool ZtClipboard::AddImportedParagraphs(ZtParagraph* ring)
{
    ZtDataRef data = nullptr;
    // The ring goes in by value and comes back through the same variable. On failure it is already
    // gone and the variable is null, so there is nothing to delete on this return.
    if (!WriteParagraphs(ring, data, &ring)) return false;
    const bool added = AddStyledRing(data, ring);
    DeleteRing(ring);
    ZtValueRelease(data);
    return added;
}

// Plain text is stored as styled text with all its derived forms, not only as text. The array,
// HTML and RTF versions differ just in the importer that makes the paragraphs.
bool ZtClipboard::AddText(ZtStringRef text)
{
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !field->ImportText(text, ring)) return false;
    return AddImportedParagraphs(ring);
}

bool ZtClipboard::AddStyledTextArray(ZtArrayRef array)
{
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    ZtExecContext context;
    if (field == nullptr || !field->ImportStyledText(context, array, ring)) return false;
    // An array that yields no paragraph is empty text.
    if (ring == nullptr && !field->ImportText(kZtEmptyString, ring)) return false;
    return AddImportedParagraphs(ring);
}

bool ZtClipboard::AddHtmlText(ZtValueRef html)
{
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !field->ImportHtml(html, ring)) return false;
    return AddImportedParagraphs(ring);
}

bool ZtClipboard::AddRtfText(ZtStringRef rtf)
{
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !field->ImportRtf(rtf, ring)) return false;
    return AddImportedParagraphs(ring);
}

// One kind's data stored under a lock of its own.
bool ZtClipboard::AddKindLocked(uint32_t kind, ZtDataRef data)
{
    if (!Lock(false)) return false;
    const bool added = AddKind(kind, data);
    return Unlock() && added;
}

bool ZtClipboard::AddObjects(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindObjects, data);
}

// Stores the bytes as they are, with no other forms made from them, whereas AddRtfText imports the
// text and offers it in every styled form.
bool ZtClipboard::AddRawRtf(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindRtf, data);
}

bool ZtClipboard::AddRawHtml(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindHtml, data);
}

bool ZtClipboard::AddPng(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindPng, data);
}

bool ZtClipboard::AddGif(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindGif, data);
}

bool ZtClipboard::AddJpeg(ZtDataRef data)
{
    return AddKindLocked(kZtClipboardKindJpeg, data);
}

// Picks the kind by the leading bytes. Data that matches none of the three signatures is refused
// before any lock or write, so the clipboard keeps its contents.
bool ZtClipboard::AddImage(ZtDataRef data)
{
    if (IsPng(data)) return AddPng(data);
    if (IsGif(data)) return AddGif(data);
    if (IsJpeg(data)) return AddJpeg(data);
    return false;
}

bool ZtClipboard::AddFileList(ZtStringRef text)
{
    if (m_raw == nullptr || !Lock(false)) return false;
    // This platform's clipboard holds one item: the whole list is one transfer block.
    ZtDataRef block = nullptr;
    bool added = m_raw->EncodeFileList(text, block) && AddKind(kZtClipboardKindFileList, block);
    if (block != nullptr) ZtValueRelease(block);
    // Plain text already stored is kept; otherwise the list itself is offered as text for readers
    // that don't take files. HasPlainText locks inside the lock held here, so it neither refreshes
    // nor publishes.
    if (added && !HasPlainText()) {
        Forms forms;
        added = PrepareTextForms(text, forms);
        for (uint32_t i = 0; added && i < forms.Count(); i++)
            added = AddKind(forms.At(i).kind, forms.At(i).data);
    }
    if (!added) {
        m_raw->Clear();
        m_dirty = true;
    }
    return Unlock() && added;
}

// ---- Testing.

bool ZtClipboard::HasKind(uint32_t kind)
{
    ZtRawClipboardItem* item = m_raw != nullptr ? m_raw->PeekItem(0) : nullptr;
    if (item == nullptr) return false;
    ZtStringRef type = nullptr;
    if (!ZtRawClipboardKindGetTypeString(kind, type)) {
        DropPendingError();
        return false;
    }
    const bool has = item->HasType(type);
    ZtValueRelease(type);
    return has;
}

bool ZtClipboard::HasPlainText()
{
    if (!Lock(false)) return false;
    bool has = false;
    for (const TextKind& text_kind : kTextKinds)
        has = has || HasKind(text_kind.kind);
    Unlock();
    return has;
}

// Each test takes a lock of its own, so it refreshes first unless an outer lock is held. A refresh
// that fails reads as "not there".
#define ZT_CLIPBOARD_HAS(Name, kind)                                                                         \
    bool ZtClipboard::Name()                                                                                 \
    {                                                                                                        \
        if (!Lock(false)) return false;                                                                      \
        const bool has = HasKind(kind);                                                                      \
        Unlock();                                                                                            \
        return has;                                                                                          \
    }

ZT_CLIPBOARD_HAS(HasObjects, kZtClipboardKindObjects)
ZT_CLIPBOARD_HAS(HasStyledText, kZtClipboardKindStyledText)
ZT_CLIPBOARD_HAS(HasRtf, kZtClipboardKindRtf)
ZT_CLIPBOARD_HAS(HasHtml, kZtClipboardKindHtml)
ZT_CLIPBOARD_HAS(HasPng, kZtClipboardKindPng)
ZT_CLIPBOARD_HAS(HasGif, kZtClipboardKindGif)
ZT_CLIPBOARD_HAS(HasJpeg, kZtClipboardKindJpeg)

#undef ZT_CLIPBOARD_HAS

bool ZtClipboard::HasImage()
{
    return HasPng() || HasGif() || HasJpeg();
}

bool ZtClipboard::HasFormattedText()
{
    return HasStyledText() || HasRtf() || HasHtml();
}

bool ZtClipboard::HasFileList()
{
    return HasKind(kZtClipboardKindFileUrl) || HasKind(kZtClipboardKindFileList);
}

bool ZtClipboard::HasTextOrFiles()
{
    return HasPlainText() || HasFormattedText() || HasFileList();
}

bool ZtClipboard::CopyPrivateData(ZtValueRef& r_value)
{
    r_value = nullptr;
    if (m_private == nullptr) return false;
    // The caller gets its own reference and must release it; the value stays valid even if the
    // clipboard is cleared meanwhile.
    r_value = ZtRetain(m_private);
    return true;
}

// ---- Reading.

bool ZtClipboard::CopyKind(uint32_t kind, ZtDataRef& r_data)
{
    r_data = nullptr;
    if (!Lock(false)) return false;
    bool copied = false;
    ZtRawClipboardItem* item = m_raw != nullptr ? m_raw->PeekItem(0) : nullptr;
    ZtStringRef type = nullptr;
    if (item != nullptr && ZtRawClipboardKindGetTypeString(kind, type)) {
        ZtRawClipboardRepresentation* representation = item->FindRepresentation(type);
        copied = representation != nullptr && representation->GetData(r_data);
        ZtValueRelease(type);
    }
    Unlock();
    return copied;
}

bool ZtClipboard::CopyAsObjects(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindObjects, r_data);
}

bool ZtClipboard::CopyAsRawRtf(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindRtf, r_data);
}

bool ZtClipboard::CopyAsRawHtml(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindHtml, r_data);
}

bool ZtClipboard::CopyAsPng(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindPng, r_data);
}

bool ZtClipboard::CopyAsGif(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindGif, r_data);
}

bool ZtClipboard::CopyAsJpeg(ZtDataRef& r_data)
{
    return CopyKind(kZtClipboardKindJpeg, r_data);
}

bool ZtClipboard::CopyAsImage(ZtDataRef& r_data)
{
    // With several formats present, PNG is preferred, then JPEG, then GIF.
    return CopyAsPng(r_data) || CopyAsJpeg(r_data) || CopyAsGif(r_data);
}

bool ZtClipboard::CopyAsText(ZtStringRef& r_text)
{
    r_text = nullptr;
    if (!Lock(false)) return false;
    bool copied = false;
    for (const TextKind& text_kind : kTextKinds) {
        ZtDataRef data = nullptr;
        if (!CopyKind(text_kind.kind, data)) continue;
        ZtStringRef decoded = nullptr;
        const bool read = ZtStringDecodeAndRelease(data, text_kind.encoding, false, decoded);
        // The AndRelease calls consume their input only when they succeed, so a failure leaves it
        // to be released here. If the UTF-8 form does not decode, the error is dropped and the
        // UTF-16 form is tried next.
        if (!read) {
            ZtValueRelease(data);
            DropPendingError();
            continue;
        }
        copied = ZtTextNormalizeLineEndingsAndRelease(decoded, r_text);
        if (!copied) ZtValueRelease(decoded);
        // The first form that decodes settles it, even if normalizing its line endings then fails.
        break;
    }
    // With no readable text, a file list serves as the text. A pending error stops this, so that a
    // real failure is not hidden behind other contents.
    if (!copied && !ZtErrorIsPending()) copied = CopyAsFileList(r_text);
    Unlock();
    return copied;
}

bool ZtClipboard::CopyAsFileList(ZtStringRef& r_text)
{
    r_text = nullptr;
    ZtDataRef block = nullptr;
    if (m_raw == nullptr || !CopyKind(kZtClipboardKindFileList, block)) return false;
    const bool decoded = m_raw->DecodeFileList(block, r_text);
    ZtValueRelease(block);
    return decoded;
}

// Stored styled text is returned as it is. Failing that, RTF, HTML and then plain text are
// imported in turn until one yields paragraphs, which are serialized at the end. As CopyAsText
// falls back to file lists, copied files can come out as styled text too.
bool ZtClipboard::CopyAsStyledText(ZtDataRef& r_data)
{
    r_data = nullptr;
    // Held over all the attempts, so the locks inside CopyKind and CopyAsText don't refresh and
    // each fallback looks at the same contents.
    if (!Lock(false)) return false;
    bool copied = CopyKind(kZtClipboardKindStyledText, r_data);
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (!copied && field != nullptr) {
        ZtDataRef rtf_data = nullptr;
        ZtStringRef rtf = nullptr;
        if (CopyKind(kZtClipboardKindRtf, rtf_data) &&
            ZtStringDecodeAndRelease(rtf_data, kZtStringEncodingNative, false, rtf)) {
            // The decoding released the data, so the variable is cleared before the release below.
            rtf_data = nullptr;
            if (!field->ImportRtf(rtf, ring)) ring = nullptr;
            ZtValueRelease(rtf);
        }
        if (rtf_data != nullptr) ZtValueRelease(rtf_data);
    }
    if (!copied && ring == nullptr && field != nullptr) {
        ZtDataRef html = nullptr;
        if (CopyKind(kZtClipboardKindHtml, html)) {
            if (!field->ImportHtml(html, ring)) ring = nullptr;
            ZtValueRelease(html);
        }
    }
    if (!copied && ring == nullptr && field != nullptr) {
        ZtStringRef text = nullptr;
        if (CopyAsText(text)) {
            if (!field->ImportText(text, ring)) ring = nullptr;
            ZtValueRelease(text);
        }
    }
    // WriteParagraphs takes the ring over and, with no r_ring, disposes of it, so it is not
    // deleted here.
    if (!copied && ring != nullptr) copied = WriteParagraphs(ring, r_data, nullptr);
    Unlock();
    return copied;
}

bool ZtClipboard::CopyAsStyledTextArray(ZtArrayRef& r_array)
{
    r_array = nullptr;
    ZtDataRef data = nullptr;
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !CopyAsStyledText(data)) return false;
    const bool read = ReadParagraphs(data, g_defaultStack, ring);
    ZtValueRelease(data);
    if (!read) return false;
    const bool exported =
        field->ExportStyledTextFromParagraphs(ring, 0, kWholeRangeEnd, false, false, r_array);
    DeleteRing(ring);
    return exported;
}

// Exports RTF afresh from the styled text, whichever form that came from, so it also works when
// only HTML or plain text is there. CopyAsRawRtf returns the stored bytes instead.
bool ZtClipboard::CopyAsRtf(ZtDataRef& r_data)
{
    r_data = nullptr;
    ZtDataRef data = nullptr;
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !CopyAsStyledText(data)) return false;
    const bool read = ReadParagraphs(data, g_defaultStack, ring);
    ZtValueRelease(data);
    if (!read) return false;
    ZtStringRef rtf = nullptr;
    const bool exported = field->ExportRtfFromParagraphs(ring, 0, kWholeRangeEnd, rtf) &&
                          ZtStringEncodeAndRelease(rtf, kZtStringEncodingNative, false, r_data);
    // Set here only if the export produced a string that then failed to encode, since encoding
    // releases it on success.
    if (!exported && rtf != nullptr) ZtValueRelease(rtf);
    DeleteRing(ring);
    return exported;
}

bool ZtClipboard::CopyAsHtml(ZtDataRef& r_data)
{
    r_data = nullptr;
    ZtDataRef data = nullptr;
    ZtField* field = ConversionField();
    ZtParagraph* ring = nullptr;
    if (field == nullptr || !CopyAsStyledText(data)) return false;
    const bool read = ReadParagraphs(data, g_defaultStack, ring);
    ZtValueRelease(data);
    if (!read) return false;
    const bool exported = field->ExportHtmlFromParagraphs(ring, 0, kWholeRangeEnd, false, r_data);
    DeleteRing(ring);
    return exported;
}

bool ZtClipboard::CopyAsParagraphs(ZtField* field, ZtParagraph*& r_paragraphs)
{
    r_paragraphs = nullptr;
    if (field == nullptr) return false;
    ZtDataRef data = nullptr;
    if (CopyAsStyledText(data)) {
        // Read for the stack of the field that will receive the paragraphs, not the default stack.
        // If the styled data can't be read, the plain text is still tried, imported through that
        // same field.
        const bool read = ReadParagraphs(data, field->GetStack(), r_paragraphs);
        ZtValueRelease(data);
        if (read) return true;
    }
    ZtStringRef text = nullptr;
    if (!CopyAsText(text)) return false;
    const bool imported = field->ImportText(text, r_paragraphs);
    ZtValueRelease(text);
    return imported;
}
