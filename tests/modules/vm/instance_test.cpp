// Instances: shared and widget instances, calls by name, properties through variables and handlers,
// context variables, and handler values that outlive their instance.

#include <gtest/gtest.h>

#include <string>

#include "tests/modules/vm/module_builder.h"

namespace vmtest {
namespace {

using Instances = ModuleFixture;

// Builds small script modules in memory, turns them into instances and checks what those instances
// do when driven from outside by name. Typed lays down five base types in a fixed order, so that
// the enumerators here can serve as type indexes, and Properties adds variables, accessors and
// handlers on top. Get, Set and Describe reduce results and errors to plain strings, which lets
// the tests compare text. A module has to be prepared before it can be instantiated, and the
// variables belong to the instance, so their values last as long as it does.
enum : uint32_t
{
    kNumber = 0,
    kString = 1,
    kAny = 2,
    kNothing = 3,
    kOptionalString = 4,
};

// The order of the AddType calls is what gives kNumber to kOptionalString their meaning: the
// string type is added second and so has index 1. A new base type belongs at the end, with a
// matching enumerator. The optional type refers to kString by index.
TestModule Typed(const std::string& name, uint32_t kind = kZtScriptModuleKindPlain)
{
    TestModule module(name);
    module.kind = kind;
    module.AddType(ForeignType("ZtNumberTypeInfo"));
    module.AddType(ForeignType("ZtStringTypeInfo"));
    module.AddType(ForeignType("ZtAnyTypeInfo"));
    module.AddType(ForeignType("ZtNullTypeInfo"));
    module.AddType(OptionalType(kString));
    return module;
}

// A module with a variable property "title" (optional string), a read-only property "size" read by a
// handler, a property "doubled" written through a handler setter, and a context-scope handler.
TestModule Properties(const std::string& name, uint32_t kind)
{
    TestModule module = Typed(name, kind);
    // This is the storage; the property of the same name added further down is a separate
    // definition that gives access to it by name.
    uint32_t title = module.AddDefinition("title", VariableDefinition(kOptionalString));
    uint32_t size_value = module.AddValue(IntegerValue(12));
    uint32_t getter_type = module.AddType(HandlerType({}, kNumber));
    uint32_t setter_type =
        module.AddType(HandlerType({{kZtHandlerTypeFieldModeIn, kString, "text"}}, kNothing));
    uint32_t get_size =
        module.AddHandler("GetSize", getter_type,
                          Code({Op(kZtOpLoadConstant, {0, size_value}), Op(kZtOpReturn, {0})}), {}, false);
    // The parameter "text" sits in register 0, so the setter stores its argument straight into the
    // variable behind "title".
    uint32_t set_doubled =
        module.AddHandler("SetDoubled", setter_type,
                          Code({Op(kZtOpWriteDefinition, {0, title}), Op(kZtOpReturn, {})}), {}, false);
    // Accessors are given as definition index plus one, which leaves 0 free to mean that there is
    // none. Here both directions go directly to the variable.
    module.AddDefinition("title", PropertyDefinition(title + 1, title + 1), true);
    // The setter is 0, which is what makes a write to "size" fail as read-only.
    module.AddDefinition("size", PropertyDefinition(get_size + 1, 0), true);
    // Reads come from the "title" variable and writes go through SetDoubled, so a value written to
    // "doubled" shows up under "title". Nothing is doubled.
    module.AddDefinition("doubled", PropertyDefinition(title + 1, set_doubled + 1), true);
    module.AddHandler("Context", getter_type, Op(kZtOpReturn, {}), {}, true, kZtScriptHandlerScopeContext);
    return module;
}

std::string Describe(ZtValueRef value)
{
    ZtStringRef description;
    if (!ZtValueCopyDescription(value, description)) return "<no description>";
    std::string text = Utf8(description);
    ZtValueRelease(description);
    return text;
}

// On success the caller owns the value it fetched, so it is released once it has been described. A
// failure comes back as text starting with "error: ", which cannot be mistaken for a described
// string, since those carry quotes.
std::string Get(ZtScriptInstanceRef instance, const char* property)
{
    ZtValueRef value = nullptr;
    if (!ZtScriptGetProperty(instance, ZtNAME(property), value)) return "error: " + TakeErrorMessage();
    std::string text = Describe(value);
    ZtValueRelease(value);
    return text;
}

// Takes over the caller's reference and releases it whether or not the write succeeds. Pass a
// fresh value such as Text(...), or retain a shared constant such as kZtOne first. An empty string
// means success.
std::string Set(ZtScriptInstanceRef instance, const char* property, ZtValueRef value)
{
    bool ok = ZtScriptSetProperty(instance, ZtNAME(property), value);
    ZtValueRelease(value);
    return ok ? "" : "error: " + TakeErrorMessage();
}

// The caller owns the returned string; in these tests Set takes it over.
ZtValueRef Text(const char* text)
{
    ZtStringRef string;
    EXPECT_TRUE(ZtStringCreateWithCString(text, string));
    return string;
}

TEST_F(Instances, SharedAndWidgetInstances)
{
    ZtScriptModuleRef library = Load(Properties("inst.library", kZtScriptModuleKindLibrary));
    ZtScriptModuleRef widget = Load(Properties("inst.widget", kZtScriptModuleKindWidget));
    ZtScriptInstanceRef none = nullptr;
    // Nothing is instantiated before preparation, and no error is raised for it.
    EXPECT_FALSE(ZtScriptInstantiateModule(library, none));
    EXPECT_FALSE(ZtErrorIsPending());
    ASSERT_TRUE(ZtScriptPrepareModule(library));
    ASSERT_TRUE(ZtScriptPrepareModule(widget));

    ZtScriptInstanceRef first, second;
    ASSERT_TRUE(ZtScriptInstantiateModule(library, first));
    ASSERT_TRUE(ZtScriptInstantiateModule(library, second));
    EXPECT_EQ(first, second);
    // Both calls hand out the same object and each adds a reference, so each needs its own
    // release.
    EXPECT_EQ(first->object.references, 2u);
    EXPECT_EQ(Set(first, "title", Text("kept")), "");
    // One reference is left, so the instance and its "title" have to survive this release.
    ZtScriptReleaseInstance(second);
    EXPECT_EQ(Get(first, "title"), "\"kept\"");
    ZtScriptReleaseInstance(first);
    // The shared instance went with its last reference: the next one starts with fresh variables.
    ASSERT_TRUE(ZtScriptInstantiateModule(library, first));
    EXPECT_EQ(Get(first, "title"), "<null>");
    ZtScriptReleaseInstance(first);

    ASSERT_TRUE(ZtScriptInstantiateModule(widget, first));
    ASSERT_TRUE(ZtScriptInstantiateModule(widget, second));
    // A widget module gives a new instance per call, so a title set in the first must not appear
    // in the second.
    EXPECT_NE(first, second);
    EXPECT_EQ(Set(first, "title", Text("one")), "");
    EXPECT_EQ(Get(second, "title"), "<null>");
    ZtScriptReleaseInstance(first);
    ZtScriptReleaseInstance(second);
}

TEST_F(Instances, PropertiesAndCallsByName)
{
    ZtScriptInstanceRef instance = Start(Properties("inst.props", kZtScriptModuleKindPlain));
    ASSERT_NE(instance, nullptr);
    struct Case
    {
        const char* what;
        std::string outcome;
        std::string expected;
    };
    // The calls run here, while the array is being initialized, in the order written; the loop
    // below just compares the outcomes. Order matters: "title" has to be read as null before the
    // write through "doubled" fills it, and read back before the failing writes. "SIZE" also shows
    // that property names match without regard to case.
    const Case cases[] = {
        {"read through a handler getter", Get(instance, "SIZE"), "12"},
        {"read of a variable not yet set", Get(instance, "title"), "<null>"},
        {"write through a handler setter", Set(instance, "doubled", Text("via setter")), ""},
        {"read back what the setter stored", Get(instance, "title"), "\"via setter\""},
        {"write of a read-only property", Set(instance, "size", Text("x")),
         "error: Cannot set read-only property inst.props.size"},
        {"write of a number into a string variable", Set(instance, "title", ZtValueRetain(kZtOne)),
         "error: Value is not of correct type for setting property - expected type tarvenix.lang.string for "
         "setting property inst.props.title"},
        {"write of a number through a string setter", Set(instance, "doubled", ZtValueRetain(kZtOne)),
         "error: Value is not of correct type for setting property - expected type tarvenix.lang.string for "
         "setting property inst.props.doubled"},
        {"read of a property that is not there", Get(instance, "missing"),
         "error: No property missing in module inst.props"},
        {"write of a property that is not there", Set(instance, "missing", ZtValueRetain(kZtOne)),
         "error: No property missing in module inst.props"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.outcome, test.expected) << test.what;

    ZtValueRef result = nullptr;
    // The Try form treats a missing handler as success with a null result, so no error is expected
    // here.
    ASSERT_TRUE(ZtScriptTryCallHandlerByName(instance, ZtNAME("NotThere"), nullptr, 0, result));
    EXPECT_EQ(result, kZtNull);
    ZtValueRelease(result);
    // A handler with context scope needs a calling frame from script, so a call by name from
    // outside is refused.
    EXPECT_FALSE(ZtScriptCallHandlerByName(instance, ZtNAME("Context"), nullptr, 0, result));
    EXPECT_EQ(TakeErrorMessage(), "Cannot call context handler");
}

TEST_F(Instances, AccessorShapes)
{
    ZtTypeInfoRef getter, setter, neither, out_setter;
    // The type comes first and the mode second here, the reverse of the order HandlerType takes in
    // the module builder.
    ZtHandlerTypeFieldInfo in = {kZtStringTypeInfo, kZtHandlerTypeFieldModeIn};
    ZtHandlerTypeFieldInfo out = {kZtStringTypeInfo, kZtHandlerTypeFieldModeOut};
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(nullptr, 0, kZtNumberTypeInfo, getter));
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(&in, 1, kZtNullTypeInfo, setter));
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(nullptr, 0, kZtNullTypeInfo, neither));
    ASSERT_TRUE(ZtHandlerTypeInfoCreate(&out, 1, kZtNullTypeInfo, out_setter));
    // A getter takes nothing and returns something; a setter takes one in parameter and returns
    // nothing. No parameters with a null result is neither, and an out parameter does not make a
    // setter.
    const struct
    {
        ZtTypeInfoRef type;
        bool getter;
        bool setter;
    } cases[] = {
        {getter, true, false}, {setter, false, true}, {neither, false, false}, {out_setter, false, false}};
    for (const auto& test : cases) {
        EXPECT_EQ(ZtScriptIsGetterShape(test.type), test.getter);
        EXPECT_EQ(ZtScriptIsSetterShape(test.type), test.setter);
    }
    for (ZtTypeInfoRef type : {getter, setter, neither, out_setter})
        ZtValueRelease(type);
}

TEST_F(Instances, ContextVariablesLiveInTheCallersFrame)
{
    TestModule module = Typed("inst.context");
    uint32_t fallback = module.AddValue(StringValue("default"));
    uint32_t given = module.AddValue(StringValue("given"));
    // The constant is the value a read gives when the calling frame has not set the variable.
    uint32_t context = module.AddDefinition("mode", ContextVariableDefinition(kAny, fallback));
    uint32_t to_any = module.AddType(HandlerType({}, kAny));
    // Context scope makes Inner read "mode" from the frame of its caller instead of one of its
    // own.
    uint32_t inner = module.AddHandler("Inner", to_any,
                                       Code({Op(kZtOpReadDefinition, {0, context}), Op(kZtOpReturn, {0})}),
                                       {}, false, kZtScriptHandlerScopeContext);
    module.AddHandler("Plain", to_any, Code({Op(kZtOpCall, {inner, 0}), Op(kZtOpReturn, {0})}));
    // Register 0 holds the value written to "mode", so Inner's result goes to register 1.
    module.AddHandler("Given", to_any,
                      Code({Op(kZtOpLoadConstant, {0, given}), Op(kZtOpWriteDefinition, {0, context}),
                            Op(kZtOpCall, {inner, 1}), Op(kZtOpReturn, {1})}));
    ZtScriptInstanceRef instance = Start(module);
    ASSERT_NE(instance, nullptr);
    // Plain runs again after Given to show that the value written there ended with Given's frame
    // and did not stay in the instance.
    for (const char* handler : {"Plain", "Given", "Plain"}) {
        ZtValueRef result = nullptr;
        ASSERT_TRUE(ZtScriptCallHandlerByName(instance, ZtNAME(handler), nullptr, 0, result))
            << TakeErrorMessage();
        EXPECT_EQ(Describe(result), std::string(handler) == "Given" ? "\"given\"" : "\"default\"");
        ZtValueRelease(result);
    }
}

TEST_F(Instances, HandlerValueOutlivingItsInstanceRefusesToRun)
{
    TestModule module = Typed("inst.value", kZtScriptModuleKindWidget);
    // The inner AddType runs first and its index becomes the result type. It is optional so that a
    // bare return, which yields null, passes the type check.
    uint32_t to_any = module.AddType(HandlerType({}, module.AddType(OptionalType(kAny))));
    uint32_t handler = module.AddHandler("Run", to_any, Op(kZtOpReturn, {}));
    ZtScriptModuleRef loaded = Load(module);
    ASSERT_TRUE(ZtScriptPrepareModule(loaded));
    ZtScriptInstanceRef instance;
    ASSERT_TRUE(ZtScriptInstantiateModule(loaded, instance));
    ZtValueRef borrowed;
    ASSERT_TRUE(ZtScriptGetHandlerValue(instance, loaded->record.definitions[handler], borrowed));
    // The value fetched is borrowed from the instance, so it needs a reference of its own to
    // remain valid after the release below.
    ZtHandlerRef value = static_cast<ZtHandlerRef>(ZtValueRetain(borrowed));
    ZtValueRef result = nullptr;
    // Running it once while the instance lives shows that the later refusal comes from the release
    // and not from the handler.
    ASSERT_TRUE(ZtHandlerInvoke(value, nullptr, 0, result)) << TakeErrorMessage();
    EXPECT_EQ(result, kZtNull);
    ZtValueRelease(result);
    // This is the reference the test got from instantiating, and giving it up ends the instance
    // although the handler value is still held.
    ZtScriptReleaseInstance(instance);
    EXPECT_FALSE(ZtHandlerInvoke(value, nullptr, 0, result));
    EXPECT_EQ(TakeErrorMessage(), "the module instance of the handler no longer exists");
    ZtValueRelease(value);
}

} // namespace
} // namespace vmtest
