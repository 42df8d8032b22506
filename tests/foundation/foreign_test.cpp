// Foreign types and values: the built-in types and their conversions, refused exports, descriptions,
// layouts, the operations a descriptor supplies, and clean failure at every allocation.

#include <ffi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// The conversion reports a byte count and hands over the buffer, so the text is built by length
// and the buffer freed here.
std::string Text(ZtStringRef string)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(ZtStringConvertToUTF8(string, bytes, count));
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    return text;
}

// A failed description gives a marker text and leaves its error pending for the test to catch.
std::string Describe(ZtValueRef value)
{
    ZtStringRef description = nullptr;
    if (!ZtValueCopyDescription(value, description)) return "<failed>";
    std::string text = Text(description);
    ZtValueRelease(description);
    return text;
}

// The pending error's message, or "" when none is pending; the error is taken.
std::string CatchMessage(ZtTypeInfoRef* r_type = nullptr)
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return "";
    // Type and message are read before the error is released, and r_type is left alone when
    // nothing was pending.
    if (r_type != nullptr) *r_type = ZtValueGetTypeInfo(error);
    std::string message = Text(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

// The caller owns the number and must release it.
ZtNumberRef Real(double value)
{
    ZtNumberRef number = nullptr;
    EXPECT_TRUE(ZtNumberCreateWithReal(value, number));
    return number;
}

TEST(ForeignTest, BuiltinTypes)
{
    struct Case
    {
        ZtTypeInfoRef global;
        ZtTypeInfoRef (*accessor)();
        const char* name;
        uint32_t size;
        ZtTypeInfoRef bridge;
        ffi_type* layout;
    };
    // Sizes and libffi types describe a 64-bit platform, where pointer, size and ssize take 8
    // bytes. The pointer type has the null type as its bridge, as no value type corresponds to it.
    const Case cases[] = {
        {kZtBoolTypeInfo, ZtForeignBoolTypeInfo, "__builtin__.bool", 1, kZtBooleanTypeInfo, &ffi_type_uint8},
        {kZtIntTypeInfo, ZtForeignIntTypeInfo, "__builtin__.int", 4, kZtNumberTypeInfo, &ffi_type_sint32},
        {kZtUIntTypeInfo, ZtForeignUIntTypeInfo, "__builtin__.uint", 4, kZtNumberTypeInfo, &ffi_type_uint32},
        {kZtFloatTypeInfo, ZtForeignFloatTypeInfo, "__builtin__.float", 4, kZtNumberTypeInfo,
         &ffi_type_float},
        {kZtDoubleTypeInfo, ZtForeignDoubleTypeInfo, "__builtin__.double", 8, kZtNumberTypeInfo,
         &ffi_type_double},
        {kZtPointerTypeInfo, ZtForeignPointerTypeInfo, "__builtin__.pointer", 8, kZtNullTypeInfo,
         &ffi_type_pointer},
        {kZtSizeTypeInfo, ZtForeignSizeTypeInfo, "__builtin__.size", 8, kZtNumberTypeInfo, &ffi_type_uint64},
        {kZtSSizeTypeInfo, ZtForeignSSizeTypeInfo, "__builtin__.ssize", 8, kZtNumberTypeInfo,
         &ffi_type_sint64},
    };
    for (const Case& c : cases) {
        // The remaining checks use this type, so a null one stops the test at once.
        ASSERT_NE(c.global, nullptr) << c.name;
        EXPECT_EQ(c.accessor(), c.global);
        ASSERT_TRUE(ZtTypeInfoIsNamed(c.global));
        EXPECT_EQ(Describe(c.global), std::string("<type: ") + c.name + ">");
        // Each global is a named type with the foreign type bound beneath it, yet the descriptor
        // and layout lookups accept the named type directly.
        EXPECT_TRUE(ZtTypeInfoIsForeign(ZtNamedTypeInfoGetBoundTypeInfo(c.global)));
        const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(c.global);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->size, c.size) << c.name;
        EXPECT_EQ(descriptor->bridge_type, c.bridge) << c.name;
        EXPECT_EQ(descriptor->base_type, kZtNullTypeInfo) << c.name;
        // Single-value layouts are libffi's own static objects, so comparing addresses is enough.
        EXPECT_EQ(ZtForeignTypeInfoGetLayoutType(c.global), c.layout) << c.name;
    }
    // Asking a type that is not foreign for a descriptor gives null.
    EXPECT_EQ(ZtForeignTypeInfoGetDescriptor(kZtNumberTypeInfo), nullptr);
    EXPECT_TRUE(ZtTypeInfoIsNamed(kZtForeignTypeImportErrorTypeInfo));
    EXPECT_TRUE(ZtTypeInfoIsNamed(kZtForeignTypeExportErrorTypeInfo));
}

TEST(ForeignTest, ExportImportAndDescribe)
{
    struct Case
    {
        ZtTypeInfoRef* type;
        double number;
        const char* description;
    };
    // Large values expose a wrong width or sign: 4000000000 is above the signed 32-bit limit of
    // 2147483647, and 6000000000 is above the unsigned one of 4294967295. 2.5 is exact in binary,
    // so the float case needs no rounding.
    const Case cases[] = {
        {&kZtIntTypeInfo, -5, "<foreign integer -5>"},
        {&kZtUIntTypeInfo, 4000000000.0, "<foreign unsigned integer 4000000000>"},
        {&kZtFloatTypeInfo, 2.5, "<foreign float 2.5>"},
        {&kZtDoubleTypeInfo, 2.5, "<foreign double 2.5>"},
        {&kZtSizeTypeInfo, 0, "<foreign size 0>"},
        {&kZtSizeTypeInfo, 6000000000.0, "<foreign size 6000000000>"},
        {&kZtSSizeTypeInfo, 0, "<foreign ssize 0>"},
        {&kZtSSizeTypeInfo, 42, "<foreign ssize 42>"},
    };
    for (const Case& c : cases) {
        ZtNumberRef number = Real(c.number);
        ZtForeignValueRef value = nullptr;
        ASSERT_TRUE(ZtForeignValueExport(*c.type, number, value)) << c.description;
        EXPECT_EQ(ZtValueGetTypeCode(value), kZtValueTypeCodeForeignValue);
        EXPECT_EQ(ZtValueGetTypeInfo(value), *c.type);
        EXPECT_EQ(Describe(value), c.description);
        const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(*c.type);
        ZtValueRef imported = nullptr;
        // Import is called straight from the descriptor on the stored contents, closing the round
        // trip. It must yield a number equal to the original, not the same object, and the foreign
        // value is still released separately.
        ASSERT_TRUE(descriptor->import_value(ZtForeignValueGetContentsPtr(value), false, imported));
        EXPECT_TRUE(ZtValueIsEqualTo(imported, number)) << c.description;
        ZtValueRelease(imported);
        ZtValueRelease(value);
        ZtValueRelease(number);
    }

    for (ZtBooleanRef boolean : {kZtTrue, kZtFalse}) {
        ZtForeignValueRef value = nullptr;
        ASSERT_TRUE(ZtForeignValueExport(kZtBoolTypeInfo, boolean, value));
        EXPECT_EQ(Describe(value), boolean == kZtTrue ? "<foreign true>" : "<foreign false>");
        ZtValueRef imported = nullptr;
        ASSERT_TRUE(ZtForeignTypeInfoGetDescriptor(kZtBoolTypeInfo)
                        ->import_value(ZtForeignValueGetContentsPtr(value), false, imported));
        // Booleans are compared by identity: importing must return the shared kZtTrue or kZtFalse.
        EXPECT_EQ(imported, boolean);
        ZtValueRelease(imported);
        ZtValueRelease(value);
    }
}

TEST(ForeignTest, NegativeNumbersAreRefusedByUnsignedTypes)
{
    struct Case
    {
        ZtTypeInfoRef* type;
        const char* name;
    };
    // The ssize type belongs here although its libffi layout is signed: exporting -1 to it is
    // refused with the same message as for the unsigned types.
    const Case cases[] = {
        {&kZtUIntTypeInfo, "__builtin__.uint"},
        {&kZtSizeTypeInfo, "__builtin__.size"},
        {&kZtSSizeTypeInfo, "__builtin__.ssize"},
    };
    ZtNumberRef minus_one = Real(-1);
    for (const Case& c : cases) {
        ZtForeignValueRef value = nullptr;
        EXPECT_FALSE(ZtForeignValueExport(*c.type, minus_one, value));
        // A refused export leaves the result null, so there is nothing to release.
        EXPECT_EQ(value, nullptr);
        ZtTypeInfoRef error_type = nullptr;
        // CatchMessage takes the error, which lets the next case start with none pending, and
        // fills error_type for the check after it.
        EXPECT_EQ(CatchMessage(&error_type), std::string("error exporting foreign '<type: ") + c.name +
                                                 ">' value: cannot store negative value in unsigned integer");
        EXPECT_EQ(error_type, kZtForeignTypeExportErrorTypeInfo);
    }
    ZtValueRelease(minus_one);

    // A value that is not a number is refused too, and a type without export cannot export.
    ZtForeignValueRef value = nullptr;
    // The string "1" is not converted to a number on the way.
    EXPECT_FALSE(ZtForeignValueExport(kZtIntTypeInfo, ZtSTR("1"), value));
    EXPECT_NE(CatchMessage(), "");
    EXPECT_FALSE(ZtForeignValueExport(kZtPointerTypeInfo, kZtNull, value));
    EXPECT_NE(CatchMessage(), "");
}

TEST(ForeignTest, EqualityAndHashFollowTheContents)
{
    // Values a and b are created separately from the same integer, so their equality must come
    // from the contents. 0.5 is exact in both float and double, which is why e and f can share one
    // expected hash.
    int32_t three = 3, four = 4;
    uint32_t unsigned_three = 3;
    float float_half = 0.5f;
    double double_half = 0.5;
    ZtForeignValueRef a = nullptr, b = nullptr, c = nullptr, d = nullptr, e = nullptr, f = nullptr;
    ASSERT_TRUE(ZtForeignValueCreate(kZtIntTypeInfo, &three, a));
    ASSERT_TRUE(ZtForeignValueCreate(kZtIntTypeInfo, &three, b));
    ASSERT_TRUE(ZtForeignValueCreate(kZtIntTypeInfo, &four, c));
    ASSERT_TRUE(ZtForeignValueCreate(kZtUIntTypeInfo, &unsigned_three, d));
    ASSERT_TRUE(ZtForeignValueCreate(kZtFloatTypeInfo, &float_half, e));
    ASSERT_TRUE(ZtForeignValueCreate(kZtDoubleTypeInfo, &double_half, f));
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_EQ(ZtValueHash(a), ZtValueHash(b));
    EXPECT_EQ(ZtValueHash(a), ZtHashInteger(3));
    EXPECT_FALSE(ZtValueIsEqualTo(a, c));
    // Contents of another foreign type are never compared, even when the bytes agree.
    EXPECT_FALSE(ZtValueIsEqualTo(a, d));
    EXPECT_EQ(ZtValueHash(e), ZtHashDouble(0.5));
    EXPECT_EQ(ZtValueHash(f), ZtHashDouble(0.5));

    void* null_pointer = nullptr;
    ZtForeignValueRef pointer = nullptr;
    // Creation takes the address of the contents. For a pointer type the contents are the pointer
    // itself, hence the address of null_pointer.
    ASSERT_TRUE(ZtForeignValueCreate(kZtPointerTypeInfo, &null_pointer, pointer));
    const ZtForeignTypeDescriptor* descriptor = ZtForeignTypeInfoGetDescriptor(kZtPointerTypeInfo);
    // A null pointer counts as not defined.
    EXPECT_FALSE(descriptor->defined(ZtForeignValueGetContentsPtr(pointer)));
    // Starting from a non-null pointer makes it visible that initialize really writes null.
    void* contents = &three;
    ASSERT_TRUE(descriptor->initialize(&contents));
    EXPECT_EQ(contents, nullptr);
    for (ZtForeignValueRef value : {a, b, c, d, e, f, pointer})
        ZtValueRelease(value);
}

// A descriptor of two 32-bit words that counts its operations.
struct Counters
{
    int copies = 0;
    int moves = 0;
    int finalizes = 0;
    // While set, PairCopy throws instead of copying.
    bool fail_copy = false;
};
// Descriptor operations are plain functions with no context argument, so they report through this
// global. A test that reads the counts must reset it first.
Counters s_counters;

bool PairCopy(const void* source, void* target)
{
    // The refusal comes before the count and the copy, so a failed call leaves both copies and the
    // target unchanged.
    if (s_counters.fail_copy) return ZtErrorThrowGeneric(ZtSTR("copy refused"));
    s_counters.copies += 1;
    std::memcpy(target, source, 8);
    return true;
}

// Clearing the source lets a test see that the contents were taken and not merely copied.
bool PairMove(void* source, void* target)
{
    s_counters.moves += 1;
    std::memcpy(target, source, 8);
    std::memset(source, 0, 8);
    return true;
}

// The two words own nothing, so counting is all there is to do.
void PairFinalize(void*)
{
    s_counters.finalizes += 1;
}

// Two 32-bit codes make up the descriptor's size of 8 bytes; the two must be changed together.
const uint32_t kPairLayout[] = {kZtForeignLayoutSInt32, kZtForeignLayoutUInt32};

ZtForeignTypeDescriptor PairDescriptor()
{
    // Zero initialisation leaves the operations not set below null, and the tests of default
    // description, equality and hash depend on that.
    ZtForeignTypeDescriptor descriptor = {};
    descriptor.size = 8;
    descriptor.base_type = kZtNullTypeInfo;
    descriptor.bridge_type = kZtNullTypeInfo;
    descriptor.layout = kPairLayout;
    descriptor.layout_count = 2;
    descriptor.finalize = PairFinalize;
    descriptor.move = PairMove;
    descriptor.copy = PairCopy;
    return descriptor;
}

TEST(ForeignTest, DescriptorsMakeDistinctTypesWithStructureLayouts)
{
    ZtForeignTypeDescriptor descriptor = PairDescriptor();
    ZtTypeInfoRef first = nullptr, second = nullptr;
    ASSERT_TRUE(ZtForeignTypeInfoCreate(&descriptor, first));
    // Creating twice from one descriptor must give two types: equal descriptors are not merged.
    ASSERT_TRUE(ZtForeignTypeInfoCreate(&descriptor, second));
    EXPECT_NE(first, second);
    EXPECT_TRUE(ZtTypeInfoIsForeign(first));

    const ffi_type* layout = static_cast<const ffi_type*>(ZtForeignTypeInfoGetLayoutType(first));
    ASSERT_NE(layout, nullptr);
    // Several codes produce a libffi structure type. Its size is 0 because libffi computes that
    // itself when a call is prepared, and its element list ends with a null, so two codes need
    // three entries.
    EXPECT_EQ(layout->type, FFI_TYPE_STRUCT);
    EXPECT_EQ(layout->size, 0u);
    ASSERT_NE(layout->elements, nullptr);
    EXPECT_EQ(layout->elements[0], &ffi_type_sint32);
    EXPECT_EQ(layout->elements[1], &ffi_type_uint32);
    EXPECT_EQ(layout->elements[2], nullptr);
    // The type keeps its own copy of the layout codes.
    const ZtForeignTypeDescriptor* stored = ZtForeignTypeInfoGetDescriptor(first);
    EXPECT_NE(stored->layout, kPairLayout);
    EXPECT_EQ(stored->layout[1], kZtForeignLayoutUInt32);

    // A named foreign type binds once per name.
    ZtTypeInfoRef named = nullptr, again = nullptr;
    ASSERT_TRUE(ZtNamedForeignTypeInfoCreate(ZtNAME("tests.foreign.Pair"), &descriptor, named));
    EXPECT_EQ(ZtForeignTypeInfoGetDescriptor(named)->size, 8u);
    // The name is already bound, so this attempt fails and again never receives a type.
    EXPECT_FALSE(ZtNamedForeignTypeInfoCreate(ZtNAME("tests.foreign.Pair"), &descriptor, again));
    ZtTypeInfoRef error_type = nullptr;
    // Only the error type matters here; the call also clears the pending error before the next
    // attempt.
    CatchMessage(&error_type);
    EXPECT_EQ(error_type, kZtGenericErrorTypeInfo);

    // Layout codes past the pointer code stand for no native type.
    const uint32_t bad_layout[] = {13};
    // Reusing the descriptor is harmless to the types made earlier, as they do not point at this
    // structure's layout array.
    descriptor.layout = bad_layout;
    descriptor.layout_count = 1;
    ZtTypeInfoRef bad = nullptr;
    EXPECT_FALSE(ZtForeignTypeInfoCreate(&descriptor, bad));
    CatchMessage(&error_type);
    EXPECT_EQ(error_type, kZtGenericErrorTypeInfo);

    // The name is unbound while the type is still held, before the references are released.
    ZtNamedTypeInfoUnbind(named);
    for (ZtTypeInfoRef type : {named, second, first})
        ZtValueRelease(type);
}

TEST(ForeignTest, ValuesUseTheDescriptorsOperations)
{
    ZtForeignTypeDescriptor descriptor = PairDescriptor();
    ZtTypeInfoRef type = nullptr;
    ASSERT_TRUE(ZtForeignTypeInfoCreate(&descriptor, type));
    // Resetting after the type is created means the counts below come from operations on values.
    s_counters = Counters();

    int32_t pair[2] = {-1, 2};
    ZtForeignValueRef copied = nullptr, moved = nullptr;
    // Plain creation copies, so pair keeps its contents and can be compared with the new value.
    // This must precede the moving creation, which empties pair.
    ASSERT_TRUE(ZtForeignValueCreate(type, pair, copied));
    EXPECT_EQ(s_counters.copies, 1);
    EXPECT_EQ(std::memcmp(ZtForeignValueGetContentsPtr(copied), pair, 8), 0);
    // This form takes the contents over through PairMove: -1 ends up in the new value and pair[0]
    // reads 0.
    ASSERT_TRUE(ZtForeignValueCreateAndRelease(type, pair, moved));
    EXPECT_EQ(s_counters.moves, 1);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(static_cast<int32_t*>(ZtForeignValueGetContentsPtr(moved))[0], -1);

    // Without a describe operation the value names its address.
    char expected[64];
    // The printed address is that of the value, not of its contents.
    std::snprintf(expected, sizeof(expected), "<foreign: %p>", static_cast<void*>(copied));
    EXPECT_EQ(Describe(copied), expected);
    // Without equal and hash operations values are equal only to themselves and hash to 0.
    EXPECT_FALSE(ZtValueIsEqualTo(copied, moved));
    EXPECT_EQ(ZtValueHash(copied), 0u);

    // A refused copy fails the creation, and contents that never began are not finalised.
    s_counters.fail_copy = true;
    ZtForeignValueRef failed = nullptr;
    EXPECT_FALSE(ZtForeignValueCreate(type, pair, failed));
    EXPECT_EQ(CatchMessage(), "copy refused");
    EXPECT_EQ(s_counters.finalizes, 0);

    ZtValueRelease(copied);
    ZtValueRelease(moved);
    // One finalize for each of the two live values; neither the emptied pair nor the refused copy
    // adds to the count.
    EXPECT_EQ(s_counters.finalizes, 2);
    // The type is released last, after the values that use its operations.
    ZtValueRelease(type);
}

TEST(ForeignTest, FailsCleanlyAtEveryAllocation)
{
    ZtForeignTypeDescriptor descriptor = PairDescriptor();
    ZtNameRef name = ZtNAME("tests.foreign.Allocations");
    // Each successful attempt must unbind the name, because a later attempt binding the same name
    // would otherwise be refused for that reason and not for lack of memory.
    ZtTestFailEachAllocation([&] {
        ZtTypeInfoRef type = nullptr;
        if (!ZtNamedForeignTypeInfoCreate(name, &descriptor, type)) return false;
        ZtNamedTypeInfoUnbind(type);
        ZtValueRelease(type);
        return true;
    });
    // The number is created inside the callback, so its own allocation is also among those made to
    // fail.
    ZtTestFailEachAllocation([&] {
        ZtNumberRef number = nullptr;
        if (!ZtNumberCreateWithInteger(12, number)) return false;
        ZtForeignValueRef value = nullptr;
        // The outcome is saved so that the number is released whether or not the export succeeded.
        // After a failure, value is still null.
        bool ok = ZtForeignValueExport(kZtDoubleTypeInfo, number, value);
        ZtValueRelease(number);
        ZtValueRelease(value);
        return ok;
    });
}

} // namespace
