// The pickle layer: the byte forms of tagged values and type infos, records of every field kind
// through writer and reader, and readers of malformed input that fail and keep nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/include/zt_foundation.h"
#include "modules/vm/pickle.h"
#include "tests/support/alloc_failure.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a writer over a fresh memory stream and hands back what it wrote. The writer's result is
// compared with expect, so tests of refused values use the same path; they ignore the bytes, which
// may then be a partial encoding. A helper that returns a value can only use the EXPECT macros,
// since a failed ASSERT expands to a bare return.
template <typename Write> Bytes Written(Write write, bool expect = true)
{
    ZtStreamRef stream;
    EXPECT_TRUE(ZtMemoryOutputStreamCreate(stream));
    EXPECT_EQ(write(stream), expect);
    void* buffer;
    size_t length;
    // Finishing gives the caller a heap buffer, so the bytes are copied out before it is freed;
    // the stream itself still has to be released.
    EXPECT_TRUE(ZtMemoryOutputStreamFinish(stream, buffer, length));
    Bytes bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    std::free(buffer);
    ZtValueRelease(stream);
    return bytes;
}

// Runs `read` over the bytes; also reports whether it used them all.
template <typename Read> bool ReadFrom(const Bytes& bytes, Read read, bool* r_consumed = nullptr)
{
    ZtStreamRef stream;
    EXPECT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), stream));
    bool ok = read(stream);
    if (r_consumed != nullptr) {
        // Starts at 1 so that a failed query is not mistaken for a stream read to its end.
        size_t left = 1;
        EXPECT_TRUE(ZtStreamGetAvailableForRead(stream, left));
        *r_consumed = left == 0;
    }
    ZtValueRelease(stream);
    return ok;
}

// A failed read may leave an error pending. Tests that run many bad inputs in a row clear it after
// each one, so that one case cannot affect the next; with nothing pending this does nothing.
void DropPendingError()
{
    ZtErrorRef error;
    if (ZtErrorCatch(error)) ZtValueRelease(error);
}

// Makes an integer or a real number from the same double. The choice matters because the two are
// encoded apart: 1 becomes tag 0x04 and 1.0 becomes 0x09. The integer path converts to int32_t, so
// the value must lie in that range. The caller owns the returned reference.
ZtValueRef Number(double value, bool integer)
{
    ZtNumberRef number;
    EXPECT_TRUE(integer ? ZtNumberCreateWithInteger(int32_t(value), number)
                        : ZtNumberCreateWithReal(value, number));
    return number;
}

// A string of UTF-8 text.
ZtValueRef String(const char* text)
{
    // The length comes from strlen, so the text ends at its first zero byte; it counts bytes, not
    // characters.
    ZtStringRef string;
    EXPECT_TRUE(
        ZtStringCreateWithBytes(text, uint32_t(std::strlen(text)), kZtStringEncodingUTF8, false, string));
    return string;
}

// Checks the exact bytes as well as the round trip, since a writer and a reader that changed
// together would still agree with each other.
TEST(PickleValue, EncodesEachKindAndReadsItBack)
{
    // Every row of the table below owns one reference to its value, given up at the end of its
    // loop turn. Shared constants are therefore retained first, while freshly created values are
    // simply handed over.
    ZtValueRef empty_list = ZtValueRetain(kZtEmptyProperList);
    ZtValueRef empty_array = ZtValueRetain(kZtEmptyArray);
    ZtDataRef data;
    ASSERT_TRUE(ZtDataCreateWithBytes("\x01\x02", 2, data));
    ZtValueRef elements[] = {kZtTrue, kZtNull};
    ZtProperListRef list;
    ASSERT_TRUE(ZtProperListCreate(elements, 2, list));
    ZtTypeInfoRef handler_type;
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(nullptr, 0, kZtNullTypeInfo, handler_type));
    struct Case
    {
        ZtValueRef value;
        Bytes bytes;
        // What reading gives when it is not a value equal to the written one.
        ZtValueRef read_as;
    };
    // The integers 0, 1 and -1 have tags of their own. The others here carry the sign in the tag
    // and the magnitude as a varint, low seven bits first: -300 is tag 0x07, then 300 = 2 * 128 +
    // 44, giving 44 | 0x80 = 0xAC and 0x02. The real 0.5 is its eight IEEE bytes, highest first.
    // The list is its count 2, then true and null with their own tags.
    const Case cases[] = {
        {ZtValueRetain(kZtNull), {0x00}, nullptr},
        {ZtValueRetain(kZtTrue), {0x01}, nullptr},
        {ZtValueRetain(kZtFalse), {0x02}, nullptr},
        {Number(0, true), {0x03}, kZtZero},
        {Number(1, true), {0x04}, kZtOne},
        {Number(-1, true), {0x05}, kZtMinusOne},
        {Number(2, true), {0x06, 0x02}, nullptr},
        {Number(-300, true), {0x07, 0xAC, 0x02}, nullptr},
        {Number(1.0, false), {0x09}, kZtOne},
        {Number(-1.0, false), {0x0A}, kZtMinusOne},
        {Number(0.5, false), {0x0B, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0}, nullptr},
        {ZtValueRetain(ZtNAME("ab")), {0x0C, 0x02, 'a', 'b'}, nullptr},
        {String("abc"), {0x0D, 0x03, 0x61, 0x62, 0x63}, nullptr},
        {String(""), {0x0D, 0x00}, nullptr},
        {String("\xC3\xA9"), {0x0D, 0x02, 0xC3, 0xA9}, nullptr},
        {data, {0x0E, 0x02, 0x01, 0x02}, nullptr},
        {empty_array, {0x0F, 0x00}, nullptr},
        {list, {0x10, 0x02, 0x01, 0x00}, nullptr},
        {empty_list, {0x10, 0x00}, nullptr},
        {handler_type, {0x1E, 0x00, 0x15}, nullptr},
        {ZtValueRetain(kZtStringTypeInfo), {0x19}, nullptr},
    };
    for (const Case& test : cases) {
        Bytes bytes = Written([&](ZtStreamRef s) { return ZtPickleWriteValue(s, test.value); });
        EXPECT_EQ(bytes, test.bytes);
        ZtValueRef read = nullptr;
        bool consumed;
        EXPECT_TRUE(ReadFrom(
            bytes, [&](ZtStreamRef s) { return ZtPickleReadValue(s, read); }, &consumed));
        EXPECT_TRUE(consumed);
        // The pointer comparison shows that the shared constant itself came back. For 1.0 and -1.0
        // it also shows that reading gives the same object as for the integers.
        if (test.read_as != nullptr)
            EXPECT_EQ(read, test.read_as);
        else
            EXPECT_TRUE(ZtValueIsEqualTo(read, test.value));
        ZtValueRelease(read);
        ZtValueRelease(test.value);
    }
}

// Looks the entries up by key instead of comparing bytes, so the order in which they are written
// does not matter here.
TEST(PickleValue, ArraysKeepTheirKeysAndNestedValues)
{
    ZtArrayRef array;
    ASSERT_TRUE(ZtArrayCreateMutable(array));
    ZtValueRef two = Number(2, true);
    ASSERT_TRUE(ZtArrayStoreValue(array, true, ZtNAME("Key"), two));
    ASSERT_TRUE(ZtArrayStoreValue(array, true, ZtNAME("other"), kZtEmptyProperList));
    Bytes bytes = Written([&](ZtStreamRef s) { return ZtPickleWriteValue(s, array); });
    ZtValueRef read = nullptr;
    ASSERT_TRUE(ReadFrom(bytes, [&](ZtStreamRef s) { return ZtPickleReadValue(s, read); }));
    // The casts below are unchecked, so the kind has to be established first, and fatally.
    ASSERT_EQ(ZtValueGetTypeCode(read), kZtValueTypeCodeArray);
    // Borrowed from the array, so it is not released and must not be used once the array is gone.
    ZtValueRef element;
    ASSERT_TRUE(ZtArrayFetchValue(static_cast<ZtArrayRef>(read), true, ZtNAME("Key"), element));
    EXPECT_TRUE(ZtValueIsEqualTo(element, two));
    EXPECT_EQ(ZtArrayGetCount(static_cast<ZtArrayRef>(read)), 2u);
    ZtValueRelease(read);
    ZtValueRelease(two);
    ZtValueRelease(array);
}

// The kinds are built on one another: the alias names the optional, and the handler takes the
// alias as an inout parameter, so nested encodings are covered along with the flat ones.
TEST(PickleTypeInfo, RoundTripsEveryEncodedKind)
{
    ZtTypeInfoRef optional, alias, named, handler;
    ASSERT_TRUE(ZtOptionalTypeInfoCreate(kZtNumberTypeInfo, optional));
    ASSERT_TRUE(ZtAliasTypeInfoCreate(ZtNAME("Count"), optional, alias));
    // Nothing in this test binds this name; the type has to round-trip all the same.
    ASSERT_TRUE(ZtNamedTypeInfoCreate(ZtNAME("pickle.test.Unbound"), named));
    ZtHandlerTypeFieldInfo parameters[] = {{kZtStringTypeInfo, kZtHandlerTypeFieldModeIn},
                                           {alias, kZtHandlerTypeFieldModeInOut}};
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(parameters, 2, kZtAnyTypeInfo, handler));
    const ZtTypeInfoRef cases[] = {kZtAnyTypeInfo,
                                   kZtNullTypeInfo,
                                   kZtBooleanTypeInfo,
                                   kZtNumberTypeInfo,
                                   kZtNameTypeInfo,
                                   kZtStringTypeInfo,
                                   kZtDataTypeInfo,
                                   kZtArrayTypeInfo,
                                   kZtProperListTypeInfo,
                                   optional,
                                   alias,
                                   named,
                                   handler};
    for (ZtTypeInfoRef type : cases) {
        Bytes bytes = Written([&](ZtStreamRef s) { return ZtPickleWriteTypeInfo(s, type); });
        ASSERT_FALSE(bytes.empty());
        ZtTypeInfoRef read = nullptr;
        bool consumed;
        EXPECT_TRUE(ReadFrom(
            bytes,
            [&](ZtStreamRef s) {
                // The type reader is given a tag that its caller has already taken from the
                // stream, so the test reads that byte first. Without this step the reader would
                // find the tag where it expects the body.
                uint8_t tag;
                return ZtStreamReadUInt8(s, tag) && ZtPickleReadTypeInfo(s, tag, read);
            },
            &consumed));
        EXPECT_TRUE(consumed);
        // Type infos are interned: reading back gives the very same one.
        EXPECT_EQ(read, type);
        // Each read yields a reference of its own, even though the object is one already held.
        ZtValueRelease(read);
    }
    // Only the four types made above are owned by the test; the built-in ones were never retained.
    for (ZtTypeInfoRef type : {optional, alias, named, handler})
        ZtValueRelease(type);
}

// A foreign value and a foreign handler type are refused at the top level, and the list shows that
// one refused element makes the whole write fail.
TEST(PickleValue, WriterRefusesWhatHasNoEncoding)
{
    ZtForeignValueRef foreign;
    uint8_t yes = 1;
    ASSERT_TRUE(ZtForeignValueCreate(kZtBoolTypeInfo, &yes, foreign));
    ZtTypeInfoRef foreign_handler;
    ASSERT_TRUE(ZtForeignHandlerTypeInfoCreate(nullptr, 0, kZtNullTypeInfo, foreign_handler));
    ZtValueRef inner[] = {foreign};
    ZtProperListRef list;
    ASSERT_TRUE(ZtProperListCreate(inner, 1, list));
    // The casts give the braced list a single element type, without which the range loop could not
    // deduce it.
    for (ZtValueRef value : {static_cast<ZtValueRef>(foreign), static_cast<ZtValueRef>(foreign_handler),
                             static_cast<ZtValueRef>(list)})
        Written([&](ZtStreamRef s) { return ZtPickleWriteValue(s, value); }, false);
    // A refusal is told by the false result alone and leaves no error object behind.
    EXPECT_FALSE(ZtErrorIsPending());
    ZtValueRelease(list);
    ZtValueRelease(foreign_handler);
    ZtValueRelease(foreign);
}

TEST(PickleValue, MalformedInputFailsCleanly)
{
    // Each input breaks one rule of the form. The count FF FF FF FF 0F is 4294967295 with nothing
    // behind it, so the count alone says nothing about how much data follows. A varint has at most
    // five bytes, and the fifth may add only bits 28 to 31: 0x0F fits, while 0x1F would set bit
    // 32.
    std::vector<Bytes> cases = {
        {},                                         // no tag
        {0x20},                                     // above the type-info tags
        {0x1D},                                     // the bare record type
        {0x1F},                                     // the bare error type
        {0x0D, 0x05, 'a', 'b'},                     // string longer than the data
        {0x0E, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},       // data count far beyond the data
        {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},       // list count far beyond the data
        {0x10, 0x02, 0x01},                         // list ends after its first element
        {0x0F, 0x01, 0x01, 'k'},                    // array entry without a value
        {0x06, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, // varint of six bytes
        {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F},       // varint beyond 32 bits
        {0x1E, 0x01, 0x03, 0x15, 0x15},             // handler parameter of mode 3
        {0x1E, 0x01, 0x00, 0x15},                   // handler type without its return type
        {0x11, 0x01, 'A'},                          // alias without its target
        {0x0B, 0x3F, 0xE0},                         // truncated double
    };
    // Nesting deeper than any compiler makes.
    Bytes deep;
    // Each pair opens a list of one element, so the null at the end sits 100,000 lists deep. A
    // reader that recursed without a limit could run out of stack here instead of returning false.
    for (int i = 0; i < 100000; ++i)
        deep.insert(deep.end(), {0x10, 0x01});
    deep.push_back(0x00);
    cases.push_back(deep);
    // The same depth for type infos, at one byte per level, with the null type 0x15 innermost.
    Bytes deep_types(100000, 0x13);
    deep_types.push_back(0x15);
    cases.push_back(deep_types);
    for (const Bytes& bytes : cases) {
        // Has to be null still after the failure: nothing here releases it, and a caller told of a
        // failure would not either.
        ZtValueRef read = nullptr;
        EXPECT_FALSE(ReadFrom(bytes, [&](ZtStreamRef s) { return ZtPickleReadValue(s, read); }));
        EXPECT_EQ(read, nullptr);
        DropPendingError();
    }
}

// ---- Records of every field kind.

struct Inner
{
    ZtNameRef name;
    uint32_t number;
};

struct VariantNumber
{
    // The tag sits at the same offset in both variant structs, because kVariants holds a single
    // offset for finding it before the struct's type is known.
    int32_t tag;
    uint32_t number;
};

struct VariantText
{
    int32_t tag;
    ZtStringRef text;
    ZtValueRef* values;
    uint32_t value_count;
};

struct Everything
{
    // Each array below is a pointer and a separate uint32_t count, linked only by the schema row
    // that gives both offsets.
    uint8_t byte;
    uint32_t index;
    int32_t enumeration;
    ZtValueRef value;
    ZtStringRef string;
    ZtNameRef name;
    ZtTypeInfoRef type;
    uint8_t* bytes;
    uint32_t byte_count;
    uint32_t* indexes;
    uint32_t index_count;
    ZtValueRef* values;
    uint32_t value_count;
    ZtNameRef* names;
    uint32_t name_count;
    ZtTypeInfoRef* types;
    uint32_t type_count;
    Inner* records;
    uint32_t record_count;
    // An array of pointers, unlike records, which is one block of Inner: variants differ in size,
    // so each element is a struct of its own.
    void** variants;
    uint32_t variant_count;
};

// Each row ties a field kind to an offset, and the End row closes the table, which is passed
// without a length. The order of the rows is the order of the bytes.
const ZtPickleFieldRow kInnerRows[] = {
    {kZtPickleFieldKindName, "name", offsetof(Inner, name), 0, {.enumerators = 0}},
    {kZtPickleFieldKindIndex, "number", offsetof(Inner, number), 0, {.enumerators = 0}},
    {kZtPickleFieldKindEnd, nullptr, 0, 0, {.enumerators = 0}},
};
// The size goes with the rows because the reader has to build elements knowing nothing but their
// schema.
const ZtPickleRecordSchema kInnerSchema = {sizeof(Inner), kInnerRows};

// There is no row for the tag: the variant array writes it ahead of the body, so {3, 77} becomes
// 03 4D.
const ZtPickleFieldRow kNumberRows[] = {
    {kZtPickleFieldKindIndex, "number", offsetof(VariantNumber, number), 0, {.enumerators = 0}},
    {kZtPickleFieldKindEnd, nullptr, 0, 0, {.enumerators = 0}},
};
const ZtPickleRecordSchema kNumberSchema = {sizeof(VariantNumber), kNumberRows};
// value_count has no row of its own. The values row carries its offset, and the count is written
// in front of the elements.
const ZtPickleFieldRow kTextRows[] = {
    {kZtPickleFieldKindString, "text", offsetof(VariantText, text), 0, {.enumerators = 0}},
    {kZtPickleFieldKindValueArray,
     "values",
     offsetof(VariantText, values),
     offsetof(VariantText, value_count),
     {.enumerators = 0}},
    {kZtPickleFieldKindEnd, nullptr, 0, 0, {.enumerators = 0}},
};
const ZtPickleRecordSchema kTextSchema = {sizeof(VariantText), kTextRows};
// Tags 3 and 7 have a body to write. Tag 9 is listed without a schema and has to be refused just
// like a tag that is not listed at all, such as 5. The -1 row closes the table, which has no
// length.
const ZtPickleVariantCase kCases[] = {{3, &kNumberSchema}, {7, &kTextSchema}, {9, nullptr}, {-1, nullptr}};
const ZtPickleVariantSchema kVariants = {offsetof(VariantNumber, tag), kCases};

// For arrays whose elements need no schema, hence the zero at the end. The record and variant
// arrays are written out in full because they have to name a schema there.
#define ARRAY_ROW(kind, field, count)                                                                        \
    {                                                                                                        \
        kind, #field, offsetof(Everything, field), offsetof(Everything, count),                              \
        {                                                                                                    \
            .enumerators = 0                                                                                 \
        }                                                                                                    \
    }
// This order fixes the encoding. The tests that look at bytes count on byte, index and enumeration
// coming first and on the arrays coming last, so moving or adding a row means working out those
// bytes again.
const ZtPickleFieldRow kEverythingRows[] = {
    {kZtPickleFieldKindByte, "byte", offsetof(Everything, byte), 0, {.enumerators = 0}},
    {kZtPickleFieldKindIndex, "index", offsetof(Everything, index), 0, {.enumerators = 0}},
    {kZtPickleFieldKindEnumeration, "enumeration", offsetof(Everything, enumeration), 0, {.enumerators = 4}},
    {kZtPickleFieldKindValue, "value", offsetof(Everything, value), 0, {.enumerators = 0}},
    {kZtPickleFieldKindString, "string", offsetof(Everything, string), 0, {.enumerators = 0}},
    {kZtPickleFieldKindName, "name", offsetof(Everything, name), 0, {.enumerators = 0}},
    {kZtPickleFieldKindTypeInfo, "type", offsetof(Everything, type), 0, {.enumerators = 0}},
    ARRAY_ROW(kZtPickleFieldKindByteArray, bytes, byte_count),
    ARRAY_ROW(kZtPickleFieldKindIndexArray, indexes, index_count),
    ARRAY_ROW(kZtPickleFieldKindValueArray, values, value_count),
    ARRAY_ROW(kZtPickleFieldKindNameArray, names, name_count),
    ARRAY_ROW(kZtPickleFieldKindTypeInfoArray, types, type_count),
    {kZtPickleFieldKindRecordArray,
     "records",
     offsetof(Everything, records),
     offsetof(Everything, record_count),
     {.record = &kInnerSchema}},
    {kZtPickleFieldKindVariantArray,
     "variants",
     offsetof(Everything, variants),
     offsetof(Everything, variant_count),
     {.variant = &kVariants}},
    {kZtPickleFieldKindEnd, nullptr, 0, 0, {.enumerators = 0}},
};
const ZtPickleRecordSchema kEverythingSchema = {sizeof(Everything), kEverythingRows};

// A record holding something in every field, built on the stack with borrowed references: it is
// written, never released.
struct Sample
{
    uint8_t bytes[3] = {9, 8, 7};
    // 1 takes one varint byte and 300 takes two, so both lengths occur within one array.
    uint32_t indexes[2] = {1, 300};
    ZtValueRef values[2];
    ZtNameRef names[1];
    ZtTypeInfoRef types[2];
    Inner records[2];
    VariantNumber number = {3, 77};
    VariantText text = {7, nullptr, nullptr, 0};
    void* variants[2] = {&number, &text};
    Everything record = {};

    // The record points at other members of this same object, so a Sample must stay where it was
    // built: a copy would still point into the original. The values array serves both the record
    // and the text variant, which works only because nothing is released through either.
    Sample()
    {
        values[0] = kZtTrue;
        values[1] = ZtSTR("two");
        names[0] = ZtNAME("first");
        types[0] = kZtStringTypeInfo;
        types[1] = kZtAnyTypeInfo;
        records[0] = {ZtNAME("a"), 1};
        records[1] = {ZtNAME("b"), 200};
        text.text = ZtSTR("variant");
        text.values = values;
        text.value_count = 2;
        record.byte = 0xAB;
        // 128 is the smallest index that takes two varint bytes.
        record.index = 128;
        record.enumeration = -1;
        record.value = kZtOne;
        record.string = ZtSTR("text");
        record.name = ZtNAME("name");
        record.type = kZtNumberTypeInfo;
        record.bytes = bytes;
        record.byte_count = 3;
        record.indexes = indexes;
        record.index_count = 2;
        record.values = values;
        record.value_count = 2;
        record.names = names;
        record.name_count = 1;
        record.types = types;
        record.type_count = 2;
        record.records = records;
        record.record_count = 2;
        record.variants = variants;
        record.variant_count = 2;
    }
};

// Looks at every pointer field and leaves the counts and plain numbers aside, since only a pointer
// left set could mean that something is still owned. The record has to be zeroed before the read
// for the answer to mean anything.
bool NothingHeld(const Everything& record)
{
    return record.value == nullptr && record.string == nullptr && record.name == nullptr &&
           record.type == nullptr && record.bytes == nullptr && record.indexes == nullptr &&
           record.values == nullptr && record.names == nullptr && record.types == nullptr &&
           record.records == nullptr && record.variants == nullptr;
}

TEST(PickleRecord, EveryFieldKindRoundTrips)
{
    Sample sample;
    Bytes bytes =
        Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &sample.record); });
    // The byte, the index 128 as two bytes, and -1 as the five-byte varint of 0xFFFFFFFF.
    ASSERT_GE(bytes.size(), 8u);
    // The byte field is stored raw, as a varint of 0xAB would take two bytes. For 128 the low
    // seven bits are zero, giving 0x80 with just the continuation bit, then 0x01.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8),
              (Bytes{0xAB, 0x80, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));

    Everything read = {};
    bool consumed;
    ASSERT_TRUE(ReadFrom(
        bytes, [&](ZtStreamRef s) { return ZtPickleRead(s, &kEverythingSchema, &read); }, &consumed));
    EXPECT_TRUE(consumed);
    EXPECT_EQ(read.byte, 0xAB);
    EXPECT_EQ(read.index, 128u);
    EXPECT_EQ(read.enumeration, -1);
    // Constants, names and type infos come back as the very same objects and are compared by
    // pointer. Strings are compared by content, as a string that was read need not be the same
    // object.
    EXPECT_EQ(read.value, kZtOne);
    EXPECT_TRUE(ZtStringIsEqualTo(read.string, sample.record.string, kZtStringOptionCompareExact));
    EXPECT_EQ(read.name, sample.record.name);
    EXPECT_EQ(read.type, kZtNumberTypeInfo);
    // Each count is checked fatally before its array is indexed, since a short array would
    // otherwise be read past its end.
    ASSERT_EQ(read.byte_count, 3u);
    EXPECT_EQ(std::memcmp(read.bytes, sample.bytes, 3), 0);
    ASSERT_EQ(read.index_count, 2u);
    EXPECT_EQ(read.indexes[1], 300u);
    ASSERT_EQ(read.value_count, 2u);
    EXPECT_EQ(read.values[0], kZtTrue);
    EXPECT_TRUE(ZtValueIsEqualTo(read.values[1], sample.values[1]));
    ASSERT_EQ(read.name_count, 1u);
    EXPECT_EQ(read.names[0], ZtNAME("first"));
    ASSERT_EQ(read.type_count, 2u);
    EXPECT_EQ(read.types[1], kZtAnyTypeInfo);
    ASSERT_EQ(read.record_count, 2u);
    EXPECT_EQ(read.records[1].name, ZtNAME("b"));
    EXPECT_EQ(read.records[1].number, 200u);
    ASSERT_EQ(read.variant_count, 2u);
    // The void pointers carry no type, so these casts rest on the order of Sample's variants,
    // number first and then text; the tag checks that follow confirm it.
    const VariantNumber* number = static_cast<const VariantNumber*>(read.variants[0]);
    const VariantText* text = static_cast<const VariantText*>(read.variants[1]);
    EXPECT_EQ(number->tag, 3);
    EXPECT_EQ(number->number, 77u);
    EXPECT_EQ(text->tag, 7);
    EXPECT_TRUE(ZtStringIsEqualTo(text->text, sample.text.text, kZtStringOptionCompareExact));
    EXPECT_EQ(text->value_count, 2u);

    // Releasing also clears the pointers and the counts, which leaves the record as empty as it
    // was before the read.
    ZtPickleRelease(&kEverythingSchema, &read);
    EXPECT_TRUE(NothingHeld(read));
    EXPECT_EQ(read.variant_count, 0u);
    EXPECT_EQ(read.value_count, 0u);
}

TEST(PickleRecord, EmptyArraysAreOneByte)
{
    // The arrays stay null with a count of zero, while the single reference fields are given real
    // objects to write.
    Everything empty = {};
    empty.value = kZtNull;
    empty.string = kZtEmptyString;
    empty.name = kZtEmptyName;
    empty.type = kZtNullTypeInfo;
    Bytes bytes = Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &empty); });
    // In row order: byte, index and enumeration as 0, the tag of the null value, a zero length
    // each for the string and the name, 0x15 for the null type, then seven zero counts for the
    // seven arrays. The string has no 0x0D in front, because the row already tells its kind.
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0x00, 0x00, 0x00, 0x15, 0, 0, 0, 0, 0, 0, 0}));
    Everything read = {};
    ASSERT_TRUE(ReadFrom(bytes, [&](ZtStreamRef s) { return ZtPickleRead(s, &kEverythingSchema, &read); }));
    EXPECT_EQ(read.byte_count, 0u);
    EXPECT_EQ(read.variant_count, 0u);
    ZtPickleRelease(&kEverythingSchema, &read);
}

TEST(PickleRecord, VariantTagWithoutCaseFailsBothWays)
{
    Sample sample;
    for (int32_t tag : {5, 9}) {
        // Changes the sample in place, which the record sees through its variants pointer. It has
        // to be set back to 3 before the valid write below.
        sample.number.tag = tag;
        Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &sample.record); }, false);
    }
    sample.number.tag = 3;
    Bytes bytes =
        Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &sample.record); });
    // The first variant's tag is the third byte from the end of the number variant: "03 4D" then the
    // text variant; make it a tag with no case, then one whose case has no schema.
    size_t tag_at = bytes.size();
    // 77 is 0x4D. The loop keeps the last match, as the variants are the last field and the same
    // pair might turn up earlier. With no match tag_at stays at the size, which the assertion
    // catches.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0x03 && bytes[i + 1] == 77) tag_at = i;
    ASSERT_LT(tag_at, bytes.size());
    for (uint8_t tag : {5, 9}) {
        Bytes bad = bytes;
        // Tags below 128 take one byte, so overwriting this one leaves the rest of the input where
        // it was.
        bad[tag_at] = tag;
        Everything read = {};
        EXPECT_FALSE(
            ReadFrom(bad, [&](ZtStreamRef s) { return ZtPickleRead(s, &kEverythingSchema, &read); }));
        // The variants come last, so by the time the tag is refused the other fields have been
        // read, and the failed read must have given back what they held.
        EXPECT_TRUE(NothingHeld(read));
    }
}

TEST(PickleRecord, EveryTruncationFailsAndHoldsNothing)
{
    Sample sample;
    Bytes bytes =
        Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &sample.record); });
    // The lengths run from nothing at all to one byte short of the whole, so the cut falls both
    // inside fields and between them. The length is added to the messages to tell which cut went
    // wrong.
    for (size_t length = 0; length < bytes.size(); ++length) {
        Bytes part(bytes.begin(), bytes.begin() + length);
        Everything read = {};
        EXPECT_FALSE(ReadFrom(part, [&](ZtStreamRef s) {
            return ZtPickleRead(s, &kEverythingSchema, &read);
        })) << length;
        EXPECT_TRUE(NothingHeld(read)) << length;
        DropPendingError();
    }
}

TEST(PickleRecord, ReadingFailsCleanlyAtEachAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "allocation failure needs a debug allocator";
    Sample sample;
    Bytes bytes =
        Written([&](ZtStreamRef s) { return ZtPickleWrite(s, &kEverythingSchema, &sample.record); });
    // The stream is made once, outside the runs, so that its own allocation is not among those
    // made to fail. Each run seeks back to the start.
    ZtStreamRef stream;
    ASSERT_TRUE(ZtMemoryInputStreamCreate(bytes.data(), bytes.size(), stream));
    ZtTestFailEachAllocation([&] {
        // A run reports whether it got through: false after a failed read, which must hold
        // nothing, and true after a full one, which is released so that no run leaves anything
        // behind.
        Everything read = {};
        if (!ZtStreamSeek(stream, 0)) return false;
        if (!ZtPickleRead(stream, &kEverythingSchema, &read)) {
            EXPECT_TRUE(NothingHeld(read));
            return false;
        }
        ZtPickleRelease(&kEverythingSchema, &read);
        return true;
    });
    ZtValueRelease(stream);
}

} // namespace
