// Foreign handlers: binding strings, libraries found directly and through the load-library hook, and
// calls of native functions of several signatures with values converted both ways.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/modules/vm/module_builder.h"

// Natives of the test program, bound by name as functions of the program itself.
ZT_EXPORT int32_t vmtest_add_ints(int32_t a, int32_t b)
{
    // The tests declare each native's signature a second time, as type indexes in a table. The C++
    // compiler cannot compare the two, so a change to a parameter here must be repeated in the
    // table by hand.
    return a + b;
}
ZT_EXPORT double vmtest_scale(double value, double factor)
{
    return value * factor;
}
// Writes two results of different sizes through separate pointers. The split goes towards zero:
// 7.25 gives 7 and 0.25, and -7.25 would give -7 and -0.25.
ZT_EXPORT void vmtest_split(double value, int32_t* r_whole, double* r_fraction)
{
    *r_whole = int32_t(value);
    *r_fraction = value - std::trunc(value);
}
// Called with null and 16, this yields a pointer that is not null and that the tests only hand
// back, without reading through it.
ZT_EXPORT void* vmtest_offset_pointer(void* pointer, int32_t offset)
{
    return static_cast<char*>(pointer) + offset;
}
ZT_EXPORT bool vmtest_is_null_pointer(void* pointer)
{
    return pointer == nullptr;
}
// Leaves null in the caller's cell, which has to come back as the null value and not as a foreign
// value around a null pointer.
ZT_EXPORT void vmtest_clear_pointer(void** r_pointer)
{
    *r_pointer = nullptr;
}
// Value handles: in by value, out and inout through a cell.
ZT_EXPORT void vmtest_join(ZtStringRef first, ZtStringRef second, ZtStringRef* r_joined)
{
    ZtStringCreateWithStrings(*r_joined, first, second);
}
// The cell holds a reference that passes to the native for the length of the call. Whoever
// replaces the text must release the old one and leave an owned reference in its place.
ZT_EXPORT void vmtest_exclaim(ZtStringRef* x_text)
{
    ZtStringRef joined;
    // The new text is built first, since it is made from the old one, which is released only
    // afterwards. If building fails, the cell keeps its original text and reference.
    if (!ZtStringCreateWithStrings(joined, *x_text, ZtSTR("!"))) return;
    ZtValueRelease(*x_text);
    *x_text = joined;
}
// Returns a new reference that the caller owns. A count of zero or less gives a null handle
// instead of an empty string.
ZT_EXPORT ZtStringRef vmtest_make_text(int32_t count)
{
    ZtStringRef text = nullptr;
    if (count > 0) ZtStringCreateWithCString(std::string(size_t(count), 'x').c_str(), text);
    return text;
}
// The pending error is what makes the call fail. False alone is a normal result, as the loop
// builtin's case with a count of 0 shows.
ZT_EXPORT bool vmtest_fail(int32_t)
{
    ZtErrorThrowGeneric(ZtSTR("native failure"));
    return false;
}

namespace vmtest {
namespace {

using Foreign = ModuleFixture;

// The modes under short names and as uint32_t, so that they can stand in a braced parameter list
// without a narrowing conversion.
enum : uint32_t
{
    kIn = kZtHandlerTypeFieldModeIn,
    kOut = kZtHandlerTypeFieldModeOut,
    kInOut = kZtHandlerTypeFieldModeInOut,
};

// Positions in the type table that Typed builds. The numbers are written out by hand and must
// follow the order of its AddType calls.
enum : uint32_t
{
    kNothing = 0,
    kAny = 1,
    kOptionalAny = 2,
    kString = 3,
    kInt = 4,
    kDouble = 5,
    kPointer = 6,
    kBool = 7,
    kUInt = 8,
    kNumber = 9,
    kOptionalPointer = 10,
};

// Starts a module with the types that all the cases share. The indexes that AddType returns are
// ignored here, because the enumeration above already fixes them; a new type belongs at the end,
// as one put in the middle would shift all that follow.
TestModule Typed(const std::string& name)
{
    TestModule module(name);
    module.AddType(ForeignType("ZtNullTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    // An optional type names its base by index, so it is added after that base: kAny here, and
    // kPointer for the last entry.
    module.AddType(OptionalType(kAny));
    module.AddType(ForeignType("ZtStringTypeInfo"));
    module.AddType(ForeignType("ZtForeignIntTypeInfo"));
    module.AddType(ForeignType("ZtForeignDoubleTypeInfo"));
    module.AddType(ForeignType("ZtForeignPointerTypeInfo"));
    module.AddType(ForeignType("ZtForeignBoolTypeInfo"));
    module.AddType(ForeignType("ZtForeignUIntTypeInfo"));
    module.AddType(ForeignType("ZtNumberTypeInfo"));
    module.AddType(OptionalType(kPointer));
    return module;
}

struct Native
{
    // Written as language:library>function!convention. A bare name, with or without a convention,
    // means a function of the test program itself.
    std::string binding;
    std::vector<Parameter> parameters;
    // An index into the types of Typed, like the types of the parameters.
    uint32_t return_type;
};

// A module whose exported "Main" takes one optional value per native parameter, calls the foreign
// handler on them and returns the list of the result and then every argument register.
TestModule Calling(const std::string& name, const Native& native)
{
    // Main's registers are laid out by hand: the parameters from 0 up, then the call's result at
    // count, then the list at count + 1. For two parameters the call is {foreign, 2, 0, 1}, the
    // list is {3, 2, 0, 1} and the return takes register 3.
    TestModule module = Typed(name);
    uint32_t native_type = module.AddType(HandlerType(native.parameters, native.return_type, true));
    // Exported as well as called, because ConventionsAndHandlerValues looks for Native among the
    // module's exported handlers.
    uint32_t foreign =
        module.AddDefinition("Native", ForeignHandlerDefinition(native_type, native.binding), true);
    std::vector<Parameter> main_parameters;
    uint32_t count = uint32_t(native.parameters.size());
    std::vector<uint32_t> call = {foreign, count};
    // Starts with the target register and the first source register, count, which holds the call's
    // result. That is why the result stands first in the returned list.
    std::vector<uint32_t> list = {count + 1, count};
    for (uint32_t i = 0; i < count; ++i) {
        // Every parameter of Main is an in parameter of optional any type, whatever the native's
        // own mode and type. The conversion and its errors therefore happen at the foreign call,
        // and an out parameter can be given the null value as a placeholder.
        main_parameters.push_back({kIn, kOptionalAny, native.parameters[i].name});
        call.push_back(i);
        list.push_back(i);
    }
    uint32_t main_type = module.AddType(HandlerType(main_parameters, kAny));
    // The list is made after the call, so it shows the registers as the native left them,
    // including the values written back for out and in-out parameters.
    module.AddHandler("Main", main_type,
                      Code({Op(kZtOpCall, call), Op(kZtOpMakeList, list), Op(kZtOpReturn, {count + 1})}));
    return module;
}

// Gives a value as short text so that a whole outcome can be compared as one string.
std::string Text(ZtValueRef value)
{
    switch (ZtValueGetTypeCode(value)) {
    case kZtValueTypeCodeNull:
        return "null";
    case kZtValueTypeCodeBoolean:
        return value == kZtTrue ? "true" : "false";
    case kZtValueTypeCodeNumber: {
        char buffer[64];
        // The %g form drops trailing zeros, so -6.0 is written as -6 and 0.25 stays 0.25, whether
        // the number was held as an integer or a real.
        snprintf(buffer, sizeof(buffer), "%g", ZtNumberFetchAsReal(static_cast<ZtNumberRef>(value)));
        return buffer;
    }
    case kZtValueTypeCodeString: {
        // The quotes keep a string apart from other values: the text 3 prints as '3' and the
        // number as 3.
        std::string text(1, '\'');
        text += Utf8(static_cast<ZtStringRef>(value));
        text += '\'';
        return text;
    }
    // Only the kind is printed, because a pointer's address cannot be written into an expected
    // text.
    case kZtValueTypeCodeForeignValue:
        return "foreign";
    default:
        return "?";
    }
}

// Runs "Main" with the arguments (released here): "result | register, register, ..." or "error: ...".
std::string RunMain(ZtScriptInstanceRef instance, std::vector<ZtValueRef> arguments)
{
    // Each argument's reference is used up, so the caller passes fresh ones and must not touch
    // them afterwards.
    ZtValueRef result = nullptr;
    bool ok = ZtScriptCallHandlerByName(instance, ZtNAME("Main"), arguments.data(), uint32_t(arguments.size()),
                                        result);
    // Done before the outcome is looked at, so the arguments are released after a failed call too.
    for (ZtValueRef argument : arguments)
        ZtValueRelease(argument);
    if (!ok) {
        std::string text = "error: ";
        text += TakeErrorMessage();
        return text;
    }
    // The cast holds because Main, as Calling builds it, returns the list it has just made.
    ZtProperListRef list = static_cast<ZtProperListRef>(result);
    std::string text;
    for (uint32_t i = 0; i < ZtProperListGetLength(list); ++i) {
        // The first separator is empty, the second is a bar and the rest are commas, so the list
        // 42, 40, 2 reads "42 | 40, 2". A native without parameters leaves the result alone, with
        // no bar.
        text += i == 0 ? "" : i == 1 ? " | " : ", ";
        text += Text(ZtProperListFetchElementAtIndex(list, i));
    }
    ZtValueRelease(result);
    return text;
}

ZtValueRef Number(double value)
{
    ZtNumberRef number;
    EXPECT_TRUE(ZtNumberCreateWithReal(value, number));
    return number;
}

ZtValueRef String(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

// The null value is one shared object, so it is retained here to balance the release in RunMain.
ZtValueRef Null()
{
    return ZtValueRetain(kZtNull);
}

// Each row gives the native's binding and signature, the arguments for Main and the text that
// RunMain should return. The part after the bar shows what became of the arguments.
TEST_F(Foreign, CallsNativesOfSeveralSignatures)
{
    struct Case
    {
        Native native;
        std::vector<ZtValueRef> arguments;
        const char* expected;
    };
    // The path of a separate library, set by the build, for the rows that bind outside the test
    // program.
    const std::string fixture = ZT_FOREIGN_FIXTURE;
    Case cases[] = {
        {{"vmtest_add_ints", {{kIn, kInt, "a"}, {kIn, kInt, "b"}}, kInt}, {Number(40), Number(2)}, "42 | 40, 2"},
        {{"vmtest_scale", {{kIn, kDouble, "value"}, {kIn, kDouble, "factor"}}, kDouble},
         {Number(1.5), Number(-4)},
         "-6 | 1.5, -4"},
        // Out parameters of foreign types come back as their bridge values.
        {{"vmtest_split", {{kIn, kDouble, "value"}, {kOut, kInt, "whole"}, {kOut, kDouble, "fraction"}}, kNothing},
         {Number(7.25), Null(), Null()},
         "null | 7.25, 7, 0.25"},
        // A pointer has no bridge: it comes back as a foreign value, and the null value passes null.
        {{"vmtest_offset_pointer", {{kIn, kOptionalPointer, "pointer"}, {kIn, kInt, "offset"}}, kPointer},
         {Null(), Number(16)},
         "foreign | null, 16"},
        {{"vmtest_is_null_pointer", {{kIn, kOptionalPointer, "pointer"}}, kBool}, {Null()}, "true | null"},
        // An out pointer whose contents hold no value hands back the null value.
        {{"vmtest_clear_pointer", {{kOut, kOptionalPointer, "pointer"}}, kNothing}, {Null()}, "null | null"},
        // Value handles in by value, out through a cell, inout through a cell the native replaces.
        {{"vmtest_join", {{kIn, kString, "first"}, {kIn, kString, "second"}, {kOut, kString, "joined"}}, kNothing},
         {String("ab"), String("cd"), Null()},
         "null | 'ab', 'cd', 'abcd'"},
        {{"vmtest_exclaim", {{kInOut, kString, "text"}}, kNothing}, {String("hey")}, "null | 'hey!'"},
        // A returned handle is the result; a null handle is the null value.
        {{"vmtest_make_text", {{kIn, kInt, "count"}}, kOptionalAny}, {Number(3)}, "'xxx' | 3"},
        {{"vmtest_make_text", {{kIn, kInt, "count"}}, kOptionalAny}, {Number(0)}, "null | 0"},
        // The inout count of the loop builtin.
        {{"ZtScriptBuiltinRepeatCounted", {{kInOut, kUInt, "count"}}, kBool}, {Number(1)}, "true | 0"},
        {{"ZtScriptBuiltinRepeatCounted", {{kInOut, kUInt, "count"}}, kBool}, {Number(0)}, "false | 0"},
        // A library named by path, with a convention.
        {{"c:" + fixture + ">fixture_triple!cdecl", {{kIn, kInt, "value"}}, kInt}, {Number(-5)}, "-15 | -5"},
        // Failures: a native that raises, an argument of the wrong type, a function that is not there.
        {{"vmtest_fail", {{kIn, kInt, "value"}}, kBool}, {Number(1)}, "error: native failure"},
        {{"vmtest_add_ints", {{kIn, kInt, "a"}, {kIn, kInt, "b"}}, kInt},
         {String("x"), Number(1)},
         "error: Value is not of correct type for passing as argument - expected type __builtin__.int for "
         "passing to parameter a of fx.Native"},
        {{"vmtest_no_such_function", {}, kNothing}, {}, "error: Unable to bind foreign handler fx.Native"},
    };
    // All modules here are named fx, and a name can be loaded only once at a time, so each round
    // ends by releasing its module and instance.
    for (Case& test : cases) {
        ZtScriptInstanceRef instance = Start(Calling("fx", test.native));
        // Starting succeeds even for a function that does not exist. A foreign handler is bound
        // when it is called, so such errors are expected from RunMain and not from here.
        ASSERT_NE(instance, nullptr) << test.native.binding;
        // The vector is copied but the references in it are not, so after this call the handles in
        // the row must not be used again.
        EXPECT_EQ(RunMain(instance, test.arguments), test.expected) << test.native.binding;
        ReleaseModules();
    }
}

TEST_F(Foreign, BindingStringErrors)
{
    struct Case
    {
        const char* binding;
        const char* message;
    };
    // The first six rows have a message of their own for what went wrong, while the last two end
    // in the general message. The language is compared with its letter case: "c" is known, but "C"
    // is treated like the unknown "lisp".
    const Case cases[] = {
        {"c:L>K.F", "class not allowed in c binding string"},
        {"c:L>", "no function specified in binding string"},
        {"c:L>F!vectorcall", "unknown calling convention"},
        {"cpp:F", "c++ binding not implemented yet"},
        {"objc:L>F", "objc binding not supported on this platform"},
        {"java:F", "java binding not supported on this platform"},
        {"c:/nonexistent/zt_library.so>F", "unable to load foreign library"},
        // A language without support binds no function.
        {"C:L>F", "Unable to bind foreign handler fx.Native"},
        {"lisp:F", "Unable to bind foreign handler fx.Native"},
    };
    for (const Case& test : cases) {
        // Without parameters or a result there is nothing to convert, so the binding is the only
        // thing that can fail.
        ZtScriptInstanceRef instance = Start(Calling("fx", {test.binding, {}, kNothing}));
        ASSERT_NE(instance, nullptr) << test.binding;
        EXPECT_EQ(RunMain(instance, {}), std::string("error: ") + test.message) << test.binding;
        ReleaseModules();
    }
}

// The binding's convention number and whether a handler value of it exists.
TEST_F(Foreign, ConventionsAndHandlerValues)
{
    struct Case
    {
        std::string binding;
        int32_t convention;
        bool bound;
    };
    const std::string fixture = ZT_FOREIGN_FIXTURE;
    // A binding that names no convention reports 5. Convention names ignore letter case, as
    // STDCALL gives 2, unlike the language, where a capital C leaves the handler unbound.
    const Case cases[] = {
        {"c:" + fixture + ">fixture_triple", 5, true},
        {"c:" + fixture + ">fixture_triple!STDCALL", 2, true},
        {"c:" + fixture + ">fixture_triple!pascal", 6, true},
        {"vmtest_add_ints!sysv", 1, true},
        {"C:" + fixture + ">fixture_triple", 5, false},
        {"objc:L>F", 5, false},
        {"c:/nonexistent/zt_library.so>F", 5, false},
    };
    for (const Case& test : cases) {
        ZtScriptInstanceRef instance = Start(Calling("fx", {test.binding, {{kIn, kInt, "value"}}, kInt}));
        ASSERT_NE(instance, nullptr);
        ZtScriptDefinition* definition;
        ASSERT_TRUE(ZtScriptFindExportedHandler(instance->module, ZtNAME("Native"), definition));
        auto* foreign = reinterpret_cast<ZtScriptForeignHandlerDefinition*>(definition);
        // Both start from values that would be noticed if they were left alone: no row expects
        // convention 0, and the unbound rows need the flag to be turned to false.
        int32_t convention = 0;
        bool bound = true;
        // Returns true for the unbound rows too. Here a missing function is reported through the
        // last argument and not as an error.
        ASSERT_TRUE(ZtScriptBindForeignHandler(instance, foreign, convention, false, bound)) << test.binding;
        EXPECT_EQ(bound, test.bound) << test.binding;
        // An unbound handler's convention is not checked, so the number in those rows has no
        // effect.
        if (bound) {
            EXPECT_EQ(convention, test.convention) << test.binding;
        }
        ZtValueRef value = nullptr;
        ASSERT_TRUE(ZtScriptGetHandlerValue(instance, definition, value)) << test.binding;
        // Both sides are truth values: a bound handler must give something other than the null
        // value, and an unbound one must give exactly the null value, with the call itself
        // succeeding in either case.
        EXPECT_EQ(value == kZtNull, !test.bound) << test.binding;
        ReleaseModules();
    }
}

// The hook maps bare library names; a path it gives that does not load falls back to the bare name,
// and a name with "/" never reaches it.
std::vector<std::string> s_hook_calls;

bool FixtureHook(ZtScriptModuleRef, ZtStringRef library, ZtStringRef& r_path)
{
    std::string name = Utf8(library);
    // Recorded before the name is judged, so names that the hook declines are listed as well.
    s_hook_calls.push_back(name);
    const char* path = name == "fixture" ? ZT_FOREIGN_FIXTURE : name == "libm.so.6" ? "/nonexistent/libm.so" : nullptr;
    // False says that the hook has no path for this name. The unknown library then fails to load
    // with the usual message, not with one from the hook.
    if (path == nullptr) return false;
    return ZtStringCreateWithCString(path, r_path);
}

TEST_F(Foreign, LoadLibraryHook)
{
    struct Case
    {
        std::string binding;
        uint32_t native_type;
        const char* expected;
        std::vector<std::string> asked;
    };
    // The libm row is the one that proves the fallback: the hook answers with a path that does not
    // exist, so a result of 7 for the root of 49 can come only from the bare name. The row with a
    // full path expects an empty list of questions.
    const Case cases[] = {
        {"c:fixture>fixture_triple", kInt, "21 | 7", {"fixture"}},
        {"c:libm.so.6>sqrt", kDouble, "7 | 49", {"libm.so.6"}},
        {std::string("c:") + ZT_FOREIGN_FIXTURE + ">fixture_triple", kInt, "21 | 7", {}},
        {"c:unknown_zt_library>F", kInt, "error: unable to load foreign library", {"unknown_zt_library"}},
    };
    // The callback is shared by the whole virtual machine, so it is taken out again after the loop
    // to keep it from reaching other tests.
    ZtScriptSetLoadLibraryCallback(FixtureHook);
    for (const Case& test : cases) {
        // Emptied for each row, since the comparison below is with the names asked for in that row
        // alone.
        s_hook_calls.clear();
        ZtScriptInstanceRef instance =
            Start(Calling("fx", {test.binding, {{kIn, test.native_type, "value"}}, test.native_type}));
        ASSERT_NE(instance, nullptr);
        // The native's type also selects the input: 7 for the integer function that triples it to
        // 21, and 49 for the square root.
        EXPECT_EQ(RunMain(instance, {Number(test.native_type == kInt ? 7 : 49)}), test.expected) << test.binding;
        EXPECT_EQ(s_hook_calls, test.asked) << test.binding;
        ReleaseModules();
    }
    ZtScriptSetLoadLibraryCallback(nullptr);
}

// The native takes two integers, but the declared signature has seventeen. The call must be
// refused before it reaches the function, which would otherwise be entered with the wrong
// arguments.
TEST_F(Foreign, TooManyParametersAreRefused)
{
    std::vector<Parameter> parameters;
    std::vector<ZtValueRef> arguments;
    for (int i = 0; i < 17; ++i) {
        std::string name(1, 'p');
        name += std::to_string(i);
        parameters.push_back({kIn, kInt, name});
        // One value per parameter, so that Main itself is called correctly and the refusal comes
        // from the foreign call inside it.
        arguments.push_back(Number(i));
    }
    ZtScriptInstanceRef instance = Start(Calling("fx", {"vmtest_add_ints", parameters, kInt}));
    // The module still starts with such a signature; the limit shows only when the handler is
    // called.
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(RunMain(instance, arguments), "error: fx.Native has too many or too large foreign arguments");
}

} // namespace
} // namespace vmtest
