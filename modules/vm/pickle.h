// The pickle layer: plain C records turned into bytes on a foundation stream and back, driven by a
// schema table that describes each record field by field. Unsigned integers are base-128 varints,
// strings counted UTF-8, and foundation values and type infos carry a one-byte tag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/include/zt_foundation.h"

// How a field lies in the record and in the stream. Array kinds keep a pointer at the field's offset
// and a 32-bit element count at the row's count offset.
enum ZtPickleFieldKind : uint32_t
{
    kZtPickleFieldKindEnd = 0,
    kZtPickleFieldKindByte = 1,           // uint8_t; one raw byte
    kZtPickleFieldKindIndex = 2,          // uint32_t; varint
    kZtPickleFieldKindEnumeration = 3,    // int32_t; varint of the value taken as unsigned
    kZtPickleFieldKindValue = 4,          // ZtValueRef; tagged value
    kZtPickleFieldKindString = 5,         // ZtStringRef; counted UTF-8
    kZtPickleFieldKindName = 6,           // ZtNameRef; its string
    kZtPickleFieldKindTypeInfo = 7,       // ZtTypeInfoRef; tag byte and body
    kZtPickleFieldKindByteArray = 8,      // uint8_t*
    kZtPickleFieldKindIndexArray = 9,     // uint32_t*
    kZtPickleFieldKindValueArray = 10,    // ZtValueRef*
    kZtPickleFieldKindNameArray = 11,     // ZtNameRef*
    kZtPickleFieldKindTypeInfoArray = 12, // ZtTypeInfoRef*
    kZtPickleFieldKindRecordArray = 13,   // a contiguous block of records of the nested schema
    kZtPickleFieldKindVariantArray = 14,  // an array of pointers to separately allocated variant records
};

struct ZtPickleRecordSchema;
struct ZtPickleVariantSchema;

// The fifth column of a field row: the nested schema of the record and variant arrays, or the number
// of enumerators of an enumeration (informational only).
union ZtPickleFieldInfo
{
    const ZtPickleRecordSchema* record;
    const ZtPickleVariantSchema* variant;
    uintptr_t enumerators;
};

struct ZtPickleFieldRow
{
    ZtPickleFieldKind kind;
    // Informational: neither reading nor writing uses it.
    const char* name;
    size_t offset;
    size_t count_offset;
    ZtPickleFieldInfo info;
};

// A record's byte size (used to allocate array elements and variant records) and its field rows in
// stream order, ended by a row of kind kZtPickleFieldKindEnd.
struct ZtPickleRecordSchema
{
    size_t size;
    const ZtPickleFieldRow* fields;
};

// One shape of a variant record; the schema lists the fields after the tag, and its size is that of
// the whole record, tag included.
struct ZtPickleVariantCase
{
    int32_t tag;
    const ZtPickleRecordSchema* schema;
};

// Records of several shapes sharing a leading 32-bit tag at `tag_offset`; the cases end at a tag of -1.
struct ZtPickleVariantSchema
{
    size_t tag_offset;
    const ZtPickleVariantCase* cases;
};

// Fills the zero-filled `record` from the stream. On failure everything the record holds is released
// and its pointer fields are null (numeric fields read so far keep their values); no error text is
// set here, though a failing stream may have left one pending.
ZT_EXPORT bool ZtPickleRead(ZtStreamRef stream, const ZtPickleRecordSchema* schema, void* record);
// Writes the record's fields in schema order; false at the first field that fails (the stream's
// failure, or a value, type info or variant that has no encoding).
ZT_EXPORT bool ZtPickleWrite(ZtStreamRef stream, const ZtPickleRecordSchema* schema, const void* record);
// Releases what the record owns by the schema and nulls its pointers and counts; the record's own
// memory stays with the caller.
ZT_EXPORT void ZtPickleRelease(const ZtPickleRecordSchema* schema, void* record);

// Tagged values and type infos on their own. The reader of a type info is given the tag already read.
// The caller releases what is read.
ZT_EXPORT bool ZtPickleReadValue(ZtStreamRef stream, ZtValueRef& r_value);
ZT_EXPORT bool ZtPickleWriteValue(ZtStreamRef stream, ZtValueRef value);
ZT_EXPORT bool ZtPickleReadTypeInfo(ZtStreamRef stream, uint8_t tag, ZtTypeInfoRef& r_type);
ZT_EXPORT bool ZtPickleWriteTypeInfo(ZtStreamRef stream, ZtTypeInfoRef type);
