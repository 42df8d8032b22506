// Widget controls over module instances made in the test: binding, the record with its saved state
// (also for a kind that is not loaded), property routing, drawing, and events reaching the module's
// handlers through the event manager.

#include "engine/controls/widget.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event_queue.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/render/graphics_context.h"
#include "engine/script/exec_context.h"
#include "modules/canvas/canvas_private.h"
#include "modules/module_libraries.h"
#include "modules/script_runtime.h"
#include "modules/widget/widget.h"
#include "modules/widget/widget_bindings.h"
#include "modules/widget/widget_popup.h"
#include "modules/widget_event_manager.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/drawing_context_double.h"
#include "tests/support/module_bytes.h"
#include "tests/support/record_test_support.h"
#include "tests/support/test_text.h"

namespace {

using vmtest::Bytes;
using vmtest::TestModule;

// Builds small bytecode widget modules whose handlers log their own names, loads them into the
// script runtime and checks widget controls against them. A test makes a control with Make, drives
// it through its methods or the ZtWidget functions, then reads and empties the module's log to see
// which handlers ran and in what order. The fixtures extend each other, from single controls to
// child widgets, calls with a current widget, and popups. They replace globals such as the event
// manager and the screen for a test and put them back in TearDown.
enum : uint32_t
{
    kAny = 0,
    kOptionalAny = 1,
    kBoolean = 2,
    kNothing = 3,
    kString = 4,
    kOptionalString = 5,
    kEventType = 6,    // () -> boolean
    kLoadType = 7,     // (in any) -> nothing
    kSaveType = 8,     // (out any) -> nothing
    kScrollType = 9,   // (in any, in any) -> boolean
    kElementType = 10, // (in any) -> any
};

// Handlers that answer true unless named here: their events do not pass to the owner.
const char* const kEvents[] = {"OnCreate",
                               "OnOpen",
                               "OnClose",
                               "OnAttach",
                               "OnDetach",
                               "OnPaint",
                               "OnMouseEnter",
                               "OnMouseLeave",
                               "OnMouseMove",
                               "OnMouseDown",
                               "OnMouseUp",
                               "OnClick",
                               "OnMouseCancel",
                               "OnTimer",
                               "OnStartEditing",
                               "OnGeometryChanged",
                               "OnVisibilityChanged",
                               "OnParentPropertyChanged"};

// A widget module "name": each event handler appends its name to the exported property "log" (a
// chain of two-element lists), "OnLoad" keeps its rep in "state", which "OnSave" gives back, "title"
// is a string property and "GetItemOfElement" answers its index.
TestModule WidgetModule(const std::string& name, bool failing_create = false)
{
    TestModule module(name);
    module.kind = kZtScriptModuleKindWidget;
    // A type is referred to by its position, so these calls must keep the order of the enum above:
    // the first gives kAny (0), the seventh, the handler without parameters, gives kEventType (6).
    // A type inserted in the middle shifts the ones after it and needs the same change in the
    // enum.
    module.AddType(vmtest::ForeignType("ZtAnyTypeInfo"));
    module.AddType(vmtest::OptionalType(kAny));
    module.AddType(vmtest::ForeignType("ZtBooleanTypeInfo"));
    module.AddType(vmtest::ForeignType("ZtNullTypeInfo"));
    module.AddType(vmtest::ForeignType("ZtStringTypeInfo"));
    module.AddType(vmtest::OptionalType(kString));
    module.AddType(vmtest::HandlerType({}, kBoolean));
    module.AddType(vmtest::HandlerType({{kZtHandlerTypeFieldModeIn, kAny, "rep"}}, kNothing));
    module.AddType(vmtest::HandlerType({{kZtHandlerTypeFieldModeOut, kAny, "rep"}}, kNothing));
    module.AddType(vmtest::HandlerType(
        {{kZtHandlerTypeFieldModeIn, kAny, "dx"}, {kZtHandlerTypeFieldModeIn, kAny, "dy"}}, kBoolean));
    module.AddType(vmtest::HandlerType({{kZtHandlerTypeFieldModeIn, kAny, "index"}}, kAny));

    // Must stay the first variable: ClearLog resets slot 0 directly, and with another variable
    // ahead of it that one would be reset while the log kept growing.
    uint32_t log = module.AddDefinition("log", vmtest::VariableDefinition(kOptionalAny));
    uint32_t state = module.AddDefinition("state", vmtest::VariableDefinition(kOptionalAny));
    uint32_t title = module.AddDefinition("title", vmtest::VariableDefinition(kOptionalString));
    // Nothing assigns this variable, and its type is not optional, so reading it fails. The
    // failing module uses that to make its "OnCreate" go wrong.
    uint32_t undefined = module.AddDefinition("undefined", vmtest::VariableDefinition(kAny));
    uint32_t yes = module.AddValue(vmtest::BooleanValue(true));
    // A property names its getter and setter by definition index plus one, which leaves 0 for
    // "none". The log can therefore be read but not set from outside, while "title" reads and
    // writes the same variable.
    module.AddDefinition("log", vmtest::PropertyDefinition(log + 1, 0), true);
    module.AddDefinition("title", vmtest::PropertyDefinition(title + 1, title + 1), true);

    // Makes the code that wraps the old log and the event's name in a new two-element list and
    // stores it back. It uses three registers, `first` to `first + 2`, and does not return, so the
    // caller appends the return and must keep its own values out of those registers.
    auto logging = [&](const std::string& event, uint32_t first) {
        uint32_t text = module.AddValue(vmtest::StringValue(event));
        return vmtest::Code({vmtest::Op(kZtOpReadDefinition, {first, log}),
                             vmtest::Op(kZtOpLoadConstant, {first + 1, text}),
                             vmtest::Op(kZtOpMakeList, {first + 2, first, first + 1}),
                             vmtest::Op(kZtOpWriteDefinition, {first + 2, log})});
    };
    for (const char* event : kEvents) {
        Bytes code = logging(event, 0);
        // Replaces the logging code altogether: the read fails before the return added below is
        // reached, so the instance cannot be created.
        if (failing_create && std::string(event) == "OnCreate")
            code = vmtest::Code({vmtest::Op(kZtOpReadDefinition, {0, undefined})});
        // The logging code took registers 0 to 2, so the answer goes into register 3.
        code = vmtest::Code({code, vmtest::Op(kZtOpLoadConstant, {3, yes}), vmtest::Op(kZtOpReturn, {3})});
        module.AddHandler(event, kEventType, code);
    }
    // The two parameters arrive in registers 0 and 1. Logging therefore starts at 2 and takes 2 to
    // 4, which leaves 5 for the answer.
    module.AddHandler("OnMouseScroll", kScrollType,
                      vmtest::Code({logging("OnMouseScroll", 2), vmtest::Op(kZtOpLoadConstant, {5, yes}),
                                    vmtest::Op(kZtOpReturn, {5})}));
    // The rep comes in through register 0 and is kept as it is. Neither this handler nor "OnSave"
    // logs its name, so loading and saving do not show up in the logs the tests compare.
    module.AddHandler(
        "OnLoad", kLoadType,
        vmtest::Code({vmtest::Op(kZtOpWriteDefinition, {0, state}), vmtest::Op(kZtOpReturn, {})}));
    // Register 0 is the out parameter here: reading the state into it is what hands the rep back,
    // and the return carries no value.
    module.AddHandler(
        "OnSave", kSaveType,
        vmtest::Code({vmtest::Op(kZtOpReadDefinition, {0, state}), vmtest::Op(kZtOpReturn, {})}));
    // Returns the register its argument came in, so a test sees exactly what form the element key
    // had when it reached the module.
    module.AddHandler("GetItemOfElement", kElementType, vmtest::Op(kZtOpReturn, {0}));
    return module;
}

// The chain of logged names, oldest first, separated by spaces.
std::string Flatten(ZtValueRef log)
{
    // The recursion ends at anything that is not a list, which covers both a log that was never
    // written and the kZtNull that ClearLog leaves. For the list [[null, "OnCreate"], "OnPaint"]
    // the inner call gives "OnCreate" and the result is "OnCreate OnPaint".
    if (log == nullptr || ZtValueGetTypeCode(log) != kZtValueTypeCodeProperList) return "";
    auto list = static_cast<ZtProperListRef>(log);
    std::string earlier = Flatten(ZtProperListFetchElementAtIndex(list, 0));
    std::string name = ZtTestText(static_cast<ZtStringRef>(ZtProperListFetchElementAtIndex(list, 1)));
    return earlier.empty() ? name : earlier + " " + name;
}

// The runtime and the modules are set up once per suite, the event manager and the controls once
// per test. A control is freed by one of two owners: the card when it was placed, otherwise the
// list m_widgets.
class WidgetTest : public ZtControlCardTest
{
protected:
    // The fixtures derived from this one inherit it, and GoogleTest runs it once for each of their
    // suites. Everything here is therefore started and ended several times in one run. The modules
    // need the script runtime, so they are loaded last.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
        ASSERT_TRUE(ZtModuleLibrariesInitialize());
        ASSERT_TRUE(ZtScriptInitialize());
        ASSERT_TRUE(Load(WidgetModule("test.widget.logger")));
        ASSERT_TRUE(Load(WidgetModule("test.widget.failing", true)));
    }
    static void TearDownTestSuite()
    {
        // The modules are released while the script runtime is still up. The list is static and
        // outlives the suite, so it must be emptied too, or the next suite would release the same
        // modules a second time.
        for (ZtScriptModuleRef module : s_modules)
            ZtScriptReleaseModule(module);
        s_modules.clear();
        ZtScriptFinalize();
        ZtModuleLibrariesFinalize();
        ZtGraphicsFinalize();
    }
    // Sends the module through its encoded bytes, the same way a compiled module would come in.
    // The data is released whether or not loading worked, and only a loaded module goes into the
    // list that TearDownTestSuite releases.
    static bool Load(const TestModule& module)
    {
        Bytes bytes = module.Encode();
        ZtDataRef data;
        if (!ZtDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data)) return false;
        ZtScriptModuleRef loaded = nullptr;
        bool ok = ZtScriptCreateModuleFromData(data, loaded);
        ZtValueRelease(data);
        if (ok) s_modules.push_back(loaded);
        return ok;
    }

    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_manager = g_widgetEventManager;
        g_widgetEventManager = &m_manager;
        // A fixed time instead of the clock, so that click counting gives the same result on each
        // run. Tests that depend on time move it on by hand.
        g_eventTime = 10000;
    }
    void TearDown() override
    {
        // The controls go first, while the event manager they were used with is still the global
        // one and their card still exists. Placed controls are not in this list; they belong to
        // the card.
        for (ZtWidget* widget : m_widgets)
            delete widget;
        m_widgets.clear();
        g_widgetEventManager = m_saved_manager;
        ZtControlCardTest::TearDown();
        ZtErrorRef error;
        // An error left pending would be picked up by whatever runs next. A test that provokes an
        // error must therefore catch it itself, or it fails here even if its own checks passed.
        if (ZtErrorCatch(error)) {
            ADD_FAILURE() << "error left pending: " << ZtTestText(ZtErrorGetMessage(error));
            ZtValueRelease(error);
        }
    }

    // A widget control of the kind at (10, 20, 100, 50), bound with `rep`, placed on the card when
    // `placed`.
    ZtWidget* Make(const char* kind, ZtValueRef rep = nullptr, bool placed = false)
    {
        auto* widget = new ZtWidget;
        widget->SetRect({10, 20, 100, 50});
        if (placed) {
            // Only a control placed on the card gets an id from the stack and is handed over to
            // the card. One that is not placed just points to the card as its owner and is deleted
            // by TearDown.
            widget->StoreId(m_stack->NewId());
            EXPECT_TRUE(m_card->InsertChild(widget, nullptr));
        } else {
            widget->SetOwner(m_card);
            m_widgets.push_back(widget);
        }
        // Binding comes last, so the control has its rectangle and owner when the instance is
        // created. The result is not checked because some tests ask for a missing kind on purpose;
        // they must then catch the pending error.
        widget->Bind(ZtNAME(kind), rep);
        return widget;
    }

    // The module's log of a control, and clears it.
    static std::string TakeLog(ZtWidget* widget)
    {
        // A control whose module is missing has no data. The answer is a text that no expected log
        // contains, so a comparison fails with a readable message instead of crashing on
        // `data->instance`.
        ZtWidgetData* data = ZtWidgetGetData(widget->GetWidget());
        if (data == nullptr) return "<no instance>";
        ZtValueRef log = nullptr;
        if (!ZtScriptGetProperty(data->instance, ZtNAME("log"), log)) return "<error>";
        std::string text = Flatten(log);
        ZtValueRelease(log);
        // Each call starts the log afresh, so the next one answers only what happened in between.
        // Tests often call this just to drop "OnCreate" and ignore the result.
        ClearLog(data->instance);
        return text;
    }
    // Writes into the instance's slot because the "log" property has no setter.
    static void ClearLog(ZtScriptInstanceRef instance)
    {
        // The log variable is the module's first variable slot.
        ZtValueRelease(instance->slots[0]);
        // The slot owns a reference to its value, so the old value is released and the shared null
        // is retained before it goes in.
        instance->slots[0] = ZtValueRetain(kZtNull);
    }

    static std::vector<ZtScriptModuleRef> s_modules;
    // The limits for counting clicks: presses at most 250 apart in event time and at most 4 apart
    // in position belong together. The press table in PointerEventsReachTheHandlers is laid out
    // around these two numbers.
    ZtWidgetEventManager m_manager{250, 4};
    ZtWidgetEventManager* m_saved_manager = nullptr;
    std::vector<ZtWidget*> m_widgets;
};

std::vector<ZtScriptModuleRef> WidgetTest::s_modules;

TEST_F(WidgetTest, BindingCreatesAnInstanceOrKeepsTheRep)
{
    ZtWidget* widget = Make("test.widget.logger");
    ASSERT_TRUE(widget->HasInstance());
    EXPECT_EQ(TakeLog(widget), "OnCreate");
    ZtNameRef kind = widget->GetKind();
    EXPECT_EQ(ZtTestText(ZtNameGetString(kind)), "test.widget.logger");
    ZtValueRelease(kind);

    struct Case
    {
        const char* kind;
        const char* message;
    };
    // Two ways for binding to fail: the first kind has no module at all, while the second has one
    // whose "OnCreate" fails. In both the control must keep the rep it was given, so that saving
    // it later loses nothing.
    const Case kFailures[] = {
        {"test.widget.missing", "unknown module 'test.widget.missing'"},
        {"test.widget.failing", ""},
    };
    for (const Case& failure : kFailures) {
        ZtStringRef rep = ZtTestString("kept");
        // Made by hand because Make ignores the result of Bind, which is what is checked here.
        auto* other = new ZtWidget;
        m_widgets.push_back(other);
        other->SetOwner(m_card);
        EXPECT_FALSE(other->Bind(ZtNAME(failure.kind), rep)) << failure.kind;
        EXPECT_FALSE(other->HasInstance());
        ZtErrorRef error = nullptr;
        bool pending = ZtErrorCatch(error);
        if (*failure.message != '\0') {
            // Stops the test when no error is pending, since the next line reads the error's
            // message.
            ASSERT_TRUE(pending);
            EXPECT_EQ(ZtTestText(ZtErrorGetMessage(error)), failure.message);
        }
        ZtValueRelease(error);
        // The kept rep is what the control saves.
        ZtValueRef saved = other->CopyRep();
        EXPECT_TRUE(ZtValueIsEqualTo(saved, rep)) << failure.kind;
        ZtValueRelease(saved);
        ZtValueRelease(rep);
    }
}

TEST_F(WidgetTest, RecordRoundTripKeepsTheState)
{
    struct Case
    {
        const char* kind;
        bool instance;
    };
    const Case kCases[] = {{"test.widget.logger", true}, {"test.widget.missing", false}};
    for (const Case& test : kCases) {
        ZtStringRef rep = ZtTestString("saved state");
        ZtWidget* widget = Make(test.kind, rep);
        ZtErrorRef error;
        // The missing kind leaves its "unknown module" error pending. It is caught here so that it
        // cannot be mistaken for an error of the save below.
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        EXPECT_EQ(widget->HasInstance(), test.instance);
        Bytes bytes = ZtTestSaveRecord(*widget, 8000);
        ASSERT_FALSE(bytes.empty());
        // The record begins with the tag that tells a loader which kind of object to make.
        EXPECT_EQ(bytes[0], kZtObjectTagWidget);

        auto* loaded = new ZtWidget;
        m_widgets.push_back(loaded);
        // The load succeeds for the missing kind too: not being able to create an instance is no
        // reason to refuse a file. The error it may leave pending is cleared on the next line.
        EXPECT_EQ(ZtTestLoadRecord(*loaded, m_card, bytes, 8000), 0u) << test.kind;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        EXPECT_EQ(loaded->HasInstance(), test.instance);
        ZtNameRef kind = loaded->GetKind();
        EXPECT_EQ(ZtTestText(ZtNameGetString(kind)), test.kind);
        ZtValueRelease(kind);
        ZtValueRef state = loaded->CopyRep();
        EXPECT_TRUE(ZtValueIsEqualTo(state, rep)) << test.kind;
        ZtValueRelease(state);
        // Only "OnCreate" is expected even though the state was restored as well, because the
        // module's "OnLoad" keeps the rep without logging.
        if (test.instance) {
            EXPECT_EQ(TakeLog(loaded), "OnCreate");
        }
        ZtValueRelease(rep);
    }
    // Files before 8000 cannot hold a widget: nothing is written.
    ZtWidget* widget = Make("test.widget.logger");
    // Save has to report success here, since the lambda turns its status into the result that
    // ZtTestWrite is given.
    Bytes old = ZtTestWrite(
        [&](ZtSystemFileHandle* stream) { return widget->Save(stream, false, false, 7000) == 0; });
    EXPECT_TRUE(old.empty());
}

// A stack holding widgets, written as a stack file record and read back whole.
TEST_F(WidgetTest, StacksKeepTheirWidgetsAndTheirStates)
{
    const char* const kKinds[] = {"test.widget.logger", "test.widget.missing"};
    ZtStack stack;
    auto* card = new ZtCard;
    stack.AppendCard(card);
    card->StoreId(stack.NewId());
    ZtStringRef rep = ZtTestString("stack state");
    std::vector<uint32_t> ids;
    for (const char* kind : kKinds) {
        auto* widget = new ZtWidget;
        widget->StoreId(stack.NewId());
        widget->SetOwner(&stack);
        // The missing kind fails to bind but is still added to the stack below, because the test
        // is about such a control surviving a save and a load.
        if (!widget->Bind(ZtNAME(kind), rep)) {
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
        }
        // The control goes into the stack's list of controls and is then added to the card as an
        // object. After loading it is looked up in the stack by its id.
        stack.AppendControl(widget);
        ASSERT_TRUE(card->AddObject(widget));
        ids.push_back(widget->GetId());
    }
    ZtSystemFileHandle* out = ZtFileCreateMemoryWriter();
    ASSERT_EQ(stack.Save(out, false, false, 8000), 0u);
    void* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(ZtFileTakeMemoryBuffer(out, block, length), 0u);
    std::string bytes(static_cast<char*>(block), length);
    // Taking the buffer handed the block to the test, so it is freed here once its bytes are
    // copied into the string.
    ZtMemoryDeallocate(block);
    bytes += '\0';

    ZtSystemFileHandle* in = ZtFileCreateMemoryReader(bytes.data(), bytes.size());
    uint8_t tag = 0;
    // LoadByTag takes the tag as an argument and continues behind it, so the tag byte must be read
    // from the stream first.
    ASSERT_EQ(ZtIOReadUInt8(&tag, in), 0u);
    auto* loaded = new ZtStack;
    uint32_t status = loaded->LoadByTag(in, 8000, tag);
    ZtFileClose(in);
    ASSERT_EQ(status, 0u);
    for (size_t i = 0; i < ids.size(); i++) {
        auto* widget = static_cast<ZtWidget*>(loaded->FindControlById(kZtChunkTypeWidgetControl, ids[i]));
        ASSERT_NE(widget, nullptr) << kKinds[i];
        // Only the first kind has a module. The second must come back without an instance but with
        // its kind and its state, which the checks below cover for both.
        EXPECT_EQ(widget->HasInstance(), i == 0) << kKinds[i];
        ZtNameRef kind = widget->GetKind();
        EXPECT_EQ(ZtTestText(ZtNameGetString(kind)), kKinds[i]);
        ZtValueRelease(kind);
        ZtValueRef state = widget->CopyRep();
        EXPECT_TRUE(ZtValueIsEqualTo(state, rep)) << kKinds[i];
        ZtValueRelease(state);
    }
    delete loaded;
    ZtValueRelease(rep);
}

TEST_F(WidgetTest, CloneHasItsOwnRestoredInstance)
{
    ZtStringRef rep = ZtTestString("cloned");
    ZtWidget* widget = Make("test.widget.logger", rep);
    ZtControl* copy = widget->Clone(false, m_card, 0);
    ASSERT_NE(copy, nullptr);
    auto* clone = static_cast<ZtWidget*>(copy);
    // The clone is not inserted into the card, so it goes on the list that TearDown deletes.
    m_widgets.push_back(clone);
    ASSERT_TRUE(clone->HasInstance());
    // Comparing the instances shows that the clone runs on its own. If they shared one, a change
    // in the copy would show up in the original.
    EXPECT_NE(ZtWidgetGetData(clone->GetWidget())->instance, ZtWidgetGetData(widget->GetWidget())->instance);
    ZtValueRef state = clone->CopyRep();
    EXPECT_TRUE(ZtValueIsEqualTo(state, rep));
    ZtValueRelease(state);
    ZtValueRelease(rep);
}

TEST_F(WidgetTest, PropertiesRouteToTheModuleOrTheObject)
{
    ZtWidget* widget = Make("test.widget.logger");
    widget->StoreNameFromCString("shown");
    ZtExecContext context(widget, nullptr, nullptr);

    // A module property through the default custom property set.
    ZtExecValue text = ZtExecValueMakeNone();
    // The value takes over the string's reference, so there is no separate release;
    // ZtExecValueRelease below frees both. The number further down is handed over in the same way.
    ZtExecValueSetValueRef(text, ZtTestString("hello"));
    EXPECT_TRUE(widget->SetCustomProperty(context, kZtEmptyName, ZtNAME("title"), nullptr, text));
    ZtExecValueRelease(text);
    ZtExecValue value = ZtExecValueMakeNone();
    ASSERT_TRUE(widget->GetCustomProperty(context, kZtEmptyName, ZtNAME("title"), nullptr, value));
    EXPECT_EQ(ZtTestText(value.stringref_value), "hello");
    ZtExecValueRelease(value);

    // An element getter answers the index.
    ASSERT_TRUE(widget->GetCustomProperty(context, kZtEmptyName, ZtNAME("item"), ZtNAME("7"), value));
    // The result is still a name, not a string: the key went through the handler and came back
    // unchanged.
    EXPECT_EQ(ZtTestText(ZtNameGetString(value.nameref_value)), "7");
    ZtExecValueRelease(value);
    // An element path reaches it whole, as a list (back in the script as an array).
    ZtValueRef keys[2] = {ZtTestString("a"), ZtTestString("b")};
    ZtProperListRef path = nullptr;
    ASSERT_TRUE(ZtProperListCreate(keys, 2, path));
    // The list holds its own references to the keys, so the ones made here are given back.
    for (ZtValueRef key : keys)
        ZtValueRelease(key);
    ASSERT_TRUE(widget->GetCustomProperty(context, kZtEmptyName, ZtNAME("item"), path, value));
    ZtValueRelease(path);
    ASSERT_EQ(ZtValueGetTypeCode(value.valueref_value), kZtValueTypeCodeArray);
    ZtValueRef second = nullptr;
    // The array counts from 1, so index 2 holds the second element of the path, "b".
    ASSERT_TRUE(ZtArrayFetchValueAtIndex(static_cast<ZtArrayRef>(value.valueref_value), 2, second));
    EXPECT_EQ(ZtTestText(static_cast<ZtStringRef>(second)), "b");
    ZtExecValueRelease(value);

    // A named set never reaches the module: its "title" is an ordinary custom property.
    EXPECT_TRUE(widget->GetCustomProperty(context, ZtNAME("other"), ZtNAME("title"), nullptr, value));
    EXPECT_NE(value.type == kZtExecValueTypeStringRef ? ZtTestText(value.stringref_value) : "", "hello");
    ZtExecValueRelease(value);

    // A script value reaches the module property as the property's type: a number as its text.
    ZtExecValue number = ZtExecValueMakeNone();
    ZtNumberRef seven;
    ASSERT_TRUE(ZtNumberCreateWithInteger(7, seven));
    ZtExecValueSetValueRef(number, seven);
    EXPECT_TRUE(widget->SetCustomProperty(context, kZtEmptyName, ZtNAME("title"), nullptr, number));
    ZtExecValueRelease(number);
    ASSERT_TRUE(widget->GetCustomProperty(context, kZtEmptyName, ZtNAME("title"), nullptr, value));
    EXPECT_EQ(value.type == kZtExecValueTypeStringRef ? ZtTestText(value.stringref_value) : "", "7");
    ZtExecValueRelease(value);
    // The number was converted to a string on its way into the property, and that conversion must
    // not leave an error behind.
    EXPECT_FALSE(ZtErrorIsPending());
    ZtExecErrors.Clear();

    // "name" and "kind" are the object's: the kind reads the module name and cannot be set.
    ZtExecContext names(widget, nullptr, nullptr);
    ZtStringRef name = nullptr;
    EXPECT_TRUE(widget->GetStringProperty(names, 0, kZtPropertyName, false, name));
    // The name property answers the type of the object together with its quoted name, not just the
    // "shown" that was stored.
    EXPECT_EQ(ZtTestText(name), "widget \"shown\"");
    ZtValueRelease(name);
    ZtStringRef kind = nullptr;
    EXPECT_TRUE(widget->GetStringProperty(names, 0, kZtPropertyKind, false, kind));
    EXPECT_EQ(ZtTestText(kind), "test.widget.logger");
    ZtValueRelease(kind);
    ZtStringRef other = ZtTestString("other");
    EXPECT_FALSE(widget->SetStringProperty(names, 0, kZtPropertyKind, false, other));
    ZtValueRelease(other);
    // The refused change left an entry in the global execution errors, which would otherwise still
    // be there for the next test.
    ZtExecErrors.Clear();
}

TEST_F(WidgetTest, DrawingPaintsTheModuleOrAPlaceholder)
{
    // The bitmap is larger than the control on every side. The control covers x from 10 to 109 and
    // y from 20 to 69, so pixel 0 lies outside it and shows whether drawing stays within the
    // frame.
    uint32_t pixels[120 * 80] = {};
    for (const char* kind : {"test.widget.logger", "test.widget.missing"}) {
        ZtWidget* widget = Make(kind);
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        ZtColor red = {0xFFFF, 0, 0};
        // The back colour is used by the placeholder but not by the module, so finding red in the
        // bitmap tells which of the two was drawn.
        widget->SetColor(kZtColorSlotBack, red, nullptr);
        std::fill(std::begin(pixels), std::end(pixels), 0u);
        {
            // The braces end the graphics context before the pixels are read.
            ZtGraphicsContext context(120, 80, 120 * 4, pixels, true);
            widget->Draw(&context, {10, 20, 100, 50}, false, false);
        }
        bool has_red = false;
        // The mask drops the top byte, so the comparison depends on the colour alone and not on
        // alpha.
        for (uint32_t pixel : pixels)
            has_red = has_red || (pixel & 0xFFFFFF) == 0xFF0000;
        if (widget->HasInstance()) {
            // The module paints: its handler ran, and it drew nothing of the placeholder.
            EXPECT_EQ(TakeLog(widget), "OnCreate OnPaint");
            EXPECT_FALSE(has_red);
        } else {
            EXPECT_TRUE(has_red);
            EXPECT_EQ(pixels[0], 0u);
        }
    }
    // A printer context is painted through an image of the dirty rectangle.
    ZtWidget* widget = Make("test.widget.logger");
    TakeLog(widget);
    // This context only records the calls made to it. The module's painting must arrive as a
    // single image and not as separate drawing calls.
    ZtTestDrawingContext printer;
    printer.type = kZtDrawingContextTypePrinter;
    widget->Draw(&printer, {10, 20, 30, 40}, true, false);
    EXPECT_EQ(TakeLog(widget), "OnPaint");
    ASSERT_EQ(printer.calls.size(), 1u);
    EXPECT_EQ(printer.calls[0], "image");
}

// Pointer events: the widget's handlers in order, with click counting.
TEST_F(WidgetTest, PointerEventsReachTheHandlers)
{
    ZtWidget* widget = Make("test.widget.logger", nullptr, true);
    TakeLog(widget);

    // Positions are given in the coordinates of the card, and (20, 30) lies inside the control.
    // The widget is entered before it is told about the move.
    EXPECT_TRUE(widget->MouseMove(20, 30));
    EXPECT_EQ(TakeLog(widget), "OnMouseEnter OnMouseMove");
    EXPECT_EQ(g_mouseControl, widget);
    // The same position again sends nothing.
    widget->MouseMove(20, 30);
    EXPECT_EQ(TakeLog(widget), "");

    struct Press
    {
        uint32_t time;
        int32_t x;
        uint32_t count;
    };
    // Each row is at one edge of a limit. 10250 is exactly 250 after 10000 and 3 away, so it
    // counts as 2, and 10400 makes it 3. 10651 is 251 after that, one too many, and starts again
    // at 1. 10700 is soon enough, but x went from 23 to 28, 5 away, so the count is 1 again.
    const Press kPresses[] = {{10000, 20, 1}, {10250, 23, 2}, {10400, 23, 3}, {10651, 23, 1}, {10700, 28, 1}};
    for (const Press& press : kPresses) {
        g_eventTime = press.time;
        widget->MouseMove(press.x, 30);
        EXPECT_TRUE(widget->MouseDown(1));
        EXPECT_TRUE(widget->MouseUp(1, false));
        EXPECT_EQ(m_manager.GetClickCount(), press.count) << press.time;
    }
    // "OnMouseMove" appears only before the second and the fifth press, where x changes from 20 to
    // 23 and from 23 to 28. The other presses happen where the pointer already was.
    EXPECT_EQ(TakeLog(widget), "OnMouseDown OnMouseUp OnClick OnMouseMove OnMouseDown OnMouseUp OnClick "
                               "OnMouseDown OnMouseUp OnClick OnMouseDown OnMouseUp OnClick OnMouseMove "
                               "OnMouseDown OnMouseUp OnClick");

    // A second button while the first is held sends nothing; the last release ends the press.
    g_eventTime = 20000;
    widget->MouseDown(1);
    widget->MouseDown(3);
    widget->MouseUp(1, false);
    EXPECT_EQ(TakeLog(widget), "OnMouseDown");
    widget->MouseUp(3, false);
    EXPECT_EQ(TakeLog(widget), "OnMouseUp OnClick");

    // A release outside cancels the press.
    widget->MouseDown(1);
    widget->MouseUp(1, true);
    EXPECT_EQ(TakeLog(widget), "OnMouseDown OnMouseCancel");
    EXPECT_EQ(m_manager.GetMouseGrab(), nullptr);

    // Focus changes and key releases stay with the control; the wheel bubbles "OnMouseScroll";
    // leaving the control leaves the root widget.
    widget->ChangeFlags(kZtObjectFlagTraversal, true);
    widget->KeyboardFocus();
    EXPECT_NE(widget->GetState() & kZtControlStateFocused, 0u);
    widget->KeyboardUnfocus();
    widget->KeyUp(nullptr, 65308);
    EXPECT_EQ(TakeLog(widget), "");
    // Wheel steps arrive as key presses with a key code of their own, which is why KeyDown leads
    // to a scroll event while KeyUp with the same code did not.
    widget->KeyDown(nullptr, 65308);
    EXPECT_EQ(TakeLog(widget), "OnMouseScroll");
    widget->MouseLeave();
    EXPECT_EQ(TakeLog(widget), "OnMouseLeave");
    EXPECT_EQ(m_manager.GetMouseFocus(), nullptr);
    EXPECT_NE(g_mouseControl, widget);
    // Outside the frame nothing is hit.
    EXPECT_EQ(widget->HitTest(5, 5), nullptr);
    // The frame starts at x 10 and is 100 wide, so 109 is the last column that is hit and 110 is
    // already outside.
    EXPECT_EQ(widget->HitTest(110, 30), nullptr);
    EXPECT_EQ(widget->HitTest(109, 30), widget);
}

TEST_F(WidgetTest, PointerToolPressesAreTheControls)
{
    ZtWidget* widget = Make("test.widget.logger", nullptr, true);
    ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
    TakeLog(widget);
    // Under the pointer tool a press selects or edits the control and does not go to the module.
    // The first press and the first release are accepted, while repeating either without the other
    // in between is refused.
    g_tool = kZtToolPointer;
    EXPECT_TRUE(widget->MouseDown(3));
    EXPECT_FALSE(widget->MouseDown(3));
    EXPECT_TRUE(widget->MouseUp(3, false));
    EXPECT_FALSE(widget->MouseUp(3, false));
    EXPECT_EQ(TakeLog(widget), "");
    // The tool is a global that the fixture does not restore, so a test that changes it has to set
    // it back itself.
    g_tool = kZtToolBrowse;
}

TEST_F(WidgetTest, OpenAndCloseRunTheSequences)
{
    ZtWidget* widget = Make("test.widget.logger", nullptr, true);
    TakeLog(widget);
    widget->Open();
    EXPECT_EQ(TakeLog(widget), "OnOpen OnAttach");
    // Opening is counted. The second Open and the first Close only change the count; the handlers
    // run on the outermost pair alone.
    widget->Open();
    widget->Close();
    EXPECT_EQ(TakeLog(widget), "");
    widget->Close();
    // Closing runs the opening sequence backwards: what was attached last is detached first.
    EXPECT_EQ(TakeLog(widget), "OnDetach OnClose");
    // Opened under another tool, the widget starts editing too.
    g_tool = kZtToolPointer;
    widget->Open();
    EXPECT_EQ(TakeLog(widget), "OnOpen OnAttach OnStartEditing");
    widget->Close();
    g_tool = kZtToolBrowse;
}

} // namespace

namespace {

// Child widgets inside a control's root: placing, hit testing, mapping and bubbling.
class WidgetTreeTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // Gives back the references that Child took. A child that is still placed is then kept
        // only by its owner and goes with it when the base fixture deletes the controls.
        for (ZtValueRef child : m_children)
            ZtValueRelease(child);
        m_children.clear();
        WidgetTest::TearDown();
    }
    // The test holds a reference of its own in m_children, so a child stays usable after it was
    // unplaced and can be compared by pointer at any time.
    ZtValueRef Child(ZtGRectangle frame)
    {
        ZtValueRef child = nullptr;
        EXPECT_TRUE(ZtWidgetCreateChild(ZtNAME("test.widget.logger"), child));
        EXPECT_TRUE(ZtWidgetSetFrame(child, frame));
        m_children.push_back(child);
        return child;
    }
    // The counterpart of TakeLog for child widgets, which have no control of their own and are
    // reached through their value.
    static std::string ChildLog(ZtValueRef child)
    {
        ZtWidgetData* data = ZtWidgetGetData(child);
        ZtValueRef log = nullptr;
        if (!ZtScriptGetProperty(data->instance, ZtNAME("log"), log)) return "<error>";
        std::string text = Flatten(log);
        ZtValueRelease(log);
        ClearLog(data->instance);
        return text;
    }
    // The pointers are returned without references. They stay valid after the list is released
    // because m_children still holds the children.
    static std::vector<ZtValueRef> Children(ZtValueRef widget)
    {
        ZtProperListRef list = nullptr;
        EXPECT_TRUE(ZtWidgetCopyChildren(widget, list));
        std::vector<ZtValueRef> children;
        for (uint32_t i = 0; i < ZtProperListGetLength(list); i++)
            children.push_back(ZtProperListFetchElementAtIndex(list, i));
        ZtValueRelease(list);
        return children;
    }
    std::vector<ZtValueRef> m_children;
};

TEST_F(WidgetTreeTest, PlacingOrdersTheChildren)
{
    ZtWidget* widget = Make("test.widget.logger");
    ZtValueRef root = widget->GetWidget();
    // All three have the same frame, so only the order of placing can tell them apart.
    ZtValueRef a = Child({0, 0, 10, 10}), b = Child({0, 0, 10, 10}), c = Child({0, 0, 10, 10});
    ASSERT_TRUE(ZtWidgetPlace(root, a, nullptr, false));
    ASSERT_TRUE(ZtWidgetPlace(root, b, nullptr, false));
    // Without a relative widget the last argument chooses the end of the list: false appends, true
    // puts the child first. With one, false means after it and true before it. Here c goes in
    // front of a and b.
    ASSERT_TRUE(ZtWidgetPlace(root, c, nullptr, true));
    EXPECT_EQ(Children(root), (std::vector<ZtValueRef>{c, a, b}));
    // Moving a child that is placed already, and relative to itself.
    ASSERT_TRUE(ZtWidgetPlace(root, c, b, false));
    EXPECT_EQ(Children(root), (std::vector<ZtValueRef>{a, b, c}));
    ASSERT_TRUE(ZtWidgetPlace(root, a, c, true));
    EXPECT_EQ(Children(root), (std::vector<ZtValueRef>{b, a, c}));
    // Placing a child relative to itself is accepted and leaves the order as it was. The same is
    // refused below for a widget that is not yet a child.
    ASSERT_TRUE(ZtWidgetPlace(root, a, a, false));
    EXPECT_EQ(Children(root), (std::vector<ZtValueRef>{b, a, c}));
    EXPECT_EQ(ZtWidgetGetHost(a), widget);

    struct Refusal
    {
        ZtValueRef owner, child, relative;
        const char* message;
    };
    ZtValueRef loose = Child({0, 0, 1, 1});
    // An unplaced widget holding a child cannot go inside that child: the owners would loop.
    ZtValueRef outer = Child({0, 0, 5, 5}), inner = Child({0, 0, 2, 2}), innermost = Child({0, 0, 1, 1});
    ASSERT_TRUE(ZtWidgetPlace(outer, inner, nullptr, false));
    ASSERT_TRUE(ZtWidgetPlace(inner, innermost, nullptr, false));
    // The last three rows would make a loop of owners at growing depth: the widget itself, its
    // child, and its grandchild. The last one shows that the whole chain of owners is searched and
    // not just the direct owner.
    const Refusal kRefusals[] = {
        {root, loose, loose, "Relative widget is not a child of this widget"},
        {b, a, nullptr, "Widget is already placed inside another widget"},
        {loose, loose, nullptr, "A widget cannot be placed inside itself"},
        {inner, outer, nullptr, "A widget cannot be placed inside itself"},
        {innermost, outer, nullptr, "A widget cannot be placed inside itself"},
    };
    // The error is caught on each round, because a message left over from one row would otherwise
    // be read for the next.
    for (const Refusal& refusal : kRefusals) {
        EXPECT_FALSE(ZtWidgetPlace(refusal.owner, refusal.child, refusal.relative, false));
        ZtErrorRef error;
        ASSERT_TRUE(ZtErrorCatch(error));
        EXPECT_EQ(ZtTestText(ZtErrorGetMessage(error)), refusal.message);
        ZtValueRelease(error);
    }
    EXPECT_EQ(ZtWidgetGetOwner(outer), nullptr);
    // The chain is taken apart from the inside out, so each widget stands alone again before its
    // reference is given back.
    ASSERT_TRUE(ZtWidgetUnplace(inner, innermost));
    ASSERT_TRUE(ZtWidgetUnplace(outer, inner));
    EXPECT_FALSE(ZtWidgetUnplace(root, loose));
    ZtErrorRef error;
    ASSERT_TRUE(ZtErrorCatch(error));
    EXPECT_EQ(ZtTestText(ZtErrorGetMessage(error)), "Widget is not a child of this widget");
    ZtValueRelease(error);

    ASSERT_TRUE(ZtWidgetUnplace(root, a));
    EXPECT_EQ(Children(root), (std::vector<ZtValueRef>{b, c}));
    EXPECT_EQ(ZtWidgetGetOwner(a), nullptr);
    EXPECT_EQ(ZtWidgetGetHost(a), nullptr);
}

TEST_F(WidgetTreeTest, HitTestingAndMappingFollowTheFrames)
{
    // The root spans (10, 20, 100, 50) of the card.
    ZtWidget* widget = Make("test.widget.logger");
    ZtValueRef root = widget->GetWidget();
    // In the card's coordinates lower covers x 10 to 50 and y 20 to 60, upper x 30 to 70 and y 30
    // to 50, and inner 35 to 45 both ways. The far edges do not belong to a frame.
    ZtValueRef lower = Child({0, 0, 40, 40}), upper = Child({20, 10, 40, 20}), inner = Child({5, 5, 10, 10});
    ASSERT_TRUE(ZtWidgetPlace(root, lower, nullptr, false));
    ASSERT_TRUE(ZtWidgetPlace(root, upper, nullptr, false));
    ASSERT_TRUE(ZtWidgetPlace(upper, inner, nullptr, false));

    struct Hit
    {
        float x, y;
        ZtValueRef expected;
    };
    // At (30, 30) lower and upper overlap, and the one placed later wins. (44, 44) is the last
    // whole point inside inner, while (45, 45) falls through to upper. (70, 60) is outside both
    // children but still within the root.
    const Hit kHits[] = {
        {15, 25, lower}, {30, 30, upper},    {35, 35, inner},  {44, 44, inner}, {45, 45, upper},
        {70, 60, root},  {110, 30, nullptr}, {9, 30, nullptr}, {60, 40, upper}, {59, 39, upper},
    };
    for (const Hit& hit : kHits) {
        ZtValueRef found = nullptr;
        // A miss is not a failure: the call answers true and leaves `found` null.
        EXPECT_TRUE(ZtWidgetHitTest(root, hit.x, hit.y, found));
        EXPECT_EQ(found, hit.expected) << hit.x << "," << hit.y;
    }
    // The offsets of all the frames add up: x is 10 + 20 + 5 + 1 = 36 and y is 20 + 10 + 5 + 2 =
    // 37. Mapping back must give the point it started from.
    ZtGPoint card = ZtWidgetMapPointToCard(inner, {1, 2});
    EXPECT_EQ(card.x, 36);
    EXPECT_EQ(card.y, 37);
    ZtGPoint back = ZtWidgetMapPointFromCard(inner, card);
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.y, 2);

    // A child's frame change reaches its handler; an equal frame sends nothing.
    ChildLog(inner);
    ASSERT_TRUE(ZtWidgetSetFrame(inner, {5, 5, 10, 10}));
    EXPECT_EQ(ChildLog(inner), "");
    ASSERT_TRUE(ZtWidgetSetFrame(inner, {6, 5, 10, 10}));
    EXPECT_EQ(ChildLog(inner), "OnGeometryChanged");
}

TEST_F(WidgetTreeTest, EventsBubbleToTheOwners)
{
    ZtWidget* widget = Make("test.widget.logger", nullptr, true);
    ZtValueRef root = widget->GetWidget();
    // In the card this child covers x 20 to 40 and y 30 to 50, so the moves to (25, 35) and (26,
    // 35) are over it and (80, 60) is over the root only.
    ZtValueRef child = Child({10, 10, 20, 20});
    ASSERT_TRUE(ZtWidgetPlace(root, child, nullptr, false));
    TakeLog(widget);
    ChildLog(child);

    // Into the child: it enters, and so do its owners.
    widget->MouseMove(25, 35);
    EXPECT_EQ(ChildLog(child), "OnMouseEnter OnMouseMove");
    EXPECT_EQ(TakeLog(widget), "OnMouseEnter OnMouseMove");
    EXPECT_EQ(m_manager.GetMouseFocus(), child);
    // The child's handler answers true, so the press goes on to the root.
    widget->MouseDown(1);
    EXPECT_EQ(ChildLog(child), "OnMouseDown");
    EXPECT_EQ(TakeLog(widget), "OnMouseDown");
    // Captured: moving over the root leaves the grab but enters nothing; moving back enters it.
    widget->MouseMove(80, 60);
    // The child still receives the move although the pointer has left it, because it holds the
    // grab since the press.
    EXPECT_EQ(ChildLog(child), "OnMouseLeave OnMouseMove");
    EXPECT_EQ(TakeLog(widget), "OnMouseLeave OnMouseMove");
    widget->MouseMove(26, 35);
    EXPECT_EQ(ChildLog(child), "OnMouseEnter OnMouseMove");
    EXPECT_EQ(TakeLog(widget), "OnMouseEnter OnMouseMove");
    widget->MouseUp(1, false);
    // The pointer came back before the release, so the press still ends in a click.
    EXPECT_EQ(ChildLog(child), "OnMouseUp OnClick");
    EXPECT_EQ(TakeLog(widget), "OnMouseUp OnClick");
    // Unplacing the child under the pointer moves the focus to the root.
    ASSERT_TRUE(ZtWidgetUnplace(root, child));
    EXPECT_EQ(m_manager.GetMouseFocus(), root);
    EXPECT_EQ(ChildLog(child), "OnMouseLeave");
}

// The screen's queue of timed messages, as far as the widget timers use it.
class TimerScreen : public ZtScreen
{};

TEST_F(WidgetTreeTest, TimersWaitForTheBrowseTool)
{
    TimerScreen screen;
    ZtScreen* saved = g_screen;
    // The timer's message goes to the queue of the global screen, so the test's screen must be in
    // place before anything is scheduled.
    g_screen = &screen;
    ZtWidget* widget = Make("test.widget.logger", nullptr, true);
    ZtValueRef root = widget->GetWidget();
    ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u);
    TakeLog(widget);
    ZtWidgetData* data = ZtWidgetGetData(root);

    ZtWidgetScheduleTimer(root, 0.5);
    EXPECT_EQ(data->flags & kZtWidgetFlagTimerScheduled, kZtWidgetFlagTimerScheduled);
    // It falls due under the pointer tool: held.
    g_tool = kZtToolPointer;
    // Called directly in place of waiting half a second for the message.
    ASSERT_TRUE(ZtWidgetOnTimer(root));
    // The flags are compared as a whole: the timer is no longer scheduled, only remembered as
    // having fired while editing. That mark is what lets the change of tool queue it again.
    EXPECT_EQ(data->flags, kZtWidgetFlagTimerFiredWhileEditing);
    EXPECT_EQ(TakeLog(widget), "");
    // Back to browse: queued again at once, and it fires.
    g_tool = kZtToolBrowse;
    ASSERT_TRUE(ZtWidgetOnToolChanged(root, kZtToolBrowse));
    EXPECT_EQ(data->flags, kZtWidgetFlagTimerScheduled);
    ASSERT_TRUE(ZtWidgetOnTimer(root));
    EXPECT_EQ(TakeLog(widget), "OnTimer");
    ZtWidgetScheduleTimer(root, 10);
    ZtWidgetCancelTimer(root);
    EXPECT_EQ(data->flags, 0);
    // The dispatcher is closed while the local screen is still the global one, since that screen
    // ends with this function.
    m_dispatcher.Close();
    g_screen = saved;
}

} // namespace

namespace {

// The widget module's functions as a handler calls them: g_currentWidget is set as during a call.
class WidgetBindingsTest : public WidgetTreeTest
{
protected:
    void TearDown() override
    {
        // The current widget is a plain global pointer. It is cleared before the base fixtures
        // release the children and delete the controls, or it would point to a freed widget.
        g_currentWidget = nullptr;
        WidgetTreeTest::TearDown();
    }
    // Catching the error also clears it, so an expected failure does not trip the check for
    // pending errors in TearDown.
    static std::string TakeError()
    {
        ZtErrorRef error;
        if (!ZtErrorCatch(error)) return "";
        std::string message = ZtTestText(ZtErrorGetMessage(error));
        ZtValueRelease(error);
        return message;
    }
    // Uses up the reference it is given. The caller's variable must be filled again before it is
    // used another time.
    static ZtGRectangle Rect(ZtCanvasRectangleRef rect)
    {
        ZtGRectangle r = ZtCanvasRectangleGetGRectangle(rect);
        ZtValueRelease(rect);
        return r;
    }
};

bool SameRect(ZtGRectangle a, ZtGRectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(WidgetBindingsTest, EveryCallNeedsACurrentWidget)
{
    ZtValueRef child = Child({0, 0, 10, 10});
    ZtCanvasRectangleRef rect = nullptr;
    ZtCanvasPointRef point = nullptr;
    ZtNumberRef number = nullptr;
    ZtValueRef value = nullptr;
    ZtProperListRef list = nullptr;
    // Also passed as the output of the "name" call. That call has to fail without touching it,
    // since the string is released at the end.
    ZtStringRef text = ZtTestString("text");
    bool flag = false;
    uint32_t count = 0;
    void* view = nullptr;
    struct Call
    {
        const char* name;
        std::function<bool()> call;
    };
    // No test step has set a current widget at this point, so every entry must be refused,
    // whatever its arguments are. The lambdas give the different signatures a common form for the
    // loop.
    const Call kCalls[] = {
        {"redraw", [] { return ZtWidgetExecRedrawAll(); }},
        {"timer", [] { return ZtWidgetExecScheduleTimerIn(1); }},
        {"cancel timer", [] { return ZtWidgetExecCancelTimer(); }},
        {"script object", [&] { return ZtWidgetGetMyScriptObject(value); }},
        {"send", [&] { return ZtWidgetExecSend(true, text, value); }},
        {"post", [&] { return ZtWidgetExecPost(text); }},
        {"bounds", [&] { return ZtWidgetGetMyBounds(rect); }},
        {"width", [&] { return ZtWidgetGetMyWidth(number); }},
        {"rectangle", [&] { return ZtWidgetGetMyRectangle(rect); }},
        {"enabled", [&] { return ZtWidgetGetMyEnabled(flag); }},
        {"name", [&] { return ZtWidgetGetMyName(text); }},
        {"paint", [&] { return ZtWidgetGetMyPaint(0, value); }},
        {"mouse", [&] { return ZtWidgetGetMousePosition(false, point); }},
        {"click count", [&] { return ZtWidgetGetClickCount(false, count); }},
        {"target", [&] { return ZtWidgetEvalTheTarget(value); }},
        {"children", [&] { return ZtWidgetEvalMyChildren(list); }},
        {"place", [&] { return ZtWidgetExecPlaceWidget(child); }},
        {"frame of", [&] { return ZtWidgetGetRectangleOfWidget(child, rect); }},
        {"property of", [&] { return ZtWidgetGetPropertyOfWidget(text, child, value); }},
        {"annotation of", [&] { return ZtWidgetGetAnnotationOfWidget(text, child, value); }},
        {"native layer", [&] { return ZtWidgetGetMyNativeLayer(view); }},
        {"stack view", [&] { return ZtWidgetGetMyStackNativeView(view); }},
    };
    for (const Call& call : kCalls) {
        EXPECT_FALSE(call.call()) << call.name;
        EXPECT_EQ(TakeError(), "No current widget.") << call.name;
    }
    // These need no widget.
    EXPECT_TRUE(ZtWidgetEvalInEditMode(flag));
    EXPECT_FALSE(flag);
    ZtStringRef kind = ZtTestString("test.widget.logger");
    ASSERT_TRUE(ZtWidgetEvalANewWidget(kind, value));
    // A widget made by a script starts unplaced, so it is a widget but not the root of a control.
    EXPECT_TRUE(ZtWidgetIsWidget(value) && !ZtWidgetIsRoot(value));
    ZtValueRelease(value);
    ZtValueRelease(kind);
    ZtValueRelease(text);
}

TEST_F(WidgetBindingsTest, ChildrenAreReachedOnlyFromTheirOwner)
{
    ZtWidget* widget = Make("test.widget.logger");
    ZtValueRef root = widget->GetWidget();
    ZtValueRef child = Child({10, 10, 20, 20}), grandchild = Child({1, 1, 2, 2});
    g_currentWidget = root;
    ASSERT_TRUE(ZtWidgetExecPlaceWidget(child));
    // Placed with the underlying function, because the script-level one only places into the
    // current widget, which is the root here.
    ASSERT_TRUE(ZtWidgetPlace(child, grandchild, nullptr, false));

    ZtCanvasRectangleRef rect = nullptr;
    // The rectangle of the root is its place on the card; its bounds have the same size but start
    // at (0, 0).
    ASSERT_TRUE(ZtWidgetGetMyRectangle(rect));
    EXPECT_TRUE(SameRect(Rect(rect), {10, 20, 100, 50}));
    ASSERT_TRUE(ZtWidgetGetMyBounds(rect));
    EXPECT_TRUE(SameRect(Rect(rect), {0, 0, 100, 50}));

    // Width and height keep the centre; the location is the centre.
    struct Resize
    {
        bool width;
        double size;
        ZtGRectangle expected;
    };
    // The child starts as (10, 10, 20, 20) with its centre at (20, 20). Width 40 moves x to 20 -
    // 20 = 0. Height 10 is then applied to that result and moves y to 20 - 5 = 15.
    const Resize kResizes[] = {{true, 40, {0, 10, 40, 20}}, {false, 10, {0, 15, 40, 10}}};
    for (const Resize& resize : kResizes) {
        ASSERT_TRUE(resize.width ? ZtWidgetSetWidthOfWidget(resize.size, child)
                                 : ZtWidgetSetHeightOfWidget(resize.size, child));
        ASSERT_TRUE(ZtWidgetGetRectangleOfWidget(child, rect));
        EXPECT_TRUE(SameRect(Rect(rect), resize.expected)) << resize.size;
    }
    ZtCanvasPointRef point = nullptr;
    ASSERT_TRUE(ZtWidgetGetLocationOfWidget(child, point));
    ZtGPoint centre = ZtCanvasPointGetGPoint(point);
    EXPECT_EQ(centre.x, 20);
    EXPECT_EQ(centre.y, 20);
    ZtValueRelease(point);

    // The grandchild is the child's, not the root's.
    EXPECT_FALSE(ZtWidgetGetRectangleOfWidget(grandchild, rect));
    // The message is the same as with no current widget at all: a widget that is not a child of
    // the current one is simply not reachable.
    EXPECT_EQ(TakeError(), "No current widget.");
    // A child cannot reach the control's script.
    g_currentWidget = child;
    ASSERT_TRUE(ZtWidgetGetRectangleOfWidget(grandchild, rect));
    EXPECT_TRUE(SameRect(Rect(rect), {1, 1, 2, 2}));
    ZtValueRef object = nullptr;
    EXPECT_FALSE(ZtWidgetGetMyScriptObject(object));
    EXPECT_EQ(TakeError(), "No current widget.");

    // Disabling a child reaches its subtree once; enabling an enabled child sends nothing.
    ChildLog(child);
    ChildLog(grandchild);
    ASSERT_TRUE(ZtWidgetSetDisabledOfWidget(true, grandchild));
    ASSERT_TRUE(ZtWidgetSetDisabledOfWidget(true, grandchild));
    // The second call changes nothing and so is not reported, which leaves one entry for two
    // calls.
    EXPECT_EQ(ChildLog(grandchild), "OnParentPropertyChanged");
    bool enabled = true;
    ASSERT_TRUE(ZtWidgetGetEnabledOfWidget(grandchild, enabled));
    EXPECT_FALSE(enabled);

    // Annotations and module properties of an own widget.
    ZtStringRef name = ZtTestString("note"), note = ZtTestString("kept");
    ZtValueRef stored = nullptr;
    // Asking for an annotation that was never set succeeds and answers null, so a caller has to
    // check the value as well as the result.
    ASSERT_TRUE(ZtWidgetGetAnnotationOfWidget(name, grandchild, stored));
    EXPECT_EQ(stored, nullptr);
    ASSERT_TRUE(ZtWidgetSetAnnotationOfWidget(note, name, grandchild));
    ASSERT_TRUE(ZtWidgetGetAnnotationOfWidget(name, grandchild, stored));
    EXPECT_TRUE(ZtValueIsEqualTo(stored, note));
    ZtValueRelease(stored);
    ZtStringRef title = ZtTestString("title");
    ASSERT_TRUE(ZtWidgetSetPropertyOfWidget(note, title, grandchild));
    ASSERT_TRUE(ZtWidgetGetPropertyOfWidget(title, grandchild, stored));
    EXPECT_TRUE(ZtValueIsEqualTo(stored, note));
    ZtValueRelease(stored);
    for (ZtStringRef text : {name, note, title})
        ZtValueRelease(text);
    // Without a native layer there is no view to answer.
    void* view = nullptr;
    EXPECT_FALSE(ZtWidgetGetNativeLayerOfWidget(grandchild, view));
    EXPECT_EQ(TakeError(), "widget has no native layer");
}

TEST_F(WidgetBindingsTest, RelativeImagePathsStartAtTheHostsStackFolder)
{
    ZtWidget* widget = Make("test.widget.logger");
    ZtStringRef folder = nullptr;
    // Still without a current widget, so there is no host whose stack could give a folder.
    EXPECT_FALSE(ZtCanvasGetCurrentWidgetStackFolder(folder));
    ZtStringRef file = ZtTestString("/projects/demo/main.stack");
    m_stack->SetFileName(file);
    ZtValueRelease(file);
    // The folder is found from the current widget through its control to the stack that contains
    // it, and is the stack's file name without its last part.
    g_currentWidget = widget->GetWidget();
    ASSERT_TRUE(ZtCanvasGetCurrentWidgetStackFolder(folder));
    EXPECT_EQ(ZtTestText(folder), "/projects/demo");
    ZtValueRelease(folder);
}

TEST_F(WidgetBindingsTest, PointTestsExcludeTheFarEdges)
{
    struct Case
    {
        ZtGPoint point;
        bool within;
    };
    const Case kCases[] = {
        {{10, 10}, true}, {{29.5f, 29.5f}, true}, {{30, 20}, false}, {{20, 30}, false}, {{9.9f, 20}, false}};
    ZtCanvasRectangleRef rect;
    ASSERT_TRUE(ZtCanvasRectangleCreateWithGRectangle({10, 10, 20, 20}, rect));
    for (const Case& test : kCases) {
        ZtCanvasPointRef point;
        ASSERT_TRUE(ZtCanvasPointCreateWithGPoint(test.point, point));
        // Both results start out as the wrong answer, so a call that reports success without
        // writing its output is noticed.
        bool within = !test.within, outside = test.within;
        ASSERT_TRUE(ZtWidgetEvalIsPointWithinRect(point, rect, within));
        ASSERT_TRUE(ZtWidgetEvalIsPointNotWithinRect(point, rect, outside));
        EXPECT_EQ(within, test.within) << test.point.x << "," << test.point.y;
        EXPECT_EQ(outside, !test.within);
        ZtValueRelease(point);
    }
    ZtValueRelease(rect);
}

} // namespace

namespace {

// A screen whose wait runs one step of the test in place of waiting for events.
class PopupScreen : public ZtScreen
{
public:
    bool Wait(double, bool, bool) override
    {
        waits += 1;
        if (!steps.empty()) {
            // The step is copied and taken off the list before it runs, because a step may itself
            // open a popup, which waits again and adds steps to the same list.
            std::function<void()> step = steps.front();
            steps.erase(steps.begin());
            step();
        }
        // With no step left this returns at once, so the steps of a test must end by closing the
        // popup they run in.
        return true;
    }
    std::vector<std::function<void()>> steps;
    uint32_t waits = 0;
};

class WidgetPopupTest : public WidgetBindingsTest
{
protected:
    void SetUp() override
    {
        WidgetBindingsTest::SetUp();
        // Replaced after the base set-up and restored before the base tear-down, so the base
        // fixtures see the same globals both times.
        m_saved_screen = g_screen;
        m_saved_dispatcher = g_dispatcher;
        g_screen = &m_screen;
        g_dispatcher = &m_dispatcher;
    }
    void TearDown() override
    {
        g_screen = m_saved_screen;
        g_dispatcher = m_saved_dispatcher;
        WidgetBindingsTest::TearDown();
    }
    // The popup's own widget closes it with `result`, as its handler would.
    static void CloseFromPopup(ZtValueRef result)
    {
        ASSERT_NE(g_currentPopup, nullptr);
        ZtValueRef saved = g_currentWidget;
        // Closing is allowed only to the popup's own widget, so that widget is made current for
        // the call and the former one put back afterwards.
        g_currentWidget = g_currentPopup->GetWidget()->GetWidget();
        bool is_popup = false;
        EXPECT_TRUE(ZtWidgetEvalIsPopup(is_popup));
        EXPECT_TRUE(is_popup);
        EXPECT_TRUE(ZtWidgetExecClosePopupWithResult(result));
        g_currentWidget = saved;
    }
    PopupScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    ZtDispatcher* m_saved_dispatcher = nullptr;
};

TEST_F(WidgetPopupTest, PopupsRunUntilTheyCloseAndAnswer)
{
    ZtWidget* opener = Make("test.widget.logger", nullptr, true);
    ZtStringRef chosen = ZtTestString("chosen");
    ZtStringRef kind = ZtTestString("test.widget.logger");
    ZtCanvasPointRef at;
    ASSERT_TRUE(ZtCanvasPointCreateWithGPoint({5, 5}, at));
    g_currentWidget = opener->GetWidget();

    // Closed by its own widget: the result comes back; the opener is not the popup.
    m_screen.steps.push_back([&] {
        ZtValueRef saved = g_currentWidget;
        g_currentWidget = opener->GetWidget();
        bool is_popup = true;
        EXPECT_TRUE(ZtWidgetEvalIsPopup(is_popup));
        EXPECT_FALSE(is_popup);
        // The opener cannot close the popup: nothing happens.
        EXPECT_TRUE(ZtWidgetExecClosePopupWithResult(chosen));
        EXPECT_TRUE(g_currentPopup->IsShowing());
        g_currentWidget = saved;
        EXPECT_EQ(g_currentPopup->GetWidget()->GetRect().width, 128);
        // Its window shows only the widget's pixels: the popup is no plain stack.
        ZtStack* shown = g_currentPopup;
        EXPECT_FALSE(shown->IsPlainStack());
    });
    // The steps run in the order they were added, one per wait: the first sees the popup while it
    // is open, the second closes it.
    m_screen.steps.push_back([&] { CloseFromPopup(chosen); });
    ZtValueRef result = nullptr;
    ASSERT_TRUE(ZtWidgetExecPopupAtLocation(kind, at, result));
    EXPECT_TRUE(ZtValueIsEqualTo(result, chosen));
    ZtValueRelease(result);
    // One wait for each step: the popup stops waiting as soon as it has been closed.
    EXPECT_EQ(m_screen.waits, 2u);
    EXPECT_EQ(g_currentPopup, nullptr);

    // A press outside the widget closes it with no result.
    m_screen.steps.push_back([&] {
        // The position is far outside the widget, and the press goes to the popup itself, not to
        // the widget in it.
        g_mousePosition = {500, 500};
        EXPECT_TRUE(g_currentPopup->MouseDown(1));
    });
    ASSERT_TRUE(ZtWidgetExecPopupAtLocation(kind, at, result));
    EXPECT_EQ(result, nullptr);

    // A popup opened from a popup gives the outer one back as current when it closes.
    ZtWidgetPopup* outer = nullptr;
    m_screen.steps.push_back([&] {
        outer = g_currentPopup;
        ZtValueRef saved = g_currentWidget;
        g_currentWidget = outer->GetWidget()->GetWidget();
        // The step now running has already left the list, so the new one is the first that the
        // inner popup's wait finds. It closes the inner popup, since that is the current one by
        // then.
        m_screen.steps.insert(m_screen.steps.begin(), [&] { CloseFromPopup(kZtTrue); });
        ZtValueRef inner = nullptr;
        EXPECT_TRUE(ZtWidgetExecPopupAtLocation(kind, at, inner));
        EXPECT_EQ(inner, kZtTrue);
        ZtValueRelease(inner);
        // Checked before the outer popup is closed: CloseFromPopup works on the current popup and
        // would otherwise act on the wrong one.
        EXPECT_EQ(g_currentPopup, outer);
        g_currentWidget = saved;
        CloseFromPopup(nullptr);
    });
    ASSERT_TRUE(ZtWidgetExecPopupAtLocation(kind, at, result));
    EXPECT_EQ(result, nullptr);

    // An unknown kind shows nothing and fails with the module error.
    ZtStringRef missing = ZtTestString("test.widget.missing");
    uint32_t waits = m_screen.waits;
    EXPECT_FALSE(ZtWidgetExecPopupAtLocation(missing, at, result));
    EXPECT_EQ(TakeError(), "unknown module 'test.widget.missing'");
    // No further wait shows that the module was looked up before the popup began to run.
    EXPECT_EQ(m_screen.waits, waits);

    // A menu needs a stack under the mouse to pop up in.
    ZtStack* saved_mouse_stack = g_mouseStack;
    g_mouseStack = nullptr;
    EXPECT_FALSE(ZtWidgetExecPopupMenuAtLocation(chosen, nullptr, result));
    EXPECT_EQ(TakeError(), "the menu could not pop up");
    g_mouseStack = saved_mouse_stack;
    // The casts give the references one common type, which the braced list needs.
    for (ZtValueRef value : {static_cast<ZtValueRef>(chosen), static_cast<ZtValueRef>(kind),
                             static_cast<ZtValueRef>(missing), static_cast<ZtValueRef>(at)})
        ZtValueRelease(value);
}

} // namespace
