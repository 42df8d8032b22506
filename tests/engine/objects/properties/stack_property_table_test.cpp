// The stack property table: masking rows, the window and display rows (decorations, style, limits,
// shape, compositor, screen lock, show invisibles) and the structure, file and link rows (names and
// ids, main stack, lists of groups and cards, stack files, link colours).

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine_names.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/exec/interface/global_settings.h"
#include "engine/exec/interface/named_color.h"
#include "engine/objects/card.h"
#include "engine/objects/deletion_pool.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/stack_property_table.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/script/variable.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/property_test_access.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/test_text.h"

namespace {

enum : uint32_t
{
    kId = 219,
    kName = 215,
    kNumber = 224,
    kLayer = 454,
    kFileName = 308,
    kStyle = 455,
    kCloseBox = 318,
    kZoomBox = 321,
    kDraggable = 319,
    kCollapseBox = 376,
    kMetal = 371,
    kShadow = 264,
    kMinWidth = 322,
    kMaxWidth = 324,
    kMinHeight = 323,
    kMaxHeight = 325,
    kIcon = 469,
    kOwner = 355,
    kMainStack = 330,
    kSubstacks = 331,
    kBackgroundNames = 333,
    kBackgroundIds = 332,
    kSharedGroupIds = 405,
    kCardIds = 334,
    kCardNames = 335,
    kSize = 353,
    kFreeSize = 354,
    kLockScreen = 35,
    kStackFiles = 27,
    kUnderlineLinks = 176,
    kWindowShape = 370,
    kCurrentCard = 381,
    kAccelerated = 387,
    kCompositorType = 383,
    kTileSize = 385,
    kCacheLimit = 384,
    kDecorations = 352,
    kScaleFactor = 306,
    kDocumentFileName = 646,
    kShowInvisibles = 158,
    kFullscreenMode = 305,
    kFormatForPrinting = 369,
    kLabel = 492,
};

class StackProperties : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtEngineCreateNames());
        ZtDeletionPoolInitialize();
        m_saved_dispatcher = g_dispatcher;
        g_dispatcher = &m_dispatcher;
        home = new ZtStack;
        home->StoreName(ZtNAME("Home"));
        home->SetOwner(&m_dispatcher);
        m_dispatcher.AddMainStack(home);
        main = AddMainStack("Main");
    }
    void TearDown() override
    {
        m_dispatcher.Close();
        ZtDeletionPoolFinalize();
        ZtEngineFreeScriptRings();
        g_dispatcher = m_saved_dispatcher;
        g_defaultStack = nullptr;
        ZtRedrawSetLockCount(0);
        ZtEngineReleaseNames();
    }
    ZtStack* AddMainStack(const char* name)
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->SetOwner(home);
        stack->AppendCard(new ZtCard);
        m_dispatcher.AddMainStack(stack);
        return stack;
    }
    ZtStack* AddSubstack(ZtStack* owner, const char* name)
    {
        auto* stack = new ZtStack;
        stack->StoreName(ZtNAME(name));
        stack->AppendCard(new ZtCard);
        owner->AppendSubstack(stack);
        return stack;
    }
    // A group of the stack's controls ring with the flags given set.
    ZtGroup* AddGroup(ZtStack* stack, const char* name, uint32_t id, uint32_t flags)
    {
        auto* group = new ZtGroup;
        group->StoreName(ZtNAME(name));
        group->StoreId(id);
        group->SetOwner(stack);
        group->ChangeFlags(kZtGroupFlagGroupOnly | kZtGroupFlagShared, false);
        group->ChangeFlags(flags, true);
        stack->AppendControl(group);
        return group;
    }
    // The explicit decorations word is cleared: the stack has its default decorations.
    void UseDefaultDecorations(ZtStack* stack)
    {
        EXPECT_EQ(access.Set(*stack, kDecorations, "default"), "ok");
    }

    ZtPropertyTestAccess access;
    ZtDispatcher m_dispatcher;
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStack* home = nullptr;
    ZtStack* main = nullptr;
};

TEST_F(StackProperties, TheTableChainsToTheObjectTableAndMasksWhatAStackHasNot)
{
    EXPECT_EQ(main->GetPropertyTable(), &kZtStackPropertyTable);
    EXPECT_EQ(kZtStackPropertyTable.parent, &kZtObjectPropertyTable);
    // "showborder", "borderwidth", "enabled", "disabled", "threed", "lockloc", "tooltip",
    // "unicodetooltip": the object and control tables have them, a stack does not.
    for (uint32_t id : {225u, 273u, 260u, 259u, 266u, 258u, 364u, 365u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(access.Get(*main, id), "error 348,0,0");
        EXPECT_EQ(access.Set(*main, id, "true"), "error 361,0,0");
    }
    EXPECT_EQ(access.Get(*main, kLayer), "0");
    EXPECT_EQ(access.Set(*main, kLayer, "2"), "error 361,0,0");
    EXPECT_EQ(access.Get(*main, kSize), "10000");
    EXPECT_EQ(access.Get(*main, kFreeSize), "0");
    EXPECT_EQ(access.Set(*main, kSize, "5"), "error 361,0,0");
}

TEST_F(StackProperties, DecorationsReadBackInTheirTextForms)
{
    struct Case
    {
        const char* text;
        const char* outcome;
        const char* reads;
    };
    const Case cases[] = {
        {"menu", "ok", "title,menu"},
        {"5", "ok", "5"},
        {"title, close,noshadow", "ok", "title,close,noshadow"},
        {"MAXIMIZE,system,forcetaskbar", "ok", "title,maximize,system,forcetaskbar"},
        {"metal,menu", "ok", "title,menu,metal"},
        {"", "ok", ""},
        {"title,wobbly", "error 556,0,0", ""},
        {"title,", "error 556,0,0", ""},
        {"default", "ok", "default"},
        {"Default", "ok", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(access.Set(*main, kDecorations, c.text), c.outcome);
        EXPECT_EQ(access.Get(*main, kDecorations), c.reads);
    }
}

TEST_F(StackProperties, DecorationSwitchesStartFromTheStandardSet)
{
    UseDefaultDecorations(main);
    // Default decorations: no switch reads on, and the window has its shadow.
    for (uint32_t id : {kCloseBox, kZoomBox, kDraggable, kCollapseBox, kMetal}) EXPECT_EQ(access.Get(*main, id), "false");
    EXPECT_EQ(access.Get(*main, kShadow), "true");

    EXPECT_EQ(access.Set(*main, kCloseBox, "false"), "ok");
    EXPECT_EQ(access.Get(*main, kDecorations), "title,menu,minimize,maximize");
    EXPECT_EQ(access.Get(*main, kZoomBox), "true");
    EXPECT_EQ(access.Set(*main, kShadow, "false"), "ok");
    EXPECT_EQ(access.Get(*main, kShadow), "false");
    EXPECT_EQ(access.Get(*main, kDecorations), "title,menu,minimize,maximize,noshadow");

    UseDefaultDecorations(main);
    EXPECT_EQ(access.Set(*main, kDraggable, "false"), "ok") << "draggable only makes the decorations explicit";
    EXPECT_EQ(access.Get(*main, kDecorations), "title,menu,minimize,maximize,close");
}

TEST_F(StackProperties, StyleMapsOntoTheStoredStyles)
{
    struct Case
    {
        const char* set;
        const char* reads;
        uint32_t bits;
    };
    const Case cases[] = {
        {"modeless", "modeless", 1}, {"palette", "palette", 2}, {"shadow", "palette", 2},
        {"modal", "modal", 3},       {"sheet", "modal", 3},     {"toplevel", "toplevel", 0},
        {"movable", "modal", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(access.Set(*main, kStyle, c.set), "ok");
        EXPECT_EQ(access.Get(*main, kStyle), c.reads);
        EXPECT_EQ(main->GetStyleBits(), c.bits);
    }
    EXPECT_EQ(access.Set(*main, kStyle, "floating"), "error 855,0,0");
    EXPECT_EQ(main->GetStyleBits(), 3u) << "a name the style does not know changes nothing";
}

TEST_F(StackProperties, SizeLimitsKeepTheMinimumAtOrBelowTheMaximum)
{
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* limits; // min width, max width, min height, max height afterwards
    };
    const Case cases[] = {
        {kMaxWidth, "400", "32,400,32,65535"},  {kMinWidth, "500", "500,500,32,65535"},
        {kMaxWidth, "300", "300,300,32,65535"}, {kMinHeight, "90", "300,300,90,65535"},
        {kMaxHeight, "60", "300,300,60,60"},     {kMinHeight, "20", "300,300,20,60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(access.Set(*main, c.property, c.value), "ok");
        std::string limits = access.Get(*main, kMinWidth) + "," + access.Get(*main, kMaxWidth) + "," +
                             access.Get(*main, kMinHeight) + "," + access.Get(*main, kMaxHeight);
        EXPECT_EQ(limits, c.limits);
    }
    EXPECT_EQ(access.Set(*main, kMinWidth, "70000"), "error 453,0,0");
}

TEST_F(StackProperties, WindowShapeKeepsOnlyTheShadowDecoration)
{
    EXPECT_EQ(access.Set(*main, kDecorations, "title,close,noshadow"), "ok");
    EXPECT_EQ(access.Set(*main, kWindowShape, "1020"), "ok");
    EXPECT_EQ(access.Get(*main, kWindowShape), "1020");
    EXPECT_EQ(main->GetDecorations(), 0x20 | 0x80);
    EXPECT_EQ(access.Get(*main, kCloseBox), "false");
    EXPECT_EQ(access.Get(*main, kShadow), "false");
    EXPECT_EQ(access.Set(*main, kWindowShape, "0"), "ok");
    EXPECT_EQ(access.Get(*main, kDecorations), "default");
}

// A stack that records what its window is told.
class HintedStack : public ZtStack
{
public:
    void UpdateExtendedStyle() override { styles++; }
    void UpdateWindowModifiedMark() override { marks++; }
    void UpdateWindowIcon() override { icons++; }
    uint32_t styles = 0, marks = 0, icons = 0;
};

TEST_F(StackProperties, MouseTransparencyAndTheModifiedMarkTellAnOpenWindow)
{
    enum : uint32_t
    {
        kIgnoreMouseEvents = 48,
        kModifiedMark = 382,
    };
    HintedStack stack;
    stack.StoreName(ZtNAME("hinted"));
    stack.AppendCard(new ZtCard);
    // A closed stack keeps the setting for its next window.
    EXPECT_EQ(access.Set(stack, kIgnoreMouseEvents, "true"), "ok");
    EXPECT_EQ(access.Set(stack, kModifiedMark, "true"), "ok");
    EXPECT_EQ(stack.styles + stack.marks, 0u);
    stack.OpenWithMode(ZtRectangle{0, 0, 100, 100}, 1);
    ASSERT_TRUE(stack.IsOpen());
    struct Step
    {
        uint32_t property;
        const char* value;
        uint32_t styles, marks;
    };
    const Step kSteps[] = {
        {kIgnoreMouseEvents, "true", 0, 0}, // no change, nothing to tell
        {kIgnoreMouseEvents, "false", 1, 0},
        {kModifiedMark, "false", 1, 1},
        {kModifiedMark, "true", 1, 2},
    };
    for (const Step& step : kSteps) {
        EXPECT_EQ(access.Set(stack, step.property, step.value), "ok");
        EXPECT_EQ(stack.styles, step.styles) << step.property << " " << step.value;
        EXPECT_EQ(stack.marks, step.marks) << step.property << " " << step.value;
    }
    EXPECT_EQ(access.Get(stack, kIgnoreMouseEvents), "false");
    EXPECT_EQ(access.Get(stack, kModifiedMark), "true");
    stack.Close();
}

TEST_F(StackProperties, AnOpenWindowIsToldOfEachNewIcon)
{
    HintedStack stack;
    stack.StoreName(ZtNAME("hinted"));
    stack.AppendCard(new ZtCard);
    EXPECT_EQ(access.Set(stack, kIcon, "1033"), "ok");
    EXPECT_EQ(stack.icons, 0u) << "a closed stack has no window to tell";
    stack.OpenWithMode(ZtRectangle{0, 0, 100, 100}, 1);
    ASSERT_TRUE(stack.IsOpen());
    struct Step
    {
        const char* value;
        uint32_t icons;
    };
    const Step kSteps[] = {{"1033", 0}, {"1040", 1}, {"0", 2}, {"0", 2}, {"1033", 3}};
    for (const Step& step : kSteps) {
        EXPECT_EQ(access.Set(stack, kIcon, step.value), "ok");
        EXPECT_EQ(stack.icons, step.icons) << step.value;
        EXPECT_EQ(access.Get(stack, kIcon), step.value);
    }
    stack.Close();
}

TEST_F(StackProperties, CompositorSettingsAndScaleAreChecked)
{
    EXPECT_EQ(access.Get(*main, kTileSize), "") << "no tile cache";
    EXPECT_EQ(access.Get(*main, kCompositorType), "");
    EXPECT_EQ(access.Set(*main, kAccelerated, "true"), "ok");
    EXPECT_EQ(access.Get(*main, kAccelerated), "true");
    struct Case
    {
        uint32_t property;
        const char* value;
        const char* outcome;
    };
    const Case cases[] = {
        {kTileSize, "64", "ok"},
        {kTileSize, "48", "error 744,0,0"},
        {kTileSize, "512", "error 744,0,0"},
        {kTileSize, "8", "error 744,0,0"},
        {kTileSize, "", "error 354,0,0"},
        {kCacheLimit, "", "error 354,0,0"},
        {kCacheLimit, "1048576", "ok"},
        {kCompositorType, "opengl", "error 746,0,0"},
        {kCompositorType, "Dynamic OpenGL", "error 746,0,0"},
        {kCompositorType, "Software", "ok"},
        {kScaleFactor, "0", "error 802,0,0"},
        {kScaleFactor, "-1", "error 802,0,0"},
        {kScaleFactor, "0.5", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(access.Set(*main, c.property, c.value), c.outcome);
    }
    EXPECT_EQ(access.Get(*main, kTileSize), "64");
    EXPECT_EQ(access.Get(*main, kCacheLimit), "1048576");
    EXPECT_EQ(access.Get(*main, kCompositorType), "Software");
    EXPECT_EQ(access.Get(*main, kScaleFactor), "0.5");
    EXPECT_EQ(access.Set(*main, kCompositorType, ""), "ok");
    EXPECT_EQ(access.Get(*main, kAccelerated), "false");
}

TEST_F(StackProperties, LockScreenIsOneStateForEveryStack)
{
    ZtStack* other = AddMainStack("Other");
    EXPECT_EQ(access.Get(*other, kLockScreen), "false");
    EXPECT_EQ(access.Set(*main, kLockScreen, "true"), "ok");
    EXPECT_EQ(access.Get(*other, kLockScreen), "true");
    EXPECT_TRUE(ZtRedrawIsScreenLocked());
    EXPECT_EQ(access.Set(*other, kLockScreen, "false"), "ok");
    EXPECT_EQ(access.Get(*main, kLockScreen), "false");
}

TEST_F(StackProperties, ShowInvisiblesFollowsTheGlobalSettingWhenEmpty)
{
    bool saved = g_showInvisibles;
    struct Case
    {
        const char* set;
        bool global;
        const char* plain;
        const char* effective;
    };
    const Case cases[] = {
        {"", true, "", "true"},      {"", false, "", "false"},       {"true", false, "true", "true"},
        {"false", true, "false", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        g_showInvisibles = c.global;
        EXPECT_EQ(access.Set(*main, kShowInvisibles, c.set), "ok");
        EXPECT_EQ(access.Get(*main, kShowInvisibles), c.plain);
        EXPECT_EQ(access.Get(*main, kShowInvisibles, true), c.effective);
    }
    EXPECT_EQ(access.Set(*main, kShowInvisibles, "true", true), "error 361,0,0");
    g_showInvisibles = saved;
}

TEST_F(StackProperties, PrintingFormatFollowsTheFlagAndTheFullscreenMode)
{
    EXPECT_FALSE(main->IsFormattedForPrinting());
    EXPECT_EQ(access.Set(*main, kFormatForPrinting, "true"), "ok");
    EXPECT_TRUE(main->IsFormattedForPrinting());
    EXPECT_EQ(access.Set(*main, kFormatForPrinting, "false"), "ok");
    EXPECT_EQ(access.Set(*main, kFullscreenMode, "letterbox"), "ok");
    EXPECT_EQ(access.Get(*main, kFullscreenMode), "letterbox");
    EXPECT_FALSE(main->IsFormattedForPrinting()) << "only a full-screen stack scales";
    EXPECT_EQ(access.Set(*main, 304, "true"), "ok");
    EXPECT_TRUE(main->IsFormattedForPrinting());
    EXPECT_EQ(access.Set(*main, kFullscreenMode, "noscale"), "ok");
    EXPECT_FALSE(main->IsFormattedForPrinting());
}

TEST_F(StackProperties, TitleInBothEncodingsAndTheIconOfAClosedStack)
{
    EXPECT_EQ(access.Set(*main, kLabel, "Over"), "ok");
    ZtExecValue value = ZtExecValueMakeNone();
    ASSERT_TRUE(main->GetProperty(access.context, 0, 397, nullptr, false, value));
    ASSERT_EQ(value.type, kZtExecValueTypeDataRef);
    EXPECT_EQ(ZtDataGetLength(value.dataref_value), 8u);
    ZtExecValueRelease(value);
    // A closed stack keeps the icon it is given.
    EXPECT_EQ(access.Set(*main, kIcon, "1033"), "ok");
    EXPECT_EQ(access.Get(*main, kIcon), "1033");
}

TEST_F(StackProperties, NamesHaveNoCommasAndAreNeverEmpty)
{
    struct Case
    {
        const char* set;
        const char* reads;
    };
    const Case cases[] = {{"Sales, 2026", "Sales_ 2026"}, {"", "Untitled"}, {"a,b,c", "a_b_c"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        EXPECT_EQ(access.Set(*main, kName, c.set), "ok") << c.set;
        EXPECT_EQ(ZtTestUtf8(ZtNameGetString(main->GetName())), c.reads);
    }
}

TEST_F(StackProperties, TheIdOnlyGoesUp)
{
    main->StoreId(2000);
    EXPECT_EQ(access.Set(*main, kId, "1500"), "error 557,0,0");
    EXPECT_EQ(access.Get(*main, kId), "2000");
    EXPECT_EQ(access.Set(*main, kId, "2000"), "ok");
    EXPECT_EQ(access.Set(*main, kId, "5000"), "ok");
    EXPECT_EQ(main->NewId(), 5001u) << "new objects continue above the new id";
    EXPECT_EQ(access.Set(*main, kId, "2147483648"), "error 453,0,0") << "ids stay below 2^31";
    EXPECT_EQ(access.Get(*main, kId), "5001");
}

TEST_F(StackProperties, MainStackAndSubstackRows)
{
    ZtStack* sub = AddSubstack(main, "Sub");
    ZtStack* second = AddSubstack(main, "Second");
    ZtStack* other = AddMainStack("Other");
    EXPECT_EQ(access.Get(*second, kNumber), "2");
    EXPECT_EQ(access.Get(*main, kNumber), "0");
    EXPECT_EQ(access.Get(*main, kSubstacks), "Sub\nSecond");
    EXPECT_EQ(access.Get(*sub, kMainStack), "Main");
    EXPECT_EQ(access.Get(*main, kMainStack), "Main");
    EXPECT_EQ(access.Get(*main, kOwner), "");
    ZtStringRef long_id = nullptr;
    main->ZtObject::GetLongId(access.context, 0, long_id);
    EXPECT_EQ(access.Get(*sub, kOwner), ZtTestUtf8(long_id)) << "the long id of the main stack";
    ZtValueRelease(long_id);

    EXPECT_EQ(access.Set(*main, kMainStack, "Other"), "error 560,0,0") << "a stack with substacks";
    EXPECT_EQ(access.Set(*sub, kMainStack, "Nowhere"), "error 565,0,0");
    EXPECT_EQ(access.Set(*other, kMainStack, "Second"), "error 566,0,0") << "a substack cannot be a main stack";
    EXPECT_EQ(access.Set(*home, kMainStack, "Main"), "error 560,0,0") << "the home stack stays where it is";
    EXPECT_EQ(access.Set(*sub, kFileName, "/tmp/x.zt"), "error 566,0,0");

    // A substack becomes a main stack of its own.
    EXPECT_EQ(access.Set(*sub, kMainStack, "Sub"), "ok");
    EXPECT_EQ(sub->GetOwner(), home);
    EXPECT_FALSE(sub->IsSubstack());
    EXPECT_TRUE(m_dispatcher.HoldsStack(sub));
    EXPECT_EQ(access.Get(*main, kSubstacks), "Second");
    // And joins another main stack at the end of its ring.
    EXPECT_EQ(access.Set(*sub, kMainStack, "Other"), "ok");
    EXPECT_EQ(access.Get(*other, kSubstacks), "Sub");
    EXPECT_EQ(sub->GetMainStack(), other);
    EXPECT_EQ(access.Set(*sub, kFileName, "x"), "error 566,0,0");
    EXPECT_EQ(access.Set(*other, kFileName, "/tmp/other.zt"), "ok");
    EXPECT_EQ(access.Get(*sub, kFileName, true), "/tmp/other.zt");
    EXPECT_EQ(access.Get(*sub, kFileName), "");
}

TEST_F(StackProperties, GroupAndCardLists)
{
    AddGroup(main, "Back", 1004, 0);
    AddGroup(main, "Local", 1005, kZtGroupFlagGroupOnly);
    AddGroup(main, "Shared", 1006, kZtGroupFlagShared);
    auto* named = new ZtCard;
    named->StoreName(ZtNAME("Index"));
    named->StoreId(1010);
    main->AppendCard(named);
    main->GetCards()->StoreId(1002);

    EXPECT_EQ(access.Get(*main, kBackgroundNames), "Back\nShared");
    EXPECT_EQ(access.Get(*main, kBackgroundIds), "1004\n1006");
    EXPECT_EQ(access.Get(*main, kSharedGroupIds), "1006");
    EXPECT_EQ(access.Get(*main, kCardIds), "1002\n1010");
    EXPECT_EQ(access.Get(*main, kCardNames), "card id 1002\nIndex");
    EXPECT_EQ(access.Set(*main, kCardIds, "1"), "error 361,0,0");

    EXPECT_EQ(access.Get(*main, kCurrentCard), "card id 1002");
    EXPECT_EQ(access.Set(*main, kCurrentCard, "Index"), "ok");
    EXPECT_EQ(main->GetCard(), named);
    EXPECT_EQ(access.Set(*main, kCurrentCard, "1"), "ok");
    EXPECT_EQ(access.Get(*main, kCurrentCard), "card id 1002");
    EXPECT_EQ(access.Set(*main, kCurrentCard, "Nothing"), "ok") << "no such card changes nothing";
    EXPECT_EQ(access.Get(*main, kCurrentCard), "card id 1002");
}

TEST_F(StackProperties, StackFilesAndTheDocumentFileName)
{
    EXPECT_EQ(access.Set(*main, kStackFiles, "Tools,lib/tools.zt\nno comma\nEmpty,\n\nData,/d/data.zt"), "ok");
    EXPECT_EQ(access.Get(*main, kStackFiles), "Tools,lib/tools.zt\nData,/d/data.zt");
    EXPECT_NE(main->GetFlags() & kZtStackFlagStackFiles, 0u);
    EXPECT_EQ(access.Set(*main, kStackFiles, "nothing here"), "ok");
    EXPECT_EQ(access.Get(*main, kStackFiles), "");
    EXPECT_EQ(main->GetFlags() & kZtStackFlagStackFiles, 0u);

    EXPECT_EQ(access.Set(*main, kDocumentFileName, "/srv/doc.txt"), "ok");
    EXPECT_EQ(access.Get(*main, kDocumentFileName), "/srv/doc.txt");
    EXPECT_EQ(access.Set(*main, kDocumentFileName, "notes/doc.txt"), "ok");
    std::string resolved = access.Get(*main, kDocumentFileName);
    EXPECT_EQ(resolved.front(), '/') << "made absolute";
    EXPECT_NE(resolved.find("notes/doc.txt"), std::string::npos);
    EXPECT_EQ(access.Set(*main, kDocumentFileName, ""), "ok");
    EXPECT_EQ(access.Get(*main, kDocumentFileName), "");
}

TEST_F(StackProperties, LinkColoursStartFromTheGlobalOnes)
{
    ZtExecContext& context = access.context;
    ZtColor saved = g_linkHiliteColor;
    g_linkHiliteColor = ZtColor{0x1111, 0x2222, 0x3333};
    bool saved_underline = g_underlineLinks;
    g_underlineLinks = false;

    ZtNamedColor read{};
    main->GetLinkColor<1>(context, &read);
    EXPECT_EQ(ZtTestUtf8(read.name), "") << "no colours of its own";
    ZtValueRelease(read.name);
    EXPECT_EQ(access.Get(*main, kUnderlineLinks), "");
    EXPECT_EQ(access.Get(*main, kUnderlineLinks, true), "false");

    ZtNamedColor red{ZtTestString("red"), 0xffff, 0, 0};
    main->SetLinkColor<0>(context, &red);
    ZtValueRelease(red.name);
    ASSERT_NE(main->GetOwnLinkAttributes(), nullptr);
    main->GetLinkColor<1>(context, &read);
    EXPECT_EQ(read.red, 0x1111) << "copied from the global link hilite colour";
    EXPECT_EQ(read.blue, 0x3333);
    ZtValueRelease(read.name);
    main->GetEffectiveLinkColor<0>(context, &read);
    EXPECT_EQ(ZtTestUtf8(read.name), "red");
    EXPECT_EQ(read.red, 0xffff);
    ZtValueRelease(read.name);
    EXPECT_EQ(access.Get(*main, kUnderlineLinks), "false");
    EXPECT_EQ(access.Set(*main, kUnderlineLinks, "true"), "ok");
    EXPECT_EQ(access.Get(*main, kUnderlineLinks, true), "true");

    // The empty colour removes the record: all three colours and the underline flag.
    ZtNamedColor empty{ZtTestString(""), 0, 0, 0};
    main->SetLinkColor<2>(context, &empty);
    ZtValueRelease(empty.name);
    EXPECT_EQ(main->GetOwnLinkAttributes(), nullptr);
    EXPECT_EQ(access.Get(*main, kUnderlineLinks), "");
    EXPECT_EQ(access.Set(*main, kUnderlineLinks, "true"), "ok");
    EXPECT_NE(main->GetOwnLinkAttributes(), nullptr);
    EXPECT_EQ(access.Set(*main, kUnderlineLinks, ""), "ok");
    EXPECT_EQ(main->GetOwnLinkAttributes(), nullptr);

    g_linkHiliteColor = saved;
    g_underlineLinks = saved_underline;
}

} // namespace

namespace {

TEST(StackDecorationsParse, FailsCleanlyWhenMemoryRunsOut)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "no allocation failure in this build";
    ZtStringRef text = ZtTestString("title, close,metal,noshadow");
    uint64_t failures = ZtTestFailEachAllocation([&] {
        ZtExecContext context;
        ZtInterfaceDecorationValue value{};
        ZtInterfaceDecorationParse(context, text, &value);
        if (context.GetStatus() == kZtExecStatusError) return false;
        ZtStringRef formatted = nullptr;
        ZtInterfaceDecorationFormat(context, &value, formatted);
        if (formatted == nullptr) return false;
        bool same = ZtTestUtf8(formatted) == "title,close,metal,noshadow";
        ZtValueRelease(formatted);
        EXPECT_TRUE(same);
        return true;
    });
    EXPECT_GT(failures, 0u);
    ZtValueRelease(text);
}

} // namespace
