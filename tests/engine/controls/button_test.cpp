// Buttons: the record in every version and its extended block, styles, per-card hilites and their
// card data, the menu string syntax, the menu history and the chosen item, the property rows, the
// group's radio rule and hilited-button rows, and presses, releases and keys.

#include "engine/controls/button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/controls/image.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/screen.h"
#include "engine/exec/interface.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/group.h"
#include "engine/objects/io/stack_file_io.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/platform/windows/theme.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/chunk.h"
#include "engine/script/error_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/file_handle.h"
#include "engine/text/card_data.h"
#include "engine/text/field.h"
#include "platform/win32/include/zt_win32_window.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/private_fonts.h"
#include "tests/support/script_run_fixture.h"
#include "tests/support/script_test_doubles.h"

#include <X11/Xlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A null string and one that cannot be converted both come back as "", so a comparison with ""
// cannot tell a missing text from an empty one. `chars` starts as null because the deallocation
// runs on every path, also when no conversion took place.
std::string Text(ZtStringRef string)
{
    std::string text;
    char* chars = nullptr;
    if (string != nullptr && ZtStringConvertToCString(string, chars)) text = chars;
    ZtMemoryDeallocate(chars);
    return text;
}

// Tests drive objects mostly through numbered properties, as a script would: 455 is the style, 465
// the hilite, 477 the menu history, 479 the menu mode, 492 the label and 567 the menu text.
// Messages are checked through the log that the LogMessages script writes, records through Save
// and Load. The stack, card and dispatcher members come from the base fixture.
class ButtonTest : public ZtControlCardTest
{
protected:
    // GoogleTest runs this once for each suite, and the fixtures derived from this one inherit it.
    // With all of them in one process, graphics and fonts are therefore initialized several times,
    // with no matching shutdown here.
    static void SetUpTestSuite()
    {
        ZtTestUsePrivateFonts();
        ASSERT_TRUE(ZtGraphicsInitialize());
        ASSERT_TRUE(ZtFontInitialize());
    }
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        // Look 5 is the starting point of the tests; those that need another look assign the
        // global themselves, often once per table row, and leave the reset to TearDown.
        g_lookAndFeel = 5;
    }
    void TearDown() override
    {
        // The global goes back to a fixed 2, not to a saved value, so a test may change the look
        // freely and return early from a failed ASSERT without affecting the next one.
        g_lookAndFeel = 2;
        ZtControlCardTest::TearDown();
    }

    // A button placed on the fixture's card (or in `group`), with a script that logs its messages.
    ZtButton* Place(const char* name, ZtRectangle rect, ZtGroup* group = nullptr)
    {
        // The id is taken from the stack and stored before the button joins its owner, so lookups
        // and comparisons by id work from the start. No script is attached here; a test that reads
        // the log calls LogMessages as well. The returned pointer is for access: loops that need a
        // fresh button take the old one off the card before deleting it.
        auto* button = new ZtButton;
        button->StoreId(m_stack->NewId());
        button->StoreName(ZtNAME(name));
        button->SetRect(rect);
        if (group != nullptr)
            group->AddControl(button);
        else
            EXPECT_TRUE(m_card->InsertChild(button, nullptr));
        return button;
    }
    // Replaces the object's whole script. Passing "" is how the cascade tests drop the logging
    // handlers that the menu bar fixture installed.
    static void SetScript(ZtObject& object, const char* text)
    {
        ZtStringRef script = ZtTestString(text);
        object.SetScriptText(script);
        ZtValueRelease(script);
    }
    static void LogMessages(ZtButton& button)
    {
        // Each handler appends one line to the log. `b` is the mouse button number, so a click
        // with button 1 logs "up 1". For menuPick, `p` is the picked item and `q` the earlier
        // choice where the menu has one: "pick def/abc" for an option menu that moved from abc to
        // def, "pick Copy/" for a pulldown.
        SetScript(button, "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n"
                          "on mouseRelease b\nput \"release \" & b & cr after $log\nend mouseRelease\n"
                          "on menuPick p, q\nput \"pick \" & p & \"/\" & q & cr after $log\nend menuPick\n");
    }
    // Writes the button into memory and returns the record with its tag as the first byte. The
    // buffer taken from the handle belongs to this function, which copies it and frees it. If the
    // buffer cannot be taken the result is empty, so callers that index into it check the size
    // first.
    static Bytes Save(ZtButton& button, uint32_t version)
    {
        ZtSystemFileHandle* handle = ZtFileCreateMemoryWriter();
        EXPECT_EQ(button.Save(handle, false, false, version), 0u);
        void* block = nullptr;
        size_t length = 0;
        Bytes bytes;
        if (ZtFileTakeMemoryBuffer(handle, block, length) == 0) {
            bytes.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
            ZtMemoryDeallocate(block);
        }
        return bytes;
    }
    // Reads a record after its tag; `r_left` is how many bytes the reader left unread.
    uint32_t Load(ZtButton& button, const Bytes& bytes, uint32_t version, size_t* r_left = nullptr)
    {
        button.SetOwner(m_stack);
        // The reader starts one byte in, because the tag is not part of what Load parses. `bytes`
        // must hold at least that tag: with an empty vector the size less 1 would wrap around to a
        // huge length.
        ZtSystemFileHandle* handle = ZtFileCreateMemoryReader(bytes.data() + 1, bytes.size() - 1);
        uint32_t status = button.Load(handle, version);
        // The position has to be read while the handle is still open. The 1 taken off is the
        // skipped tag, so 0 means that the reader consumed the record to its last byte.
        if (r_left != nullptr) *r_left = bytes.size() - 1 - size_t(handle->Tell());
        ZtFileClose(handle);
        return status;
    }
    // A property that cannot be read gives "<error>", a text none of the tests expects, so a
    // failed read shows up as a plain mismatch. With `effective` set, an object may answer an
    // inherited or substituted value, as the label does with the button's name.
    std::string Property(ZtObject& object, uint32_t property, bool effective = false)
    {
        ZtExecContext context;
        ZtStringRef value = nullptr;
        if (!object.GetStringProperty(context, 0, property, effective, value)) return "<error>";
        std::string text = Text(value);
        ZtValueRelease(value);
        return text;
    }
    // The context is made anew for each call, so an error left by one assignment cannot influence
    // the next. Many callers ignore the result and check the effect of the assignment instead.
    bool SetProperty(ZtObject& object, uint32_t property, const char* value)
    {
        ZtExecContext context;
        ZtStringRef text = ZtTestString(value);
        bool ok = object.SetStringProperty(context, 0, property, false, text);
        ZtValueRelease(text);
        return ok;
    }

};

// ---- The record.

TEST_F(ButtonTest, RecordsRoundTripTheirFieldsInEveryVersion)
{
    // `history` goes in and `history_read` is what must come back. Menu history survives only
    // where the mode and the menu text give it a meaning: the option menu with three lines keeps
    // its 3, while the pulldown's 2 and the 2 of the tabbed button with an empty menu both read
    // back as 1.
    struct Case
    {
        uint8_t mode;
        const char* menu;
        uint16_t history;
        int16_t margin;
        uint16_t history_read;
    } const kCases[] = {
        {kZtButtonMenuModePulldown, "a\nb", 2, 4, 1}, // no history for a pulldown
        {5, "", 3, 5, 1},                             // an unused mode stays as it is
        {kZtButtonMenuModeOption, "x\ny\nz", 3, 4, 3},
        {kZtButtonMenuModeTabbed, "", 2, 4, 1}, // no menu, no history
        {kZtButtonMenuModeComboBox, "q", 1, 7, 1},
    };
    // Each of the five rows is written and read in four record versions, so a field that only some
    // versions store in the plain record still has to arrive in all of them.
    for (uint32_t version : {2700u, 5500u, 7000u, 8000u}) {
        for (const Case& c : kCases) {
            ZtButton button;
            button.SetOwner(m_stack);
            button.StoreName(ZtNAME("Go"));
            ZtStringRef menu = ZtTestString(c.menu);
            button.StoreMenuString(menu);
            ZtValueRelease(menu);
            button.StoreMenuMode(c.mode);
            button.StoreMenuHistory(c.history);
            button.StoreAccelerator(0xFFC2, 3);
            button.StoreMnemonic(2);
            button.StoreFamily(6);
            button.StoreMenuMouseButton(3);
            ZtStringRef label = ZtTestString("Label");
            button.StoreLabel(label);
            ZtValueRelease(label);
            button.SetLeftMargin(c.margin);
            // The flag is forced on for every row, even though margins of 5 and 7 are not the
            // default. After loading it has to agree with the margin itself: set for the rows with
            // 4, clear for the others.
            button.ChangeFlags(kZtButtonFlagMarginsDefault, true);
            Bytes bytes = Save(button, version);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes[0], kZtObjectTagButton);

            ZtButton read;
            // Starts at 1 so that the later comparison with 0 can only pass if Load really
            // reported the number of unread bytes.
            size_t left = 1;
            ASSERT_EQ(Load(read, bytes, version, &left), 0u) << version << " mode " << int(c.mode);
            EXPECT_EQ(left, 0u);
            EXPECT_EQ(read.GetMenuMode(), c.mode) << version;
            EXPECT_EQ(read.GetMenuHistory(), c.history_read) << version << " mode " << int(c.mode);
            EXPECT_EQ(Text(read.GetMenuString()), c.menu);
            EXPECT_EQ(Text(read.GetLabel()), "Label");
            EXPECT_EQ(read.GetAcceleratorKey(), 0xFFC2);
            EXPECT_EQ(read.GetAcceleratorModifiers(), 3);
            EXPECT_EQ(read.GetMnemonic(), 2);
            EXPECT_EQ(read.GetFamily(), 6);
            EXPECT_EQ(read.GetMenuMouseButton(), 3);
            EXPECT_EQ(read.GetLeftMargin(), c.margin);
            EXPECT_EQ((read.GetFlags() & kZtButtonFlagMarginsDefault) != 0, c.margin == 4)
                << "default margins are read back as such";
        }
    }
}

// Every text of a button is optional; a copy holds the same texts, and none where the source has none.
TEST_F(ButtonTest, CopiesHoldTheTextsTheSourceHas)
{
    struct Case
    {
        const char* label;
        const char* menu;
        const char* accelerator;
    };
    // The rows cover no text at all, a label alone, a menu and an accelerator without a label, and
    // all three together. Null references go through the Store calls as they are.
    const Case cases[] = {
        {nullptr, nullptr, nullptr}, {"OK", nullptr, nullptr}, {nullptr, "a\nb", "q"}, {"Go", "one", "g"}};
    for (const Case& c : cases) {
        ZtButton source;
        ZtStringRef label = c.label != nullptr ? ZtTestString(c.label) : nullptr;
        ZtStringRef menu = c.menu != nullptr ? ZtTestString(c.menu) : nullptr;
        ZtStringRef accelerator = c.accelerator != nullptr ? ZtTestString(c.accelerator) : nullptr;
        source.StoreLabel(label);
        source.StoreMenuString(menu);
        source.StoreAcceleratorText(accelerator);
        // The copy is compared while the source still exists. Text turns a null reference into "",
        // so a text that the source lacks passes whether the copy holds null or an empty string.
        ZtButton copy(source);
        EXPECT_EQ(Text(copy.GetLabel()), c.label != nullptr ? c.label : "");
        EXPECT_EQ(Text(copy.GetMenuString()), c.menu != nullptr ? c.menu : "");
        EXPECT_EQ(Text(copy.GetAcceleratorTextValue()), c.accelerator != nullptr ? c.accelerator : "");
        ZtValueRelease(label);
        ZtValueRelease(menu);
        ZtValueRelease(accelerator);
    }
}

// One button is saved twice with nothing changed but its menu mode, so the two records can differ
// only in how that mode is written. A pulldown goes out as 6, and the unused mode 5 goes out
// unchanged as 5.
TEST_F(ButtonTest, TheStoredMenuModeOfAPulldownIsOneLess)
{
    ZtButton button;
    button.StoreMenuMode(kZtButtonMenuModePulldown);
    Bytes pulldown = Save(button, 8000);
    button.StoreMenuMode(5);
    Bytes unused = Save(button, 8000);
    // The mode byte follows the family byte; the rest of the records is the same.
    ASSERT_EQ(pulldown.size(), unused.size());
    // Counting the differing bytes avoids tying the test to the offset of the mode byte. The size
    // check before the loop is what makes indexing both records with the same `i` valid.
    size_t differ = 0;
    for (size_t i = 0; i < pulldown.size(); ++i)
        if (pulldown[i] != unused[i]) {
            EXPECT_EQ(pulldown[i], 6);
            EXPECT_EQ(unused[i], 5);
            ++differ;
        }
    EXPECT_EQ(differ, 1u);
}

TEST_F(ButtonTest, CardHilitesFollowTheRecordAndStayOutOfASharedCopyForOneCard)
{
    ZtButton button;
    button.SetOwner(m_stack);
    // With the shared hilite off, the button keeps one hilite record per card, which is what the
    // two SetHilite calls fill.
    button.ChangeFlags(kZtButtonFlagSharedHilite, false);
    auto* second = new ZtCard;
    second->StoreId(m_stack->NewId());
    m_stack->AppendCard(second);
    button.SetHilite(m_card, 1);
    button.SetHilite(second, 2); // mixed is kept as 1
    ZtButton read;
    ASSERT_EQ(Load(read, Save(button, 8000), 8000), 0u);
    EXPECT_TRUE(read.GetHilite(m_card));
    EXPECT_TRUE(read.GetHilite(second));

    // Written for one card: only that card's record, with id 0.
    g_objectSavePartId = second->GetId();
    Bytes one = Save(button, 8000);
    button.ChangeFlags(kZtButtonFlagSharedHilite, true);
    Bytes shared = Save(button, 8000);
    g_objectSavePartId = 0;
    ASSERT_GE(one.size(), 6u);
    // The card's record is the last six bytes: a leading 9, four zero bytes for the id, and the
    // hilite as 1, although it was set to 2. The same button saved with a shared hilite comes out
    // exactly these six bytes shorter.
    EXPECT_EQ(Bytes(one.end() - 6, one.end()), (Bytes{9, 0, 0, 0, 0, 1}));
    EXPECT_EQ(shared.size(), one.size() - 6) << "a shared hilite is not written for one card";
}

// Three buttons are compared: one with both icons and a gravity, one with a gravity and no icon,
// and one with neither. What matters besides the values is whether reading creates an icon record,
// which shows as GetIcons being null or not.
TEST_F(ButtonTest, TheExtendedBlockCarriesTheHoverIconAndTheGravity)
{
    ZtButton icons;
    icons.SetOwner(m_stack);
    icons.SetIconId(kZtButtonIconMain, 1001);
    icons.SetIconId(kZtButtonIconHover, 1002);
    ZtExecContext context;
    icons.SetIconGravity(context, 10);
    ZtButton read;
    ASSERT_EQ(Load(read, Save(icons, 8000), 8000), 0u);
    EXPECT_EQ(read.GetIconId(kZtButtonIconMain), 1001u);
    EXPECT_EQ(read.GetIconId(kZtButtonIconHover), 1002u);
    EXPECT_EQ(read.GetIconGravity(), 10);

    // A gravity alone asks for the block; a hover icon of 0 read from it still makes the record.
    ZtButton gravity;
    gravity.SetIconGravity(context, 3);
    ZtButton from_block;
    ASSERT_EQ(Load(from_block, Save(gravity, 7000), 7000), 0u);
    EXPECT_EQ(from_block.GetIconGravity(), 3);
    ASSERT_NE(from_block.GetIcons(), nullptr);
    EXPECT_EQ(from_block.GetIconId(kZtButtonIconHover), 0u);

    // Without either nothing asks for it, and no icon record is made.
    ZtButton plain, plain_read;
    ASSERT_EQ(Load(plain_read, Save(plain, 8000), 8000), 0u);
    EXPECT_EQ(plain_read.GetIcons(), nullptr);
}

// A button that shows only its icon is hit where the icon has pixels, placed in the middle of the
// area inside the margins; anything else it shows makes its rectangle the shape.
TEST_F(ButtonTest, AnIconOnlyButtonHasItsIconsShape)
{
    // Icons of 10 by 6: the left half opaque and the rest clear, or opaque throughout.
    auto t_icon = [&](bool opaque) {
        // The image is put on the card and given an id because a button refers to its icon by id
        // and has to find the image from there. The lambda answers that id.
        auto* image = new ZtImage;
        ZtImageBitmap* pixels = nullptr;
        EXPECT_TRUE(ZtImageBitmapCreate(10, 6, pixels));
        for (uint32_t y = 0; y < 6; y++)
            for (uint32_t x = 0; x < 10; x++)
                ZtImageBitmapSetPixel(pixels, x, y, opaque || x < 5 ? 0xFF102030 : 0);
        EXPECT_TRUE(image->SetBitmap(pixels, 1));
        ZtImageBitmapDestroy(pixels);
        image->SetRect(ZtRectangle{0, 0, 10, 6});
        image->StoreId(m_stack->NewId());
        EXPECT_TRUE(m_card->InsertChild(image, nullptr));
        return image->GetId();
    };
    uint32_t t_clear = t_icon(false), t_opaque = t_icon(true);
    const uint32_t kIconOnly = kZtButtonFlagShowIcon;
    // An icon with clear pixels gives a mask, an opaque one a solid rectangle and a missing one an
    // empty shape. As soon as a name, a hilite border in the hilited state or the focus is to be
    // drawn, the answer is a rendered shape; the border flag alone, without the hilite, does not
    // count.
    const struct
    {
        const char* what;
        uint32_t flags;
        uint32_t state;
        uint32_t icon;
        uint32_t kind;
    } kCases[] = {
        {"clear icon", kIconOnly, 0, t_clear, kZtObjectShapeMask},
        {"opaque icon", kIconOnly, 0, t_opaque, kZtObjectShapeSolid},
        {"no icon", kIconOnly, 0, 0, kZtObjectShapeEmpty},
        {"name shown", kIconOnly | kZtButtonFlagShowName, 0, t_clear, kZtObjectShapeRendered},
        {"hilite border while hilited", kIconOnly | kZtButtonFlagHiliteBorder, kZtButtonStateHilited, t_clear,
         kZtObjectShapeRendered},
        {"hilite border, not hilited", kIconOnly | kZtButtonFlagHiliteBorder, 0, t_clear, kZtObjectShapeMask},
        {"focused", kIconOnly, kZtButtonStateFocused, t_clear, kZtObjectShapeRendered},
        {"icon not shown", 0, 0, t_clear, kZtObjectShapeRendered},
    };
    for (const auto& t_case : kCases) {
        ZtButton button;
        button.SetOwner(m_card);
        button.SetRect(ZtRectangle{20, 30, 40, 20});
        if (t_case.icon != 0) button.SetIconId(kZtButtonIconMain, t_case.icon);
        // Every look flag off (the icon record stays), then the case's.
        button.ChangeFlags(~(uint32_t(kZtObjectFlagVisible) | uint32_t(kZtButtonFlagHasIcons)), false);
        button.ChangeFlags(t_case.flags | kZtObjectFlagVisible, true);
        button.Open();
        // The state is set after Open and taken back before Close, so the row's state bits exist
        // only while the shape is asked for.
        button.SetState(t_case.state, true);
        ZtObjectShape shape{};
        ASSERT_TRUE(button.LockShape(shape)) << t_case.what;
        EXPECT_EQ(shape.kind, t_case.kind) << t_case.what;
        // The shape's rectangle is the whole button for every kind, also for an empty one. The
        // icon's own position appears only in `origin` for a mask and in `solid_rect` for a solid
        // shape, which is why those are checked separately.
        EXPECT_EQ(shape.rect.x, 20) << t_case.what;
        EXPECT_EQ(shape.rect.width, 40) << t_case.what;
        // Centred inside the margins of 4: 20 + 4 + 32 / 2 - 10 / 2, 30 + 4 + 12 / 2 - 6 / 2.
        if (t_case.kind == kZtObjectShapeMask) {
            EXPECT_EQ(shape.origin.x, 35) << t_case.what;
            EXPECT_EQ(shape.origin.y, 37) << t_case.what;
            ASSERT_NE(shape.bitmap, nullptr);
            EXPECT_EQ(shape.bitmap->width, 10u);
        }
        if (t_case.kind == kZtObjectShapeSolid) {
            EXPECT_EQ(shape.solid_rect.x, 35) << t_case.what;
            EXPECT_EQ(shape.solid_rect.y, 37) << t_case.what;
            EXPECT_EQ(shape.solid_rect.width, 10) << t_case.what;
        }
        // Every successful LockShape is paired with an unlock, and this happens before the state
        // changes and the button closes.
        button.UnlockShape(shape);
        button.SetState(t_case.state, false);
        button.Close();
        // The button is a local that was never inserted into the card; it only names the card as
        // its owner. The link is cut before the button is destroyed at the end of the row.
        button.SetOwner(nullptr);
    }
}

// The record is built once with normal allocations, and then loading it is repeated with
// allocations failing. A run may fail, but the partly loaded button must still be destructible.
TEST_F(ButtonTest, LoadingFailsCleanlyAtEveryAllocation)
{
    if (!ZtTestAllocationFailureIsAvailable()) GTEST_SKIP() << "needs failing allocations";
    ZtButton button;
    button.SetOwner(m_stack);
    ZtStringRef menu = ZtTestString("one\ntwo");
    button.StoreMenuString(menu);
    ZtValueRelease(menu);
    // The hover icon makes the record carry the extended block and the hilite adds a card record,
    // so the loading paths for both are among those that meet a failing allocation.
    button.SetIconId(kZtButtonIconHover, 5);
    button.SetHilite(m_card, 1);
    Bytes bytes = Save(button, 8000);
    ZtTestFailEachAllocation([&] {
        auto* read = new ZtButton;
        uint32_t status = Load(*read, bytes, 8000);
        delete read;
        // A Load that reports a failure without raising an error gets an out-of-memory error
        // raised here, so every failed run ends with an error pending. The button is deleted
        // first, so its destructor runs in the state the failed load left behind.
        if (status != 0 && !ZtErrorIsPending()) ZtErrorThrowOutOfMemory();
        return status == 0;
    });
}

// ---- Styles and hilites.

TEST_F(ButtonTest, StylesSetTheirBitsAndReadBack)
{
    // Four of the styles share family 0, so for them it is the name read back that shows the
    // remaining style flags are right. All rows use one button, one after the other, which means
    // each style also has to clear the bits of the one before. "popup" is accepted as another name
    // for the menu style.
    struct Case
    {
        const char* set;
        const char* read;
        uint32_t family;
    } const kCases[] = {
        {"checkbox", "checkbox", 3}, {"radiobutton", "radiobutton", 4}, {"menu", "menu", 5},
        {"popup", "menu", 5},        {"transparent", "transparent", 0}, {"shadow", "shadow", 0},
        {"opaque", "opaque", 0},     {"roundrect", "roundrect", 1},     {"standard", "standard", 0},
    };
    ZtButton* button = Place("b", {0, 0, 80, 20});
    for (const Case& c : kCases) {
        ASSERT_TRUE(SetProperty(*button, 455, c.set)) << c.set;
        EXPECT_EQ(Property(*button, 455), c.read) << c.set;
        EXPECT_EQ(button->GetFlags() & kZtButtonFamilyMask, c.family) << c.set;
    }
    // Radio buttons never share their hilite; going back to standard keeps it that way.
    button->ChangeFlags(kZtButtonFlagSharedHilite, true);
    SetProperty(*button, 455, "radiobutton");
    SetProperty(*button, 455, "standard");
    EXPECT_EQ(button->GetFlags() & kZtButtonFlagSharedHilite, 0u);
    SetProperty(*button, 455, "menu");
    // The button itself is not touched between the two reads: the name answered for the menu
    // family depends on this mode of its stack.
    m_stack->SetHcAddressing(true);
    EXPECT_EQ(Property(*button, 455), "popup");
}

TEST_F(ButtonTest, AMixedHiliteIsTheStateOfTheCurrentCardWhileItsRecordHoldsTrue)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    button->ChangeFlags(kZtButtonFlagSharedHilite, false);
    // The mixed state belongs to the card being shown, so the card has to be open before the
    // property is set.
    m_card->Open();
    ASSERT_TRUE(SetProperty(*button, 465, "mixed"));
    // Masking both bits checks that mixed excludes hilited in the state. The property reads the
    // record, which can hold only true or false, and so answers "true".
    EXPECT_EQ(button->GetState() & (kZtButtonStateHilited | kZtButtonStateMixed), kZtButtonStateMixed);
    EXPECT_EQ(Property(*button, 465), "true");
    m_card->Close();
    m_card->Open();
    EXPECT_EQ(button->GetState() & (kZtButtonStateHilited | kZtButtonStateMixed), kZtButtonStateHilited)
        << "opened again, the button shows its record";
    m_card->Close();
}

TEST_F(ButtonTest, CardDataIsDetachedAttachedPrunedAndCollapsed)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    button->ChangeFlags(kZtButtonFlagSharedHilite, false);
    // This card is appended to the stack but the button is never placed on it. That makes its
    // hilite record valid to store and yet a candidate for pruning later.
    auto* other = new ZtCard;
    other->StoreId(m_stack->NewId());
    m_stack->AppendCard(other);
    button->SetHilite(m_card, 1);
    button->SetHilite(other, 0);

    // The record detached for the first card carries a hilite of 1. Attached under the other
    // card's id it replaces the 0 set just above. The test hands `copy` over and does not delete
    // it.
    ZtCardData* copy = button->DetachCardData(m_card->GetId(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetHilite());
    button->AttachCardData(copy, other->GetId());
    EXPECT_TRUE(button->GetHilite(other)) << "the saved record becomes the other card's";

    // The other card does not place the button: its record goes.
    button->PruneCardData();
    uint32_t records = 0;
    ZtCardData* record = button->GetCardHilites();
    // The records form a ring, so the walk has to visit the head before testing for it and ends on
    // coming back to it. The list must not be empty here, since the first step already
    // dereferences the head.
    do {
        ++records;
        EXPECT_NE(record->GetId(), other->GetId());
        record = static_cast<ZtCardData*>(record->Next());
    } while (record != button->GetCardHilites());
    EXPECT_EQ(records, 1u);

    button->ChangeFlags(kZtButtonFlagSharedHilite, true);
    button->SetHilite(nullptr, 1);
    button->CollapseCardData(false);
    // A ring with a single record points to itself, so this states that exactly one record is left
    // after collapsing.
    EXPECT_EQ(button->GetCardHilites()->Next(), button->GetCardHilites());
    EXPECT_EQ(button->GetCardHilites()->GetId(), 0u) << "a shared hilite keeps card id 0";
}

// ---- Menus.

// Collects what the parser hands over.
class ItemCollector : public ZtButtonMenuConsumer
{
public:
    struct Item
    {
        uint32_t depth;
        std::string label, tag, key_name;
        uint8_t flags;
        uint32_t key;
        uint8_t modifiers;
        uint32_t mnemonic;
    };
    bool AddItem(const ZtButtonMenuItem& item) override
    {
        // The texts are copied into std::string, so the collected items hold no references to the
        // parser's strings and can be compared after the parse is over.
        items.push_back({item.depth, Text(item.label), Text(item.tag), Text(item.accelerator_name),
                         item.flags, item.accelerator_key, item.accelerator_modifiers, item.mnemonic});
        return false;
    }
    void End(bool tags) override { has_tags = tags; }
    std::vector<Item> items;
    bool has_tags = false;
};

TEST(ButtonMenuStringTest, LinesGiveTheirItems)
{
    // The flags add up by bit: 1 for a disabled line, 2 for a radio item, 4 for a marked one and 8
    // for a line with its own tag. "!r" is therefore 6, a marked radio item, and "!u" is 2, an
    // unmarked one. Without a tag, the label serves as the tag. The mnemonic is the 1-based
    // position in the finished label: "E&xit" gives 2, the x of "Exit".
    struct Case
    {
        const char* line;
        uint8_t mode;
        const char* label;
        uint8_t flags;
        uint32_t key;
        uint8_t modifiers;
        const char* tag;
        uint32_t mnemonic;
        uint32_t depth;
    } const kCases[] = {
        {"(Open/O", kZtButtonMenuModePulldown, "Open", 1, 'O', 2, "Open", 0, 0},
        {"!cDone", kZtButtonMenuModePulldown, "Done", 4, 0, 0, "Done", 0, 0},
        {"!rOne", kZtButtonMenuModePulldown, "One", 6, 0, 0, "One", 0, 0},
        {"!uOne", kZtButtonMenuModePulldown, "One", 2, 0, 0, "One", 0, 0},
        {"!!x", kZtButtonMenuModePulldown, "!x", 0, 0, 0, "!x", 0, 0},
        {"Save/shift cmd S|save", kZtButtonMenuModePulldown, "Save", 8, 'S', 3, "save", 0, 0},
        {"Save/shift cmd 5", kZtButtonMenuModePulldown, "Save", 0, '5', 2, "Save", 0, 0},
        {"Help/f5", kZtButtonMenuModePulldown, "Help", 0, 0xFFC2, 0, "Help", 0, 0},
        {"Help/ctrl nokey", kZtButtonMenuModePulldown, "Help", 0, 0, 0, "Help", 0, 0},
        {"E&xit", kZtButtonMenuModePulldown, "Exit", 0, 0, 0, "Exit", 2, 0},
        {"a && b", kZtButtonMenuModePulldown, "a & b", 0, 0, 0, "a & b", 0, 0},
        {"((x", kZtButtonMenuModePulldown, "(x", 0, 0, 0, "(x", 0, 0},
        {"\t\tBold", kZtButtonMenuModePulldown, "Bold", 0, 0, 0, "Bold", 0, 2},
        {"a/b & c", kZtButtonMenuModeOption, "a/b & c", 0, 0, 0, "a/b & c", 0, 0},
        {"Copy/C", kZtButtonMenuModePopup, "Copy", 0, 0, 0, "Copy", 0, 0}, // accelerators only in pulldowns
        {"", kZtButtonMenuModePulldown, "", 0, 0, 0, "", 0, 0},
    };
    // This suite has no fixture, so the engine names are created here and released again at the
    // end of the test.
    ASSERT_TRUE(ZtEngineCreateNames());
    for (const Case& c : kCases) {
        ItemCollector collector;
        ZtStringRef line = ZtTestString(c.line);
        // In accelerators, a bare key implies command: "/O" gives modifiers 2. Adding shift to a
        // letter gives 3, but with the digit 5 the shift is dropped and 2 remains. A key name that
        // is not known discards the whole accelerator, so "ctrl nokey" leaves both key and
        // modifiers at 0 while the label is still cut at the slash.
        EXPECT_TRUE(ZtMenuStringParse(line, collector, c.mode));
        ZtValueRelease(line);
        ASSERT_EQ(collector.items.size(), 1u) << c.line;
        const ItemCollector::Item& item = collector.items[0];
        EXPECT_EQ(item.label, c.label) << c.line;
        EXPECT_EQ(item.flags, c.flags) << c.line;
        EXPECT_EQ(item.key, c.key) << c.line;
        EXPECT_EQ(item.modifiers, c.modifiers) << c.line;
        EXPECT_EQ(item.tag, c.tag) << c.line;
        EXPECT_EQ(item.mnemonic, c.mnemonic) << c.line;
        EXPECT_EQ(item.depth, c.depth) << c.line;
    }
    // Nesting stops at 30 levels.
    ItemCollector deep;
    // Forty tabs are ten more than the limit. The depth is held at 30 and the item is kept with
    // all tabs consumed, not dropped.
    ZtStringRef menu = ZtTestString((std::string(40, '\t') + "x").c_str());
    ZtMenuStringParse(menu, deep, kZtButtonMenuModePulldown);
    ZtValueRelease(menu);
    ASSERT_EQ(deep.items.size(), 1u);
    EXPECT_EQ(deep.items[0].depth, 30u);
    ZtEngineReleaseNames();
}

TEST(ButtonMenuStringTest, KeyNamesReadBackByTheirFirstRow)
{
    // Several names may share a code, and reading a code back gives the name listed first for it:
    // "l1" and "F11" both give 0xFFC8, which reads back as "f11". Upper and lower case are not
    // told apart. An unknown name gives code 0, and code 0 has no name.
    struct Case
    {
        const char* name;
        uint32_t code;
        const char* first;
    } const kCases[] = {
        {"f5", 0xFFC2, "f5"},          {"F11", 0xFFC8, "f11"},   {"l1", 0xFFC8, "f11"},
        {"r13", 0xFFDE, "r13"},        {"f33", 0xFFDE, "r13"},   {"help", 0x1004FF6A, "help"},
        {"enter", 0xFF8D, "kp_enter"}, {"space", 0x20, "space"}, {"nosuchkey", 0, nullptr},
    };
    for (const Case& c : kCases) {
        ZtStringRef name = ZtTestString(c.name);
        EXPECT_EQ(ZtButtonKeyCodeFromName(name), c.code) << c.name;
        ZtValueRelease(name);
        const char* first = ZtButtonKeyNameFromCode(c.code);
        if (c.first == nullptr)
            EXPECT_EQ(first, nullptr);
        else
            EXPECT_STREQ(first, c.first) << c.name;
    }
}

TEST_F(ButtonTest, TheMenuHistoryChoosesAnItemAndReportsIt)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    LogMessages(*button);
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "popup");
    // The history counts all lines, nested ones included: One is 1, Two is 2, Deep is 3 and Three
    // is 4. That is why 100 ends at 4, and why 3 reports the path "Two|Deep".
    SetProperty(*button, 567, "One\nTwo\n\tDeep\nThree");
    // Cleared after the menu has been set up, so the log holds just what the history change sends.
    // The same is done before each later step.
    ZtTestClearLog();
    // A history past the end stops at the last item; the pick is its path.
    button->SetMenuHistory(100);
    EXPECT_EQ(button->GetMenuHistory(), 4);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick Three/"});
    ZtTestClearLog();
    button->SetMenuHistory(3);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick Two|Deep/"});

    // An option menu shows its chosen line and names it as a chunk.
    SetProperty(*button, 479, "option");
    SetProperty(*button, 567, "abc\ndef");
    ZtTestClearLog();
    button->SetMenuHistory(2);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick def/abc"});
    EXPECT_EQ(Text(button->GetLabel()), "def");
    ZtStringRef chunk = nullptr, line = nullptr, text = nullptr;
    ASSERT_TRUE(button->FormatSelectedChunk(chunk));
    ASSERT_TRUE(button->FormatSelectedLine(line));
    ASSERT_TRUE(button->GetSelectedText(text));
    // Character positions are 1-based and inclusive. In "abc" and "def" separated by a line break,
    // the break is character 4, so the second line covers 5 to 7.
    EXPECT_EQ(Text(chunk), "char 5 to 7 of button 1");
    EXPECT_EQ(Text(line), "line 2 of button 1");
    EXPECT_EQ(Text(text), "def");
    // The three format calls hand over strings that the caller has to release.
    ZtValueRelease(chunk);
    ZtValueRelease(line);
    ZtValueRelease(text);

    // The same text again keeps the history.
    SetProperty(*button, 567, "abc\ndef");
    EXPECT_EQ(button->GetMenuHistory(), 2);
    SetProperty(*button, 567, "abc\ndef\nghi");
    EXPECT_EQ(button->GetMenuHistory(), 1) << "a new text starts over";
}

TEST_F(ButtonTest, MenuItemsAreDisabledEnabledAndMarkedByLine)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    SetProperty(*button, 567, "one\n!ntwo\n!uthree");
    // The arguments are the first and last line, whether to change the mark (true) or the disabled
    // state (false), and whether to set or clear it. Disabling adds a "(" in front; marking
    // rewrites the prefix, "!n" to "!c" and "!u" to "!r". Clearing turns each back, and lines
    // outside the range stay as they are.
    button->ChangeMenuItems(1, 1, false, true);
    button->ChangeMenuItems(2, 3, true, true);
    EXPECT_EQ(Text(button->GetMenuString()), "(one\n!ctwo\n!rthree");
    button->ChangeMenuItems(1, 1, false, false);
    button->ChangeMenuItems(3, 3, true, false);
    EXPECT_EQ(Text(button->GetMenuString()), "one\n!ctwo\n!uthree");
}

TEST_F(ButtonTest, APulldownBuildsAMenuStackOfItemButtonsWithCascadesAndAccelerators)
{
    ZtButton* button = Place("File", {0, 0, 80, 20});
    LogMessages(*button);
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "pulldown");
    // The first menu gets four item buttons from these five lines: Open, a separator, Save and
    // Format. Bold is indented under Format and so lands in the menu of that cascade.
    SetProperty(*button, 567, "(Open/O\n-\n!cSave/shift cmd S|save\nFormat\n\tBold/B");
    ASSERT_TRUE(button->PrepareMenu(false));
    ZtStack* menu = button->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsMenuStack());
    ASSERT_NE(menu->GetCards(), nullptr);
    // Cards form a ring, so a card that is its own successor is the only one.
    EXPECT_EQ(menu->GetCards()->Next(), menu->GetCards()) << "one card";
    EXPECT_EQ(menu->GetFlags() & kZtStackFlagResizable, 0u);
    EXPECT_EQ(menu->GetMinWidth(), menu->GetMaxWidth());

    std::vector<ZtButton*> items;
    // Objects are counted from 1 and a null answer marks the end of the list. The cast is valid
    // because only buttons are asked for.
    for (uint32_t n = 1;; ++n) {
        ZtControl* item = menu->GetCard()->GetNthObject(n, kZtChunkTypeButton, 0);
        if (item == nullptr) break;
        items.push_back(static_cast<ZtButton*>(item));
    }
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(Text(items[0]->GetLabel()), "Open");
    EXPECT_NE(items[0]->GetFlags() & kZtObjectFlagDisabled, 0u);
    EXPECT_EQ(Text(items[0]->GetAcceleratorTextValue()), "Ctrl+O");
    // The menu text says "O", but the item stores the lower case key. This is why the searches
    // below use 'b' and 'o'; the label of the accelerator keeps the capital.
    EXPECT_EQ(items[0]->GetAcceleratorKey(), 'o') << "the key is folded";
    EXPECT_EQ(items[1]->GetMenuItemKind(), 2) << "a separator";
    EXPECT_TRUE(items[2]->GetHilite(nullptr)) << "a marked check item";
    EXPECT_EQ(items[2]->GetFlags() & kZtButtonFamilyMask, kZtButtonFamilyCheckBox);
    EXPECT_EQ(Text(items[2]->GetAcceleratorTextValue()), "Ctrl+Shift+S");
    EXPECT_TRUE(items[2]->GetPickByName()) << "a tag names the picks";
    EXPECT_EQ(items[3]->GetMenuMode(), kZtButtonMenuModeCascade);
    ASSERT_NE(items[3]->GetMenu(), nullptr);
    EXPECT_GT(items[1]->GetRect().y, items[0]->GetRect().y);

    // Accelerators are found through the cascade; a disabled item is found but not picked.
    bool disabled = false;
    // The modifiers are not passed to the search but taken from this global: 2 matches Ctrl+B and
    // Ctrl+O, 3 matches Ctrl+Shift+S. It has to return to 0 at the end so that later key tests
    // start without modifiers.
    g_modifierState = 2;
    // The answer is the path through the menus, and the caller releases it. The test then asks for
    // a disabled item, which gives a path as well and reports its condition through `disabled`.
    ZtStringRef found = menu->FindAccelerator('b', disabled);
    EXPECT_EQ(Text(found), "Format|Bold");
    ZtValueRelease(found);
    found = menu->FindAccelerator('o', disabled);
    EXPECT_EQ(Text(found), "Open");
    EXPECT_TRUE(disabled);
    ZtValueRelease(found);
    g_modifierState = 3;
    ZtTestClearLog();
    // The pick names the tag "save" and not the label "Save", because that line has a tag of its
    // own.
    button->Activate('s');
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick save/"});
    ZtTestClearLog();
    g_modifierState = 2;
    button->Activate('o');
    EXPECT_TRUE(ZtTestLoggedValues().empty()) << "a disabled item is not picked";
    g_modifierState = 0;

    // A new text builds the menu again.
    SetProperty(*button, 567, "Quit");
    ASSERT_NE(button->GetMenu(), nullptr);
    ZtControl* only = button->GetMenu()->GetCard()->GetNthObject(1, kZtChunkTypeButton, 0);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(Text(static_cast<ZtButton*>(only)->GetLabel()), "Quit");
    EXPECT_EQ(button->GetMenu()->GetCard()->GetNthObject(2, kZtChunkTypeButton, 0), nullptr);
}

TEST_F(ButtonTest, AnOpenMenuTakesTheKeysAndReturnPicksTheFocusedItem)
{
    ZtButton* button = Place("Edit", {0, 0, 80, 20});
    LogMessages(*button);
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "pulldown");
    SetProperty(*button, 567, "Cut\nCopy");
    m_card->Open();
    // Opening a menu by a press needs a stack under the mouse. As a global pointer to the
    // fixture's stack it is set back to null before the test ends.
    g_mouseStack = m_stack;
    // The press carries no position of its own; the button uses the one from the last move. A move
    // therefore comes before the press.
    button->MouseMove(5, 5);
    ASSERT_TRUE(button->MouseDown(1));
    EXPECT_TRUE(button->MouseUp(1, false));
    EXPECT_NE(button->GetState() & kZtButtonStateMenuOpen, 0u) << "released on the button, the menu stays";
    ZtStack* menu = button->GetMenu();
    ASSERT_NE(menu, nullptr);
    // Return acts on the item that has the focus in the menu's card. Focusing the second item is
    // what turns the later key into a pick of Copy.
    menu->GetCard()->FocusObject(menu->GetCard()->GetNthObject(2, kZtChunkTypeButton, 0));
    ZtTestClearLog();
    EXPECT_TRUE(button->KeyDown(ZtSTR("x"), 'x')) << "keys of an open menu are consumed";
    EXPECT_TRUE(button->KeyDown(ZtSTR(""), 0xFF0D));
    EXPECT_EQ(button->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick Copy/"});

    // A key that is an item's mnemonic picks that item.
    SetProperty(*button, 567, "Cut\nPa&ste");
    button->MouseDown(1);
    button->MouseUp(1, false);
    ASSERT_NE(button->GetState() & kZtButtonStateMenuOpen, 0u);
    ZtTestClearLog();
    // The mnemonic of "Pa&ste" is the s, and the capital S matches it too. No modifier is needed
    // while the menu is open, and the pick reports the label without its ampersand.
    EXPECT_TRUE(button->KeyDown(ZtSTR("S"), 'S'));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick Paste/"});
    g_mouseStack = nullptr;
    m_card->Close();
}

// ---- Properties.

TEST_F(ButtonTest, AcceleratorKeysAndModifiersReadBackAsTheirNames)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    // Property 483 is the accelerator's key and 484 its modifiers. Both are kept as codes, so
    // reading gives one fixed name for each: "command" comes back as "control" and "option" as
    // "alt".
    struct Case
    {
        uint32_t property;
        const char* set;
        const char* read;
    } const kCases[] = {
        {483, "f5", "f5"},
        {483, "a", "a"},
        {483, "abc", "a"}, // no such key: the first character
        {483, "", ""},
        {484, "command", "control"},
        {484, "shift,option", "shift,alt"},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(SetProperty(*button, c.property, c.set)) << c.set;
        EXPECT_EQ(Property(*button, c.property), c.read) << c.set;
    }
}

TEST_F(ButtonTest, FormattedSizesAreZeroWhileClosedAndMenuLinesDefaultToFive)
{
    ZtButton* button = Place("b", {0, 0, 80, 20});
    // The card is not open yet, so the button has nothing to measure with and answers 0 for both
    // sizes. Once the card is open, the first of them is no longer 0.
    EXPECT_EQ(Property(*button, 556), "0");
    EXPECT_EQ(Property(*button, 557), "0");
    SetProperty(*button, 478, "9");
    EXPECT_EQ(Property(*button, 478), "9");
    // An empty value does not mean zero lines. It removes the button's own setting along with its
    // flag, and reading then gives the default of 5.
    SetProperty(*button, 478, "");
    EXPECT_EQ(Property(*button, 478), "5");
    EXPECT_EQ(button->GetFlags() & kZtButtonFlagHasMenuLines, 0u);
    m_card->Open();
    EXPECT_NE(Property(*button, 556), "0");
    m_card->Close();
}

TEST_F(ButtonTest, TheLabelRowsAnswerTheLabelOrTheName)
{
    ZtButton* button = Place("Named", {0, 0, 80, 20});
    EXPECT_EQ(Property(*button, 492), "");
    // The plain label stays empty when none was set; only the effective one falls back to the
    // name. Setting "" again clears the flag, so the button counts as having no label.
    EXPECT_EQ(Property(*button, 492, true), "Named");
    SetProperty(*button, 492, "Shown");
    EXPECT_EQ(Property(*button, 492, true), "Shown");
    EXPECT_NE(button->GetFlags() & kZtButtonFlagHasLabel, 0u);
    SetProperty(*button, 492, "");
    EXPECT_EQ(button->GetFlags() & kZtButtonFlagHasLabel, 0u);
}

// ---- Groups.

TEST_F(ButtonTest, TheGroupsHilitedButtonRowsCountButtonsOnly)
{
    auto* group = new ZtGroup;
    group->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(group, nullptr));
    // A control that is not a button comes first in the group. If all controls were counted, "2"
    // below would hit the button called first; it has to hit second.
    auto* field_like = new ZtControl;
    field_like->StoreId(m_stack->NewId());
    group->AddControl(field_like);
    ZtButton* first = Place("first", {0, 0, 20, 20}, group);
    ZtButton* second = Place("second", {30, 0, 20, 20}, group);
    ASSERT_TRUE(SetProperty(*group, 390, "2"));
    EXPECT_FALSE(first->GetHilite(nullptr));
    EXPECT_TRUE(second->GetHilite(nullptr));
    EXPECT_EQ(Property(*group, 390), "2");
    // Properties 390, 391 and 392 describe the same hilited button by its number among the
    // buttons, its id and its name, so one assignment is checked through all three.
    EXPECT_EQ(Property(*group, 391), std::to_string(second->GetId()));
    EXPECT_EQ(Property(*group, 392), "second");
    // The name is matched without regard to case, and choosing one button takes the hilite off the
    // other.
    SetProperty(*group, 392, "FIRST");
    EXPECT_TRUE(first->GetHilite(nullptr));
    EXPECT_FALSE(second->GetHilite(nullptr));
    SetProperty(*group, 392, "nobody");
    EXPECT_EQ(Property(*group, 390), "0") << "a name nobody has unhilites every button";
}

TEST_F(ButtonTest, ARadioButtonHilitedInARadioGroupUnhilitesItsSiblings)
{
    auto* group = new ZtGroup;
    group->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(group, nullptr));
    group->ChangeFlags(kZtGroupFlagRadioBehavior, true);
    ZtButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        // The buttons lie at 0, 30 and 60 across, each 20 wide, so the point 35, 5 used below
        // falls inside the middle one.
        buttons[i] = Place(("r" + std::to_string(i)).c_str(), {int16_t(i * 30), 0, 20, 20}, group);
        SetProperty(*buttons[i], 455, "radiobutton");
    }
    m_card->Open();
    // Hiliting through the property applies the group's rule: when the third button is hilited,
    // the first one loses its hilite without being addressed.
    SetProperty(*buttons[0], 465, "true");
    SetProperty(*buttons[2], 465, "true");
    EXPECT_FALSE(buttons[0]->GetHilite(nullptr));
    EXPECT_TRUE(buttons[2]->GetHilite(nullptr));

    // A click on the middle one.
    LogMessages(*buttons[1]);
    buttons[1]->MouseMove(35, 5);
    EXPECT_TRUE(buttons[1]->MouseDown(1));
    EXPECT_TRUE(buttons[1]->MouseUp(1, false));
    EXPECT_TRUE(buttons[1]->GetHilite(nullptr));
    EXPECT_FALSE(buttons[2]->GetHilite(nullptr));
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"up 1"});
    // Pressed again while hilited, it stays hilited.
    buttons[1]->MouseDown(1);
    buttons[1]->MouseUp(1, false);
    EXPECT_TRUE(buttons[1]->GetHilite(nullptr));
    m_card->Close();
}

TEST_F(ButtonTest, AReleaseThroughTheGroupLeavesOneRadioButtonHilited)
{
    // Both buttons are radio buttons, the first is hilited and the second gets the press. With the
    // radio rule the hilite moves over, "01"; without it both end up hilited, "11". "10" is the
    // starting state and means that the press changed nothing.
    struct Case
    {
        bool radio_behavior, auto_hilite, auto_arm, inside;
        const char* hilites; // of the first button (hilited before) and the pressed one
    } const kCases[] = {
        {true, true, false, true, "01"},
        {true, true, true, true, "01"},
        {false, true, false, true, "11"},
        {false, true, true, true, "11"},
        // A button whose autoHilite is off is never hilited by its press.
        {true, false, false, true, "10"},
        {true, false, true, true, "10"},
        {false, false, true, true, "10"},
        // Released outside, nothing changes.
        {true, true, false, false, "10"},
        {true, true, true, false, "10"},
        {false, true, true, false, "10"},
        {true, false, true, false, "10"},
    };
    // An armed button must lie on the card.
    m_card->SetRect(ZtRectangle{0, 0, 200, 100});
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(&c - kCases));
        // Events are sent straight to this group and not through the card, so the groups of
        // earlier rows, which are still on the card at the same place, take no part in the press.
        auto* group = new ZtGroup;
        group->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_card->InsertChild(group, nullptr));
        group->ChangeFlags(kZtGroupFlagRadioBehavior, c.radio_behavior);
        ZtButton* buttons[2];
        for (int i = 0; i < 2; ++i) {
            const std::string name = std::string("r").append(std::to_string(i));
            buttons[i] = Place(name.c_str(), {int16_t(i * 30), 0, 20, 20}, group);
            SetProperty(*buttons[i], 455, "radiobutton");
            buttons[i]->ChangeFlags(kZtButtonFlagAutoHilite, c.auto_hilite);
            buttons[i]->ChangeFlags(kZtButtonFlagAutoArm, c.auto_arm);
        }
        m_card->Open();
        // The hilite is set directly after opening, so every row starts from "10" whatever the
        // radio rule would have done.
        buttons[0]->SetHilite(nullptr, 1);
        // An armed button is pressed by the move already and answers false to the press.
        group->MouseMove(35, 5);
        group->MouseDown(1);
        if (!c.inside) {
            // The pressed button follows the pointer out of itself.
            buttons[1]->MouseMove(35, 50);
            group->RecordMousePosition(35, 50);
        }
        // The second argument tells the group whether the release is one outside the button. It
        // goes with the move above, which took the pointer down to y 50, below the buttons' height
        // of 20.
        group->MouseUp(1, !c.inside);
        std::string hilites;
        for (ZtButton* button : buttons)
            hilites += button->GetHilite(nullptr) ? '1' : '0';
        EXPECT_EQ(hilites, c.hilites);
        m_card->Close();
    }
}

TEST_F(ButtonTest, TheRadioRuleNeedsARadioGroupAndAHilitedRadioButton)
{
    // SetRadioHilite clears the siblings only if three things hold: the group has radio behavior,
    // the target is a radio button, and the target is hilited. The first row meets all of them and
    // ends as "001"; each of the others breaks one and leaves the hilites as they were set.
    struct Case
    {
        bool radio_behavior;
        const char* target_style;
        bool target_hilited;
        const char* hilites; // of the three buttons afterwards
        int first_hilited;   // GetHilitedButton's answer, -1 for none
    } const kCases[] = {
        {true, "radiobutton", true, "001", 2},
        {false, "radiobutton", true, "101", 0},
        {true, "standard", true, "101", 0},
        {true, "radiobutton", false, "100", 0},
    };
    for (const Case& c : kCases) {
        auto* group = new ZtGroup;
        group->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_card->InsertChild(group, nullptr));
        group->ChangeFlags(kZtGroupFlagRadioBehavior, c.radio_behavior);
        ZtButton* buttons[3];
        for (int i = 0; i < 3; ++i) {
            std::string name = "r";
            name += std::to_string(i);
            buttons[i] = Place(name.c_str(), {int16_t(i * 30), 0, 20, 20}, group);
            SetProperty(*buttons[i], 455, i == 2 ? c.target_style : "radiobutton");
        }
        buttons[0]->SetHilite(nullptr, 1);
        buttons[2]->SetHilite(nullptr, c.target_hilited ? 1 : 0);
        // The rule is called directly with the third button as its target, so no press or property
        // is involved. GetHilitedButton then answers the first hilited one in order: with "101"
        // that is button 0.
        group->SetRadioHilite(nullptr, buttons[2]);
        std::string hilites;
        for (ZtButton* button : buttons)
            hilites += button->GetHilite(nullptr) ? '1' : '0';
        EXPECT_EQ(hilites, c.hilites) << c.radio_behavior << " " << c.target_style << " " << c.target_hilited;
        ZtButton* first = group->GetHilitedButton(nullptr);
        EXPECT_EQ(first, c.first_hilited < 0 ? nullptr : buttons[c.first_hilited]) << c.target_style;
    }
}

// ---- Presses.

TEST_F(ButtonTest, ReleasesSettleTheHiliteByStyleAndLook)
{
    // A release inside sends mouseUp and one outside sends mouseRelease. A standard button is
    // hilited only while it is held, so it ends unhilited either way. Check boxes and radio
    // buttons start off here and stay on after a click, but leaving the button before the release
    // cancels that.
    struct Case
    {
        const char* style;
        uint16_t look;
        bool outside;
        bool hilite;
        const char* message;
    } const kCases[] = {
        {"standard", 5, false, false, "up 1"},
        {"standard", 2, false, false, "up 1"},
        {"standard", 5, true, false, "release 1"},
        {"checkbox", 5, false, true, "up 1"},
        {"checkbox", 5, true, false, "release 1"},
        {"checkbox", 2, false, true, "up 1"}, // a check box stays checked under every look
        {"radiobutton", 5, false, true, "up 1"},
        {"radiobutton", 2, false, true, "up 1"},
    };
    for (const Case& c : kCases) {
        g_lookAndFeel = c.look;
        ZtButton* button = Place("b", {0, 0, 40, 20});
        SetProperty(*button, 455, c.style);
        LogMessages(*button);
        m_card->Open();
        ZtTestClearLog();
        button->MouseMove(5, 5);
        button->MouseDown(1);
        // The button is 40 by 20, so 100, 100 is well outside it. The move comes between press and
        // release, which makes the release an outside one.
        if (c.outside) button->MouseMove(100, 100);
        button->MouseUp(1, false);
        EXPECT_EQ(button->GetHilite(nullptr), c.hilite) << c.style << " look " << c.look;
        EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{c.message}) << c.style << " look " << c.look;
        m_card->Close();
        // The button leaves the card before it is deleted, so the card keeps no pointer to it and
        // the next row can put a new one in the same place.
        m_card->RemoveChild(button);
        delete button;
    }
}

TEST_F(ButtonTest, TheDefaultLookGrowsTheAreaTheButtonPaints)
{
    // `outset` is how far the painted area reaches beyond the button's rectangle. The default look
    // adds 1 under look 5 and 4 under looks 2 and 4; without the default look nothing is added.
    const struct
    {
        uint16_t look;
        bool default_look;
        int32_t outset;
    } kCases[] = {{5, true, 1}, {2, true, 4}, {4, true, 4}, {5, false, 0}, {2, false, 0}};
    ZtButton* button = Place("b", {10, 10, 40, 20});
    for (const auto& c : kCases) {
        g_lookAndFeel = c.look;
        button->SetDefaultLook(c.default_look);
        EXPECT_EQ(button->GetEffectiveOutset(), c.outset) << c.look << " " << c.default_look;
    }
}

TEST_F(ButtonTest, SpaceActivatesAFocusedButtonAndReturnOnlyTheDefaultOne)
{
    ZtButton* button = Place("b", {0, 0, 40, 20});
    LogMessages(*button);
    button->ChangeFlags(kZtButtonFlagAutoHilite, false);
    m_card->Open();
    ZtTestClearLog();
    EXPECT_TRUE(button->KeyDown(ZtSTR(" "), 0x20));
    EXPECT_FALSE(button->KeyDown(ZtSTR(""), 0xFF0D)) << "return needs the default or an armed button";
    // For return to work the button gets both the default flag and the default look. The refused
    // return before this point must leave no trace, which is why the log below holds exactly two
    // entries: one for space, one for this key.
    button->ChangeFlags(kZtButtonFlagDefault, true);
    button->SetDefaultLook(true);
    EXPECT_TRUE(button->KeyDown(ZtSTR(""), 0xFF0D));
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"up 1", "up 1"}));
    m_card->Close();
}

TEST_F(ButtonTest, ATabbedButtonPicksTheTabUnderThePress)
{
    ZtButton* button = Place("b", {0, 0, 400, 100});
    LogMessages(*button);
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "tabbed");
    SetProperty(*button, 567, "One\n(Two\nThree");
    m_card->Open();
    ZtTestClearLog();
    // MeasureTabs gives the width of all tabs together, so three pixels less than that is still
    // inside the last tab, whatever the font's measurements are.
    button->MouseMove(int32_t(button->MeasureTabs()) - 3, 5); // over the last tab
    button->MouseDown(1);
    button->MouseUp(1, false);
    EXPECT_EQ(button->GetMenuHistory(), 3);
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"pick Three/One", "up 1"}));
    // The disabled tab is not picked.
    ZtTestClearLog();
    button->MouseMove(0, 5);
    int32_t x = 0;
    uint32_t first = button->TabAtPoint(x);
    EXPECT_EQ(first, 0u);
    m_card->Close();
}

} // namespace

// A built menu is kept in the dispatcher's ring while the button holds it; a hilite or menu
// history that changes tells a listening button's change listeners, one that stays does not.
TEST_F(ButtonTest, BuiltMenusJoinTheDispatchersRingAndChangesAreReported)
{
    // The button registers its menu with the global dispatcher, so the fixture's own one is put in
    // its place for the test. It must be exchanged back at the end, because the fixture's
    // dispatcher goes away with the test.
    ZtDispatcher* saved = g_dispatcher;
    g_dispatcher = &m_dispatcher;
    ZtButton* button = Place("File", {0, 0, 80, 20});
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "pulldown");
    SetProperty(*button, 567, "Open\nClose");
    ASSERT_TRUE(button->PrepareMenu(false));
    ZtStack* menu = button->GetMenu();
    EXPECT_TRUE(m_dispatcher.HoldsMenuStack(menu));
    button->FreeMenu(true);
    // After FreeMenu the pointer serves only as the key for this question; the menu behind it is
    // not used any more.
    EXPECT_FALSE(m_dispatcher.HoldsMenuStack(menu));

    struct Case
    {
        uint32_t hilite;
        bool reported;
    };
    // The rows build on each other: the hilite goes 0, 0, 1, 1, 2, 0, and a row reports exactly
    // when its value differs from the one before. Going from 1 to 2 counts as a change, so the
    // order of the rows matters.
    const Case cases[] = {{0, false}, {1, true}, {1, false}, {2, true}, {0, true}};
    button->SetReportsChanges(true);
    for (const Case& c : cases) {
        g_objectChangePending = false;
        // The button keeps a pending mark of its own besides the global flag. Both are cleared so
        // that each row starts with no change waiting.
        button->ClearPendingChange();
        button->SetHilite(m_card, c.hilite);
        EXPECT_EQ(g_objectChangePending, c.reported) << c.hilite;
    }
    g_objectChangePending = false;
    button->StoreMenuHistory(button->GetMenuHistory());
    EXPECT_FALSE(g_objectChangePending);
    button->StoreMenuHistory(uint16_t(button->GetMenuHistory() + 1));
    EXPECT_TRUE(g_objectChangePending);
    g_objectChangePending = false;
    g_dispatcher = saved;
}

// Selecting text of a button chooses the item of the line the chunk ends in; selecting all of it
// the first item; a closed button that is no template refuses with 93. A popup needs a stack under
// the mouse (583), and shows the button's menu as a popup.
TEST_F(ButtonTest, SelectingTextOfAButtonChoosesItsItemAndAPopupShowsTheMenu)
{
    ZtButton* button = Place("Choice", {0, 0, 80, 20});
    SetProperty(*button, 455, "menu");
    SetProperty(*button, 479, "option");
    SetProperty(*button, 567, "One\nTwo\nThree");
    m_card->Open();
    ZtExecContext context;
    ZtTextChunkRef third;
    third.object = button;
    third.start = 8;
    third.finish = 13;
    ZtInterfaceExecSelectTextOfButton(context, 0, third);
    EXPECT_EQ(button->GetMenuHistory(), 3u);
    ZtInterfaceExecSelectAllTextOfButton(context, button, 0);
    EXPECT_EQ(button->GetMenuHistory(), 1u);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusNormal);

    g_mouseStack = nullptr;
    ZtInterfaceExecPopupButton(context, button, nullptr);
    EXPECT_EQ(context.GetStatus(), kZtExecStatusError);
    EXPECT_EQ(ZtScriptRunTest::Codes(ZtExecErrors), std::vector<int>{583});
    ZtExecErrors.Clear();
    // The first context now carries the error status, so the successful popup gets one of its own.
    // The collected errors were cleared for the same reason.
    ZtExecContext shown;
    g_mouseStack = m_stack;
    ZtPoint at{12, 14};
    // The point passed in becomes the mouse position, where the popup then opens. The option
    // button is also switched to popup mode by this call.
    ZtInterfaceExecPopupButton(shown, button, &at);
    EXPECT_EQ(shown.GetStatus(), kZtExecStatusNormal);
    EXPECT_EQ(g_mousePosition.x, 12);
    EXPECT_EQ(button->GetMenuMode(), kZtButtonMenuModePopup);
    EXPECT_NE(button->GetMenu(), nullptr);
    // The menu is closed while the mouse stack is still set and the card still open; both are
    // taken away right afterwards.
    button->CloseButtonMenu(false, true);
    g_mouseStack = nullptr;
    m_card->Close();

    ZtExecContext closed;
    ZtInterfaceExecSelectAllTextOfButton(closed, button, 0);
    EXPECT_EQ(closed.GetStatus(), kZtExecStatusError) << "closed, with an id";
    ZtExecErrors.Clear();
}

// ---- The combo box's entry field and the list menus.

// A theme that draws combo boxes: its content area of a combo box leaves room for the arrow, its
// edit part is 12 pixels high inside that.
class ComboTheme : public ZtTheme
{
public:
    bool IsLoaded() const override { return true; }
    bool IsSupported(uint32_t type) override { return type == 9; }
    void GetWidgetRect(const ZtWidgetInfo& widget, uint32_t kind, const ZtRectangle& rect,
                       ZtRectangle& r_rect) override
    {
        if (kind != 9) return;
        if (widget.type == 9) r_rect = {int16_t(rect.x + 2), int16_t(rect.y + 2), uint16_t(rect.width - 30),
                                        uint16_t(rect.height - 4)};
        if (widget.type == 11 && widget.part == 8)
            r_rect = {int16_t(rect.x + 1), int16_t(rect.y + 1), uint16_t(rect.width - 2), 12};
    }
};

class ComboBoxTest : public ButtonTest
{
protected:
    // The order counts: the button becomes a member of the menu family first, then a combo box,
    // and gets its label last. No entry field exists yet, since that is made when the card opens.
    ZtButton* PlaceCombo(const char* name, ZtRectangle rect, const char* label)
    {
        ZtButton* button = Place(name, rect);
        LogMessages(*button);
        SetProperty(*button, 455, "menu");
        SetProperty(*button, 479, "combobox");
        SetProperty(*button, 492, label);
        return button;
    }
    void TearDown() override
    {
        g_mouseStack = nullptr;
        // A test's theme is a local object, so the global pointer must not outlive it. Clearing it
        // here also covers a test that returns early.
        g_theme = nullptr;
        ButtonTest::TearDown();
    }
    static std::string EntryText(ZtButton& button)
    {
        return button.GetEntryField() != nullptr ? Text(button.GetEntryField()->GetText()) : "<none>";
    }
};

TEST_F(ComboBoxTest, AnOpenComboBoxHasAnEntryFieldSetUpForTheLook)
{
    // Under look 5 the top margin depends on the text size, 9 at size 6 and 5 at size 24, and the
    // left margin is 4. Under looks 2 and 4 the margins are 8 and 6 at both sizes tried.
    struct Case
    {
        uint16_t look;
        uint16_t text_size;
        int16_t left, top;
    } const kCases[] = {
        {5, 6, 4, 9},  // a small font sits lower
        {5, 24, 4, 5},
        // The other looks keep a new field's left margin.
        {2, 9, 8, 6},
        {4, 24, 8, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " size " << c.text_size);
        g_lookAndFeel = c.look;
        ZtButton* button = PlaceCombo("Choice", {0, 0, 120, 30}, "Tea");
        ZtExecContext context;
        // The size is set while the card is closed, so the margins checked below are those that
        // the entry gets when it is made.
        button->SetTextSize(context, &c.text_size);
        EXPECT_EQ(button->GetEntryField(), nullptr) << "no entry while closed";
        m_card->Open();
        ZtField* entry = button->GetEntryField();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetFlags(), 0x136960u);
        EXPECT_EQ(entry->GetOwner(), button);
        // The entry answers with the button's own id and name, so it is not a separate object to
        // scripts; its owner is the button.
        EXPECT_EQ(entry->GetId(), button->GetId());
        EXPECT_EQ(entry->GetName(), button->GetName());
        EXPECT_EQ(entry->GetBorderWidth(), 0);
        EXPECT_EQ(entry->GetLeftMargin(), c.left);
        EXPECT_EQ(entry->GetTopMargin(), c.top);
        EXPECT_EQ(Text(entry->GetText()), "Tea");
        EXPECT_NE(entry->GetOpenCount(), 0u);
        m_card->Close();
        EXPECT_EQ(button->GetEntryField(), nullptr) << "the entry goes on closing";
        EXPECT_EQ(Text(button->GetLabel()), "Tea");
        // Delete takes the button out of the card's structure and the C++ delete then frees it.
        // Both are needed before the next row can start with a clean card.
        button->Delete();
        delete button;
    }
}

TEST_F(ComboBoxTest, TypingIntoTheEntryIsTheLabelAndStaysItAfterClosing)
{
    ZtButton* button = PlaceCombo("Drink", {0, 0, 120, 24}, "");
    m_card->Open();
    ASSERT_NE(button->GetEntryField(), nullptr);
    // The card's focus goes to the button, which passes it to the entry. The keys below are
    // likewise sent to the button and arrive in the field.
    m_card->FocusObject(button);
    EXPECT_NE(button->GetEntryField()->GetState() & kZtObjectStateKeyboardFocus, 0u)
        << "the entry takes the button's focus";
    EXPECT_TRUE(button->KeyDown(ZtSTR("t"), 't'));
    EXPECT_TRUE(button->KeyDown(ZtSTR("e"), 'e'));
    EXPECT_TRUE(button->KeyDown(ZtSTR("a"), 'a'));
    EXPECT_EQ(EntryText(*button), "tea");
    EXPECT_EQ(Property(*button, 492), "tea") << "the label reads the entry";
    EXPECT_EQ(Text(button->GetLabelText()), "tea");
    // This last key is typed without reading the label afterwards. Save therefore has to fetch the
    // text from the entry itself, and the loaded copy shows "teas", not "tea".
    button->KeyDown(ZtSTR("s"), 's');

    // The record carries what was typed.
    Bytes bytes = Save(*button, 8100);
    ZtButton copy;
    ASSERT_EQ(Load(copy, bytes, 8100), 0u);
    EXPECT_EQ(Text(copy.GetLabel()), "teas");

    // Setting the label shows it in the entry; closing keeps the entry's text as the label.
    EXPECT_TRUE(SetProperty(*button, 492, "coffee"));
    EXPECT_EQ(EntryText(*button), "coffee");
    m_card->Close();
    EXPECT_EQ(Text(button->GetLabel()), "coffee");
    EXPECT_NE(button->GetFlags() & kZtButtonFlagHasLabel, 0u);
}

TEST_F(ComboBoxTest, TheEntryLiesInsideTheButtonLeavingRoomForTheArrow)
{
    ComboTheme theme;
    struct Case
    {
        // Worked for the button at 10, 10 of 120 by 24 with a border of 2: the entry is inset by 2
        // on all sides, and the height of 24 comes off the right, 120 - 4 - 24 = 92. Look 4 takes
        // 5 more, 87. With the theme, the 12 pixel edit area is centred in the content of 20 from
        // y 12, 12 + 4 = 16.
        uint16_t look;
        bool themed;
        uint8_t border;
        ZtRectangle expected;
    } const kCases[] = {
        {5, false, 2, {12, 12, 92, 20}},  // inset by the border, less the height on the right
        {5, false, 0, {10, 10, 96, 24}},
        {4, false, 2, {12, 12, 87, 20}},  // and 5 more under "Macintosh"
        {5, true, 2, {13, 16, 88, 12}},   // the theme's edit area, centred vertically
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << (c.themed ? " themed" : ""));
        g_lookAndFeel = c.look;
        g_theme = c.themed ? &theme : nullptr;
        ZtButton* button = PlaceCombo("Size", {0, 0, 50, 20}, "M");
        ZtExecContext context;
        button->SetBorderWidth(context, c.border);
        m_card->Open();
        ASSERT_NE(button->GetEntryField(), nullptr);
        // The button is placed small and gets its real size only after the card is open, so this
        // checks that an existing entry is laid out again when its button is resized.
        button->SetRect({10, 10, 120, 24});
        ZtRectangle got = button->GetEntryField()->GetRect();
        EXPECT_EQ(got.x, c.expected.x);
        EXPECT_EQ(got.y, c.expected.y);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        m_card->Close();
        button->Delete();
        delete button;
    }
}

TEST_F(ComboBoxTest, ModeAndStyleChangesMakeAndDestroyTheEntry)
{
    ZtButton* button = PlaceCombo("Pick", {0, 0, 120, 24}, "one");
    m_card->Open();
    ASSERT_NE(button->GetEntryField(), nullptr);
    button->KeyDown(ZtSTR("x"), 'x');
    // Leaving the combo box mode or the menu family destroys the entry, and coming back makes a
    // new one. Pointers to the entry are not kept across such a change.
    SetProperty(*button, 479, "option");
    EXPECT_EQ(button->GetEntryField(), nullptr);
    SetProperty(*button, 479, "combobox");
    ASSERT_NE(button->GetEntryField(), nullptr);
    SetProperty(*button, 455, "standard");
    EXPECT_EQ(button->GetEntryField(), nullptr) << "a combo box only of the menu family";
    SetProperty(*button, 455, "menu");
    ASSERT_NE(button->GetEntryField(), nullptr);
    // Compared with the label and not with a fixed text: after two round trips through other
    // modes, the new entry has to show whatever the label holds.
    EXPECT_EQ(EntryText(*button), Text(button->GetLabel()));
    m_card->Close();
}

TEST_F(ComboBoxTest, AComboBoxsMenuIsAListOfItsLines)
{
    // The list shows at most five lines, the default number of menu lines, so seven lines need a
    // scrollbar while three and two do not. `inset` is the room left around the field inside the
    // menu: 1 under look 5, 2 under look 2.
    struct Case
    {
        const char* text;
        uint16_t look;
        bool scrolls;
        uint32_t shown_lines;
        int16_t inset;
    } const kCases[] = {
        {"a\nb\nc", 5, false, 3, 1},
        {"1\n2\n3\n4\n5\n6\n7", 5, true, 5, 1},
        {"a\nb", 2, false, 2, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        g_lookAndFeel = c.look;
        ZtButton* button = PlaceCombo("List", {0, 0, 100, 22}, "");
        SetProperty(*button, 567, c.text);
        m_card->Open();
        ASSERT_TRUE(button->PrepareMenu(false));
        ZtStack* menu = button->GetMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetOwner(), button);
        // A combo box fills its menu with one list field and not with item buttons, so the first
        // object is asked for as a field.
        ZtControl* first = menu->GetCard()->GetNthObject(1, kZtChunkTypeField, 0);
        ASSERT_NE(first, nullptr);
        ZtField* list = static_cast<ZtField*>(first);
        // The scrollbar flag depends on the number of lines and is masked out, so the remaining
        // flags can be compared with one value for all rows. The scrollbar is checked separately
        // below.
        EXPECT_EQ(list->GetFlags() & ~uint32_t(kZtFieldFlagVScrollbar), 0x80372960u);
        EXPECT_EQ(list->GetVScrollbar() != nullptr, c.scrolls);
        EXPECT_EQ((button->GetState() & kZtButtonStateListScrolls) != 0, c.scrolls);
        EXPECT_NE(list->GetState() & kZtFieldStateMenuList, 0u);
        EXPECT_EQ(list->GetTopMargin(), 6);
        EXPECT_EQ(list->GetBottomMargin(), 6);
        EXPECT_EQ(list->GetBorderWidth(), 0);
        EXPECT_EQ(Text(list->GetText()), c.text);
        // The height follows from the lines shown and not from the lines there are: for seven
        // lines it is five line heights plus 4. The field is smaller than the menu by the inset on
        // each side, 98 wide for a width of 100 and an inset of 1.
        int32_t height = int32_t(c.shown_lines) * button->GetEffectiveTextHeight() + 4;
        EXPECT_EQ(menu->GetRect().width, 100);
        EXPECT_EQ(menu->GetRect().height, height);
        ZtRectangle rect = list->GetRect();
        EXPECT_EQ(rect.x, c.inset);
        EXPECT_EQ(rect.width, 100 - 2 * c.inset);
        EXPECT_EQ(rect.height, height - 2 * c.inset);
        m_card->Close();
        button->Delete();
        delete button;
    }
}

TEST_F(ComboBoxTest, APickFromTheListIsTheLabelAndTheEntrysText)
{
    ZtButton* button = PlaceCombo("Fruit", {0, 0, 100, 22}, "");
    SetProperty(*button, 567, "apple\npear\nplum");
    m_card->Open();
    g_mouseStack = m_stack;
    // The entry gives up the button's height of 22 on the right side, so x 95 of 100 lies beside
    // it, where the arrow is.
    button->MouseMove(95, 5);
    ASSERT_TRUE(button->MouseDown(1));
    ASSERT_NE(button->GetState() & kZtButtonStateMenuOpen, 0u) << "a press beside the entry opens the list";
    ZtField* list = static_cast<ZtField*>(button->GetMenu()->GetCard()->GetNthObject(1, kZtChunkTypeField, 0));
    ASSERT_NE(list, nullptr);
    // Lines are counted from 1, so 2 is "pear". Hiliting it in the list stands in for the pointer;
    // return then picks the hilited line.
    uint32_t line = 2;
    list->SetHilitedLines(&line, 1, false);
    ZtTestClearLog();
    EXPECT_TRUE(button->KeyDown(ZtSTR(""), 0xFF0D));
    EXPECT_EQ(button->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(Text(button->GetLabel()), "pear");
    EXPECT_EQ(EntryText(*button), "pear");
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick pear/"}) << "a handled pick sends no mouseUp";

    // The menu history shows its line in the entry as well.
    SetProperty(*button, 477, "3");
    EXPECT_EQ(EntryText(*button), "plum");
    m_card->Close();
}

TEST_F(ComboBoxTest, PressesInsideTheEntryGoToTheField)
{
    ZtButton* button = PlaceCombo("Name", {0, 0, 120, 24}, "abc");
    m_card->Open();
    g_mouseStack = m_stack;
    ZtTestClearLog();
    // The point lies inside the entry, on its left part. The press is passed on to the field, and
    // the forwarded state marks that until the release, which clears it.
    button->MouseMove(10, 10);
    ASSERT_TRUE(button->MouseDown(1));
    EXPECT_EQ(button->GetState() & kZtButtonStateMenuOpen, 0u) << "no list from a press in the entry";
    EXPECT_NE(button->GetState() & kZtButtonStateForwarded, 0u);
    EXPECT_NE(button->GetEntryField()->GetState() & kZtObjectStateKeyboardFocus, 0u);
    EXPECT_NE(button->GetEntryField()->GetState() & kZtFieldStatePressed, 0u) << "the field took the press";
    EXPECT_EQ(m_card->GetFocused(), button) << "the card's focus is the button";
    button->MouseUp(1, false);
    EXPECT_EQ(button->GetState() & kZtButtonStateForwarded, 0u);
    m_card->Close();
}

TEST_F(ComboBoxTest, DeletingAButtonWhoseEntryHasTheFocusLeavesNoReferenceToTheEntry)
{
    ZtButton* button = PlaceCombo("Gone", {0, 0, 120, 24}, "x");
    m_card->Open();
    m_card->FocusObject(button);
    button->KeyDown(ZtSTR("y"), 'y');
    // The pointer is kept for comparison only. The entry is gone once its button has been deleted,
    // so it must not be dereferenced below.
    ZtField* entry = button->GetEntryField();
    ASSERT_NE(entry, nullptr);
    // The button is deleted while the card is open and the entry holds the focus and the caret,
    // the situation in which globals and the card's focus may still point to the field.
    ASSERT_TRUE(button->Delete());
    delete button;
    for (ZtField* global : {g_activeField, g_caretField, g_clickField, g_foundField})
        EXPECT_NE(global, entry);
    EXPECT_NE(m_card->GetFocused(), static_cast<ZtControl*>(entry));
    m_card->Close();
}

// ---- Moving between the pulldowns of a menu bar, and popup releases.

class PulldownBarTest : public ButtonTest
{
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        const char* const kNames[] = {"File", "Edit", "View"};
        for (int i = 0; i < 3; ++i) {
            // The three buttons stand side by side, File from 0, Edit from 80 and View from 160,
            // each 80 wide and 20 high. The points in the tests below rely on this.
            m_menus[i] = Place(kNames[i], {int16_t(i * 80), 0, 80, 20});
            LogMessages(*m_menus[i]);
            SetProperty(*m_menus[i], 455, "menu");
            SetProperty(*m_menus[i], 479, "pulldown");
            SetProperty(*m_menus[i], 567, "One\nTwo");
            // The mnemonic is the first letter of the name, so with alt held F, E and V belong to
            // File, Edit and View.
            SetProperty(*m_menus[i], 485, "1");
        }
        // The global list is replaced by one that contains only the fixture's stack; TearDown
        // takes the stack out again and puts the former list back.
        m_saved_open_stacks = std::exchange(g_openStacks, &m_open_stacks);
        m_open_stacks.AddStack(m_stack);
        m_card->Open();
        // The qualified call bypasses any override in the card class and uses the base object's
        // setter. At 400 by 300 the card is large enough that points such as 390, 290 lie on it
        // but away from all buttons and menus.
        m_card->ZtObject::SetRect({0, 0, 400, 300});
        g_mouseStack = m_stack;
        m_saved_dispatcher = std::exchange(g_dispatcher, &m_dispatcher);
    }
    void TearDown() override
    {
        // The menus are closed first, while the fixture's dispatcher is still the global one and
        // the card is still open, since they were opened with both in place.
        for (ZtButton* menu : m_menus)
            menu->CloseButtonMenu(false, true);
        g_dispatcher = m_saved_dispatcher;
        g_mouseStack = nullptr;
        m_card->Close();
        m_open_stacks.RemoveStack(m_stack);
        g_openStacks = m_saved_open_stacks;
        ButtonTest::TearDown();
    }
    // With the button's stack showing at 100, 50 on the screen, presses the second pulldown
    // (Edit, from 80 to 160 across) and answers its open menu.
    ZtStack* PressEdit()
    {
        m_stack->ApplyRequestedRect({100, 50, 400, 300});
        m_menus[1]->MouseMove(85, 5);
        EXPECT_TRUE(m_menus[1]->MouseDown(1));
        return m_menus[1]->GetMenu();
    }
    static ZtButton* Item(ZtStack* menu, uint32_t n)
    {
        return static_cast<ZtButton*>(menu->GetCard()->GetNthObject(n, kZtChunkTypeButton, 0));
    }
    static bool Armed(ZtButton* button) { return (button->GetState() & kZtButtonStateArmed) != 0; }
    // Which of the three has its menu open: an index, or -1.
    int OpenOne() const
    {
        int open = -1;
        // A second open menu turns the answer into 99, and it stays 99 if a third one follows. A
        // comparison with an index or with -1 thus also states that no other menu is open.
        for (int i = 0; i < 3; ++i)
            if ((m_menus[i]->GetState() & kZtButtonStateMenuOpen) != 0) open = open == -1 ? i : 99;
        return open;
    }
    ZtButton* m_menus[3] = {};
    ZtDispatcher* m_saved_dispatcher = nullptr;
    ZtStackList m_open_stacks;
    ZtStackList* m_saved_open_stacks = nullptr;
};

TEST_F(PulldownBarTest, ArrowKeysMoveToTheNextPulldownCycling)
{
    struct Case
    {
        int from;
        uint32_t key;
        int to;
    } const kCases[] = {
        {0, 0xFF53, 1},  // right
        {1, 0xFF09, 2},  // tab
        {2, 0xFF53, 0},  // right from the last comes round to the first
        {0, 0xFF51, 2},  // left from the first goes to the last
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << std::hex << c.key);
        m_menus[c.from]->MouseMove(m_menus[c.from]->GetRect().x + 5, 5);
        ASSERT_TRUE(m_menus[c.from]->MouseDown(1));
        // The release on the button keeps the menu open, so the arrow key meets a menu without a
        // mouse button held down.
        m_menus[c.from]->MouseUp(1, false);
        ASSERT_EQ(OpenOne(), c.from);
        EXPECT_TRUE(m_menus[c.from]->KeyDown(ZtSTR(""), c.key));
        EXPECT_EQ(OpenOne(), c.to);
        ZtStack* menu = m_menus[c.to]->GetMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetCard()->GetFocused(), menu->GetCard()->GetNthObject(1, kZtChunkTypeButton, 0))
            << "opened from the keyboard, the first item has the focus";
        // Each row has to start with all menus closed, since OpenOne looks at the three buttons
        // together.
        m_menus[c.to]->CloseButtonMenu(true, true);
    }
    // A disabled pulldown is skipped.
    ZtExecContext context;
    m_menus[1]->SetDisabled(context, 0, true);
    m_menus[0]->MouseMove(5, 5);
    m_menus[0]->MouseDown(1);
    m_menus[0]->MouseUp(1, false);
    m_menus[0]->KeyDown(ZtSTR(""), 0xFF53);
    // Right from File passes over the disabled Edit and reaches View. The depth of 1 shows that
    // File's menu was closed in turn and not left open beneath.
    EXPECT_EQ(OpenOne(), 2);
    EXPECT_EQ(g_buttonMenuDepth, 1u);
}

TEST_F(PulldownBarTest, AltWithAnotherMenusMnemonicOpensThatMenu)
{
    m_menus[0]->MouseMove(5, 5);
    m_menus[0]->MouseDown(1);
    m_menus[0]->MouseUp(1, false);
    ASSERT_EQ(OpenOne(), 0);
    EXPECT_TRUE(m_menus[0]->KeyDown(ZtSTR("v"), 'v')) << "without alt the key stays the open menu's";
    EXPECT_EQ(OpenOne(), 0);
    // Bit 4 of the modifier state is alt. It is set just around this one key, because the global
    // would otherwise affect whatever keys follow.
    g_modifierState = 4;
    EXPECT_TRUE(m_menus[0]->KeyDown(ZtSTR("v"), 'v'));
    g_modifierState = 0;
    EXPECT_EQ(OpenOne(), 2);
    EXPECT_EQ(g_buttonMenuDepth, 1u);
}

TEST_F(PulldownBarTest, DraggingOntoTheNextPulldownOpensItsMenu)
{
    m_menus[0]->MouseMove(5, 5);
    ASSERT_TRUE(m_menus[0]->MouseDown(1));
    ASSERT_EQ(OpenOne(), 0);
    // The move is still sent to File, which was pressed, with 175 lying on View. File hands over
    // the press, closes its own menu and loses its pressed and armed states; the dispatcher's menu
    // owner changes along with it.
    EXPECT_TRUE(m_menus[0]->MouseMove(175, 5));
    EXPECT_EQ(OpenOne(), 2);
    EXPECT_NE(m_menus[2]->GetState() & kZtButtonStatePressed, 0u) << "the press carries over";
    EXPECT_EQ(m_menus[0]->GetState() & (kZtButtonStatePressed | kZtButtonStateArmed), 0u);
    EXPECT_EQ(g_buttonMenuDepth, 1u);
    EXPECT_EQ(m_dispatcher.GetMenuOwner(), m_menus[2]);
}

TEST_F(PulldownBarTest, APopupReleasedWhereItOpenedStaysOpen)
{
    ZtButton* popup = m_menus[1];
    SetProperty(*popup, 479, "popup");
    popup->MouseMove(85, 5);
    g_mousePosition = {85, 5};
    ASSERT_TRUE(popup->MouseDown(1));
    ASSERT_NE(popup->GetState() & kZtButtonStateMenuOpen, 0u);
    // The first release is 2 and 3 pixels from the opening point, near enough to count as a plain
    // click that leaves the popup open. The second one, at 120, 60, is far away and closes it. The
    // global position is set separately because the moves do not update it.
    g_mousePosition = {87, 8};
    popup->MouseUp(1, false);
    EXPECT_NE(popup->GetState() & kZtButtonStateMenuOpen, 0u) << "within the drag distance";
    g_mousePosition = {120, 60};
    popup->MouseMove(120, 60);
    popup->MouseUp(1, false);
    EXPECT_EQ(popup->GetState() & kZtButtonStateMenuOpen, 0u);
}

TEST_F(ComboBoxTest, AReleaseOnALineOfTheListPicksIt)
{
    ZtButton* button = PlaceCombo("Colour", {0, 0, 100, 22}, "");
    SetProperty(*button, 567, "red\ngreen\nblue");
    m_card->Open();
    g_mouseStack = m_stack;
    g_eventTime = 1000;
    button->MouseMove(95, 5);
    ASSERT_TRUE(button->MouseDown(1));
    ZtStack* menu = button->GetMenu();
    ASSERT_NE(menu, nullptr);
    // A release 100 after the press still belongs to the press that opened the list. The one at
    // 1500, after a press of its own, counts as a choice.
    g_eventTime = 1100;
    button->MouseUp(1, false);
    EXPECT_NE(button->GetState() & kZtButtonStateMenuOpen, 0u) << "the release of the opening press";

    // The pointer over the list's first line, which shows below the button, hilites it; the
    // release picks it.
    int32_t line = button->GetEffectiveTextHeight();
    // The y is made up of the button's height of 22, the list's top margin of 6 and half a line,
    // which is the middle of the first line. The positions are those of the button's stack, and
    // the button maps them into the list.
    EXPECT_TRUE(button->MouseMove(10, 22 + 6 + line / 2));
    ZtTestClearLog();
    g_eventTime = 1500;
    button->MouseDown(1);
    button->MouseUp(1, false);
    EXPECT_EQ(button->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(Text(button->GetLabel()), "red");
    EXPECT_EQ(EntryText(*button), "red");
    EXPECT_EQ(button->GetMenuHistory(), 1u);
    EXPECT_EQ(ZtTestLoggedValues(), std::vector<std::string>{"pick red/"});
    // The event time is a global and goes back to 0, so later tests do not measure their clicks
    // against it.
    g_eventTime = 0;
    m_card->Close();
}

TEST_F(ComboBoxTest, TheButtonsTextCantSelectAndMarginSettersReachItsEntry)
{
    ZtButton* button = PlaceCombo("Font", {0, 0, 120, 24}, "a");
    ZtExecContext context;
    // Set before the entry exists, the flag has to be applied when the entry is made. The changes
    // after opening test the other path, where a setter of the button passes its value on to the
    // existing entry.
    button->SetCantSelect(context, true);
    m_card->Open();
    ZtField* entry = button->GetEntryField();
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->GetExtraFlags() & kZtObjectExtraFlagCantSelect, 0u) << "made with the button's flag";
    button->SetCantSelect(context, false);
    EXPECT_EQ(entry->GetExtraFlags() & kZtObjectExtraFlagCantSelect, 0u);
    const uint16_t size = 20;
    button->SetTextSize(context, &size);
    uint16_t entry_size = 0;
    entry->GetEffectiveTextSize(context, entry_size);
    EXPECT_EQ(entry_size, 20);
    button->SetMargins(ZtMargins{1, 7, 8, 9, 10});
    EXPECT_EQ(entry->GetLeftMargin(), 7);
    EXPECT_EQ(entry->GetBottomMargin(), 10);
    m_card->Close();
}

// ---- Pointer positions handed from a button's stack to its menu's.

TEST_F(PulldownBarTest, PositionsReachTheMenuThroughBothWindowsOrigins)
{
    ZtButton* edit = m_menus[1];
    ZtStack* menu = PressEdit();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetRect().x, 180) << "placed against the button where the button shows";
    EXPECT_EQ(menu->GetRect().y, 70);
    // Index 0 is a placeholder, so the items can be addressed by the same 1-based numbers that
    // `armed` uses.
    ZtButton* items[] = {nullptr, Item(menu, 1), Item(menu, 2)};
    ASSERT_NE(items[2], nullptr);

    // Points of the button's stack, which shows at 100, 50 on the screen; the menu shows at 180, 70,
    // so a point lies 80 further left and 20 higher in the menu's stack. The menu is 51 wide, its
    // items 22 high from 2 and from 24 down.
    struct Case
    {
        int32_t x, y;
        int armed;  // the item armed after the move, 0 for none
    } const kCases[] = {
        {90, 32, 1},   // the menu's 10, 12; unmapped it would lie right of the menu
        {90, 54, 2},
        {125, 45, 2},
        {90, 12, 0},   // on the button itself
        {140, 40, 0},  // right of the menu
    };
    // To check a row, take 80 off x and 20 off y. 90, 54 becomes 10, 34 in the second item, 125,
    // 45 becomes 45, 25 just inside it, and 140, 40 becomes 60, 20, beyond the width of 51. 90, 12
    // becomes 10, -8, above the menu. The menu stays open in all rows.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_TRUE(edit->MouseMove(c.x, c.y));
        EXPECT_EQ(OpenOne(), 1);
        EXPECT_EQ(Armed(items[1]), c.armed == 1);
        EXPECT_EQ(Armed(items[2]), c.armed == 2);
    }

    // A double press (held down) goes to the menu only from over the menu's window.
    g_buttonState = 1;
    edit->MouseMove(140, 40);
    edit->MouseDoubleDown(1);
    EXPECT_FALSE(menu->GetCard()->IsPressed());
    edit->MouseMove(90, 32);
    edit->MouseDoubleDown(1);
    EXPECT_TRUE(menu->GetCard()->IsPressed());
    g_buttonState = 0;
}

TEST_F(PulldownBarTest, AnOptionMenuOpeningUnderThePointerArmsTheItemThere)
{
    g_lookAndFeel = 2;
    m_stack->ApplyRequestedRect({100, 50, 400, 300});
    ZtButton* size = m_menus[2];
    SetProperty(*size, 479, "option");
    SetProperty(*size, 567, "Small\nMedium\nLarge");
    // The chosen item is Medium. An option menu is placed so that this item covers the button,
    // which puts it under the pointer.
    SetProperty(*size, 477, "2");
    size->MouseMove(200, 10);
    // The first opening only serves to get the menu's window to its place. The menu is kept after
    // closing, so the same `menu` pointer is valid for the second opening.
    ASSERT_TRUE(size->MouseDown(1));
    size->MouseUp(1, false);
    ZtStack* menu = size->GetMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(size->GetState() & kZtButtonStateMenuOpen, 0u) << "the opening release is ignored";
    size->CloseButtonMenu(true, true);

    // Opened again, its window already lies where the menu goes: the chosen item is centred on
    // the button, under the pointer, and the menu sees the pointer there at once.
    ASSERT_TRUE(size->MouseDown(1));
    ZtRectangle placed = menu->GetRect();
    ZtRectangle chosen = Item(menu, 2)->GetRect();
    // The left side is the item's middle on the screen: the menu's position, the item's position
    // in it and half the item's height. The right side is the middle of the button, the stack's 50
    // plus half of the button's 20.
    EXPECT_EQ(placed.y + chosen.y + chosen.height / 2, 50 + 10) << "the chosen item's middle";
    EXPECT_TRUE(Armed(Item(menu, 2)));
    EXPECT_EQ(menu->GetCard()->GetMouseObject(), Item(menu, 2));
    EXPECT_FALSE(Armed(Item(menu, 1)));
}

TEST_F(PulldownBarTest, ReleasesOverTheCascadesLeadingToASubmenuKeepItOpen)
{
    m_stack->ApplyRequestedRect({100, 50, 400, 300});
    ZtButton* file = m_menus[0];
    // The logging script is not needed here, as the test looks at open menus and not at messages.
    SetScript(*file, "");
    SetProperty(*file, 567, "Format\n\tStyle\n\t\tBold\n\t\tItalic\n\tSize\nOther");
    file->MouseMove(5, 5);
    ASSERT_TRUE(file->MouseDown(1));
    ZtStack* menu = file->GetMenu();
    ASSERT_NE(menu, nullptr);
    ZtButton* format = Item(menu, 1);

    // Onto Format: the cascade arms, opens its submenu beside it and marks its card; back on the
    // first menu's edge beside Other it closes the submenu and clears the mark.
    EXPECT_FALSE(menu->GetCard()->IsMenuArmed());
    file->MouseMove(10, 32);
    // The depth counts the open menus on the way down: 1 for File's own, 2 with Format's submenu
    // and 3 with the one under Style.
    ASSERT_NE(format->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(g_buttonMenuDepth, 2u);
    EXPECT_TRUE(menu->GetCard()->IsMenuArmed());
    ZtStack* styles = format->GetMenu();
    EXPECT_GE(styles->GetRect().x, menu->GetRect().x + format->GetRect().x + format->GetRect().width - 4)
        << "beside the item where it shows";
    file->MouseMove(1, 54);
    EXPECT_EQ(format->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(g_buttonMenuDepth, 1u);
    EXPECT_FALSE(menu->GetCard()->IsMenuArmed());

    // Onto Format again, then onto Style in its submenu, through both menus' windows.
    file->MouseMove(10, 32);
    ASSERT_EQ(g_buttonMenuDepth, 2u);
    ZtButton* style = Item(styles, 1);
    // The point 10, 12 of the submenu lies in its first item. Adding the submenu's place on the
    // screen and taking off the stack's 100, 50 gives it in the coordinates that File expects, so
    // it has to be mapped down through both menus.
    file->MouseMove(styles->GetRect().x + 10 - 100, styles->GetRect().y + 12 - 50);
    ASSERT_NE(style->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(g_buttonMenuDepth, 3u);

    // Released back over Format, outside Style's own row: nothing is picked and every level stays.
    file->MouseMove(10, 32);
    file->MouseUp(1, false);
    EXPECT_EQ(g_buttonMenuDepth, 3u);
    EXPECT_NE(style->GetState() & kZtButtonStateMenuOpen, 0u);

    // A release away from every menu closes them all.
    file->MouseMove(390, 290);
    file->MouseUp(1, false);
    EXPECT_EQ(OpenOne(), -1);
    EXPECT_EQ(g_buttonMenuDepth, 0u);
}

TEST_F(PulldownBarTest, RightOpensTheFocusedCascadesSubmenuAndLeftClosesIt)
{
    m_stack->ApplyRequestedRect({100, 50, 400, 300});
    ZtButton* file = m_menus[0];
    SetProperty(*file, 567, "Format\n\tBold\nOther");
    file->MouseMove(5, 5);
    ASSERT_TRUE(file->MouseDown(1));
    file->MouseUp(1, false);
    ZtStack* menu = file->GetMenu();
    ASSERT_NE(menu, nullptr);
    ZtButton* format = Item(menu, 1);
    ASSERT_EQ(menu->GetCard()->GetFocused(), format) << "kept open with its first item focused";
    EXPECT_TRUE(file->KeyDown(ZtSTR(""), 0xFF53));
    ASSERT_NE(format->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(g_buttonMenuDepth, 2u);
    EXPECT_EQ(format->GetMenu()->GetCard()->GetFocused(), Item(format->GetMenu(), 1))
        << "opened from the keyboard, the submenu starts at its first item";
    // With a submenu open, left closes just that and the depth drops from 2 to 1. File's menu
    // stays the open one; without a submenu the same key would move to another pulldown of the
    // bar.
    EXPECT_TRUE(file->KeyDown(ZtSTR(""), 0xFF51));
    EXPECT_EQ(format->GetState() & kZtButtonStateMenuOpen, 0u);
    EXPECT_EQ(OpenOne(), 0);
    EXPECT_EQ(g_buttonMenuDepth, 1u);
}

TEST_F(PulldownBarTest, EveryWayASubmenuClosesClearsItsCardsArmedMark)
{
    m_stack->ApplyRequestedRect({100, 50, 400, 300});
    ZtButton* file = m_menus[0];
    SetScript(*file, "");
    SetProperty(*file, 567, "Format\n\tBold\nSize\n\tSmall\nOther");
    // Format, Size and Other lie on rows 22, 44 and 66 of the button's stack.
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the button
        // as their argument. Each one ends the open submenu in a different way.
        void (*close)(ZtButton* file);
        bool size_open; // the other cascade took over
    } const kCases[] = {
        {"the pointer onto a plain item", [](ZtButton* b) { b->MouseMove(10, 76); }, false},
        {"the pointer onto another cascade", [](ZtButton* b) { b->MouseMove(10, 54); }, true},
        {"left", [](ZtButton* b) { b->KeyDown(ZtSTR(""), 0xFF51); }, false},
        {"escape", [](ZtButton* b) { b->KeyDown(ZtSTR(""), 0xFF1B); }, false},
        {"a release away from the menus",
         [](ZtButton* b) {
             b->MouseMove(390, 290);
             b->MouseUp(1, false);
         },
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        file->MouseMove(5, 5);
        ASSERT_TRUE(file->MouseDown(1));
        ZtStack* menu = file->GetMenu();
        ASSERT_NE(menu, nullptr);
        file->MouseMove(10, 32);
        ASSERT_NE(Item(menu, 1)->GetState() & kZtButtonStateMenuOpen, 0u);
        ASSERT_TRUE(menu->GetCard()->IsMenuArmed());
        c.close(file);
        // The mark on the menu's card has to match what is open: after moving onto Size it is
        // still set, now for Size's submenu, and in the other rows it is gone.
        EXPECT_EQ(Item(menu, 1)->GetState() & kZtButtonStateMenuOpen, 0u);
        EXPECT_EQ((Item(menu, 2)->GetState() & kZtButtonStateMenuOpen) != 0, c.size_open);
        EXPECT_EQ(menu->GetCard()->IsMenuArmed(), c.size_open);
        // Ends every row with all menus closed, so the next press opens the menu afresh. In the
        // last row the menus are closed already, and a second release must leave that as it is.
        file->MouseMove(390, 290);
        file->MouseUp(1, false);
        EXPECT_EQ(OpenOne(), -1);
        EXPECT_FALSE(menu->GetCard()->IsMenuArmed());
        EXPECT_EQ(g_buttonMenuDepth, 0u);
    }
}

TEST_F(PulldownBarTest, AReleaseOnTheButtonUnderItsMenusWindowIsTheMenus)
{
    ZtButton* edit = m_menus[1];
    ZtStack* menu = PressEdit();
    ASSERT_NE(menu, nullptr);
    // The menu's window moved up over the left of the button: 80 to 131 across and -5 down in the
    // button's stack.
    ZtRectangle over = menu->GetRect();
    over.y = 45;
    // Both the stored rectangle and the one applied to the window are changed, so the menu lies at
    // y 45 on the screen, 5 above the stack's top, while the button stays where it is.
    menu->ZtObject::SetRect(over);
    menu->ApplyRequestedRect(over);
    struct Case
    {
        int32_t x, y;
        bool open;
        std::vector<std::string> log;
    } const kCases[] = {
        {150, 5, true, {}},                     // on the button beside the menu: kept open
        {90, 10, false, {"up 1", "pick One/"}}, // on the button under the menu: the menu's first item
    };
    // The order matters: the first release keeps the menu open, and the second row depends on
    // that, as there is just one press for both. 90, 10 of the stack is 190, 60 on the screen and
    // 10, 15 in the menu, inside its first item. 150, 5 is 70 across in the menu, beyond its
    // width.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ZtTestClearLog();
        edit->MouseMove(c.x, c.y);
        edit->MouseUp(1, false);
        EXPECT_EQ((edit->GetState() & kZtButtonStateMenuOpen) != 0, c.open);
        EXPECT_EQ(ZtTestLoggedValues(), c.log);
    }
}

// ---- Menus in real windows.

// The menu bar over a real screen: the menus open in windows of their own, which are read back
// from the display when one is open and from the window table otherwise.
class LiveMenuTest : public PulldownBarTest
{
protected:
    void SetUp() override
    {
        PulldownBarTest::SetUp();
        // The base fixture has already opened the card and set up the buttons by now. Only what
        // happens afterwards, the opening of menus, runs with this screen and with the user
        // interface enabled.
        m_screen = new ZtWindowsScreen;
        ASSERT_TRUE(m_screen->Open());
        m_saved_screen = std::exchange(g_screen, m_screen);
        m_saved_no_ui = std::exchange(g_noUi, false);
    }
    void TearDown() override
    {
        // The menus' windows go while their screen is there.
        for (ZtButton* menu : m_menus) {
            menu->CloseButtonMenu(false, true);
            // Closing hides a menu but the button keeps it, so each one is freed as well. After
            // that the former screen is put back, and this one can be closed and deleted.
            menu->FreeMenu(true);
        }
        g_screen = m_saved_screen;
        g_noUi = m_saved_no_ui;
        m_screen->Close(true);
        delete m_screen;
        PulldownBarTest::TearDown();
    }
    // Where the menu's window shows its content on the screen.
    ZtPoint WindowOrigin(ZtStack* menu)
    {
        HWND window = static_cast<HWND>(m_screen->GetNativeWindowHandle(menu->GetWindow()));
        EXPECT_NE(window, nullptr);
        Window x_window = Window(ZtWin32GetXWindow(window));
        // No X window behind the handle means that no display is in use, and the position comes
        // from the window table through ClientToScreen.
        if (x_window == 0) {
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            return ZtPoint{int16_t(origin.x), int16_t(origin.y)};
        }
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return ZtPoint{INT16_MIN, INT16_MIN};
        // The position is asked over a connection of its own. The platform layer's connection has
        // to be synchronized first, so that a move it has requested has reached the server before
        // the question is put.
        ZtWin32SyncDisplay();
        // The smallest 16 bit value stands for a failed query. No expected position has it, so the
        // comparison fails visibly instead of matching by chance.
        int x = INT16_MIN, y = INT16_MIN;
        Window child = 0;
        XTranslateCoordinates(display, x_window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XCloseDisplay(display);
        return ZtPoint{int16_t(x), int16_t(y)};
    }
    // Moves the pointer on the screen, and on the display when one is open.
    void PutPointer(ZtPoint point)
    {
        m_screen->PlatformSetMouse(point.x, point.y);
        // The hidden window shows whether a display is in use at all; without one the pointer
        // inside the screen object is all there is to move.
        Display* display =
            ZtWin32GetXWindow(m_screen->GetHiddenWindow()) != 0 ? XOpenDisplay(nullptr) : nullptr;
        if (display == nullptr) return;
        // With no source window given, the pointer goes to this point of the root window wherever
        // it was before. XSync waits until the server has handled the request, so the pointer is
        // in place when the connection closes.
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, point.x, point.y);
        XSync(display, False);
        XCloseDisplay(display);
    }
    ZtWindowsScreen* m_screen = nullptr;
    ZtScreen* m_saved_screen = nullptr;
    bool m_saved_no_ui = false;
};

TEST_F(LiveMenuTest, AMenusWindowOpensWhereTheMenuWasPlaced)
{
    m_stack->ApplyRequestedRect({100, 50, 400, 300});
    ZtButton* edit = m_menus[1];
    SetProperty(*m_menus[2], 479, "popup");
    struct Case
    {
        ZtButton* button;
        ZtPoint pointer; // on the screen
        ZtPoint at;      // where the menu's window shows
    } const kCases[] = {
        {edit, {190, 55}, {180, 70}},         // below the button, where the button shows
        {m_menus[2], {300, 120}, {300, 120}}, // at the pointer
        {edit, {190, 55}, {180, 70}},         // again, from where the popup left its window
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << Text(ZtNameGetString(c.button->GetName())));
        // The pointer is put in place in three ways: on the screen, as a move to the button and in
        // the global mouse position. The latter two count from the stack's corner, so 100 and 50
        // are taken off.
        PutPointer(c.pointer);
        c.button->MouseMove(c.pointer.x - 100, c.pointer.y - 50);
        g_mousePosition = {int16_t(c.pointer.x - 100), int16_t(c.pointer.y - 50)};
        ASSERT_TRUE(c.button->MouseDown(1));
        ZtStack* menu = c.button->GetMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetWindow(), nullptr);
        // The menu's own rectangle and the position of its real window are compared separately,
        // because the rectangle could be right while the window stayed where the previous menu had
        // left it.
        EXPECT_EQ(menu->GetRect().x, c.at.x);
        EXPECT_EQ(menu->GetRect().y, c.at.y);
        ZtPoint shown = WindowOrigin(menu);
        EXPECT_EQ(shown.x, c.at.x);
        EXPECT_EQ(shown.y, c.at.y);
        // Released away from the button and the menu, it closes.
        c.button->MouseMove(390, 290);
        g_mousePosition = {390, 290};
        c.button->MouseUp(1, false);
        EXPECT_EQ(OpenOne(), -1);
    }
}
