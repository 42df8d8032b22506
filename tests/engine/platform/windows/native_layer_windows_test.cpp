// The Windows native layer over a stack window of the in-process window table: the container sized
// to the viewport clipped by the object's rectangle on each side while the view keeps its size, and
// the view captured through WM_PRINT. The window table needs no display.

#include "engine/platform/windows/native_layer_windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/util.h"
#include "engine/graphics/layer/context.h"
#include "engine/objects/group.h"
#include "engine/platform/windows/windows_screen.h"
#include "tests/support/control_card_fixture.h"

namespace {

// A view that paints itself red when printed.
LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // WM_PRINT brings the device context to draw into as its wParam, so the view can be captured
    // without being painted on a display.
    if (message == WM_PRINT) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Larger than the views used here, so the fill covers them whatever their size; the device
        // context clips the rest.
        RECT all{0, 0, 1000, 1000};
        FillRect(dc, &all, red);
        DeleteObject(red);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Gives the card's stack a real window and a child view to wrap; m_layer is the layer under test,
// deleted in TearDown unless the test did so and set it to null.
class WindowsNativeLayer : public ZtControlCardTest
{
protected:
    void SetUp() override
    {
        ZtControlCardTest::SetUp();
        m_saved_screen = g_screen;
        m_screen = new ZtWindowsScreen;
        ASSERT_TRUE(m_screen->Open());
        g_screen = m_screen;
        // Placed away from the screen's origin, so that screen coordinates taken for window
        // coordinates would show up as an offset of 30 and 40. A popup without a border also has
        // its client area start at the window's own corner, which Within relies on.
        m_window = CreateWindowExA(0, "ZtWinClass", "stack", WS_POPUP, 30, 40, 400, 400, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // IsWindowVisible is true only if every parent is visible too, so the stack window has to
        // be shown for the view's checks to mean anything.
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
        ZtWindowRef window = nullptr;
        ASSERT_TRUE(m_screen->WrapWindowId(reinterpret_cast<uintptr_t>(m_window), window));
        m_stack->SetWindow(window);
        // Static, so the class is registered once for all tests; registering the same name again
        // would fail and return 0.
        static ATOM s_view_class = [] {
            WNDCLASSEXA view_class{};
            view_class.cbSize = sizeof view_class;
            view_class.lpfnWndProc = ViewProcedure;
            view_class.lpszClassName = "ZtTestNativeView";
            return RegisterClassExA(&view_class);
        }();
        ASSERT_NE(s_view_class, 0);
        // Made at 10 by 10, so a size of 200 by 100 seen later can only come from the layer.
        m_view = CreateWindowExA(0, "ZtTestNativeView", "view", WS_CHILD, 0, 0, 10, 10, m_window, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_view, nullptr);
        g_defaultStack = m_stack;
    }
    void TearDown() override
    {
        delete m_layer; // destroys the view
        // The stack lets go of the window before it is destroyed. Destroying it also destroys its
        // remaining children, such as the view from SetUp that the clipping test replaces.
        m_stack->SetWindow(nullptr);
        DestroyWindow(m_window);
        m_screen->Close(true);
        delete m_screen;
        g_screen = m_saved_screen;
        ZtControlCardTest::TearDown();
    }

    // Makes a layer for the card around m_view and brings it to the shown state under the browse
    // tool. The viewport is given before the rectangle, so the last call has both to work out the
    // clipping. The layer is kept in m_layer, which a test that deletes it must set to null.
    ZtWindowsNativeLayer* Attach(const ZtRectangle& rect, const ZtRectangle& viewport)
    {
        m_layer = static_cast<ZtWindowsNativeLayer*>(ZtWindowsNativeLayerCreate(m_card, m_view));
        m_layer->OnAttach();
        m_layer->OnToolChanged(kZtToolBrowse);
        m_layer->OnVisibilityChanged(true);
        m_layer->OnViewportGeometryChanged(viewport);
        m_layer->OnGeometryChanged(rect);
        return m_layer;
    }

    // A window's rectangle from its parent's origin.
    static RECT Within(HWND window, HWND parent)
    {
        // Both rectangles are in screen coordinates, so subtracting the parent's corner gives the
        // place within it: a container at 130, 140 on the screen is at 100, 100 in the stack
        // window.
        RECT inner{}, outer{};
        GetWindowRect(window, &inner);
        GetWindowRect(parent, &outer);
        return RECT{inner.left - outer.left, inner.top - outer.top, inner.right - outer.left,
                    inner.bottom - outer.top};
    }

    ZtScreen* m_saved_screen = nullptr;
    ZtWindowsScreen* m_screen = nullptr;
    HWND m_window = nullptr;
    HWND m_view = nullptr;
    ZtWindowsNativeLayer* m_layer = nullptr;
};

TEST_F(WindowsNativeLayer, TheContainerClipsTheViewToTheViewportOnEachSide)
{
    // Position and size, so the object covers x 100 to 300 and y 100 to 200 of the stack window.
    const ZtRectangle rect = {100, 100, 200, 100};
    struct Case
    {
        const char* side;
        ZtRectangle viewport;
        RECT container; // in the stack window
        POINT view;     // the view's origin in the container
    };
    // The viewport is given as position and size, the container as edges. For "left" the viewport
    // starts at x 150, so the container runs from 150 to 300 and the view sits at 100 - 150 = -50
    // in it, which hides its first 50 pixels. A cut on the right or bottom only shortens the
    // container and leaves the view at 0, 0.
    const Case cases[] = {
        {"none", {0, 0, 400, 400}, {100, 100, 300, 200}, {0, 0}},
        {"left", {150, 0, 250, 400}, {150, 100, 300, 200}, {-50, 0}},
        {"top", {0, 130, 400, 270}, {100, 130, 300, 200}, {0, -30}},
        {"right", {0, 0, 250, 400}, {100, 100, 250, 200}, {0, 0}},
        {"bottom", {0, 0, 400, 170}, {100, 100, 300, 170}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // A new view for each pass, because deleting the layer destroys the one it was given.
        m_view = CreateWindowExA(0, "ZtTestNativeView", "view", WS_CHILD, 0, 0, 10, 10, m_window, nullptr,
                                 nullptr, nullptr);
        ZtWindowsNativeLayer* layer = Attach(rect, c.viewport);
        HWND container = layer->GetContainer();
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(GetParent(container), m_window);
        // The view was created as a child of the stack window; the layer has moved it into the
        // container.
        EXPECT_EQ(GetParent(m_view), container);
        RECT box = Within(container, m_window);
        EXPECT_EQ(box.left, c.container.left);
        EXPECT_EQ(box.top, c.container.top);
        EXPECT_EQ(box.right, c.container.right);
        EXPECT_EQ(box.bottom, c.container.bottom);
        RECT view = Within(m_view, container);
        EXPECT_EQ(view.left, c.view.x);
        EXPECT_EQ(view.top, c.view.y);
        // The view keeps its full size in every case; only the container shrinks.
        EXPECT_EQ(view.right - view.left, 200);
        EXPECT_EQ(view.bottom - view.top, 100);
        EXPECT_TRUE(IsWindowVisible(m_view));
        layer->OnDetach();
        EXPECT_FALSE(IsWindowVisible(m_view));
        // The layer goes before the container: destroying the container first would take the view
        // inside it along, while the layer still refers to it.
        delete m_layer;
        m_layer = nullptr;
        DestroyWindow(container);
    }
}

// Inside nested groups the view shows only where every enclosing group shows, also after the layer
// attaches again.
TEST_F(WindowsNativeLayer, NestedGroupsClipTheContainerToWhatShowsOfThemAll)
{
    // The groups nest as card, outer, inner, object. Outer shows x 0 to 250 and inner 0 to 400, so
    // of the object's 100 to 300 only 100 to 250 remains; looking at the nearest group alone would
    // give 300.
    auto* outer = new ZtGroup;
    outer->SetOwner(m_card);
    outer->SetRect(ZtRectangle{0, 0, 250, 400});
    auto* inner = new ZtGroup;
    inner->SetOwner(outer);
    inner->SetRect(ZtRectangle{0, 0, 400, 400});
    auto* object = new ZtGroup;
    object->SetOwner(inner);
    object->SetRect(ZtRectangle{100, 100, 200, 100});
    m_layer = static_cast<ZtWindowsNativeLayer*>(ZtWindowsNativeLayerCreate(object, m_view));
    // Tool and visibility are set before attaching, and no geometry is passed at all, so the
    // container's place has to come from OnAttach itself.
    m_layer->OnToolChanged(kZtToolBrowse);
    m_layer->OnVisibilityChanged(true);
    m_layer->OnAttach();
    HWND container = m_layer->GetContainer();
    ASSERT_NE(container, nullptr);
    RECT box = Within(container, m_window);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 250);
    RECT view = Within(m_view, container);
    EXPECT_EQ(view.right - view.left, 200);
    m_layer->OnDetach();
    delete m_layer;
    m_layer = nullptr;
    DestroyWindow(container);
    // From the innermost out, so no group outlives its owner, and after the layer that was made
    // for the object.
    delete object;
    delete inner;
    delete outer;
}

TEST_F(WindowsNativeLayer, TheViewIsCapturedOpaqueAtTheObjectsSize)
{
    const ZtRectangle rect = {0, 0, 6, 4};
    // The capture takes its size from the object, so the card gets the same rectangle as the
    // layer.
    m_card->SetRect(rect);
    ZtWindowsNativeLayer* layer = Attach(rect, {0, 0, 400, 400});
    // Starts fully transparent; the context draws straight into this memory, with rows of 6 * 4 =
    // 24 bytes.
    std::vector<uint32_t> pixels(6 * 4, 0);
    ZtGContextRef context = nullptr;
    ASSERT_TRUE(ZtGContextCreateWithPixels(6, 4, 6 * 4, pixels.data(), true, context));
    EXPECT_TRUE(layer->OnPaint(context));
    ZtGContextRelease(context);
    // Opaque red at both the first and last pixel shows that the whole area was drawn. The colour
    // the view paints with carries no alpha, so the FF on top must come from the capture.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels.back(), 0xFFFF0000u);
    // An object of no size captures nothing.
    m_card->SetRect(ZtRectangle{0, 0, 0, 0});
    ASSERT_TRUE(ZtGContextCreateWithPixels(6, 4, 6 * 4, pixels.data(), true, context));
    EXPECT_FALSE(layer->OnPaint(context));
    ZtGContextRelease(context);
}

} // namespace
