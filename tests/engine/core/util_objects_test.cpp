// The engine services over objects: statistics steps by keyword, object references, removing marked
// script entries, finishing the playing audio clip and choosing the current tool.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/audio_clip.h"
#include "engine/controls/image.h"
#include "engine/controls/player.h"
#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/selection.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/objects/undo_list.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"
#include "engine/script/parameter.h"
#include "engine/system/system.h"
#include "tests/support/test_text.h"

namespace {

// The tests call engine services directly and compare results, changed globals and a log of the
// calls made on the way. FunctionId gives the statistics tests the id behind a keyword, so they
// follow the keyword table instead of fixed numbers. The Logging classes override hooks that the
// services reach and add a line to s_log, which EngineObjectsTest points at its own list while a
// test runs. A clip's end or a change of tool can therefore be checked as one ordered list. The
// fixture also builds the global screen, stack list and dispatcher and resets the globals
// afterwards.
uint16_t FunctionId(const char* keyword)
{
    const ZtKeywordEntry* entry = nullptr;
    EXPECT_TRUE(ZtKeywordLookup(kZtKeywordTableFactors, reinterpret_cast<const ZtNativeChar*>(keyword),
                                uint32_t(std::strlen(keyword)), entry))
        << keyword;
    // Lets the test run on after a failed lookup, which the expectation above has already
    // reported.
    return entry != nullptr ? entry->id : 0;
}

// ---- Statistics.

TEST(MathAccumulateTest, StepsEachFunctionByItsKeyword)
{
    struct Case
    {
        const char* keyword;
        std::vector<double> values;
        // What the caller has worked out beforehand: the average for the deviations and variances,
        // the number of values for the geometric mean.
        double parameter;
        // The accumulator after the last value, before the caller finishes the calculation: the
        // average of 1, 2 and 3 stands at 6, not 2.
        double result;
    };
    // The average deviation of 1, 3, 5 around 3 adds up 2 + 0 + 2 = 4, and the variance of 1, 3
    // around 2 adds up 1 + 1 = 2. The geometric mean multiplies roots, here the square roots of 2
    // and 8, to 4. The harmonic mean adds reciprocals: 1 + 0.5 + 0.25. "abs" is a function but not
    // a statistic: the call succeeds and leaves the accumulator alone.
    const Case cases[] = {
        {"sum", {1, 2, 3}, 0, 6},
        {"average", {1, 2, 3}, 0, 6},
        {"mean", {1, 2, 3}, 0, 6},
        {"avg", {1, 2, 3}, 0, 6},
        {"arithmeticmean", {1, 2, 3}, 0, 6},
        {"averagedeviation", {1, 3, 5}, 3, 4},
        {"geometricmean", {2, 8}, 2, 4},
        {"harmonicmean", {1, 2, 4}, 0, 1.75},
        // The first value is taken whatever the accumulator held.
        {"max", {-5, -2, -9}, 0, -2},
        {"min", {5, 2, 9}, 0, 2},
        {"variance", {1, 3}, 2, 2},
        {"samplevariance", {1, 3}, 2, 2},
        {"popvariance", {1, 3}, 2, 2},
        {"standarddeviation", {1, 3}, 2, 2},
        {"populationstandarddeviation", {1, 3}, 2, 2},
        {"abs", {1, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t id = FunctionId(c.keyword);
        // Index 0 has to start the calculation afresh: a product begun at this 0 would stay 0, and
        // the maximum of negative numbers would too.
        double accumulator = 0;
        for (uint32_t i = 0; i < c.values.size(); ++i)
            EXPECT_TRUE(ZtMathAccumulate(id, c.values[i], c.parameter, i, accumulator, nullptr)) << c.keyword;
        // The geometric mean goes through rounded roots, so the comparison leaves a small
        // tolerance.
        EXPECT_NEAR(accumulator, c.result, 1e-12) << c.keyword;
    }
}

TEST(MathAccumulateTest, MedianStoresNumbersByPosition)
{
    ZtProperListRef values;
    ASSERT_TRUE(ZtProperListCreateMutable(values));
    uint16_t median = FunctionId("median");
    // An arbitrary mark: the median just collects its values, so the 7 must come out unchanged.
    double accumulator = 7;
    const double inputs[] = {3, 1, 2};
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(ZtMathAccumulate(median, inputs[i], 0, i, accumulator, values));
    // Storing at a position that is filled replaces the number there.
    ASSERT_TRUE(ZtMathAccumulate(median, 5, 0, 1, accumulator, values));
    EXPECT_EQ(accumulator, 7);
    ASSERT_EQ(ZtProperListGetLength(values), 3u);
    const double expected[] = {3, 5, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        ZtValueRef element = ZtProperListFetchElementAtIndex(values, i);
        // The type is asserted before the cast below, which does not check it.
        ASSERT_EQ(ZtValueGetTypeCode(element), kZtValueTypeCodeNumber);
        EXPECT_EQ(ZtNumberFetchAsReal(static_cast<ZtNumberRef>(element)), expected[i]);
    }
    // The fetched elements were borrowed from the list, so the list is the one thing to release.
    ZtValueRelease(values);
}

// ---- Object references.

TEST(ObjectMatchesReferenceTest, NameOrTypeAndQuotedName)
{
    // A reference matches as the bare name, or as the keyword of the type with the name in quotes
    // somewhere after it. Neither form looks at case.
    struct Case
    {
        const char* name;
        const char* reference;
        uint32_t type;
        bool matches;
    };
    // An empty name matches nothing, not even an empty pair of quotes. Marked and line are chunk
    // types but not object types, so they fail even when the reference is well formed.
    const Case cases[] = {
        {"Foo", "foo", kZtChunkTypeButton, true},
        {"Foo", "button \"Foo\"", kZtChunkTypeButton, true},
        {"Foo", "BUTTON \"fOO\"", kZtChunkTypeButton, true},
        {"Foo", "button\"Foo\"", kZtChunkTypeButton, true},
        // What follows the closing quote, and what stands before the opening one, is not read.
        {"Foo", "button \"Foo\" of card 2", kZtChunkTypeButton, true},
        {"Foo", "button id 7 \"Foo\"", kZtChunkTypeButton, true},
        {"Foo", "button \"Foobar\"", kZtChunkTypeButton, false},
        {"Foo", "button \"Fo\"", kZtChunkTypeButton, false},
        {"Foo", "button \"Foo", kZtChunkTypeButton, false},
        {"Foo", "button Foo", kZtChunkTypeButton, false},
        {"Foo", "field \"Foo\"", kZtChunkTypeButton, false},
        {"Foo", "\"Foo\" button", kZtChunkTypeButton, false},
        // The quote comes before the end of the type name.
        {"Foo", "butt\"Foo\"", kZtChunkTypeButton, false},
        {"Foo", "card \"Foo\"", kZtChunkTypeCard, true},
        {"Foo", "stack \"Foo\"", kZtChunkTypeStack, true},
        {"Foo", "marked \"Foo\"", kZtChunkTypeMarked, false},
        {"Foo", "line \"Foo\"", kZtChunkTypeLine, false},
        {"", "", kZtChunkTypeButton, false},
        {"", "button \"\"", kZtChunkTypeButton, false},
        {"Foo", "", kZtChunkTypeButton, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZtObjectMatchesReference(ZtSTR(c.name), ZtSTR(c.reference), c.type), c.matches)
            << c.name << " / " << c.reference;
    }
    // A missing name or reference is an ordinary mismatch.
    EXPECT_FALSE(ZtObjectMatchesReference(nullptr, ZtSTR("x"), kZtChunkTypeButton));
    EXPECT_FALSE(ZtObjectMatchesReference(ZtSTR("x"), nullptr, kZtChunkTypeButton));
}

TEST(ObjectMatchesReferenceTest, EveryObjectTypeIsSpelledAsItsKeyword)
{
    struct Case
    {
        uint32_t type;
        const char* keyword;
    };
    // The numbers are written out instead of using the constants, so that a renumbered type shows
    // up here.
    const Case cases[] = {
        {41, "stack"},        {42, "audioclip"}, {43, "videoclip"}, {44, "background"}, {45, "card"},
        {47, "group"},        {48, "control"},   {49, "button"},    {50, "menu"},       {51, "scrollbar"},
        {52, "player"},       {53, "image"},     {54, "graphic"},   {55, "eps"},        {56, "magnifier"},
        {57, "colorpalette"}, {58, "widget"},    {59, "field"},
    };
    for (const Case& c : cases) {
        const ZtKeywordEntry* entry = nullptr;
        ASSERT_TRUE(ZtKeywordLookup(kZtKeywordTableFactors, reinterpret_cast<const ZtNativeChar*>(c.keyword),
                                    uint32_t(std::strlen(c.keyword)), entry));
        EXPECT_EQ(entry->type, kZtKeywordTypeChunk) << c.keyword;
        EXPECT_EQ(entry->id, c.type) << c.keyword;
        // Builds, for example, button "Name", so each keyword the table knows is also tried as the
        // start of a reference.
        std::string reference = std::string(c.keyword) + " \"Name\"";
        EXPECT_TRUE(ZtObjectMatchesReference(ZtSTR("Name"), ZtSTR(reference.c_str()), c.type)) << c.keyword;
    }
}

// ---- Removing marked script entries.

TEST(RemoveFirstMarkedTest, RemovesOnlyTheFirstMarkedEntryAndKeepsTheHead)
{
    struct Case
    {
        const char* marks; // one letter per entry, "x" marked
        bool removed;
        const char* left; // the entries left, from the head
    };
    const Case cases[] = {
        {"...", false, "abc"}, {"x..", true, "bc"}, {".x.", true, "ac"}, {"..x", true, "ab"},
        {".xx", true, "ac"},   {"x", true, ""},     {".", false, "a"},
    };
    for (const Case& c : cases) {
        ZtScriptListEntry* head = nullptr;
        // Created at its full size, because the entries keep pointers into it and a growing vector
        // would move the objects.
        std::vector<ZtObject> objects(std::strlen(c.marks));
        for (size_t i = 0; i < objects.size(); ++i) {
            ZtScriptListEntry* entry = new ZtScriptListEntry;
            entry->object = &objects[i];
            entry->removed = c.marks[i] == 'x';
            entry->AppendTo(head);
        }
        // One call removes one entry: of ".xx" it takes b and leaves "ac", although c is marked as
        // well.
        EXPECT_EQ(ZtUtilRemoveFirstMarked(head), c.removed) << c.marks;
        std::string left;
        if (head != nullptr) {
            ZtScriptListEntry* entry = head;
            do {
                // The distance of the object from the start of the vector gives its letter back:
                // the third object is 'c'.
                left += char('a' + (entry->object - objects.data()));
                entry = static_cast<ZtScriptListEntry*>(entry->Next());
            } while (entry != head);
        }
        EXPECT_EQ(left, c.left) << c.marks;
        // Remove moves the head on, to null after the last entry, which ends the loop. What the
        // tested call left over is deleted by the test.
        while (head != nullptr)
            delete head->Remove(head);
    }
    ZtScriptListEntry* empty = nullptr;
    // An empty list has nothing to remove and stays empty.
    EXPECT_FALSE(ZtUtilRemoveFirstMarked(empty));
}

// ---- Test doubles that log what the engine asks of them.

std::vector<std::string>* s_log = nullptr;

void Log(const std::string& line)
{
    // Without a running fixture there is no list, and the line is dropped.
    if (s_log != nullptr) s_log->push_back(line);
}

class LoggingCard : public ZtCard
{
public:
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType, ZtNameRef name, ZtParameter* parameters, ZtObject*) override
    {
        std::string line = ZtTestText(ZtNameGetString(name));
        // The parameters follow the name, each after a space, as in "playStopped Tune". The cast
        // holds as long as the engine passes strings, which it does for the messages tested here.
        for (ZtParameter* p = parameters; p != nullptr; p = p->GetNext())
            line.append(" ").append(ZtTestText(static_cast<ZtStringRef>(p->GetValue())));
        Log(line);
        // Called after the line is logged, so whatever the hook causes, such as the deletion of a
        // clip, stands behind the message in the log.
        if (on_message != nullptr) on_message();
        return kZtExecStatusNormal;
    }
    void (*on_message)() = nullptr;
};

// The label tells the lines of two stacks apart. None of the overrides calls its base, so no real
// cursor or menu bar is touched.
class LoggingStack : public ZtStack
{
public:
    explicit LoggingStack(const char* label) : m_label(label) {}
    void ResetCursor(bool force) override { Log(m_label + (force ? " cursor forced" : " cursor")); }
    void UpdateMenubar() override { Log(m_label + " menubar"); }
    void OnToolChanged(uint32_t tool) override { Log(m_label + " tool " + std::to_string(tool)); }

private:
    std::string m_label;
};

// An object on a stack; "newTool" and the loss of focus are logged.
class LoggingObject : public ZtObject
{
public:
    explicit LoggingObject(ZtStack* stack) : m_stack(stack) { SetOwner(stack); }
    ZtStack* GetStack() const override { return m_stack; }
    void KeyboardUnfocus() override { Log("object unfocus"); }
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType, ZtNameRef name, ZtParameter* parameters, ZtObject*) override
    {
        std::string line = ZtTestText(ZtNameGetString(name));
        // One parameter is enough here: "newTool" carries the name of the tool.
        if (parameters != nullptr)
            line.append(" ").append(ZtTestText(static_cast<ZtStringRef>(parameters->GetValue())));
        Log(line);
        return kZtExecStatusNormal;
    }

private:
    ZtStack* m_stack;
};

// Logs the request without freeing anything, since the test needs to know just that it was made.
class LoggingUndoList : public ZtUndoList
{
public:
    void FreeAll() override { Log("undo free"); }
};

class LoggingSelection : public ZtSelection
{
public:
    // Replaces the real clearing, and records whether the selection was to notify others.
    void Clear(bool notify) override { Log(notify ? "selection clear notify" : "selection clear"); }
};

class LoggingImage : public ZtImage
{
public:
    void EndPaintEdit() override { Log("image end paint edit"); }
    void EndSelection() override
    {
        Log("image end selection");
        // Unlike EndPaintEdit above, this still does the real work, because the tool test looks at
        // g_selectionImage afterwards.
        ZtImage::EndSelection();
    }
};

class LoggingPlayer : public ZtPlayer
{
public:
    void OnToolChanged(uint32_t tool) override { Log("player tool " + std::to_string(tool)); }
};

class LoggingClip : public ZtAudioClip
{
public:
    // Makes visible whether the engine deleted the clip, and at which point among the other calls.
    ~LoggingClip() override { Log("clip deleted"); }
};

void LogAttachment(void* context, ZtStack*, uint32_t code)
{
    // The context is the label given to AddAttachment. It is kept as a plain pointer, so the text
    // must live as long as the attachment; the test passes a literal.
    Log(std::string(static_cast<const char*>(context)) + " attachment " + std::to_string(code));
}

class EngineObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set first and cleared last, so that lines logged while the globals are built or deleted
        // still have a list to go to.
        s_log = &m_log;
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtExecErrors.Clear();
        g_tool = g_previousTool = kZtToolBrowse;
        g_screen = new ZtScreen;
        g_openStacks = new ZtStackList;
        g_dispatcher = new ZtDispatcher;
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp. The names are released further down, once these
        // objects are gone.
        delete g_dispatcher;
        g_dispatcher = nullptr;
        delete g_openStacks;
        g_openStacks = nullptr;
        delete g_screen;
        g_screen = nullptr;
        // These may point at locals of the test body, which no longer exist, so they are cleared
        // and not deleted.
        g_undoList = nullptr;
        g_selection = nullptr;
        g_editedImage = g_selectionImage = nullptr;
        g_focusedObject = nullptr;
        g_playingAudioClip = nullptr;
        g_playingAudioClipStack = nullptr;
        g_tool = g_previousTool = kZtToolBrowse;
        ZtExecErrors.Clear();
        ZtEngineReleaseNames();
        s_log = nullptr;
    }

    std::string Errors()
    {
        ZtStringRef errors;
        if (!ZtExecErrors.Copy(errors)) return "";
        std::string text = ZtTestText(errors);
        // Copy hands over a reference, which is released once the text has been taken out.
        ZtValueRelease(errors);
        return text;
    }

    std::vector<std::string> m_log;
};

// ---- Finishing the playing audio clip.

TEST_F(EngineObjectsTest, FinishingTheClipTellsTheStartingStackAndDisposesOneShotClips)
{
    // The four cases cover both flags: a starting stack decides whether "playStopped" is sent, and
    // disposable decides whether the engine deletes the clip. When both apply, the message comes
    // first.
    struct Case
    {
        bool disposable;
        bool with_stack;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {false, true, {"playStopped Tune"}},
        {true, true, {"playStopped Tune", "clip deleted"}},
        {true, false, {"clip deleted"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        m_log.clear();
        ZtStack stack;
        LoggingCard* card = new LoggingCard;
        // The card goes over to the stack; the test does not delete it.
        stack.AppendCard(card);
        LoggingClip* clip = new LoggingClip;
        ZtNameRef name;
        ASSERT_TRUE(ZtNameCreate(ZtSTR("Tune"), name));
        clip->StoreName(name);
        // Gives up the test's own reference. The name is still needed for the message, so the clip
        // must hold one itself.
        ZtValueRelease(name);
        if (c.disposable) clip->SetDisposable();
        g_playingAudioClip = clip;
        g_playingAudioClipStack = c.with_stack ? &stack : nullptr;

        ZtAudioFinishCurrentClip();
        EXPECT_EQ(m_log, c.log);
        EXPECT_EQ(g_playingAudioClip, nullptr);
        EXPECT_EQ(g_playingAudioClipStack, nullptr);
        // A disposable clip has been deleted by the call above, so deleting it here would free it
        // twice.
        if (!c.disposable) delete clip;
    }
    // Nothing plays: nothing happens.
    m_log.clear();
    ZtAudioFinishCurrentClip();
    EXPECT_TRUE(m_log.empty());
}

// Global because on_message is a plain function pointer, and a lambda can become one only when it
// captures nothing.
LoggingClip* s_clip_to_delete = nullptr;

TEST_F(EngineObjectsTest, AHandlerMayDeleteTheStackOwnedClipItIsToldOf)
{
    ZtStack stack;
    LoggingCard* card = new LoggingCard;
    card->on_message = [] { delete s_clip_to_delete; };
    stack.AppendCard(card);
    // Not disposable, so the engine leaves its deletion to others. Here the handler deletes it
    // while ZtAudioFinishCurrentClip is still running, which therefore must not touch the clip
    // once the message has been sent.
    s_clip_to_delete = new LoggingClip;
    g_playingAudioClip = s_clip_to_delete;
    g_playingAudioClipStack = &stack;
    ZtAudioFinishCurrentClip();
    // The clip was given no name, so the parameter is empty and the line ends in a space.
    EXPECT_EQ(m_log, (std::vector<std::string>{"playStopped ", "clip deleted"}));
}

TEST_F(EngineObjectsTest, ADeletedStackIsNoLongerTheOneToTell)
{
    LoggingClip clip;
    ZtStack* stack = new ZtStack;
    g_playingAudioClip = &clip;
    g_playingAudioClipStack = stack;
    // Deleting the stack must clear the global, or the end of the clip would send its message to a
    // freed object.
    delete stack;
    EXPECT_EQ(g_playingAudioClipStack, nullptr);
    // The clip still ends, but with no stack to tell and nothing to dispose of the log stays
    // empty.
    ZtAudioFinishCurrentClip();
    EXPECT_TRUE(m_log.empty());
}

// ---- Choosing the tool.

TEST_F(EngineObjectsTest, ToolNamesMatchByTheirFirstThreeCharacters)
{
    struct Case
    {
        const char* name;
        int32_t tool; // -1: error 61
    };
    // Three characters have to be there and case counts: "brushes" gives 2, while "br" and "Brush"
    // give an error. Whatever follows them is ignored, as in "pointer tool". The third character
    // can decide alone: "rec" is 18, "reg" is 19.
    const Case cases[] = {
        {"brushes", 2}, {"br", -1},        {"Brush", -1}, {"pointer tool", 16},
        {"reg", 19},    {"rectangle", 18}, {"rou", 20},   {"select", 24},
        {"text", 26},   {"", -1},          {"xyz", -1},   {"browse", 1},
    };
    for (const Case& c : cases) {
        m_log.clear();
        ZtExecErrors.Clear();
        // A round that succeeds changes the tool, so each one starts from browse again.
        g_tool = kZtToolBrowse;
        ZtExecContext context;
        EXPECT_EQ(ZtEngineChooseTool(context, ZtSTR(c.name), 0), c.tool >= 0) << c.name;
        if (c.tool >= 0) {
            EXPECT_EQ(g_tool, uint32_t(c.tool)) << c.name;
            EXPECT_TRUE(ZtExecErrors.IsEmpty()) << c.name;
        } else {
            EXPECT_EQ(g_tool, kZtToolBrowse) << c.name;
            EXPECT_EQ(Errors(), "61,0,0") << c.name;
            // The failure shows in the return value and the error list; the status of the context
            // stays 0.
            EXPECT_EQ(context.GetStatus(), 0u) << c.name;
        }
        // Browse in both outcomes: after a success it is the tool just left, after a failure
        // nothing has changed.
        EXPECT_EQ(g_previousTool, kZtToolBrowse) << c.name;
    }

    // Without a name or with an index past the last tool.
    ZtExecContext context;
    ZtExecErrors.Clear();
    // A null name leaves the choice to the index. Index 0 is refused just as the one past the end
    // is.
    EXPECT_FALSE(ZtEngineChooseTool(context, nullptr, 0));
    EXPECT_EQ(Errors(), "61,0,0");
    ZtExecErrors.Clear();
    EXPECT_FALSE(ZtEngineChooseTool(context, nullptr, kZtToolCount));
    EXPECT_EQ(Errors(), "61,0,0");
    EXPECT_EQ(g_tool, kZtToolBrowse);
}

TEST_F(EngineObjectsTest, ChangingTheToolEndsEditingAndTellsEveryoneInOrder)
{
    // The two flags mark the exceptions: the pointer tool leaves the selection alone, and the
    // select tool keeps the floating image selection.
    struct Case
    {
        const char* name;
        uint32_t tool;
        bool clears_selection;
        bool ends_floating_selection;
    };
    const Case cases[] = {
        {"line", 13, true, true},
        {"pointer", 16, false, true},
        {"select", 24, true, false},
    };
    for (const Case& c : cases) {
        m_log.clear();
        g_tool = g_previousTool = 2;

        LoggingStack* top = new LoggingStack("top");
        LoggingStack* other = new LoggingStack("other");
        // A plain card, which logs nothing, so the "newTool" line in the log comes from the target
        // object.
        top->AppendCard(new ZtCard);
        ASSERT_TRUE(top->AddAttachment(LogAttachment, const_cast<char*>("top")));
        g_dispatcher->AddMainStack(top);
        g_dispatcher->AddMainStack(other);
        // Open stacks have a window mode; the top stack is the first of the lowest mode.
        other->OpenWithMode(ZtRectangle{0, 0, 0, 0}, 1);
        top->OpenWithMode(ZtRectangle{0, 0, 0, 0}, 1);
        g_openStacks->AddStack(other);
        g_openStacks->AddStack(top);
        // What opening the windows told the attachments is not part of the tool change.
        m_log.clear();

        LoggingUndoList undo;
        LoggingSelection selection;
        LoggingImage edited;
        LoggingImage floating;
        LoggingPlayer player;
        // Players hear of a new tool through this list. The player is a local, so it is taken out
        // again at the end of the round.
        player.AddToPlayerList();
        // The focused object sits on the other stack: the focus is lost wherever it is, not just
        // on the top stack.
        LoggingObject focused(other);
        LoggingObject target(top);
        g_undoList = &undo;
        g_selection = &selection;
        g_editedImage = &edited;
        g_selectionImage = &floating;
        g_focusedObject = &focused;

        // The context's object is the one that receives "newTool".
        ZtExecContext context(&target, nullptr, nullptr);
        ASSERT_TRUE(ZtEngineChooseTool(context, ZtSTR(c.name), 0));

        // The whole log is compared, so an extra, absent or displaced call fails the test.
        // Painting, undo, selections and focus are dealt with first; then the top stack's cursor
        // and menu bar, the stacks, the players and the attachment follow, and "newTool" comes
        // last.
        std::vector<std::string> expected = {"image end paint edit", "undo free"};
        if (c.clears_selection) expected.push_back("selection clear notify");
        if (c.ends_floating_selection) expected.push_back("image end selection");
        std::string tool = std::to_string(c.tool);
        for (const char* line : {"object unfocus", "top cursor forced", "top menubar"})
            expected.push_back(line);
        expected.push_back("top tool " + tool);
        expected.push_back("other tool " + tool);
        expected.push_back("player tool " + tool);
        expected.push_back("top attachment 3");
        // The message carries the tool's full name from the table, not the text the caller chose
        // it by.
        expected.push_back(std::string("newTool ") + kZtToolNames[c.tool]);
        EXPECT_EQ(m_log, expected) << c.name;

        EXPECT_EQ(g_tool, c.tool);
        EXPECT_EQ(g_previousTool, 2u);
        EXPECT_EQ(g_editedImage, nullptr);
        // With the select tool the floating image stays the current one, and its end is not logged
        // either.
        EXPECT_EQ(g_selectionImage, c.ends_floating_selection ? nullptr : &floating);
        EXPECT_EQ(g_focusedObject, nullptr);

        player.RemoveFromPlayerList();
        // Closes this round's stacks before the next round adds new ones to the same list and
        // dispatcher.
        g_openStacks->CloseAll();
        g_dispatcher->Close();
        // These globals point at locals of this round, so they are cleared before those objects
        // are destroyed.
        g_undoList = nullptr;
        g_selection = nullptr;
        g_selectionImage = nullptr;
    }
}

TEST_F(EngineObjectsTest, ChoosingTheCurrentToolChangesNothing)
{
    g_tool = 13;
    g_previousTool = 5;
    LoggingUndoList undo;
    g_undoList = &undo;
    ZtStack stack;
    LoggingObject target(&stack);
    ZtExecContext context(&target, nullptr, nullptr);
    EXPECT_TRUE(ZtEngineChooseTool(context, ZtSTR("line"), 0));
    // The same choice by index: a null name makes the 13 count.
    EXPECT_TRUE(ZtEngineChooseTool(context, nullptr, 13));
    // The undo list was not emptied and no "newTool" was sent.
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(g_tool, 13u);
    // The previous tool does move: choosing 13 while 13 is current replaces the 5.
    EXPECT_EQ(g_previousTool, 13u);
    // The undo list goes with this scope; objects destroyed later must not reach it.
    g_undoList = nullptr;
}

TEST_F(EngineObjectsTest, TheFocusGoesWhereTheNewToolIsNotBrowse)
{
    // The focus is lost when the new tool is in effect for the stack and is not browse. The flag
    // editable decides whether an editing tool such as 16 takes effect there.
    struct Case
    {
        bool editable;
        uint32_t from;
        uint32_t tool;
        bool unfocused;
    };
    const Case cases[] = {
        {true, 1, 16, true},   // the pointer tool in an editable stack
        {false, 1, 16, false}, // browse stays in effect in a stack that cannot be edited
        {false, 1, 10, true},  // the help tool is in effect everywhere
        {true, 16, 1, false},  // back to browse
    };
    for (const Case& c : cases) {
        m_log.clear();
        g_tool = c.from;
        ZtStack stack;
        // An editable stack is open in mode 1; one that cannot be modified opens in mode 2.
        stack.ChangeFlags(kZtStackFlagCantModify, !c.editable);
        stack.OpenWithMode(stack.GetRect(), 1);
        LoggingObject focused(&stack);
        g_focusedObject = &focused;
        // A context without an object, so no "newTool" line joins the log.
        ZtExecContext context;
        ASSERT_TRUE(ZtEngineChooseTool(context, nullptr, c.tool));
        EXPECT_EQ(g_focusedObject, c.unfocused ? nullptr : &focused) << c.tool;
        EXPECT_EQ(m_log,
                  c.unfocused ? std::vector<std::string>{"object unfocus"} : std::vector<std::string>{});
        // The focused object ends with this round, and in the cases that keep the focus the global
        // still points at it.
        g_focusedObject = nullptr;
    }
}

TEST_F(EngineObjectsTest, BrowseQueuesIdleAnewForTheOpenStacks)
{
    // Starts away from browse, since choosing the current tool would return without queuing
    // anything.
    g_tool = 16;
    g_idleRate = 200;
    ZtStack* stack = new ZtStack;
    ZtCard* card = new ZtCard;
    stack->AppendCard(card);
    g_dispatcher->AddMainStack(stack);
    g_openStacks->AddStack(stack);
    // An old entry five seconds ahead, far beyond the idle rate of 0.2 seconds.
    g_screen->DelayMessage(card, g_nameIdle, 5000);

    double before = ZtSystemGetCurrentTime();
    ZtExecContext context;
    ASSERT_TRUE(ZtEngineChooseTool(context, ZtSTR("browse"), 0));
    // The old entry was replaced: a second one beside it would make the count 2.
    ASSERT_EQ(g_screen->GetPendingMessageCount(), 1u);
    const ZtPendingMessage& message = g_screen->GetPendingMessage(0);
    EXPECT_EQ(message.object, card);
    EXPECT_EQ(message.name, g_nameIdle);
    // At least the idle rate after the start and less than the old five seconds, so the entry was
    // queued afresh.
    EXPECT_GE(message.time, before + 0.2);
    EXPECT_LT(message.time, before + 5.0);
    g_openStacks->CloseAll();
}

} // namespace
