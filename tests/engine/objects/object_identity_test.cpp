// Object identity through the object table: ids and their checks, names in every form, owners,
// number and layer, scripts with their compile errors, and the same properties from a handler.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/objects/card.h"
#include "engine/objects/card_object_ref.h"
#include "engine/objects/control.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/stack.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/handler.h"
#include "engine/script/variable.h"
#include "engine/text/field.h"
#include "tests/support/script_test_doubles.h"

namespace {

// The bare minimum of a control: a type and a type name. Names such as "button \"OK\"" in the
// expectations start with the word returned here.
class Button : public ZtControl
{
public:
    uint32_t GetType() const override { return kZtChunkTypeButton; }
    const char* GetTypeName() const override { return "button"; }
};

// A field that logs the renames of its per-card text.
class RenamingField : public ZtField
{
public:
    // Records the call as "from>to" and does not call the base, so no text moves and a test can
    // compare the list of renames as plain strings.
    void RenameCardData(uint32_t from_id, uint32_t to_id) override
    {
        renames.push_back(std::to_string(from_id) + ">" + std::to_string(to_id));
    }
    std::vector<std::string> renames;
};

// Builds one stack "Main" with one card, and on it the button "OK" followed by the group "Box"
// with one unnamed button inside. That order gives layer 1 to the button, 2 to the group and 3 to
// the member, which the layer cases depend on.
class ObjectIdentityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every ZtNAME below needs the name table, so it comes first; TearDown releases it last
        // for the same reason.
        ASSERT_TRUE(ZtEngineCreateNames());
        // Error lists, log and message flags are process-wide, so whatever an earlier test left is
        // wiped before anything is built.
        Reset();
        g_dispatcher = &m_dispatcher;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
        m_stack = new ZtStack;
        m_stack->StoreName(ZtNAME("Main"));
        m_card = new ZtCard;
        // Ids are drawn from the stack, so the stack has to exist before its card, and the card
        // gets its id before it is appended.
        m_card->StoreId(m_stack->NewId());
        m_stack->AppendCard(m_card);
        m_dispatcher.AddMainStack(m_stack);
        m_ok = Place(new Button, "OK");
        m_group = Place(new ZtGroup, "Box");
        // Left without a name on purpose: the cases expect its name forms to fall back to "button
        // id N". It joins the group, not the card, so Place cannot be used.
        m_member = new Button;
        m_member->StoreId(m_stack->NewId());
        m_group->AppendControl(m_member);
    }
    void TearDown() override
    {
        ZtEngineFreeScriptRings();
        // The dispatcher closes while g_dispatcher and the names are still valid; the pointer is
        // cleared afterwards.
        m_dispatcher.Close();
        g_dispatcher = nullptr;
        Reset();
        // The fixture created this variable in SetUp and owns it. Nulling the global after the
        // delete keeps later code from following a dead pointer.
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtEngineReleaseNames();
    }
    static void Reset()
    {
        ZtExecErrors.Clear();
        ZtParseErrors.Clear();
        ZtTestClearLog();
        g_exitToTop = false;
        g_lockMessages = false;
        g_defaultStack = nullptr;
        g_targetObject = nullptr;
    }
    // Gives the control an id and a name and then puts it on the card. With a null second argument
    // the control lands above the earlier ones: "OK" gets layer 1 and "Box" layer 2. EXPECT is
    // used because ASSERT cannot appear in a function that returns a value.
    template <typename T> T* Place(T* control, const char* name)
    {
        control->StoreId(m_stack->NewId());
        control->StoreName(ZtNAME(name));
        EXPECT_TRUE(m_card->InsertChild(control, nullptr));
        return control;
    }

    // Turns a failed call into text, so one expected string can cover success and failure alike.
    // Recorded errors win, as in "error 88,0,0"; with an empty error list the context's status
    // number is reported instead.
    std::string Failure()
    {
        std::string errors = ZtTestErrorText(ZtExecErrors);
        return errors.empty() ? "status " + std::to_string(m_context.GetStatus()) : "error " + errors;
    }
    // Reads a property as text. Errors and status are reset first because the context is shared by
    // the whole test, and an earlier failure would otherwise show up in this answer. A part id of
    // 0 means no particular card.
    std::string Get(ZtObject& object, uint32_t property, uint32_t part_id = 0)
    {
        ZtExecErrors.Clear();
        m_context.SetStatus(kZtExecStatusNormal);
        ZtExecValue value = ZtExecValueMakeNone();
        if (!object.GetProperty(m_context, part_id, property, nullptr, false, value)) {
            // The value is released on the failure path too, so no way out of this function leaves
            // it held.
            ZtExecValueRelease(value);
            return Failure();
        }
        ZtExecValue text = ZtExecValueMakeNone();
        bool converted = ZtExecValueConvert(m_context, value, kZtExecValueTypeStringRef, text);
        ZtExecValueRelease(value);
        if (!converted) return "<unconvertible>";
        std::string result = ZtTestUtf8(text.stringref_value);
        ZtExecValueRelease(text);
        return result;
    }
    // The counterpart of Get for setting, with part id 0. The string made here belongs to the
    // value, and releasing the value after the call gives it up whether or not the setter
    // succeeded.
    std::string Set(ZtObject& object, uint32_t property, const char* text)
    {
        ZtExecErrors.Clear();
        m_context.SetStatus(kZtExecStatusNormal);
        ZtExecValue value = ZtExecValueMakeNone();
        value.type = kZtExecValueTypeStringRef;
        value.stringref_value = ZtTestString(text);
        bool set = object.SetProperty(m_context, 0, property, nullptr, false, value);
        ZtExecValueRelease(value);
        return set ? "ok" : Failure();
    }
    // Returns "" for a missing value and for one that cannot be converted, as well as for an empty
    // string. Tests that need to see a change therefore store a known word first.
    std::string Result()
    {
        ZtValueRef value = g_resultVariable->GetValueRef();
        ZtStringRef text = nullptr;
        if (value == nullptr || !m_context.ConvertToString(value, text)) return "";
        std::string result = ZtTestUtf8(text);
        ZtValueRelease(text);
        return result;
    }
    // Stores a script directly, without going through property 317, whose setter has its own test
    // below. The local reference is released once the object has been given the text.
    static void Script(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }

    // Shared by Get, Set and Result, which is why the first two reset its status on entry.
    ZtExecContext m_context;
    ZtDispatcher m_dispatcher;
    ZtStack* m_stack = nullptr;
    ZtCard* m_card = nullptr;
    Button* m_ok = nullptr;
    ZtGroup* m_group = nullptr;
    Button* m_member = nullptr;
};

TEST_F(ObjectIdentityTest, NameIdAndOwnerFormsThroughTheTable)
{
    // Has no owner, so it covers the forms with nothing above them: "the templateButton", an empty
    // owner and layer 0.
    Button templ;
    m_ok->SetAlternateId(7);
    // Ids come from the stack at run time, so the expected strings are put together from the real
    // ones.
    const std::string ok_id = std::to_string(m_ok->GetId());
    const std::string card_id = std::to_string(m_card->GetId());
    const std::string member_id = std::to_string(m_member->GetId());
    // The rows pair up: 219 gives the bare id, 221 puts the type before it and 222 adds the chain
    // of owners; 216, 215 and 218 do the same for the name. An object without a name answers the
    // name forms with its id form.
    const struct
    {
        ZtObject* object;
        uint32_t property;
        std::string expected;
    } kCases[] = {
        {m_ok, 219, ok_id},
        {m_ok, 221, "button id " + ok_id},
        {m_ok, 222, "button id " + ok_id + " of card id " + card_id + " of stack \"Main\""},
        {m_ok, 215, "button \"OK\""},
        {m_ok, 216, "OK"},
        {m_ok, 218, "button \"OK\" of card id " + card_id + " of stack \"Main\""},
        {m_ok, 223, "7"},
        {m_ok, 355, "card id " + card_id},
        {m_ok, 356, "card id " + card_id},
        {m_ok, 224, "1"},
        {m_ok, 454, "1"},
        {m_group, 454, "2"},
        {m_member, 216, "button id " + member_id},
        {m_member, 356, "Box"},
        {m_member, 218,
         "button id " + member_id + " of group \"Box\" of card id " + card_id + " of stack \"Main\""},
        {m_stack, 216, "Main"},
        {m_stack, 222, "stack \"Main\""},
        {m_stack, 606, "native"},
        {&templ, 218, "the templateButton"},
        {&templ, 355, ""},
        {&templ, 454, "0"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Get(*c.object, c.property), c.expected) << c.property << " of " << c.expected;
    EXPECT_EQ(Get(*m_ok, 454, 999999), "error 88,0,0") << "a part id that names no card";
    EXPECT_EQ(Get(*m_ok, 224, 999999), "error 88,0,0");
    // Switched on after the table because it changes what 215 returns: a button placed on the card
    // now reads "card button".
    m_stack->SetHcAddressing(true);
    EXPECT_EQ(Get(*m_ok, 215), "card button \"OK\"");
    // 65537 is 65536 + 1, so cutting it to 16 bits leaves 1. The set still reports success.
    EXPECT_EQ(Set(*m_ok, 223, "65537"), "ok");
    EXPECT_EQ(m_ok->GetAlternateId(), 1u) << "the low 16 bits";
}

TEST_F(ObjectIdentityTest, SettingTheLayerRelayersOnTheCard)
{
    EXPECT_EQ(Set(*m_ok, 454, "2"), "error 345,0,0") << "a closed card moves nothing";
    // The same kind of request that was just refused is accepted once the card is open.
    m_card->Open();
    // The rows run in order, each starting where the last one left the button. "top" moves it from
    // 1 to 3, because the group and its member drop to 1 and 2. After "bottom", asking for 2 hits
    // the group's place, and the button ends above the group and its member, at 3. The refused
    // word leaves it there.
    struct Case
    {
        const char* value;
        const char* outcome;
        const char* layer;
    } const kCases[] = {
        {"top", "ok", "3"}, // above the group and its member
        {"bottom", "ok", "1"},
        {"2", "ok", "3"}, // the group's place, seen from below: above it
        {"sideways", "error 349,0,0", "3"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Set(*m_ok, 454, c.value), c.outcome) << c.value;
        EXPECT_EQ(Get(*m_ok, 454), c.layer) << c.value;
    }
    Button templ;
    // The card is open here, so this 345 comes from the missing owner and not from a closed card.
    EXPECT_EQ(Set(templ, 454, "1"), "error 345,0,0") << "an object without owner";
    m_card->Close();
}

TEST_F(ObjectIdentityTest, SettingTheIdChecksTheStackAndTellsTheObject)
{
    // Logs "old>new" for each idChanged, so an empty log shows that no message was sent.
    Script(*m_ok, "on idChanged a, b\nput a & \">\" & b & cr after $log\nend idChanged\n");
    const uint32_t old_id = m_ok->GetId();
    const uint32_t card_id = m_card->GetId();
    // The stack's own id is the largest one in use, which makes any higher number free.
    const uint32_t top = m_stack->GetId();
    Button templ;
    // Zero and the current id are accepted without effect. An id in use is refused with error 257,
    // which carries that id. The ownerless template reports success but keeps id 0. 2147483648 is
    // exactly 2^31, the first value refused as too large.
    struct Case
    {
        ZtObject* object;
        std::string value;
        std::string outcome;
        uint32_t id_after;
    } const kCases[] = {
        {m_ok, "0", "ok", old_id},
        {m_ok, std::to_string(old_id), "ok", old_id},
        {m_ok, std::to_string(card_id), "error 257,0,0," + std::to_string(card_id), old_id},
        {m_ok, std::to_string(m_member->GetId()), "error 257,0,0," + std::to_string(m_member->GetId()),
         old_id},
        {&templ, "5000", "ok", 0},
        // Ids stay below 2^31: per-card data is filed under card ids with a flag in the top bit.
        {m_ok, "2147483648", "error 453,0,0", old_id},
        {m_card, "4294967295", "error 453,0,0", card_id},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Set(*c.object, 219, c.value.c_str()), c.outcome) << c.value;
        EXPECT_EQ(c.object->GetId(), c.id_after) << c.value;
    }
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "nothing changed, nothing sent";

    const uint32_t above = top + 100;
    EXPECT_EQ(Set(*m_ok, 219, std::to_string(above).c_str()), "ok");
    EXPECT_EQ(m_ok->GetId(), above);
    EXPECT_EQ(m_stack->GetId(), above) << "the stack's largest id follows";
    EXPECT_EQ(m_card->FindReference(m_ok)->GetId(), above) << "the card's reference follows";
    // The log was not cleared since the script was set, so this equality also proves that exactly
    // one message was sent in the whole test.
    EXPECT_EQ(ZtTestLoggedValues(),
              std::vector<std::string>{std::to_string(old_id) + ">" + std::to_string(above)});
}

TEST_F(ObjectIdentityTest, ACardsNewIdRenamesTheTextsItsFieldsKeepForIt)
{
    RenamingField* own = Place(new RenamingField, "own");
    RenamingField* shared = new RenamingField;
    shared->StoreId(m_stack->NewId());
    // This flag is what exempts the field from the rename; the field named "own" goes without it.
    shared->ChangeFlags(kZtFieldFlagSharedText, true);
    m_group->AppendControl(shared);
    const uint32_t old_id = m_card->GetId();
    // Taken after both fields have drawn their ids, so the number is above every id in the stack
    // and cannot collide.
    const uint32_t new_id = m_stack->GetId() + 10;
    EXPECT_EQ(Set(*m_card, 219, std::to_string(new_id).c_str()), "ok");
    EXPECT_EQ(m_card->GetId(), new_id);
    EXPECT_EQ(own->renames, std::vector<std::string>{std::to_string(old_id) + ">" + std::to_string(new_id)});
    EXPECT_TRUE(shared->renames.empty()) << "a text shared by every card has no card id";
}

TEST_F(ObjectIdentityTest, NamesAreOneLineAndOnlyAChangeIsAnnounced)
{
    Script(*m_ok, "on nameChanged a, b\nput a & \">\" & b & cr after $log\nend nameChanged\n");
    // Each row starts from the name the row before it stored. A line feed becomes an underscore,
    // the same name again is silent, a change of case alone is announced, and so is emptying the
    // name.
    const struct
    {
        const char* value;
        const char* stored;
        const char* logged;
    } kCases[] = {
        {"Two\nLines", "Two_Lines", "OK>Two_Lines"},
        {"Two_Lines", "Two_Lines", nullptr},
        {"two_lines", "two_lines", "Two_Lines>two_lines"},
        {"", "", "two_lines>"},
    };
    for (const auto& c : kCases) {
        ZtTestClearLog();
        EXPECT_EQ(Set(*m_ok, 215, c.value), "ok");
        // Compares the stored name itself, since reading property 215 would wrap it in quotes
        // after the type.
        EXPECT_EQ(ZtTestUtf8(ZtNameGetString(m_ok->GetName())), c.stored);
        std::vector<std::string> expected;
        if (c.logged != nullptr) expected.push_back(c.logged);
        EXPECT_EQ(ZtTestLoggedValues(), expected) << c.value;
    }
    EXPECT_EQ(Get(*m_ok, 216), "button id " + std::to_string(m_ok->GetId())) << "the empty name";
}

TEST_F(ObjectIdentityTest, APropertyFromTextSucceedsOnlyWhenTheSetterRan)
{
    // A null text stands for the group's id, which is known only at run time; the loop fills it
    // in.
    const struct
    {
        uint32_t property;
        const char* text;
        bool set;
    } kCases[] = {
        {215, "Cancel", true},
        {219, "5000", true},
        // Not a property of the object, and the id of another object.
        {4000, "x", false},
        {219, nullptr, false},
    };
    std::string group_id = std::to_string(m_group->GetId());
    for (const auto& c : kCases) {
        ZtExecErrors.Clear();
        ZtStringRef text = ZtTestString(c.text != nullptr ? c.text : group_id.c_str());
        EXPECT_EQ(m_ok->SetPropertyFromString(c.property, text), c.set) << c.property;
        ZtValueRelease(text);
    }
    // Both refused rows ran after the accepted ones, so these values also show that a refused set
    // leaves the object as it was.
    EXPECT_EQ(ZtTestUtf8(ZtNameGetString(m_ok->GetName())), "Cancel");
    EXPECT_EQ(m_ok->GetId(), 5000u);
}

TEST_F(ObjectIdentityTest, APartIdNamesACardOfTheStack)
{
    auto* second = new ZtCard;
    second->StoreId(m_stack->NewId());
    m_stack->AppendCard(second);
    // Part id 0 picks the stack's current card, while a card's id picks that card even when it is
    // not the current one.
    EXPECT_EQ(m_member->GetCard(0), m_stack->GetCard());
    EXPECT_EQ(m_member->GetCard(second->GetId()), second);
    EXPECT_EQ(m_member->GetCard(m_ok->GetId()), nullptr) << "a control's id";
    // A closed stack has no window.
    EXPECT_EQ(m_member->GetStackWindow(), nullptr);
}

TEST_F(ObjectIdentityTest, ScriptsAreStoredWithALineFeedAndCompileErrorsGoToTheResult)
{
    // A known word goes in first, so the empty result below proves that a successful compile
    // clears it.
    g_resultVariable->SetValue(ZtSTR("before"));
    EXPECT_EQ(Set(*m_ok, 317, "on hello\nend hello"), "ok");
    EXPECT_EQ(Get(*m_ok, 317), "on hello\nend hello\n");
    EXPECT_TRUE(m_ok->HasHandler(kZtHandlerTypeMessage, ZtNAME("hello")));
    EXPECT_EQ(Result(), "");

    // "put into" does not compile, yet the text is stored as given. The errors are moved to the
    // result, which is why the parse error list is empty afterwards.
    EXPECT_EQ(Set(*m_ok, 317, "on broken\nput into\nend broken"), "ok") << "a bad script is no failure";
    EXPECT_EQ(Get(*m_ok, 317), "on broken\nput into\nend broken\n");
    EXPECT_FALSE(Result().empty()) << "the compile errors";
    EXPECT_TRUE(ZtParseErrors.IsEmpty());

    g_resultVariable->SetValue(ZtSTR("kept"));
    EXPECT_EQ(Set(*m_ok, 317, ""), "ok");
    EXPECT_EQ(Get(*m_ok, 317), "");
    EXPECT_EQ(Result(), "kept") << "emptying leaves the result alone";
    EXPECT_FALSE(m_ok->HasHandler(kZtHandlerTypeMessage, ZtNAME("broken")));
}

TEST_F(ObjectIdentityTest, TheScriptOfARunningObjectCannotChange)
{
    // The handler tries to replace its own script while it runs. The catch block logs the first
    // item of the error, which is the error's number.
    Script(*m_ok, "on hello\ntry\nset the script of me to \"on other\" & cr & \"end other\"\n"
                  "catch e\nput item 1 of e & cr after $log\nend try\nend hello\n");
    // The status is normal because the handler caught the error itself.
    EXPECT_EQ(m_ok->Message(ZtNAME("hello"), nullptr), uint32_t(kZtExecStatusNormal));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"360"});
    // Eight characters, the length of "on hello", are enough to tell the old script from the "on
    // other" it tried to set.
    EXPECT_EQ(ZtTestUtf8(m_ok->GetScriptText()).substr(0, 8), "on hello");
}

TEST_F(ObjectIdentityTest, AHandlerReadsAndSetsNamesIdsAndScripts)
{
    // The script belongs to the stack, so "me" is the stack, and the buttons are found on its
    // card. "on hi" lacks its end line and fails to compile, so the result is not empty and the
    // last line logged is "false".
    Script(*m_stack, "on t\n"
                     "put the short name of this stack & cr after $log\n"
                     "put the name of button \"OK\" & cr after $log\n"
                     "put the long id of me & cr after $log\n"
                     "set the name of button \"OK\" to \"Cancel\"\n"
                     "put the short name of button 1 & cr after $log\n"
                     "set the altid of me to 12\n"
                     "set the script of button \"Cancel\" to \"on hi\"\n"
                     "put the result is empty & cr after $log\n"
                     "end t\n");
    EXPECT_EQ(m_stack->Message(ZtNAME("t"), nullptr), uint32_t(kZtExecStatusNormal))
        << ZtTestErrorText(ZtExecErrors);
    EXPECT_EQ(ZtTestLoggedValues(),
              (std::vector<std::string>{"Main", "button \"OK\"", "stack \"Main\"", "Cancel", "false"}));
    EXPECT_EQ(m_stack->GetAlternateId(), 12u);
    // The script that failed to compile was still stored, with its line feed added.
    EXPECT_EQ(ZtTestUtf8(m_ok->GetScriptText()), "on hi\n");
}

} // namespace
