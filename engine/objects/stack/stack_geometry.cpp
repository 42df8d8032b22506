// The stack's card rectangle, its redraw entry points and its window title.

#include <algorithm>
#include <cmath>

#include "engine/core/engine_names.h"
#include "engine/core/geometry.h"
#include "engine/core/globals.h"
#include "engine/core/main_loop.h"
#include "engine/core/mode_hooks.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/text_style.h"
#include "engine/graphics/layer/context_draw.h"
#include "engine/graphics/render/region.h"
#include "engine/graphics/render/visual_effects.h"
#include "engine/objects/card.h"
#include "engine/objects/group.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"

// Keeps the stack's rectangle, its window and its current card in step, and maps points between
// stack, view and window coordinates. A rectangle asked for by the program goes through SetRect,
// one changed at the window through TakeRectFromWindowGeometry, and both use ResizeCurrentCard to
// fit the card and tell its handlers. The card is m_scroll taller than the stack, held within 0 to
// 65535 to fit 16 bits, and the same scroll enters redrawing and mapping. Cursor choice, fonts,
// the window title and the picture an effect starts from are worked out here as well.
ZtRectangle ZtStack::GetCardRect() const
{
    ZtRectangle rect = GetRect();
    int32_t height = int32_t(rect.height) + m_scroll;
    return ZtRectangle{0, 0, rect.width, uint16_t(height < 0 ? 0 : height > 65535 ? 65535 : height)};
}

void ZtStack::FitCardToStack()
{
    if (m_current_card != nullptr) m_current_card->SetRect(GetCardRect());
}

void ZtStack::DirtyAll()
{
    if (!IsOpen() || (GetFlags() & kZtObjectFlagVisible) == 0 || m_current_card == nullptr) return;
    RefreshView();
}

// Must run while GetRect() still gives the old size. Growing from 400 by 300 to 500 by 350 dirties
// a right strip 100 wide and 350 high at x 400, and a bottom strip 500 wide and 50 high at y 300.
// A stack that does not grow dirties nothing.
void ZtStack::RedrawGrownArea(uint16_t new_width, uint16_t new_height)
{
    ZtRectangle old = GetRect();
    if (new_width <= old.width && new_height <= old.height) return;
    // Stack coordinates count the scroll; the window's rows start at it.
    auto at = [this](int32_t x, int32_t y, int32_t width, int32_t height) {
        DirtyRect(ZtUtilRectangleFromRectangle32(ZtGIntegerRectangle{
            x, y + m_scroll, uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0))}));
    };
    // A border runs along the edge, so the old edge inside the area has to be redrawn too, not
    // just the new strips.
    if (m_current_card != nullptr && m_current_card->ShowsBorder()) {
        at(0, 0, new_width, new_height);
        return;
    }
    if (new_width > old.width) at(old.width, 0, new_width - old.width, new_height);
    if (new_height > old.height) at(0, old.height, new_width, new_height - old.height);
}

// Dropping the remembered text makes the comparison in UpdateWindowTitle fail, so the window gets
// its title again even when the words come out the same.
void ZtStack::InvalidateTitle()
{
    SetState(kZtStackStateTitleDirty, true);
    SetWindowTitleText(nullptr);
    ZtRedrawRequestUpdate();
}

// ---- Tools and cursors.

ZtCursorRef g_scriptCursorRef = nullptr;
ZtCursorRef g_defaultCursorRef = nullptr;
// Says whether g_defaultCursorRef counts, so a null reference there is not mistaken for having no
// default.
bool g_defaultCursorSet = false;
// Raised by BeginTextCursor and lowered by UpdateCursor, so nested requests keep the text cursor
// until the last one ends.
uint16_t g_textCursorCount = 0;

namespace {

ZtCursorRef StandardCursor(uint32_t index)
{
    return static_cast<ZtCursorRef>(g_standardCursors[index]);
}

} // namespace

void ZtStack::OnParentPropertyChanged()
{
    if (m_current_card != nullptr) m_current_card->OnParentPropertyChanged();
}

void ZtStack::OnToolChanged(uint32_t tool)
{
    if (m_current_card != nullptr) m_current_card->OnToolChanged(tool);
}

// Returns whether the stack's own font changed, or true when forced. The font is handed down to
// the open card and the open substacks in either case. While formatted for printing, the stack
// builds its font from its own attributes and leaves owner_font aside.
bool ZtStack::RecomputeFonts(ZtFont* owner_font, bool force)
{
    bool changed;
    if (IsFormattedForPrinting()) {
        ZtNameRef name = nullptr;
        uint16_t size = 0, style = 0;
        GetFontAttrs(name, size, style);
        ZtFont* printer = nullptr;
        if (ZtFontCreate(name, ZtTextStyleToFontFlags(style) | kZtFontFlagIdealLayout, size, printer)) {
            // Compared before ReplaceFont, since afterwards the two would be the same.
            changed = printer != GetFont() || force;
            ReplaceFont(printer);
            ZtFontRelease(printer);
        } else {
            // Without the printer's font the stack keeps the one it has.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            changed = force;
        }
    } else {
        changed = ZtObject::RecomputeFonts(owner_font, force);
    }
    ZtFont* font = GetFont();
    if (IsOpen() && m_current_card != nullptr) m_current_card->RecomputeFonts(font, force);
    for (ZtStack* sub = m_substacks; sub != nullptr;) {
        if (sub->IsOpen()) sub->RecomputeFonts(font, force);
        sub = static_cast<ZtStack*>(sub->Next());
        if (sub == m_substacks) break;
    }
    return changed;
}

// The help tool holds in every mode; otherwise a stack whose mode is not 1 acts as if browsing,
// whatever tool is chosen. The pointer also turns into browse over an object that cannot be
// selected; a null object skips that test, as ChooseCursor does.
uint32_t ZtStack::GetTool(ZtObject* object) const
{
    if (g_tool == kZtToolHelp) return kZtToolHelp;
    if (GetMode() != 1) return kZtToolBrowse;
    if (g_tool == kZtToolPointer && object != nullptr && !object->IsSelectable(false)) return kZtToolBrowse;
    return g_tool;
}

ZtCursorRef ZtStack::ChooseCursor() const
{
    uint32_t tool = GetTool(nullptr);
    switch (tool) {
    case kZtToolPointer:
        return StandardCursor(1);
    case 2:
        return StandardCursor(2); // brush
    case 3:
        return StandardCursor(5); // bucket
    case 7:
        return StandardCursor(4); // eraser
    case 6:
        return StandardCursor(12); // dropper
    case 15:
        return StandardCursor(11); // pencil
    case 25:
        return StandardCursor(3); // spray
    case kZtToolHelp:
        return StandardCursor(15);
    case 4:  // button
    case 5:  // curve
    case 8:  // field
    case 9:  // graphic
    case 11: // image
    case 12: // lasso
    case 13: // line
    case 14: // oval
    case 17: // polygon
    case 18: // rectangle
    case 19: // regular polygon
    case 20: // rounded rectangle
    case 21: // scrollbar
    case 22: // player
    case 24: // select
    case 26: // text
        return StandardCursor(13);
    default:
        // Browse has no case of its own and ends here. A pending text cursor wins over a default
        // that was set, and that over the standard cursor.
        if (g_textCursorCount > 0) return StandardCursor(9);
        if (g_defaultCursorSet) return g_defaultCursorRef;
        return StandardCursor(8);
    }
}

// The busy cursor beats the script's cursor, and that beats the one passed in. Without `force`
// nothing is done when the stack already shows the winner; with it, the cursor is applied again.
void ZtStack::SetCursor(ZtCursorRef cursor, bool force)
{
    if (m_window == nullptr && ZtModeHasNativeWindows()) return;
    ZtCursorRef shown = g_busyCursor ? StandardCursor(14) : g_scriptCursor ? g_scriptCursorRef : cursor;
    if (!force && shown == m_cursor) return;
    // Stored first because the call below is given only the stack, not the cursor.
    m_cursor = shown;
    ZtModeSetStackCursor(this);
}

void ZtStack::ResetCursor(bool force)
{
    SetCursor(ChooseCursor(), force);
}

// ---- Geometry.

ZtRectangle ZtStack::ClampToMaximum(ZtRectangle rect) const
{
    // A stack that is not resizable keeps the size asked for, even beyond the maximum.
    if ((GetFlags() & kZtStackFlagResizable) == 0) return rect;
    if (rect.width > m_max_width) rect.width = m_max_width;
    if (rect.height > m_max_height) rect.height = m_max_height;
    return rect;
}

// With widths limited to 200 and 800, 150 becomes 200 and 900 becomes 800. Unlike ClampToMaximum
// this also applies the minimum and does not ask whether the stack is resizable.
void ZtStack::ConstrainSize(uint16_t& x_width, uint16_t& x_height) const
{
    x_width = x_width < m_min_width ? m_min_width : x_width > m_max_width ? m_max_width : x_width;
    x_height = x_height < m_min_height ? m_min_height : x_height > m_max_height ? m_max_height : x_height;
}

void ZtStack::SetRect(ZtRectangle requested)
{
    ZtRectangle old = GetRect();
    ZtRectangle rect = ApplyRequestedRect(ClampToMaximum(requested));
    if (rect.x != old.x || rect.y != old.y) SetState(kZtStackStateRectChanged, true);
    bool open_window = IsOpen() && m_window != nullptr;
    if (open_window && IsMenuStack() && (m_window_mode == 7 || m_window_mode == 9)) {
        // An open pulldown or option menu stays where its button put it.
        rect.x = old.x;
        rect.y = old.y;
        m_menu_full_height = rect.height;
        // Minimum and maximum height become the same, so a menu 120 high is fixed at 120 while its
        // width limits stay.
        SetSizeLimits(m_min_width, rect.height, m_max_width, rect.height);
    }
    // Has to precede ZtObject::SetRect: it works out the grown strips from the rectangle still
    // stored.
    if (IsOpen()) RedrawGrownArea(rect.width, rect.height);
    ZtObject::SetRect(rect);
    m_saved_rect = rect;
    m_menu_scroll = 0;
    if (open_window) {
        ZtModeNoteStackRectChanged(this);
        // Under a screen lock the window is left alone and only an update is asked for; otherwise
        // it follows at once.
        if (ZtRedrawIsScreenLocked()) {
            SetState(kZtStackStateRaisePending, true);
            ZtRedrawRequestUpdate();
        } else {
            SyncWindowGeometry();
        }
    }
    if (m_current_card != nullptr) ResizeCurrentCard(old.width, uint16_t(int32_t(old.height) + m_scroll));
}

// The old size is used only as message arguments. Whether to act is decided by the card's own
// rectangle, so a second call with nothing changed sends no message.
void ZtStack::ResizeCurrentCard(uint16_t old_width, uint16_t old_height)
{
    // The lock holds back drawing while the card is resized and its handler moves things about;
    // the updates gathered meanwhile run at the end.
    ZtRedrawLockScreen();
    ZtCard* card = m_current_card;
    ZtRectangle card_rect = GetCardRect();
    if (card != nullptr) {
        ZtRectangle current = card->GetRect();
        if (current.width != card_rect.width || current.height != card_rect.height) {
            // The card takes its new size before the message, so a handler that lays out controls
            // reads the new rectangle.
            card->SetRect(card_rect);
            card->MessageWithFourNumbers(g_nameResizeStack, int32_t(GetRect().width),
                                         int32_t(GetRect().height) + m_scroll, int32_t(old_width),
                                         int32_t(old_height));
        }
    }
    ZtRedrawUnlockScreen();
    if (ZtRedrawUpdatesPending()) ZtEngineRunPendingUpdates();
}

// Does nothing under a screen lock. TakeRectFromWindowGeometry makes no such test, so a caller
// that needs the window's rectangle even then calls that directly.
void ZtStack::SyncRectFromWindowGeometry(bool notify)
{
    if (ZtRedrawIsScreenLocked()) return;
    TakeRectFromWindowGeometry(notify);
}

void ZtStack::TakeRectFromWindowGeometry(bool notify)
{
    if ((GetState() & kZtStackStateSyncing) != 0 || m_window == nullptr || !IsOpen()) return;
    ZtRectangle old = GetRect();
    if (!SyncRectFromWindow(false)) return;
    ZtRectangle now = GetRect();
    bool resized = now.width != old.width || now.height != old.height;
    bool moved = now.x != old.x || now.y != old.y;
    if (resized) ResizeCurrentCard(old.width, uint16_t(int32_t(old.height) + m_scroll));
    // `notify` governs the move message alone; a change of size is reported to the card
    // regardless.
    if (moved && notify) {
        SetState(kZtStackStateRectChanged, true);
        // The card is looked up again here because the resize handler may have gone to another
        // one.
        if (m_current_card != nullptr) m_current_card->MessageWithTwoNumbers(g_nameMoveStack, now.x, now.y);
    }
    if (!resized && !moved) return;
    ForEachOwnedWindowStack(
        [](ZtStack* sub, void*) {
            sub->SyncRectFromWindowGeometry(true);
            return true;
        },
        nullptr);
}

// ---- Window title.

void ZtStack::UpdateWindowTitle()
{
    // Leaving here, or after a failed format, keeps the title marked dirty, so a later call can
    // still set it.
    if (!IsOpen() || ZtNameIsEmpty(GetName()) || m_window == nullptr) return;
    ZtStringRef base = ZtStringGetLength(GetTitle()) != 0 ? GetTitle() : ZtNameGetString(GetName());
    ZtStringRef text = nullptr;
    bool ok;
    bool untitled = ZtStringGetLength(GetTitle()) == 0;
    uint32_t cards = CountFilteredCards();
    if (m_editing_group != nullptr) {
        ok = ZtStringFormat(text, "%@ (%s \"%@\")", base, "background",
                            ZtNameGetString(m_editing_group->GetName()));
    } else if (untitled && GetMode() == 1) {
        // For an untitled stack named Notes in mode 1, a single card gives "Notes *" and the third
        // of five gives "Notes (3) *". In mode 2 the same cards give "Notes" and "Notes (3)". A
        // stack with a title of its own shows it unadorned unless a group is being edited.
        ok = cards <= 1 ? ZtStringFormat(text, "%@ *", base)
                        : ZtStringFormat(text, "%@ (%d) *", base, int(CurrentCardPosition()));
    } else if (untitled && GetMode() == 2 && cards > 1) {
        ok = ZtStringFormat(text, "%@ (%d)", base, int(CurrentCardPosition()));
    } else {
        // Retained so that the release at the end fits this branch as well as the formatted
        // strings.
        text = static_cast<ZtStringRef>(ZtRetain(base));
        ok = true;
    }
    if (!ok) {
        ZtErrorRef error;
        if (ZtErrorCatch(error)) ZtValueRelease(error);
        return;
    }
    if (m_window_title == nullptr || !ZtStringIsEqualTo(text, m_window_title, kZtStringOptionCompareExact)) {
        SetWindowTitleText(text);
        if (g_screen != nullptr) g_screen->SetWindowTitle(m_window, text);
    }
    ZtValueRelease(text);
    SetState(kZtStackStateTitleDirty, false);
}

// Counts from 1 while CardAtFilteredIndex counts from 0. A current card that the filter leaves out
// is reported as 1.
uint32_t ZtStack::CurrentCardPosition()
{
    uint32_t count = CountFilteredCards();
    for (uint32_t i = 1; i <= count; ++i)
        if (CardAtFilteredIndex(i - 1) == m_current_card) return i;
    return 1;
}

int32_t ZtStack::ComputeScroll() const
{
    // Menu bars do not sit inside windows here: nothing to scroll by.
    return 0;
}

// ---- The picture before a visual effect.

void ZtStack::SnapshotForEffect(ZtRectangle area)
{
    // Dropped first, so that each early return below leaves no picture rather than one from an
    // earlier effect.
    SetEffectBeforeImage(nullptr);
    if (!IsOpen() || (GetFlags() & kZtObjectFlagVisible) == 0 || GetWindow() == nullptr) return;
    ZtRectangle card = GetRect();
    ZtRectangle visible = ZtUtilRectIntersect(ZtRectangle{0, 0, card.width, card.height}, area);
    // The picture covers what the effect will draw over: the view area in device pixels, as the
    // effect computes it.
    ZtRectangle view_area =
        ZtUtilRectIntersect(ZtUtilRectTransform(visible, m_view_transform),
                            ZtRectangle{0, 0, m_view_rect.width, m_view_rect.height});
    ZtRectangle device = ZtUtilRectScaleBounds(view_area, m_view_device_scale_factor);
    if (device.width == 0 || device.height == 0) return;
    // A stack point goes through the view transform and then the device scale: with a plain view
    // and a factor of 2, (10, 20) lands on pixel (20, 40).
    ZtGAffineTransform to_device = ZtGAffineTransformConcat(
        ZtGAffineTransformMakeScale(m_view_device_scale_factor, m_view_device_scale_factor), m_view_transform);
    if (!ZtGAffineTransformIsInvertible(to_device)) return;
    // The device rectangle is taken back to stack coordinates, because both the clip and
    // RenderContent work in them once the transform is set.
    ZtRectangle source = ZtUtilRectTransform(device, ZtGAffineTransformInvert(to_device));
    ZtGContextRef context = nullptr;
    if (!ZtGContextCreate(device.width, device.height, false, context)) return;
    // The image holds only the device rectangle, so its corner has to move to the origin: with a
    // corner at (40, 20), that pixel is drawn at (0, 0).
    ZtGContextTranslateCTM(context, -float(device.x), -float(device.y));
    ZtGContextConcatCTM(context, to_device);
    ZtGContextClipToRect(context,
                         ZtGRectangle{float(source.x), float(source.y), float(source.width), float(source.height)});
    RenderContent(context, source);
    ZtGImageRef image = nullptr;
    ZtGContextCopyImage(context, image);
    ZtGContextRelease(context);
    if (image != nullptr) {
        SetEffectBeforeImage(image);
        ZtGImageRelease(image);
    }
}

namespace {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values out of range stop at the
// limit, 40000 at 32767, instead of wrapping round.
int16_t Round16(float value)
{
    double rounded = std::round(double(value));
    return int16_t(rounded < -32768.0 ? -32768 : rounded > 32767.0 ? 32767 : int32_t(rounded));
}

// Rounding makes a trip there and back inexact: at scale 0.5, 3 maps to 1.5 and becomes 2, which
// maps back to 4.
ZtPoint MapPoint(ZtPoint point, const ZtGAffineTransform& transform)
{
    ZtGPoint mapped = ZtGPointApplyAffineTransform(ZtGPoint{float(point.x), float(point.y)}, transform);
    return ZtPoint{Round16(mapped.x), Round16(mapped.y)};
}

// The inverse of a transform; false for one that squashes the view to nothing, which has no way
// back (what is mapped then stays as it is).
bool Inverse(const ZtGAffineTransform& transform, ZtGAffineTransform& r_inverse)
{
    // The determinant is 0 when an axis is scaled to nothing, as with a = 0, d = 1 and b = c = 0.
    if (transform.a * transform.d - transform.b * transform.c == 0) return false;
    r_inverse = ZtGAffineTransformInvert(transform);
    return true;
}

} // namespace

ZtPoint ZtStack::StackToViewPoint(ZtPoint point) const
{
    return MapPoint(point, GetRootTransform());
}

ZtPoint ZtStack::ViewToStackPoint(ZtPoint point) const
{
    ZtGAffineTransform inverse;
    return Inverse(GetRootTransform(), inverse) ? MapPoint(point, inverse) : point;
}

ZtRectangle ZtStack::StackToWindowRect(ZtRectangle rect) const
{
    return ZtUtilRectTransformBounds16(rect, GetWindowTransform());
}

ZtRectangle ZtStack::WindowToStackRect(ZtRectangle rect) const
{
    ZtGAffineTransform inverse;
    return Inverse(GetWindowTransform(), inverse) ? ZtUtilRectTransformBounds16(rect, inverse) : rect;
}

ZtPoint ZtStack::StackToWindowPoint(ZtPoint point) const
{
    return MapPoint(point, GetWindowTransform());
}

ZtPoint ZtStack::WindowToStackPoint(ZtPoint point) const
{
    ZtGAffineTransform inverse;
    return Inverse(GetWindowTransform(), inverse) ? MapPoint(point, inverse) : point;
}

// Window coordinates are the common ground: out of this stack by its own transform, into the other
// by the inverse of that one's. Without another stack the point comes back unchanged.
ZtPoint ZtStack::MapPointToStack(const ZtStack* other, ZtPoint point) const
{
    return other != nullptr ? other->WindowToStackPoint(StackToWindowPoint(point)) : point;
}

// Moves content up by the scroll: with m_scroll at 20, stack row 20 shows at row 0.
// RedrawGrownArea and GetVisibleRect add the scroll to go the other way.
ZtGAffineTransform ZtStack::GetScrollTransform() const
{
    return ZtGAffineTransformMakeTranslation(0, -float(m_scroll));
}

// The root transform is applied first and the view's origin after it, so this differs from
// StackToViewPoint only by where the view lies in the window.
ZtGAffineTransform ZtStack::GetWindowTransform() const
{
    return ZtGAffineTransformConcat(GetViewOriginTransform(), GetRootTransform());
}

ZtRectangle ZtStack::GetVisibleRect() const
{
    return ZtUtilRectOffset(GetVisibleStackRect(), 0, m_scroll);
}

float ZtStack::GetMaxScale() const
{
    ZtGAffineTransform device = GetDeviceTransform();
    // Absolute values, so a flipped axis counts by its size: -2 and 1 give 2.
    return std::max(std::fabs(device.a), std::fabs(device.d));
}

ZtPoint ZtStack::ScalePointByFactor(ZtPoint point, float factor)
{
    return ZtPoint{Round16(float(point.x) * factor), Round16(float(point.y) * factor)};
}

// The screen's answer is preferred as the window's real place. The stored rectangle stands in when
// there is no window or screen, when the window is plain, or when the query fails.
ZtRectangle ZtStack::GetWindowRect() const
{
    ZtRectangle rect = GetRect();
    if (m_window != nullptr && !m_window_is_plain && g_screen != nullptr) {
        ZtRectangle window;
        if (g_screen->GetWindowGeometry(m_window, window)) rect = window;
    }
    return rect;
}

ZtRectangle ZtStack::GetRectangle(bool effective) const
{
    if (effective && m_window != nullptr) return GetWindowRectLogical();
    return ZtObject::GetRectangle(false);
}

// Nothing is changed unless the window's geometry can be read.
bool ZtStack::AdoptWindow(ZtWindowRef window)
{
    ZtRectangle rect;
    if (window == nullptr || g_screen == nullptr || !g_screen->GetWindowGeometry(window, rect)) return false;
    SetState(kZtStackStateForeignWindow, true);
    // Calls the base method on purpose: the stack's own SetRect would clamp the size, sync the
    // window and send a resize message, while here the stack only takes over the window's
    // rectangle.
    ZtObject::SetRect(rect);
    m_window = window;
    m_window_is_plain = false;
    return true;
}
