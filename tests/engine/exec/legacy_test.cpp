// Legacy and scripting operations: the doMenu table, fixed answers of old functions and
// properties, the stores that change nothing, and the refusals of the scripting rows.

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/controls/eps.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/exec/interface/import_export.h"
#include "engine/exec/legacy.h"
#include "engine/exec/scripting.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/secure_mode.h"
#include "tests/engine/exec/exec_test_text.h"
#include "tests/support/hypercard_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

// Runs legacy and scripting operations against the engine's globals and compares answers, statuses
// and error codes. LegacyTest supplies an empty error list and the result variable, where
// operations that go on leave their message. LegacyStacksTest stands apart from it and adds a
// dispatcher, a list of open stacks and two stacks built by hand, for operations that look up
// cards and controls. Most tests walk a table, calling one operation per row. Globals that SetUp
// replaces are put back or cleared in TearDown, and a test that changes others resets them itself.
class LegacyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ZtExecErrors.Clear();
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));
    }
    void TearDown() override
    {
        g_secureModeFlags = 0;
        ZtExecErrors.Clear();
        // The global is cleared after the delete, so that nothing run later finds a pointer to a
        // dead variable.
        delete g_resultVariable;
        g_resultVariable = nullptr;
    }
    // Reads the global result variable, so it shows what the last operation left there, even if
    // that operation ran in a context other than the fixture's.
    std::string Result() { return ZtTestValueText(context, g_resultVariable->GetValueRef()); }

    ZtExecContext context;
};

// Turns a string into text and gives up the caller's reference, so the string must not be used
// afterwards. A null becomes "(null)", which keeps a missing answer apart from an empty one.
std::string Take(ZtStringRef string)
{
    std::string text = string != nullptr ? ZtTestUtf8(string) : "(null)";
    ZtValueRelease(string);
    return text;
}

// Looks items up in the menu table and compares the whole script. Letter case does not count but
// blanks do: "QUIT" finds its script and "quit " finds none. An item unknown to doMenu is reported
// through the result, with the status left normal.
TEST_F(LegacyTest, MenuItemsFindTheirScriptsWhateverTheirCase)
{
    // Every line after the first in a longer script is indented by 32 blanks, and the comparison
    // includes them.
    const std::string kBlanks(32, ' ');
    const struct
    {
        const char* item;
        std::string script; // "" for none
    } kCases[] = {
        {"QUIT", "quit"},
        {"Quit HyperCard", "quit"},
        {"bring closer", "set the layer of the selobj to the layer of the selobj+1"},
        {"Send Farther", "set the layer of the selobj to the layer of the selobj-1"},
        {"find...", "modeless \"Find\""},
        {"new stack...",
         "create stack\n" + kBlanks + "set the mainStack of the topStack to \"Home\"\n" + kBlanks +
             "modal \"Stack Properties\""},
        {"open stack...", "answer file \"Choose a stack to open...\"\n" + kBlanks + "if it is not empty then\n" +
                              kBlanks + "set the cursor to watch\n" + kBlanks + "topLevel it\n" + kBlanks +
                              "end if"},
        {"new background", "create background"},
        {"print", ""},
        {"quit ", ""},
    };
    for (const auto& c : kCases) {
        const char* script = ZtLegacyMenuItemScript(ZtSTR(c.item));
        // A null script is compared as an empty text, which is how the table marks items without
        // one.
        EXPECT_EQ(script != nullptr ? std::string(script) : std::string(), c.script) << c.item;
    }
    ZtLegacyExecDoMenu(context, ZtSTR("Format Disk"));
    EXPECT_EQ(Result(), "doMenu \"Format Disk\" not implemented");
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
}

TEST_F(LegacyTest, OldFunctionsAnswerFixedValues)
{
    // Each output starts at something other than its expected answer, so a function that writes
    // nothing fails the test.
    int32_t heap = 0, stack = 0;
    bool none = true, some = false;
    ZtLegacyEvalHeapSpace(context, heap);
    ZtLegacyEvalStackSpace(context, stack);
    ZtLegacyEvalHasMemory(context, 0, none);
    ZtLegacyEvalHasMemory(context, 1024, some);
    EXPECT_EQ(heap, 1000000);
    EXPECT_EQ(stack, 1000000);
    EXPECT_FALSE(none);
    EXPECT_TRUE(some);

    // A leading blank, an exponent, a hexadecimal prefix and a leading zero are all accepted. A
    // list with a comma, an empty text and a word are not.
    const struct
    {
        const char* text;
        bool number;
    } kNumbers[] = {{"12", true}, {" 1.5e3", true}, {"0x1F", true}, {"012", true}, {"1,2", false}, {"", false},
                    {"abc", false}};
    for (const auto& c : kNumbers) {
        bool is_number = !c.number;
        ZtLegacyEvalIsNumber(context, ZtSTR(c.text), is_number);
        EXPECT_EQ(is_number, c.number) << c.text;
    }

    const char* kClasses[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor", "TrueColor", "DirectColor", "",
                              ""};
    // The last index is swapped for 65535, so the loop covers the six named classes, the first
    // number past them and one far outside. Both of the latter give an empty name, not a null.
    for (uint32_t visual = 0; visual < 8; ++visual)
        EXPECT_STREQ(ZtLegacyVisualClassName(visual == 7 ? 65535 : visual), kClasses[visual]);

    ZtStringRef menus = nullptr;
    ZtLegacyEvalMenus(context, menus);
    EXPECT_EQ(Take(menus), "");
}

// Setters differ in what they keep. User modify stays true after being set to false, whereas the
// user level moves from 8 to 5 and the clip player returns the text it was given.
TEST_F(LegacyTest, OldPropertiesKeepOrIgnoreWhatIsSet)
{
    bool modify = false;
    ZtLegacySetUserModify(context, false);
    ZtLegacyGetUserModify(context, modify);
    EXPECT_TRUE(modify) << "usermodify stays true";

    uint16_t level = 0;
    ZtLegacyGetUserLevel(context, level);
    EXPECT_EQ(level, 8);
    ZtLegacySetUserLevel(context, 5);
    ZtLegacyGetUserLevel(context, level);
    EXPECT_EQ(level, 5);
    // Puts back the level found at the start, as TearDown does not touch it.
    ZtLegacySetUserLevel(context, 8);

    ZtStringRef text = nullptr;
    // The stored text must not come back: the getter that follows answers an empty one.
    ZtLegacySetIgnoredString(context, ZtSTR("secret"));
    ZtLegacyGetEmptyString(context, text);
    EXPECT_EQ(Take(text), "");
    // Take has released the previous string, so the same variable can receive the next one.
    ZtLegacyGetColormap(context, text);
    EXPECT_EQ(Take(text), "fixed");
    ZtLegacyGetBufferMode(context, text);
    EXPECT_EQ(Take(text), "millions");
    ZtLegacySetVideoClipPlayer(context, ZtSTR("player"));
    ZtLegacyGetVideoClipPlayer(context, text);
    EXPECT_EQ(Take(text), "player");
    // The player is not reset by TearDown either, so the test does it here.
    ZtLegacySetVideoClipPlayer(context, kZtEmptyString);

    ZtLegacyExecLockColormap(context);
    EXPECT_TRUE(ZtLegacyColormapIsLocked());
    ZtLegacyExecUnlockColormap(context);
    EXPECT_FALSE(ZtLegacyColormapIsLocked());
}

// Each row sets the secure mode flags and runs one operation in a fresh context. The same
// alternate language call gives 697 while its bar is up, and without the bar goes on with
// "alternate language not found" in the result.
TEST_F(LegacyTest, UnsupportedAndBarredRowsStopWithTheirErrors)
{
    const struct
    {
        uint32_t bar;
        std::function<void(ZtExecContext&)> operation;
        // 0 means that no error is recorded and the status stays normal; any other code goes with
        // the error status.
        uint32_t error;
        const char* result; // when the operation goes on
    } kCases[] = {
        {0, [](ZtExecContext& c) { ZtLegacyExecDoInBrowser(c, ZtSTR("x")); }, 702, nullptr},
        {kZtSecureModeDoAlternate, [](ZtExecContext& c) { ZtScriptingExecDoAsAlternateLanguage(c, ZtSTR("x"), ZtSTR("js")); },
         697, nullptr},
        {0, [](ZtExecContext& c) { ZtScriptingExecDoAsAlternateLanguage(c, ZtSTR("x"), ZtSTR("js")); }, 0,
         "alternate language not found"},
        {0, [](ZtExecContext& c) { ZtScriptingExecSendToProgram(c, ZtSTR("m"), ZtSTR("p"), ZtSTR("short"), false); },
         529, nullptr},
        {kZtSecureModeProcess,
         [](ZtExecContext& c) { ZtScriptingExecSendToProgram(c, ZtSTR("m"), ZtSTR("p"), ZtSTR("miscdosc"), false); },
         681, nullptr},
        {0, [](ZtExecContext& c) { ZtScriptingExecSendToProgram(c, ZtSTR("m"), ZtSTR("p"), nullptr, true); }, 0,
         "not supported"},
        {0, [](ZtExecContext& c) { ZtScriptingExecReplyError(c, ZtSTR("e")); }, 0, "not supported"},
    };
    for (const auto& c : kCases) {
        g_secureModeFlags = c.bar;
        ZtExecErrors.Clear();
        ZtExecContext local;
        c.operation(local);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        EXPECT_EQ(local.GetStatus(), c.error != 0 ? kZtExecStatusError : kZtExecStatusNormal);
        if (c.result != nullptr) {
            EXPECT_EQ(Result(), c.result);
        }
    }
    // With the bar up, the list of languages comes back empty. TearDown lowers the bar again.
    g_secureModeFlags = kZtSecureModeDoAlternate;
    ZtStringRef languages = nullptr;
    ZtScriptingEvalAlternateLanguages(context, languages);
    EXPECT_EQ(Take(languages), "");
}

// An object whose "formattedheight" is a given text, or that has none.
class HeightObject : public ZtObject
{
public:
    // Keeps only the pointer, so the text must outlive the object; the string literals in the
    // test's table do.
    explicit HeightObject(const char* height) : m_height(height) {}
    bool GetProperty(ZtExecContext& context, uint32_t, uint32_t property, ZtNameRef, bool,
                     ZtExecValue& r_value) override
    {
        // 557 is the one property answered. Any other property, or an object without a height,
        // throws 348 and returns false, which is how the test gets its failing lookup.
        if (property != 557 || m_height == nullptr) {
            context.Throw(348);
            return false;
        }
        r_value.type = kZtExecValueTypeStringRef;
        // The new reference leaves with the value; this object keeps none and does not release it.
        r_value.stringref_value = ZtTestString(m_height);
        return true;
    }

private:
    const char* m_height;
};

// Whole heights come through with their sign, and 2.5 gives 3. A missing property passes on the
// 348 thrown by the object, while a height that is no number stops the script without recording a
// code.
TEST_F(LegacyTest, TextHeightSumIsTheFormattedHeightAsAWholeNumber)
{
    const struct
    {
        const char* height;
        int32_t result;
        uint32_t error;
        // Kept apart from the error code because "tall" stops the script with code 0.
        bool stops;
    } kCases[] = {
        {"37", 37, 0, false}, {"-12", -12, 0, false},  {"2.5", 3, 0, false},
        {"tall", 0, 0, true}, {nullptr, 0, 348, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.height != nullptr ? c.height : "none");
        ZtExecErrors.Clear();
        ZtExecContext local;
        HeightObject object(c.height);
        // No row expects -1, so the 0 wanted from the two stopping rows shows that the output is
        // written even then.
        int32_t result = -1;
        ZtLegacyEvalTextHeightSum(local, &object, 0, result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        EXPECT_EQ(local.GetStatus() == kZtExecStatusError, c.stops);
    }
}

TEST_F(LegacyTest, AHyperCardImportStopsAtTheFirstRefusal)
{
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zt_legacy_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string kStack = std::string(folder) + "/stack";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // any import reads it.
    std::ofstream(kStack, std::ios::binary) << "no stack of any kind";
    const struct
    {
        uint32_t bar;
        std::string path;
        uint32_t error;
    } kCases[] = {
        // Barred before the file is touched, then the file that cannot open, then one the importer
        // does not take.
        {kZtSecureModeDisk, kStack, 679},
        {0, std::string(folder) + "/missing", 262},
        {0, kStack, 263},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // The barred row names a file that exists and would give 263 without the bar, so its 679
        // shows that the bar is checked first.
        g_secureModeFlags = c.bar;
        ZtExecErrors.Clear();
        ZtExecContext local;
        ZtStringRef path = ZtTestString(c.path.c_str());
        ZtLegacyExecImportHypercardStack(local, path);
        ZtValueRelease(path);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        EXPECT_EQ(local.GetStatus(), kZtExecStatusError);
    }
    std::filesystem::remove_all(folder);
}

// Only the status and the error list are looked at: the request must neither stop the script nor
// record an error.
TEST_F(LegacyTest, CompactingAStackLetsTheScriptGoOn)
{
    ZtTestScriptObject object;
    ZtLegacyExecCompactStack(context, object.GetOwnStack());
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(ZtTestLastErrorCode(), 0u);
}

// ---- Selected buttons of a family, and EPS files imported onto the top stack.

// Two stacks: the top one's card holds card buttons of families 1 and 2 and a background group of
// family-1 buttons; the other stack's two cards hilite a button of their own each.
class LegacyStacksTest : public testing::Test
{
protected:
    // The fixture's dispatcher and stack list go into the globals before the first stack is made,
    // so that opening the top stack enters it in m_open. The assertion at the end confirms this,
    // since the tests rely on that stack being on top.
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        m_saved_open = g_openStacks;
        g_openStacks = &m_open;
        g_resultVariable = ZtVariable::Create(ZtNAME("Ztresult"));

        m_top = NewStack();
        ZtCard* card = NewCard(m_top);
        // Card buttons: a hilited one outside every family, then family 1, 1, 2, 1.
        const struct
        {
            uint16_t family;
            bool hilite;
        } kCardButtons[] = {{0, true}, {1, false}, {1, true}, {2, false}, {1, true}};
        // Placing order gives the button numbers. The third entry is the first hilited one of
        // family 1, so the expected answer is "card button 3"; the fifth is hilited too but must
        // not be chosen.
        for (const auto& b : kCardButtons)
            Place(m_top, card, NewButton(m_top, b.family, b.hilite));
        auto* background = new ZtGroup;
        background->StoreId(m_top->NewId());
        // With the group-only flag cleared, the group's buttons are looked up as background
        // buttons and not as card buttons.
        background->ChangeFlags(kZtGroupFlagGroupOnly, false);
        Place(m_top, card, background);
        // Only the third is hilited, which gives "bkgnd button 3": the five card buttons do not
        // count towards background numbers.
        for (bool hilite : {false, false, true})
            background->AddControl(NewButton(m_top, 1, hilite));

        m_other = NewStack();
        ZtCard* first = NewCard(m_other);
        m_other_second = NewCard(m_other);
        for (int i = 0; i < 2; ++i) {
            ZtButton* button = NewButton(m_other, 1, false);
            // Without a shared hilite, a button keeps a separate state for each card. Both buttons
            // stand on both cards, but the first is hilited on the first card and the second on
            // the second card, so the two cards give different answers.
            button->ChangeFlags(kZtButtonFlagSharedHilite, false);
            Place(m_other, first, button);
            EXPECT_TRUE(m_other_second->AddObject(button));
            button->SetHilite(i == 0 ? first : m_other_second, 1);
        }
        // Only the first stack is open, and so the top stack.
        m_top->OpenWithMode(ZtRectangle{0, 0, 200, 100}, 1);
        ASSERT_EQ(m_open.GetTopStack(), m_top);
    }
    void TearDown() override
    {
        // The list is emptied before the dispatcher closes. Taking index 0 each time works because
        // every removal shortens the list.
        while (!m_open.IsEmpty())
            m_open.RemoveStack(m_open.GetStackAt(0));
        g_openStacks = m_saved_open;
        m_dispatcher.Close();
        g_dispatcher = m_saved_dispatcher;
        g_secureModeFlags = 0;
        delete g_resultVariable;
        g_resultVariable = nullptr;
        ZtExecErrors.Clear();
        // Names are created first in SetUp and released last here, after everything built on them
        // has been put away.
        ZtEngineReleaseNames();
    }
    // Registers the stack with the dispatcher but does not open it. The fixture keeps a plain
    // pointer and never deletes the stack itself.
    ZtStack* NewStack()
    {
        auto* stack = new ZtStack;
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    // The order of calls counts: the first card appended to a stack is the one that stands for it
    // when a test passes the stack instead of a card.
    static ZtCard* NewCard(ZtStack* stack)
    {
        auto* card = new ZtCard;
        card->StoreId(stack->NewId());
        stack->AppendCard(card);
        return card;
    }
    static ZtButton* NewButton(ZtStack* stack, uint16_t family, bool hilite)
    {
        auto* button = new ZtButton;
        button->StoreId(stack->NewId());
        button->StoreFamily(family);
        // No card is named, so the state is not tied to one; the buttons of the other stack get
        // theirs card by card in SetUp.
        button->SetHilite(nullptr, hilite ? 1 : 0);
        return button;
    }
    // Enters the control in the stack's list as well as on the card. The same control can then be
    // added to a second card, as SetUp does for the other stack, while its owner remains the card
    // given here.
    static void Place(ZtStack* stack, ZtCard* card, ZtControl* control)
    {
        control->SetOwner(card);
        stack->AppendControl(control);
        EXPECT_TRUE(card->AddObject(control));
    }

    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStackList m_open;
    ZtStackList* m_saved_open = nullptr;
    ZtStack* m_top = nullptr;
    ZtStack* m_other = nullptr;
    ZtCard* m_other_second = nullptr;
};

// The number in the answer counts all buttons of the layer, not those of the family: "card button
// 3" is only the second button of family 1. The answer is empty both for family 2, whose button is
// not hilited, and for family 3, which has no button.
TEST_F(LegacyStacksTest, TheFirstHilitedButtonOfTheFamilyNamesItsLayerAndNumber)
{
    enum Where { kTopStack, kOtherStack, kOtherSecondCard };
    const struct
    {
        bool background;
        int32_t family;
        Where where;
        const char* answer;
    } kCases[] = {
        {false, 1, kTopStack, "card button 3"},
        {false, 2, kTopStack, ""},
        {false, 3, kTopStack, ""},
        // A hilited button of no family is nobody's selected button.
        {false, 0, kTopStack, ""},
        {true, 1, kTopStack, "bkgnd button 3"},
        {true, 2, kTopStack, ""},
        // A stack stands for its current card; each card has hilites of its own.
        {false, 1, kOtherStack, "card button 1"},
        {false, 1, kOtherSecondCard, "card button 2"},
        {true, 1, kOtherSecondCard, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.family) + (c.background ? " bkgnd " : " card ") + std::to_string(c.where));
        ZtExecContext local;
        ZtStringRef answer = nullptr;
        // For the top stack the function has to find the card by itself; the other rows hand it a
        // stack or a card.
        if (c.where == kTopStack)
            ZtLegacyEvalSelectedButton(local, c.background, c.family, answer);
        else
            ZtLegacyEvalSelectedButtonOf(local, c.background, c.family,
                                         c.where == kOtherStack ? static_cast<ZtObject*>(m_other) : m_other_second,
                                         0, answer);
        EXPECT_EQ(Take(answer), c.answer);
        EXPECT_EQ(local.GetStatus(), kZtExecStatusNormal);
    }
}

// A button is passed where a card or stack is wanted. The refusal records 527, sets the error
// status and leaves the answer null, unlike a search without a match, which answers an empty text.
TEST_F(LegacyStacksTest, AnObjectOtherThanACardOrStackIsRefused)
{
    ZtExecContext local;
    ZtStringRef answer = nullptr;
    ZtLegacyEvalSelectedButtonOf(local, false, 1, m_top->GetCard()->GetNthObject(3, kZtChunkTypeButton, 45), 0,
                                 answer);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(ZtTestLastErrorCode(), 527u);
    EXPECT_EQ(local.GetStatus(), kZtExecStatusError);

    // With no stack open there is no card to look on.
    m_open.RemoveStack(m_top);
    // The first context already carries the error status, so the second call gets a fresh one.
    ZtExecContext quiet;
    ZtLegacyEvalSelectedButton(quiet, false, 1, answer);
    EXPECT_EQ(Take(answer), "");
}

// Controls on the card are counted before and after each row, so a refused import must leave the
// count alone and the successful one must add exactly one.
TEST_F(LegacyStacksTest, AnEpsFileBecomesAControlOfTheTopStacksCard)
{
    char folder[] = "/tmp/zt_legacy_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string kEps = std::string(folder) + "/page.eps";
    // The box runs from 0 0 to 10 10, which is where the width and height of 10 expected at the
    // end come from.
    std::ofstream(kEps, std::ios::binary) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n";
    const std::string kShortFile = "/sys/devices/system/cpu/online";
    ZtCard* card = m_top->GetCard();
    const struct
    {
        uint32_t bar;
        bool cant_modify;
        std::string path;
        uint32_t error;
        bool imported; // the control read the file
    } kCases[] = {
        // Refused before anything is touched, then the file that cannot open, then one that opens
        // but delivers fewer bytes than its size (a kernel attribute file), then an import.
        {kZtSecureModeDisk, false, kEps, 679, false},
        {0, true, kEps, 264, false},
        {0, false, std::string(folder) + "/missing.eps", 262, false},
        {0, false, kShortFile, 263, false},
        {0, false, kEps, 0, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        // This path belongs to Linux, so the row is skipped on a system that does not have it.
        if (c.path == kShortFile && !std::filesystem::exists(kShortFile)) continue;
        g_secureModeFlags = c.bar;
        // Set or cleared in every row, so that the stack locked for the second row can be modified
        // again in the later ones.
        m_top->ChangeFlags(kZtStackFlagCantModify, c.cant_modify);
        ZtExecErrors.Clear();
        uint16_t before = 0, after = 0;
        card->CountObjects(kZtChunkTypeControl, 0, nullptr, before);
        ZtExecContext local;
        ZtStringRef path = ZtTestString(c.path.c_str());
        ZtLegacyExecImportEps(local, path);
        ZtValueRelease(path);
        EXPECT_EQ(ZtTestLastErrorCode(), c.error);
        EXPECT_EQ(local.GetStatus() == kZtExecStatusError, c.error != 0);
        card->CountObjects(kZtChunkTypeControl, 0, nullptr, after);
        EXPECT_EQ(after, before + (c.imported ? 1 : 0));
        if (c.imported) {
            // The import appends, so the new control has the highest number, which is the count
            // just taken.
            ZtControl* placed = card->GetNthObject(after, kZtChunkTypeControl, 0);
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->GetOwner(), card);
            // The control numbered by the old count was the last one before the import, so a
            // greater id shows that a new one was drawn.
            EXPECT_GT(placed->GetId(), card->GetNthObject(before, kZtChunkTypeControl, 0)->GetId())
                << "a new id of the stack";
            // The type has to be settled before the cast below, because static_cast checks nothing
            // at run time.
            ASSERT_EQ(placed->GetType(), 55u);
            auto* eps = static_cast<ZtEps*>(placed);
            EXPECT_TRUE(placed->HasName(ZtNAME("page.eps"))) << "named after the file";
            int16_t x = -1, y = -1;
            uint16_t width = 0, height = 0;
            eps->GetBoundingBox(x, y, width, height);
            EXPECT_EQ(width, 10u);
            EXPECT_EQ(height, 10u);
        }
    }
    std::filesystem::remove_all(folder);
}

// A plain stack imports without a report, and one with a picture brings up the status stack in
// mode 3 unless errors are locked. The row that shows it comes last, since nothing in the loop
// closes the stack and its mode would carry over into a row that expects 0.
TEST_F(LegacyStacksTest, WhatAnImportLeftBehindIsShownUnlessErrorDialogsAreLocked)
{
    char folder[] = "/tmp/zt_legacy_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string kWithPicture = std::string(folder) + "/Pictures";
    const std::string kPlain = std::string(folder) + "/Plain";
    std::ofstream(kWithPicture, std::ios::binary) << zt_test_hypercard::MacBinary();
    std::ofstream(kPlain, std::ios::binary) << zt_test_hypercard::Bare();
    ZtStack* status = NewStack();
    // The import finds its status stack by this name. The stack gets a card but is not opened, so
    // its mode starts at 0.
    status->StoreName(ZtNAME("HyperCard Import Status"));
    NewCard(status);
    const struct
    {
        std::string path;
        bool locked;
        bool shown;
    } kCases[] = {
        {kPlain, false, false},
        {kWithPicture, true, false},
        {kWithPicture, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path + (c.locked ? " locked" : ""));
        g_lockErrors = c.locked;
        ZtExecContext local;
        ZtStringRef path = ZtTestString(c.path.c_str());
        ZtLegacyExecImportHypercardStack(local, path);
        ZtValueRelease(path);
        EXPECT_EQ(local.GetStatus(), kZtExecStatusNormal);
        EXPECT_EQ(status->GetMode(), c.shown ? 3u : 0u);
    }
    // TearDown resets neither this lock nor the import status, so both are cleared here.
    g_lockErrors = false;
    ZtLegacyClearHcImportStat();
    std::filesystem::remove_all(folder);
}

} // namespace
