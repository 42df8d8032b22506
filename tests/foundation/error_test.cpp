// Errors: message templates, throwing and catching, the out-of-memory error, backtraces, and the
// error types that exist from start-up.

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

ZtNameRef MakeName(const char* text)
{
    ZtNameRef name = nullptr;
    EXPECT_TRUE(ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>(text),
                                            static_cast<uint32_t>(std::strlen(text)), name));
    return name;
}

ZtStringRef MakeString(const char* text)
{
    ZtStringRef string = nullptr;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

bool MessageIs(ZtErrorRef error, const char* text)
{
    return ZtStringIsEqualToCString(ZtErrorGetMessage(error), text, kZtStringOptionCompareExact);
}

// Takes the pending error; fails the test when there is none.
ZtErrorRef CatchPending()
{
    ZtErrorRef error = nullptr;
    EXPECT_TRUE(ZtErrorCatch(error));
    return error;
}

struct TemplateCase
{
    const char* message;
    bool with_info;
    const char* formatted;
};

// The info array holds reason = "boom" and n = 1.
const TemplateCase kTemplateCases[] = {
    {"100%% sure", false, "100% sure"},
    {"50%", false, "50%"},
    {"ab%{", false, "ab%{"},
    {"x%{key", false, "xkey"},
    {"%{missing}", false, ""},
    {"%{missing}", true, ""},
    {"%{reason}!", false, "!"},
    {"[%{reason}]", true, "[boom]"},
    {"%{REASON} caseless", true, "boom caseless"},
    {"%{n} item%{}s", true, "1 items"},
    {"%%{reason}", true, "%{reason}"},
    {"%x %{reason", true, "%x reason"},
    {"", true, ""},
};

TEST(Error, MessageTemplates)
{
    ZtArrayRef info = nullptr;
    ASSERT_TRUE(ZtArrayCreateMutable(info));
    ZtNameRef reason = MakeName("reason");
    ZtNameRef n = MakeName("n");
    ZtStringRef boom = MakeString("boom");
    ASSERT_TRUE(ZtArrayStoreValue(info, false, reason, boom));
    ASSERT_TRUE(ZtArrayStoreValue(info, false, n, kZtOne));

    for (const TemplateCase& c : kTemplateCases) {
        ZtStringRef message = MakeString(c.message);
        ZtErrorRef error = nullptr;
        ASSERT_TRUE(
            ZtErrorCreateWithMessage(kZtGenericErrorTypeInfo, message, c.with_info ? info : nullptr, error));
        EXPECT_TRUE(MessageIs(error, c.formatted)) << c.message;
        EXPECT_EQ(ZtErrorGetInfo(error), c.with_info ? info : nullptr);
        ZtValueRelease(error);
        ZtValueRelease(message);
    }
    for (ZtValueRef value : {static_cast<ZtValueRef>(boom), static_cast<ZtValueRef>(n),
                             static_cast<ZtValueRef>(reason), static_cast<ZtValueRef>(info)})
        ZtValueRelease(value);
}

TEST(Error, StartupTypesCarryTheirTemplates)
{
    struct Case
    {
        ZtTypeInfoRef type;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {kZtOutOfMemoryErrorTypeInfo, "tarvenix.lang.OutOfMemoryError", "out of memory"},
        {kZtGenericErrorTypeInfo, "tarvenix.lang.GenericError", "%{reason}"},
        {kZtUnboundTypeErrorTypeInfo, "tarvenix.lang.UnboundTypeError",
         "attempt to use unbound named type %{type}"},
        {kZtUnimplementedErrorTypeInfo, "tarvenix.lang.UnimplementedError", "%{reason}"},
    };
    ZtNameRef runtime = MakeName("runtime");
    for (const Case& c : cases) {
        ASSERT_TRUE(ZtTypeInfoIsNamed(c.type));
        EXPECT_TRUE(ZtStringIsEqualToCString(ZtNameGetString(ZtNamedTypeInfoGetName(c.type)), c.name,
                                             kZtStringOptionCompareExact));
        EXPECT_TRUE(ZtTypeInfoIsError(ZtNamedTypeInfoGetBoundTypeInfo(c.type)));
        EXPECT_EQ(ZtErrorTypeInfoGetDomain(c.type), runtime);
        EXPECT_TRUE(ZtStringIsEqualToCString(ZtErrorTypeInfoGetMessage(c.type), c.message,
                                             kZtStringOptionCompareExact));
    }
    ZtValueRelease(runtime);
}

TEST(Error, ThrowersFormatTheirReasons)
{
    ZtStringRef reason = MakeString("disk on fire");
    ZtNameRef name = MakeName("tarvenix.test.Unbound");
    ZtTypeInfoRef unbound = nullptr;
    ASSERT_TRUE(ZtNamedTypeInfoCreate(name, unbound));

    struct Case
    {
        std::function<bool()> thrower;
        ZtTypeInfoRef type;
        const char* message;
    };
    const Case cases[] = {
        {[&] { return ZtErrorThrowGeneric(reason); }, kZtGenericErrorTypeInfo, "disk on fire"},
        {[&] { return ZtErrorThrowGeneric(nullptr); }, kZtGenericErrorTypeInfo, ""},
        {[&] { return ZtErrorThrowUnimplemented(reason); }, kZtUnimplementedErrorTypeInfo, "disk on fire"},
        {[&] { return ZtErrorThrowUnboundType(unbound); }, kZtUnboundTypeErrorTypeInfo,
         "attempt to use unbound named type tarvenix.test.Unbound"},
        // A pair with a null value is left out, so its placeholder formats as nothing.
        {[&] {
             return ZtErrorThrowGenericWithMessage(ZtSTR("%{what} at %{where}"), "what",
                                                   static_cast<ZtValueRef>(reason), "where",
                                                   static_cast<ZtValueRef>(nullptr), nullptr);
         },
         kZtGenericErrorTypeInfo, "disk on fire at "},
        {[&] {
             return ZtErrorCreateAndThrowWithMessage(kZtUnimplementedErrorTypeInfo, ZtSTR("%{n}%{n}"), "n",
                                                     static_cast<ZtValueRef>(kZtOne), nullptr);
         },
         kZtUnimplementedErrorTypeInfo, "11"},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_FALSE(cases[i].thrower());
        ZtErrorRef error = CatchPending();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(ZtValueGetTypeInfo(error), cases[i].type) << i;
        EXPECT_TRUE(MessageIs(error, cases[i].message)) << i;
        ZtValueRelease(error);
    }
    ZtValueRelease(unbound);
    ZtValueRelease(name);
    ZtValueRelease(reason);
}

TEST(Error, ThrowReplacesAndCatchEmptiesTheSlot)
{
    ZtErrorRef first = nullptr;
    ZtErrorRef second = nullptr;
    ASSERT_TRUE(ZtErrorCreate(kZtGenericErrorTypeInfo, nullptr, first));
    ASSERT_TRUE(ZtErrorCreate(kZtUnimplementedErrorTypeInfo, nullptr, second));

    EXPECT_FALSE(ZtErrorIsPending());
    EXPECT_EQ(ZtErrorPeek(), nullptr);
    EXPECT_FALSE(ZtErrorThrow(first));
    EXPECT_EQ(ZtValueGetRetainCount(first), 2u);
    EXPECT_FALSE(ZtErrorThrow(second));
    EXPECT_EQ(ZtValueGetRetainCount(first), 1u);
    EXPECT_EQ(ZtErrorPeek(), second);
    EXPECT_TRUE(ZtErrorIsPending());

    ZtErrorRef caught = nullptr;
    ASSERT_TRUE(ZtErrorCatch(caught));
    EXPECT_EQ(caught, second);
    EXPECT_EQ(ZtValueGetRetainCount(second), 2u);
    ZtErrorRef untouched = first;
    EXPECT_FALSE(ZtErrorCatch(untouched));
    EXPECT_EQ(untouched, first);

    ZtValueRelease(caught);
    ZtValueRelease(second);
    ZtValueRelease(first);
}

TEST(Error, OutOfMemoryThrowsAreEachPending)
{
    EXPECT_FALSE(ZtErrorThrowOutOfMemory());
    ZtErrorRef first = CatchPending();
    EXPECT_FALSE(ZtErrorThrowOutOfMemory());
    ZtErrorRef second = CatchPending();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (ZtErrorRef error : {first, second}) {
        EXPECT_EQ(ZtValueGetTypeInfo(error), kZtOutOfMemoryErrorTypeInfo);
        EXPECT_TRUE(MessageIs(error, "out of memory"));
    }
    ZtValueRelease(first);
    ZtValueRelease(second);
}

TEST(Error, BacktraceLevelsInOrder)
{
    ZtErrorRef error = nullptr;
    ASSERT_TRUE(ZtErrorCreate(kZtGenericErrorTypeInfo, nullptr, error));
    EXPECT_EQ(ZtErrorGetDepth(error), 0u);
    ZtStringRef target = MakeString("handler");
    ASSERT_TRUE(ZtErrorUnwind(error, target, 3, 7));
    ASSERT_TRUE(ZtErrorUnwind(error, kZtNull, 10, 1));
    EXPECT_EQ(ZtValueGetRetainCount(target), 2u);

    struct Case
    {
        uint32_t level;
        ZtValueRef target;
        uint32_t row;
        uint32_t column;
    };
    const Case cases[] = {{0, target, 3, 7}, {1, kZtNull, 10, 1}, {2, nullptr, 0, 0}, {100, nullptr, 0, 0}};
    EXPECT_EQ(ZtErrorGetDepth(error), 2u);
    for (const Case& c : cases) {
        EXPECT_EQ(ZtErrorGetTargetAtLevel(error, c.level), c.target) << c.level;
        EXPECT_EQ(ZtErrorGetRowAtLevel(error, c.level), c.row) << c.level;
        EXPECT_EQ(ZtErrorGetColumnAtLevel(error, c.level), c.column) << c.level;
    }
    ZtValueRelease(error);
    EXPECT_EQ(ZtValueGetRetainCount(target), 1u);
    ZtValueRelease(target);
}

TEST(Error, ValueOperations)
{
    ZtErrorRef a = nullptr;
    ZtErrorRef b = nullptr;
    ZtErrorRef c = nullptr;
    ZtStringRef message = MakeString("one");
    ASSERT_TRUE(ZtErrorCreateWithMessage(kZtGenericErrorTypeInfo, message, nullptr, a));
    ASSERT_TRUE(ZtErrorCreate(kZtGenericErrorTypeInfo, nullptr, b));
    ASSERT_TRUE(ZtErrorCreate(kZtUnimplementedErrorTypeInfo, nullptr, c));
    EXPECT_EQ(ZtValueHash(a), 0u);
    EXPECT_TRUE(ZtValueIsEqualTo(a, b));
    EXPECT_FALSE(ZtValueIsEqualTo(a, c));
    ZtStringRef description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(a, description));
    EXPECT_TRUE(ZtStringIsEqualToCString(description, "one", kZtStringOptionCompareExact));
    EXPECT_TRUE(ZtStringIsEqualToCString(ZtNameGetString(ZtErrorGetDomain(a)), "runtime",
                                         kZtStringOptionCompareExact));
    for (ZtValueRef value :
         {static_cast<ZtValueRef>(description), static_cast<ZtValueRef>(message), static_cast<ZtValueRef>(a),
          static_cast<ZtValueRef>(b), static_cast<ZtValueRef>(c)})
        ZtValueRelease(value);
}

TEST(Error, CreationFailsCleanlyAtEveryAllocation)
{
    ZtStringRef reason = MakeString("a reason long enough to be formatted");
    EXPECT_GT(ZtTestFailEachAllocation([&] {
                  ZtArrayRef info = nullptr;
                  if (!ZtArrayCreateMutable(info)) return false;
                  ZtNameRef key = nullptr;
                  bool ok =
                      ZtNameCreateWithNativeChars(reinterpret_cast<const ZtNativeChar*>("reason"), 6, key) &&
                      ZtArrayStoreValue(info, false, key, reason);
                  ZtValueRelease(key);
                  ZtErrorRef error = nullptr;
                  ok = ok && ZtErrorCreate(kZtGenericErrorTypeInfo, info, error);
                  ok = ok && ZtErrorUnwind(error, reason, 1, 2);
                  if (ok) {
                      EXPECT_TRUE(MessageIs(error, "a reason long enough to be formatted"));
                  }
                  ZtValueRelease(error);
                  ZtValueRelease(info);
                  return ok;
              }),
              0u);

    // The create-and-throw form reports false either way; failures leave the out-of-memory error.
    EXPECT_GT(ZtTestFailEachAllocation([&] {
                  ZtErrorCreateAndThrow(kZtGenericErrorTypeInfo, "reason", static_cast<ZtValueRef>(reason),
                                        nullptr);
                  ZtErrorRef error = ZtErrorPeek();
                  if (error == nullptr || ZtValueGetTypeInfo(error) != kZtGenericErrorTypeInfo) return false;
                  ZtErrorCatch(error);
                  ZtValueRelease(error);
                  return true;
              }),
              0u);
    ZtValueRelease(reason);
}

} // namespace
