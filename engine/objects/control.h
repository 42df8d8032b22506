// The control base: everything that lives on a card or in a group (buttons, fields, images,
// graphics, scrollbars, players, widgets and groups themselves). It adds to the object the four
// margins, the bitmap effects, the layer attributes the compositor uses, the mouse position last seen
// inside the control, the browse tool's focus and mouse messages, the pointer tool's moves and
// resizes with the eight selection handles, deletion with undo, pasting, and attaching a new control
// to its card or group.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

class ZtCard;
class ZtDrawingContext;
class ZtGroup;
class ZtScrollbar;
struct ZtBitmapEffects;
struct ZtCardData;

// Bits of the state word that controls use (on top of the object's own).
enum : uint32_t
{
    kZtControlStateCreating = 0x4,
    kZtControlStateSelected = 0x8,
    kZtControlStateFocused = 0x10,
    kZtControlStateButtonDown = 0x20,
    kZtControlStateMoving = 0x80,
    kZtControlStateResizeLeft = 0x100,
    kZtControlStateResizeRight = 0x200,
    kZtControlStateResizeTop = 0x400,
    kZtControlStateResizeBottom = 0x800,
    kZtControlStateResizing = 0xF00,
    kZtControlStateHScrollCapture = 0x4000,
    kZtControlStateVScrollCapture = 0x8000,
    kZtControlStateDropFeedback = 0x100000,
    kZtControlStateGrabbed = 0x40000000,
};

// The layer attributes the compositor computed for a control.
enum : uint8_t
{
    kZtLayerFlagOpaque = 0x02,          // nothing below it needs drawing
    kZtLayerFlagCacheableSprite = 0x04, // a cacheable image or button drawn as a sprite
    kZtLayerFlagCacheable = 0x08,
    kZtLayerFlagSprite = 0x10, // a layer of its own
};

// The declared layer modes ("Interface.LayerMode").
enum ZtLayerMode : uint8_t
{
    kZtLayerModeStatic = 0,
    kZtLayerModeDynamic = 1,
    kZtLayerModeScrolling = 2,
    kZtLayerModeContainer = 3,
};

// Engine constants of controls.
enum : int32_t
{
    kZtControlHandleSize = 8,
    kZtControlFocusBorderWidth = 2,
    kZtControlSizeUnit = 8,
    kZtControlPasteOffset = 32,
    kZtControlDefaultMargin = 4,
};

// Directions of ZtControl::DrawArrow.
enum ZtArrowDirection : uint32_t
{
    kZtArrowUp = 0,
    kZtArrowDown = 1,
    kZtArrowLeft = 2,
    kZtArrowRight = 3,
};

// The four margins as one value ("Interface.Margins"): form 0 one value for all sides, 1 four.
struct ZtMargins
{
    uint32_t form;
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

class ZtControl;

// The native-theme drawing record of a control: state 1 disabled, 2 pressed, else 0.
struct ZtThemeDrawInfo
{
    uint32_t state;
    uint32_t attributes;
    ZtControl* control;
};

// The control the mouse is over, or null.
extern ZtControl* g_mouseControl;
// The grip offsets of a grab or of a resize in progress.
extern int16_t g_dragOffsetX;
extern int16_t g_dragOffsetY;
// Height divided by width of the control when a resize started.
extern double g_resizeAspect;
// That ratio for a rectangle: 0 for a rectangle without width, which a proportional resize cannot follow.
double ZtControlResizeAspect(ZtRectangle rect);

class ZtControl : public ZtObject
{
public:
    // Origin (-1, -1), 128 by 32, margins 4, no bitmap effects, layer mode static.
    ZtControl();
    // The object copy, the margins, a copy of the bitmap effects and the layer mode; not focused.
    ZtControl(const ZtControl& source);
    // Forgets the control as the mouse control, stops a move of it, frees its bitmap effects.
    ~ZtControl() override;

    // ---- Operations of every control, overridden by the concrete classes.
    // Draws the control into the context within the dirty rectangle; `isolated` when drawn on its own
    // layer, `sprite` when drawn as a sprite.
    virtual void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite);
    // Whether the control takes the focus for `control` (itself; groups search their children).
    virtual bool TakeKeyboardFocus(ZtControl* control);
    // A copy owned by `owner` placed on the card with id `part_id` (new ids when `new_ids`); null
    // for a class that cannot be cloned.
    virtual ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id);
    // The `x_count`-th control of `type` (48 any control) counted down from this one: answers this
    // control when the count was 0, else decrements it and answers null.
    virtual ZtControl* FindNth(uint32_t type, uint16_t& x_count);
    virtual ZtControl* FindByName(uint32_t type, ZtNameRef name);
    virtual ZtControl* FindById(uint32_t type, uint32_t id, bool also_alternate_id);
    // Adds 1 to `x_count` when the type matches; true when this is `stop`.
    virtual bool CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count);
    virtual bool IntersectsRect(ZtRectangle rect);
    virtual void InstallAccelerators(ZtStack* stack);
    virtual void RemoveAccelerators(ZtStack* stack);
    // Per-card data of fields and buttons (their text and hilite on each card).
    virtual ZtCardData* DetachCardData(uint32_t card_id, bool copy);
    virtual void AttachCardData(ZtCardData* saved, uint32_t card_id);
    virtual void PruneCardData();
    virtual void CollapseCardData(bool flag);
    virtual bool SetHScroll(int32_t offset, bool redraw);
    virtual bool SetVScroll(int32_t offset, bool redraw);
    virtual void ReadScrollbars();
    virtual void LayoutScrollbars();
    virtual void ResetScrollbars(bool flag);
    virtual void FlipHorizontal();
    virtual void FlipVertical();
    virtual void GetThemeInfo(ZtThemeDrawInfo& r_info);
    virtual void DetachScrollbar(ZtScrollbar* scrollbar);
    virtual ZtControl* HitTest(int32_t x, int32_t y);
    virtual ZtRectangle GetEffectiveRect();
    virtual void SetLeftMargin(int16_t value);
    virtual void SetRightMargin(int16_t value);
    virtual void SetTopMargin(int16_t value);
    virtual void SetBottomMargin(int16_t value);
    virtual void SetMargins(const ZtMargins& margins);
    // Sets the rectangle (ZtObject::ChangeRect) and has the old and new areas redrawn; `force_full`
    // redraws the whole control.
    virtual void LayerSetRect(ZtRectangle rectangle, bool force_full);
    // Has the whole control redrawn.
    virtual void LayerRedrawAll();

    // ---- Object operations the control overrides.
    void Open() override;
    void Close() override;
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool MouseMove(int32_t x, int32_t y) override;
    void MouseLeave() override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    int32_t GetEffectiveOutset() const override;
    void Select() override;
    void Deselect() override;
    bool Delete() override;
    void Paste() override;
    void Undo(void* record) override;
    // The object's setters of properties the compositor's layer kind depends on; each marks the
    // layer attributes for computing again.
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetShowFocusBorder(ZtExecContext& context, bool show) override;
    void SetOpaque(ZtExecContext& context, bool opaque) override;
    void SetShadow(ZtExecContext& context, void* shadow) override;
    void SetInk(ZtExecContext& context, int32_t ink) override;

    // ---- Shared by the subclasses.
    // The mouse entered the control (the control it was over before leaves first): "mouseEnter", or
    // "dragEnter" during drag and drop; idle messages start for a "mouseWithin" handler, and the
    // tooltip takes the control's text under the browse tool.
    void MouseEnter();
    // "mouseLeave" ("dragLeave" during drag and drop); the control is no longer the mouse control.
    void SendMouseLeave();
    // Keeps the mouse position seen inside the control, clamped to 16 bits.
    void RecordMousePosition(int32_t x, int32_t y);
    void SendMouseUp(uint16_t button);
    bool PointerToolMouseDown(uint16_t button, bool start_dragging);
    bool PointerToolMouseUp(uint16_t button, bool send_up, bool released_outside);
    // Resizes with the modifiers held (shift keeps the proportions of the start, alt makes a square).
    void ResizeToMouse(int32_t x, int32_t y);
    // The resize step itself: the edges being resized follow the point less the grip offsets and
    // switch sides (mirroring the control) when they cross the opposite edge; `centered` moves the
    // opposite edge the other way.
    void ResizeToPoint(int32_t x, int32_t y, bool proportional, bool square, bool centered);
    bool HitResizeHandle(int32_t x, int32_t y);
    // Eight handle squares: top row left, centre, right; middle row left, right; bottom row left,
    // centre, right.
    void GetHandleRects(ZtRectangle r_rects[8]) const;
    // Filled circles on the eight handles in the selection handle colour, stippled for a control
    // whose location is locked; nothing while closed or hidden (unless invisibles are shown).
    void DrawSelectionHandles(ZtDrawingContext* context);
    // The control on its own at full opacity with the copy function, clipped to its effective
    // rectangle; nothing while closed, hidden or outside the dirty rectangle.
    void DrawSelected(ZtDrawingContext* context, ZtRectangle dirty);
    // The focus ring within the dirty rectangle: an outline of the focus border width in the focus
    // colour around the rectangle grown by that width (one pixel further out under the "Macintosh"
    // look without a native theme); nothing under "Windows 95" or when the focus border is hidden.
    void DrawFocusBorder(ZtDrawingContext* context, ZtRectangle dirty);
    // The arrow glyph of scrollbars and combo boxes in the square of side `size` at (x, y): a
    // triangle pointing by `direction` (ZtArrowDirection) in the foreground colour, over a 3-D box
    // under "Motif" (sunken when `pressed`) or a flat framed box otherwise when `with_box`.
    void DrawArrow(ZtDrawingContext* context, int32_t x, int32_t y, int32_t size, uint32_t direction,
                   bool with_box, bool pressed);
    void StartCreate(int32_t x, int32_t y);
    bool CanMove() const;
    void Grab();
    // Places a new control on the default stack's current card (or group being edited); `kind` is
    // the creation kind; `hidden` keeps it invisible.
    void AttachToParent(uint32_t kind, bool hidden);
    void SendNewMessage();

    // ---- The control property table's accessors (properties/control_properties.cpp). The margin
    // setters go through the virtual margin operations above, which store and redraw when open.
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetLeftMargin(ZtExecContext& context, int16_t& r_margin);
    void GetRightMargin(ZtExecContext& context, int16_t& r_margin);
    void GetTopMargin(ZtExecContext& context, int16_t& r_margin);
    void GetBottomMargin(ZtExecContext& context, int16_t& r_margin);
    void SetLeftMargin(ZtExecContext& context, int16_t margin);
    void SetRightMargin(ZtExecContext& context, int16_t margin);
    void SetTopMargin(ZtExecContext& context, int16_t margin);
    void SetBottomMargin(ZtExecContext& context, int16_t margin);
    // Form 0 when all four are equal, else form 1 (the record is a ZtMargins).
    void GetMargins(ZtExecContext& context, void* r_margins);
    void SetMargins(ZtExecContext& context, void* margins);
    void GetToolTip(ZtExecContext& context, ZtStringRef& r_tooltip);
    // Nothing for the same text exactly.
    void SetToolTip(ZtExecContext& context, ZtStringRef tooltip);
    // The tooltip as UTF-16 in host byte order.
    void GetUnicodeToolTip(ZtExecContext& context, ZtDataRef& r_tooltip);
    void SetUnicodeToolTip(ZtExecContext& context, ZtDataRef tooltip);
    void GetLayerMode(ZtExecContext& context, int32_t& r_mode);
    // "container" is refused with 743 (groups accept it).
    virtual void SetLayerMode(ZtExecContext& context, int32_t mode);
    void GetEffectiveLayerMode(ZtExecContext& context, int32_t& r_mode);
    // One bitmap effect (by its property id): all of its settings as an array (an empty key), or
    // one setting. Setting an empty value removes the effect.
    template <uint32_t kProperty> void GetBitmapEffect(ZtExecContext& context, ZtExecValue& r_value)
    {
        GetBitmapEffectProperty(context, kProperty, kZtEmptyName, r_value);
    }
    template <uint32_t kProperty> void SetBitmapEffect(ZtExecContext& context, ZtExecValue& value)
    {
        SetBitmapEffectProperty(context, kProperty, kZtEmptyName, value);
    }
    template <uint32_t kProperty>
    void GetBitmapEffectElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& r_value)
    {
        GetBitmapEffectProperty(context, kProperty, key, r_value);
    }
    template <uint32_t kProperty> void SetBitmapEffectElement(ZtExecContext& context, ZtNameRef key, ZtExecValue& value)
    {
        SetBitmapEffectProperty(context, kProperty, key, value);
    }
    void GetBitmapEffectProperty(ZtExecContext& context, uint32_t property, ZtNameRef key, ZtExecValue& r_value);
    void SetBitmapEffectProperty(ZtExecContext& context, uint32_t property, ZtNameRef key,
                                 const ZtExecValue& value);

    // ---- Redraw and layers. Each does nothing while the control is closed.
    // The whole control is redrawn by LayerRedrawAll, declared with the layer operations above.
    // The old effective area together with the current one, the whole control redrawn.
    void LayerRedrawOldRect(ZtRectangle old_area);
    // One rectangle of the control's stack, grown by the control's bitmap effects.
    void LayerRedrawRect(ZtRectangle rect);
    // The rectangle grown by `margin` on every side (and by the bitmap effects) together with the
    // current effective area: what a focus border or a default ring of that width covered.
    void LayerRedrawOutset(int32_t margin);
    // After a property setter changed the rectangle from `old_rect`: the area the control covered
    // then together with the current one; a change of size (or `force_full`) redraws the whole
    // control.
    virtual void LayerNotifyRectChanged(const ZtRectangle& old_rect, bool force_full = false);
    // After a visibility change, when the owner shows (or invisible objects are shown): the area
    // `old_area` covered while it was visible, or the area it covers now that it is.
    void LayerRedrawVisibility(ZtRectangle old_area);
    // What the control shows inside its rectangle moved or changed (a scroll), its frame did not:
    // the effective area is drawn again.
    void LayerRedrawContent();
    // The whole control when open: the finishing step of many setters.
    void RedrawIfOpen();

    // ---- Scrolling of the controls that scroll their contents (fields and groups).
    // The "hscroll" and "vscroll" setters: an open control scrolls from `old_offset` to `new_offset`
    // with redraw (a refusal stops the context) and resets its scrollbars; a closed one does nothing.
    void ApplyHScroll(ZtExecContext& context, int32_t old_offset, int32_t new_offset);
    void ApplyVScroll(ZtExecContext& context, int32_t old_offset, int32_t new_offset);
    // After the "hscrollbar" or "vscrollbar" flag (0x400000, 0x800000) changed. With the flag on,
    // the missing scrollbar is made: a copy of the template scrollbar owned by the control, out of
    // the tab order, with the control's 3-D and disabled flags (the context stops when it cannot be
    // made); an open control resets its scroll, opens the scrollbar, reports its height (or width)
    // and lays its scrollbars out. With the flag off the scrollbar is deleted and an open control
    // lays out again. The out value is written only when the scrollbar was opened.
    void ApplyHScrollbar(ZtExecContext& context, ZtScrollbar*& x_scrollbar, uint16_t& r_height);
    void ApplyVScrollbar(ZtExecContext& context, ZtScrollbar*& x_scrollbar, uint16_t& r_width);
    // Sets the flag of "hscrollbar" (561) or "vscrollbar" (562) and, when it changed, applies it to
    // the scrollbar as above; true when the flag changed.
    bool SetScrollbarProperty(ZtExecContext& context, uint32_t property, bool on, ZtScrollbar*& x_scrollbar);
    // The "scrollbarwidth" setter: stores the width and lays the scrollbars out again.
    void ApplyScrollbarWidth(ZtExecContext& context, uint16_t& x_width, uint16_t width);
    // The layer kind the compositor gives the control ("Interface.LayerMode"), computed again when
    // something it depends on changed since; `commit` stores it with the layer attributes.
    uint8_t ComputeLayerMode(bool commit);
    // Flushes the tiles of the layer the control is drawn into under a rectangle of its stack.
    void LayerInvalidateTiles(ZtRectangle rect);
    // After the control moved or resized from `old_area` (its old effective rectangle): the tiles of
    // its scenery layer at both places; a sprite keeps its tiles unless `full` or its size changed.
    void LayerInvalidateMove(ZtRectangle old_area, bool full);
    // Whether a redraw of the control can show: it is open, and it has a layer of its own, is
    // visible or its stack shows invisible objects.
    bool LayerRedrawWanted() const;

    int16_t GetLeftMargin() const { return m_left_margin; }
    int16_t GetRightMargin() const { return m_right_margin; }
    int16_t GetTopMargin() const { return m_top_margin; }
    int16_t GetBottomMargin() const { return m_bottom_margin; }
    ZtPoint GetLastMousePosition() const { return {m_mouse_x, m_mouse_y}; }

    ZtBitmapEffects* GetBitmapEffects() const { return m_bitmap_effects; }
    // Takes the set over (the control frees its old one).
    void SetBitmapEffects(ZtBitmapEffects* effects);

    uint8_t GetLayerMode() const { return m_layer_mode; }
    // The requested layer mode as a record gives it: the layer attributes are computed again.
    void LoadLayerMode(uint8_t mode)
    {
        m_layer_mode = mode;
        m_layer_dirty = true;
    }
    // Clears the computed layer kind and flags, drops the cached layer, marks the attributes dirty.
    void ResetLayerAttrs();
    bool IsLayerDirty() const { return m_layer_dirty; }
    void SetLayerDirty(bool dirty) { m_layer_dirty = dirty; }
    uint32_t GetLayerId() const { return m_layer_id; }
    void SetLayerId(uint32_t id) { m_layer_id = id; }
    uint8_t GetLayerKind() const { return m_layer_kind; }
    void SetLayerKind(uint8_t kind) { m_layer_kind = kind; }
    uint8_t GetLayerFlags() const { return m_layer_flags; }
    void SetLayerFlags(uint8_t flags) { m_layer_flags = flags; }

protected:
    void StoreMargin(int16_t& x_margin, int16_t value);
    // Reads the four margins of a record (left, right, top, bottom) into the control; whether each
    // is the default margin goes to `r_all_default`. 0 or the reader's failure.
    uint32_t LoadMargins(ZtSystemFileHandle* handle, bool& r_all_default);
    // The tool in effect for the control in its stack (browse without a stack).
    uint32_t CurrentTool() const;
    // Whether the point lies inside the control as it shows (a hidden control shows nowhere unless
    // its stack shows invisible objects).
    bool IsInside(int32_t x, int32_t y) const;
    // Whether the point lies on one of the selection handles (each grown by a pixel).
    bool OnHandle(int32_t x, int32_t y) const;
    bool DoubleClick(uint16_t button, ZtNameRef message, bool up);
    void StoreLayerMode(uint8_t mode) { m_layer_mode = mode; }
    void ApplyScrollbar(ZtExecContext& context, bool vertical, ZtScrollbar*& x_scrollbar, uint16_t& r_thickness);

    int16_t m_mouse_x = 0;
    int16_t m_mouse_y = 0;
    int16_t m_left_margin = kZtControlDefaultMargin;
    int16_t m_right_margin = kZtControlDefaultMargin;
    int16_t m_top_margin = kZtControlDefaultMargin;
    int16_t m_bottom_margin = kZtControlDefaultMargin;
    ZtBitmapEffects* m_bitmap_effects = nullptr;
    uint32_t m_layer_id = 0;
    bool m_layer_dirty = true;
    uint8_t m_layer_mode = kZtLayerModeStatic;
    uint8_t m_layer_kind = 0;
    uint8_t m_layer_flags = 0;
};

// Record tags of objects in stack files and object streams.
enum ZtObjectTypeTag : uint8_t
{
    kZtObjectTagStack = 3,
    kZtObjectTagCard = 4,
    kZtObjectTagGroup = 5,
    kZtObjectTagGroupEnd = 6,
    kZtObjectTagCardReference = 7,
    kZtObjectTagButton = 8,
    kZtObjectTagField = 10,
    kZtObjectTagParagraph = 12,
    kZtObjectTagImage = 14,
    kZtObjectTagScrollbar = 15,
    kZtObjectTagMagnifier = 16,
    kZtObjectTagColorPalette = 17,
    kZtObjectTagGraphic = 18,
    kZtObjectTagEps = 19,
    kZtObjectTagAudioClip = 20,
    kZtObjectTagVideoClip = 21,
    kZtObjectTagPlayer = 23,
    kZtObjectTagPropertySet = 24,
    kZtObjectTagStyledText = 25,
    kZtObjectTagParagraphWithAttributes = 26,
    kZtObjectTagWidget = 28,
};

// A new, empty control of the class a record tag stands for, or null for a tag that names no
// control class this engine has (the caller fails the record with 2): groups, buttons, scrollbars and graphics so far.
ZtControl* ZtControlNewForTag(uint8_t tag);
