// The image's pointer input by tool (browse messages with the pixel hit test, the natural-size
// resize of the pointer tool), its timer (animation frames, marching outlines), the users it tells
// of changes, and the file its "filename" names.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/controls/image_operations.h"
#include "engine/controls/paint_tools.h"
#include "engine/core/engine_names.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/image/image_rep.h"
#include "engine/graphics/layer/raster.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/script/exec_context.h"
#include "engine/script/variable.h"
#include "engine/system/system.h"
#include "tests/support/codec_test_support.h"
#include "tests/support/control_card_fixture.h"
#include "tests/support/script_test_doubles.h"

namespace {

using Pixels = std::vector<uint32_t>;
using Log = std::vector<std::string>;

// A screen whose modifier keys the test holds and that keeps the size and hot spot of the last
// cursor it was asked to make.
class KeyScreen : public ZtScreen
{
public:
    uint8_t QueryModifiers() override { return modifiers; }
    // The test has no real cursor to return, so it hands back the address of its own field as a
    // handle that is merely not null. The cast back to ZtGImageRef lets the size be read here,
    // before the call returns.
    ZtCursorRef CreateCursor(void* image, int16_t hot_x, int16_t hot_y) override
    {
        auto* picture = static_cast<ZtGImageRef>(image);
        cursor_width = ZtGImageGetWidth(picture);
        cursor_height = ZtGImageGetHeight(picture);
        cursor_hot = {hot_x, hot_y};
        return reinterpret_cast<ZtCursorRef>(&cursor_width);
    }
    uint8_t modifiers = 0;
    uint32_t cursor_width = 0, cursor_height = 0;
    ZtPoint cursor_hot = {0, 0};
};

// Fixture that puts its own screen and a switched-off grid in place of the globals for the length
// of one test. GoogleTest builds a new fixture object for each test, so the modifiers and recorded
// cursor in m_screen start from zero each time.
class ImageEventsTest : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        // Saved after the base SetUp has run and put back before the base TearDown, so the base
        // class finds the same screen at its end as it left at its start.
        m_saved_screen = g_screen;
        g_screen = &m_screen;
        m_saved_grid = g_grid;
        // The drags below expect an edge to land exactly where the mouse went, such as 10 to 6, so
        // positions must not depend on a grid.
        g_grid = false;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once, possibly with the button held or a selection
        // running. Clearing the shared state here keeps that from reaching the next test.
        g_buttonState = 0;
        g_grid = m_saved_grid;
        g_editedImage = nullptr;
        g_selectionImage = nullptr;
        g_paintSavedTool = 0;
        g_imageAntsPhase = 0;
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }

    // An image on the card at (x, y) showing `pixels`, rows of `width`.
    ZtImage* Place(int16_t x, int16_t y, uint32_t width, uint32_t height, const Pixels& pixels,
                   const char* script = nullptr)
    {
        auto* image = new ZtImage;
        ZtImageBitmap* bitmap = nullptr;
        EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
        for (uint32_t i = 0; i < width * height; i++)
            bitmap->pixels[i] = pixels[i];
        // Has to follow the loop above, because it judges the pixels that are in the bitmap when
        // it is called.
        ZtImageBitmapCheckTransparency(bitmap);
        EXPECT_TRUE(image->SetBitmap(bitmap, 1.0));
        // The caller still owns the bitmap after SetBitmap and destroys it here; from now on the
        // tests reach the picture through the image alone.
        ZtImageBitmapDestroy(bitmap);
        // Naming the base class makes this a direct call, with no virtual dispatch, that sets the
        // rectangle to the picture's own size.
        image->ZtObject::SetRect({x, y, uint16_t(width), uint16_t(height)});
        image->StoreId(m_stack->NewId());
        if (script != nullptr) {
            ZtStringRef text = ZtTestString(script);
            image->SetScriptText(text);
            ZtValueRelease(text);
        }
        // From here the image is a child of the card. A test that wants it gone earlier calls
        // RemoveChild first and then deletes it itself.
        EXPECT_TRUE(m_card->InsertChild(image, nullptr));
        return image;
    }
    // The stack opened for editing, where the pointer tool applies.
    void OpenForEditing() { ASSERT_EQ(m_stack->OpenWithMode(m_stack->GetRect(), 1), 1u); }
    // The first row of what the image shows, straight.
    static Pixels FirstRow(ZtImage& image)
    {
        ZtImageBitmap* bitmap = nullptr;
        // A failed lock gives an empty row, which cannot equal the non-empty rows the tests
        // expect, so the failure shows up in their comparison.
        if (!image.LockBitmapTransformed(false, true, nullptr, bitmap)) return {};
        // Copied before UnlockBitmap, since the pixels are only borrowed while the lock is held.
        // The first `width` values are the top row.
        Pixels row(bitmap->pixels, bitmap->pixels + bitmap->width);
        image.UnlockBitmap(bitmap);
        return row;
    }

    KeyScreen m_screen;
    ZtScreen* m_saved_screen = nullptr;
    bool m_saved_grid = false;
};

// Each handler appends one line to $log, so a press and release of button 1 over an opaque pixel
// reads back as "down 1", "up 1". The order of the lines is the order of the messages.
constexpr const char* kLoggingScript = "on mouseDown b\nput \"down \" & b & cr after $log\nend mouseDown\n"
                                       "on mouseUp b\nput \"up \" & b & cr after $log\nend mouseUp\n"
                                       "on mouseRelease b\nput \"release \" & b & cr after $log\n"
                                       "end mouseRelease\n";

// Two things decide between mouseUp and mouseRelease: the `outside` argument and the pixel under
// the mouse. At x 11 the release is inside the rectangle, yet the clear pixel turns it into a
// mouseRelease.
TEST_F(ImageEventsTest, BrowseReleasesCountAsInsideOnlyOverAPixelThatShows)
{
    // 2 by 1: an opaque pixel at (10, 10) and a clear one at (11, 10).
    ZtImage* image = Place(10, 10, 2, 1, {0xFF336699, 0x00000000}, kLoggingScript);
    // Opened without OpenForEditing, so presses go to the script as messages and do not select or
    // resize the image.
    m_card->Open();
    struct Case
    {
        uint16_t button;
        int16_t x;
        bool outside;
        Log log;
    } const kCases[] = {
        {1, 10, false, {"down 1", "up 1"}},      {1, 10, true, {"down 1", "release 1"}},
        {1, 11, false, {"down 1", "release 1"}}, {3, 10, false, {"down 3", "up 3"}},
        {2, 10, false, {"down 2", "up 2"}},      {4, 10, false, {}},
    };
    for (const Case& c : kCases) {
        // One image serves all cases, so the log of the case before must go first.
        ZtTestClearLog();
        // MouseDown and MouseUp take no position; the hit test works from the one recorded here.
        // Row 10 is the image's only row.
        image->RecordMousePosition(c.x, 10);
        // Button 4 is taken as well, although its expected log is empty: the return value says the
        // press was handled, not that a message was sent.
        EXPECT_TRUE(image->MouseDown(c.button));
        EXPECT_FALSE(image->MouseDown(c.button)) << "a second press while down is not taken";
        EXPECT_TRUE(image->MouseUp(c.button, c.outside));
        EXPECT_FALSE(image->MouseUp(c.button, c.outside)) << "a release without a press is not taken";
        EXPECT_EQ(ZtTestLoggedValues(), c.log) << c.button << " at " << c.x;
    }
    m_card->Close();
}

// With the modifier held, a drag changes the rectangle while the picture stays as it is, and the
// release then cuts or extends the picture to fit. Numbered columns show which side lost or gained
// pixels, which the width alone would not.
TEST_F(ImageEventsTest, AControlDragOfAHandleResizesWithoutScalingAndCropsOnRelease)
{
    // 16 by 16, each column its own colour: column c is 0xFF000000 | (c + 1).
    constexpr uint32_t kSide = 16;
    Pixels pixels;
    for (uint32_t y = 0; y < kSide; y++)
        for (uint32_t x = 0; x < kSide; x++)
            pixels.push_back(0xFF000000u | (x + 1));
    // Builds an expected row from runs of (first colour, count), where a first of 0 stands for
    // clear pixels. {{0, 4}, {1, 16}} gives 4 clear pixels and then columns 1 to 16, 20 in all;
    // {{5, 12}} gives columns 5 to 16.
    auto columns = [](std::initializer_list<std::pair<uint32_t, uint32_t>> runs) {
        Pixels row;
        for (auto [first, count] : runs)
            for (uint32_t i = 0; i < count; i++)
                row.push_back(first == 0 ? 0u : 0xFF000000u | (first + i));
        return row;
    };
    struct Case
    {
        const char* what;
        int16_t press_x; // on the middle handle of the left (10) or right (26) edge
        int16_t to_x;
        uint8_t modifiers;
        // The opposite edge stays put. Dragging the left edge from 10 to 6 leaves the right one at
        // 26, so the width is 26 - 6 = 20; dragging it to 14 gives 26 - 14 = 12 and loses columns
        // 1 to 4.
        int16_t left;
        uint16_t width;
        Pixels row; // 0 for clear pixels
    } const kCases[] = {
        {"left edge out", 10, 6, 2, 6, 20, columns({{0, 4}, {1, 16}})},
        {"left edge in", 10, 14, 2, 14, 12, columns({{5, 12}})},
        {"right edge out", 26, 30, 2, 10, 20, columns({{1, 16}, {0, 4}})},
        {"right edge in", 26, 22, 2, 10, 12, columns({{1, 12}})},
    };
    for (const Case& c : kCases) {
        // The release alters the picture itself, so each case needs a new image with all 16
        // columns.
        ZtImage* image = Place(10, 10, kSide, kSide, pixels);
        OpenForEditing();
        g_tool = kZtToolPointer;
        image->SetState(kZtControlStateSelected, true);
        // Set before the press and left in place through the release, so the whole drag sees the
        // same keys through QueryModifiers.
        m_screen.modifiers = c.modifiers;
        g_buttonState = 1;
        // The image spans 10 to 26 in both directions, so y 18 is the middle of its height, where
        // the side handles sit.
        image->RecordMousePosition(c.press_x, 18);
        ASSERT_TRUE(image->MouseDown(1)) << c.what;
        // Proves that the press caught a handle. Without this check, a press that did something
        // else would only show later as a puzzling size.
        ASSERT_NE(image->GetState() & kZtControlStateResizing, 0u) << c.what;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(image->MouseMove(c.to_x, 18));
        image->GetNaturalSize(width, height);
        EXPECT_EQ(width, kSide) << c.what << ": the picture keeps its size while the resize runs";
        g_buttonState = 0;
        EXPECT_TRUE(image->MouseUp(1, false));
        ZtRectangle rect = image->GetRect();
        EXPECT_EQ(rect.x, c.left) << c.what;
        EXPECT_EQ(rect.width, c.width) << c.what;
        // Natural size and rectangle now agree, 20 or 12 wide by case, whereas during the drag the
        // natural width was still 16.
        image->GetNaturalSize(width, height);
        EXPECT_EQ(width, c.width) << c.what << ": the picture was cut or extended";
        EXPECT_EQ(height, kSide) << c.what;
        EXPECT_EQ(FirstRow(*image), c.row) << c.what;
        // The stack is closed before the image is taken off the card and deleted, and the next
        // round opens it again for its own image.
        m_stack->Close();
        m_card->RemoveChild(image);
        delete image;
    }
}

// The counterpart of the control drag: m_screen.modifiers is left at 0, so the rectangle grows and
// the picture is stretched to fill it without being altered.
TEST_F(ImageEventsTest, APlainDragOfAHandleScalesThePicture)
{
    // With one colour throughout, stretching cannot produce a new one, so the expected row holds
    // whichever way the scaling picks or mixes pixels.
    Pixels pixels(16 * 16, 0xFF102030);
    ZtImage* image = Place(10, 10, 16, 16, pixels);
    OpenForEditing();
    g_tool = kZtToolPointer;
    image->SetState(kZtControlStateSelected, true);
    g_buttonState = 1;
    image->RecordMousePosition(26, 18);
    ASSERT_TRUE(image->MouseDown(1));
    EXPECT_TRUE(image->MouseMove(34, 18));
    g_buttonState = 0;
    EXPECT_TRUE(image->MouseUp(1, false));
    uint32_t width = 0, height = 0;
    image->GetNaturalSize(width, height);
    EXPECT_EQ(width, 16u) << "the content is not changed";
    // The right edge went from 26 to 34 while the left stayed at 10, so the width is 34 - 10 = 24.
    EXPECT_EQ(image->GetRect().width, 24);
    EXPECT_EQ(FirstRow(*image), Pixels(24, 0xFF102030));
    m_stack->Close();
}

TEST_F(ImageEventsTest, TheTimerStepsAnimationsAndTheMarchingOutlines)
{
    ZtTestGifSpec spec;
    for (int i = 0; i < 3; i++) {
        ZtTestGifFrame frame;
        frame.indexes = {uint8_t(i % 2)};
        frame.control = true;
        frame.delay = 5;
        spec.frames.push_back(frame);
    }
    std::vector<uint8_t> bytes = ZtTestEncodeGif(spec);
    auto* image = new ZtImage;
    image->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(image, nullptr));
    ASSERT_TRUE(image->ReplaceBitmap(bytes.data(), bytes.size()));
    image->NoteContentChanged();
    EXPECT_EQ(image->m_repeat_count, -1) << "an animation without a stored count repeats for ever";
    m_card->Open();
    // The cases build on each other, as one image runs through all of them. The frame goes 1, 2
    // and back to 0 after the third of three, and the last two cases must leave it at 0.
    struct Case
    {
        bool visible;
        int16_t repeats_left;
        int16_t frame;
    } const kCases[] = {
        {true, -1, 1}, {true, -1, 2}, {true, -1, 0}, {false, -1, 0}, // hidden without users: no step
        {true, 0, 0},                                                // no repeats left: no step
    };
    for (const Case& c : kCases) {
        image->ChangeFlags(kZtObjectFlagVisible, c.visible);
        // Written directly to put the image at a chosen point of its repeats: -1 sets no limit and
        // 0 means none are left.
        image->m_remaining_repeats = c.repeats_left;
        image->Timer(g_nameInternal, nullptr);
        EXPECT_EQ(image->m_current_frame, c.frame) << c.visible << " " << c.repeats_left;
    }

    // With a selection running the same message marches the outlines instead.
    Pixels pixels(4 * 4, 0xFF000000);
    ZtImage* painted = Place(40, 10, 4, 4, pixels);
    painted->SelectAll();
    ASSERT_EQ(g_selectionImage, painted);
    // Nine steps are enough to see the phase wrap: it runs 1 to 7, is 0 at step 8 and 1 again at
    // step 9. This relies on the phase being 0 at the start, as TearDown leaves it.
    for (uint32_t step = 1; step <= 9; step++) {
        painted->Timer(g_nameInternal, nullptr);
        EXPECT_EQ(g_imageAntsPhase, step % 8);
    }
    painted->EndSelection();
    // Read after EndSelection, so that the timer call is the only thing between the two readings.
    uint32_t phase = g_imageAntsPhase;
    painted->Timer(g_nameInternal, nullptr);
    EXPECT_EQ(g_imageAntsPhase, phase) << "a still picture without a selection does nothing";
    m_card->Close();
}

// Follows the list of users through the ways an entry can end: the user is deleted, the user stops
// showing the image, or the image itself is deleted.
TEST_F(ImageEventsTest, UsersAreToldOfChangesUntilTheyStopShowingTheImage)
{
    ZtImage* image = Place(10, 10, 2, 2, Pixels(4, 0xFF000000));
    auto* button = new ZtButton;
    button->StoreId(m_stack->NewId());
    ASSERT_TRUE(m_card->InsertChild(button, nullptr));
    button->SetIconId(kZtButtonIconMain, image->GetId());
    m_card->Open();
    // The button stores only an id; UpdateIcon looks it up and yields the image, which the button
    // then keeps as its current icon.
    ASSERT_EQ(button->UpdateIcon(), image);
    // Never placed on the card. It is here only to be listed as a user and then deleted while
    // still in the list.
    auto* passer_by = new ZtImage;

    EXPECT_TRUE(image->AddReferrer(button));
    EXPECT_TRUE(image->AddReferrer(passer_by));
    EXPECT_TRUE(image->AddReferrer(button)) << "a user already listed moves to the front";
    delete passer_by; // a user that is gone is dropped, never called
    image->NotifyReferrers();
    EXPECT_TRUE(image->HasReferrers()) << "the button still shows the image";
    EXPECT_EQ(button->GetIcons()->current, image);

    button->SetIconId(kZtButtonIconMain, 0);
    // The button's new icon id is noticed during this call, which drops it from the list because
    // it no longer shows the image.
    image->NotifyReferrers();
    EXPECT_FALSE(image->HasReferrers()) << "a button without the icon leaves the list";

    // An image that goes away makes its users forget it.
    button->SetIconId(kZtButtonIconMain, image->GetId());
    ASSERT_EQ(button->UpdateIcon(), image);
    EXPECT_TRUE(image->HasReferrers()) << "a button that takes the image as its icon is listed";
    m_card->RemoveChild(image);
    delete image;
    // The button must not keep a pointer to the deleted image, so the image's removal has to reach
    // it without any call on the button.
    EXPECT_EQ(button->GetIcons()->current, nullptr);
    m_card->Close();
}

TEST_F(ImageEventsTest, AFileNameIsFoundBesideTheStackOrAsGiven)
{
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters
    // in place with the name it picked.
    char folder[] = "/tmp/zt_image_file_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/dot.png";
    {
        ZtImageBitmap* bitmap = nullptr;
        ASSERT_TRUE(ZtImageBitmapCreate(3, 2, bitmap));
        for (uint32_t i = 0; i < 6; i++)
            bitmap->pixels[i] = 0xFF204060;
        ZtDataRef png = nullptr;
        ASSERT_TRUE(ZtImageBitmapEncodePng(bitmap, png));
        ZtImageBitmapDestroy(bitmap);
        FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(ZtDataGetBytePtr(png), 1, ZtDataGetLength(png), out);
        std::fclose(out);
        ZtValueRelease(png);
    }
    // The test writes no file under this name. Only its folder matters, as the place where
    // relative names are looked up.
    const std::string stack_file = std::string(folder) + "/main.zts";
    // File images are opened through this replaceable function, which is set back to
    // ZtImageRepOpenFile once the cases are done.
    g_imageRepFileOpener = [](ZtStringRef path) { return ZtSystemOpenFile(path, 0, false, false, 0); };
    struct Case
    {
        bool saved_stack;
        std::string name;
        bool opens;
    } const kCases[] = {
        {false, file, true},
        {false, "file:" + file, true},
        {false, "BINFILE:" + file, true},
        {true, "dot.png", true},
        {true, "./dot.png", true},
        {false, "dot.png", false}, // a stack never saved has no folder
        {true, "missing.png", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ZtStringRef stack_path = ZtTestString(c.saved_stack ? stack_file.c_str() : "");
        // Set in each round, since the cases switch between a saved stack and one whose file name
        // is empty.
        m_stack->SetFileName(stack_path);
        ZtValueRelease(stack_path);
        auto* image = new ZtImage;
        image->StoreId(m_stack->NewId());
        ASSERT_TRUE(m_card->InsertChild(image, nullptr));
        ZtExecContext context;
        context.SetObject(image);
        ZtNameRef name = nullptr;
        ZtStringRef text = ZtTestString(c.name.c_str());
        ASSERT_TRUE(ZtNameCreate(text, name));
        ZtValueRelease(text);
        image->SetFileName(context, name);
        // Success and failure are both reported through the result variable: empty when the file
        // opened, a message when it did not.
        EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()),
                  c.opens ? "" : "could not open image");
        EXPECT_EQ(image->GetImageRep() != nullptr, c.opens);
        EXPECT_NE(image->GetFlags() & kZtImageFlagHasFileName, 0u)
            << "a file image even when it did not open";
        if (c.opens) {
            EXPECT_EQ(image->GetRect().width, 3) << "the rectangle takes the picture's size";
            EXPECT_EQ(image->GetRect().height, 2);
        }
        // The same name again changes nothing, the result included.
        ZtStringRef marker = ZtTestString("untouched");
        g_resultVariable->SetValue(marker);
        ZtValueRelease(marker);
        image->SetFileName(context, name);
        EXPECT_EQ(ZtTestValueText(context, g_resultVariable->GetValueRef()), "untouched");
        ZtValueRelease(name);
        m_card->RemoveChild(image);
        delete image;
    }
    g_imageRepFileOpener = ZtImageRepOpenFile;
    // The file goes first because rmdir refuses a folder that is not empty.
    std::remove(file.c_str());
    rmdir(folder);
}

// MakeCursor passes its picture to KeyScreen, which records what it got. At 64 by 40 the width
// must halve to fit 32, so the height becomes 20 and the hot spot (10, 20) becomes (5, 10); 32 by
// 32 just fits and is unchanged.
TEST_F(ImageEventsTest, CursorsKeepTheHotSpotAndShrinkToTheLargestCursor)
{
    struct Case
    {
        uint32_t width, height;
        int16_t hot_x, hot_y;
        uint32_t cursor_width, cursor_height;
        ZtPoint hot;
    } const kCases[] = {
        {16, 12, 3, 4, 16, 12, {3, 4}},
        {32, 32, 31, 1, 32, 32, {31, 1}},
        {64, 40, 10, 20, 32, 20, {5, 10}}, // the screen's largest cursor is 32 wide
    };
    for (const Case& c : kCases) {
        ZtImage* image = Place(0, 0, c.width, c.height, Pixels(c.width * c.height, 0xFF808080));
        image->m_xhot = c.hot_x;
        image->m_yhot = c.hot_y;
        ASSERT_NE(image->MakeCursor(), nullptr) << c.width;
        EXPECT_EQ(m_screen.cursor_width, c.cursor_width) << c.width;
        EXPECT_EQ(m_screen.cursor_height, c.cursor_height) << c.width;
        EXPECT_EQ(m_screen.cursor_hot.x, c.hot.x) << c.width;
        EXPECT_EQ(m_screen.cursor_hot.y, c.hot.y) << c.width;
        m_card->RemoveChild(image);
        delete image;
    }
    // An image without a picture has nothing to make a cursor from and answers null.
    ZtImage empty;
    EXPECT_EQ(empty.MakeCursor(), nullptr);
}

TEST_F(ImageEventsTest, APaintToolPressBeginsEditingAndPaintsWhereTheMouseIs)
{
    ZtImage* image = Place(10, 10, 4, 4, Pixels(16, 0xFFFFFFFF));
    OpenForEditing();
    g_tool = 15; // the pencil
    // Card position (11, 12) is column 1, row 2 of the image at (10, 10). The move to x 13 reaches
    // column 3 on the same row.
    image->RecordMousePosition(11, 12);
    ASSERT_TRUE(image->MouseDown(1));
    EXPECT_TRUE(image->IsEditing());
    EXPECT_EQ(g_editedImage, image);
    EXPECT_TRUE(image->MouseMove(13, 12)) << "moves go to the editable bitmap";
    EXPECT_TRUE(image->MouseUp(1, false));
    ZtImageBitmap* canvas = image->GetMutableRep()->GetCanvas();
    // Index 2 * 4 + 2 is column 2 of row 2, which neither the press nor the move named. It is
    // painted only if the two points are joined by a line.
    EXPECT_NE(canvas->pixels[2 * 4 + 2], 0xFFFFFFFFu) << "the pencil drew from the press to the mouse";
    EXPECT_EQ(canvas->pixels[0], 0xFFFFFFFFu);
    // A copy made while a selection is active has its hot spot in the middle.
    image->SelectAll();
    // The selection covers all 4 by 4 pixels, so its middle is (2, 2). The copy does not take over
    // the editing state of its source.
    ZtImage copy(*image);
    EXPECT_EQ(copy.m_xhot, 2);
    EXPECT_EQ(copy.m_yhot, 2);
    EXPECT_FALSE(copy.IsEditing());
    image->EndSelection();
    m_stack->Close();

    // An image that shows a file cannot be painted: the press is not taken.
    ZtImage* file_image = Place(30, 10, 4, 4, Pixels(16, 0xFFFFFFFF));
    file_image->ChangeFlags(kZtImageFlagHasFileName, true);
    OpenForEditing();
    // Chosen again because SelectAll above switches the tool, and the refusal tested here must
    // come from the file flag, not from another tool.
    g_tool = 15;
    file_image->RecordMousePosition(31, 12);
    EXPECT_FALSE(file_image->MouseDown(1));
    EXPECT_FALSE(file_image->IsEditing());
    m_stack->Close();
}

} // namespace
