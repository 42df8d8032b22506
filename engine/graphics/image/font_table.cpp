// The stack-file font table.

#include "engine/graphics/image/font_table.h"

#include <cstring>

#include "engine/graphics/image/text_style.h"
#include "engine/system/file_handle.h"

namespace {

struct ZtFontTableEntry
{
    ZtNameRef name;
    uint16_t style;
    uint16_t size; // 15 bits, the unicode flag in bit 15
};

ZtFontTableEntry* s_entries = nullptr;
uint32_t s_count = 0;
uint32_t s_capacity = 0;
ZtFontTableObjectWalk s_walk = nullptr;

constexpr uint16_t kUnicodeFlag = 0x8000;
constexpr uint32_t kFirstCapacity = 32;
constexpr uint32_t kErrorFailed = 2;

uint16_t ZtFontTableSizeWord(uint16_t size, bool unicode)
{
    return uint16_t((size & 0x7FFF) | (unicode ? kUnicodeFlag : 0));
}

// ---- Stack-file forms of the record's fields: big-endian 16-bit integers and versioned strings (a
// compact length and UTF-8 from version 7000, a native string with a 16-bit length and a terminator
// before). The stack-file primitives (ZtIOReadStringVersioned and its kin) take these over once they
// exist.

uint32_t ZtFontTableWriteUInt16(ZtSystemFileHandle* stream, uint16_t value)
{
    uint8_t t_bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    return ZtFileWrite(t_bytes, 2, 1, stream);
}

uint32_t ZtFontTableReadUInt16(ZtSystemFileHandle* stream, uint16_t& r_value)
{
    uint8_t t_bytes[2];
    if (uint32_t t_error = ZtFileReadExact(t_bytes, 2, stream)) return t_error;
    r_value = uint16_t(t_bytes[0] << 8 | t_bytes[1]);
    return 0;
}

uint32_t ZtFontTableWriteString(ZtSystemFileHandle* stream, ZtStringRef string, bool utf8)
{
    uint8_t* t_bytes = nullptr;
    uint32_t t_count = 0;
    if (!ZtStringConvertToBytes(string, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative, false,
                                t_bytes, t_count))
        return kErrorFailed;
    uint32_t t_error;
    if (utf8) {
        // Compact length: one word below 0x4000, else the low 15 bits with bit 15 set, then the rest.
        t_error = t_count < 0x4000 ? ZtFontTableWriteUInt16(stream, uint16_t(t_count))
                                   : ZtFontTableWriteUInt16(stream, uint16_t(t_count | 0x8000));
        if (t_error == 0 && t_count >= 0x4000)
            t_error = ZtFontTableWriteUInt16(stream, uint16_t(t_count >> 15));
        if (t_error == 0 && t_count != 0) t_error = ZtFileWrite(t_bytes, t_count, 1, stream);
    } else {
        // The terminated form: the prefix counts the zero byte; an empty string is the prefix alone.
        uint32_t t_kept = t_count > 65534 ? 65534 : t_count;
        t_error = ZtFontTableWriteUInt16(stream, uint16_t(t_kept == 0 ? 0 : t_kept + 1));
        if (t_error == 0 && t_kept != 0) {
            uint8_t t_zero = 0;
            t_error = ZtFileWrite(t_bytes, t_kept, 1, stream);
            if (t_error == 0) t_error = ZtFileWrite(&t_zero, 1, 1, stream);
        }
    }
    ZtMemoryDeallocate(t_bytes);
    return t_error;
}

// The bytes still to come, or -1 when the stream cannot tell.
int64_t ZtFontTableRemaining(ZtSystemFileHandle* stream)
{
    int64_t t_size = ZtFileGetSize(stream), t_at = ZtFileTell(stream);
    return t_size >= 0 && t_at >= 0 && t_size >= t_at ? t_size - t_at : -1;
}

uint32_t ZtFontTableReadString(ZtSystemFileHandle* stream, bool utf8, ZtStringRef& r_string)
{
    uint32_t t_length, t_skip = 0;
    uint16_t t_word;
    if (uint32_t t_error = ZtFontTableReadUInt16(stream, t_word)) return t_error;
    if (utf8) {
        t_length = t_word;
        if (t_word & 0x8000) {
            uint16_t t_high;
            if (uint32_t t_error = ZtFontTableReadUInt16(stream, t_high)) return t_error;
            t_length = uint32_t(t_high) << 15 | (t_word & 0x7FFF);
        }
    } else {
        // The prefix counts the terminator, read and dropped.
        t_length = t_word == 0 ? 0 : t_word - 1u;
        t_skip = t_word == 0 ? 0 : 1;
    }
    int64_t t_remaining = ZtFontTableRemaining(stream);
    if (t_remaining >= 0 && int64_t(t_length) + t_skip > t_remaining) return kErrorFailed;
    void* t_bytes = nullptr;
    if (!ZtMemoryAllocate(t_length + t_skip, t_bytes)) return kErrorFailed;
    uint32_t t_error = t_length + t_skip == 0 ? 0 : ZtFileReadExact(t_bytes, t_length + t_skip, stream);
    if (t_error == 0 &&
        !ZtStringCreateWithBytes(t_bytes, t_length, utf8 ? kZtStringEncodingUTF8 : kZtStringEncodingNative,
                                 false, r_string))
        t_error = kErrorFailed;
    ZtMemoryDeallocate(t_bytes);
    return t_error;
}

// Makes room for one more entry: the table doubles from 32 and stops at the record's limit.
bool ZtFontTableGrow()
{
    if (s_count < s_capacity) return true;
    if (s_capacity >= kZtFontTableMaximumEntries) return false;
    uint32_t t_new = s_capacity == 0 ? kFirstCapacity : s_capacity * 2;
    if (t_new > kZtFontTableMaximumEntries) t_new = kZtFontTableMaximumEntries;
    uint32_t t_capacity = s_capacity;
    if (!ZtMemoryResizeArray(t_new, s_entries, t_capacity)) return false;
    s_capacity = t_capacity;
    return true;
}

} // namespace

bool ZtFontTableInitialize(void)
{
    s_entries = nullptr;
    s_count = s_capacity = 0;
    return true;
}

void ZtFontTableClear(void)
{
    for (uint32_t i = 0; i < s_count; ++i)
        ZtValueRelease(s_entries[i].name);
    ZtMemoryDeleteArray(s_entries);
    s_entries = nullptr;
    s_count = s_capacity = 0;
}

void ZtFontTableFinalize(void)
{
    ZtFontTableClear();
}

uint32_t ZtFontTableGetCount(void)
{
    return s_count;
}

void ZtFontTableGetEntry(uint32_t index, ZtNameRef& r_name, uint16_t& r_style, uint16_t& r_size,
                         bool& r_unicode)
{
    index &= 0xFFFF;
    if (index < s_count) {
        r_name = s_entries[index].name;
        r_style = s_entries[index].style;
        r_size = s_entries[index].size & 0x7FFF;
        r_unicode = (s_entries[index].size & kUnicodeFlag) != 0;
        return;
    }
    r_name = ZtNAME("Helvetica");
    r_style = kZtTextStylePlain;
    r_size = 14;
    r_unicode = false;
}

uint32_t ZtFontTableIndexOf(ZtNameRef name, uint16_t size, uint16_t style, bool unicode, bool add)
{
    uint16_t t_size = ZtFontTableSizeWord(size, unicode);
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_entries[i].name == name && s_entries[i].style == style && s_entries[i].size == t_size) return i;
    if (!add || !ZtFontTableGrow()) return kZtFontTableNoIndex;
    s_entries[s_count] = ZtFontTableEntry{ZtRetain(name), style, t_size};
    return s_count++;
}

uint32_t ZtFontTableFind(ZtNameRef name, uint16_t style, uint16_t size, bool unicode)
{
    return ZtFontTableIndexOf(name, size, style, unicode, false);
}

bool ZtFontTableVisitor::VisitObject(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style,
                                     bool unicode)
{
    if (has_font_attrs) ZtFontTableIndexOf(name, size, style, unicode, true);
    return true;
}

bool ZtFontTableVisitor::VisitField(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style,
                                    bool unicode)
{
    Remember(name, size, style);
    return VisitObject(has_font_attrs, name, size, style, unicode);
}

bool ZtFontTableVisitor::VisitBlock(ZtNameRef name, const uint16_t* size, const uint16_t* style)
{
    ZtFontTableIndexOf(name != nullptr ? name : m_name, size != nullptr ? *size : m_size,
                       style != nullptr ? *style : m_style, true, true);
    return true;
}

bool ZtFontTableVisitor::Remember(ZtNameRef name, uint16_t size, uint16_t style)
{
    m_name = name;
    m_size = size;
    m_style = style;
    return true;
}

void ZtFontTableSetObjectWalk(ZtFontTableObjectWalk walk)
{
    s_walk = walk;
}

void ZtFontTableBuild(ZtObject* object, uint32_t part)
{
    ZtFontTableClear();
    ZtFontTableVisitor t_visitor;
    if (s_walk != nullptr && object != nullptr) s_walk(object, part, t_visitor);
}

uint32_t ZtFontTableSave(ZtSystemFileHandle* stream, uint32_t version)
{
    bool t_utf8 = version >= 7000;
    uint32_t t_error = ZtFontTableWriteUInt16(stream, uint16_t(s_count));
    for (uint32_t i = 0; t_error == 0 && i < s_count; ++i) {
        const ZtFontTableEntry& t_entry = s_entries[i];
        t_error = ZtFontTableWriteUInt16(stream, t_entry.size & 0x7FFF);
        if (t_error == 0) t_error = ZtFontTableWriteUInt16(stream, t_entry.style);
        if (t_error != 0) break;
        ZtStringRef t_name = t_entry.name != nullptr ? ZtNameGetString(t_entry.name) : kZtEmptyString;
        if (t_entry.size & kUnicodeFlag) {
            ZtStringRef t_marked;
            if (!ZtStringFormat(t_marked, "%@,unicode", t_name)) return kErrorFailed;
            t_error = ZtFontTableWriteString(stream, t_marked, t_utf8);
            ZtValueRelease(t_marked);
        } else {
            t_error = ZtFontTableWriteString(stream, t_name, t_utf8);
        }
    }
    return t_error;
}

uint32_t ZtFontTableLoad(ZtSystemFileHandle* stream, uint32_t version)
{
    bool t_utf8 = version >= 7000;
    ZtFontTableClear();
    uint16_t t_count;
    if (uint32_t t_error = ZtFontTableReadUInt16(stream, t_count)) return t_error;
    // Each entry takes at least six bytes: a count the data cannot hold is refused before allocating.
    int64_t t_remaining = ZtFontTableRemaining(stream);
    if (t_remaining >= 0 && int64_t(t_count) * 6 > t_remaining) return kErrorFailed;
    if (t_count == 0) return 0;
    if (!ZtMemoryNewArray(t_count, s_entries)) return kErrorFailed;
    s_capacity = t_count;
    // The count grows with each entry read, so a failed read leaves only whole entries behind.
    for (uint32_t i = 0; i < t_count; ++i) {
        uint16_t t_size, t_style;
        ZtStringRef t_string = nullptr;
        uint32_t t_error = ZtFontTableReadUInt16(stream, t_size);
        if (t_error == 0) t_error = ZtFontTableReadUInt16(stream, t_style);
        if (t_error == 0) t_error = ZtFontTableReadString(stream, t_utf8, t_string);
        if (t_error != 0) return t_error;
        bool t_unicode = false;
        uint32_t t_comma;
        if (ZtStringFirstIndexOfChar(t_string, ',', 0, kZtStringOptionCompareExact, t_comma)) {
            t_unicode = true;
            ZtStringRef t_before;
            bool t_ok = ZtStringCopySubstring(t_string, ZtRangeMake(0, t_comma), t_before);
            ZtValueRelease(t_string);
            if (!t_ok) return kErrorFailed;
            t_string = t_before;
        }
        ZtNameRef t_name;
        bool t_ok = ZtNameCreate(t_string, t_name);
        ZtValueRelease(t_string);
        if (!t_ok) return kErrorFailed;
        s_entries[s_count++] = ZtFontTableEntry{t_name, t_style, ZtFontTableSizeWord(t_size, t_unicode)};
    }
    return 0;
}
