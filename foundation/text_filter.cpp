// Text filter chains: sources over native and UTF-16 text, the case-folding filter and the normalising
// filter, and the creators of whole chains.

#include "foundation/text_filter.h"

#include <cstring>
#include <new>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/include/zt_error.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

// Code points read past the end of a source. Text can hold these values too, so the end is told by
// `HasData` or the result of `AdvanceCursor`, not by comparing with them.
constexpr ZtCodepoint kNativeEnd = 0;
constexpr ZtCodepoint kUTF16End = 0xFFFF;

// Null when ICU gives no instance; only a success is kept, so a later call tries again. ICU owns
// the instance.
const UNormalizer2* NFC()
{
    static const UNormalizer2* s_nfc = nullptr;
    if (s_nfc == nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
        if (U_SUCCESS(status)) s_nfc = nfc;
    }
    return s_nfc;
}

} // namespace

// ---- The base.

void ZtTextFilter::MarkText()
{
    if (m_source != nullptr) m_source->MarkText();
}

uint32_t ZtTextFilter::GetMarkedLength()
{
    return m_source != nullptr ? m_source->GetMarkedLength() : 0;
}

// Destroying one filter destroys the whole chain on both sides of it. The links are cut at both
// ends before each `delete`, or the neighbour's destructor would come back and delete this filter
// again. Linked filters must therefore be on the heap, or be detached first.
ZtTextFilter::~ZtTextFilter()
{
    ZtTextFilter* reader = m_reader;
    ZtTextFilter* source = m_source;
    m_reader = nullptr;
    m_source = nullptr;
    if (reader != nullptr) {
        reader->m_source = nullptr;
        delete reader;
    }
    if (source != nullptr) {
        source->m_reader = nullptr;
        delete source;
    }
}

bool ZtTextFilter::PlaceBefore(ZtTextFilter* reader)
{
    m_reader = reader;
    reader->m_source = this;
    return true;
}

bool ZtTextFilter::PlaceAfter(ZtTextFilter* source)
{
    m_source = source;
    source->m_reader = this;
    return true;
}

// Clears this filter's links only; a neighbour still points here until it is detached too.
void ZtTextFilter::Detach()
{
    m_reader = nullptr;
    m_source = nullptr;
}

// ---- Native source.

ZtTextFilterNativeSource::ZtTextFilterNativeSource(const ZtNativeChar* chars, uint32_t count, bool backwards)
{
    Reset(chars, count, backwards);
}

// The characters are not copied, so they must stay in place while the filter reads them.
void ZtTextFilterNativeSource::Reset(const ZtNativeChar* chars, uint32_t count, bool backwards)
{
    m_chars = chars;
    m_count = count;
    m_cursor = 0;
    // No mark yet: adding 1 in `GetMarkedLength` wraps this to 0, while a mark at cursor 4 gives
    // 5.
    m_mark = UINT32_MAX;
    m_backwards = backwards;
}

// Reads without moving: repeated calls give the same code point until `AdvanceCursor`. Backwards
// the cursor counts from the end, so with 5 characters cursor 0 reads index 4.
ZtCodepoint ZtTextFilterNativeSource::GetNextCodepoint()
{
    if (m_cursor >= m_count) return kNativeEnd;
    ZtNativeChar byte = m_chars[m_backwards ? m_count - m_cursor - 1 : m_cursor];
    return ZtUnicodeWindows1252ToCodepoint(byte);
}

bool ZtTextFilterNativeSource::AdvanceCursor()
{
    if (m_cursor < m_count) m_cursor++;
    return m_cursor < m_count;
}

bool ZtTextFilterNativeSource::HasData()
{
    return m_cursor < m_count;
}

void ZtTextFilterNativeSource::MarkText()
{
    m_mark = m_cursor;
}

uint32_t ZtTextFilterNativeSource::GetMarkedLength()
{
    return m_mark + 1;
}

bool ZtTextFilterNativeSource::PlaceAfter(ZtTextFilter*)
{
    return false;
}

// ---- UTF-16 source.

ZtTextFilterUTF16Source::ZtTextFilterUTF16Source(const ZtChar* chars, uint32_t count, bool backwards)
{
    Reset(chars, count, backwards);
}

void ZtTextFilterUTF16Source::Reset(const ZtChar* chars, uint32_t count, bool backwards)
{
    m_chars = chars;
    m_count = count;
    m_cursor = 0;
    m_mark = UINT32_MAX;
    m_backwards = backwards;
    m_pair = false;
}

// An unpaired surrogate comes back as its own unit. Backwards the cursor stands on the last unit
// of a pair: for the units 0061 D83D DE00, cursor 0 joins indexes 1 and 2 into U+1F600, and cursor
// 2 reads index 0.
ZtCodepoint ZtTextFilterUTF16Source::GetNextCodepoint()
{
    m_pair = false;
    if (m_cursor >= m_count) return kUTF16End;
    if (!m_backwards) {
        ZtChar unit = m_chars[m_cursor];
        if (U16_IS_LEAD(unit) && m_cursor + 1 < m_count && U16_IS_TRAIL(m_chars[m_cursor + 1])) {
            m_pair = true;
            return ZtUnicodeSurrogatesToCodepoint(unit, m_chars[m_cursor + 1]);
        }
        return unit;
    }
    uint32_t at = m_count - m_cursor - 1;
    ZtChar unit = m_chars[at];
    if (U16_IS_TRAIL(unit) && at > 0 && U16_IS_LEAD(m_chars[at - 1])) {
        m_pair = true;
        return ZtUnicodeSurrogatesToCodepoint(m_chars[at - 1], unit);
    }
    return unit;
}

bool ZtTextFilterUTF16Source::AdvanceCursor()
{
    if (m_cursor < m_count) {
        // Whether the current code point is a pair is decided afresh: the caller need not have read it.
        GetNextCodepoint();
        m_cursor += m_pair ? 2 : 1;
        m_pair = false;
    }
    return m_cursor < m_count;
}

bool ZtTextFilterUTF16Source::HasData()
{
    return m_cursor < m_count;
}

void ZtTextFilterUTF16Source::MarkText()
{
    m_mark = m_cursor;
}

uint32_t ZtTextFilterUTF16Source::GetMarkedLength()
{
    return m_mark + 1;
}

bool ZtTextFilterUTF16Source::PlaceAfter(ZtTextFilter*)
{
    return false;
}

// ---- Case folding.

ZtCodepoint ZtTextFilterCaseFolding::GetNextCodepoint()
{
    // Simple folding maps one code point to one, so no buffer is needed and the cursor stays in
    // step with the source; U+00DF stays as it is rather than turning into two letters. Both end
    // values fold to themselves.
    return ZtCodepoint(u_foldCase(UChar32(m_source->GetNextCodepoint()), U_FOLD_CASE_DEFAULT));
}

bool ZtTextFilterCaseFolding::AdvanceCursor()
{
    return m_source->AdvanceCursor();
}

bool ZtTextFilterCaseFolding::HasData()
{
    return m_source->HasData();
}

// ---- Normalising.

ZtTextFilterNormalizing::ZtTextFilterNormalizing(const ZtTextFilterNormalizing& other) : ZtTextFilter(other)
{
    *this = other;
}

// Copies the reading state but not the links, which the owner of the copy sets. Only the `m_count`
// units in use are copied.
ZtTextFilterNormalizing& ZtTextFilterNormalizing::operator=(const ZtTextFilterNormalizing& other)
{
    if (this == &other) return *this;
    m_count = other.m_count;
    m_index = other.m_index;
    m_segment_start = other.m_segment_start;
    m_segment_end = other.m_segment_end;
    m_mark = other.m_mark;
    m_backwards = other.m_backwards;
    m_primed = other.m_primed;
    std::memcpy(m_buffer, other.m_buffer, m_count * sizeof(ZtChar));
    return *this;
}

// Nothing is read here, as the source may not be linked yet (the chain's constructor resets before
// it links). The first read, advance or mark calls `Refill`.
void ZtTextFilterNormalizing::Reset(bool backwards)
{
    m_backwards = backwards;
    m_primed = false;
    m_count = 0;
    m_index = 0;
}

// Collects the next segment from the source and normalises it into the buffer. Forwards a segment
// starts at the source's current code point and takes the following code points up to one that has a
// boundary before it; backwards it takes code points up to and including one that has a boundary
// before it.
void ZtTextFilterNormalizing::Refill()
{
    m_primed = true;
    m_source->MarkText();
    // Marking is how the filter learns the source's offset: the marked length is that offset plus
    // 1.
    m_segment_start = m_source->GetMarkedLength() - 1;

    ZtChar collected[kSegmentUnits];
    // Backwards the array fills from its end down, so the units stand in text order as the
    // normaliser needs, and `start` moves instead of `end`.
    uint32_t start = m_backwards ? kSegmentUnits : 0;
    uint32_t end = start;
    const UNormalizer2* nfc = NFC();
    bool first = true;
    while (m_source->HasData()) {
        UChar32 c = UChar32(m_source->GetNextCodepoint());
        bool boundary_before = nfc == nullptr || unorm2_hasBoundaryBefore(nfc, c);
        uint32_t length = U16_LENGTH(c);
        if (!m_backwards) {
            // `first` lets the starting code point in although it may have a boundary before it;
            // otherwise the segment would stay empty. A full array ends the segment early and the
            // rest goes to the next one. For e, U+0301, x the segment is e and U+0301: units 0 to
            // 2, normalised to the single unit U+00E9.
            if (!first && (boundary_before || end + length > kSegmentUnits)) break;
            U16_APPEND_UNSAFE(collected, end, c);
        } else {
            if (!first && start < length) break;
            start -= length;
            uint32_t at = start;
            U16_APPEND_UNSAFE(collected, at, c);
        }
        first = false;
        m_source->AdvanceCursor();
        // Backwards the code point with the boundary belongs to the segment, so the check comes
        // after it is taken: from the end of x, e, U+0301 the accent is taken, then e, and x is
        // left for the next segment.
        if (m_backwards && boundary_before) break;
    }
    m_source->MarkText();
    m_segment_end = m_source->GetMarkedLength() - 1;

    m_index = 0;
    m_count = 0;
    uint32_t length = end - start;
    if (length == 0) return;
    UErrorCode status = U_ZERO_ERROR;
    int32_t normalized = -1;
    if (nfc != nullptr)
        normalized = unorm2_normalize(nfc, reinterpret_cast<const UChar*>(collected + start), int32_t(length),
                                      reinterpret_cast<UChar*>(m_buffer),
                                      int32_t(sizeof(m_buffer) / sizeof(ZtChar)), &status);
    // This also covers a result too long for `m_buffer`: the segment then stays unnormalised.
    // `m_buffer` must hold at least `kSegmentUnits` units for the copy.
    if (nfc == nullptr || U_FAILURE(status) || normalized < 0) {
        // Without a normaliser the text is compared as it stands.
        for (uint32_t i = 0; i < length; i++)
            m_buffer[i] = collected[start + i];
        normalized = int32_t(length);
    }
    m_count = uint32_t(normalized);
}

// The offset of the current code point in the source's units. Code points inside a segment lie at the
// segment's start plus their place in it, never at or past the segment's end, so a match that stops
// inside a segment covers only part of it.
uint32_t ZtTextFilterNormalizing::CurrentPosition() const
{
    if (m_index >= m_count) return m_segment_end;
    uint32_t position = m_segment_start + m_index;
    // Normalising can lengthen text: U+0958 is one unit but becomes U+0915 U+093C, so index 1
    // would give the segment's end and is held at its last unit.
    return position < m_segment_end ? position : m_segment_end - 1;
}

ZtCodepoint ZtTextFilterNormalizing::GetNextCodepoint()
{
    if (!m_primed) Refill();
    if (m_index >= m_count) return m_source->GetNextCodepoint();
    if (!m_backwards) {
        ZtChar unit = m_buffer[m_index];
        if (U16_IS_LEAD(unit) && m_index + 1 < m_count && U16_IS_TRAIL(m_buffer[m_index + 1]))
            return ZtUnicodeSurrogatesToCodepoint(unit, m_buffer[m_index + 1]);
        return unit;
    }
    uint32_t at = m_count - m_index - 1;
    ZtChar unit = m_buffer[at];
    if (U16_IS_TRAIL(unit) && at > 0 && U16_IS_LEAD(m_buffer[at - 1]))
        return ZtUnicodeSurrogatesToCodepoint(m_buffer[at - 1], unit);
    return unit;
}

bool ZtTextFilterNormalizing::AdvanceCursor()
{
    if (!m_primed) Refill();
    if (m_index < m_count) {
        m_index += GetNextCodepoint() > 0xFFFF ? 2 : 1;
        // Refilled at once, so that an empty buffer means the end of the text and not just of a
        // segment.
        if (m_index >= m_count) Refill();
    }
    return m_index < m_count;
}

bool ZtTextFilterNormalizing::HasData()
{
    if (!m_primed) Refill();
    return m_index < m_count;
}

void ZtTextFilterNormalizing::MarkText()
{
    if (!m_primed) Refill();
    // Kept here rather than in the source, whose mark each `Refill` moves and whose cursor already
    // stands past the buffered segment.
    m_mark = CurrentPosition();
}

uint32_t ZtTextFilterNormalizing::GetMarkedLength()
{
    return m_mark + 1;
}

bool ZtTextFilterNormalizing::PlaceAfter(ZtTextFilter* source)
{
    m_primed = false;
    return ZtTextFilter::PlaceAfter(source);
}

// ---- Chains.

ZtTextFilterChain::ZtTextFilterChain(const void* chars, uint32_t count, bool native, ZtStringOptions options,
                                     bool backwards)
    : m_is_native(native), m_folds(ZtStringOptionIsCaseless(options)),
      m_normalizes(!native && (options == kZtStringOptionCompareNormalized ||
                               options == kZtStringOptionCompareCaselessNormalized))
{
    if (native)
        m_native.Reset(static_cast<const ZtNativeChar*>(chars), count, backwards);
    else
        m_utf16.Reset(static_cast<const ZtChar*>(chars), count, backwards);
    if (m_normalizes) m_normalizing.Reset(backwards);
    Link();
}

ZtTextFilterChain::ZtTextFilterChain(const ZtTextFilterChain& other)
    : m_native(other.m_native), m_utf16(other.m_utf16), m_folding(other.m_folding),
      m_normalizing(other.m_normalizing), m_is_native(other.m_is_native), m_folds(other.m_folds),
      m_normalizes(other.m_normalizes)
{
    Link();
}

ZtTextFilterChain& ZtTextFilterChain::operator=(const ZtTextFilterChain& other)
{
    if (this == &other) return *this;
    Unlink();
    m_is_native = other.m_is_native;
    m_folds = other.m_folds;
    m_normalizes = other.m_normalizes;
    if (m_is_native)
        m_native = other.m_native;
    else
        m_utf16 = other.m_utf16;
    if (m_normalizes) m_normalizing = other.m_normalizing;
    Link();
    return *this;
}

ZtTextFilterChain::~ZtTextFilterChain()
{
    // The members are destroyed one by one: unlinked first, none takes the others with it.
    Unlink();
}

// Links the members in use: the source, then folding, then normalising. Linking keeps the normalising
// filter's state, so a copied chain goes on where the original was.
void ZtTextFilterChain::Link()
{
    m_last = m_is_native ? static_cast<ZtTextFilter*>(&m_native) : &m_utf16;
    if (m_folds) {
        m_last->m_reader = &m_folding;
        m_folding.m_source = m_last;
        m_last = &m_folding;
    }
    if (m_normalizes) {
        m_last->m_reader = &m_normalizing;
        // Set directly, not through `PlaceAfter`, which clears `m_primed`: the next read would
        // refill from a source already past the segment and lose what was still buffered.
        m_normalizing.m_source = m_last;
        m_last = &m_normalizing;
    }
}

// All four are detached, since `Detach` clears one side only. A link left over would make a
// member's destructor call `delete` on a filter inside the chain object.
void ZtTextFilterChain::Unlink()
{
    m_native.Detach();
    m_utf16.Detach();
    m_folding.Detach();
    m_normalizing.Detach();
}

namespace {

// Builds a chain on the heap, filter by filter; on failure whatever was made is destroyed.
ZtTextFilter* CreateChain(const void* chars, uint32_t count, bool native, ZtStringOptions options,
                          bool normalize, bool backwards)
{
    ZtTextFilter* last;
    if (native)
        last = new (std::nothrow)
            ZtTextFilterNativeSource(static_cast<const ZtNativeChar*>(chars), count, backwards);
    else
        last =
            new (std::nothrow) ZtTextFilterUTF16Source(static_cast<const ZtChar*>(chars), count, backwards);
    if (last == nullptr) return ZtErrorThrowOutOfMemory(), nullptr;

    if (ZtStringOptionIsCaseless(options)) {
        ZtTextFilter* folding = new (std::nothrow) ZtTextFilterCaseFolding();
        if (folding == nullptr) {
            delete last;
            return ZtErrorThrowOutOfMemory(), nullptr;
        }
        last->PlaceBefore(folding);
        last = folding;
    }
    if (normalize && !native &&
        (options == kZtStringOptionCompareNormalized ||
         options == kZtStringOptionCompareCaselessNormalized)) {
        ZtTextFilter* normalizing = new (std::nothrow) ZtTextFilterNormalizing(backwards);
        if (normalizing == nullptr) {
            // `last` takes the filters before it along, so this one call destroys the chain so
            // far.
            delete last;
            return ZtErrorThrowOutOfMemory(), nullptr;
        }
        normalizing->PlaceAfter(last);
        last = normalizing;
    }
    return last;
}

} // namespace

ZtTextFilter* ZtTextFilterCreate(const void* chars, uint32_t count, uint32_t storage_kind,
                                 ZtStringOptions options, bool backwards)
{
    return CreateChain(chars, count, storage_kind != kZtTextFilterStorageUTF16, options, true, backwards);
}

ZtTextFilter* ZtTextFilterCreateWithString(ZtStringRef string, ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    bool native = ZtStringRecordIsNative(record);
    const void* chars = native ? static_cast<const void*>(record->native_chars) : record->chars;
    // The first `false` leaves the normalising filter out whatever the option. The chain holds a
    // bare pointer and no reference, so the string must stay alive and unchanged while it is read.
    return CreateChain(chars, record->length, native, options, false, false);
}

ZtTextFilter* ZtTextFilterCreateWithData(ZtDataRef data, uint32_t storage_kind, ZtStringOptions options)
{
    uint32_t count = ZtDataGetLength(data);
    // Bytes to units: 7 bytes give 3 units, and the odd last byte is not read.
    if (storage_kind == kZtTextFilterStorageUTF16) count /= sizeof(ZtChar);
    return ZtTextFilterCreate(ZtDataGetBytePtr(data), count, storage_kind, options, false);
}

void ZtTextFilterDestroy(ZtTextFilter* filter)
{
    delete filter;
}
