// The stack-file font table.

#include "engine/graphics/image/font_table.h"

#include "engine/core/engine_names.h"
#include "engine/graphics/image/text_style.h"
#include "engine/objects/io/stack_file_io.h"

namespace {

// Each entry owns one reference to its name, taken in ZtFontTableIndexOf or created by the load,
// and given back in ZtFontTableClear.
struct ZtFontTableEntry
{
    ZtNameRef name;
    uint16_t style;
    uint16_t size; // 15 bits, the unicode flag in bit 15
};

// Slots below s_count are whole entries, and s_count never passes s_capacity. An entry's position
// is the index other records store, so entries are appended and never reordered or removed singly.
ZtFontTableEntry* s_entries = nullptr;
uint32_t s_count = 0;
uint32_t s_capacity = 0;
ZtFontTableObjectWalk s_walk = nullptr;

constexpr uint16_t kUnicodeFlag = 0x8000;
constexpr uint32_t kFirstCapacity = 32;

// Packs size and flag into one word so that a lookup compares both at once: size 14 with the flag
// becomes 0x800E, without it 0x000E. Bit 15 of the size passed in is dropped.
uint16_t ZtFontTableSizeWord(uint16_t size, bool unicode)
{
    return uint16_t((size & 0x7FFF) | (unicode ? kUnicodeFlag : 0));
}

// Makes room for one more entry: the table doubles from 32 and stops at the record's limit.
bool ZtFontTableGrow()
{
    if (s_count < s_capacity) return true;
    // A full table answers false without raising an error, which is how ZtFontTableVisitor::Add
    // tells it from lack of memory.
    if (s_capacity >= kZtFontTableMaximumEntries) return false;
    uint32_t t_new = s_capacity == 0 ? kFirstCapacity : s_capacity * 2;
    // Doubling from 32 reaches 32768 and then 65536, which is cut to 65535 here. After a load the
    // doubling starts from the loaded count instead.
    if (t_new > kZtFontTableMaximumEntries) t_new = kZtFontTableMaximumEntries;
    uint32_t t_capacity = s_capacity;
    if (!ZtMemoryResizeArray(t_new, s_entries, t_capacity)) return false;
    s_capacity = t_capacity;
    return true;
}

} // namespace

// Drops the pointer without freeing anything, so it must run before entries exist;
// ZtFontTableClear empties a table in use.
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
    // kZtFontTableNoIndex becomes 0xFFFF here. The last possible index is 0xFFFE, so it always
    // falls through to the default entry below.
    index &= 0xFFFF;
    if (index < s_count) {
        r_name = s_entries[index].name;
        r_style = s_entries[index].style;
        r_size = s_entries[index].size & 0x7FFF;
        r_unicode = (s_entries[index].size & kUnicodeFlag) != 0;
        return;
    }
    r_name = g_nameHelvetica != nullptr ? g_nameHelvetica : ZtNAME("Helvetica");
    r_style = kZtTextStylePlain;
    r_size = 14;
    r_unicode = false;
}

// A linear search comparing names by pointer. Size comes before style here but after it in
// ZtFontTableFind; both are uint16_t, so the compiler won't notice a swap.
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

bool ZtFontTableVisitor::Add(ZtNameRef name, uint16_t size, uint16_t style, bool unicode)
{
    if (m_failed) return false;
    if (ZtFontTableIndexOf(name, size, style, unicode, true) != kZtFontTableNoIndex) return true;
    // A full table leaves the object to the default entry; lack of memory fails the build.
    ZtErrorRef pending = ZtErrorPeek();
    m_failed = pending != nullptr && ZtValueGetTypeInfo(pending) == kZtOutOfMemoryErrorTypeInfo;
    return !m_failed;
}

// An object without font attributes adds nothing and just reports whether the walk may go on.
bool ZtFontTableVisitor::VisitObject(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style,
                                     bool unicode)
{
    return !has_font_attrs ? !m_failed : Add(name, size, style, unicode);
}

bool ZtFontTableVisitor::VisitField(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style,
                                    bool unicode)
{
    // Remembered even when the field needs no entry itself, because its blocks may still inherit
    // these values.
    Remember(name, size, style);
    return VisitObject(has_font_attrs, name, size, style, unicode);
}

// Each attribute falls back on its own: a block setting only size 18 in a field of size 12 gets
// the field's name and style with 18. The field must therefore be visited or remembered before its
// blocks.
bool ZtFontTableVisitor::VisitBlock(ZtNameRef name, const uint16_t* size, const uint16_t* style)
{
    return Add(name != nullptr ? name : m_name, size != nullptr ? *size : m_size,
               style != nullptr ? *style : m_style, true);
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

// Clearing makes every index handed out earlier meaningless. The walk's own result is ignored, as
// the visitor's failure state decides; without a walk or an object the table stays empty and the
// build succeeds.
bool ZtFontTableBuild(ZtObject* object, uint32_t part)
{
    ZtFontTableClear();
    ZtFontTableVisitor t_visitor;
    if (s_walk != nullptr && object != nullptr) s_walk(object, part, t_visitor);
    if (!t_visitor.Failed()) return true;
    ZtFontTableClear();
    return ZtErrorThrowOutOfMemory();
}

namespace {

// A failure of the stream primitives leaves no error pending; the table's own failures are settled
// the same way, so that its status alone reports them.
uint32_t ZtFontTableSettle(uint32_t status)
{
    ZtErrorRef t_error;
    if (status != kZtIOStatusOk && ZtErrorCatch(t_error)) ZtValueRelease(t_error);
    return status;
}

// Writes the count, then size, style and name for each entry. The flag is masked out of the size
// and travels as a suffix on the name, so "Arial" with the flag is stored as "Arial,unicode".
uint32_t ZtFontTableSaveRecord(ZtSystemFileHandle* stream, uint32_t version)
{
    bool t_utf8 = version >= 7000;
    uint32_t t_error = ZtIOWriteUInt16(uint16_t(s_count), stream);
    for (uint32_t i = 0; t_error == 0 && i < s_count; ++i) {
        const ZtFontTableEntry& t_entry = s_entries[i];
        t_error = ZtIOWriteUInt16(t_entry.size & 0x7FFF, stream);
        if (t_error == 0) t_error = ZtIOWriteUInt16(t_entry.style, stream);
        if (t_error != 0) break;
        ZtStringRef t_name = t_entry.name != nullptr ? ZtNameGetString(t_entry.name) : kZtEmptyString;
        if (t_entry.size & kUnicodeFlag) {
            ZtStringRef t_marked;
            if (!ZtStringFormat(t_marked, "%@,unicode", t_name)) return kZtIOStatusError;
            t_error = ZtIOWriteStringVersioned(t_marked, stream, t_utf8, 2);
            // Released before the write's status is looked at, so a failed write doesn't leak the
            // string.
            ZtValueRelease(t_marked);
        } else {
            t_error = ZtIOWriteStringVersioned(t_name, stream, t_utf8, 2);
        }
    }
    return t_error;
}

uint32_t ZtFontTableLoadRecord(ZtSystemFileHandle* stream, uint32_t version)
{
    bool t_utf8 = version >= 7000;
    ZtFontTableClear();
    uint16_t t_count;
    if (uint32_t t_error = ZtIOReadUInt16(&t_count, stream)) return t_error;
    // Each entry takes at least six bytes: a count the data cannot hold is refused before allocating.
    if (!ZtIOHasBytesLeft(stream, uint64_t(t_count) * 6)) return kZtIOStatusError;
    if (t_count == 0) return 0;
    if (!ZtMemoryNewArray(t_count, s_entries)) return kZtIOStatusError;
    s_capacity = t_count;
    // The count grows with each entry read, so a failed read leaves only whole entries behind.
    for (uint32_t i = 0; i < t_count; ++i) {
        uint16_t t_size, t_style;
        ZtStringRef t_string = nullptr;
        uint32_t t_error = ZtIOReadUInt16(&t_size, stream);
        if (t_error == 0) t_error = ZtIOReadUInt16(&t_style, stream);
        if (t_error == 0) t_error = ZtIOReadStringVersioned(t_string, stream, t_utf8, 2);
        if (t_error != 0) return t_error;
        bool t_unicode = false;
        uint32_t t_comma;
        // The first comma alone sets the flag and ends the name; the text after it isn't compared.
        if (ZtStringFirstIndexOfChar(t_string, ',', 0, kZtStringOptionCompareExact, t_comma)) {
            t_unicode = true;
            ZtStringRef t_before;
            bool t_ok = ZtStringCopySubstring(t_string, ZtRangeMake(0, t_comma), t_before);
            ZtValueRelease(t_string);
            if (!t_ok) return kZtIOStatusError;
            t_string = t_before;
        }
        ZtNameRef t_name;
        bool t_ok = ZtNameCreate(t_string, t_name);
        ZtValueRelease(t_string);
        if (!t_ok) return kZtIOStatusError;
        // The new name's reference passes to the entry without another retain. Duplicates are
        // kept, since merging them would shift the indices that later records refer to.
        s_entries[s_count++] = ZtFontTableEntry{t_name, t_style, ZtFontTableSizeWord(t_size, t_unicode)};
    }
    return 0;
}

} // namespace

uint32_t ZtFontTableSave(ZtSystemFileHandle* stream, uint32_t version)
{
    return ZtFontTableSettle(ZtFontTableSaveRecord(stream, version));
}

// After a failure the entries already read stay in the table until the next clear.
uint32_t ZtFontTableLoad(ZtSystemFileHandle* stream, uint32_t version)
{
    return ZtFontTableSettle(ZtFontTableLoadRecord(stream, version));
}
