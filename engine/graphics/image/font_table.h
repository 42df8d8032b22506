// The stack-file font table: every distinct (font name, size, style, unicode flag) of the objects
// being saved, once, referred to by index from the object and block records. One process-wide
// table: saving builds it from the stack first, loading reads it before the records that use it.
#pragma once

#include <cstdint>

#include "foundation/include/zt_foundation.h"

class ZtObject;
class ZtSystemFileHandle;

// What ZtFontTableIndexOf and ZtFontTableFind answer when they have no index to give (no such
// entry, or one that cannot be added). Never an index: a record writer that gets it stores no font
// index for the record.
constexpr uint32_t kZtFontTableNoIndex = 0xFFFFFFFFu;

// The table holds at most this many entries: its record counts them in 16 bits.
constexpr uint32_t kZtFontTableMaximumEntries = 0xFFFF;

bool ZtFontTableInitialize(void);
// Releases every name and frees the table.
void ZtFontTableClear(void);
void ZtFontTableFinalize(void);

uint32_t ZtFontTableGetCount(void);
// The entry at `index` (taken as 16 bits; the name borrowed); past the count "Helvetica", 85, 14 and
// no unicode flag.
void ZtFontTableGetEntry(uint32_t index, ZtNameRef& r_name, uint16_t& r_style, uint16_t& r_size,
                         bool& r_unicode);
// The first entry with the identical name, the style and the 15-bit size and flag; without one,
// with `add` the entry is appended (the name retained) and its index answered.
uint32_t ZtFontTableIndexOf(ZtNameRef name, uint16_t size, uint16_t style, bool unicode, bool add);
uint32_t ZtFontTableFind(ZtNameRef name, uint16_t style, uint16_t size, bool unicode);

// The visitor the table is built with: the object walk calls it for each object it meets.
class ZtFontTableVisitor
{
public:
    // An object: its font attributes (inherited where it sets none) are added, with its unicode-font
    // flag, when it needs an entry.
    bool VisitObject(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style, bool unicode);
    // A field: its font attributes are remembered for its blocks, then it is visited as an object.
    bool VisitField(bool has_font_attrs, ZtNameRef name, uint16_t size, uint16_t style, bool unicode);
    // A text block: its own font, size and style where it sets them (null when not), else the
    // remembered ones, added with the unicode flag.
    bool VisitBlock(ZtNameRef name, const uint16_t* size, const uint16_t* style);
    // Remembers the object's font attributes only.
    bool Remember(ZtNameRef name, uint16_t size, uint16_t style);
    // Whether an entry could not be added for lack of memory (the visits answered false from then on).
    bool Failed() const { return m_failed; }

private:
    // Adds the entry; false, and the visitor failed, when memory runs out.
    bool Add(ZtNameRef name, uint16_t size, uint16_t style, bool unicode);
    bool m_failed = false;
    ZtNameRef m_name = nullptr; // borrowed for the walk
    uint16_t m_size = 0;
    uint16_t m_style = 0;
};

// The walk of an object and its children (ZtObject::Visit with flags 1 and the part), turning each
// object's kind into the visitor's call; the object model installs it. Without one the table stays
// empty.
typedef bool (*ZtFontTableObjectWalk)(ZtObject* object, uint32_t part, ZtFontTableVisitor& visitor);
void ZtFontTableSetObjectWalk(ZtFontTableObjectWalk walk);
// Clears the table and walks the object with a new visitor. False, with the out-of-memory error
// pending, when an entry could not be added: the table then lacks fonts the object uses.
bool ZtFontTableBuild(ZtObject* object, uint32_t part);

// The table record of a stack file or object stream of `version` (5500, 7000, 8000, ...): 0, or
// the stream's error; 2 for a failed allocation or string, or a record that does not fit the data.
// As with the stack-file primitives, a failure leaves no foundation error pending.
uint32_t ZtFontTableSave(ZtSystemFileHandle* stream, uint32_t version);
uint32_t ZtFontTableLoad(ZtSystemFileHandle* stream, uint32_t version);
