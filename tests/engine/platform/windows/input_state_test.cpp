// The Windows screen's input state, input method and cursor operations: modifiers, buttons (also
// swapped), the keys held down, cancelled compositions, the standard cursors and cursors made from
// images.

#include "engine/platform/windows/windows_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/controls/image.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/card.h"
#include "engine/platform/windows/cursors.h"
#include "engine/system/system.h"
#include "platform/win32/include/zt_win32_input.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"

namespace {

// Runs each test on an opened Windows screen with one wrapped window, and puts back the global
// state the tests change: keys, button swap, standard cursors, engine screen and modifier state.
class InputStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        screen_ = new ZtWindowsScreen;
        ASSERT_TRUE(screen_->Open());
        window_ = CreateWindowExA(0, "ZtWinClass", "input", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        // Fills record_, the engine's own reference to the window, which SetCursor and
        // DeactivateIME take instead of the HWND.
        ASSERT_TRUE(screen_->WrapWindowId(reinterpret_cast<uintptr_t>(window_), record_));
        // Images make their cursors through the engine's screen.
        saved_screen_ = g_screen;
        g_screen = screen_;
        // Starts with no key down, so that keys left by another test do not show up in this one's
        // answers.
        ReleaseAll();
    }
    void TearDown() override
    {
        ReleaseAll();
        // The swap is a setting of the system, not of the window, and the button test ends with it
        // turned on.
        SwapMouseButton(FALSE);
        // The records are freed through the screen, so this comes before it is closed and deleted.
        // Clearing each slot keeps a later ResetCursors from freeing the same record twice.
        for (void*& cursor : g_standardCursors) {
            if (cursor != nullptr) screen_->FreeCursor(static_cast<ZtCursorRef>(cursor));
            cursor = nullptr;
        }
        // The global pointer must stop naming this screen before the screen is deleted.
        g_screen = saved_screen_;
        ::DestroyWindow(window_);
        screen_->Close(true);
        delete screen_;
        g_modifierState = 0;
    }
    static void ReleaseAll()
    {
        // Virtual key codes run from 1 to 255, the mouse buttons among them.
        for (int key = 1; key < 256; ++key)
            ZtWin32SimulateKey(key, FALSE);
        // Key releases do not undo a toggle such as Caps Lock; writing an all-zero keyboard state
        // clears the toggle bits as well.
        BYTE keys[256] = {};
        SetKeyboardState(keys);
    }
    static void Press(std::initializer_list<int> keys)
    {
        for (int key : keys)
            ZtWin32SimulateKey(key, TRUE);
    }
    // The held keys as GetKeysDown lists them, decimal codes separated by commas, or an empty
    // string. The list it returns is a reference the caller has to release.
    std::string KeysDown()
    {
        ZtStringRef list = nullptr;
        EXPECT_TRUE(screen_->GetKeysDown(list));
        std::string text = ZtTestText(list);
        ZtValueRelease(list);
        return text;
    }

    ZtWindowsScreen* screen_ = nullptr;
    ZtScreen* saved_screen_ = nullptr;
    HWND window_ = nullptr;
    ZtWindowRef record_ = nullptr;
};

TEST_F(InputStateTest, ModifiersAreReadFromTheKeyboard)
{
    struct Case
    {
        std::vector<int> keys;
        uint8_t modifiers;
    };
    // Each modifier is one bit, so keys held together add up: Shift 1, Control 2 and Alt 4 give 7.
    const Case kCases[] = {
        {{}, 0}, {{VK_SHIFT}, 1}, {{VK_CONTROL}, 2}, {{VK_MENU}, 4}, {{VK_SHIFT, VK_CONTROL, VK_MENU}, 7},
    };
    for (const Case& c : kCases) {
        ReleaseAll();
        for (int key : c.keys)
            ZtWin32SimulateKey(key, TRUE);
        EXPECT_EQ(screen_->QueryModifiers(), c.modifiers) << c.keys.size();
    }
    // Caps Lock counts while it is toggled on, pressed or not.
    ReleaseAll();
    // One press and release flips the toggle once, from the off state ReleaseAll left to on.
    ZtWin32SimulateKey(VK_CAPITAL, TRUE);
    ZtWin32SimulateKey(VK_CAPITAL, FALSE);
    EXPECT_EQ(screen_->QueryModifiers(), 0x80);
}

TEST_F(InputStateTest, ButtonsFollowTheSwapOfPrimaryAndSecondary)
{
    // Holds one physical button and asks for one engine button, 1 being the primary, 2 the middle
    // and 3 the secondary. With the buttons swapped, the physical right button answers for 1 and
    // the left one for 3.
    struct Case
    {
        bool swapped;
        int physical;
        uint16_t button;
        bool pressed;
    };
    // Button 0 with the middle button held and button 7 with the right one held both count as
    // pressed, so numbers outside 1 to 3 get an answer too.
    const Case kCases[] = {
        {false, VK_LBUTTON, 1, true}, {false, VK_LBUTTON, 3, false}, {false, VK_RBUTTON, 3, true},
        {true, VK_RBUTTON, 1, true},  {true, VK_LBUTTON, 3, true},   {true, VK_LBUTTON, 1, false},
        {false, VK_MBUTTON, 2, true}, {false, VK_MBUTTON, 0, true},  {true, VK_RBUTTON, 7, true},
    };
    for (const Case& c : kCases) {
        ReleaseAll();
        SwapMouseButton(c.swapped ? TRUE : FALSE);
        ZtWin32SimulateKey(c.physical, TRUE);
        // Starts as the opposite of the expected answer, so a call that leaves the variable
        // untouched fails the check.
        bool pressed = !c.pressed;
        // The state comes back through the reference; the return value is false whether or not the
        // button is pressed.
        EXPECT_FALSE(screen_->GetMouseButtonState(c.button, pressed));
        EXPECT_EQ(pressed, c.pressed) << c.swapped << " " << c.physical << " " << c.button;
    }
}

TEST_F(InputStateTest, ASecondButtonCheckWithinNineMillisecondsWaitsFirst)
{
    bool pressed = false;
    // This first check only sets the moment from which the next one counts as too soon.
    EXPECT_FALSE(screen_->GetMouseButtonState(1, pressed));
    // Read after the first check has returned, so the difference measured below covers the second
    // call alone.
    const double first = ZtSystemGetCurrentTime();
    EXPECT_FALSE(screen_->GetMouseButtonState(1, pressed));
    EXPECT_GE(ZtSystemGetCurrentTime() - first, 0.009);
}

TEST_F(InputStateTest, KeysDownAreEngineKeyCodesShiftedAsTyped)
{
    struct Case
    {
        std::vector<int> keys;
        const char* expected;
    };
    // Shift changes the code of the other key, as 1 becomes 33, the code of "!", while Control
    // leaves it at 49, the code of "1". Keys without a character, such as the arrows, have codes
    // above 65000.
    const Case kCases[] = {
        {{}, ""},
        {{'A'}, "97"},
        // Shift and the A key: the codes of Shift and of "A", not of "a".
        {{VK_SHIFT, 'A'}, "65505,65"},
        {{VK_CONTROL, '1'}, "65507,49"},
        {{VK_SHIFT, '1'}, "65505,33"},
        {{VK_LEFT, VK_F1}, "65361,65470"},
        // A key the tables do not know is left out; one above 222 is its own number.
        {{0xE0}, "224"},
        {{0x07}, ""},
    };
    for (const Case& c : kCases) {
        ReleaseAll();
        for (int key : c.keys)
            ZtWin32SimulateKey(key, TRUE);
        EXPECT_EQ(KeysDown(), c.expected);
    }
}

TEST_F(InputStateTest, DeactivatingTheInputMethodCancelsTheComposition)
{
    // Puts a composition of two characters into the window's input context, so there is something
    // to cancel.
    ASSERT_TRUE(ZtWin32SetImeComposition(window_, u"\u304B\u306A", 2, nullptr));
    screen_->DeactivateIME(record_);
    HIMC context = ImmGetContext(window_);
    ASSERT_NE(context, nullptr);
    // With no buffer the call returns the length in bytes, so 0 means the string is empty. The
    // result string is checked too: had the composition been completed instead of cancelled, its
    // text would be there.
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0), 0);
    ImmReleaseContext(window_, context);
    // No window: nothing to cancel.
    screen_->DeactivateIME(nullptr);
}

// A bitmap of the size, every pixel `pixel` (0xAARRGGBB).
ZtImageBitmap* SolidBitmap(uint32_t width, uint32_t height, uint32_t pixel)
{
    // The caller owns the bitmap and destroys it with ZtImageBitmapDestroy.
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    // Fills the pixels as one run, which relies on rows without padding: 20 by 12 is 240 pixels in
    // sequence.
    for (uint32_t i = 0; i < width * height; ++i)
        bitmap->pixels[i] = pixel;
    return bitmap;
}

TEST_F(InputStateTest, StandardCursorsAreSystemCursorsUnlessAMainStackHasTheImage)
{
    ZtTestStackTree tree;
    ZtStack* stack = tree.AddStack("cursors");
    ZtCard* card = tree.AddCard(stack, 2000, "first");
    // The image's id, 9, is what ties it to standard cursor 9; the name plays no part in the
    // lookups below.
    ZtImage* image = tree.Place(card, new ZtImage, 9, "beam");
    ZtImageBitmap* bitmap = SolidBitmap(20, 12, 0xFF000000);
    ASSERT_TRUE(image->SetBitmap(bitmap, 1.0));
    // Destroyed at once, although the cursor is made from the image later, so the image may not
    // depend on this bitmap after SetBitmap.
    ZtImageBitmapDestroy(bitmap);

    // Fills g_standardCursors, and has to come after the image is on its card, or number 9 would
    // not be made from it.
    screen_->ResetCursors();
    EXPECT_EQ(screen_->GetMaximumCursorSize(), 128u);
    EXPECT_TRUE(screen_->CursorsHaveAlpha());
    // The system id is compared only for system cursors; the 0 in the other rows is a filler.
    struct Case
    {
        uint32_t number;
        uint32_t kind;
        uint32_t system_id;
    };
    // Different numbers may share one system cursor: 1 and 26 are both the arrow, 6 and 21 both
    // the wait cursor.
    const Case kCases[] = {
        {0, kZtCursorNone, 0},
        {1, kZtCursorSystem, IDC_ARROW_ID},
        {6, kZtCursorSystem, IDC_WAIT_ID},
        {7, kZtCursorSystem, IDC_CROSS_ID},
        {9, kZtCursorOwn, 0},
        {15, kZtCursorSystem, IDC_HELP_ID},
        {21, kZtCursorSystem, IDC_WAIT_ID},
        {26, kZtCursorSystem, IDC_ARROW_ID},
        {27, kZtCursorSystem, IDC_SIZE_ID},
        {28, kZtCursorSystem, IDC_HAND_ID},
    };
    for (const Case& c : kCases) {
        const auto* record = static_cast<const ZtCursorRecord*>(g_standardCursors[c.number]);
        ASSERT_NE(record, nullptr) << c.number;
        EXPECT_EQ(record->kind, c.kind) << c.number;
        if (c.kind == kZtCursorSystem) {
            EXPECT_EQ(record->value, c.system_id) << c.number;
        }
    }
    // Setting a standard cursor shows the system's cursor, or the one made from the image.
    screen_->SetCursor(record_, static_cast<ZtCursorRef>(g_standardCursors[13]));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_CROSS));
    screen_->SetCursor(record_, static_cast<ZtCursorRef>(g_standardCursors[9]));
    const auto* own = static_cast<const ZtCursorRecord*>(g_standardCursors[9]);
    // What the record's value holds depends on its kind: the cursor handle itself for an own
    // cursor, the system's cursor id for a system one.
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(own->value));
    ICONINFO info;
    // GetIconInfo hands out new copies of both bitmaps, which the caller deletes.
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(own->value), &info));
    DIBSECTION section;
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section; a plain bitmap
    // returns the smaller size of BITMAP and fails here.
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 20);
    EXPECT_EQ(section.dsBm.bmHeight, 12);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Number 0 is of the kind without a cursor, so setting it leaves none shown.
    screen_->SetCursor(record_, static_cast<ZtCursorRef>(g_standardCursors[0]));
    EXPECT_EQ(GetCursor(), nullptr);
    // A second reset frees the records it replaces (the leak check sees it).
    screen_->ResetCursors();
}

TEST_F(InputStateTest, ACursorFromAnImageHasItsSizeHotSpotAndPixels)
{
    ZtImageBitmap* bitmap = SolidBitmap(16, 24, 0xFF2040C0);
    // The raster only points at the bitmap's pixels. The bitmap is destroyed before the cursor is
    // made, so the image must hold pixels of its own by then.
    ZtGRaster raster = {kZtGRasterFormatPremultiplied, bitmap->width, bitmap->height, bitmap->stride,
                        bitmap->pixels};
    ZtGImageRef image = nullptr;
    ASSERT_TRUE(ZtGImageCreateWithRaster(raster, image));
    ZtImageBitmapDestroy(bitmap);
    ZtCursorRef cursor = screen_->CreateCursor(image, 3, 5);
    ASSERT_NE(cursor, nullptr);
    const auto* record = reinterpret_cast<const ZtCursorRecord*>(cursor);
    EXPECT_EQ(record->kind, kZtCursorOwn);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(record->value), &info));
    // False marks a cursor rather than an icon, and only then do the hot spot arguments 3 and 5
    // show up in the result.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 16);
    EXPECT_EQ(section.dsBm.bmHeight, 24);
    // Index 16 * 24 / 2 is 192, the first pixel of row 12 of 24. As all pixels are alike, it does
    // not matter whether rows are stored from the top or from the bottom.
    EXPECT_EQ(static_cast<const uint32_t*>(section.dsBm.bmBits)[16 * 24 / 2], 0xFF2040C0u);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // The same image as an icon of another size: scaled, hot spot at the corner.
    HICON icon = nullptr;
    // The false asks for an icon, so the hot spot arguments are ignored and the 16 by 24 image is
    // drawn at 32 by 32.
    ASSERT_TRUE(ZtWindowsCreateIconFromImage(image, 32, 32, false, 3, 5, icon));
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 0u);
    ASSERT_EQ(GetObjectA(info.hbmColor, sizeof section, &section), int(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    // A width of zero or a missing image makes the call return false.
    EXPECT_FALSE(ZtWindowsCreateIconFromImage(image, 0, 32, false, 0, 0, icon));
    EXPECT_FALSE(ZtWindowsCreateIconFromImage(nullptr, 32, 32, false, 0, 0, icon));

    // The cursor goes back to the screen that made it, separately from the image, whose reference
    // the test still holds.
    screen_->FreeCursor(cursor);
    ZtGImageRelease(image);
    EXPECT_EQ(screen_->CreateCursor(nullptr, 0, 0), nullptr);
}

} // namespace
