// A group: a control that owns a ring of child controls (nested groups included). It can scroll
// its children, keep margins around them, act as a radio family and one stop of keyboard
// traversal, and be shared between cards as a background.
#pragma once

#include <cstdint>

#include "engine/objects/control.h"

class ZtButton;
class ZtCard;
class ZtScrollbar;
class ZtPropertyLineList;

// Flag bits of a group.
enum : uint32_t
{
    kZtGroupFlagRadioBehavior = 0x4000,
    kZtGroupFlagTabGroupBehavior = 0x8000,
    kZtGroupFlagCantDelete = 0x10000,
    kZtGroupFlagDontSearch = 0x20000,
    kZtGroupFlagShowName = 0x40000,
    kZtGroupFlagOwnMargins = 0x80000,
    kZtGroupFlagHasLabel = 0x200000,
    kZtGroupFlagHScrollbar = 0x400000,
    kZtGroupFlagVScrollbar = 0x800000,
    kZtGroupFlagGroupOnly = 0x1000000,
    kZtGroupFlagBoundingRect = 0x2000000,
    // Stored inverted: set means the group's controls are not selected on their own.
    kZtGroupFlagNoSelectGrouped = 0x4000000,
    kZtGroupFlagUnboundedHScroll = 0x10000000,
    kZtGroupFlagUnboundedVScroll = 0x20000000,
    kZtGroupFlagShared = 0x40000000,
};

// Bits of a group's own byte.
enum : uint8_t
{
    kZtGroupBitLockUpdates = 0x01,
    kZtGroupBitClipsToRect = 0x02,
};

// State bits of a group.
enum : uint32_t
{
    kZtGroupStateResizing = 0x10000,
    kZtGroupStateScrollbarDrag = 0x40000000,
};

// A control's flag bits the group reads: shows a border, location locked.
constexpr uint32_t kZtControlFlagShowBorder = 0x20;
constexpr uint32_t kZtControlFlagLockLocation = 0x8000000;

class ZtGroup : public ZtControl
{
public:
    ZtGroup();
    // A copy of the group with copies of its children.
    ZtGroup(const ZtGroup& source);
    ~ZtGroup() override;

    uint32_t GetType() const override { return 47; }
    const char* GetTypeName() const override { return "group"; }
    bool VisitSelf(ZtObjectVisitor* visitor) override;
    bool VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor) override;
    // The group's own behaviour reference, then each member's; false at the first that fails.
    bool ResolveParentScript() override;

    // ---- The record (group_record.cpp): tag 5, the object record, label, margins and bounding
    // rectangle when flagged, the property sets, the members' own records, and the end tag 6. Members
    // are written with the group's scroll added to the save offset, so rectangles in a file are
    // unscrolled. Loading reads after the tag; a foreign tag after the members is left unread for the
    // caller; groups nested deeper than kZtGroupMaximumNesting fail with 2.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    // An extension tag whose flag bit 0 is the clips-to-rectangle bit, then the object's own.
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;

    void Open() override;
    void Close() override;
    // Refused with error 347 for a cant-delete group or one with a member whose handler runs.
    bool Delete() override;
    ZtControl* Clone(bool new_ids, ZtObject* owner, uint32_t part_id) override;

    // ---- Lookups: the group itself for types 47 and 48, then its members in order (in depth).
    ZtControl* FindNth(uint32_t type, uint16_t& x_count) override;
    ZtControl* FindByName(uint32_t type, ZtNameRef name) override;
    ZtControl* FindById(uint32_t type, uint32_t id, bool also_alternate_id) override;
    bool CountUntil(uint32_t type, ZtControl* stop, uint16_t& x_count) override;
    bool TakeKeyboardFocus(ZtControl* control) override;

    // Draws the members that meet the dirty rectangle, clipped to the content area, then the own
    // scrollbars, the border and the label shown as the name.
    void Draw(ZtDrawingContext* context, ZtRectangle dirty, bool isolated, bool sprite) override;

    // ---- Geometry and scrolling.
    // Moving the group moves its members; a change of size sends "resizeControl" once.
    void SetRect(ZtRectangle rectangle) override;
    // Scrolls by `delta`, clamped to the content unless unbounded without a scrollbar; members move
    // the other way and "scrollbarDrag" goes to an open group with the new scroll.
    bool SetHScroll(int32_t delta, bool redraw) override;
    bool SetVScroll(int32_t delta, bool redraw) override;
    // The rectangle from the members and margins (Algorithms of the group); true when it changed.
    bool ComputeRect(bool keep_mouse_visible);
    void ComputeContentRect();
    void ComputeScrollLimits();
    // The rectangle less the border, the label and the own scrollbars.
    ZtRectangle GetContentArea() const;
    // The part of the object's rectangle that shows: within a group only what lies inside the
    // group's own visible rectangle, up through every enclosing group.
    static void GetEffectiveRectInGroup(const ZtObject* object, ZtRectangle& r_rect);
    // ---- The own scrollbars (group_scrollbars.cpp): placed at the right and bottom edges inside
    // the border, set from the content and the area, and read back after the user moved them.
    void LayoutScrollbars() override;
    void ResetScrollbars(bool flag) override;
    void ReadScrollbars() override;
    void DetachScrollbar(ZtScrollbar* scrollbar) override;
    ZtScrollbar* GetHScrollbar() const { return m_hscrollbar; }
    ZtScrollbar* GetVScrollbar() const { return m_vscrollbar; }
    // The own scrollbar under the point, or null.
    ZtScrollbar* ScrollbarAt(int32_t x, int32_t y) const;
    // A scrollbar read from the record becomes the vertical, else the horizontal own scrollbar when
    // the group has that one and none yet; false when it is a member.
    bool TakeOwnScrollbar(ZtScrollbar* scrollbar);
    ZtRectangle GetContentRect() const { return m_content_rect; }
    // The height the label takes above the content when the name is shown (the font's ascent and
    // descent), else 0.
    int32_t LabelHeight() const;
    int32_t GetHScroll() const { return m_hscroll; }
    int32_t GetVScroll() const { return m_vscroll; }
    uint16_t GetScrollbarWidth() const { return m_scrollbar_width; }
    ZtStringRef GetLabel() const { return m_label != nullptr ? m_label : kZtEmptyString; }
    // Stores the label (retained); the has-label flag follows whether it is empty.
    void SetLabel(ZtStringRef label);
    // While updates are locked the group keeps its rectangle when its members change.
    bool UpdatesLocked() const { return (m_group_bits & kZtGroupBitLockUpdates) != 0; }
    bool ClipsToRect() const { return (m_group_bits & kZtGroupBitClipsToRect) != 0; }
    void SetClipsToRect(bool on)
    {
        m_group_bits =
            uint8_t(on ? (m_group_bits | kZtGroupBitClipsToRect) : (m_group_bits & ~kZtGroupBitClipsToRect));
    }

    // ---- Input: the member under the pointer gets the pointer.
    bool MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    // The own scrollbars first; under the pointer tool the group's own messages, unless grouped
    // controls are selected on their own; otherwise the member under the pointer.
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void MouseLeave() override;
    // While pressed under the browse tool, and not in one of its own scrollbars: the member under the
    // mouse begins the drag, or without one the group itself.
    void BeginDrag() override;
    // Keyboard traversal: the group is one stop; inside it the focus walks its members. A focused tab
    // group lets the focus leave it; an invisible group or one out of traversal takes none.
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    bool FocusNext() override;
    bool FocusPrevious() override;
    // With `restart` the walk starts over at the first (last) member.
    bool FocusNext(bool restart);
    bool FocusPrevious(bool restart);
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool KeyUp(ZtStringRef text, uint32_t key) override;
    ZtControl* GetMouseChild() const { return m_mouse_child; }
    ZtControl* GetFocusedChild() const { return m_focused_child; }

    // The children ring, bottom first (the group owns them), or null when empty.
    ZtControl* GetControls() const { return m_controls; }
    // ---- Lookups among the members, bottom first, nested groups' members included; null when none.
    // `ordinal` is a chunk ordinal: 11 to 20 the first to the tenth, 21 the last, 24 the middle, 25 any.
    ZtControl* GetObjectByOrdinal(uint32_t ordinal, uint32_t type);
    ZtControl* GetObjectById(uint32_t id, uint32_t type);
    // A text that is a number picks by position (from 1), any other text by name.
    ZtControl* GetObjectByName(ZtStringRef text, uint32_t type);
    // Takes the control over as the top-most child.
    void AppendControl(ZtControl* control);
    // Appends a member and recomputes the rectangle; the member is opened to match the group.
    void AddControl(ZtControl* control);
    // Takes the control over as a member just below `before` (on top without one), opened to match
    // the group; the rectangle is recomputed.
    void InsertControl(ZtControl* control, ZtControl* before);
    // Moves a member to just below `before` (to the top without one).
    void RelayerChild(ZtControl* control, ZtControl* before);
    // Takes a member out (the caller owns it then), closing it to match; with `forget` it is also
    // forgotten as focused and mouse member up to the card.
    void TakeControl(ZtControl* control, bool forget);
    // The ring becomes the members (each owned by the group).
    void SetControls(ZtControl* ring);
    // Sends "preOpenControl" or "openControl" ("closeControl") to the members, and the members of
    // member groups, whose scripts have the handler; false at the first error.
    bool OpenChildren(bool pre_open);
    bool CloseChildren();
    // Clears `control` as focused, previously focused, release and mouse member, here and in the
    // owning groups.
    void ForgetChild(ZtControl* control);
    // A copy with new ids that is a background (placed on several cards), owned by `card` (the
    // default stack's current card without one); with `attach` it is placed on the default stack's
    // current card and "newBackground" goes to that card. Null when memory runs out.
    ZtGroup* CloneAsBackground(bool attach, ZtCard* card);
    // The ring (controls taken off their owner, grouping them) becomes the members, and the group is
    // placed on top of `card`. Controls from another stack get new ids of the card's stack, and so
    // does the group when it has none. False when memory runs out (the members are kept).
    bool AdoptControls(ZtControl* ring, ZtCard* card);
    // The group's font or text height changed: every member recomputes its font from the group's
    // and passes the change on.
    void OnParentPropertyChanged() override;

    // The ids or short names of the group's controls in order, one line each; with `descend` a
    // nested group is followed by its own list. False when a name cannot be had or memory runs
    // out (the status is 0 then).
    bool ListControls(ZtExecContext& context, bool ids, bool descend, ZtPropertyLineList& x_list);
    // ---- Property accessors of the group's own table.
    const ZtPropertyTable* GetPropertyTable() const override;
    // Flags whose change redraws the group and does nothing else.
    template <uint32_t kMask> void GetGroupFlag(ZtExecContext&, bool& r_on)
    {
        r_on = (GetFlags() & kMask) != 0;
    }
    template <uint32_t kMask> void SetGroupFlag(ZtExecContext&, bool on)
    {
        if (ChangeFlags(kMask, on)) RedrawIfOpen();
    }
    void GetShowPict(ZtExecContext& context, bool& r_on);
    void SetShowPict(ZtExecContext& context, bool on);
    void SetRadioBehavior(ZtExecContext& context, bool on);
    void SetShowName(ZtExecContext& context, bool on);
    void GetLabelProperty(ZtExecContext& context, ZtStringRef& r_label);
    void SetLabelProperty(ZtExecContext& context, ZtStringRef label);
    void GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void SetUnicodeLabel(ZtExecContext& context, ZtDataRef label);
    void GetHScrollProperty(ZtExecContext& context, int32_t& r_scroll);
    void SetHScrollProperty(ZtExecContext& context, int32_t scroll);
    void GetVScrollProperty(ZtExecContext& context, int32_t& r_scroll);
    void SetVScrollProperty(ZtExecContext& context, int32_t scroll);
    void SetUnboundedHScroll(ZtExecContext& context, bool on);
    void SetUnboundedVScroll(ZtExecContext& context, bool on);
    void SetHScrollbarProperty(ZtExecContext& context, bool on);
    void SetVScrollbarProperty(ZtExecContext& context, bool on);
    void GetScrollbarWidthProperty(ZtExecContext& context, int16_t& r_width);
    void SetScrollbarWidthProperty(ZtExecContext& context, int16_t width);
    // The minimum rectangle: 0 left, 1 top, 2 width, 3 height.
    template <uint32_t kPart> void GetFormattedPart(ZtExecContext&, int16_t& r_value)
    {
        r_value = kPart == 0   ? m_content_rect.x
                  : kPart == 1 ? m_content_rect.y
                  : kPart == 2 ? int16_t(m_content_rect.width)
                               : int16_t(m_content_rect.height);
    }
    void GetFormattedRect(ZtExecContext& context, ZtRectangle& r_rect);
    void GetBackgroundBehavior(ZtExecContext& context, bool& r_on);
    void SetBackgroundBehavior(ZtExecContext& context, bool on);
    void GetSharedBehavior(ZtExecContext& context, bool& r_on);
    void SetSharedBehavior(ZtExecContext& context, bool on);
    void GetBoundingBox(ZtExecContext& context, ZtRectangle*& x_rect);
    void SetBoundingBox(ZtExecContext& context, const ZtRectangle* rect);
    void GetBackSize(ZtExecContext& context, ZtPoint& r_size);
    void SetBackSize(ZtExecContext& context, ZtPoint size);
    void GetSelectGroupedControls(ZtExecContext& context, bool& r_on);
    void SetSelectGroupedControls(ZtExecContext& context, bool on);
    void GetCardNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names);
    void GetCardIds(ZtExecContext& context, uint32_t& r_count, int32_t*& r_ids);
    template <bool kIds, bool kDescend> void GetControlList(ZtExecContext& context, ZtStringRef& r_list)
    {
        ControlListText(context, kIds, kDescend, r_list);
    }
    void ControlListText(ZtExecContext& context, bool ids, bool descend, ZtStringRef& r_list);
    // The radio rule: with radio behaviour, when `button` (a radio button of the group) is hilited
    // on the card (the current card for null), or is being pressed inside, it is the hilited one:
    // a press makes it hilited (unless its autoHilite is off), and every other radio button of the
    // group is unhilited on that card.
    void SetRadioHilite(ZtCard* card, ZtButton* button);
    // The first button of the group hilited on the card (the current card for null), passing over
    // a button whose press the group handed on and has not settled yet; null when none.
    ZtButton* GetHilitedButton(ZtCard* card);
    // The group forgets its pressed state and its mouse member.
    void ClearPress();
    // The hilited button among the group's buttons on the part's card: its number (counting buttons
    // only, from 1), id or name; 0 or empty when none. Setting hilites exactly the matching buttons.
    void GetHilitedButton(ZtExecContext& context, uint32_t part_id, int16_t& r_number);
    void SetHilitedButton(ZtExecContext& context, uint32_t part_id, int16_t number);
    void GetHilitedButtonId(ZtExecContext& context, uint32_t part_id, int16_t& r_id);
    void SetHilitedButtonId(ZtExecContext& context, uint32_t part_id, int16_t id);
    void GetHilitedButtonName(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_name);
    void SetHilitedButtonName(ZtExecContext& context, uint32_t part_id, ZtStringRef name);
    void GetLockUpdates(ZtExecContext& context, bool& r_on);
    void SetLockUpdates(ZtExecContext& context, bool on);
    void GetClipsToRect(ZtExecContext& context, bool& r_on);
    void SetClipsToRectProperty(ZtExecContext& context, bool on);
    // Whether the group sits inside another group.
    bool IsNested() const;
    // Overrides of the object and control setters: the bounds and scrollbars follow.
    void SetTextHeight(ZtExecContext& context, const uint16_t* height) override;
    void SetTextSize(ZtExecContext& context, const uint16_t* size) override;
    void SetShowBorder(ZtExecContext& context, bool show) override;
    void SetBorderWidth(ZtExecContext& context, uint16_t width) override;
    void SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled) override;
    // The group and every control in it, under one screen lock.
    void SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled) override;
    void SetLeftMargin(int16_t value) override;
    void SetRightMargin(int16_t value) override;
    void SetTopMargin(int16_t value) override;
    void SetBottomMargin(int16_t value) override;
    void SetMargins(const ZtMargins& margins) override;

    bool IsBackground() const { return (GetFlags() & kZtGroupFlagGroupOnly) == 0; }
    bool IsShared() const { return (GetFlags() & kZtGroupFlagShared) != 0; }

protected:
    ZtControl* m_controls = nullptr;
    ZtControl* m_focused_child = nullptr;
    ZtControl* m_previously_focused_child = nullptr;
    ZtControl* m_release_child = nullptr;
    ZtControl* m_mouse_child = nullptr;
    ZtScrollbar* m_vscrollbar = nullptr;
    ZtScrollbar* m_hscrollbar = nullptr;
    int32_t m_hscroll = 0;
    int32_t m_vscroll = 0;
    uint16_t m_scrollbar_width = 0;
    ZtStringRef m_label = nullptr;
    ZtRectangle m_content_rect = {0, 0, 0, 0};
    int16_t m_position_cache = -1;
    uint8_t m_pressed = 0;
    uint8_t m_group_bits = 0;
    // The scroll follows the own scrollbars, which have sent their messages already.
    bool m_reading_scrollbars = false;

private:
    // Moves every member (and the content rectangle) by dx, dy.
    void MoveChildren(int32_t dx, int32_t dy);
    // The member at `index` (from 0) among those of the type, nested groups' members included.
    ZtControl* GetObjectAtIndex(uint32_t index, uint32_t type);
    bool Scroll(int32_t& x_scroll, int32_t delta, bool horizontal, bool redraw);
    // Under the pointer tool the group is pressed, moved and resized as a whole: no member under
    // the mouse, or grouped controls not selected one by one.
    bool HasBorder() const;
    bool TakesPointerAsWhole() const;
    bool DoubleClickOnGroup(uint16_t button, bool up);
    bool MoveFocus(bool forward);
    // Moves the focus from the focused member to `child`; false when the old member's unfocus
    // handlers took `child` out of the group, which then keeps no focused member.
    bool FocusChild(ZtControl* child);
    // Whether `control` is one of the group's own members now.
    bool HasMember(const ZtControl* control) const;
    // After a margin changed: the own-margins flag, the bounds and the scrollbars follow.
    void MarginsChanged();
};

// The groups emptied by ungrouping, set aside for grouping to reuse (a ring of the groups, null when
// none); the engine frees them when it closes.
extern ZtGroup* g_setAsideGroups;
