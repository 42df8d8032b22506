// The button's drawing: background, border by family, default ring, focus rectangle, icon, label
// lines with accelerator text and mnemonic underline, check and radio marks, tab strips, option,
// pulldown and combo frames and cascade arrows, in the "Motif", "Macintosh" and "Windows 95" looks
// or through the native theme's widgets; and the theme questions the object layer asks.

#include <cmath>
#include <new>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/image.h"
#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/graphics/image/font.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/graphics/layer/context.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/graphics/render/drawing_context.h"
#include "engine/objects/card.h"
#include "engine/objects/object.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/theme.h"
#include "engine/text/field.h"

namespace {

// Compared with LookFamily(), which returns either the theme's family id or g_lookAndFeel, so both
// sources have to use this one numbering.
constexpr uint32_t kLookMotif = 2;
constexpr uint32_t kLookMacintosh = 4;
constexpr uint32_t kLookWindows95 = 5;

// The theme's widget classes a button draws through.
constexpr uint32_t kWidgetCheckBox = 2;
// These numbers go to IsSupported() and into ZtWidgetInfo::type. They are a separate numbering
// from the classes GetThemeClass() returns: a radio button is 5 here and 3 there, a push button 3
// here and 1 there, so the two must not be mixed.
constexpr uint32_t kWidgetPushButton = 3;
constexpr uint32_t kWidgetBevelButton = 4;
constexpr uint32_t kWidgetRadioButton = 5;
constexpr uint32_t kWidgetOptionMenu = 6;
constexpr uint32_t kWidgetComboBox = 9;
constexpr uint32_t kWidgetPulldown = 13;
constexpr uint32_t kWidgetTabPane = 14;
constexpr uint32_t kWidgetTab = 15;

// Side of the square box that holds a check or radio mark. The label's x, the focus rectangle and
// the mark drawing all count with it, and the check mark's polygon uses fixed offsets that fit a
// box of 13, so a new size has to be carried through all of them.
constexpr int32_t kMarkWidth = 13;
constexpr uint16_t kRoundRectRadius = 15;
constexpr int32_t kMacMarkSize = 16;

// Slots a drawing reads beside the object's eight: the text over a background the theme drew, and
// selected text.
constexpr uint32_t kSlotThemedText = 13;
constexpr uint32_t kSlotSelectedText = 14;

// The selected-tab state bit of a tab widget.
constexpr uint32_t kTabStateChosen = 0x2000;

// Tested against GetEffectiveTextStyle(). DrawLabelLine() draws these two styles itself as plain
// lines over the text.
constexpr uint16_t kTextStyleUnderline = 0x1000;
constexpr uint16_t kTextStyleStrikeout = 0x2000;

// Null both when there is no theme object and when there is one that isn't loaded, so callers can
// treat a non-null result as "the theme draws". The answer is worked out afresh on each call.
ZtTheme* NativeTheme()
{
    return g_theme != nullptr && g_theme->IsLoaded() ? g_theme : nullptr;
}

// The look the drawing follows: the theme's family when a theme is loaded.
uint32_t LookFamily()
{
    ZtTheme* theme = NativeTheme();
    // A loaded theme hides g_lookAndFeel entirely here. Motif(), MacFamily() and Windows95()
    // therefore follow the theme, even where g_lookAndFeel holds a different look.
    return theme != nullptr ? theme->GetThemeFamilyId() : g_lookAndFeel;
}

bool Motif()
{
    return LookFamily() == kLookMotif;
}
// True for a loaded theme of this family as well as for the engine's own drawing. EmulatedMac() is
// the narrower test, for code that must run only when no theme is there to draw.
bool MacFamily()
{
    return LookFamily() == kLookMacintosh;
}
bool Windows95()
{
    return LookFamily() == kLookWindows95;
}
// The "Macintosh" look drawn by the engine itself.
bool EmulatedMac()
{
    return g_lookAndFeel == kLookMacintosh && NativeTheme() == nullptr;
}

// False without a loaded theme, so a caller needs no separate null test before choosing the widget
// path.
bool Supports(uint32_t kind)
{
    ZtTheme* theme = NativeTheme();
    return theme != nullptr && theme->IsSupported(kind);
}

// A negative size becomes 0 before the cast. Without that, a width of -2 would wrap to 65534 in
// the unsigned 16-bit field and the shape would cover nearly everything. Callers rely on this when
// margins or borders exceed the button.
ZtRectangle MakeRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZtRectangle{int16_t(x), int16_t(y), uint16_t(width > 0 ? width : 0),
                       uint16_t(height > 0 ? height : 0)};
}

// A negative amount grows the rectangle: a 20 by 10 one at (5, 5) with -4 becomes 28 by 18 at (1,
// 1). When the inset is more than half the size, the size stops at 0, but the origin still moves
// by the full amount.
ZtRectangle Inset(ZtRectangle rect, int32_t by)
{
    return MakeRect(rect.x + by, rect.y + by, int32_t(rect.width) - 2 * by, int32_t(rect.height) - 2 * by);
}

// The edge is exclusive: x 10 and width 5 give 15, while the last column inside is 14. This is why
// drawing code subtracts 1 or more from it.
int32_t Right(ZtRectangle rect)
{
    return rect.x + int32_t(rect.width);
}
int32_t Bottom(ZtRectangle rect)
{
    return rect.y + int32_t(rect.height);
}

// Widens 8-bit channels to 16 bits. Multiplying by 257 repeats the byte, so 0xC0 becomes 0xC0C0
// and 0xFF becomes exactly 0xFFFF, which a plain shift by 8 would miss.
void SetContextColor(ZtDrawingContext* context, uint8_t red, uint8_t green, uint8_t blue)
{
    ZtColor color{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
    context->SetForeground(&color);
}

// The lines of a label, split at line feeds, with the offset of each line in the label.
struct LabelLine
{
    // An owned reference made by SplitLabel(). The struct has no destructor, so whoever takes the
    // lines must release each one; Draw() does so at the end of its line loop.
    ZtStringRef text;
    // Lets DrawLabelLine() tell whether the mnemonic, which counts through the whole label, falls
    // in this line.
    uint32_t first;
};
// "ab\nc" gives {"ab", 0} and {"c", 3}. An empty text gives one empty line, and a line feed at the
// end adds an empty last line, which counts in the vertical centring. A line whose copy fails is
// left out.
std::vector<LabelLine> SplitLabel(ZtStringRef text)
{
    std::vector<LabelLine> lines;
    uint32_t length = ZtStringGetLength(text), start = 0;
    // The loop runs one step past the last character so that the final line, which has no line
    // feed after it, is also stored. The test for the end comes first, so no character is read at
    // that index.
    for (uint32_t i = 0; i <= length; ++i) {
        if (i == length || ZtStringGetCharAtIndex(text, i) == '\n') {
            ZtStringRef line = nullptr;
            if (ZtStringCopySubstring(text, ZtRange{start, i - start}, line)) lines.push_back({line, start});
            start = i + 1;
        }
    }
    return lines;
}

// A tab's label: the item without the "(" that marks it disabled (a new reference).
ZtStringRef TabLabel(ZtStringRef item, bool& r_disabled)
{
    // "(Edit" gives "Edit" with r_disabled true, and "(" alone gives an empty label. The length is
    // tested before the first character is read. If the copy fails, the whole item is returned
    // with its "(" and r_disabled stays true; the caller owns one reference in either case.
    r_disabled = ZtStringGetLength(item) != 0 && ZtStringGetCharAtIndex(item, 0) == '(';
    ZtStringRef shown = nullptr;
    if (r_disabled && ZtStringCopySubstring(item, ZtRange{1, ZtStringGetLength(item) - 1}, shown))
        return shown;
    return ZtRetain(item);
}

// The ascent and descent of the object's font, as its text is measured.
void FontMetrics(ZtObject& object, int32_t& r_ascent, int32_t& r_descent)
{
    // The measured rectangle is relative to the baseline, so its y is negative. A y of -11 with a
    // height of 14 gives an ascent of 11 and a descent of 3. Measuring the empty string makes the
    // result independent of the label's characters.
    ZtRectangle measured = object.MeasureText(kZtEmptyString);
    r_ascent = -measured.y;
    r_descent = int32_t(measured.height) - r_ascent;
}

// Whether tabs are picked when the press is released rather than on the press.
bool TabsPickOnRelease()
{
    // The emulated look answers first, since it has no theme to ask. Otherwise the theme must both
    // draw tabs and have the flag set. DrawTabs() uses the answer to decide whether a tab under a
    // press shows as pressed.
    if (EmulatedMac()) return true;
    ZtTheme* theme = NativeTheme();
    return theme != nullptr && theme->IsSupported(kWidgetTab) && theme->TestFlag11(true);
}

// ---- The radio marks of the emulated "Macintosh" look.

ZtImageBitmap* s_mac_marks[4] = {};

// Paints one mark: a ring with a shaded face, darker while pressed, with a dot when on.
void PaintMacMark(ZtImageBitmap* bitmap, bool on, bool pressed)
{
    // 7.5 for 16 pixels: the middle lies between pixels 7 and 8, which keeps the mark symmetrical.
    const double centre = (kMacMarkSize - 1) / 2.0;
    for (int32_t y = 0; y < kMacMarkSize; ++y)
        for (int32_t x = 0; x < kMacMarkSize; ++x) {
            double distance = std::hypot(x - centre, y - centre);
            uint32_t pixel = 0;
            // Three radii shape the mark. In row 7, pixel 0 is 7.52 from the centre and stays
            // clear, pixel 1 is 6.52 away and falls on the black ring, and pixel 2 at 5.52 is
            // face. The dot takes pixels 5 to 10 of that row, as 5 is 2.55 away and 4 is 3.54.
            if (distance <= 7.5) {
                uint32_t face = pressed ? 0x888888u : 0xEEEEEEu;
                if (distance > 6.3)
                    face = 0x000000;
                else if (on && distance < 3.0)
                    face = 0x000000;
                // Covered pixels get a full top byte and the others stay 0, so coverage is on or
                // off without partial edges. That is the form in which has_mask and has_alpha are
                // set below.
                pixel = 0xFF000000u | face;
            }
            bitmap->pixels[y * kMacMarkSize + x] = pixel;
        }
    bitmap->has_mask = true;
    bitmap->has_alpha = false;
}

} // namespace

bool ZtButtonCreateMarkImages()
{
    // Starting from an empty set lets a second call rebuild the marks without leaking the earlier
    // bitmaps.
    ZtButtonFreeMarkImages();
    // The index is made of two bits: 2 for on, 1 for pressed, so mark 3 is on and pressed.
    // DrawRadioMark() computes the same index, and the order must match it.
    for (uint32_t i = 0; i < 4; ++i) {
        if (!ZtImageBitmapCreate(kMacMarkSize, kMacMarkSize, s_mac_marks[i])) {
            // The failure is reported through the return value alone, so the pending error is
            // taken and released here. The marks made so far are freed too, which leaves either
            // all four or none.
            ZtErrorRef error;
            if (ZtErrorCatch(error)) ZtValueRelease(error);
            ZtButtonFreeMarkImages();
            return false;
        }
        // Off, pressed off, on, pressed on.
        PaintMacMark(s_mac_marks[i], i >= 2, (i & 1) != 0);
    }
    return true;
}

void ZtButtonFreeMarkImages()
{
    // Goes through the array by reference so that the null is written back to it. This makes a
    // repeated call harmless, and a radio mark drawn afterwards finds null and takes the plain
    // grey circle.
    for (ZtImageBitmap*& mark : s_mac_marks) {
        if (mark != nullptr) ZtImageBitmapDestroy(mark);
        mark = nullptr;
    }
}

bool ZtStackHasThemedBackground(const ZtStack* stack)
{
    // Both flags are needed, one from the stack's flags and one from its extra flags. A null stack
    // counts as having no themed background, so the background step can pass GetStack() straight
    // in.
    return stack != nullptr && (stack->GetFlags() & 0x200000) != 0 && (stack->GetExtraFlags() & 0x40) != 0;
}

// ---- Theme questions.

int32_t ZtButton::GetThemeClass() const
{
    // A class set on the object itself wins over the one worked out from family and menu mode.
    // GetThemeInfo() tests the result of this method, so an own class of 3 also makes a button of
    // another family follow the radio rules there.
    if (GetOwnThemeClass() != 0) return GetOwnThemeClass();
    switch (GetFlags() & kZtButtonFamilyMask) {
    case kZtButtonFamilyCheckBox:
        return 2;
    case kZtButtonFamilyRadio:
        return 3;
    case kZtButtonFamilyMenu:
        switch (m_menu_mode) {
        case kZtButtonMenuModeTabbed:
            return 5;
        case kZtButtonMenuModePulldown:
            return 12;
        case kZtButtonMenuModePopup:
            return 14;
        case kZtButtonMenuModeOption:
            return 11;
        case kZtButtonMenuModeComboBox:
            return 13;
        default:
            return 9;
        }
    default:
        // A plain button that serves as a menu item shares class 9 with the menu modes not named
        // above, such as cascade.
        return m_menu_item_kind != 0 ? 9 : 1;
    }
}

// Builds a different set of bits from GetThemeInfo(): hover is 4 here and 0x10 there, focus 8 here
// and 0x20 there. A focused button under the pointer with the left button held gives 4 | 8 | 0x20
// = 0x2C.
uint32_t ZtButton::GetThemeState() const
{
    uint32_t state = 0;
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) state |= 1;
    if (m_mouse_over) state |= 4;
    if ((GetState() & kZtButtonStateFocused) != 0) state |= 8;
    if ((GetState() & kZtButtonStateDefaultLook) != 0) state |= 0x40;
    // Stays false unless the button is focused and a screen exists, so an unfocused button doesn't
    // report 0x20 even while the mouse button is down.
    bool left_down = false;
    // The answer tells whether the user aborted; the button's state comes back in left_down.
    if ((GetState() & kZtButtonStateFocused) != 0 && g_screen != nullptr) g_screen->GetMouseButtonState(1, left_down);
    if (left_down) state |= 0x20;
    return state;
}

// The base class fills the whole structure first; this method then replaces only the state.
// DrawThemeWidget() passes on both the state and the attributes, so the base call can't be
// dropped.
void ZtButton::GetThemeInfo(ZtThemeDrawInfo& r_info)
{
    ZtControl::GetThemeInfo(r_info);
    uint32_t state = 0;
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    bool in_entry = false;
    // A press inside the entry field belongs to the field, so it must not make the button look
    // pressed. The right and bottom edges are exclusive.
    if (m_entry != nullptr) {
        ZtRectangle entry = m_entry->GetRect();
        in_entry = m_mouse_x >= entry.x && m_mouse_y >= entry.y && m_mouse_x < Right(entry) &&
                   m_mouse_y < Bottom(entry);
    }
    // A disabled button skips the pressed test, but the bits added below still apply: a disabled
    // radio button that is on ends with at least 1 | 4 | 2 = 7.
    if ((GetFlags() & kZtObjectFlagDisabled) != 0) {
        state = 1;
    } else if ((GetState() & kZtButtonStatePressed) != 0 && (GetState() & kZtControlStateSelected) == 0 &&
               MouseInside() && !in_entry && !(GetThemeClass() == 3 && !hilited)) {
        state = 2;
    }
    if (hilited) state |= 4;
    // Hover is left out while the control is selected, just as the pressed bit is above.
    if ((GetState() & kZtControlStateSelected) == 0 && MouseInside() && m_mouse_over) state |= 0x10;
    if ((GetState() & kZtButtonStateFocused) != 0) state |= 0x20;
    // For class 3, bit 2 follows the hilite and not the press. The condition above withholds it
    // from a radio button that is off, and this line adds it to one that is on, pressed or not.
    if (GetThemeClass() == 3 && hilited) state |= 2;
    r_info.state = state;
}

// Returns false when no theme is loaded, when it doesn't support the widget, or when DrawWidget()
// returns false. Callers use that answer to fall back to their own drawing, so it must not be
// ignored.
bool ZtButton::DrawThemeWidget(ZtDrawingContext* context, uint32_t kind, uint32_t extra, ZtRectangle rect)
{
    ZtTheme* theme = NativeTheme();
    if (theme == nullptr || !theme->IsSupported(kind)) return false;
    ZtThemeDrawInfo info{};
    GetThemeInfo(info);
    ZtWidgetInfo widget{};
    widget.type = kind;
    // The extra bits are only added to the button's own state. A caller can't use them to clear a
    // bit; a tab, for example, also carries the whole button's hover and focus bits.
    widget.state = info.state | extra;
    widget.attributes = info.attributes;
    return theme->DrawWidget(context, widget, rect);
}

int32_t ZtButton::TabSpacing()
{
    ZtTheme* theme = NativeTheme();
    // The padding that DrawTabs() adds to each label's width and later subtracts again to place
    // the text. Both must use the same value, or the labels drift off centre.
    if (theme != nullptr) return theme->GetMetric(2) + theme->GetMetric(1) - theme->GetMetric(0);
    if (g_lookAndFeel == kLookMacintosh) {
        int32_t ascent = 0, descent = 0;
        FontMetrics(*this, ascent, descent);
        // The product is taken before the division: an ascent of 10 gives 40 / 3 = 13, plus 7 =
        // 20. The padding grows with the font, as the slanted sides of the tabs do.
        return 2 * (ascent + 10) / 3 + 7;
    }
    return 12;
}

// ---- The whole button.

void ZtButton::Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite)
{
    // The steps below share one context and run back to front: background, ring, border, label,
    // marks. When isolated is true, the caller has prepared the context, so nothing here begins or
    // ends it. When sprite is true, opacity and ink are left as the caller set them.
    if (context == nullptr) return;
    uint32_t flags = GetFlags();
    uint32_t state = GetState();

    // 1. Set-up.
    if (!isolated) {
        if (!sprite) {
            // Turns a percentage into 0 to 255: a blend level of 50 gives 127 and 100 gives 255.
            context->SetOpacity(uint8_t(GetBlendLevel() * 255 / 100));
            context->SetFunction(ZtInk(GetInk()));
        }
        if (GetBitmapEffects() != nullptr) {
            // The area handed to the effects is grown by the outset, because the rings and focus
            // border lie outside the button's rectangle. If the context declines to begin, the
            // method returns without calling End(). On success the context's clip replaces dirty,
            // which later steps pass on.
            ZtRectangle effects = Inset(GetRect(), -GetEffectiveOutset());
            if (!context->BeginWithEffects(GetBitmapEffects(), effects)) return;
            dirty = context->GetClip();
        } else {
            context->Begin(false);
        }
    }

    ZtTheme* theme = NativeTheme();
    uint32_t family = flags & kZtButtonFamilyMask;
    bool hilited = (state & kZtButtonStateHilited) != 0;
    bool armed = (state & kZtButtonStateArmed) != 0;
    bool focused = (state & kZtButtonStateFocused) != 0;
    bool disabled = (flags & kZtObjectFlagDisabled) != 0;
    bool opaque = (flags & kZtButtonFlagOpaque) != 0;
    bool border = (flags & kZtButtonFlagShowBorder) != 0;
    bool three_d = (flags & kZtButtonFlagThreeD) != 0;
    bool auto_arm = (flags & kZtButtonFlagAutoArm) != 0;
    bool show_icon = (flags & kZtButtonFlagShowIcon) != 0;
    bool menu_open = (state & kZtButtonStateMenuOpen) != 0;
    bool default_look = (state & kZtButtonStateDefaultLook) != 0;
    bool menu_family = family == kZtButtonFamilyMenu;
    bool option = menu_family && m_menu_mode == kZtButtonMenuModeOption;
    bool combo = menu_family && m_menu_mode == kZtButtonMenuModeComboBox;
    bool cascade = menu_family && m_menu_mode == kZtButtonMenuModeCascade;
    bool pulldown = menu_family && m_menu_mode == kZtButtonMenuModePulldown;
    bool tabbed = IsTabbed();
    bool check_or_radio = family == kZtButtonFamilyCheckBox || family == kZtButtonFamilyRadio;
    // A check box or radio button that shows an icon uses it in place of the mark. This flag
    // therefore also decides whether the label and focus rectangle leave room for the mark.
    bool mark = check_or_radio && !show_icon;
    int32_t border_width = GetBorderWidth();

    // 2. The drawing rectangle.
    ZtRectangle rect = GetRect();
    // Cuts the reserved area off the left, so from here on rect means the value part alone. The
    // label step goes back to GetRect() to draw the name in the part cut off.
    if (m_label_width != 0)
        rect = MakeRect(rect.x + m_label_width, rect.y, int32_t(rect.width) - m_label_width, rect.height);
    // Makes room for the shadow inside the button. With a width of 100, an offset of 4 leaves 96
    // starting at the same x, and an offset of -4 also leaves 96 but moves x right by 4. An offset
    // of 0 changes nothing.
    int32_t shadow = (flags & kZtButtonFlagShadow) != 0 ? GetShadowOffset() : 0;
    if (shadow >= 0)
        rect = MakeRect(rect.x, rect.y, int32_t(rect.width) - shadow, int32_t(rect.height) - shadow);
    else
        rect = MakeRect(rect.x - shadow, rect.y - shadow, int32_t(rect.width) + shadow,
                        int32_t(rect.height) + shadow);

    // 3. The "Motif" focus border.
    if (Motif() && focused && (border || !auto_arm) && !tabbed) DrawFocusBorder(context, dirty);

    // 4. Push buttons the theme (or the emulated "Macintosh" look) draws.
    bool themed_push = false;
    // The theme's push button brings its own face and frame, so it stands in only for the full
    // standard look: 3-D, bordered, opaque, without a shadow and not auto-arming. The emulated
    // look takes plain buttons alone; a theme can also draw the rectangle family as a bevel
    // button.
    if (three_d && border && opaque && shadow == 0 && !auto_arm) {
        bool candidate = false;
        if (EmulatedMac())
            candidate = family == kZtButtonFamilyPlain;
        else if (theme != nullptr)
            candidate = (family == kZtButtonFamilyPlain && theme->IsSupported(kWidgetPushButton)) ||
                        (family == kZtButtonFamilyRectangle && theme->IsSupported(kWidgetBevelButton));
        // Receives a result that isn't used: only the answers of GetColor() and GetPattern()
        // count. A background colour or pattern on the button turns the themed look off, since the
        // widget would hide it.
        ZtColor color;
        uint32_t pattern = 0;
        themed_push =
            candidate && !GetColor(kZtColorSlotBack, color) && !GetPattern(kZtColorSlotBack, pattern);
    }

    // 5. A combo box with its entry field.
    if (combo && m_entry != nullptr) {
        // The frame goes first because the field is drawn on top of it. This path replaces all the
        // later steps, so it needs its own End() to match the Begin() of step 1.
        DrawComboFrame(context, rect);
        m_entry->Draw(context, dirty, false, false);
        if (!isolated) context->End();
        return;
    }

    // 6. The selection look.
    bool selection_look = false;
    // Chooses the buttons whose content is shown as selected while focused: combo boxes and option
    // menus, except under a theme of platform level 3 or more for option menus, and armed
    // menu-like items without a border. The second test can only switch the look on, so it must
    // come after the first.
    if (!Motif()) {
        if (combo || (option && !(theme != nullptr && theme->GetPlatformLevel() >= 3)))
            selection_look = !(EmulatedMac());
        if (armed && auto_arm && !border) selection_look = true;
    }

    // 7. Background.
    bool theme_part_drawn = false;
    // In this look such a press is shown by the border and a shifted icon, so the background keeps
    // its normal colour. The flag's one use is to hold back the hilite fill below.
    bool win95_press_offset = Windows95() && ((three_d && hilited && family == kZtButtonFamilyPlain) ||
                                              (check_or_radio && show_icon));
    // When the theme draws a menu bar title or a menu item here, theme_part_drawn changes the rest
    // of the method: no fill, no border step, no embossing, and text from slot 13.
    if (opaque) {
        ZtStack* stack = GetStack();
        if (theme != nullptr && pulldown && stack != nullptr && !ZtNameIsEmpty(stack->GetMenubar()))
            theme_part_drawn = theme->DrawButtonPart(context, rect, this);
        else if (theme != nullptr && m_menu_item_kind == 1)
            theme_part_drawn = theme->DrawMenuButtonPart(context, rect, this);
        if (!theme_part_drawn && !(themed_push && theme != nullptr)) {
            // The fill stops inside the border. With a border width of 4 it is inset by 4, but by
            // 2 for the rounded shape, whose outline is drawn over the edge of the fill in step 9.
            ZtRectangle fill = rect;
            if (border && !themed_push)
                fill = Inset(rect, family == kZtButtonFamilyRoundRect ? border_width / 2 : border_width);
            bool hilite_fill =
                ((hilited && (flags & kZtButtonFlagHiliteFill) != 0) ||
                 (armed && (flags & kZtButtonFlagArmFill) != 0) || (armed && !border && !Motif())) &&
                !win95_press_offset && !mark;
            // Comes after the general rule because it overrides it: a focused selection shows as
            // hilited even where the press offset or a mark had held the fill back.
            if (selection_look && focused && !menu_open) hilite_fill = true;
            bool selected = selection_look || (armed && !border);
            SetForeground(context, kZtColorSlotBack, hilite_fill, selected);
            switch (family) {
            case kZtButtonFamilyRoundRect:
                context->FillRoundRect(fill, kRoundRectRadius, true);
                break;
            case kZtButtonFamilyOval:
                context->FillArc(fill, 0, 360, true);
                break;
            default: {
                // DrawControlBackground() paints as part of this test, and runs only if the stack
                // has a themed background. Under a theme that draws tab panes, tabbed buttons get
                // no fill either, as DrawTabs() covers the pane itself.
                bool themed_background = theme != nullptr && !(hilited && themed_push) &&
                                         ((ZtStackHasThemedBackground(stack) &&
                                           theme->DrawControlBackground(context, fill, dirty, this)) ||
                                          (tabbed && theme->IsSupported(kWidgetTabPane)));
                if (themed_background) break;
                if (themed_push) {
                    // The emulated "Macintosh" push button: its face inside the frame.
                    fill = Inset(rect, 1);
                    // While hilited, the face takes the button's own hilite colour or pattern if
                    // it has one, and the context's grey otherwise. Without a hilite the
                    // foreground chosen before the switch stays in use.
                    if (hilited) {
                        ZtColor color;
                        uint32_t pattern = 0;
                        if (!GetColor(kZtColorSlotHilite, color) && !GetPattern(kZtColorSlotHilite, pattern))
                            context->SetForeground(context->GetGray());
                        else
                            SetForeground(context, kZtColorSlotHilite, false, false);
                    }
                }
                // Leaves the strip behind the tabs unpainted, so what lies under the button shows
                // between them. With an ascent of 11 the fill starts 18 pixels down, which matches
                // the row height DrawTabs() computes for a descent of 3.
                if (tabbed) {
                    int32_t ascent = 0, descent = 0;
                    FontMetrics(*this, ascent, descent);
                    int32_t row = ascent + 7;
                    fill = MakeRect(fill.x, fill.y + row, fill.width, int32_t(fill.height) - row);
                }
                context->FillRect(fill, true);
                break;
            }
            }
        }
    }

    // 8. The default ring.
    if (default_look && theme == nullptr) {
        // Reached only without a theme; a themed button gets its default look as a state bit in
        // DrawThemedPushButton() instead. The rings lie outside the button, 4, 3 or 1 pixels out
        // depending on the look, so they draw beyond rect.
        if (Motif()) {
            ZtRectangle ring = Inset(rect, -4);
            // Half the border width, but at least 1, so a border width of 0 or 1 still gives a
            // visible ring.
            uint32_t width = uint32_t(border_width / 2 > 0 ? border_width / 2 : 1);
            Draw3DBorder(context, ring, 2, width);
            SetForeground(context, kZtColorSlotBorder, false, false);
            DrawOutline(context, ring, width);
        } else if (EmulatedMac()) {
            DrawMacDefaultRing(context, Inset(rect, -3));
        } else {
            SetForeground(context, kZtColorSlotBorder, false, false);
            DrawOutline(context, Inset(rect, -1), 1);
        }
    }

    // 9. The border by family.
    ZtRectangle label_area = rect;
    if (!theme_part_drawn) {
        bool hilite_border = hilited && (flags & kZtButtonFlagHiliteBorder) != 0;
        bool arm_border = (armed || focused) && (flags & kZtButtonFlagArmBorder) != 0;
        // An auto-arming cascade item is framed like a plain button, although its family is the
        // menu family. The other menu modes have frames of their own further down.
        bool plain_like = family == kZtButtonFamilyPlain || check_or_radio ||
                          family == kZtButtonFamilyRectangle || (cascade && auto_arm);
        if (plain_like) {
            if (shadow != 0) DrawShadow(context, rect, shadow);
            // Without the 3-D flag, hilite, border or arming each lead to the same flat outline.
            // With it, the style passed to Draw3DBorder() tells the states apart: 0 for a bordered
            // button at rest, 3 for a hilited one.
            if (!three_d) {
                if (hilite_border || border || arm_border) {
                    SetForeground(context, kZtColorSlotBorder, false, false);
                    DrawOutline(context, rect, uint32_t(border_width));
                }
            } else if (!hilite_border && !(Motif() && armed && auto_arm && family == kZtButtonFamilyPlain &&
                                           (flags & kZtButtonFlagArmBorder) != 0)) {
                if (!border) {
                    // A 3-D button without a border stays frameless until it is armed or focused,
                    // and then only in this look.
                    if (Motif() && arm_border) Draw3DBorder(context, rect, 0, uint32_t(border_width));
                } else if (themed_push) {
                    DrawThemedPushButton(context, rect);
                } else {
                    // A border as wide as the button is high, or wider, gets style 3 instead of 0.
                    Draw3DBorder(context, rect, border_width < int32_t(rect.height) ? 0 : 3,
                                 uint32_t(border_width));
                }
            } else if (themed_push) {
                DrawThemedPushButton(context, rect);
            } else if (Motif() || !default_look || border_width != 2) {
                Draw3DBorder(context, rect, border ? 3 : 0, uint32_t(border_width));
            } else {
                // A pressed "Windows 95" default button.
                SetForeground(context, kZtColorSlotBottom, false, false);
                context->DrawRect(rect, true);
            }
        } else if (family == kZtButtonFamilyRoundRect) {
            // A width of 1 is passed on as 0, 2 as 1 and so on. The attributes are put back to 0
            // after the outline because they stay in the context, and the underline and strikeout
            // of the label would otherwise be drawn with this width.
            if (border_width > 0) {
                SetForeground(context, kZtColorSlotBorder, false, false);
                context->SetLineAttributes(uint16_t(border_width - 1), 0, 0, 0);
                context->DrawRoundRect(rect, kRoundRectRadius, true);
                context->SetLineAttributes(0, 0, 0, 0);
            }
        } else if (menu_family) {
            // DrawTabs() also draws the tab labels, which is why the label step leaves tabbed
            // buttons out. Of the frames here, only DrawOptionFrame() changes label_area.
            if (tabbed)
                DrawTabs(context, rect);
            else if (pulldown && (border || (armed && Motif())))
                DrawPulldownFrame(context, rect);
            else if (option)
                DrawOptionFrame(context, rect, label_area);
            else if (combo)
                DrawComboFrame(context, rect);
        } else if (family == kZtButtonFamilyOval) {
            // The oval's outline takes the text colour rather than the border colour.
            if (hilite_border || border || arm_border) {
                SetForeground(context, kZtColorSlotFore, false, false);
                context->DrawArc(rect, 0, 360, true);
            }
        }
    }

    // 10. The text colour.
    auto set_text_color = [&]() {
        // The first case that matches wins, so text over a part the theme drew uses slot 13 even
        // on a disabled button. The lambda runs again after each step that may have changed the
        // foreground, such as an icon or the name, so that the next text isn't drawn in a leftover
        // colour.
        if (theme_part_drawn) {
            SetForeground(context, kSlotThemedText, false, false);
        } else if (disabled) {
            if (Motif()) {
                SetForeground(context, kZtColorSlotFore, false, false);
                // This stippled fill style stays set through the label and the focus step, and
                // step 15 ends it. A way out of the method between the two would leave the context
                // stippled.
                context->SetFillStyle(2, nullptr, 0, 0);
            } else if (MacFamily()) {
                context->SetForeground(context->GetGray());
                context->SetFillStyle(0, nullptr, 0, 0);
            } else {
                SetForeground(context, kZtColorSlotTop, false, false);
            }
        } else if ((selection_look && focused && !menu_open) || (hilited && themed_push && EmulatedMac()) ||
                   (opaque && armed && menu_family && !border && !Motif())) {
            SetForeground(context, kSlotSelectedText, false, false);
        } else {
            // Swaps the text colour to stay readable on a hilited or armed fill. It leaves out
            // plain buttons in the "Windows 95" look, and buttons that aren't opaque, as they have
            // no such fill.
            bool inverse = opaque &&
                           ((hilited && (flags & kZtButtonFlagHiliteFill) != 0) ||
                            (armed && (flags & kZtButtonFlagArmFill) != 0)) &&
                           !(family == kZtButtonFamilyPlain && Windows95());
            SetForeground(context, kZtColorSlotFore, inverse, false);
        }
    };
    set_text_color();

    // 11. Opaque buttons tell the context what they cover.
    bool capability = false;
    // The answer is kept and handed back to the context in step 18, so each opaque path that gets
    // this far must also reach that step.
    if (opaque) capability = context->TestCapability(1);

    // 12. An icon placed by its gravity.
    ZtImage* icon = show_icon && m_icons != nullptr ? m_icons->current : nullptr;
    bool icon_drawn = false;
    // With a gravity of 0 the icon waits: the label step places it beside the text, or step 17
    // centres it if no label is drawn.
    if (icon != nullptr && m_icon_gravity != 0) {
        ZtRectangle area =
            MakeRect(rect.x + m_left_margin + border_width, rect.y + m_top_margin + border_width,
                     int32_t(rect.width) - m_left_margin - m_right_margin - 2 * border_width,
                     int32_t(rect.height) - m_top_margin - m_bottom_margin - 2 * border_width);
        // MakeRect() has already turned negative sizes into 0. When margins and borders leave no
        // room, the icon is aligned to a point in the middle of the button instead of to a corner
        // of an empty area.
        if (area.width == 0 || area.height == 0)
            area = MakeRect(rect.x + rect.width / 2, rect.y + rect.height / 2, 0, 0);
        icon->DrawAligned(context, area, m_icon_gravity);
        icon_drawn = true;
        set_text_color();
    }

    // 13. The label.
    ZtStringRef text = GetLabelText();
    bool label_drawn = false;
    // Also decides about a waiting icon: once label_drawn is set, step 17 leaves the icon alone,
    // because this block has placed it.
    if ((flags & kZtButtonFlagShowName) != 0 && !ZtStringIsEmpty(text) && m_menu_item_kind != 2 && !tabbed) {
        label_drawn = true;
        std::vector<LabelLine> lines = SplitLabel(text);
        ZtFont* font = GetFont();
        int32_t ascent = 0, descent = 0;
        FontMetrics(*this, ascent, descent);
        int32_t leading = int32_t(std::lround(ZtFontGetLeading(font)));
        int32_t line_height = ascent + descent + leading;
        int32_t n = int32_t(lines.size());
        int32_t top = rect.y + m_top_margin, bottom = Bottom(rect) - m_bottom_margin;
        int32_t middle = (top + bottom) / 2;
        uint32_t align = flags & kZtButtonFlagAlignMask;
        // Centres the ascent-plus-descent box, not the baseline. With ascent 11, descent 3, no
        // leading and middle 20, one line has its baseline at 24. Two lines of 14 start at 20 - 14
        // + 11 = 17 and continue at 31, so the block covers 6 to 34.
        int32_t baseline =
            n <= 1 ? middle + (ascent - descent) / 2 : middle - n * line_height / 2 + leading / 2 + ascent;
        context->Save();
        // Keeps long text inside the button. The matching Restore() has to come before the name is
        // drawn, as that lies to the left of rect and would be clipped away.
        context->ClipToRect(rect);

        // An icon without gravity goes beside or above the text by the alignment.
        if (icon != nullptr && !icon_drawn) {
            // The icon takes the side opposite the text: on the left for right-aligned text, on
            // the right for left-aligned. Centred text goes below it. With middle 40, an icon 16
            // high and one line of 14, the block starts at 25, the icon's centre is at 33 and,
            // with ascent 11, the baseline moves to 52.
            int32_t icon_width = icon->GetRect().width, icon_height = icon->GetRect().height;
            int32_t icon_x, icon_y;
            if (align == kZtButtonFlagAlignRight) {
                icon_x = rect.x + m_left_margin + icon_width / 2;
                icon_y = middle;
            } else if (align == 0) {
                icon_x = Right(rect) - m_right_margin - icon_width / 2;
                icon_y = middle;
            } else {
                int32_t block = icon_height + n * line_height;
                int32_t block_top = middle - block / 2;
                icon_x = rect.x + m_left_margin + (int32_t(rect.width) - m_left_margin - m_right_margin) / 2;
                icon_y = block_top + icon_height / 2;
                baseline = block_top + icon_height + leading / 2 + ascent;
            }
            // Shifts the icon one pixel down and right while hilited, so that it follows the
            // pressed border.
            if (Windows95() && three_d && hilited) ++icon_x, ++icon_y;
            DrawIconAt(context, icon_x, icon_y);
            icon_drawn = true;
            set_text_color();
        }

        bool embossed = disabled && Windows95() && !theme_part_drawn;
        for (const LabelLine& line : lines) {
            int32_t width = MeasureText(line.text).width;
            int32_t x, y = baseline;
            if (align == 0) {
                // With a left margin of 4 and a border of 2, text starts 4 pixels in. A mark adds
                // 13 + 4, giving 21, or 20 in the "Windows 95" look. The focus rectangle repeats
                // this sum, so a change here has to be made there as well.
                x = rect.x + m_left_margin + border_width - 2;
                if (mark) {
                    x += kMarkWidth + m_left_margin;
                    if (Windows95()) --x, ++y;
                }
            } else if (align == kZtButtonFlagAlignRight) {
                int32_t end = Right(rect) - m_right_margin - border_width - 2;
                // Keeps the end of the text clear of the indicator: 24 pixels for an option menu,
                // and a square of the button's height for a cascade arrow.
                if (option) end -= 24;
                if (cascade) end -= rect.height;
                x = end - width;
            } else if (option && (Windows95() || MacFamily())) {
                int32_t left = label_area.x + m_left_margin;
                x = left + (Right(label_area) - left - width) / 2;
            } else {
                int32_t left = rect.x + m_left_margin, right = Right(rect) - m_right_margin;
                x = left + (right - left - width) / 2;
                // Centred text moves by half of what right-aligned text gives up: 12 of the 24
                // pixels, or half the button's height. That centres it in the space left of the
                // arrow.
                if (option || combo) x -= 12;
                if (cascade) x -= rect.height / 2;
            }
            uint16_t style = GetEffectiveTextStyle();
            // A light copy one pixel down and right goes first and the dark text over it, which
            // gives the engraved look of disabled text. The order matters, since the second
            // drawing must lie on top. The cascade arrow gets the same treatment.
            if (embossed) {
                SetForeground(context, kZtColorSlotTop, false, false);
                DrawLabelLine(context, x + 1, y + 1, width, rect, line.text, style, line.first);
                if (cascade)
                    DrawCascadeArrow(context, MakeRect(rect.x + 1, rect.y + 1, rect.width, rect.height));
                SetForeground(context, kZtColorSlotBottom, false, false);
            }
            DrawLabelLine(context, x, y, width, rect, line.text, style, line.first);
            if (cascade) DrawCascadeArrow(context, rect);
            baseline += line_height;
            // Gives back the reference SplitLabel() made, once the line has been measured and
            // drawn.
            ZtValueRelease(line.text);
        }
        context->Restore();
        if (m_label_width != 0) {
            // The name in the area the label width reserves in front of the value.
            ZtRectangle whole = GetRect();
            SetForeground(context, kZtColorSlotFore, false, false);
            // Uses the one-line baseline whatever the number of lines, so the name stays at
            // mid-height beside a value of several lines. A button without a name draws the empty
            // string.
            ZtObject::DrawText(context, whole.x + m_left_margin, middle + (ascent - descent) / 2,
                               GetName() != nullptr ? ZtNameGetString(GetName()) : kZtEmptyString, font);
            set_text_color();
        }
    } else if (cascade) {
        DrawCascadeArrow(context, rect);
    }

    // 14. The "Windows 95" focus rectangle.
    if (Windows95() && focused && !auto_arm && !selection_look &&
        !(theme != nullptr && theme->GetThemeId() == 8)) {
        ZtRectangle focus;
        // A check box or radio button is outlined around its text, other buttons 3 pixels inside
        // their edge. With a margin of 4, a border of 2 and a mark, x comes to 20, where the
        // left-aligned label starts; the rectangle begins one pixel before it and is two wider.
        if (check_or_radio) {
            ZtRectangle measured = MeasureText(text);
            int32_t x =
                rect.x + m_left_margin + border_width - 2 + (mark ? kMarkWidth + m_left_margin - 1 : 0);
            int32_t height = measured.height;
            focus = MakeRect(x - 1, rect.y + (int32_t(rect.height) - height) / 2, measured.width + 2, height);
        } else {
            focus = Inset(rect, 3);
        }
        focus = MakeRect(focus.x, focus.y, int32_t(focus.width) - 1, int32_t(focus.height) - 1);
        static const uint8_t kDots[] = {1, 1};
        // Draws one pixel on and one off. The dash attributes and the ink are needed for this
        // rectangle alone and are replaced straight after it, because the marks and the icon of
        // the next steps use the same context.
        context->SetForeground(context->GetBlack());
        context->SetDashes(0, kDots, 2);
        context->SetLineAttributes(1, 1, 1, 1);
        context->SetFunction(ZtInk(10));
        context->DrawRect(focus, true);
        context->SetFunction(kZtInkSrcCopy);
        context->SetLineAttributes(0, 0, 1, 1);
        set_text_color();
    }

    // 15. The stippled text of a disabled "Motif" button ends here.
    if (disabled && Motif()) context->SetFillStyle(0, nullptr, 0, 0);

    // 16. Marks.
    if (mark && ((flags & kZtButtonFlagShowHilite) == 0 || hilited)) {
        // Reached with the hilite display flag clear, when the mark shows in either state, or with
        // it set, when only a button that is on gets one.
        if (family == kZtButtonFamilyCheckBox)
            DrawCheckMark(context, rect);
        else
            DrawRadioMark(context, rect);
    }

    // 17. An icon still to draw goes in the middle.
    if (icon != nullptr && !icon_drawn && !label_drawn) {
        // The middle of the space between the margins, so unequal margins move the icon off the
        // button's own centre. The border width isn't counted here, unlike for an icon placed by
        // gravity.
        int32_t x = rect.x + m_left_margin + (int32_t(rect.width) - m_left_margin - m_right_margin) / 2;
        int32_t y = rect.y + m_top_margin + (int32_t(rect.height) - m_top_margin - m_bottom_margin) / 2;
        if (Windows95() && three_d && hilited) ++x, ++y;
        DrawIconAt(context, x, y);
    }

    // 18. Done.
    if (opaque) context->TestCapability(capability ? 1 : 0);
    if (!isolated) context->End();
}

void ZtButton::DrawIconAt(ZtDrawingContext* context, int32_t x, int32_t y)
{
    if (m_icons == nullptr || m_icons->current == nullptr) return;
    ZtImage* icon = m_icons->current;
    // If the hilited icon is already the current one, it is drawn as it is. If the button has none
    // (id 0), or another icon is showing, the image's hilite look stands in for it. x and y are
    // the icon's centre.
    uint32_t own = m_icons->ids[kZtButtonIconHilited];
    bool hilite_look = (GetState() & kZtButtonStateHilited) != 0 && (own == 0 || icon->GetId() != own);
    icon->DrawCentered(context, x, y, hilite_look ? uint32_t(kZtImageStateHiliteLook) : 0u);
}

// ---- The label.

void ZtButton::DrawLabelLine(ZtDrawingContext* context, int32_t x, int32_t y, int32_t width, ZtRectangle rect,
                             ZtStringRef text, uint16_t style, uint32_t first)
{
    // Here x is the left end of the line, y its baseline and width its measured width. The text
    // takes the context's current foreground, which lets Draw() call this twice in different
    // colours for disabled text.
    ZtFont* font = GetFont();
    bool option = IsMenuFamily() && m_menu_mode == kZtButtonMenuModeOption;
    if (option && !Windows95()) x += 2;
    ZtObject::DrawText(context, x, y, text, font);
    ZtStringRef accelerator = GetAcceleratorTextValue();
    if (!ZtStringIsEmpty(accelerator)) {
        int32_t accelerator_width = MeasureText(accelerator).width;
        // In a menu item, or with the default right margin, the accelerator ends at the margin: 30
        // wide in a 200-pixel item with a margin of 10, it starts at 160. A right margin set by
        // hand is taken as the accelerator's own column: with 60, it starts at 140 and runs right.
        int32_t ax = m_right_margin == kZtControlDefaultMargin || m_menu_item_kind != 0
                         ? Right(rect) - m_right_margin - accelerator_width
                         : rect.x + int32_t(rect.width) - m_right_margin;
        ZtObject::DrawText(context, ax, y, accelerator, font);
    }
    if ((style & kTextStyleUnderline) != 0)
        context->DrawLine(int16_t(x), int16_t(y + 1), int16_t(x + width), int16_t(y + 1));
    if ((style & kTextStyleStrikeout) != 0) {
        int32_t ascent = 0, descent = 0;
        FontMetrics(*this, ascent, descent);
        // Half the ascent above the baseline: with an ascent of 11 the line is 5 pixels up.
        int32_t strike = y - ascent / 2;
        context->DrawLine(int16_t(x), int16_t(strike), int16_t(x + width), int16_t(strike));
    }
    // The mnemonic counts characters from 1, and 0 means there is none. The underline shows all
    // the time under effective theme 2, and otherwise just while modifier bit 4 is down.
    if (m_mnemonic == 0 || MacFamily()) return;
    bool show = GetEffectiveTheme() == 2;
    if (!show && g_screen != nullptr) show = (g_screen->QueryModifiers() & 4) != 0;
    if (!show) return;
    // Turns the position into a 0-based index in the whole label and checks it against this line.
    // In "ab\nc" a mnemonic of 4 gives index 3: the first line covers 0 and 1 and returns, the
    // second starts at 3 and underlines its first character.
    uint32_t index = uint32_t(m_mnemonic) - 1, length = ZtStringGetLength(text);
    if (index < first || index >= first + length) return;
    ZtRectangle before = MeasureText(kZtEmptyString);
    ZtStringRef prefix = nullptr, through = nullptr;
    if (ZtStringCopySubstring(text, ZtRange{0, index - first}, prefix) &&
        ZtStringCopySubstring(text, ZtRange{0, index - first + 1}, through)) {
        before = MeasureText(prefix);
        // Measures the text up to the character and then through it; the difference is the
        // character's place. With x 10 and widths of 20 and 28, the underline runs from 30 to 37.
        int32_t start = x + before.width, end = x + MeasureText(through).width - 1;
        // A line drawn right to left runs from its right end: the character lies as far in from
        // there as the text before it is wide.
        if (!ZtStringResolvesLeftToRight(text)) {
            int32_t right = x + width;
            end = right - before.width - 1;
            start = right - MeasureText(through).width;
        }
        context->DrawLine(int16_t(start), int16_t(y + 1), int16_t(end), int16_t(y + 1));
    }
    ZtValueRelease(prefix);
    ZtValueRelease(through);
}

// ---- Marks.

void ZtButton::DrawCheckMark(ZtDrawingContext* context, ZtRectangle rect)
{
    // A square of 13 centred on the button's height. Its left edge is tied to the left margin in
    // the same way as the label, which leaves room for it; DrawRadioMark() uses the same box.
    ZtRectangle box = MakeRect(rect.x + m_left_margin - 2, rect.y + (int32_t(rect.height) - kMarkWidth) / 2,
                               kMarkWidth, kMarkWidth);
    uint32_t flags = GetFlags();
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    bool disabled = (flags & kZtObjectFlagDisabled) != 0;
    bool pressed_inside = (GetState() & kZtButtonStatePressed) != 0 && g_buttonPressedLook;
    // The check mark of an auto-arming button is drawn by the code below even when a theme is
    // loaded.
    if ((flags & kZtButtonFlagAutoArm) == 0 && DrawThemeWidget(context, kWidgetCheckBox, 0, box)) return;
    if (Motif()) {
        Draw3DBorder(context, box, hilited ? 3 : 0, 2);
        SetForeground(context, kZtColorSlotBorder, false, false);
        DrawOutline(context, Inset(box, 2), 2);
    } else if (MacFamily()) {
        if (pressed_inside) {
            SetContextColor(context, 0x88, 0x88, 0x88);
            context->FillRect(box, true);
        }
        if (disabled)
            context->SetForeground(context->GetGray());
        else
            SetForeground(context, kZtColorSlotBorder, false, false);
        context->DrawRect(box, true);
        if (hilited) {
            // Three line pairs make the X.
            for (int32_t d = 0; d < 3; ++d) {
                // For a box at (0, 0) the pairs span x 2 to 10 and y 2 to 10, then x 2 to 9 and y
                // 3 to 9, then x 3 to 10 and y 2 to 10. Lying side by side, they thicken both
                // strokes of the X.
                int16_t left = int16_t(box.x + 2 + (d == 2 ? 1 : 0)),
                        right = int16_t(Right(box) - 3 - (d == 1 ? 1 : 0));
                int16_t top = int16_t(box.y + 2 + d % 2), bottom = int16_t(Bottom(box) - 3 - d % 2);
                context->DrawLine(left, top, right, bottom);
                context->DrawLine(left, bottom, right, top);
            }
        }
    } else {
        // A background colour or pattern set on the button wins over the standard faces, so such a
        // box keeps its colour while pressed or disabled. Otherwise it turns grey in those states
        // and is white at rest.
        ZtColor color;
        uint32_t pattern = 0;
        if (GetColor(kZtColorSlotBack, color) || GetPattern(kZtColorSlotBack, pattern))
            SetForeground(context, kZtColorSlotBack, false, false);
        else if (pressed_inside || disabled)
            SetContextColor(context, 0xC0, 0xC0, 0xC0);
        else
            SetContextColor(context, 0xFF, 0xFF, 0xFF);
        context->FillRect(Inset(box, 2), true);
        Draw3DBorder(context, box, 3, 2);
        if (hilited) {
            SetForeground(context, kZtColorSlotFore, false, false);
            // The offsets run from 3 to 10, which keeps the tick inside the 2-pixel border of a
            // 13-pixel box. They don't scale with kMarkWidth.
            const ZtPoint check[] = {
                {int16_t(box.x + 3), int16_t(box.y + 5)},  {int16_t(box.x + 5), int16_t(box.y + 7)},
                {int16_t(box.x + 9), int16_t(box.y + 3)},  {int16_t(box.x + 9), int16_t(box.y + 6)},
                {int16_t(box.x + 5), int16_t(box.y + 10)}, {int16_t(box.x + 3), int16_t(box.y + 8)}};
            context->FillPolygon(check, 6);
        }
    }
}

void ZtButton::DrawRadioMark(ZtDrawingContext* context, ZtRectangle rect)
{
    ZtRectangle box = MakeRect(rect.x + m_left_margin - 2, rect.y + (int32_t(rect.height) - kMarkWidth) / 2,
                               kMarkWidth, kMarkWidth);
    uint32_t flags = GetFlags();
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    bool disabled = (flags & kZtObjectFlagDisabled) != 0;
    bool pressed_inside = (GetState() & kZtButtonStatePressed) != 0 && g_buttonPressedLook;
    if (DrawThemeWidget(context, kWidgetRadioButton, 0, box)) return;
    if (Motif()) {
        // The whole-number half of 13 is 6, so the points lie 6 pixels from the centre and touch
        // the first and last pixels of the box. The point order, top, right, bottom, left, is what
        // the edge lines below count on.
        int16_t cx = int16_t(box.x + kMarkWidth / 2), cy = int16_t(box.y + kMarkWidth / 2),
                r = kMarkWidth / 2;
        const ZtPoint diamond[] = {
            {cx, int16_t(cy - r)}, {int16_t(cx + r), cy}, {cx, int16_t(cy + r)}, {int16_t(cx - r), cy}};
        if (hilited) {
            SetForeground(context, kZtColorSlotHilite, false, false);
            context->FillPolygon(diamond, 4);
        }
        bool three_d = (flags & kZtButtonFlagThreeD) != 0;
        // The upper edges lit, the lower ones shaded (reversed when the mark is on).
        SetForeground(context,
                      three_d ? (hilited ? kZtColorSlotBottom : kZtColorSlotTop) : kZtColorSlotBorder, false,
                      false);
        context->DrawLine(diamond[3].x, diamond[3].y, diamond[0].x, diamond[0].y);
        context->DrawLine(diamond[0].x, diamond[0].y, diamond[1].x, diamond[1].y);
        SetForeground(context,
                      three_d ? (hilited ? kZtColorSlotTop : kZtColorSlotBottom) : kZtColorSlotBorder, false,
                      false);
        context->DrawLine(diamond[1].x, diamond[1].y, diamond[2].x, diamond[2].y);
        context->DrawLine(diamond[2].x, diamond[2].y, diamond[3].x, diamond[3].y);
    } else if (MacFamily()) {
        ZtImageBitmap* image = s_mac_marks[(hilited ? 2 : 0) + (pressed_inside ? 1 : 0)];
        // Disabled buttons, and buttons drawn while the bitmaps don't exist, get a grey circle.
        // The dot is the box inset by 4 on each side, so 5 pixels across.
        if (disabled || image == nullptr) {
            context->SetForeground(context->GetGray());
            context->DrawArc(box, 0, 360, true);
            if (hilited) context->FillArc(Inset(box, 4), 0, 360, true);
            return;
        }
        ZtGRaster raster;
        ZtGImageRef picture = nullptr;
        if (!ZtGImageCreateWithRasterNoCopy(ZtImageBitmapToRaster(raster, image, true), picture)) return;
        ZtImageDescriptor descriptor{};
        descriptor.image = picture;
        int32_t cx = box.x + kMarkWidth / 2, cy = box.y + kMarkWidth / 2;
        // Centres the 16-pixel bitmap on the 13-pixel box: the centre is 6 in and the bitmap
        // starts 8 before it, so it reaches 2 pixels past the box on the left and top and 1 on the
        // right and bottom.
        context->DrawImage(&descriptor, 0, 0, kMacMarkSize, kMacMarkSize, int16_t(cx - kMacMarkSize / 2),
                           int16_t(cy - kMacMarkSize / 2));
        ZtGImageRelease(picture);
    } else {
        // A sunken ring: shaded above, lit below, the face inside, and the dot when on.
        SetForeground(context, kZtColorSlotBottom, false, false);
        context->DrawArc(box, 45, 180, true);
        SetForeground(context, kZtColorSlotTop, false, false);
        context->DrawArc(box, 225, 180, true);
        SetForeground(context, kZtColorSlotShadow, false, false);
        context->DrawArc(Inset(box, 1), 45, 180, true);
        SetForeground(context, kZtColorSlotBack, false, false);
        context->FillArc(Inset(box, 2), 0, 360, true);
        if (hilited) {
            SetForeground(context, kZtColorSlotFore, false, false);
            // 4 + 5 + 4 = 13, so the dot sits exactly in the middle of the box.
            context->FillArc(MakeRect(box.x + 4, box.y + 4, 5, 5), 0, 360, true);
        }
    }
}

// ---- Tabs.

void ZtButton::DrawTabs(ZtDrawingContext* context, ZtRectangle rect)
{
    ZtTheme* theme = NativeTheme();
    ZtFont* font = GetFont();
    int32_t ascent = 0, descent = 0;
    FontMetrics(*this, ascent, descent);
    // Text height plus 4, unless the theme gives a positive height of its own. The pane begins
    // where the row ends, so this value sets both the tabs and the pane's top.
    int32_t row = ascent + descent + 4;
    if (theme != nullptr && theme->GetMetric(17) > 0) row = theme->GetMetric(17);
    int32_t x = rect.x + (theme != nullptr ? theme->GetMetric(4) : 2);
    int32_t top = rect.y + (EmulatedMac() ? 2 : 0);
    int32_t spacing = TabSpacing();
    bool button_disabled = (GetFlags() & kZtObjectFlagDisabled) != 0;
    bool themed = Supports(kWidgetTabPane) && Supports(kWidgetTab);
    ZtRectangle pane = MakeRect(rect.x, top + row, rect.width, Bottom(rect) - top - row);
    if (themed)
        DrawThemeWidget(context, kWidgetTabPane, 0, pane);
    else
        Draw3DBorder(context, pane, 0, uint32_t(GetBorderWidth() > 0 ? GetBorderWidth() : 1));

    // The chosen tab is drawn last, raised over the pane's edge.
    struct Tab
    {
        // Holds the reference TabLabel() returned. It must live until the tab has been drawn, and
        // the loop at the end of the method releases it.
        ZtStringRef label;
        bool disabled;
        int32_t x, width;
    };
    std::vector<Tab> tabs;
    for (uint32_t i = 0; i < GetMenuItemCount(); ++i) {
        bool disabled = false;
        ZtStringRef label = TabLabel(GetMenuItem(i), disabled);
        // Tabs are laid end to end from their label widths. Nothing limits the sum, so tabs that
        // need more room than the button has simply continue past its right edge.
        int32_t width = MeasureText(label).width + spacing;
        tabs.push_back({label, disabled, x, width});
        x += width;
    }
    bool pick_on_release = TabsPickOnRelease();
    // The history counts from 1. A value of 0 wraps to the largest unsigned number, matches no tab
    // and fails the size test below, so no tab is drawn as chosen.
    uint32_t chosen = uint32_t(m_menu_history) - 1;
    auto draw_tab = [&](uint32_t i) {
        const Tab& tab = tabs[i];
        bool is_chosen = i == chosen;
        // With x 10, width 60, row 18 and top 0, the chosen tab is 60 by 19 at (10, 0), one pixel
        // into the pane. Another is 58 by 16 at (11, 2): lower, narrower and ending at the pane's
        // edge.
        ZtRectangle box = is_chosen ? MakeRect(tab.x, top, tab.width, row + 1)
                                    : MakeRect(tab.x + 1, top + 2, tab.width - 2, row - 2);
        if (themed) {
            uint32_t extra = 0;
            if (is_chosen) extra |= kTabStateChosen | 4;
            // Just the tab under the press gets the pressed bits, and only where picking waits for
            // the release. Where a press picks at once, the tab already shows as chosen.
            if (pick_on_release && (GetState() & kZtButtonStatePressed) != 0 && i == g_buttonPressedTab)
                extra |= 2 | 0x10;
            if (int32_t(i) == g_buttonHoveredTab) extra |= 0x10;
            if (tab.disabled || button_disabled) extra |= 1;
            DrawThemeWidget(context, kWidgetTab, extra,
                            is_chosen ? MakeRect(tab.x, top, tab.width, row) : box);
        } else {
            ZtColor color;
            // Tabs not chosen take the shadow colour if the object has one, which sets them back
            // from the chosen tab. Without it, all tabs share the background colour.
            uint32_t slot =
                !is_chosen && GetColor(kZtColorSlotShadow, color) ? kZtColorSlotShadow : kZtColorSlotBack;
            SetForeground(context, slot, false, false);
            if (EmulatedMac()) {
                // Slanted sides, a third of the tab's height each.
                int16_t slant = int16_t(box.height / 3);
                const ZtPoint outline[] = {{box.x, int16_t(Bottom(box))},
                                           {int16_t(box.x + slant), box.y},
                                           {int16_t(Right(box) - slant), box.y},
                                           {int16_t(Right(box)), int16_t(Bottom(box))}};
                context->FillPolygon(outline, 4);
                SetForeground(context, kZtColorSlotBorder, false, false);
                // The four points give two sides and the top. No point returns to the first, so
                // the base isn't part of the outline and the tab opens into the pane.
                context->DrawLines(outline, 4, false);
            } else {
                context->FillRect(box, true);
                Draw3DBorder(context, box, 0, 1);
                if (is_chosen) {
                    // Joined to the pane: its bottom edge is the pane's face.
                    SetForeground(context, kZtColorSlotBack, false, false);
                    // Covers the last two rows between the tab's sides. The very last one is the
                    // pane's top edge, because the chosen tab reaches one pixel into the pane.
                    context->FillRect(MakeRect(box.x + 1, Bottom(box) - 2, int32_t(box.width) - 2, 2), true);
                }
            }
        }
        int32_t label_width = tab.width - spacing;
        // Half the spacing on each side of the text: with a spacing of 12, the label starts 6
        // pixels into the tab.
        int32_t label_x = tab.x + (tab.width - label_width) / 2;
        // Measured from the tab's own box, so the chosen label stands 2 pixels higher than the
        // others.
        int32_t baseline = box.y + ascent + 2;
        if (tab.disabled || button_disabled) {
            if (MacFamily())
                context->SetForeground(context->GetGray());
            else
                SetForeground(context, kZtColorSlotTop, false, false);
        } else {
            SetForeground(context, kZtColorSlotFore, false, false);
        }
        ZtObject::DrawText(context, label_x, baseline, tab.label, font);
    };
    // The chosen tab has to wait for the rest, since its box overlaps both its neighbours' space
    // and the pane's edge.
    for (uint32_t i = 0; i < tabs.size(); ++i)
        if (i != chosen) draw_tab(i);
    if (chosen < tabs.size()) draw_tab(chosen);
    for (Tab& tab : tabs)
        ZtValueRelease(tab.label);
}

// ---- Menu frames and arrows.

void ZtButton::DrawPulldownFrame(ZtDrawingContext* context, ZtRectangle rect)
{
    // Without a border width there is no frame at all, not even the theme's.
    if (GetBorderWidth() == 0) return;
    if (DrawThemeWidget(context, kWidgetPulldown, 0, rect)) return;
    Draw3DBorder(context, rect, 0, GetBorderWidth());
}

void ZtButton::DrawCascadeArrow(ZtDrawingContext* context, ZtRectangle rect)
{
    int32_t cy = rect.y + int32_t(rect.height) / 2;
    if (Motif()) {
        // The arrow scales with the button: a height of 24 gives a triangle 6 wide and 12 high,
        // with its tip at the right margin.
        int32_t width = int32_t(rect.height) / 4;
        int32_t right = Right(rect) - m_right_margin;
        const ZtPoint triangle[] = {{int16_t(right - width), int16_t(cy - width)},
                                    {int16_t(right), int16_t(cy)},
                                    {int16_t(right - width), int16_t(cy + width)}};
        uint32_t state = GetState();
        // The inside is filled only while the item is armed or focused; at rest just the bevelled
        // edges show.
        if ((state & (kZtButtonStateArmed | kZtButtonStateFocused)) != 0) {
            SetForeground(context, kZtColorSlotHilite, false, false);
            context->FillPolygon(triangle, 3);
        }
        // One pass for each pixel of border width, each shifted by one pixel so that the edges
        // grow thicker. A width of 0 leaves no outline.
        for (uint8_t i = 0; i < GetBorderWidth(); ++i) {
            SetForeground(context, kZtColorSlotTop, false, false);
            context->DrawLine(triangle[0].x, int16_t(triangle[0].y + i), triangle[1].x, triangle[1].y);
            context->DrawLine(int16_t(triangle[0].x + i), triangle[0].y, int16_t(triangle[2].x + i),
                              triangle[2].y);
            SetForeground(context, kZtColorSlotBottom, false, false);
            context->DrawLine(int16_t(triangle[1].x - i), triangle[1].y, triangle[2].x, triangle[2].y);
        }
        return;
    }
    int32_t right = Right(rect) - 9;
    const ZtPoint triangle[] = {{int16_t(right - 4), int16_t(cy - 4)},
                                {int16_t(right), int16_t(cy)},
                                {int16_t(right - 4), int16_t(cy + 4)}};
    // Sets no colour of its own and takes the current foreground. That is how Draw() gets the
    // light and dark copies of a disabled item, and the label's colour otherwise.
    context->FillPolygon(triangle, 3);
}

void ZtButton::DrawOptionFrame(ZtDrawingContext* context, ZtRectangle rect, ZtRectangle& x_label)
{
    ZtTheme* theme = NativeTheme();
    int32_t border_width = GetBorderWidth();
    if (DrawThemeWidget(context, kWidgetOptionMenu, 0, rect)) {
        // The theme pointer can be used without a test, since DrawThemeWidget() returns true only
        // with a theme loaded. The label area gives up the arrow's width as the theme reports it.
        x_label = MakeRect(rect.x, rect.y, int32_t(rect.width) - theme->GetMetric(12), rect.height);
        return;
    }
    if (Motif()) {
        bool three_d = (GetFlags() & kZtButtonFlagThreeD) != 0;
        // In a rectangle 100 wide with a border of 2, the indicator covers 82 to 94, while the
        // label area below ends at 73 and so stays clear of it.
        ZtRectangle indicator = MakeRect(Right(rect) - (6 + border_width - 2) - 12,
                                         rect.y + (int32_t(rect.height) - 8) / 2, 12, 8);
        if (three_d) {
            Draw3DBorder(context, indicator, 0, 2);
        } else {
            SetForeground(context, kZtColorSlotBorder, false, false);
            DrawOutline(context, indicator, 2);
        }
        Draw3DBorder(context, rect, 0, uint32_t(border_width));
        x_label = MakeRect(rect.x, rect.y, int32_t(rect.width) - border_width - 25, rect.height);
    } else if (MacFamily()) {
        DrawMacFrame(context, rect);
        DrawMacArrowBox(context, MakeRect(Right(rect) - rect.height, rect.y, rect.height, rect.height));
        x_label = MakeRect(rect.x, rect.y, int32_t(rect.width) - rect.height, rect.height);
    } else {
        DrawComboFrame(context, rect);
        // The arrow takes a square of the button's height on the right, and 4 pixels keep the text
        // off the frame on the left.
        x_label = MakeRect(rect.x + 4, rect.y, int32_t(rect.width) - rect.height - 4, rect.height);
    }
}

void ZtButton::DrawComboFrame(ZtDrawingContext* context, ZtRectangle rect)
{
    // DrawOptionFrame() also ends up here in the looks without an option frame of their own, so a
    // change to this frame shows on option menus too.
    if (DrawThemeWidget(context, kWidgetComboBox, 0, rect)) return;
    int32_t border_width = GetBorderWidth();
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    if (Motif()) {
        ZtRectangle field = Inset(rect, border_width);
        SetForeground(context, kZtColorSlotBack, false, false);
        context->FillRect(field, true);
        Draw3DBorder(context, rect, 3, uint32_t(border_width));
        // The arrow fills the inner height less 3 pixels above and below: a height of 24 with a
        // border of 2 gives 14. A button too low for that gets no arrow, as the size must be
        // positive.
        int32_t size = int32_t(rect.height) - 2 * border_width - 6;
        if (size > 0) {
            SetForeground(context, kZtColorSlotFore, false, false);
            DrawArrow(context, Right(rect) - border_width - 3 - size, rect.y + border_width + 3, size,
                      kZtArrowDown, true, hilited);
        }
    } else if (MacFamily()) {
        SetForeground(context, kZtColorSlotBorder, false, false);
        context->DrawRect(rect, true);
        // The field stops before the arrow's square and stays one pixel inside the outline drawn
        // just above, so filling it doesn't paint over the outline.
        ZtRectangle field =
            MakeRect(rect.x + 1, rect.y + 1, int32_t(rect.width) - rect.height - 2, int32_t(rect.height) - 2);
        SetForeground(context, kZtColorSlotBack, false, false);
        context->FillRect(field, true);
        ZtRectangle box = MakeRect(Right(rect) - rect.height, rect.y, rect.height, rect.height);
        DrawMacFrame(context, box);
        DrawMacArrowBox(context, box);
    } else {
        Draw3DBorder(context, rect, 3, uint32_t(border_width));
        // Here the arrow uses the full inner height and touches the border: a height of 24 with a
        // border of 2 gives a 20-pixel square.
        int32_t size = int32_t(rect.height) - 2 * border_width;
        if (size > 0) {
            SetForeground(context, kZtColorSlotFore, false, false);
            DrawArrow(context, Right(rect) - border_width - size, rect.y + border_width, size, kZtArrowDown,
                      true, hilited);
        }
    }
}

// ---- Push buttons.

void ZtButton::DrawThemedPushButton(ZtDrawingContext* context, ZtRectangle rect)
{
    // Has to agree with the test in Draw() that chose the themed look: the rectangle family goes
    // with the bevel widget, the plain one with the push widget.
    uint32_t kind = (GetFlags() & kZtButtonFamilyMask) == kZtButtonFamilyRectangle ? kWidgetBevelButton
                                                                                   : kWidgetPushButton;
    uint32_t extra = 0;
    if ((GetState() & kZtButtonStateDefaultLook) != 0) extra |= 8;
    // Another button of the card under a press: this one shows as not the one that acts.
    if (g_mouseControl != nullptr && g_mouseControl != this && g_mouseControl->GetType() == 49 &&
        (g_mouseControl->GetState() & kZtButtonStatePressed) != 0)
        extra |= 0x80;
    // In the emulated look no theme is loaded, so this returns false and the frame and bevels
    // below are drawn. They go over the face the background step has painted.
    if (DrawThemeWidget(context, kind, extra, rect)) return;
    DrawMacFrame(context, rect);
    // The bevels: lit inside the top and left, shaded inside the bottom and right (reversed while
    // hilited).
    bool hilited = (GetState() & kZtButtonStateHilited) != 0;
    ZtRectangle inner = Inset(rect, 1);
    if (inner.width < 3 || inner.height < 3) return;
    SetForeground(context, hilited ? kZtColorSlotBottom : kZtColorSlotTop, false, false);
    // The bevel lines stop 2 pixels short of each corner, to stay off the frame's rounding: in an
    // inside 10 wide they run from 2 to 7.
    context->DrawLine(int16_t(inner.x + 2), inner.y, int16_t(Right(inner) - 3), inner.y);
    context->DrawLine(inner.x, int16_t(inner.y + 2), inner.x, int16_t(Bottom(inner) - 3));
    SetForeground(context, hilited ? kZtColorSlotTop : kZtColorSlotBottom, false, false);
    context->DrawLine(int16_t(inner.x + 2), int16_t(Bottom(inner) - 1), int16_t(Right(inner) - 3),
                      int16_t(Bottom(inner) - 1));
    context->DrawLine(int16_t(Right(inner) - 1), int16_t(inner.y + 2), int16_t(Right(inner) - 1),
                      int16_t(Bottom(inner) - 3));
}

void ZtButton::DrawMacDefaultRing(ZtDrawingContext* context, ZtRectangle rect)
{
    SetForeground(context, kZtColorSlotBorder, false, false);
    // A 3-pixel line for the ring. The width is set back afterwards because the border and label
    // steps draw on the same context.
    context->SetLineAttributes(3, 0, 1, 1);
    context->DrawRoundRect(rect, 16, true);
    context->SetLineAttributes(0, 0, 1, 1);
}

void ZtButton::DrawMacFrame(ZtDrawingContext* context, ZtRectangle rect)
{
    SetForeground(context, kZtColorSlotBorder, false, false);
    // Draws the outline alone, so a face or field painted before it stays visible.
    context->DrawRoundRect(rect, 8, true);
}

void ZtButton::DrawMacArrowBox(ZtDrawingContext* context, ZtRectangle rect)
{
    // A down-pointing triangle in the middle of the box.
    int32_t cx = rect.x + int32_t(rect.width) / 2, cy = rect.y + int32_t(rect.height) / 2;
    SetForeground(context, kZtColorSlotFore, false, false);
    // 8 pixels wide and 4 high whatever the size of the box, and the same whether or not the
    // button is hilited.
    const ZtPoint triangle[] = {{int16_t(cx - 4), int16_t(cy - 2)},
                                {int16_t(cx + 4), int16_t(cy - 2)},
                                {int16_t(cx), int16_t(cy + 2)}};
    context->FillPolygon(triangle, 3);
}
