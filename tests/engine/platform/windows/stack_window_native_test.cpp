// Stack windows on the Windows screen: styles by mode, size limits, a real window that shows what
// the stack draws, region and mask shapes, translucency, geometry; and screen snapshots, the
// backdrop and the taskbar. Pixels are read back from the windows' surfaces, and from the display
// when one is open; without a display the answers are those of a screen that shows nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/exec/legacy.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/region.h"
#include "engine/objects/card.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/stack_window_native.h"
#include "engine/platform/windows/windows_screen.h"
#include "engine/script/exec_context.h"
#include "platform/win32/include/zt_win32_cursor.h"
#include "platform/win32/include/zt_win32_pointer_grab.h"
#include "platform/win32/include/zt_win32_size_hints.h"
#include "platform/win32/include/zt_win32_window_shape.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The window mode is set by opening; tables of styles set it directly.
struct ZtStackRecordAccess
{
    // Sets the mode without making a window, so that styles and size limits can be asked of a
    // stack that was never opened.
    static void SetMode(ZtStack& stack, uint32_t mode) { stack.m_window_mode = mode; }
};

namespace {

// Colour channels run to 65535 here, while surface pixels have 8 bits a channel, so this red reads
// back as 0xFF0000.
constexpr ZtColor kRed{65535, 0, 0};

// DISPLAY may be set without a server behind it, so the hidden window must also have an X window.
// That makes the answer meaningful only while a Windows screen is open. Tests use it to choose
// between pixel checks and the answers of a screen that shows nothing.
bool HasDisplay()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != '\0' && ZtWin32GetXWindow(g_windowsScreen->GetHiddenWindow()) != 0;
}

// Handles what is queued now and returns without waiting for more.
void Drain()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

// A bitmap of one colour with a clear or half-clear left column.
ZtImageBitmap* ShapeBitmap(uint32_t width, uint32_t height, uint32_t left_alpha)
{
    ZtImageBitmap* bitmap = nullptr;
    EXPECT_TRUE(ZtImageBitmapCreate(width, height, bitmap));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t alpha = x < width / 2 ? left_alpha : 255;
            // The red channel equals the alpha: 255 gives 0xFFFF0000, 128 gives 0x80800000 and 0
            // gives a pixel that is all zero. The icon test relies on this when it moves the red
            // into the blue channel.
            bitmap->pixels[y * width + x] = alpha << 24 | (alpha << 16);
        }
    return bitmap;
}

// Opens a Windows screen of its own for each test and puts it in g_screen with the user interface
// on, so that opening a stack makes a real window. The earlier globals come back in TearDown.
class StackWindowNative : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZtGraphicsInitialize());
        screen_ = new ZtWindowsScreen;
        ASSERT_TRUE(screen_->Open());
        saved_screen_ = g_screen;
        saved_no_ui_ = g_noUi;
        g_screen = screen_;
        g_noUi = false;
        // Clears messages left over from opening the screen, so a test starts with an empty queue.
        Drain();
    }
    void TearDown() override
    {
        // Pending messages are handled while the screen still exists. The globals are restored
        // before the delete, so that g_screen does not point at a freed screen.
        Drain();
        g_screen = saved_screen_;
        g_noUi = saved_no_ui_;
        screen_->Close(true);
        delete screen_;
    }

    // A main stack of one red card at `rect`.
    ZtStack* MakeStack(ZtTestStackTree& tree, ZtRectangle rect)
    {
        ZtStack* stack = tree.AddStack("shown");
        tree.AddCard(stack, 1001, "first");
        stack->SetColor(kZtColorSlotBack, kRed, nullptr);
        stack->SetRect(rect);
        return stack;
    }
    HWND HandleOf(ZtStack* stack)
    {
        return static_cast<HWND>(screen_->GetNativeWindowHandle(stack->GetWindow()));
    }
    // Reads the surface as rows of 32-bit pixels as wide as the client area, the top row first:
    // point 30,20 of a window 60 wide is index 1230. The caller must keep the point inside the
    // client area. 0xDEAD means no surface, and equals none of the colours the tests expect.
    static uint32_t SurfacePixel(HWND window, int x, int y)
    {
        void* bits = nullptr;
        RECT client;
        if (ZtWin32GetWindowSurface(window, &bits) == nullptr || !GetClientRect(window, &client))
            return 0xDEAD;
        return static_cast<uint32_t*>(bits)[size_t(y) * size_t(client.right) + size_t(x)];
    }
    // Opens the stack and draws what is pending.
    void Show(ZtStack* stack)
    {
        // Opening alone leaves the drawing pending, so updates are applied next, and then the
        // messages both caused are handled before a test reads pixels.
        stack->Open();
        stack->ApplyUpdates();
        Drain();
    }

    ZtWindowsScreen* screen_ = nullptr;
    ZtScreen* saved_screen_ = nullptr;
    bool saved_no_ui_ = false;
};

TEST_F(StackWindowNative, StylesFollowModeDecorationsAndFlags)
{
    struct Case
    {
        const char* what;
        uint32_t mode;
        bool decorations;
        // The decoration bits, which count when "decorations" is true; that flag with no bits set
        // gives a bare popup, while without the flag the mode chooses the frame.
        uint16_t words;
        bool resizable;
        // In percent: 100 is opaque and needs no layered style, and 50 adds WS_EX_LAYERED.
        uint32_t blend;
        bool ignore_mouse;
        uint32_t style, extended;
    };
    const Case kCases[] = {
        {"palette", 4, false, 0, false, 100, false, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         WS_EX_TOOLWINDOW},
        {"resizable palette", 4, false, 0, true, 100, false,
         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME, WS_EX_TOOLWINDOW},
        {"modal", 5, false, 0, false, 100, false, 0x880u | WS_POPUP | WS_CAPTION,
         WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW},
        {"fixed toplevel", 1, false, 0, false, 100, false,
         WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX), 0},
        {"half transparent", 1, false, 0, true, 50, false, WS_OVERLAPPEDWINDOW, WS_EX_LAYERED},
        {"through the mouse", 1, false, 0, true, 100, true, WS_OVERLAPPEDWINDOW,
         WS_EX_LAYERED | WS_EX_TRANSPARENT},
        {"no decoration bits", 1, true, 0, true, 100, false, WS_POPUP, WS_EX_TOOLWINDOW},
        {"title and system window", 1, true, 0x101, false, 100, false, WS_CAPTION, WS_EX_TOPMOST},
        {"popup", 8, false, 0, false, 100, false, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
    };
    for (const Case& c : kCases) {
        // A new stack for each row, so no flag or state bit carries over. No window is made, as
        // the styles are computed from the stack alone.
        ZtStack stack;
        stack.ChangeFlags(kZtStackFlagDecorations, c.decorations);
        stack.ChangeFlags(kZtStackFlagResizable, c.resizable);
        stack.SetDecorations(c.words);
        stack.SetBlendLevel(c.blend);
        stack.ChangeStackStateBits(c.ignore_mouse, kZtStackStateWordIgnoreMouseEvents);
        ZtStackRecordAccess::SetMode(stack, c.mode);
        uint32_t style = 0, extended = 0;
        stack.ComputeWindowStyle(style, extended);
        EXPECT_EQ(style, c.style) << c.what;
        EXPECT_EQ(extended, c.extended) << c.what;
    }
}

// A stack that is not plain (as a widget popup) has neither frame nor title, and per-pixel alpha.
class NotPlainStack : public ZtStack
{
public:
    bool IsPlainStack() const override { return false; }
};

TEST_F(StackWindowNative, AStackThatIsNotPlainIsABorderlessLayeredWindow)
{
    struct Case
    {
        uint32_t mode;
        uint32_t style, extended;
    };
    const Case kCases[] = {
        {1, WS_POPUP, WS_EX_LAYERED},
        {5, WS_POPUP | 0x880u, WS_EX_TOOLWINDOW | WS_EX_LAYERED},
        {8, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED},
    };
    for (const Case& c : kCases) {
        NotPlainStack stack;
        // Set on purpose: the expected styles have no WS_THICKFRAME, so being not plain outweighs
        // being resizable.
        stack.ChangeFlags(kZtStackFlagResizable, true);
        ZtStackRecordAccess::SetMode(stack, c.mode);
        uint32_t style = 0, extended = 0;
        stack.ComputeWindowStyle(style, extended);
        EXPECT_EQ(style, c.style) << c.mode;
        EXPECT_EQ(extended, c.extended) << c.mode;
        EXPECT_TRUE(stack.IsLayeredWithBitmap()) << c.mode;
    }
}

TEST_F(StackWindowNative, SizeLimitsAreTheStacksAndNeverPast32767)
{
    ZtStack stack;
    stack.SetRect(ZtRectangle{10, 10, 200, 100});
    // The order is minimum width, minimum height, maximum width, maximum height. The maximum width
    // of 65535 comes back as 32767, the largest signed 16-bit value, while 500 passes unchanged.
    stack.SetSizeLimits(40, 30, 65535, 500);
    ZtStackRecordAccess::SetMode(stack, 1);
    MINMAXINFO info{};
    stack.GetMinMaxInfo(info);
    EXPECT_EQ(info.ptMinTrackSize.x, 40);
    EXPECT_EQ(info.ptMinTrackSize.y, 30);
    EXPECT_EQ(info.ptMaxTrackSize.x, 32767);
    EXPECT_EQ(info.ptMaxTrackSize.y, 500);
}

// The size hints the window manager has of the window: the minimum and maximum size.
bool ReadSizeHints(HWND window, MINMAXINFO& r_info)
{
    // Without a display there is no window manager to ask, so the host's own record of the limits
    // is read instead.
    if (!HasDisplay()) return ZtWin32GetSizeLimits(window, &r_info) != FALSE;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // The hints are read over a second connection, so the host's requests must have reached the
    // server first; otherwise old values could be read.
    ZtWin32SyncDisplay();
    XSizeHints hints{};
    long supplied = 0;
    // Both flags are required, since the fields hold nothing useful without them. r_info is filled
    // in either way and counts only when the answer is true.
    const bool read = XGetWMNormalHints(display, Window(ZtWin32GetXWindow(window)), &hints, &supplied) != 0 &&
                      (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize);
    XCloseDisplay(display);
    r_info.ptMinTrackSize = POINT{hints.min_width, hints.min_height};
    r_info.ptMaxTrackSize = POINT{hints.max_width, hints.max_height};
    return read;
}

TEST_F(StackWindowNative, TheWindowManagerKeepsResizingWithinTheSizeLimits)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 120, 80});
    stack->SetSizeLimits(60, 50, 300, 200);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    struct Step
    {
        const char* what;
        uint32_t limit; // 0 min width, 1 max width, 2 min height, 3 max height; 4 none
        uint16_t value;
        POINT min_size, max_size;
    };
    // Each step builds on the one before. After the second step the limits are 60 to 250 wide and
    // 50 to 200 high; a minimum height of 240 passes the maximum of 200 and raises it to 240.
    const Step kSteps[] = {
        {"opened", 4, 0, {60, 50}, {300, 200}},
        {"maximum width", 1, 250, {60, 50}, {250, 200}},
        // A minimum above the maximum takes the maximum with it.
        {"minimum height", 2, 240, {60, 240}, {250, 240}},
    };
    ZtExecContext context;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        // The limit is a template argument and must be a constant, so the step's number cannot be
        // passed on directly.
        switch (step.limit) {
        case 1:
            stack->SetSizeLimit<1>(context, step.value);
            break;
        case 2:
            stack->SetSizeLimit<2>(context, step.value);
            break;
        default:
            break;
        }
        MINMAXINFO info{};
        ASSERT_TRUE(ReadSizeHints(window, info));
        EXPECT_EQ(info.ptMinTrackSize.x, step.min_size.x);
        EXPECT_EQ(info.ptMinTrackSize.y, step.min_size.y);
        EXPECT_EQ(info.ptMaxTrackSize.x, step.max_size.x);
        EXPECT_EQ(info.ptMaxTrackSize.y, step.max_size.y);
    }
    stack->Close();
}

TEST_F(StackWindowNative, AnOpenStackHasARealWindowShowingWhatItDrew)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(screen_->FindStackOfWindow(window), stack);
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    // The stack's rectangle is the client area: 60 by 40 here, while its place on the screen,
    // 40,30, shows in the geometry below.
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 40);
    ZtRectangle geometry;
    ASSERT_TRUE(screen_->PlatformGetWindowGeometry(stack->GetWindow(), geometry));
    EXPECT_EQ(geometry.x, 40);
    EXPECT_EQ(geometry.y, 30);
    EXPECT_EQ(geometry.width, 60);
    EXPECT_EQ(geometry.height, 40);
    // The card's red inside its black border.
    for (POINT p : {POINT{2, 2}, POINT{57, 37}, POINT{30, 20}})
        EXPECT_EQ(SurfacePixel(window, p.x, p.y) & 0xFFFFFF, 0xFF0000u) << p.x << "," << p.y;
    // The corner belongs to the card's border, so this pixel is black where the points above, at
    // least two pixels in, are red.
    EXPECT_EQ(SurfacePixel(window, 0, 0) & 0xFFFFFF, 0u);
    // A snapshot of the window gives what it shows; without a display there is nothing to take.
    ZtRectangle area{0, 0, 0, 0};
    // The area goes in empty and comes back as the window's place on the screen, hence the x of 40
    // below.
    ZtImageBitmap* shot = screen_->Snapshot(area, stack->GetWindow(), nullptr);
    if (HasDisplay()) {
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->width, 60u);
        EXPECT_EQ(shot->height, 40u);
        EXPECT_EQ(area.x, 40);
        EXPECT_EQ(shot->pixels[20 * 60 + 30], 0xFFFF0000u);
        ZtImageBitmapDestroy(shot);
    } else {
        EXPECT_EQ(shot, nullptr);
    }
    stack->Close();
    // Closing hides the window, and the handle can still be asked about here.
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(StackWindowNative, TheNarrowClassesOfOldAreTakenWhenTheRuntimeBehaviourAsks)
{
    struct Case
    {
        uint16_t behaviour;
        const char16_t* window_class;
    };
    // Bit 2 of "dekruntimebehaviour" makes a stack window a narrow one.
    const Case kCases[] = {{0, u"ZtWinClassW"}, {4, u"ZtWinClass"}, {2 | 8, u"ZtWinClassW"}};
    ZtExecContext context;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.behaviour);
        // Set before the stack opens, because a window's class is fixed when the window is made.
        ZtLegacySetRuntimeBehaviour(context, c.behaviour);
        ZtTestStackTree tree;
        ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
        Show(stack);
        HWND window = HandleOf(stack);
        ASSERT_NE(window, nullptr);
        char16_t name[32] = {};
        GetClassNameW(window, name, 32);
        EXPECT_EQ(std::u16string(name), std::u16string(c.window_class));
        stack->Close();
    }
    // The setting is global and would otherwise reach the tests that follow.
    ZtLegacySetRuntimeBehaviour(context, 0);
}

TEST_F(StackWindowNative, AStackTakingOverAnotherOnesWindowPaintsIntoIt)
{
    ZtTestStackTree tree;
    ZtStack* first = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    Show(first);
    HWND window = HandleOf(first);
    ASSERT_NE(window, nullptr);
    ZtStack* second = tree.AddStack("second");
    tree.AddCard(second, 2001, "card");
    second->SetColor(kZtColorSlotBack, ZtColor{0, 0, 65535}, nullptr);
    // The window passes from one stack to the other: the handle stays the same, the second stack
    // now has it and the first has none.
    ASSERT_TRUE(second->ReuseWindowOf(first));
    EXPECT_EQ(HandleOf(second), window);
    EXPECT_TRUE(second->HasNativeWindow());
    EXPECT_FALSE(first->HasNativeWindow());
    // Calls the base class's Open and not the stack's own, since the window is already there and
    // shown. The card is opened the same way by hand, and below the two are closed in the opposite
    // order, card first.
    second->ZtObject::Open();
    second->GetCard()->Open();
    second->RefreshView();
    second->ApplyUpdates();
    EXPECT_EQ(SurfacePixel(window, 30, 20) & 0xFFFFFF, 0x0000FFu);
    second->GetCard()->Close();
    second->ZtObject::Close();
}

TEST_F(StackWindowNative, AWindowShapeOfClearAndOpaquePixelsIsARegion)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{200, 100, 20, 10});
    ZtImage* image = tree.Place(stack->GetCard(), new ZtImage, 1500, "shape");
    // Alpha 0 in columns 0 to 9 and 255 in columns 10 to 19, so the region's box is expected to
    // run from 10 to 20.
    ZtImageBitmap* bitmap = ShapeBitmap(20, 10, 0);
    ASSERT_TRUE(image->SetBitmap(bitmap, 1.0));
    ZtImageBitmapDestroy(bitmap);
    stack->SetWindowShape(1500);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    // GetWindowRgn copies into a region that must already exist. The copy belongs to the test,
    // which deletes it below.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window, region), RGN_ERROR);
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(region);
    // The clear half lets the pointer through to what is below.
    EXPECT_EQ(WindowFromPoint(POINT{215, 105}), window);
    // With the window at x 200, screen x 203 is column 3 in the clear half and 215 is column 15 in
    // the opaque half.
    EXPECT_NE(WindowFromPoint(POINT{203, 105}), window);
    stack->Close();
}

TEST_F(StackWindowNative, AMaskShapePaintsOnlyThroughItsLayeredBitmap)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{300, 100, 20, 10});
    ZtImage* image = tree.Place(stack->GetCard(), new ZtImage, 1500, "shape");
    // An alpha of 128 is neither clear nor opaque, which a region cannot express; that is why this
    // shape needs a layered bitmap.
    ZtImageBitmap* bitmap = ShapeBitmap(20, 10, 128);
    ASSERT_TRUE(image->SetBitmap(bitmap, 1.0));
    ZtImageBitmapDestroy(bitmap);
    // Only the window's shape: hidden, so that the card's own pixels show through the mask.
    image->ChangeFlags(kZtObjectFlagVisible, false);
    stack->SetWindowShape(1500);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(stack->IsLayeredWithBitmap());
    EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    // The window's pixels carry the mask's alpha over what the stack drew.
    const uint32_t faded = SurfacePixel(window, 2, 5), solid = SurfacePixel(window, 15, 5);
    // In the opaque half the card's red stays whole. In the other half the red is scaled with the
    // mask, so alpha and red both read 128 there.
    EXPECT_EQ(solid, 0xFFFF0000u);
    EXPECT_EQ(faded >> 24, 128u);
    EXPECT_EQ((faded >> 16) & 0xFF, 128u);
    // A paint request leaves them as they are.
    InvalidateRect(window, nullptr, FALSE);
    // UpdateWindow has the paint request handled at once, so the comparison below sees its effect,
    // if it had one.
    UpdateWindow(window);
    EXPECT_EQ(SurfacePixel(window, 2, 5), faded);
    stack->Close();
}

TEST_F(StackWindowNative, ABlendLevelMakesTheWindowTranslucent)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    stack->SetBlendLevel(50);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    BYTE alpha = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    // 50 percent of 255 is 127.5, cut down to 127.
    EXPECT_EQ(alpha, 127);
    stack->SetBlendLevel(100);
    // At full opacity the layered style is expected to go as well, not just the alpha to rise.
    stack->ApplyWindowOpacity(255);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    stack->Close();
}

TEST_F(StackWindowNative, AStackIgnoringTheMouseIsTransparentToClicks)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{400, 300, 30, 30});
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{410, 310}), window);
    stack->ChangeStackStateBits(true, kZtStackStateWordIgnoreMouseEvents);
    // Changing the state bit does not by itself reach an open window; this call brings the
    // window's extended style into line with it.
    stack->UpdateExtendedStyle();
    EXPECT_NE(WindowFromPoint(POINT{410, 310}), window);
    stack->Close();
}

TEST_F(StackWindowNative, TheEffectiveRectangleOfAStackIsItsWindowFrameAndAll)
{
    // Turns a rectangle into one string, so that a failed comparison prints all four numbers
    // together.
    auto text = [](ZtRectangle r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    };
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{200, 200, 120, 80});
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(text(stack->GetRectangle(true)), text(stack->GetWindowRectLogical()));
    // This host's windows have no frame of their own: the stored rectangle is moved inside the
    // window by hand, so that the window reaches 8 pixels left of it and 30 above, 16 wider and 38
    // taller, as a frame would.
    stack->ZtObject::SetRect(ZtRectangle{208, 230, 104, 42});
    // The base class's SetRect changed the stored rectangle and left the window where it was; the
    // rest of the test depends on that difference.
    ASSERT_EQ(text(stack->GetWindowRectLogical()), "200,200,120,80");
    EXPECT_EQ(text(stack->GetRectangle(true)), "200,200,120,80");
    EXPECT_EQ(text(stack->GetRectangle(false)), "208,230,104,42");
    // Setting the effective rectangle stores the inside that such a frame would have around it.
    ZtExecContext context;
    stack->SetEffectiveRectangle(context, ZtRectangle{300, 300, 200, 150});
    // The frame's measures are taken off the new rectangle: 300 + 8 = 308, 300 + 30 = 330, 200 -
    // 16 = 184 and 150 - 38 = 112.
    EXPECT_EQ(text(stack->GetRectangle(false)), "308,330,184,112");
    stack->Close();
}

TEST_F(StackWindowNative, AStackOpenedIgnoringTheMouseLetsThePointerThroughToWhatIsBelow)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{400, 300, 30, 30});
    // Set before the window exists, so the style has to be right from its making, without a call
    // to UpdateExtendedStyle.
    stack->ChangeStackStateBits(true, kZtStackStateWordIgnoreMouseEvents);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(WindowFromPoint(POINT{410, 310}), window);
    // Without a display there is no server to route the pointer: the host's own answer is all.
    if (!HasDisplay()) {
        stack->Close();
        return;
    }
    // The server routes the pointer by the window's input shape: with the pointer over the stack,
    // the window under it is not the stack's.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Syncs the host's connection first, so that a changed input shape has reached the server,
    // then puts the pointer at 410,310 inside the stack. The answer is the child of the root
    // window under the pointer, or 0 when there is none.
    auto window_under_pointer = [&] {
        ZtWin32SyncDisplay();
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 410, 310);
        XSync(display, False);
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y, &mask);
        return child;
    };
    const Window x_window = Window(ZtWin32GetXWindow(window));
    // 0 is also what the query gives when no child is under the pointer, so a real id is needed
    // before comparing.
    ASSERT_NE(x_window, 0u);
    EXPECT_NE(window_under_pointer(), x_window);
    // Taking the mouse again, the stack is what the pointer is over.
    stack->ChangeStackStateBits(false, kZtStackStateWordIgnoreMouseEvents);
    stack->UpdateExtendedStyle();
    EXPECT_EQ(window_under_pointer(), x_window);
    XCloseDisplay(display);
    stack->Close();
}

TEST_F(StackWindowNative, WithoutAUserInterfaceTheWindowIsThePlainScreens)
{
    ZtScreen plain;
    g_screen = &plain;
    g_noUi = true;
    {
        // The inner block ends the tree's life while the plain screen is still in g_screen, the
        // screen its window was made on.
        ZtTestStackTree tree;
        ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
        stack->Open();
        EXPECT_NE(stack->GetWindow(), nullptr);
        EXPECT_FALSE(stack->HasNativeWindow());
        stack->Close();
    }
    g_noUi = false;
    // "plain" ends with this function, so g_screen must stop pointing at it before TearDown
    // handles messages.
    g_screen = screen_;
}

// A renderer in place of the stack's own, as visual effects draw their frames: green over the
// region it is given.
bool FillGreen(ZtStackSurface* surface, ZtGRegion* region, void*)
{
    // Paints the region's bounding box, which equals the region for the single rectangle used
    // here.
    const ZtRectangle bounds = ZtRegionGetBounds(region);
    ZtGContextRef context = nullptr;
    // A failed lock gives no context, so there is nothing to unlock on this path; after a
    // successful one the unlock below must follow.
    if (!surface->LockGraphics(ZtGIntegerRectangle{bounds.x, bounds.y, bounds.width, bounds.height}, context))
        return false;
    ZtGContextSetFillRGBAColor(context, 0, 1, 0, 1);
    ZtGContextAddRectangle(
        context, ZtGRectangle{float(bounds.x), float(bounds.y), float(bounds.width), float(bounds.height)});
    ZtGContextFill(context);
    surface->UnlockGraphics(context);
    return true;
}

TEST_F(StackWindowNative, ARendererInPlaceOfTheStackPaintsOnlyItsRegion)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    ZtRegionRef region = nullptr;
    ASSERT_TRUE(ZtRegionCreate(region));
    ASSERT_TRUE(ZtRegionIncludeRect(region, ZtRectangle{10, 10, 5, 5}));
    EXPECT_TRUE(stack->RepaintWithRenderer(region, FillGreen, nullptr));
    // The region stays the test's own, and is freed after the repaint that reads it has returned.
    ZtRegionDestroy(region);
    // 12,12 lies in the square from 10 to 15 and turns green. 20,12 lies outside and must keep the
    // red drawn before.
    EXPECT_EQ(SurfacePixel(window, 12, 12) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(SurfacePixel(window, 20, 12) & 0xFFFFFF, 0xFF0000u);
    // The window procedure asks the stack for its limits.
    MINMAXINFO info{};
    // SendMessageW runs the window procedure before it returns, so "info" is filled in by the next
    // line.
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, stack->GetMinWidth());
    stack->Close();
}

// ---- Snapshots.

// Posts the user's drag to the snapshot's cover once its loop runs.
struct Posted
{
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};
// Static because a timer procedure gets no pointer of the caller's; the test fills it before it
// starts the timer.
std::vector<Posted> s_drag;
void CALLBACK PostDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    // Timers repeat, so it is stopped at once; otherwise the drag would be posted again and again
    // while the loop runs.
    KillTimer(nullptr, id);
    // The cover holds the pointer (the focus may go to another program's window meanwhile).
    HWND cover = ZtWin32GetPointerGrab();
    for (const Posted& message : s_drag)
        PostMessageW(cover, message.message, message.wparam, message.lparam);
}

TEST_F(StackWindowNative, TheUserDragsOutTheAreaOrCancelsWithEscape)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    Show(stack);
    struct Case
    {
        const char* what;
        std::vector<Posted> drag;
        bool taken;
    };
    // The first drag runs from 50,40 to 70,50 and gives 20 by 10 pixels. The second covers two
    // pixels each way, too small to count as an area. The third is broken off by the key before
    // the button is released.
    const Case kCases[] = {
        {"drag",
         {{WM_LBUTTONDOWN, 0, MAKELPARAM(50, 40)},
          {WM_MOUSEMOVE, 0, MAKELPARAM(60, 45)},
          {WM_LBUTTONUP, 0, MAKELPARAM(70, 50)}},
         true},
        {"two pixels",
         {{WM_LBUTTONDOWN, 0, MAKELPARAM(50, 40)}, {WM_LBUTTONUP, 0, MAKELPARAM(52, 42)}},
         false},
        {"escape", {{WM_LBUTTONDOWN, 0, MAKELPARAM(50, 40)}, {WM_KEYDOWN, VK_ESCAPE, 1}}, false},
    };
    for (const Case& c : kCases) {
        s_drag = c.drag;
        ZtRectangle area{-32768, 0, 0, 0};
        // Started before the call, because Snapshot does not return until its own message loop
        // ends; the timer fires inside that loop and supplies the user's part.
        if (HasDisplay()) SetTimer(nullptr, 0, 1, PostDrag);
        ZtImageBitmap* shot = screen_->Snapshot(area, nullptr, nullptr);
        if (c.taken && HasDisplay()) {
            ASSERT_NE(shot, nullptr) << c.what;
            // The area comes back as the rectangle dragged out, in screen coordinates.
            EXPECT_EQ(area.x, 50);
            EXPECT_EQ(area.y, 40);
            EXPECT_EQ(shot->width, 20u);
            EXPECT_EQ(shot->height, 10u);
            // The stack's red window lies under the area.
            EXPECT_EQ(shot->pixels[0], 0xFFFF0000u);
            ZtImageBitmapDestroy(shot);
        } else {
            EXPECT_EQ(shot, nullptr) << c.what;
            // A cancelled drag leaves the rectangle as it was.
            if (std::string(c.what) == "escape") {
                EXPECT_EQ(area.x, -32768);
            }
        }
        Drain();
    }
    stack->Close();
}

// The drag in two turns of the snapshot's loop: the press and a move, then, once what the cover
// holds and shows is noted, the end of the drag.
struct DragProbe
{
    // "start" is posted first; "finish" follows in a later turn, after the state in the middle of
    // the drag has been noted.
    std::vector<Posted> start, finish;
    HWND cover = nullptr;
    HWND grab = nullptr;
    std::vector<RECT> bands;
};
// Shared by the two timer procedures and the test, since a timer procedure takes no pointer of its
// own.
DragProbe s_probe;
void CALLBACK FinishDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // Asked again and not copied from "cover", as the test compares the two to show that the
    // pointer is still held during the drag.
    s_probe.grab = ZtWin32GetPointerGrab();
    RECT bands[4];
    const int count = ZtWin32GetInvertedFrames(s_probe.cover, bands, 4);
    // The count may be larger than the array given, so it is cut to 4 before it is used as a
    // length.
    s_probe.bands.assign(bands, bands + std::min(count, 4));
    for (const Posted& message : s_probe.finish)
        PostMessageW(s_probe.cover, message.message, message.wparam, message.lparam);
}
void CALLBACK StartDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    s_probe.cover = ZtWin32GetPointerGrab();
    for (const Posted& message : s_probe.start)
        PostMessageW(s_probe.cover, message.message, message.wparam, message.lparam);
    // A second timer and not a direct call: posted messages are taken from the queue before timer
    // messages, so the press and the move are handled before FinishDrag looks at the band.
    SetTimer(nullptr, 0, 10, FinishDrag);
}

TEST_F(StackWindowNative, TheDragHoldsThePointerAndShowsItsRubberBandUntilItEnds)
{
    struct Case
    {
        const char* what;
        std::vector<Posted> finish;
    };
    const Case kCases[] = {
        {"release", {{WM_LBUTTONUP, 0, MAKELPARAM(70, 50)}}},
        {"escape", {{WM_KEYDOWN, VK_ESCAPE, 1}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starts each case with a null cover and no bands, so nothing noted in the case before can
        // satisfy the checks.
        s_probe = DragProbe{};
        s_probe.start = {{WM_LBUTTONDOWN, 0, MAKELPARAM(50, 40)}, {WM_MOUSEMOVE, 0, MAKELPARAM(70, 50)}};
        s_probe.finish = c.finish;
        SetTimer(nullptr, 0, 1, StartDrag);
        ZtRectangle area{-32768, 0, 0, 0};
        ZtImageBitmap* shot = screen_->Snapshot(area, nullptr, nullptr);
        // The release case may give a bitmap, which must be freed; its contents are the subject of
        // the test before this one.
        if (shot != nullptr) ZtImageBitmapDestroy(shot);
        if (!HasDisplay()) {
            // Nothing to drag over without a display.
            EXPECT_EQ(s_probe.cover, nullptr);
            continue;
        }
        ASSERT_NE(s_probe.cover, nullptr);
        // Mid-drag the cover holds the pointer and one band runs from the press to the pointer.
        EXPECT_EQ(s_probe.grab, s_probe.cover);
        ASSERT_EQ(s_probe.bands.size(), 1u);
        // The band's corners are the posted press at 50,40 and move to 70,50.
        EXPECT_EQ(s_probe.bands[0].left, 50);
        EXPECT_EQ(s_probe.bands[0].top, 40);
        EXPECT_EQ(s_probe.bands[0].right, 70);
        EXPECT_EQ(s_probe.bands[0].bottom, 50);
        // However it ended, the band is erased and the pointer free.
        EXPECT_EQ(ZtWin32GetInvertedFrames(s_probe.cover, nullptr, 0), 0);
        EXPECT_EQ(ZtWin32GetPointerGrab(), nullptr);
        Drain();
    }
}

TEST_F(StackWindowNative, AnAreaSnapshotIsScaledToTheSizeAsked)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    Show(stack);
    // Lies wholly inside the red card, clear of its border, so each of the 5 by 4 = 20 scaled
    // pixels must be plain red whatever the scaling blends.
    ZtRectangle area{45, 35, 20, 20};
    const ZtPoint size{5, 4};
    ZtImageBitmap* shot = screen_->Snapshot(area, nullptr, &size);
    if (HasDisplay()) {
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->width, 5u);
        EXPECT_EQ(shot->height, 4u);
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(shot->pixels[i], 0xFFFF0000u);
        ZtImageBitmapDestroy(shot);
    } else {
        EXPECT_EQ(shot, nullptr);
    }
    stack->Close();
}

// ---- The backdrop and the taskbar.

TEST_F(StackWindowNative, TheBackdropShowsWhileEitherRequestHolds)
{
    struct Step
    {
        bool enable;
        bool request;
        bool visible;
    };
    // The two requests are separate flags and not a count: asking twice for the first and dropping
    // it once hides the backdrop. With both held, dropping the first leaves it visible until the
    // second goes too.
    const Step kSteps[] = {
        {true, false, true},  {true, false, true}, {false, false, false}, // A twice, then off once
        {true, false, true},  {true, true, true},  {false, false, true},  // both, then one off
        {false, true, false},
    };
    for (const Step& step : kSteps) {
        if (step.enable)
            screen_->EnableBackdrop(step.request);
        else
            screen_->DisableBackdrop(step.request);
        HWND backdrop = screen_->GetBackdropWindow();
        // The window is kept while hidden, so the handle must exist on the steps that hide the
        // backdrop as well.
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(IsWindowVisible(backdrop) != FALSE, step.visible);
    }
}

TEST_F(StackWindowNative, ABackdropWhoseWindowCannotBeMadeIsNotRequested)
{
    // A screen that finds no display has nowhere to put the backdrop window.
    class NoDisplays : public ZtWindowsScreen
    {
    public:
        bool PlatformGetDisplays(bool, ZtDisplayInfo*&, uint32_t&) override { return false; }
    };
    for (bool request : {false, true}) {
        SCOPED_TRACE(request);
        NoDisplays screen;
        // Opening works even without displays, so the failure under test comes from EnableBackdrop
        // alone.
        ASSERT_TRUE(screen.Open());
        screen.EnableBackdrop(request);
        EXPECT_EQ(screen.GetBackdropWindow(), nullptr);
        EXPECT_FALSE(screen.IsBackdropRequested()) << "the request that failed holds no more";
        screen.Close(true);
    }
}

TEST_F(StackWindowNative, TheBackdropPaintsItsColourAndTellsTheDefaultStackOfClicks)
{
    ZtTestLogScope log;
    ZtTestStackTree tree;
    ZtStack* stack = tree.AddStack("main");
    ZtCard* card = tree.AddCard(stack, 1001, "first");
    ZtStringRef script =
        ZtTestString("on mouseDownInBackdrop b\nput \"down\" && b & cr after $log\nend mouseDownInBackdrop\n"
                     "on mouseUpInBackdrop b\nput \"up\" && b & cr after $log\nend mouseUpInBackdrop\n");
    // The handlers sit on the card of the "main" stack, and each writes the button's number into
    // the log.
    card->SetScriptText(script);
    ZtValueRelease(script);
    screen_->ConfigureBackdrop(ZtColor{0, 65535, 0}, nullptr);
    screen_->EnableBackdrop(false);
    HWND backdrop = screen_->GetBackdropWindow();
    ASSERT_NE(backdrop, nullptr);
    // Paints now, as the pixel is read straight from the surface below.
    UpdateWindow(backdrop);
    EXPECT_EQ(SurfacePixel(backdrop, 5, 5) & 0xFFFFFF, 0x00FF00u);
    for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN})
        SendMessageW(backdrop, message, 0, MAKELPARAM(5, 5));
    // The right button is 2 and the left is 1. The messages were sent, not posted, so the log has
    // them in the loop's order.
    EXPECT_EQ(ZtTestLoggedValues(), (std::vector<std::string>{"down 2", "up 2", "down 1"}));
    screen_->DisableBackdrop(false);
}

TEST_F(StackWindowNative, TheBackdropImageShowsAtTheLowerLeftWhileTheSecondRequestHolds)
{
    uint32_t blue[4 * 4];
    for (uint32_t& pixel : blue)
        pixel = 0xFF0000FFu;
    ZtGImageRef image = nullptr;
    ASSERT_TRUE(ZtGImageCreateWithRaster(ZtGRaster{kZtGRasterFormatPremultiplied, 4, 4, 16, blue}, image));
    screen_->ConfigureBackdrop(ZtColor{0, 0, 0}, nullptr, image);
    // The test lets go of its reference before anything is painted, so the screen has to hold the
    // image itself.
    ZtGImageRelease(image);
    for (bool second : {false, true}) {
        screen_->EnableBackdrop(second);
        HWND backdrop = screen_->GetBackdropWindow();
        ASSERT_NE(backdrop, nullptr);
        UpdateWindow(backdrop);
        RECT client;
        GetClientRect(backdrop, &client);
        // 32 pixels in from the left, its bottom 32 above the backdrop's.
        const uint32_t pixel = SurfacePixel(backdrop, 33, int(client.bottom) - 34) & 0xFFFFFF;
        // The image covers x 32 to 35 and the four rows from bottom - 36 to bottom - 33, so the
        // point at 33, bottom - 34 is inside it. With the first request alone the black background
        // shows there.
        EXPECT_EQ(pixel, second ? 0x0000FFu : 0u) << second;
    }
    screen_->DisableBackdrop(true);
    screen_->DisableBackdrop(false);
}

TEST_F(StackWindowNative, WhileTheTaskbarIsHiddenEveryWorkingAreaIsItsDisplay)
{
    screen_->HideTaskbar();
    EXPECT_TRUE(screen_->IsTaskbarHidden());
    // Asked after hiding, because the working areas are expected to change with the taskbar: with
    // none showing, nothing is taken off the display.
    const ZtDisplayInfo* displays = nullptr;
    ASSERT_GT(screen_->GetDisplays(false, displays), 0u);
    EXPECT_EQ(displays[0].workarea.height, displays[0].viewport.height);
    EXPECT_EQ(displays[0].workarea.width, displays[0].viewport.width);
    screen_->ShowTaskbar();
    EXPECT_FALSE(screen_->IsTaskbarHidden());
}

// The window's icon of a kind (ICON_BIG, ICON_SMALL): its size and the pixels at its left and right
// quarter of the middle row, all 0 without an icon.
struct ShownIcon
{
    HICON handle = nullptr;
    int width = 0, height = 0;
    uint32_t left = 0, right = 0;
};
ShownIcon IconOf(HWND window, WPARAM kind)
{
    ShownIcon shown;
    // WM_GETICON lends the handle; the icon still belongs to the window's owner and must not be
    // destroyed here.
    shown.handle = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
    ICONINFO info{};
    if (shown.handle == nullptr || !GetIconInfo(shown.handle, &info)) return shown;
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only when the colour bitmap is a DIB section. For another
    // bitmap the sizes stay 0 and the test fails on them.
    if (GetObjectA(info.hbmColor, sizeof section, &section) == int(sizeof section)) {
        shown.width = section.dsBm.bmWidth;
        shown.height = section.dsBm.bmHeight;
        const auto* row = static_cast<const uint32_t*>(section.dsBm.bmBits) +
                          size_t(shown.height / 2) * size_t(shown.width);
        // In a row of 32 pixels these are columns 8 and 24, and in one of 16 columns 4 and 12.
        // Both pairs lie well away from the seam between the halves.
        shown.left = row[shown.width / 4];
        shown.right = row[shown.width * 3 / 4];
    }
    // GetIconInfo makes new copies of both bitmaps, which the caller has to delete; the icon keeps
    // its own.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return shown;
}

TEST_F(StackWindowNative, TheWindowShowsTheStacksIconInBothSizesAndTheScreenFreesTheOldOnes)
{
    ZtTestStackTree tree;
    ZtStack* stack = MakeStack(tree, ZtRectangle{40, 30, 60, 40});
    // Two icon images: red with a clear left half, and blue with a half-clear left half.
    ZtImage* clear_left = tree.Place(stack->GetCard(), new ZtImage, 1500, "clear left");
    ZtImage* faded_left = tree.Place(stack->GetCard(), new ZtImage, 1501, "faded left");
    ZtImageBitmap* bitmap = ShapeBitmap(20, 10, 0);
    ASSERT_TRUE(clear_left->SetBitmap(bitmap, 1.0));
    ZtImageBitmapDestroy(bitmap);
    bitmap = ShapeBitmap(20, 10, 128);
    // Keeps the alpha and moves the red value into blue: 0x80800000 becomes 0x80000080 and
    // 0xFFFF0000 becomes 0xFF0000FF.
    for (uint32_t i = 0; i < 20 * 10; ++i)
        bitmap->pixels[i] = (bitmap->pixels[i] & 0xFF000000u) | ((bitmap->pixels[i] >> 16) & 0xFF);
    ASSERT_TRUE(faded_left->SetBitmap(bitmap, 1.0));
    ZtImageBitmapDestroy(bitmap);
    ZtExecContext context;
    // Set while closed, the icon shows once the window is made.
    stack->SetIconProperty(context, 1500);
    Show(stack);
    HWND window = HandleOf(stack);
    ASSERT_NE(window, nullptr);
    struct Step
    {
        const char* what;
        uint16_t icon;
        // "right" tells whether an icon is expected. "left" could not, as it is 0 for the icon
        // with the clear half too.
        uint32_t left, right; // 0: no icon
    };
    // For the faded image the blue of 128 at alpha 128 is multiplied out: 128 * 128 / 255 is about
    // 64, hence 0x40 in the expected left pixel.
    const Step kSteps[] = {
        {"the icon set before opening", 1500, 0x00000000, 0xFFFF0000},
        {"another image", 1501, 0x80000040, 0xFF0000FF}, // the icon's pixels are premultiplied
        {"an id no image has", 4321, 0, 0},
        {"the first image again", 1500, 0x00000000, 0xFFFF0000},
        {"no icon", 0, 0, 0},
    };
    // The handles shown at the step before. DestroyIcon fails on a handle that is already
    // destroyed, which is how the loop tells that the screen freed them.
    std::vector<HICON> given;
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        const Step& step = kSteps[i];
        SCOPED_TRACE(step.what);
        // The first step sets nothing, so that it checks the icon given before the window was
        // made.
        if (i != 0) stack->SetIconProperty(context, step.icon);
        const ShownIcon big = IconOf(window, ICON_BIG), small = IconOf(window, ICON_SMALL);
        if (step.right == 0) {
            EXPECT_EQ(big.handle, nullptr);
            EXPECT_EQ(small.handle, nullptr);
        } else {
            EXPECT_EQ(big.width, 32);
            EXPECT_EQ(big.height, 32);
            EXPECT_EQ(small.width, 16);
            EXPECT_EQ(small.height, 16);
            // Drawn scaled: each channel within 2 of the image's.
            auto near = [](uint32_t a, uint32_t b) {
                // Compares one byte at a time, alpha included, because a difference of the whole
                // words would let one channel's error spill into the next.
                for (int shift = 0; shift < 32; shift += 8)
                    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
                return true;
            };
            for (const ShownIcon& shown : {big, small}) {
                EXPECT_PRED2(near, shown.left, step.left);
                EXPECT_PRED2(near, shown.right, step.right);
            }
        }
        // The icons given before are destroyed once replaced.
        for (HICON old : given)
            EXPECT_FALSE(DestroyIcon(old));
        given.clear();
        for (HICON icon : {big.handle, small.handle})
            if (icon != nullptr) given.push_back(icon);
    }
    // The last icons go with the window.
    stack->SetIconProperty(context, 1501);
    given = {IconOf(window, ICON_BIG).handle, IconOf(window, ICON_SMALL).handle};
    // Without an icon the checks below would pass for nothing, as destroying a null handle fails
    // too.
    ASSERT_NE(given[0], nullptr);
    stack->Close();
    stack->DestroyWindowResources();
    // Close just hides the window. These calls take down its resources and then the window itself,
    // after which both handles must be dead.
    stack->DestroyWindow();
    for (HICON old : given)
        EXPECT_FALSE(DestroyIcon(old));
}

} // namespace
