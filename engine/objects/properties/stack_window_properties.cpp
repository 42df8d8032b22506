// The stack's window and display properties: style and decorations, title, size limits, iconic
// state and icon, window shape, full screen and scaling, the compositor, the menu bar and the display
// switches. Most store a field or bit and then, when the stack is open, bring the window up to date.

#include <string>

#include "engine/core/globals.h"
#include "engine/core/screen.h"
#include "engine/core/util.h"
#include "engine/objects/group.h"
#include "engine/objects/properties/stack_property_table.h"
#include "engine/objects/redraw.h"
#include "engine/objects/stack.h"
#include "engine/objects/stack_list.h"
#include "engine/script/exec_context.h"
#include "engine/script/keyword_tables.h"

namespace {

enum : uint16_t
{
    kDecorationTitle = 0x1,
    kDecorationShape = 0x20,
    kDecorationNoShadow = 0x80,
    kDecorationNumeric = 0x8000,
    // Title, menu, minimize, maximize and close: what explicit decorations start from.
    kDecorationStandard = 0x1f,
};

enum : uint32_t
{
    kErrorUnknownDecoration = 556,
    kErrorScaleFactor = 802,
    kErrorCompositorType = 746,
    kErrorTileSize = 744,
    kErrorEmptyValue = 354,
};

// Names in the order the format gives them, with the bits they stand for when parsed.
struct DecorationName
{
    const char* name;
    uint16_t parsed;
    uint16_t bit;
};
const DecorationName kDecorationNames[] = {
    {"title", 0x1, 0x1},      {"menu", 0x3, 0x2},      {"minimize", 0x5, 0x4},
    {"maximize", 0x9, 0x8},   {"close", 0x11, 0x10},   {"metal", 0x40, 0x40},
    {"system", 0x100, 0x100}, {"noshadow", 0x80, 0x80}, {"forcetaskbar", 0x400, 0x400},
};

// A whole decimal number of at most 16 bits, nothing around it.
bool ReadWord(ZtStringRef text, uint16_t& r_word)
{
    uint32_t length = ZtStringGetLength(text);
    if (length == 0 || length > 5) return false;
    uint32_t value = 0;
    for (uint32_t i = 0; i < length; i++) {
        ZtChar c = ZtStringGetCharAtIndex(text, i);
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value > 0xffff) return false;
    r_word = uint16_t(value);
    return true;
}

bool IsSpace(ZtChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// ---- "Interface.Decoration".

void ZtInterfaceDecorationParse(ZtExecContext& context, ZtStringRef text, void* r_value)
{
    ZtInterfaceDecorationValue& value = *static_cast<ZtInterfaceDecorationValue*>(r_value);
    value.kind = 1;
    value.word = 0;
    if (ZtStringIsEqualToCString(text, "default", kZtStringOptionCompareCaseless)) {
        value.kind = 0;
        return;
    }
    uint16_t number;
    if (ReadWord(text, number)) {
        value.word = uint16_t(number | kDecorationNumeric);
        return;
    }
    uint32_t length = ZtStringGetLength(text);
    if (length == 0) return;
    uint32_t start = 0;
    while (start <= length) {
        uint32_t end = start;
        while (end < length && ZtStringGetCharAtIndex(text, end) != ',') end++;
        uint32_t first = start;
        while (first < end && IsSpace(ZtStringGetCharAtIndex(text, first))) first++;
        ZtStringRef item = nullptr;
        if (!ZtStringCopySubstring(text, ZtRangeMake(first, end - first), item)) {
            context.SetStatus(kZtExecStatusError);
            return;
        }
        bool known = false;
        for (const DecorationName& name : kDecorationNames) {
            if (ZtStringIsEqualToCString(item, name.name, kZtStringOptionCompareCaseless)) {
                value.word = uint16_t(value.word | name.parsed);
                known = true;
                break;
            }
        }
        ZtValueRelease(item);
        if (!known) {
            context.Throw(kErrorUnknownDecoration);
            return;
        }
        start = end + 1;
    }
}

void ZtInterfaceDecorationFormat(ZtExecContext& context, const void* value, ZtStringRef& r_text)
{
    const ZtInterfaceDecorationValue& decorations = *static_cast<const ZtInterfaceDecorationValue*>(value);
    r_text = nullptr;
    bool ok;
    if (decorations.kind == 0) {
        ok = ZtStringCreateWithCString("default", r_text);
    } else if ((decorations.word & kDecorationNumeric) != 0) {
        ok = ZtStringFormat(r_text, "%d", int(decorations.word & 0x7fff));
    } else {
        std::string names;
        for (const DecorationName& name : kDecorationNames) {
            if ((decorations.word & name.bit) == 0) continue;
            if (!names.empty()) names += ',';
            names += name.name;
        }
        ok = ZtStringCreateWithCString(names.c_str(), r_text);
    }
    if (!ok) {
        r_text = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtInterfaceDecorationFree(ZtExecContext&, void*) {}

// ---- Style and decorations.

void ZtStack::GetStyle(ZtExecContext&, int32_t& r_style)
{
    uint32_t bits = GetStyleBits();
    r_style = bits >= 1 && bits <= 4 ? int32_t(bits + 2) : 1;
}

void ZtStack::SetStyle(ZtExecContext&, int32_t style)
{
    uint32_t bits = style == 3 ? 1 : style == 4 ? 2 : style == 5 || style == 6 ? 3 : 0;
    SetStyleBits(bits);
    if (IsOpen()) RecreateWindow();
}

void ZtStack::GetDecorationsProperty(ZtExecContext&, void* r_value)
{
    ZtInterfaceDecorationValue& value = *static_cast<ZtInterfaceDecorationValue*>(r_value);
    value.kind = (GetFlags() & kZtStackFlagDecorations) != 0 ? 1 : 0;
    value.word = m_decorations;
}

void ZtStack::SetDecorationsProperty(ZtExecContext&, void* value)
{
    const ZtInterfaceDecorationValue& decorations = *static_cast<const ZtInterfaceDecorationValue*>(value);
    bool kind_changed = ChangeFlags(kZtStackFlagDecorations, decorations.kind != 0);
    bool word_changed = m_decorations != decorations.word;
    m_decorations = decorations.word;
    if (!kind_changed && !word_changed) return;
    if (IsOpen()) {
        RecreateWindow();
    } else if (m_window != nullptr) {
        // A closed stack that keeps its window gets a new one at its next open.
        DestroyWindowResources();
        DestroyWindow();
    }
}

bool ZtStack::HasDecoration(uint16_t bit) const
{
    return (GetFlags() & kZtStackFlagDecorations) != 0 && (m_decorations & bit) != 0;
}

void ZtStack::ApplyDecorationSwitch(uint16_t bit, bool on)
{
    if ((GetFlags() & kZtStackFlagDecorations) == 0) {
        m_decorations = kDecorationStandard;
        ChangeFlags(kZtStackFlagDecorations, true);
    }
    if (bit != 0) m_decorations = uint16_t(on ? (m_decorations | bit) : (m_decorations & ~bit));
    if (IsOpen()) RecreateWindow();
}

void ZtStack::GetDraggable(ZtExecContext&, bool& r_on)
{
    r_on = HasDecoration(kDecorationTitle);
}

void ZtStack::SetDraggable(ZtExecContext&, bool)
{
    ApplyDecorationSwitch(0, false);
}

void ZtStack::GetWindowShadow(ZtExecContext&, bool& r_on)
{
    r_on = !HasDecoration(kDecorationNoShadow);
}

void ZtStack::SetWindowShadow(ZtExecContext&, bool on)
{
    ApplyDecorationSwitch(kDecorationNoShadow, !on);
}

void ZtStack::GetResizable(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtStackFlagResizable) != 0;
}

void ZtStack::SetResizable(ZtExecContext&, bool on)
{
    if (ChangeFlags(kZtStackFlagResizable, on) && IsOpen()) RecreateWindow();
}

// ---- Size limits.

uint16_t ZtStack::SizeLimit(uint32_t which) const
{
    switch (which) {
    case 0:
        return m_min_width;
    case 1:
        return m_max_width;
    case 2:
        return m_min_height;
    default:
        return m_max_height;
    }
}

void ZtStack::ApplySizeLimit(uint32_t which, uint16_t value)
{
    // A new minimum above the maximum raises the maximum, a new maximum below the minimum lowers the
    // minimum: the limits always leave a size to take.
    switch (which) {
    case 0:
        m_min_width = value;
        if (m_max_width < value) m_max_width = value;
        break;
    case 1:
        m_max_width = value;
        if (m_min_width > value) m_min_width = value;
        break;
    case 2:
        m_min_height = value;
        if (m_max_height < value) m_max_height = value;
        break;
    default:
        m_max_height = value;
        if (m_min_height > value) m_min_height = value;
        break;
    }
    UpdateWindowSizeHints();
    if (IsOpen()) SyncWindowGeometry();
}

// ---- Title.

void ZtStack::GetLabel(ZtExecContext&, ZtStringRef& r_label)
{
    r_label = ZtRetain(GetTitle());
}

void ZtStack::SetLabel(ZtExecContext&, ZtStringRef label)
{
    SetTitle(label);
    InvalidateTitle();
}

void ZtStack::GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label)
{
    r_label = nullptr;
    if (!ZtStringEncode(GetTitle(), kZtStringEncodingUTF16, false, r_label)) {
        r_label = nullptr;
        context.SetStatus(kZtExecStatusError);
    }
}

void ZtStack::SetUnicodeLabel(ZtExecContext& context, ZtDataRef label)
{
    ZtStringRef text = nullptr;
    if (!ZtStringDecode(label, kZtStringEncodingUTF16, false, text)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    SetTitle(text);
    ZtValueRelease(text);
    InvalidateTitle();
}

// ---- Iconic state and icon.

void ZtStack::GetIconic(ZtExecContext&, bool& r_on)
{
    r_on = (GetState() & kZtStackStateIconic) != 0;
}

void ZtStack::SetIconic(ZtExecContext&, bool on)
{
    bool was = (GetState() & kZtStackStateIconic) != 0;
    SetState(kZtStackStateIconic, on);
    if (was == on || !IsOpen() || g_screen == nullptr || m_window == nullptr) return;
    if (on)
        g_screen->IconifyWindow(m_window);
    else
        g_screen->UniconifyWindow(m_window);
}

void ZtStack::GetStartUpIconic(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtStackFlagStartUpIconic) != 0;
}

void ZtStack::SetStartUpIconic(ZtExecContext&, bool on)
{
    ChangeFlags(kZtStackFlagStartUpIconic, on);
}

void ZtStack::GetIconProperty(ZtExecContext&, uint16_t& r_id)
{
    r_id = uint16_t(m_icon);
}

void ZtStack::SetIconProperty(ZtExecContext&, uint16_t id)
{
    // Kept whether the stack is open or not: a closed stack's window shows it when it is made.
    if (m_icon == id) return;
    m_icon = id;
    if (IsOpen()) UpdateWindowIcon();
}

// ---- Window shape and placement.

void ZtStack::GetWindowShapeProperty(ZtExecContext&, uint32_t& r_id)
{
    r_id = m_window_shape;
}

void ZtStack::SetWindowShapeProperty(ZtExecContext&, uint32_t id)
{
    m_window_shape = id;
    if (id != 0) {
        ChangeFlags(kZtStackFlagDecorations, true);
        m_decorations = uint16_t(kDecorationShape | (m_decorations & kDecorationNoShadow));
    } else {
        m_decorations = uint16_t(m_decorations & ~kDecorationShape);
        ChangeFlags(kZtStackFlagDecorations, false);
    }
    if (IsOpen()) RecreateWindow();
}

void ZtStack::GetWmPlace(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtStackFlagWmPlace) != 0;
}

void ZtStack::SetWmPlace(ZtExecContext&, bool on)
{
    ChangeFlags(kZtStackFlagWmPlace, on);
}

void ZtStack::GetWindowIdProperty(ZtExecContext&, uint16_t& r_id)
{
    r_id = g_screen != nullptr && GetWindow() != nullptr ? uint16_t(g_screen->GetWindowId(GetWindow())) : 0;
}

void ZtStack::GetPixmapId(ZtExecContext&, uint16_t& r_id)
{
    r_id = 0;
}

void ZtStack::GetModeProperty(ZtExecContext&, int16_t& r_mode)
{
    r_mode = int16_t(GetMode());
}

void ZtStack::GetScreenProperty(ZtExecContext&, int16_t& r_screen)
{
    r_screen = 0;
    if (g_screen == nullptr) return;
    const ZtDisplayInfo* display = g_screen->FindDisplayForRect(GetRect());
    const ZtDisplayInfo* displays = nullptr;
    uint32_t count = g_screen->GetDisplays(false, displays);
    for (uint32_t i = 0; display != nullptr && i < count; i++) {
        if (&displays[i] == display) r_screen = int16_t(i + 1);
    }
}

void ZtStack::GetScrollProperty(ZtExecContext&, int32_t& r_scroll)
{
    r_scroll = GetScroll();
}

// ---- Screen lock, menu bar and display switches.

void ZtStack::GetLockScreen(ZtExecContext&, bool& r_locked)
{
    r_locked = ZtRedrawIsScreenLocked();
}

void ZtStack::SetLockScreen(ZtExecContext&, bool locked)
{
    if (locked)
        ZtRedrawLockScreen();
    else
        ZtRedrawUnlockScreenWithEffects();
}

void ZtStack::GetMenubarProperty(ZtExecContext&, ZtStringRef& r_name)
{
    r_name = ZtRetain(ZtNameGetString(GetMenubar()));
}

void ZtStack::SetMenubarProperty(ZtExecContext& context, ZtStringRef text)
{
    ZtNameRef name = nullptr;
    if (!ZtNameCreate(text != nullptr ? text : kZtEmptyString, name)) {
        context.SetStatus(kZtExecStatusError);
        return;
    }
    if (!ZtNameIsEqualToCaseless(name, GetMenubar())) {
        SetMenubar(name);
        ChangeFlags(kZtStackFlagMenubar, !ZtNameIsEmpty(name));
        if (IsOpen()) {
            SyncWindowGeometry();
            UpdateMenubar();
            DirtyAll();
        }
    }
    ZtValueRelease(name);
}

void ZtStack::UpdateMenubar()
{
    if (!IsOpen() || (GetState() & kZtStackStateActive) == 0 || g_lockMenus) return;
    ZtGroup* group = nullptr;
    uint32_t mode = GetMode();
    // With "editmenus" the menu bar shows only in palettes and menus.
    bool shown = (GetState() & kZtStackStateEditMenus) == 0 || mode == 4 || mode >= 7;
    if (shown && !ZtNameIsEmpty(GetMenubar()) && GetTool(nullptr) == kZtToolBrowse) {
        ZtObject* found = GetObjectByName(kZtChunkTypeGroup, ZtNameGetString(GetMenubar()));
        if (found != nullptr && found->GetType() == kZtChunkTypeGroup) group = static_cast<ZtGroup*>(found);
    }
    g_menubar = group;
    if (g_screen != nullptr) g_screen->UpdateMenubar(false);
}

void ZtStack::GetEditMenus(ZtExecContext&, bool& r_on)
{
    r_on = (GetState() & kZtStackStateEditMenus) != 0;
}

void ZtStack::SetEditMenus(ZtExecContext&, bool on)
{
    bool was = (GetState() & kZtStackStateEditMenus) != 0;
    SetState(kZtStackStateEditMenus, on);
    if (was == on || !IsOpen()) return;
    SyncWindowGeometry();
    UpdateMenubar();
}

void ZtStack::GetCharset(ZtExecContext&, int32_t& r_charset)
{
    r_charset = (GetState() & kZtStackStateFromMac) != 0 ? 1 : 0;
}

bool ZtStack::IsFormattedForPrinting() const
{
    if ((GetFlags() & kZtStackFlagFormatForPrinting) != 0) return true;
    uint32_t mode = GetFullscreenMode();
    return IsFullscreen() && mode != kZtStackFullscreenModeNone && mode != kZtStackFullscreenModeNoScale;
}

void ZtStack::ApplyViewSwitch(bool formatting_flag, bool on, int32_t mode)
{
    bool before = IsFormattedForPrinting();
    if (formatting_flag)
        ChangeFlags(kZtStackFlagFormatForPrinting, on);
    else if (uint32_t(mode) != GetFullscreenMode())
        SetFullscreenMode(uint32_t(mode));
    if (before != IsFormattedForPrinting() && IsOpen()) ViewChanged();
}

void ZtStack::GetFormatForPrinting(ZtExecContext&, bool& r_on)
{
    r_on = (GetFlags() & kZtStackFlagFormatForPrinting) != 0;
}

void ZtStack::SetFormatForPrinting(ZtExecContext&, bool on)
{
    ApplyViewSwitch(true, on, 0);
}

void ZtStack::GetFullscreenModeProperty(ZtExecContext&, int32_t& r_mode)
{
    r_mode = int32_t(GetFullscreenMode());
}

void ZtStack::SetFullscreenModeProperty(ZtExecContext&, int32_t mode)
{
    ApplyViewSwitch(false, false, mode);
}

void ZtStack::GetFullscreenProperty(ZtExecContext&, bool& r_on)
{
    r_on = (m_stack_state & kZtStackStateWordFullscreen) != 0;
}

void ZtStack::SetFullscreenProperty(ZtExecContext&, bool on)
{
    if (on == ((m_stack_state & kZtStackStateWordFullscreen) != 0)) return;
    bool before = IsFormattedForPrinting();
    if (on)
        m_saved_rect = GetRect();
    else
        SetRect(m_saved_rect);
    ChangeStackStateBits(on, kZtStackStateWordFullscreen);
    SetFullscreen(on);
    if (before != IsFormattedForPrinting() && IsOpen()) ViewChanged();
}

void ZtStack::GetScaleFactorProperty(ZtExecContext&, double& r_factor)
{
    r_factor = GetStackScaleFactor();
}

void ZtStack::SetScaleFactorProperty(ZtExecContext& context, double factor)
{
    if (!(factor > 0)) {
        context.Throw(kErrorScaleFactor);
        return;
    }
    SetStackScaleFactor(float(factor));
}

// ---- The compositor.

void ZtStack::GetAcceleratedRendering(ZtExecContext&, bool& r_on)
{
    r_on = HasTileCache();
}

void ZtStack::SetAcceleratedRenderingProperty(ZtExecContext&, bool on)
{
    SetAcceleratedRendering(on);
    DirtyAll();
}

void ZtStack::GetCompositorTypeProperty(ZtExecContext&, int32_t& r_type)
{
    r_type = int32_t(GetCompositorType());
}

void ZtStack::SetCompositorTypeProperty(ZtExecContext& context, int32_t type)
{
    // "opengl" stands for the best OpenGL kind there is; only the software compositor exists here.
    const bool dynamic_supported = false;
    if (type == 3) type = dynamic_supported ? 5 : 4;
    if (type != 0 && type != 1) {
        context.Throw(kErrorCompositorType);
        return;
    }
    SetCompositorType(uint32_t(type));
    DirtyAll();
}

void ZtStack::GetCompositorCacheLimitProperty(ZtExecContext&, uint32_t*& x_bytes)
{
    if (!GetCompositorCacheLimit(*x_bytes)) x_bytes = nullptr;
}

void ZtStack::SetCompositorCacheLimitProperty(ZtExecContext& context, const uint32_t* bytes)
{
    if (bytes == nullptr) {
        context.Throw(kErrorEmptyValue);
        return;
    }
    SetCompositorCacheLimit(*bytes);
}

void ZtStack::GetCompositorTileSizeProperty(ZtExecContext&, uint32_t*& x_size)
{
    if (!GetCompositorTileSize(*x_size)) x_size = nullptr;
}

void ZtStack::SetCompositorTileSizeProperty(ZtExecContext& context, const uint32_t* size)
{
    if (size == nullptr) {
        context.Throw(kErrorEmptyValue);
        return;
    }
    if (!ZtStackIsValidTileSize(*size)) {
        context.Throw(kErrorTileSize);
        return;
    }
    SetCompositorTileSize(*size);
}

void ZtStack::GetDeferScreenUpdates(ZtExecContext&, bool& r_on)
{
    r_on = (m_defer_updates & 1) != 0;
}

void ZtStack::GetEffectiveDeferScreenUpdates(ZtExecContext&, bool& r_on)
{
    r_on = (m_defer_updates & 1) != 0 && HasTileCache();
}

void ZtStack::SetDeferScreenUpdates(ZtExecContext&, bool on)
{
    m_defer_updates = uint8_t(on ? (m_defer_updates | 1) : (m_defer_updates & ~1));
}

void ZtStack::GetIgnoreMouseEvents(ZtExecContext&, bool& r_on)
{
    r_on = (m_stack_state & kZtStackStateWordIgnoreMouseEvents) != 0;
}

void ZtStack::SetIgnoreMouseEvents(ZtExecContext&, bool on)
{
    if (ChangeStackStateBits(on, kZtStackStateWordIgnoreMouseEvents) && IsOpen()) UpdateExtendedStyle();
}

void ZtStack::GetModifiedMark(ZtExecContext&, bool& r_on)
{
    r_on = (m_stack_state & kZtStackStateWordModifiedMark) != 0;
}

void ZtStack::SetModifiedMark(ZtExecContext&, bool on)
{
    if (ChangeStackStateBits(on, kZtStackStateWordModifiedMark) && IsOpen()) UpdateWindowModifiedMark();
}

// ---- Show invisibles.

bool ZtStack::ShowsInvisibles() const
{
    return m_show_invisibles == 1 || (m_show_invisibles == 0 && g_showInvisibles);
}

void ZtStack::SetShowInvisibles(uint8_t setting)
{
    bool before = ShowsInvisibles();
    m_show_invisibles = setting;
    if (ShowsInvisibles() != before) DirtyAll();
}

void ZtStack::GetShowInvisiblesProperty(ZtExecContext&, bool*& x_on)
{
    if (m_show_invisibles == 0)
        x_on = nullptr;
    else
        *x_on = m_show_invisibles == 1;
}

void ZtStack::GetEffectiveShowInvisibles(ZtExecContext&, bool& r_on)
{
    r_on = ShowsInvisibles();
}

void ZtStack::SetShowInvisiblesProperty(ZtExecContext&, const bool* on)
{
    SetShowInvisibles(on == nullptr ? 0 : *on ? 1 : 2);
}

// ---- Overrides of the object's setters.

void ZtStack::SetVisible(ZtExecContext& context, uint32_t part_id, bool visible)
{
    ZtObject::SetVisible(context, part_id, visible);
    if (IsOpen() && (GetState() & kZtStackStateClosing) == 0) {
        if (visible) {
            InvalidateTitle();
            ShowWindow(m_window_mode > 6);
        } else if (g_screen != nullptr && m_window != nullptr) {
            g_screen->CloseWindow(m_window);
        }
    }
    SyncWindowGeometry();
}

void ZtStack::SetBlendLevel(ZtExecContext& context, uint16_t level)
{
    uint16_t before = 0;
    ZtObject::GetBlendLevel(context, before);
    SetWindowBlendLevel(before);
    ZtObject::SetBlendLevel(context, level);
    ZtRedrawRequestUpdate();
}

// Colours, patterns, text attributes and the theme of a stack show in every open stack (their
// objects inherit them), so each of these setters ends by redrawing them all.
namespace {

void RedrawOpenStacks()
{
    if (g_openStacks != nullptr) g_openStacks->RedrawAll();
}

} // namespace

#define ZT_REDRAWING_SETTER(member, T)                                                                      \
    void ZtStack::member(ZtExecContext& context, T value)                                                   \
    {                                                                                                       \
        ZtObject::member(context, value);                                                                   \
        RedrawOpenStacks();                                                                                 \
    }
ZT_WINDOW_APPEARANCE_SETTERS(ZT_REDRAWING_SETTER)
#undef ZT_REDRAWING_SETTER

void ZtStack::SetTextFont(ZtExecContext& context, ZtStringRef font)
{
    ZtObject::SetTextFont(context, font);
    if (!context.HasError()) RedrawOpenStacks();
}
