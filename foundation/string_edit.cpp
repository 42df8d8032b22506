// Foundation strings: editing in place (adding, removing and replacing text, padding, find and
// replace, case mapping), normalised copies, and splitting into arrays and proper lists.
//
// Every edit keeps the record's invariants: an indirect string is made direct first, native text stays
// native while each added character has a native form, and the flag bits say no more than is true of
// the new text (the analysis runs again when they were cleared).

#include <cstring>

#include "foundation/include/zt_array.h"
#include "foundation/include/zt_error.h"
#include "foundation/include/zt_name.h"
#include "foundation/include/zt_proper_list.h"
#include "foundation/include/zt_string.h"
#include "foundation/include/zt_unicode.h"
#include "foundation/string_private.h"

namespace {

constexpr ZtRange kWholeText = {0, UINT32_MAX};

// The largest number of characters a string may hold.
constexpr uint32_t kMaximumLength = 0x7FFFFFFE;

// Find and replace builds its result in a buffer of this many characters, doubled as it fills.
constexpr uint32_t kReplaceBufferStart = 4096;

size_t CharSize(const ZtStringRecord* record)
{
    return ZtStringRecordIsNative(record) ? 1 : sizeof(ZtChar);
}

bool UnitsAreNative(const ZtChar* units, uint32_t count)
{
    ZtNativeChar ignored;
    for (uint32_t i = 0; i < count; i++)
        if (!ZtUnicodeCharMapToNative(units[i], ignored)) return false;
    return true;
}

// A source of text for an edit. When the source is the edited string itself, or could share its
// buffer, an immutable copy is held so that the text stays as it was while the target changes.
class Source
{
public:
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source()
    {
        if (m_held != nullptr) ZtValueRelease(m_held);
    }

    // The clamped range of `other` (null: no text). Fails only when a copy cannot be made.
    bool SetString(ZtStringRef target, ZtStringRef other, ZtRange range)
    {
        if (other == nullptr) {
            run = ZtStringRun{nullptr, 0, true};
            return true;
        }
        ZtStringRef source = other;
        if (other == target) {
            if (!ZtStringCopy(other, m_held)) return false;
            source = m_held;
        }
        run = ZtStringRecordRun(ZtStringRecordFollow(source), range);
        return true;
    }

    // Characters from the caller. A run that lies inside the buffer the target shows (the caller passed
    // a pointer it got from the string) is copied first: the target may take that buffer over and grow
    // it, which moves it.
    bool SetChars(ZtStringRef target, const void* chars, uint32_t count, bool native)
    {
        run = ZtStringRun{chars, count, native};
        if (count == 0) return true;
        if (!ZtStringRecordShowsChars(ZtStringRecordOf(target), chars)) return true;
        ZtStringRef copy;
        bool made = native
                        ? ZtStringCreateWithNativeChars(static_cast<const ZtNativeChar*>(chars), count, copy)
                        : ZtStringCreateWithChars(static_cast<const ZtChar*>(chars), count, copy);
        if (!made) return false;
        m_held = copy;
        run = ZtStringRecordRun(ZtStringRecordFollow(copy), kWholeText);
        return true;
    }

    ZtStringRun run = {nullptr, 0, true};

private:
    ZtStringRef m_held = nullptr;
};

// Readies a record to take `run`: direct, and UTF-16 when the run holds a unit without a native form.
// On failure the text is as it was.
bool PrepareFor(ZtStringRecord* record, const ZtStringRun& run)
{
    if (!ZtStringResolveIndirect(record)) return false;
    if (ZtStringRecordIsNative(record) && !run.native &&
        !UnitsAreNative(static_cast<const ZtChar*>(run.chars), run.length))
        return ZtStringWiden(record);
    return true;
}

// Writes a run into room already made at `at` of a prepared record; true when every character
// written has a native form.
bool WriteRun(ZtStringRecord* record, uint32_t at, const ZtStringRun& run)
{
    if (run.length == 0) return true;
    if (ZtStringRecordIsNative(record)) {
        if (run.native) {
            std::memcpy(record->native_chars + at, run.chars, run.length);
        } else {
            uint32_t ignored;
            ZtUnicodeCharsMapToNative(static_cast<const ZtChar*>(run.chars), run.length,
                                      record->native_chars + at, ignored, '?');
        }
        return true;
    }
    if (run.native) {
        ZtUnicodeCharsMapFromNative(static_cast<const ZtNativeChar*>(run.chars), run.length,
                                    record->chars + at);
        return true;
    }
    return ZtUnicodeCharsCopyTestingNative(record->chars + at, static_cast<const ZtChar*>(run.chars),
                                           run.length, true);
}

// The flags after characters were added: native text keeps its traits; UTF-16 text keeps can-be-native
// (with basic and trivial) only when it had it and everything added has a native form.
void UpdateFlagsAfterAdding(ZtStringRecord* record, bool added_native)
{
    if (ZtStringRecordIsNative(record) ||
        (added_native && ZtStringRecordHas(record, kZtStringFlagCanBeNative)))
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
    else
        ZtStringRecordClear(record, kZtStringFlagsNativeTraits);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
}

// `repeat` copies of a run at `index` (clamped) of a mutable string.
bool InsertRun(ZtStringRef string, uint32_t index, const ZtStringRun& run, uint32_t repeat)
{
    if (run.length == 0 || repeat == 0) return true;
    uint64_t total = uint64_t(run.length) * repeat;
    if (total > kMaximumLength) return ZtErrorThrowOutOfMemory();
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!PrepareFor(record, run)) return false;
    if (index > record->length) index = record->length;
    if (!ZtStringMakeRoom(record, index, uint32_t(total))) return false;
    bool added_native = true;
    for (uint32_t copy = 0; copy < repeat; copy++)
        added_native = WriteRun(record, index + copy * run.length, run) && added_native;
    UpdateFlagsAfterAdding(record, added_native);
    return true;
}

bool InsertChars(ZtStringRef string, uint32_t index, const void* chars, uint32_t count, bool native)
{
    Source source;
    if (!source.SetChars(string, chars, count, native)) return false;
    return InsertRun(string, index, source.run, 1);
}

bool InsertCodepoint(ZtStringRef string, uint32_t index, ZtCodepoint codepoint)
{
    ZtChar units[2];
    uint32_t count = ZtStringCodepointToSurrogates(codepoint, units);
    return InsertRun(string, index, ZtStringRun{units, count, false}, 1);
}

bool InsertSubstring(ZtStringRef string, uint32_t index, ZtStringRef other, ZtRange range)
{
    Source source;
    if (!source.SetString(string, other, range)) return false;
    return InsertRun(string, index, source.run, 1);
}

uint32_t EndOf(ZtStringRef string)
{
    return ZtStringGetLength(string);
}

// ---- Find and replace.

// A result built piece by piece in a buffer that starts at 4096 characters and doubles until the next
// piece fits, with room kept for the terminating zero.
class Builder
{
public:
    explicit Builder(bool native) : m_char_size(native ? 1 : sizeof(ZtChar)) {}
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() { ZtMemoryDeallocate(m_buffer); }

    // Appends a run, widening native characters into a UTF-16 result.
    bool Put(const ZtStringRun& run)
    {
        if (run.length == 0) return true;
        if (!Reserve(run.length)) return false;
        uint8_t* at = static_cast<uint8_t*>(m_buffer) + size_t(m_length) * m_char_size;
        if (m_char_size == 1 || !run.native)
            std::memcpy(at, run.chars, size_t(run.length) * m_char_size);
        else
            ZtUnicodeCharsMapFromNative(static_cast<const ZtNativeChar*>(run.chars), run.length,
                                        reinterpret_cast<ZtChar*>(at));
        m_length += run.length;
        return true;
    }

    // Makes sure there is a buffer, even for an empty result.
    bool Finish() { return Reserve(0); }

    // Gives the finished buffer (zero-terminated) to the record in place of its own.
    void GiveTo(ZtStringRecord* record)
    {
        std::memset(static_cast<uint8_t*>(m_buffer) + size_t(m_length) * m_char_size, 0, m_char_size);
        ZtStringRecordFreeChars(record);
        record->native_chars = static_cast<ZtNativeChar*>(m_buffer);
        record->length = m_length;
        record->capacity = m_size - 1;
        m_buffer = nullptr;
    }

private:
    bool Reserve(uint32_t count)
    {
        if (count > kMaximumLength - m_length) return ZtErrorThrowOutOfMemory();
        uint64_t needed = uint64_t(m_length) + count + 1;
        if (m_buffer != nullptr && needed <= m_size) return true;
        uint64_t size = m_size != 0 ? m_size : kReplaceBufferStart;
        while (size < needed)
            size *= 2;
        if (size > uint64_t(kMaximumLength) + 1) size = uint64_t(kMaximumLength) + 1;
        void* grown;
        if (!ZtMemoryReallocate(m_buffer, size_t(size) * m_char_size, grown)) return false;
        m_buffer = grown;
        m_size = uint32_t(size);
        return true;
    }

    size_t m_char_size;
    void* m_buffer = nullptr;
    uint32_t m_size = 0;
    uint32_t m_length = 0;
};

// The piece [from, from + count) of a direct record as a run in its own storage.
ZtStringRun Piece(const ZtStringRecord* record, uint32_t from, uint32_t count)
{
    return ZtStringRecordRun(record, ZtRange{from, count});
}

// Copies the text with every occurrence replaced into `builder`; false on failure. `r_replaced` tells
// whether anything was found.
bool BuildReplaced(ZtStringRef string, ZtStringRef pattern, const ZtStringRun& replacement,
                   ZtStringOptions options, Builder& builder, bool& r_replaced)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    uint32_t length = record->length;
    uint32_t position = 0;
    r_replaced = false;
    while (position < length) {
        ZtRange found;
        if (!ZtStringFind(string, ZtRange{position, length - position}, pattern, options, &found)) break;
        // A match that covers no characters cannot move the walk on.
        if (ZT_NEVER(found.length == 0)) break;
        if (!builder.Put(Piece(record, position, found.offset - position)) || !builder.Put(replacement))
            return false;
        position = found.offset + found.length;
        r_replaced = true;
    }
    return builder.Put(Piece(record, position, length - position)) && builder.Finish();
}

bool SameFold(ZtNativeChar a, ZtNativeChar b)
{
    return ZtNativeCharFoldByTable(a) == ZtNativeCharFoldByTable(b);
}

// One native byte for another throughout native text, in place.
void ReplaceNativeByte(ZtStringRecord* record, ZtNativeChar pattern, ZtNativeChar replacement, bool caseless)
{
    for (uint32_t i = 0; i < record->length; i++) {
        ZtNativeChar& byte = record->native_chars[i];
        if (byte == pattern || (caseless && SameFold(byte, pattern))) byte = replacement;
    }
}

// ---- Case mapping.

// Takes a new UTF-16 buffer of mapped text (from the Unicode layer, `count` units plus room for a zero)
// in place of the record's own. The mapping may change lengths, split or join surrogate pairs and add
// combining marks, so the analysis runs again; can-be-native holds only when it held before and every
// new unit has a native form.
void TakeMappedUnits(ZtStringRecord* record, ZtChar* units, uint32_t count)
{
    bool native = ZtStringRecordHas(record, kZtStringFlagCanBeNative) && UnitsAreNative(units, count);
    units[count] = 0;
    ZtStringRecordFreeChars(record);
    record->chars = units;
    record->length = count;
    record->capacity = count;
    if (native)
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
    else
        ZtStringRecordClear(record, kZtStringFlagsNativeTraits);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
}

void MapNativeBytes(ZtStringRecord* record, bool upper)
{
    if (upper)
        ZtNativeCharsUppercase(record->native_chars, record->length);
    else
        ZtNativeCharsLowercase(record->native_chars, record->length);
    ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
}

enum class CaseMapping
{
    Fold,
    Lower,
    Upper,
};

bool MapCase(ZtStringRef string, CaseMapping mapping, ZtLocaleRef locale)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringResolveIndirect(record)) return false;
    if (ZtStringRecordIsNative(record)) {
        MapNativeBytes(record, mapping == CaseMapping::Upper);
        return true;
    }
    if (record->length == 0) return true;
    ZtChar* units;
    uint32_t count;
    bool mapped = false;
    switch (mapping) {
    case CaseMapping::Fold:
        mapped = ZtUnicodeFold(record->chars, record->length, units, count);
        break;
    case CaseMapping::Lower:
        mapped = ZtUnicodeLowercase(locale, record->chars, record->length, units, count);
        break;
    case CaseMapping::Upper:
        mapped = ZtUnicodeUppercase(locale, record->chars, record->length, units, count);
        break;
    }
    if (!mapped) return false;
    TakeMappedUnits(record, units, count);
    return true;
}

// ---- Normal forms.

typedef bool (*Normalizer)(const ZtChar* chars, uint32_t count, ZtChar*& r_units, uint32_t& r_count);

// The text in UTF-16 (native text widened into a temporary buffer) normalised into a new string.
bool NormalizedCopy(ZtStringRef string, Normalizer normalize, ZtStringRef& r_normalized)
{
    ZtStringRecord* record = ZtStringRecordFollow(string);
    if (record->length == 0) return ZtStringCopy(string, r_normalized);
    const ZtChar* chars = record->chars;
    ZtChar* widened = nullptr;
    if (ZtStringRecordIsNative(record)) {
        if (!ZtMemoryAllocateTyped(size_t(record->length) * sizeof(ZtChar), widened)) return false;
        ZtUnicodeCharsMapFromNative(record->native_chars, record->length, widened);
        chars = widened;
    }
    ZtChar* units;
    uint32_t count;
    bool normalized = normalize(chars, record->length, units, count);
    ZtMemoryDeallocate(widened);
    if (!normalized) return false;
    bool created = ZtStringCreateWithChars(units, count, r_normalized);
    ZtMemoryDeallocate(units);
    return created;
}

// ---- Splitting.

// Walks the elements of a string between occurrences of a delimiter.
class ElementWalk
{
public:
    ElementWalk(ZtStringRef string, ZtStringRef delimiter, ZtStringOptions options)
        : m_string(string), m_delimiter(delimiter), m_options(options), m_length(ZtStringGetLength(string))
    {}

    // The next element's range; false when the walk has reached the end of the text.
    bool Next(ZtRange& r_element)
    {
        if (m_position >= m_length) return false;
        ZtRange found;
        uint32_t rest = m_length - m_position;
        if (ZtStringFind(m_string, ZtRange{m_position, rest}, m_delimiter, m_options, &found) &&
            found.length != 0) {
            r_element = ZtRange{m_position, found.offset - m_position};
            m_position = found.offset + found.length;
        } else {
            r_element = ZtRange{m_position, rest};
            m_position = m_length;
        }
        return true;
    }

private:
    ZtStringRef m_string;
    ZtStringRef m_delimiter;
    ZtStringOptions m_options;
    uint32_t m_length;
    uint32_t m_position = 0;
};

// Stores one keyed element: the text up to the first key delimiter is the key, the rest the value.
bool StoreKeyedElement(ZtArrayRef array, ZtStringRef string, ZtRange element, ZtStringRef key_delimiter,
                       ZtStringOptions options)
{
    ZtRange key_range = element;
    ZtRange value_range = ZtRange{element.offset + element.length, 0};
    ZtRange found;
    if (ZtStringFind(string, element, key_delimiter, options, &found) && found.length != 0) {
        key_range = ZtRange{element.offset, found.offset - element.offset};
        uint32_t value_start = found.offset + found.length;
        value_range = ZtRange{value_start, element.offset + element.length - value_start};
    }
    ZtStringRef key_text;
    if (!ZtStringCopySubstring(string, key_range, key_text)) return false;
    ZtNameRef key;
    bool named = ZtNameCreate(key_text, key);
    ZtValueRelease(key_text);
    if (!named) return false;
    ZtStringRef value;
    bool stored = ZtStringCopySubstring(string, value_range, value);
    if (stored) {
        stored = ZtArrayStoreValue(array, true, key, value);
        ZtValueRelease(value);
    }
    ZtValueRelease(key);
    return stored;
}

bool StoreIndexedElement(ZtArrayRef array, ZtStringRef string, ZtRange element, uint32_t index)
{
    ZtStringRef value;
    if (!ZtStringCopySubstring(string, element, value)) return false;
    bool stored = ZtArrayStoreValueAtIndex(array, index, value);
    ZtValueRelease(value);
    return stored;
}

} // namespace

// ---- Adding text.

bool ZtStringAppendNativeChars(ZtStringRef string, const ZtNativeChar* native_chars, uint32_t count)
{
    // A mutable string takes the quick way of building text, as ZtStringAppend does.
    if (ZtStringRecordHas(ZtStringRecordOf(string), kZtStringFlagMutable))
        return ZtStringAppendNativeCharsToMutable(string, native_chars, count);
    return InsertChars(string, EndOf(string), native_chars, count, true);
}

bool ZtStringAppendNativeChar(ZtStringRef string, ZtNativeChar native_char)
{
    return InsertRun(string, EndOf(string), ZtStringRun{&native_char, 1, true}, 1);
}

bool ZtStringAppendChars(ZtStringRef string, const ZtChar* chars, uint32_t count)
{
    return InsertChars(string, EndOf(string), chars, count, false);
}

bool ZtStringAppendChar(ZtStringRef string, ZtChar unit)
{
    return InsertRun(string, EndOf(string), ZtStringRun{&unit, 1, false}, 1);
}

bool ZtStringAppendCodepoint(ZtStringRef string, ZtCodepoint codepoint)
{
    return InsertCodepoint(string, EndOf(string), codepoint);
}

// Appending takes the quick way of building text, which writes into the spare room directly.
bool ZtStringAppend(ZtStringRef string, ZtStringRef other)
{
    return ZtStringAppendSubstringToMutable(string, other, kWholeText);
}

bool ZtStringAppendSubstring(ZtStringRef string, ZtStringRef other, ZtRange range)
{
    return ZtStringAppendSubstringToMutable(string, other, range);
}

bool ZtStringPrependNativeChars(ZtStringRef string, const ZtNativeChar* native_chars, uint32_t count)
{
    return InsertChars(string, 0, native_chars, count, true);
}

bool ZtStringPrependNativeChar(ZtStringRef string, ZtNativeChar native_char)
{
    return InsertRun(string, 0, ZtStringRun{&native_char, 1, true}, 1);
}

bool ZtStringPrependChars(ZtStringRef string, const ZtChar* chars, uint32_t count)
{
    return InsertChars(string, 0, chars, count, false);
}

bool ZtStringPrependChar(ZtStringRef string, ZtChar unit)
{
    return InsertRun(string, 0, ZtStringRun{&unit, 1, false}, 1);
}

bool ZtStringPrependCodepoint(ZtStringRef string, ZtCodepoint codepoint)
{
    return InsertCodepoint(string, 0, codepoint);
}

bool ZtStringPrepend(ZtStringRef string, ZtStringRef other)
{
    return InsertSubstring(string, 0, other, kWholeText);
}

bool ZtStringPrependSubstring(ZtStringRef string, ZtStringRef other, ZtRange range)
{
    return InsertSubstring(string, 0, other, range);
}

bool ZtStringInsertNativeChars(ZtStringRef string, uint32_t index, const ZtNativeChar* native_chars,
                               uint32_t count)
{
    return InsertChars(string, index, native_chars, count, true);
}

bool ZtStringInsertNativeChar(ZtStringRef string, uint32_t index, ZtNativeChar native_char)
{
    return InsertRun(string, index, ZtStringRun{&native_char, 1, true}, 1);
}

bool ZtStringInsertChars(ZtStringRef string, uint32_t index, const ZtChar* chars, uint32_t count)
{
    return InsertChars(string, index, chars, count, false);
}

bool ZtStringInsertChar(ZtStringRef string, uint32_t index, ZtChar unit)
{
    return InsertRun(string, index, ZtStringRun{&unit, 1, false}, 1);
}

bool ZtStringInsertCodepoint(ZtStringRef string, uint32_t index, ZtCodepoint codepoint)
{
    return InsertCodepoint(string, index, codepoint);
}

bool ZtStringInsert(ZtStringRef string, uint32_t index, ZtStringRef other)
{
    return InsertSubstring(string, index, other, kWholeText);
}

bool ZtStringInsertSubstring(ZtStringRef string, uint32_t index, ZtStringRef other, ZtRange range)
{
    return InsertSubstring(string, index, other, range);
}

bool ZtStringPad(ZtStringRef string, uint32_t index, uint32_t count, ZtStringRef pad)
{
    // Without a pad string the room is filled with spaces rather than left undefined.
    static const ZtNativeChar kSpace = ' ';
    if (pad == nullptr) return InsertRun(string, index, ZtStringRun{&kSpace, 1, true}, count);
    Source source;
    if (!source.SetString(string, pad, kWholeText)) return false;
    return InsertRun(string, index, source.run, count);
}

// ---- Removing and replacing.

bool ZtStringRemove(ZtStringRef string, ZtRange range)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringResolveIndirect(record)) return false;
    ZtRange clamped = ZtStringClampRange(range, record->length);
    if (clamped.length == 0) return true;
    size_t char_size = CharSize(record);
    uint32_t tail = clamped.offset + clamped.length;
    std::memmove(record->native_chars + size_t(clamped.offset) * char_size,
                 record->native_chars + tail * char_size, (size_t(record->length - tail) + 1) * char_size);
    record->length -= clamped.length;
    // Joining the two sides may pair surrogates or combine characters: the analysis runs again.
    if (ZtStringRecordIsNative(record)) {
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
        ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    } else {
        ZtStringRecordClear(record, kZtStringFlagsNativeTraits | kZtStringFlagsChangeCleared);
    }
    return true;
}

bool ZtStringSubstring(ZtStringRef string, ZtRange range)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringResolveIndirect(record)) return false;
    ZtRange clamped = ZtStringClampRange(range, record->length);
    size_t char_size = CharSize(record);
    std::memmove(record->native_chars, record->native_chars + size_t(clamped.offset) * char_size,
                 size_t(clamped.length) * char_size);
    std::memset(record->native_chars + size_t(clamped.length) * char_size, 0, char_size);
    record->length = clamped.length;
    return true;
}

bool ZtStringReplace(ZtStringRef string, ZtRange range, ZtStringRef replacement)
{
    Source source;
    if (!source.SetString(string, replacement, kWholeText)) return false;
    const ZtStringRun& run = source.run;
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!PrepareFor(record, run)) return false;
    ZtRange clamped = ZtStringClampRange(range, record->length);
    uint32_t end = clamped.offset + clamped.length;
    if (run.length > clamped.length) {
        if (!ZtStringMakeRoom(record, end, run.length - clamped.length)) return false;
    } else if (run.length < clamped.length) {
        size_t char_size = CharSize(record);
        std::memmove(record->native_chars + (size_t(clamped.offset) + run.length) * char_size,
                     record->native_chars + end * char_size, (size_t(record->length - end) + 1) * char_size);
        record->length -= clamped.length - run.length;
    }
    UpdateFlagsAfterAdding(record, WriteRun(record, clamped.offset, run));
    return true;
}

bool ZtStringFindAndReplace(ZtStringRef string, ZtStringRef pattern, ZtStringRef replacement,
                            ZtStringOptions options)
{
    // The pattern and the replacement are read while the result is built, so either may be the string
    // itself; the string's own buffer is only given up at the end. A copy of the replacement is taken
    // before the string is made direct, since copying a mutable string makes it indirect.
    Source source;
    if (!source.SetString(string, replacement, kWholeText)) return false;
    const ZtStringRun& with = source.run;
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringResolveIndirect(record)) return false;
    if (ZtStringIsEmpty(pattern) || record->length == 0) return true;
    if (ZtStringRecordIsNative(record) && !ZtStringIsNative(pattern) &&
        ZtStringCantBeEqualToNative(pattern, options))
        return true;
    bool was_native_capable =
        ZtStringRecordIsNative(record) || ZtStringRecordHas(record, kZtStringFlagCanBeNative);

    if (ZtStringRecordIsNative(record) && ZtStringIsNative(pattern) && with.native) {
        if (ZtStringGetLength(pattern) == 1 && with.length == 1) {
            ReplaceNativeByte(record, ZtStringGetNativeCharAtIndex(pattern, 0),
                              *static_cast<const ZtNativeChar*>(with.chars),
                              ZtStringOptionIsCaseless(options));
        } else {
            Builder builder(true);
            bool replaced;
            if (!BuildReplaced(string, pattern, with, options, builder, replaced)) return false;
            if (replaced) builder.GiveTo(record);
        }
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
        ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
        return true;
    }

    Builder builder(false);
    bool replaced;
    if (!BuildReplaced(string, pattern, with, options, builder, replaced)) return false;
    // Nothing found: the text stays as it is, in the form it has.
    if (!replaced) return true;
    builder.GiveTo(record);
    ZtStringRecordSet(record, kZtStringFlagUnicode);
    bool replacement_native_capable =
        with.native || replacement == nullptr || ZtStringCanBeNative(replacement);
    if (was_native_capable && replacement_native_capable)
        ZtStringRecordSet(record, kZtStringFlagsNativeTraits);
    else
        ZtStringRecordClear(record, kZtStringFlagsNativeTraits);
    ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
    return true;
}

bool ZtStringFindAndReplaceChar(ZtStringRef string, ZtCodepoint character, ZtCodepoint replacement,
                                ZtStringOptions options)
{
    ZtStringRecord* record = ZtStringRecordOf(string);
    if (!ZtStringResolveIndirect(record)) return false;
    if (character <= 0xFFFF && replacement <= 0xFFFF && options == kZtStringOptionCompareExact) {
        ZtChar unit = ZtChar(character);
        ZtChar with = ZtChar(replacement);
        if (!ZtStringRecordIsNative(record)) {
            bool changed = false;
            for (uint32_t i = 0; i < record->length; i++)
                if (record->chars[i] == unit) {
                    record->chars[i] = with;
                    changed = true;
                }
            if (changed) {
                // A surrogate written or overwritten may make or break a pair.
                ZtNativeChar ignored;
                UpdateFlagsAfterAdding(record, ZtUnicodeCharMapToNative(with, ignored));
            }
            return true;
        }
        ZtNativeChar native_unit, native_with;
        // A character without a native form occurs nowhere in native text.
        if (!ZtUnicodeCharMapToNative(unit, native_unit)) return true;
        if (ZtUnicodeCharMapToNative(with, native_with)) {
            ReplaceNativeByte(record, native_unit, native_with, false);
            ZtStringRecordClear(record, kZtStringFlagsChangeCleared);
            return true;
        }
    }
    ZtChar pattern_units[2], replacement_units[2];
    uint32_t pattern_count = ZtStringCodepointToSurrogates(character, pattern_units);
    uint32_t replacement_count = ZtStringCodepointToSurrogates(replacement, replacement_units);
    ZtStringRef pattern_string, replacement_string;
    if (!ZtStringCreateWithChars(pattern_units, pattern_count, pattern_string)) return false;
    if (!ZtStringCreateWithChars(replacement_units, replacement_count, replacement_string)) {
        ZtValueRelease(pattern_string);
        return false;
    }
    bool replaced = ZtStringFindAndReplace(string, pattern_string, replacement_string, options);
    ZtValueRelease(replacement_string);
    ZtValueRelease(pattern_string);
    return replaced;
}

// ---- Case and normal forms.

bool ZtStringFold(ZtStringRef string, ZtStringOptions options)
{
    if (!ZtStringOptionIsCaseless(options)) return true;
    return MapCase(string, CaseMapping::Fold, nullptr);
}

bool ZtStringLowercase(ZtStringRef string, ZtLocaleRef locale)
{
    return MapCase(string, CaseMapping::Lower, locale);
}

bool ZtStringUppercase(ZtStringRef string, ZtLocaleRef locale)
{
    return MapCase(string, CaseMapping::Upper, locale);
}

bool ZtStringNormalizedCopyNFC(ZtStringRef string, ZtStringRef& r_normalized)
{
    if (ZtStringIsNative(string)) return ZtStringCopy(string, r_normalized);
    return NormalizedCopy(string, ZtUnicodeNormalizeNFC, r_normalized);
}

bool ZtStringNormalizedCopyNFKC(ZtStringRef string, ZtStringRef& r_normalized)
{
    return NormalizedCopy(string, ZtUnicodeNormalizeNFKC, r_normalized);
}

bool ZtStringNormalizedCopyNFD(ZtStringRef string, ZtStringRef& r_normalized)
{
    return NormalizedCopy(string, ZtUnicodeNormalizeNFD, r_normalized);
}

bool ZtStringNormalizedCopyNFKD(ZtStringRef string, ZtStringRef& r_normalized)
{
    return NormalizedCopy(string, ZtUnicodeNormalizeNFKD, r_normalized);
}

// ---- Splitting.

bool ZtStringSplit(ZtStringRef string, ZtStringRef delimiter, ZtStringRef key_delimiter,
                   ZtStringOptions options, ZtArrayRef& r_array)
{
    if (ZtStringIsEmpty(string)) {
        r_array = ZtRetain(kZtEmptyArray);
        return true;
    }
    ZtArrayRef array;
    if (!ZtArrayCreateMutable(array)) return false;
    ElementWalk walk(string, delimiter, options);
    ZtRange element;
    uint32_t index = 0;
    while (walk.Next(element)) {
        bool stored = key_delimiter != nullptr
                          ? StoreKeyedElement(array, string, element, key_delimiter, options)
                          : StoreIndexedElement(array, string, element, ++index);
        if (!stored) {
            ZtValueRelease(array);
            return false;
        }
    }
    if (!ZtArrayCopyAndRelease(array, r_array)) {
        ZtValueRelease(array);
        return false;
    }
    return true;
}

bool ZtStringSplitByDelimiter(ZtStringRef string, ZtStringRef delimiter, ZtStringOptions options,
                              ZtProperListRef& r_list)
{
    if (ZtStringIsEmpty(string)) {
        r_list = ZtRetain(kZtEmptyProperList);
        return true;
    }
    ZtValueRef* elements = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    auto release_elements = [&]() {
        for (uint32_t i = 0; i < count; i++)
            ZtValueRelease(elements[i]);
        ZtMemoryDeallocate(elements);
    };
    ElementWalk walk(string, delimiter, options);
    ZtRange element;
    while (walk.Next(element)) {
        if (count == capacity) {
            uint32_t grown_capacity = capacity == 0 ? 16 : capacity * 2;
            void* grown;
            if (!ZtMemoryReallocate(elements, size_t(grown_capacity) * sizeof(ZtValueRef), grown)) {
                release_elements();
                return false;
            }
            elements = static_cast<ZtValueRef*>(grown);
            capacity = grown_capacity;
        }
        ZtStringRef value;
        if (!ZtStringCopySubstring(string, element, value)) {
            release_elements();
            return false;
        }
        elements[count++] = value;
    }
    if (!ZtProperListCreateWithValuesAndRelease(elements, count, r_list)) {
        release_elements();
        return false;
    }
    return true;
}
