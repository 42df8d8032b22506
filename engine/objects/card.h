// A card: one page of a stack. The stack owns every control; the card holds a ring of references to
// the controls and groups it shows, bottom layer first. Backgrounds (groups that are not group-only)
// may be placed on several cards and take part in the message path of each. The card routes
// focus and pointer input to its objects, looks them up by number, name and id, and reads and
// writes its record.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"
#include "engine/script/keyword_tables.h"

class ZtStack;
class ZtCardObjectRef;
class ZtControl;
class ZtGroup;
class ZtDrawingContext;

// Flag and state bits of a card.
enum : uint32_t
{
    kZtCardFlagMark = 0x8000,
    kZtCardFlagCantDelete = 0x4000,
    kZtCardFlagDontSearch = 0x10000,
    kZtCardFlagLegacy = 0x40,
    kZtCardFlagShowBorder = 0x20,
    kZtCardStateMouseWithin = 0x8000,
    kZtCardStateRubberBand = 0xF00,
    kZtCardStateOwnsObjects = 0x4000,
    kZtCardStateDeleting = 0x4001,
};

// The undo kind of a control that relayering took out of its group onto the card.
constexpr uint32_t kZtCardUndoGroupLayer = 9;

// Flag bit of a control that places it in the background layer (a group's is the group-only bit,
// read the other way round).
constexpr uint32_t kZtControlFlagBackgroundLayer = 0x1000000;
// Groups nested inside groups deeper than this are not read: a crafted file fails with 2 instead
// of exhausting the reading fibre's stack. Editors make a handful of levels.
constexpr uint32_t kZtGroupMaximumNesting = 64;

// Every field in `tree` (an object and what it holds) that does not share its text across cards
// keeps the text of the card `from_id` under `to_id` from then on: a card's id changed, or fields
// pasted from elsewhere land on a card.
void ZtCardRenameFieldData(ZtObject* tree, uint32_t from_id, uint32_t to_id);

class ZtCard : public ZtObject
{
public:
    ZtCard() = default;
    // The object copy of the source: no references, closed (Clone places the objects).
    ZtCard(const ZtCard& source) : ZtObject(source) {}
    // Closes the card fully and deletes its references; a card that owns its objects (a copy or the
    // clipboard's) deletes them too, except shared groups that belong to a stack.
    ~ZtCard() override;

    ZtStack* GetStack() const override { return m_stack; }
    uint32_t GetType() const override { return kZtChunkTypeCard; }
    // A card is solid over its whole rectangle.
    bool LockShape(ZtObjectShape& r_shape) override;
    const char* GetTypeName() const override { return "card"; }
    // A card's owner is its stack.
    void SetStack(ZtStack* stack);

    bool Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor) override;
    bool VisitSelf(ZtObjectVisitor* visitor) override;
    bool VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor) override;

    // ---- The record (card_record.cpp): tag 4, the object record, the property sets, then a
    // reference (tag 7 and the id) per object, bottom first. Below 2700 the flags are written with
    // bit 0x40 set; the card's flags and ink are left as they were, whether the write succeeds or not.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    // Reads after the tag. The reference list ends at the first byte that is not 7, which is left
    // for the next record.
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    // The object-stream form: the records of the referenced objects in ring order after the card's
    // own; reading binds each reference to the new object, and the card owns them from then on.
    uint32_t SaveObjects(ZtSystemFileHandle* handle, bool without_id, uint32_t version);
    uint32_t LoadObjects(ZtSystemFileHandle* handle, uint32_t version);

    // ---- Opening and the message path.
    void Open() override;
    void Close() override;
    // The card's own handlers; a message it passes (or does not handle) goes to each background on
    // it from the top down, other than `pass_from`, then to the stack.
    // A closed card refreshes its references before its own step.
    bool HasStepsAroundOwnStep() const override { return GetOpenCount() == 0; }
    uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                    ZtObject* pass_from) override;
    uint32_t PassOnAfterOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                ZtParameter* parameters) override;
    // The open and close messages of backgrounds and groups when the stack goes from card to card.
    bool OpenBackgrounds(bool pre_open, ZtCard* previous);
    bool CloseBackgrounds(ZtCard* next);
    bool OpenGroups(bool pre_open);
    bool CloseGroups();
    // Sends `message` with each background's id to this card for each background that `except`
    // does not place; false at the first error.
    bool SendToBackgrounds(ZtNameRef message, ZtCard* except);
    // "idle" drives "mouseStillDown" and "idle" to the card; other messages as the base.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;

    // ---- Keyboard focus.
    void KeyboardFocus() override;
    void KeyboardUnfocus() override;
    // Moves the focus to the next (previous) object that takes it, starting over at the bottom (top)
    // with `restart`; "focusIn" goes to the card when none takes it.
    bool FocusNext(bool restart);
    bool FocusPrevious(bool restart);
    bool FocusNext() override { return FocusNext(false); }
    bool FocusPrevious() override { return FocusPrevious(false); }
    // Moves the focus to `control`.
    void FocusObject(ZtControl* control);
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool KeyUp(ZtStringRef text, uint32_t key) override;
    ZtControl* GetFocused() const;
    // The object with the keyboard focus, descending into groups to their own focused member, or null.
    ZtControl* GetFocusedObject() const;

    // ---- Pointer input, routed to the object under the pointer.
    bool MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    void MouseLeave() override;
    void GrabMouseFocus(ZtObject* object) override;
    // While pressed under the browse tool: the object under the mouse begins the drag, or without
    // one the card itself.
    void BeginDrag() override;
    // The object under the pointer (descending into groups to their own mouse member), or null.
    ZtControl* GetFocusedControl() const;
    ZtControl* GetMouseObject() const;

    // Refused with error 347 while a handler of the card or of one of its objects runs, and refused
    // for a cant-delete card or one outside a stack. Sends "closeCard" and "deleteCard", takes the
    // card out of its stack and its objects other than shared groups out of the stack's controls.
    bool Delete() override;
    // A copy: with `with_objects` a copy of each object too (new ids when `new_ids`); without, a new
    // card that places the backgrounds of the stack's current card.
    ZtCard* Clone(bool new_ids, bool with_objects);

    // Draws the card into `context` within `dirty`: its background, every object it shows (bottom
    // first), the handles of selected objects, then its border where `dirty` reaches it.
    void Render(ZtDrawingContext* context, ZtRectangle dirty);
    // The card's own colour (or its nearest owner's) over `dirty`.
    void RenderBackground(ZtDrawingContext* context, ZtRectangle dirty);
    // The handles of selected objects and the border, over the objects.
    void RenderForeground(ZtDrawingContext* context, ZtRectangle dirty);
    // Whether the card draws a border.
    bool ShowsBorder() const;
    // The card's layers of a tile-cache frame, from the front to the back: a foreground sprite while
    // objects are selected or the border shows, one layer per object, then the card's background.
    void UpdateTileCacheLayers(struct ZtTileCache* cache);
    // A control came onto the card or left it (or changed its place among the card's controls):
    // the area it covers is drawn again. Its layer in the tile cache follows at the next frame's
    // registration, which gives every control its layer in card order.
    void LayerAddControl(ZtControl* control);
    void LayerRemoveControl(ZtControl* control);
    // What the foreground shows of the selection moved from `old_rect` to `new_rect` (a selected
    // control moved with its handles): both areas of the foreground sprite and of the window are
    // drawn again.
    void LayerMoveSelection(ZtRectangle old_rect, ZtRectangle new_rect);

    // ---- Property accessors of the card's own table.
    const ZtPropertyTable* GetPropertyTable() const override;
    void GetCardLayer(ZtExecContext& context, void* r_layer);
    void SetCardLayer(ZtExecContext& context, void* layer);
    template <uint32_t kMask> void GetCardFlag(ZtExecContext&, bool& r_on) { r_on = (GetFlags() & kMask) != 0; }
    template <uint32_t kMask> void SetCardFlag(ZtExecContext&, bool on) { ChangeFlags(kMask, on); }
    void GetShowPict(ZtExecContext& context, bool& r_on);
    void SetShowPict(ZtExecContext& context, bool on);
    // The rectangle that the card's visible controls cover (the middle of the card without any):
    // 0 left, 1 top, 2 width, 3 height.
    ZtRectangle GetFormattedRect() const;
    void GetFormattedRectProperty(ZtExecContext& context, ZtRectangle& r_rect);
    template <uint32_t kPart> void GetFormattedPart(ZtExecContext&, int16_t& r_value)
    {
        ZtRectangle rect = GetFormattedRect();
        r_value = kPart == 0 ? rect.x : kPart == 1 ? rect.y : kPart == 2 ? int16_t(rect.width) : int16_t(rect.height);
    }
    // The lists of the objects placed on the card, one per line: 0 backgrounds, 1 shared groups,
    // 2 groups, 3 controls with the controls of groups after each, 4 controls only.
    template <uint32_t kWhich, bool kIds> void GetObjectList(ZtExecContext& context, ZtStringRef& r_list)
    {
        ListObjects(context, kWhich, kIds, r_list);
    }
    void ListObjects(ZtExecContext& context, uint32_t which, bool ids, ZtStringRef& r_list);
    void GetDefaultButton(ZtExecContext& context, ZtNameRef& r_id);
    // The focus button (the button that took the default role while it has the focus) and the
    // card's default button: Return activates the first, else the second.
    ZtObject* GetFocusButton() const { return m_focus_button; }
    void SetFocusButton(ZtObject* button) { m_focus_button = button; }
    ZtObject* GetDefaultButtonObject() const { return m_default_button; }
    void SetDefaultButton(ZtObject* button) { m_default_button = button; }
    // Clears `button` as focus button and as default button.
    void ForgetButton(const ZtObject* button)
    {
        if (m_default_button == button) m_default_button = nullptr;
        if (m_focus_button == button) m_focus_button = nullptr;
    }
    // Colours, patterns, text attributes and the theme of a card show over the whole window.
#define ZT_DECLARE_APPEARANCE_SETTER(member, T) void member(ZtExecContext& context, T value) override;
    ZT_WINDOW_APPEARANCE_SETTERS(ZT_DECLARE_APPEARANCE_SETTER)
#undef ZT_DECLARE_APPEARANCE_SETTER
    void SetTextFont(ZtExecContext& context, ZtStringRef font) override;

    // ---- The reference ring.
    // Places `control` on the card, on top; opens it when the card is open. False when memory runs out.
    bool AddObject(ZtControl* control);
    // Moves `control` to just below `before` (to the top without one).
    void RelayerChild(ZtControl* control, ZtControl* before);
    // Takes the control off the card only (a background stays among the stack's controls), closing it
    // first when asked and the card is open.
    void RemoveObjectRef(ZtControl* control, bool close);
    // Takes the control off the card and out of the stack's controls.
    void RemoveChild(ZtControl* control);
    // Places the control below `before` (or on top), the card its owner, and adds it to the stack's
    // controls. False when memory runs out.
    bool InsertChild(ZtControl* control, ZtControl* before);
    ZtCardObjectRef* FindReference(const ZtObject* object) const;
    // Binds the reference with the id to `control`.
    void ReplaceReference(uint32_t id, ZtControl* control);
    // Clears `object` as focused, previously focused and mouse object (and the pressed state).
    void ForgetObject(ZtObject* object);
    // Moves the focused, previously focused and mouse object from `old_ref` to `new_ref` (null: clears
    // them), for a reference that goes or is replaced.
    void ReplaceFocusReferences(ZtCardObjectRef* old_ref, ZtCardObjectRef* new_ref);
    // The card stops tracking a press (a menu popped up or a drag started from it).
    void ClearPressed() { m_pressed = false; }
    bool IsPressed() const { return m_pressed; }
    // Set when the pointer arms a cascade item of this card (a menu's card) and so opens its
    // submenu; cleared when the pointer, back in the rest of the menu, makes the item close it.
    void SetMenuArmed(bool on) { m_menu_armed = on; }
    bool IsMenuArmed() const { return m_menu_armed; }
    void SetMark(bool on) { ChangeFlags(kZtCardFlagMark, on); }
    // The find command on this card: its fields in order of position (members of groups in their
    // group's place) are asked to find `word` by the find form; nothing on a dont-search card, and
    // fields inside a dont-search group are passed over. With `from_found_field` the search goes on
    // in the field of the last find when it is on this card, the fields below it skipped. True at
    // the first field that finds it, which marks the found text with `mark`.
    bool Search(ZtExecContext& context, uint32_t form, ZtStringRef word, bool from_found_field, bool mark);
    // A card from the clipboard: it goes into the default stack after its current card, its
    // objects into that stack's controls. Ids that the stack already uses are replaced by new ones.
    void Paste() override;
    // The card's font or text height changed: every object on it recomputes its font from the
    // card's and passes the change on.
    void OnParentPropertyChanged() override;
    // A change of tool is passed on to every object on the card.
    void OnToolChanged(uint32_t tool) override;
    // Moves `control` (on this card, or in a group on it) to `layer`, the 1-based position among
    // all the card's controls that "layer" reads (past the top is the top). A control that lands
    // in another group's place leaves its group for the card (MoveGroupLayer). False when the card
    // is not open or the control is not on it.
    bool Relayer(ZtControl* control, uint32_t layer);
    // Takes `control` out of the group it is in and places it on the card just below `before` (on
    // top without one), keeping it open; the group's rectangle follows.
    // The move is recorded for undo (a record of kZtCardUndoGroupLayer on the card); undoing puts
    // the control back in its group below the member it lay below, undoing again takes it out again.
    void MoveGroupLayer(ZtControl* control, ZtControl* before);
    void Undo(void* record) override;
    // The first button of the radio family in the background (or card) layer that is hilited on
    // this card, as "bkgnd button N" or "card button N" with N its number among that layer's
    // buttons; empty when none. False when memory runs out.
    bool FindRadioGroupPosition(uint32_t family, bool background, ZtStringRef& r_position);
    // Takes the control out of its group onto the card below `before`, open as the card is.
    bool LeaveGroup(ZtGroup* group, ZtControl* control, ZtControl* before);
    bool OwnsObjects() const { return (GetState() & kZtCardStateOwnsObjects) != 0; }

    // ---- Lookups. `layer` is 44 background, 45 card, 0 both; `type` 48 is any control.
    // The `n`-th object of the type in the layer, bottom first (1), groups counting their members;
    // null when none.
    ZtControl* GetNthObject(uint32_t n, uint32_t type, uint32_t layer) const;
    // The top-most control whose shape covers the point, or the card itself when none does.
    ZtObject* GetObjectAtPoint(int16_t x, int16_t y) const;
    // The control that `mode` (a chunk ordinal, 27 by id, 28 by expression) and `text` pick, or
    // null.
    ZtControl* GetChild(uint32_t mode, ZtStringRef text, uint32_t type, uint32_t layer);
    // Counts the controls of `type` in `layer` in ring order up to and including `stop` (all when
    // null); true when `stop` was reached.
    bool CountObjects(uint32_t type, uint32_t layer, ZtObject* stop, uint16_t& r_count);
    // False when `marked_only` and the card is not marked; true without a group id; otherwise whether
    // the card places the group.
    bool MatchesBackgroundAndMark(uint32_t group_id, bool marked_only);
    // Whether a reference with the id exists.
    bool PlacesObject(uint32_t id) const;
    // Unless the card owns its objects: forgets every cached control and drops references whose
    // control no longer exists in the stack.
    void RefreshReferences();
    // The ring of references, bottom first, or null.
    ZtCardObjectRef* GetObjectRefs() const { return m_refs; }
    // Whether `control` is in `layer` (44 background, 45 card, 0 both).
    static bool IsInLayer(const ZtControl* control, uint32_t layer);

private:
    // Handle after the card's own step ended in `status`: with `pass_from`, when it was passed or
    // not handled, the backgrounds and the owner.
    uint32_t PassOnFromCardStep(uint32_t status, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                                ZtObject* pass_from);
    // The layer a reference by ordinal or name means when none is given.
    uint32_t DefaultLayer(uint32_t type, uint32_t layer, bool by_id) const;
    // The lookup by id: the stack's id cache first, then the objects in the layer.
    ZtControl* GetChildById(uint32_t id, uint32_t type, uint32_t layer);
    // Walks the objects under the pointer from the top; true when one took the move.
    bool FindMouseObject(int32_t x, int32_t y);
    // Sends "mouseDown" (or the like) with the button number to the card.
    uint32_t SendButtonMessage(ZtNameRef name, uint16_t button);
    void LoseFocus(ZtCardObjectRef* focused);
    // Gives the focus to the object of `taken`, the old focus losing it first; false when the old
    // focus's handlers left no previous focus or took that object off the card.
    bool MoveFocusTo(ZtCardObjectRef* taken);
    void DeleteReferences();

    ZtStack* m_stack = nullptr;
    ZtCardObjectRef* m_refs = nullptr;
    ZtCardObjectRef* m_focused = nullptr;
    ZtCardObjectRef* m_previously_focused = nullptr;
    ZtCardObjectRef* m_mouse_object = nullptr;
    ZtObject* m_focus_button = nullptr;
    ZtObject* m_default_button = nullptr;
    bool m_pressed = false;
    bool m_menu_armed = false;
    // The tile-cache layers of the card's foreground and background.
    uint32_t m_foreground_layer_id = 0;
    uint32_t m_background_layer_id = 0;
};
