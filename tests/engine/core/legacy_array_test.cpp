// Legacy array forms: measuring, writing and reading both forms, the sequence tests and the script
// text of values.

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/globals.h"
#include "engine/core/legacy_array.h"
#include "engine/objects/io/object_stream.h"
#include "engine/system/file_handle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The caller owns the returned reference and must release it or hand it to Put. A failed creation
// is recorded and the function goes on to return, because GoogleTest's ASSERT_ macros work only in
// functions that return void.
ZtStringRef Str(const std::string& text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text.data()),
                                              uint32_t(text.size()), string));
    return string;
}

// Sizes the buffer from the string's length before the copy, so zero bytes inside the text
// survive. The reference is borrowed: callers that own it still release it themselves.
std::string Text(ZtStringRef string)
{
    std::string text(ZtStringGetLength(string), '\0');
    ZtStringGetNativeChars(string, ZtRangeMake(0, uint32_t(text.size())),
                           reinterpret_cast<ZtNativeChar*>(text.data()));
    return text;
}

// Stores the value (taking over the caller's reference) under the key.
void Put(ZtArrayRef array, const char* key, ZtValueRef value)
{
    ZtNameRef name = nullptr;
    // The length comes from strlen, so an empty key is passed as length 0 and is a legal key here.
    ASSERT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(key),
                                            uint32_t(std::strlen(key)), name));
    ASSERT_TRUE(ZtArrayStoreValue(array, true, name, value));
    // Both local references are dropped once the array has the entry. A failed ASSERT_ above
    // leaves just this helper, not the test that called it, and skips these releases.
    ZtValueRelease(name);
    ZtValueRelease(value);
}

ZtArrayRef NewArray()
{
    ZtArrayRef array = nullptr;
    EXPECT_TRUE(ZtArrayCreateMutable(array));
    return array;
}

// The stack-file form goes to a handle, the object-stream form to an object stream over one.
template <typename Write> Bytes Written(Write write)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    EXPECT_NE(handle, nullptr);
    // The lambda's parameter type picks the branch at compile time: one that takes a handle is
    // called with the handle, one that takes a stream reference cannot be called that way and gets
    // a stream built over the handle.
    if constexpr (std::is_invocable_v<Write, ZtSystemFileHandle*>) {
        EXPECT_EQ(write(handle), kZtLegacyStatusOk);
    } else {
        ZtObjectOutputStream stream(handle);
        EXPECT_EQ(write(stream), kZtLegacyStatusOk);
        // The flush has to come before the buffer is taken below, or bytes still held by the
        // stream would be absent from the result.
        EXPECT_EQ(stream.Flush(), 0u);
    }
    void* buffer = nullptr;
    size_t length = 0;
    EXPECT_EQ(ZtFileTakeMemoryBuffer(handle, buffer, length), 0u);
    // The bytes are copied into the vector before the taken buffer is deallocated, so the result
    // does not depend on the engine's memory.
    Bytes bytes(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    ZtMemoryDeallocate(buffer);
    return bytes;
}

// Returns the reader's status instead of checking it, so the same helper serves inputs that must
// load and inputs that must be refused.
template <typename Read> uint32_t ReadFrom(const Bytes& bytes, Read read)
{
    ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    EXPECT_NE(handle, nullptr);
    uint32_t status;
    if constexpr (std::is_invocable_v<Read, ZtSystemFileHandle*>) {
        status = read(handle);
    } else {
        // The stream lives in this inner block and is therefore destroyed before the handle under
        // it is closed.
        ZtObjectInputStream stream(handle, uint32_t(bytes.size()));
        status = read(stream);
    }
    ZtFileClose(handle);
    return status;
}

// Stack files are big-endian: the engine turns the swap on at start-up on this host.
class LegacyArray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ioByteSwap = true;
        // Start without an error another test left pending.
        ZtErrorRef error;
        // Catching hands over the error, which is released at once. The allocation test checks
        // that no error is pending, and a leftover one could upset that check.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
    }
    void TearDown() override { g_ioByteSwap = false; }
};

using Out = ZtObjectOutputStream&;
using In = ZtObjectInputStream&;
using Handle = ZtSystemFileHandle*;

// Returns a borrowed value: callers read it while the array is alive and do not release it. The
// result starts as null because the outcome of the fetch is not checked.
ZtValueRef Fetch(ZtArrayRef array, const char* key)
{
    ZtValueRef value = nullptr;
    ZtArrayFetchValue(array, true, ZtNAME(key), value);
    return value;
}

// An array with key "a" holding "hello" and key "b" holding a nested array {"x": "1"}.
ZtArrayRef MixedArray()
{
    ZtArrayRef nested = NewArray();
    Put(nested, "x", Str("1"));
    ZtArrayRef array = NewArray();
    Put(array, "a", Str("hello"));
    // Put takes over the nested array, so releasing the outer array is all a caller has to do.
    Put(array, "b", nested);
    return array;
}

TEST_F(LegacyArray, StackFileFormKeepsOnlyPlainValues)
{
    ZtArrayRef array = MixedArray();
    Bytes bytes = Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    // The count 1 in four bytes, then a key length of 2 that includes the terminator, "a" and its
    // zero, then the text length 5 in two bytes and "hello". The nested entry "b" is neither
    // written nor counted.
    const Bytes expected = {0, 0, 0, 1, 2, 'a', 0, 0, 5, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(bytes, expected);

    // The count word's top bit is the build mode's: set by another mode, it changes nothing read.
    Bytes marked = bytes;
    marked[0] |= 0x80;
    for (const Bytes& input : {bytes, marked}) {
        ZtArrayRef loaded = NewArray();
        ASSERT_EQ(ReadFrom(input, [&](Handle s) { return ZtArrayLoadLegacy(loaded, s); }), kZtLegacyStatusOk);
        ASSERT_EQ(ZtArrayGetCount(loaded), 1u);
        EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "a"))), "hello");
        ZtValueRelease(loaded);
    }
    ZtValueRelease(array);
}

TEST_F(LegacyArray, StackFileFormValuesAsScriptText)
{
    ZtArrayRef array = NewArray();
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithReal(1.5, number));
    Put(array, "n", number);
    // kZtTrue is a shared constant and Put releases what it is given, so an extra reference is
    // taken first. Without it the constant would lose a reference that the test never owned.
    Put(array, "t", ZtRetain(kZtTrue));
    Put(array, "", Str("empty key"));
    Bytes bytes = Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    ZtArrayRef loaded = NewArray();
    ASSERT_EQ(ReadFrom(bytes, [&](Handle s) { return ZtArrayLoadLegacy(loaded, s); }), kZtLegacyStatusOk);
    // This form keeps values as text, so the number and the boolean come back as strings and can
    // be cast to ZtStringRef.
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "n"))), "1.5");
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "t"))), "true");
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, ""))), "empty key");
    EXPECT_NE(bytes.size(), 0u);
    ZtValueRelease(loaded);
    ZtValueRelease(array);
}

TEST_F(LegacyArray, LongValuesUseFourByteLengths)
{
    ZtArrayRef array = NewArray();
    // 70000 is above 65535, the largest length two bytes can hold, so the writer has to switch to
    // four-byte lengths.
    Put(array, "k", Str(std::string(70000, 'z')));
    Bytes bytes = Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    // Four bytes of count, three of key (its length byte, "k" and the terminator), four of value
    // length and the 70000 characters.
    ASSERT_EQ(bytes.size(), 4u + 3 + 4 + 70000);
    // The bit 0x40 in the first byte marks the four-byte lengths and shares the word with the
    // count, which is still 1 in the last byte.
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[3], 1);
    // The value length starts at offset 4 + 3 = 7, and 70000 is 0x00011170 in big-endian order.
    EXPECT_EQ((Bytes{bytes[7], bytes[8], bytes[9], bytes[10]}), (Bytes{0, 1, 0x11, 0x70}));
    ZtArrayRef loaded = NewArray();
    ASSERT_EQ(ReadFrom(bytes, [&](Handle s) { return ZtArrayLoadLegacy(loaded, s); }), kZtLegacyStatusOk);
    EXPECT_EQ(ZtStringGetLength(static_cast<ZtStringRef>(Fetch(loaded, "k"))), 70000u);
    ZtValueRelease(loaded);
    ZtValueRelease(array);
}

TEST_F(LegacyArray, KeysTooLongForTheLengthByteAreRefused)
{
    ZtArrayRef array = NewArray();
    // The length byte also counts the terminator: 254 characters make 255, the largest value it
    // can hold, while 255 characters would need 256.
    Put(array, std::string(254, 'k').c_str(), Str("fits"));
    Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    Put(array, std::string(255, 'k').c_str(), Str("too long"));
    ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ZtArraySaveLegacy(array, handle), kZtLegacyStatusFailed);
    // The array still holds the entry that fits, so a size of 0 shows that the keys are checked
    // before the first byte goes out.
    EXPECT_EQ(ZtFileGetSize(handle), 0) << "nothing is written before the refusal";
    ZtFileClose(handle);
    ZtValueRelease(array);
}

TEST_F(LegacyArray, ObjectStreamFormRoundTripsNestedArrays)
{
    ZtArrayRef array = MixedArray();
    Bytes bytes = Written([&](Out s) { return ZtArraySaveToObjectStream(array, false, s); });
    EXPECT_EQ(bytes.size(), ZtArrayMeasureLegacy(array, false));
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (Bytes{0, 0, 0, 2}));
    // The entries are followed by a closing zero byte.
    EXPECT_EQ(bytes.back(), 0);

    ZtArrayRef loaded = NewArray();
    ASSERT_EQ(ReadFrom(bytes, [&](In s) { return ZtArrayLoadFromObjectStream(loaded, s); }),
              kZtLegacyStatusOk);
    ASSERT_EQ(ZtArrayGetCount(loaded), 2u);
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "a"))), "hello");
    // Unlike the stack-file form, this one keeps the nested array, and it loads as an array
    // instead of as text.
    ZtValueRef nested = Fetch(loaded, "b");
    ASSERT_TRUE(ZtValueIsArray(nested));
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(static_cast<ZtArrayRef>(nested), "x"))), "1");

    // Nested entries only: the count still counts every entry.
    Bytes nested_only = Written([&](Out s) { return ZtArraySaveToObjectStream(array, true, s); });
    EXPECT_EQ(nested_only.size(), ZtArrayMeasureLegacy(array, true));
    EXPECT_EQ(nested_only[3], 2);
    // Byte 4 is the tag of the first entry written. It is 5, the tag of a nested array, so the
    // plain entry "a" was left out although the count says 2.
    EXPECT_EQ(nested_only[4], 5);
    ZtValueRelease(loaded);
    ZtValueRelease(array);
}

TEST_F(LegacyArray, MeasureMatchesWhatIsWritten)
{
    ZtArrayRef truth = NewArray();
    Put(truth, "k", ZtRetain(kZtTrue));
    // An empty array takes 5 bytes. The entry adds a tag byte, a four-byte word, "k" with its
    // terminator, a four-byte length and the text "true": 5 + 1 + 4 + 2 + 4 + 4 = 20.
    EXPECT_EQ(ZtArrayMeasureLegacy(truth, false), 20u);
    // With nested entries alone wanted and none present, the measure is 0 and not the 5 bytes of
    // an empty array.
    EXPECT_EQ(ZtArrayMeasureLegacy(truth, true), 0u);
    ZtValueRelease(truth);

    ZtArrayRef array = NewArray();
    ZtNumberRef number = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(7, number));
    ZtDataRef data = nullptr;
    ASSERT_TRUE(ZtDataCreateWithBytes("\1\2\3", 3, data));
    // One entry for each kind of value, so that a measure that disagrees with the writer about one
    // kind shows up in the total size.
    Put(array, "number", number);
    Put(array, "false", ZtRetain(kZtFalse));
    Put(array, "data", data);
    Put(array, "null", ZtRetain(kZtNull));
    Put(array, "name", ZtRetain(ZtNAME("Name")));
    Put(array, "empty", ZtRetain(kZtEmptyArray));
    Put(array, "deep", MixedArray());
    Bytes bytes = Written([&](Out s) { return ZtArraySaveToObjectStream(array, false, s); });
    EXPECT_EQ(bytes.size(), ZtArrayMeasureLegacy(array, false));
    ZtArrayRef empty = NewArray();
    // Four bytes of count and the closing zero byte.
    EXPECT_EQ(ZtArrayMeasureLegacy(empty, false), 5u);
    ZtValueRelease(empty);

    ZtArrayRef loaded = NewArray();
    ASSERT_EQ(ReadFrom(bytes, [&](In s) { return ZtArrayLoadFromObjectStream(loaded, s); }),
              kZtLegacyStatusOk);
    // The number is still a number after loading, while the boolean, the data and null come back
    // as strings. The empty array also reads back as an empty string, whereas the filled one stays
    // an array.
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(Fetch(loaded, "number"))), 7);
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "false"))), "false");
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "data"))), "\1\2\3");
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "null"))), "");
    EXPECT_EQ(Text(static_cast<ZtStringRef>(Fetch(loaded, "empty"))), "");
    EXPECT_TRUE(ZtValueIsArray(Fetch(loaded, "deep")));
    ZtValueRelease(loaded);
    ZtValueRelease(array);
}

TEST_F(LegacyArray, TruncatedOrMalformedInputFails)
{
    ZtArrayRef array = MixedArray();
    const Bytes object_form = Written([&](Out s) { return ZtArraySaveToObjectStream(array, false, s); });
    const Bytes stack_form = Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    ZtValueRelease(array);
    // Tries each proper prefix, from no bytes at all to one byte short of the whole. Even the loss
    // of just the closing zero byte must be refused.
    for (size_t cut = 0; cut < object_form.size(); cut++) {
        ZtArrayRef target = NewArray();
        Bytes bytes(object_form.begin(), object_form.begin() + ptrdiff_t(cut));
        EXPECT_EQ(ReadFrom(bytes, [&](In s) { return ZtArrayLoadFromObjectStream(target, s); }),
                  kZtLegacyStatusFailed)
            << cut;
        ZtValueRelease(target);
    }
    for (size_t cut = 0; cut < stack_form.size(); cut++) {
        ZtArrayRef target = NewArray();
        Bytes bytes(stack_form.begin(), stack_form.begin() + ptrdiff_t(cut));
        EXPECT_EQ(ReadFrom(bytes, [&](Handle s) { return ZtArrayLoadLegacy(target, s); }),
                  kZtLegacyStatusFailed)
            << cut;
        ZtValueRelease(target);
    }
    // An unknown tag, a length far beyond the data, and nesting deeper than the limit.
    const Bytes unknown_tag = {0, 0, 0, 1, 9, 0, 0, 0, 5, 'k', 0, 0};
    // The text length reads 0xFFFFFFFF while a single byte follows it.
    const Bytes huge_length = {0, 0, 0, 1, 2, 0, 0, 0, 5, 'k', 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x'};
    // The two top bits are clear, so the whole word is a count of 1073741823 entries, of which one
    // is present. This is the stack-file form, hence its separate check after the loop.
    const Bytes huge_count = {0x3F, 0xFF, 0xFF, 0xFF, 2, 'k', 0, 0, 1, 'x'};
    Bytes deep;
    // Each round adds the start of an array whose one entry, "k", is again an array. The bound is
    // inclusive, so the number of levels is the limit plus 2: a limit of 3 would give 5.
    for (uint32_t i = 0; i <= kZtLegacyArrayMaximumDepth + 1; i++)
        deep.insert(deep.end(), {0, 0, 0, 1, 5, 0, 0, 0, 0, 'k', 0});
    const Bytes* refused[] = {&unknown_tag, &huge_length, &deep};
    for (const Bytes* bytes : refused) {
        ZtArrayRef target = NewArray();
        EXPECT_EQ(ReadFrom(*bytes, [&](In s) { return ZtArrayLoadFromObjectStream(target, s); }),
                  kZtLegacyStatusFailed);
        ZtValueRelease(target);
    }
    ZtArrayRef target = NewArray();
    EXPECT_EQ(ReadFrom(huge_count, [&](Handle s) { return ZtArrayLoadLegacy(target, s); }),
              kZtLegacyStatusFailed);
    ZtValueRelease(target);
}

TEST_F(LegacyArray, ReadersFailCleanlyWhenAllocationFails)
{
    ZtArrayRef array = MixedArray();
    const Bytes object_form = Written([&](Out s) { return ZtArraySaveToObjectStream(array, false, s); });
    const Bytes stack_form = Written([&](Handle s) { return ZtArraySaveLegacy(array, s); });
    ZtValueRelease(array);
    for (int form = 0; form < 2; form++) {
        const Bytes& bytes = form == 0 ? object_form : stack_form;
        // Fails the first allocation, then the second and so on, until a run completes because it
        // needs fewer than n. Each failure point of the reader is reached once this way.
        for (uint64_t n = 1;; n++) {
            // The target is created before the failure is armed, so its own allocations are not
            // counted.
            ZtArrayRef target = NewArray();
            ZtMemoryDebugFailAt(n);
            uint32_t status =
                form == 0 ? ReadFrom(bytes, [&](In s) { return ZtArrayLoadFromObjectStream(target, s); })
                          : ReadFrom(bytes, [&](Handle s) { return ZtArrayLoadLegacy(target, s); });
            // Switched off before the checks, which must not run into the armed failure
            // themselves.
            ZtMemoryDebugFailAt(0);
            EXPECT_FALSE(ZtErrorIsPending()) << "the status reports the failure";
            ZtValueRelease(target);
            if (status == kZtLegacyStatusOk) break;
            ASSERT_EQ(status, kZtLegacyStatusFailed);
            // Ends the test if the reader keeps failing, as the loop has no other upper bound.
            ASSERT_LT(n, 1000u);
        }
    }
}

// The values are all "v" because the sequence tests depend on the keys. The caller releases the
// array.
ZtArrayRef KeyedArray(std::initializer_list<const char*> keys)
{
    ZtArrayRef array = NewArray();
    for (const char* key : keys)
        Put(array, key, Str("v"));
    return array;
}

TEST_F(LegacyArray, SequencesAndNestedTests)
{
    struct Case
    {
        std::initializer_list<const char*> keys;
        bool from;
        // Compared only where from is true; the 0 in the other rows is a filler.
        int32_t first;
        // Expected from ZtArrayIsSequence, which is stricter: of these rows only the keys 1, 2, 3
        // count, since the run has to start at 1.
        uint32_t sequence;
    };
    // Keys must be whole numbers without gaps: "3" and "1" lack 2. A leading zero as in "01" or a
    // plus sign as in "+2" disqualifies the array, but a minus sign does not: -1, 0, 1 is a run
    // that starts at -1. An empty array is no sequence.
    const Case cases[] = {
        {{"1", "2", "3"}, true, 1, 1},   {{"0", "1", "2"}, true, 0, 0}, {{"3", "1"}, false, 0, 0},
        {{"01", "2"}, false, 0, 0},      {{"0"}, true, 0, 0},           {{"-1", "0", "1"}, true, -1, 0},
        {{"1", "+2", "3"}, false, 0, 0}, {{"1", "x"}, false, 0, 0},     {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        ZtArrayRef array = KeyedArray(c.keys);
        // No row starts at 12345, so a function that reports success without setting the output is
        // caught.
        int32_t first = 12345;
        EXPECT_EQ(ZtArrayIsSequenceFrom(array, first), c.from);
        if (c.from) {
            EXPECT_EQ(first, c.first);
        }
        EXPECT_EQ(ZtArrayIsSequence(array), c.sequence);
        ZtValueRelease(array);
    }
    ZtArrayRef mixed = MixedArray();
    EXPECT_TRUE(ZtArrayHasNestedArray(mixed));
    ZtArrayRef plain = KeyedArray({"a", "b"});
    EXPECT_FALSE(ZtArrayHasNestedArray(plain));
    ZtStringRef keys = nullptr;
    ASSERT_TRUE(ZtArrayListKeys(plain, ',', keys));
    // Either order passes, so the test does not tie the listing to an order of keys.
    EXPECT_TRUE(Text(keys) == "a,b" || Text(keys) == "b,a") << Text(keys);
    ZtValueRelease(keys);
    ZtValueRelease(plain);
    ZtValueRelease(mixed);
}

TEST(ValueToString, ScriptTextOfValues)
{
    ZtNumberRef integer = nullptr, real = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(-12, integer));
    ASSERT_TRUE(ZtNumberCreateWithReal(0.1234567, real));
    ZtArrayRef array = MixedArray();
    // The table borrows its values, so the three created here are released after the loop. Reals
    // are rounded to six decimals, 0.1234567 giving 0.123457, and an array has no text of its own,
    // so it gives an empty string.
    const std::pair<ZtValueRef, const char*> cases[] = {
        {kZtTrue, "true"},  {kZtFalse, "false"},      {kZtNull, ""}, {array, ""}, {integer, "-12"},
        {real, "0.123457"}, {ZtNAME("Name"), "Name"},
    };
    for (auto [value, text] : cases) {
        ZtStringRef string = nullptr;
        ASSERT_TRUE(ZtValueToString(value, string));
        EXPECT_EQ(Text(string), text);
        // Each conversion hands over a reference, also where the value was a shared constant or
        // already text.
        ZtValueRelease(string);
    }
    ZtValueRelease(array);
    ZtValueRelease(integer);
    ZtValueRelease(real);
}

} // namespace
