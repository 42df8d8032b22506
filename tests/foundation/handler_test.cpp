// Handler values: contexts, invocation with arrays and lists, descriptions, and native function
// pointers called from C with foreign and value-handle arguments, with their refused cases.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/include/zt_foundation.h"
#include "tests/support/alloc_failure.h"

namespace {

// Runs handler values through one scripted callback, Invoke, whose behaviour is picked by the Kind
// stored in the handler's context. That context also points at the fixture's Log, where Invoke and
// Release count their runs, so a test can tell a refused native call from one that reached the
// callback. Type and Make keep what they create in m_owned, which TearDown releases, while a value
// that a test creates or receives directly is released by the test. An error left pending has to
// be taken with CatchMessage, because TearDown fails on one.
std::string Text(ZtStringRef string)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(ZtStringConvertToUTF8(string, bytes, count));
    // The text is copied by its count rather than up to a terminator, and before the buffer it
    // came in is given back.
    std::string text(bytes, count);
    ZtMemoryDeallocate(bytes);
    return text;
}

// With nothing pending this answers an empty string and leaves r_type as it was. A test that
// reuses one type variable therefore has to check the message as well, or it could be looking at
// the type of the previous error.
std::string CatchMessage(ZtTypeInfoRef* r_type = nullptr)
{
    ZtErrorRef error = nullptr;
    if (!ZtErrorCatch(error)) return "";
    // Read before the error is released, and handed out without a retain, so it is meant for
    // comparing by address.
    if (r_type != nullptr) *r_type = ZtValueGetTypeInfo(error);
    std::string message = Text(ZtErrorGetMessage(error));
    ZtValueRelease(error);
    return message;
}

// What the test handlers saw: how often they ran and were released, and the arguments they were
// given (retained).
struct Log
{
    int invocations = 0;
    int releases = 0;
    std::vector<ZtValueRef> seen;
    // Gives back the references that Kind::Record took.
    ~Log()
    {
        for (ZtValueRef value : seen)
            ZtValueRelease(value);
    }
};

enum class Kind
{
    Sum,          // the sum of the numeric arguments
    Record,       // logs the arguments, answers true
    Fail,         // throws "boom"
    ReplaceFirst, // replaces the first argument with true, answers the argument count
    Positive,     // true when the first argument is above zero
};

// Make builds this as a local that is gone before the handler runs, so the handler works on its
// own copy, whose size is the first entry of the callbacks. The log is a bare pointer that has to
// outlive the handler.
struct Context
{
    Log* log;
    Kind kind;
};

// On success r_result receives a reference that the caller releases. On failure the answer is
// false, an error is pending and r_result has not been written.
bool Invoke(void* context_bytes, ZtValueRef* arguments, uint32_t count, ZtValueRef& r_result)
{
    Context* context = static_cast<Context*>(context_bytes);
    context->log->invocations += 1;
    ZtNumberRef number = nullptr;
    switch (context->kind) {
    case Kind::Sum: {
        double sum = 0;
        // The cast is unchecked, so Sum suits only handlers whose arguments arrive as numbers.
        // With no arguments the sum is 0.
        for (uint32_t i = 0; i < count; ++i)
            sum += ZtNumberFetchAsReal(static_cast<ZtNumberRef>(arguments[i]));
        if (!ZtNumberCreateWithReal(sum, number)) return false;
        // The reference from the create call passes straight to the caller, so no retain is needed
        // here.
        r_result = number;
        return true;
    }
    case Kind::Record:
        // The arguments are looked at after the call has ended, so the log takes references of its
        // own.
        for (uint32_t i = 0; i < count; ++i)
            context->log->seen.push_back(ZtValueRetain(arguments[i]));
        // The shared constant is retained so that the caller can release it like any other result.
        r_result = ZtValueRetain(kZtTrue);
        return true;
    case Kind::Fail:
        // The throw's own answer is passed on, and it is what makes the invocation fail.
        return ZtErrorThrowGeneric(ZtSTR("boom"));
    case Kind::ReplaceFirst:
        // The slot holds a reference: the old one is released and the new one retained, so whoever
        // owns the array can release its slots as before. The count is not looked at, so this kind
        // needs at least one argument.
        ZtValueRelease(arguments[0]);
        arguments[0] = ZtValueRetain(kZtTrue);
        if (!ZtNumberCreateWithInteger(int32_t(count), number)) return false;
        r_result = number;
        return true;
    case Kind::Positive:
        r_result = ZtValueRetain(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(arguments[0])) > 0 ? kZtTrue
                                                                                                 : kZtFalse);
        return true;
    }
    // Reached only with a Kind outside the cases above.
    return false;
}

// Only counts, since a Context owns nothing that would have to be freed.
void Release(void* context_bytes)
{
    static_cast<Context*>(context_bytes)->log->releases += 1;
}

bool DescribeSum(void*, ZtStringRef& r_description)
{
    return ZtStringCreateWithCString("<sum handler>", r_description);
}

// Without a describe callback a handler is described as "<handler>"; the second table supplies its
// own text.
const ZtHandlerCallbacks kCallbacks = {sizeof(Context), Release, Invoke, nullptr};
const ZtHandlerCallbacks kDescribedCallbacks = {sizeof(Context), Release, Invoke, DescribeSum};

class HandlerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Newest first, so a handler goes before the type it was made from.
        for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
            ZtValueRelease(*it);
        // Checked after the releases, so an error raised while a value is being destroyed is
        // noticed too.
        EXPECT_FALSE(ZtErrorIsPending());
    }

    // The answer is borrowed from m_owned, so a test must not release it.
    ZtTypeInfoRef Type(std::vector<ZtHandlerTypeFieldInfo> parameters, ZtTypeInfoRef return_type)
    {
        ZtTypeInfoRef type = nullptr;
        EXPECT_TRUE(
            ZtHandlerTypeInfoCreate(parameters.data(), int32_t(parameters.size()), return_type, type));
        m_owned.push_back(type);
        return type;
    }

    // The handler is borrowed from m_owned as well. It reports to m_log, whichever callback table
    // is passed.
    ZtHandlerRef Make(ZtTypeInfoRef type, Kind kind, const ZtHandlerCallbacks* callbacks = &kCallbacks)
    {
        Context context = {&m_log, kind};
        ZtHandlerRef handler = nullptr;
        EXPECT_TRUE(ZtHandlerCreate(type, callbacks, &context, handler));
        m_owned.push_back(handler);
        return handler;
    }

    // The native function of a handler of `type`.
    template <typename Function> Function Native(ZtTypeInfoRef type, Kind kind)
    {
        void* code = nullptr;
        EXPECT_TRUE(ZtHandlerGetFunctionPtr(Make(type, kind), code));
        // The cast checks nothing: Function has to match the parameters and result of `type` by
        // hand. The pointer can be called until the end of the test because m_owned still holds
        // the handler behind it.
        return reinterpret_cast<Function>(code);
    }

    static ZtHandlerTypeFieldInfo In(ZtTypeInfoRef type) { return {type, kZtHandlerTypeFieldModeIn}; }

    // As a member it is still there when TearDown releases the handlers, and Release writes to it
    // at that point.
    Log m_log;
    std::vector<ZtValueRef> m_owned;
};

TEST_F(HandlerTest, ValuesCarryTheirContextAndCallbacks)
{
    ZtTypeInfoRef type = Type({In(kZtNumberTypeInfo)}, kZtNumberTypeInfo);
    ZtHandlerRef plain = Make(type, Kind::Sum);
    ZtHandlerRef described = Make(type, Kind::Sum, &kDescribedCallbacks);
    EXPECT_EQ(ZtValueGetTypeCode(plain), kZtValueTypeCodeHandler);
    EXPECT_EQ(ZtValueGetTypeInfo(plain), type);
    // The table is kept by address, not copied, so it has to live as long as the handlers, as a
    // constant at namespace scope does.
    EXPECT_EQ(ZtHandlerGetCallbacks(plain), &kCallbacks);
    EXPECT_EQ(static_cast<Context*>(ZtHandlerGetContext(plain))->log, &m_log);

    ZtStringRef description = nullptr;
    ASSERT_TRUE(ZtValueCopyDescription(plain, description));
    EXPECT_EQ(Text(description), "<handler>");
    ZtValueRelease(description);
    ASSERT_TRUE(ZtValueCopyDescription(described, description));
    EXPECT_EQ(Text(description), "<sum handler>");
    ZtValueRelease(description);

    // Equality is identity, and the hash is the address's.
    EXPECT_FALSE(ZtValueIsEqualTo(plain, described));
    EXPECT_TRUE(ZtValueIsEqualTo(plain, plain));
    EXPECT_EQ(ZtValueHash(plain), ZtHashPointer(plain));

    ZtNumberRef two = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(2, two));
    ZtValueRef arguments[] = {two, two};
    ZtValueRef result = nullptr;
    // The type declares one parameter, yet both arguments reach the callback and 2 + 2 gives 4: a
    // direct invocation passes on the count it is given.
    ASSERT_TRUE(ZtHandlerInvoke(plain, arguments, 2, result));
    EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(result)), 4);
    ZtValueRelease(result);
    ZtValueRelease(two);

    // Destruction ends the context's life once.
    ZtHandlerRef extra = nullptr;
    Context context = {&m_log, Kind::Sum};
    ASSERT_TRUE(ZtHandlerCreate(type, &kCallbacks, &context, extra));
    ZtValueRelease(extra);
    // Just one, because plain and described are still held by m_owned and are released only in
    // TearDown.
    EXPECT_EQ(m_log.releases, 1);

    // Only handler types make handler values.
    EXPECT_FALSE(ZtHandlerCreate(kZtNumberTypeInfo, &kCallbacks, &context, extra));
    ZtTypeInfoRef error_type = nullptr;
    CatchMessage(&error_type);
    EXPECT_EQ(error_type, kZtGenericErrorTypeInfo);
}

TEST_F(HandlerTest, InvokeWithList)
{
    ZtTypeInfoRef type = Type({In(kZtAnyTypeInfo), In(kZtAnyTypeInfo)}, kZtNumberTypeInfo);

    ZtNumberRef one = kZtOne;
    const ZtValueRef elements[] = {one, ZtSTR("b")};
    ZtProperListRef list = nullptr;
    ASSERT_TRUE(ZtProperListCreate(elements, 2, list));
    // Only the address is kept, without a reference, so original may be compared but not read.
    ZtProperListRef original = list;
    ZtValueRef result = nullptr;
    // The call takes over the reference in list and puts back a list of the arguments as the
    // handler left them. Here the handler stored true in the first slot, so a different list comes
    // back with "b" still second.
    EXPECT_EQ(ZtHandlerTryToInvokeWithList(Make(type, Kind::ReplaceFirst), list, result), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list, original);
    ASSERT_EQ(ZtProperListGetLength(list), 2u);
    EXPECT_EQ(ZtProperListFetchElementAtIndex(list, 0), kZtTrue);
    // Compared by address: ZtSTR gives the same string for the same literal.
    EXPECT_EQ(ZtProperListFetchElementAtIndex(list, 1), ZtSTR("b"));
    EXPECT_EQ(ZtNumberFetchAsInteger(static_cast<ZtNumberRef>(result)), 2);
    ZtValueRelease(result);

    // On failure the error is returned to the caller, who releases it, instead of being left
    // pending. The list passed in has been used up and is set to null, and result, which still
    // held the pointer released above, is cleared too.
    ZtErrorRef error = ZtHandlerTryToInvokeWithList(Make(type, Kind::Fail), list, result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Text(ZtErrorGetMessage(error)), "boom");
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(ZtErrorIsPending());
    ZtValueRelease(error);

    // The empty list survives a round trip through the shared empty list.
    list = ZtRetain(kZtEmptyProperList);
    EXPECT_EQ(ZtHandlerTryToInvokeWithList(Make(type, Kind::Record), list, result), nullptr);
    EXPECT_EQ(list, kZtEmptyProperList);
    EXPECT_EQ(result, kZtTrue);
    ZtValueRelease(result);
    ZtValueRelease(list);
}

TEST_F(HandlerTest, NativeFunctionsConvertForeignArgumentsAndResults)
{
    using IntInt = int (*)(int, int);
    using DoubleFloat = double (*)(double, float);
    using IsPositive = bool (*)(int);
    using SizeToSSize = ptrdiff_t (*)(size_t, ptrdiff_t);

    ZtTypeInfoRef int_type = Type({In(kZtIntTypeInfo), In(kZtIntTypeInfo)}, kZtIntTypeInfo);
    IntInt add = Native<IntInt>(int_type, Kind::Sum);
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_EQ(add(-7, 2), -5);

    DoubleFloat mix = Native<DoubleFloat>(
        Type({In(kZtDoubleTypeInfo), In(kZtFloatTypeInfo)}, kZtDoubleTypeInfo), Kind::Sum);
    // 1.25, 0.5 and 1.75 are exact in binary, so the sum can be compared for equality.
    EXPECT_EQ(mix(1.25, 0.5f), 1.75);

    IsPositive positive = Native<IsPositive>(Type({In(kZtIntTypeInfo)}, kZtBoolTypeInfo), Kind::Positive);
    EXPECT_TRUE(positive(3));
    EXPECT_FALSE(positive(-3));

    SizeToSSize sizes =
        Native<SizeToSSize>(Type({In(kZtSizeTypeInfo), In(kZtSSizeTypeInfo)}, kZtSSizeTypeInfo), Kind::Sum);
    // 5000000000 does not fit in 32 bits, so this fails if an argument or the result is narrowed
    // on the way. The sum is made as a double, which is exact for whole numbers of this size.
    EXPECT_EQ(sizes(size_t(5000000000), 1), ptrdiff_t(5000000001));
    // Two calls of add, one of mix, two of positive and one of sizes.
    EXPECT_EQ(m_log.invocations, 6);
    EXPECT_FALSE(ZtErrorIsPending());

    // The pointer is made once and kept.
    ZtHandlerRef handler = Make(int_type, Kind::Sum);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(ZtHandlerGetFunctionPtr(handler, first));
    ASSERT_TRUE(ZtHandlerGetFunctionPtr(handler, second));
    EXPECT_EQ(first, second);
}

TEST_F(HandlerTest, NativeFunctionsPassValueHandlesAndPointers)
{
    using ValueToValue = ZtValueRef (*)(ZtValueRef);
    ValueToValue sum = Native<ValueToValue>(Type({In(kZtNumberTypeInfo)}, kZtNumberTypeInfo), Kind::Sum);
    ZtNumberRef three = nullptr;
    ASSERT_TRUE(ZtNumberCreateWithInteger(3, three));
    ZtValueRef result = sum(three);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(result)), 3);
    // The native caller owns the returned reference, and the argument is left as it was.
    EXPECT_EQ(ZtValueGetRetainCount(result), 1u);
    EXPECT_EQ(ZtValueGetRetainCount(three), 1u);
    ZtValueRelease(result);
    ZtValueRelease(three);

    using TakePointer = void (*)(void*);
    // Record answers true although the type returns null. The native function is void, so that
    // answer goes nowhere, and it raises no error.
    TakePointer take = Native<TakePointer>(Type({In(kZtPointerTypeInfo)}, kZtNullTypeInfo), Kind::Record);
    int target = 0;
    // A null pointer arrives as kZtNull, any other pointer as a foreign value of the pointer type.
    take(nullptr);
    take(&target);
    ASSERT_EQ(m_log.seen.size(), 2u);
    EXPECT_EQ(m_log.seen[0], kZtNull);
    ASSERT_EQ(ZtValueGetTypeCode(m_log.seen[1]), kZtValueTypeCodeForeignValue);
    EXPECT_EQ(ZtValueGetTypeInfo(m_log.seen[1]), kZtPointerTypeInfo);
    // The contents of the foreign value are the pointer itself, so the contents address is read as
    // a void** and followed once.
    EXPECT_EQ(
        *static_cast<void**>(ZtForeignValueGetContentsPtr(static_cast<ZtForeignValueRef>(m_log.seen[1]))),
        &target);
    EXPECT_FALSE(ZtErrorIsPending());
}

TEST_F(HandlerTest, NativeCallsThatCannotBeConverted)
{
    using Sixteen = int (*)(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int);
    using Seventeen =
        int (*)(int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int);
    // Sixteen parameters are the most a native call takes; one more is added below to step over
    // the limit.
    std::vector<ZtHandlerTypeFieldInfo> parameters(16, In(kZtIntTypeInfo));
    Sixteen sixteen = Native<Sixteen>(Type(parameters, kZtIntTypeInfo), Kind::Sum);
    // 1 + 2 + ... + 16 = 16 * 17 / 2 = 136, so a lost or repeated argument would show.
    EXPECT_EQ(sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), 136);
    EXPECT_EQ(m_log.invocations, 1);

    parameters.push_back(In(kZtIntTypeInfo));
    // Asking for the pointer succeeds even with seventeen parameters. The refusal comes when it is
    // called, and the caller learns of it only from the pending error, so the returned number is
    // ignored.
    Seventeen seventeen = Native<Seventeen>(Type(parameters, kZtIntTypeInfo), Kind::Sum);
    seventeen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);
    ZtTypeInfoRef error_type = nullptr;
    EXPECT_EQ(CatchMessage(&error_type), "closures only supported for handlers with at most 16 parameters");
    EXPECT_EQ(error_type, kZtUnimplementedErrorTypeInfo);
    // Still the one call from sixteen: the refused call never reached the handler.
    EXPECT_EQ(m_log.invocations, 1);

    using TakeSlot = void (*)(int*);
    TakeSlot out =
        Native<TakeSlot>(Type({{kZtIntTypeInfo, kZtHandlerTypeFieldModeOut}}, kZtNullTypeInfo), Kind::Record);
    int slot = 5;
    out(&slot);
    EXPECT_EQ(CatchMessage(&error_type), "closures only support in arguments");
    EXPECT_EQ(error_type, kZtUnimplementedErrorTypeInfo);
    // The refusal comes before anything is written through the pointer.
    EXPECT_EQ(slot, 5);

    // A name that is unbound by the time of the call.
    ZtTypeInfoRef named = nullptr;
    ASSERT_TRUE(ZtNamedTypeInfoCreate(ZtNAME("tests.handler.Later"), named));
    // Bound to the type behind kZtIntTypeInfo, not to that name.
    ASSERT_TRUE(ZtNamedTypeInfoBind(named, ZtNamedTypeInfoGetBoundTypeInfo(kZtIntTypeInfo)));
    using TakeInt = void (*)(int);
    TakeInt later = Native<TakeInt>(Type({In(named)}, kZtNullTypeInfo), Kind::Record);
    // Unbound only after the function pointer has been made, which shows that the name is looked
    // up again at the call.
    ASSERT_TRUE(ZtNamedTypeInfoUnbind(named));
    later(1);
    EXPECT_EQ(CatchMessage(&error_type), "attempt to use unbound named type tests.handler.Later");
    EXPECT_EQ(error_type, kZtUnboundTypeErrorTypeInfo);
    // None of the three refused calls has run a handler.
    EXPECT_EQ(m_log.invocations, 1);
    EXPECT_TRUE(m_log.seen.empty());
    ZtValueRelease(named);

    // A failing handler leaves its own error.
    using Nothing = void (*)();
    Nothing fail = Native<Nothing>(Type({}, kZtNullTypeInfo), Kind::Fail);
    fail();
    EXPECT_EQ(CatchMessage(), "boom");
}

} // namespace
