// A stack: a window that shows one of its cards at a time. This holds the part of the stack that the
// engine core's event queue and main loop use (its current card, its window state, pointer and
// keyboard focus, view coordinates); the object model completes it.
#pragma once

#include <vector>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/objects/object.h"

class ZtExternalList;
class ZtButton;
class ZtCard;
class ZtControl;
class ZtGroup;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;
typedef struct ZtOpaqueCursor* ZtCursorRef;
struct ZtTileCache;
struct ZtGRegion;
struct ZtGImage;
struct ZtVisualEffect;
class ZtStackSurface;
class ZtExecContext;
class ZtExpression;
class ZtObjectHandle;

// Draws a frame into the window surface for the region during a repaint.
typedef bool (*ZtStackFrameRenderer)(ZtStackSurface* surface, ZtGRegion* region, void* data);

// How a fullscreen stack is fitted to its display.
enum ZtStackFullscreenMode : uint32_t
{
    kZtStackFullscreenModeNone = 1,
    kZtStackFullscreenModeExactFit = 2,
    kZtStackFullscreenModeLetterbox = 3,
    kZtStackFullscreenModeNoBorder = 4,
    kZtStackFullscreenModeNoScale = 5,
    kZtStackFullscreenModeShowAll = 6,
};

// The transform that fits a stack of the given size into a view of the given size in the mode; a
// stack without width or height cannot be fitted and keeps the identity.
ZtGAffineTransform ZtStackFullscreenTransform(uint32_t mode, const ZtRectangle& stack,
                                              const ZtRectangle& view);
// A compositor tile size: a power of two from 16 to 256.
bool ZtStackIsValidTileSize(uint32_t size);

// The "Message Box" stack once writing "msg" has found it, or null. A stack clears it when it is
// deleted, so the cache never outlives its stack.
extern ZtStack* g_messageBoxStack;

// Bits of a stack's flags word (the object flags word that the stack's record carries).
enum : uint32_t
{
    kZtStackFlagStyleMask = 0x7,
    kZtStackFlagFontIndex = 0x8,
    kZtStackFlagLinkAttributes = 0x20,
    kZtStackFlagOldFormat = 0x40,
    kZtStackFlagCantDelete = 0x4000,
    kZtStackFlagAlwaysBuffer = 0x8000,
    kZtStackFlagCantAbort = 0x10000,
    kZtStackFlagMenubar = 0x20000,
    kZtStackFlagCantModify = 0x40000,
    kZtStackFlagDynamicPaths = 0x80000,
    kZtStackFlagWmPlace = 0x100000,
    kZtStackFlagDecorations = 0x200000,
    kZtStackFlagHcAddressing = 0x400000,
    kZtStackFlagHcStack = 0x800000,
    kZtStackFlagResizable = 0x1000000,
    kZtStackFlagTitle = 0x2000000,
    kZtStackFlagStartUpIconic = 0x4000000,
    kZtStackFlagFormatForPrinting = 0x8000000,
    kZtStackFlagDestroyWindow = 0x10000000,
    kZtStackFlagDestroyStack = 0x20000000,
    kZtStackFlagNeverSaved = 0x40000000,
    kZtStackFlagStackFiles = 0x80000000u,
};

// Bits of a stack's object state word.
enum : uint32_t
{
    // The stack's window has the keyboard focus.
    kZtStackStateActive = 0x10,
    // The rectangle was set while the stack was closed: the next open keeps it as it is.
    kZtStackStateRectChanged = 0x2000,
    kZtStackStateOpenPending = 0x4000,
    // The open messages run.
    kZtStackStateOpening = 0x8000,
    // The next focus sends "resumeStack".
    kZtStackStateSuspended = 0x10000,
    kZtStackStateMarkedOnly = 0x20000,
    kZtStackStateIconic = 0x40000,
    // The window was handed to the stack (adopted or taken over); the stack never destroys it.
    kZtStackStateForeignWindow = 0x200000,
    // The close messages run.
    kZtStackStateClosing = 0x400000,
    // A raise or resize of the window waits for the screen to be unlocked.
    kZtStackStateRaisePending = 0x800000,
    kZtStackStateDeleting = 0x1000000,
    kZtStackStateTitleDirty = 0x4000000,
    // The window geometry is being synchronised.
    kZtStackStateSyncing = 0x40000000,
    kZtStackStateFromMac = 0x10000000,
    kZtStackStateEditMenus = 0x8000000,
};

// Bits of the stack state word (the stack's own).
enum : uint32_t
{
    // The base open ran for a main stack with substacks (its objects have ids and fonts) without
    // the stack counting as open.
    kZtStackStateWordPrepared = 0x400000,
    kZtStackStateWordParentScripts = 0x800000,
    kZtStackStateWordFullscreen = 0x1000000,
    // The stack's cards do not go on the recent-cards list.
    kZtStackStateWordNoRecent = 0x2000000,
    kZtStackStateWordIgnoreMouseEvents = 0x20000,
    kZtStackStateWordModifiedMark = 0x200000,
};

// The number of iconic stacks.
extern uint16_t g_iconicStackCount;
// While set, drawers open where they are instead of at an edge of their parent.
extern bool g_drawersDisabled;
// The cursor a script chose (shown while g_scriptCursor is set), the script's default cursor (with
// whether one is set) and the count of text-editing cursors that fields raise.
extern ZtCursorRef g_scriptCursorRef;
extern ZtCursorRef g_defaultCursorRef;
extern bool g_defaultCursorSet;
extern uint16_t g_textCursorCount;
// The groups that ungrouping dissolved (their owners stay their stacks), and their freeing.
extern ZtControl* g_ungroupedGroups;
void ZtStackFreeUngroupedGroups();
// The toplevel stack opened last, or null.
extern ZtStack* g_lastToplevelStack;
// The menu bar group of the active stack, or null.
extern ZtGroup* g_menubar;

// The short names, or the ids, of the cards of `stack` in card order; with `placed`, only of the
// cards that place it. A new array (names retained) and its count; false, with the status 0, when
// memory runs out.
bool ZtStackListCardNames(ZtExecContext& context, ZtStack* stack, const ZtObject* placed, uint32_t& r_count,
                          ZtStringRef*& r_names);
bool ZtStackListCardIds(ZtExecContext& context, ZtStack* stack, const ZtObject* placed, uint32_t& r_count,
                        int32_t*& r_ids);

// One entry of the "stackfiles" property: a stack name and the file that holds it, both owned.
struct ZtStackFileEntry
{
    ZtStringRef stack_name;
    ZtStringRef file_path;
};

// The link colours of the fields of a stack; a colour name that is none stands for the empty one.
struct ZtStackLinkAttributes
{
    ZtColor color;
    ZtStringRef color_name;
    ZtColor hilite_color;
    ZtStringRef hilite_color_name;
    ZtColor visited_color;
    ZtStringRef visited_color_name;
    uint8_t underline;
};

struct ZtStackIdCache;

// A keyboard mnemonic of a button of the stack: the key, lower-cased, and the button (not owned).
struct ZtStackMnemonic
{
    uint32_t key;
    ZtButton* button;
};

// A callback attached to a stack: told of changes to it by a code (0 the stack is deleted, 1 its
// window was made, 2 the stack is destroyed, 3 the tool changed).
typedef void (*ZtStackAttachmentCallback)(void* context, ZtStack* stack, uint32_t code);
// One attached callback with its context.
struct ZtStackAttachment
{
    ZtStackAttachmentCallback callback;
    void* context;
};
// A native hook run on every "idle" timer of the stack.
typedef void (*ZtStackIdleCallback)(ZtStack* stack);
// Called for each stack a visit reaches; answering false stops the visit.
typedef bool (*ZtStackVisitor)(ZtStack* stack, void* data);

// The stack whose window has the keyboard focus, or null.
extern ZtStack* g_focusedStack;
// The pauses between the steps of a scrolling menu: slow in its bands, fast beyond its window (ms).
extern uint32_t g_menuScrollSlowDelay;
extern uint32_t g_menuScrollFastDelay;

class ZtStack : public ZtObject
{
public:
    // A closed stack 256 by 256 at the origin, resizable and with decorations; its id counter (the
    // object id field) starts at 1001.
    ZtStack();
    // A copy of the stack with copies of its controls, cards and clips under their own ids; no
    // substacks, no window. An unnamed copy is named after the second it was made in.
    ZtStack(const ZtStack& source);
    ~ZtStack() override;

    // The card the stack shows, or null.
    ZtCard* GetCard() const { return m_current_card; }
    // ---- Going to cards (stack_cards.cpp).
    // Goes to `card` (one of the stack's): the old card's close messages, then the new card's open
    // messages in their order. A closed stack only takes the card. 0 when a message failed while
    // the card that sent it was still current; a handler that went elsewhere is no failure (1).
    uint32_t SetCard(ZtCard* card, bool add_to_recent = false, bool dynamic = false);
    // Takes the card over at the end of the cards ring; the first card becomes the current one.
    void AppendCard(ZtCard* card);
    // Takes the card in after the current card and goes to it; "newCard" goes to it.
    void InsertCard(ZtCard* card);
    // Takes the card out of the ring (not deleted). The current card of an open stack goes to the
    // next card first; a stack left without cards gets a fresh one.
    void RemoveCard(ZtCard* card);
    // Moves the card to `position` (from 1; past the end is last).
    void MoveCard(ZtCard* card, uint32_t position);
    // Goes through the next `count` cards (marked ones only under the marked-only filter); a round
    // of the ring without a card to count ends it, and so does the abort key (error 488).
    void ShowCards(uint32_t count);
    // Sorts the cards stably by the key expression, evaluated with each card current (and the stack
    // the default stack), in the sort form and direction; with `marked_only` unmarked cards get
    // the lowest key. Goes to the first card afterwards. False without a key or when memory runs out.
    bool SortCards(ZtExecContext& context, uint32_t direction, uint32_t form, ZtExpression* key,
                   bool marked_only);

    // ---- Marking and finding (stack_find.cpp). Find forms: 1 normal, 2 whole, 3 word, 4
    // characters, 5 string. `field`, when given, names the field to search on each card.
    // Without a condition every card gets the mark value; with one, each card where the condition
    // is true with that card current does (error 298 when it cannot be evaluated). The current
    // card is restored.
    void MarkCardsWhere(ZtExecContext& context, ZtExpression* condition, bool mark);
    // The words of a find text: split at white space for the forms 1, 3 and 4, else (and for a
    // text without words) the whole text. The caller releases each word and deletes the array
    // (ZtMemoryDeleteArray). False when memory runs out.
    static bool SplitFindText(uint32_t form, ZtStringRef text, ZtStringRef*& r_words, uint32_t& r_count);
    // Whether every word is found on the current card (in the field when one is given); `resume`
    // continues the first word after the last find.
    bool SearchCard(ZtExecContext& context, uint32_t form, ZtStringRef* words, uint32_t count,
                    ZtExpression* field, bool resume);
    // Finds the text from the current card round the ring and goes to the card it is on; "the
    // result" is empty, or "not found" with the current card unchanged.
    void Find(ZtExecContext& context, uint32_t form, ZtStringRef text, ZtExpression* field);
    // Gives the mark value to every card the text is found on.
    void MarkCardsByFinding(ZtExecContext& context, uint32_t form, ZtStringRef text, ZtExpression* field,
                            bool mark);
    // Ends group editing and has every control of this stack and of its substacks drop the card data
    // of cards that are gone.
    void PruneAllCardData();
    // The next object id: the id counter incremented by one.
    uint32_t NewId();

    // The stack's window, or null while it is closed or iconic.
    ZtWindowRef GetWindow() const { return m_iconified ? nullptr : m_window; }
    // The window also while the stack is iconic (the window layer finds iconic stacks by it).
    ZtWindowRef GetOwnWindow() const { return m_window; }
    void SetWindow(ZtWindowRef window) { m_window = window; }

    bool IsIconicFlag() const { return m_iconified; }
    void SetIconified(bool iconified) { m_iconified = iconified; }

    // The window mode: 0 while closed, 12 while iconic, otherwise the mode the stack was opened in
    // (1 toplevel, 2 toplevel without editing, 3 modeless, 4 palette, 5 modal, 6 sheet, 7 to 10
    // dialog-like modes, 14 tooltip).
    uint32_t GetMode() const;
    // The stored window style bits (0 to 7): a style other than 0 gives the window mode style + 2.
    uint32_t GetStyleBits() const { return GetFlags() & kZtStackFlagStyleMask; }
    void SetStyleBits(uint32_t bits);
    // ---- Opening, closing and iconifying (stack_window.cpp).
    // Opens the stack in window mode `mode` (16: the current mode when open, else the style's) at
    // `rect`, placed by mode relative to `rect` (menus by their button, popups at the mouse or, with
    // position 1, at `rect`; drawers at the `position` edge of `parent`; modal stacks and sheets
    // centred). The open messages go to the current card in their order; a modal stack waits here
    // until it closes. Reopening in the same mode without a parent only raises the window; another
    // mode closes it first with messages locked. 1 when done (also when nothing was to be done), 0
    // when an open message failed while the card stayed the same.
    virtual uint32_t OpenWithMode(ZtRectangle rect, uint32_t mode, ZtStack* parent = nullptr,
                                  uint32_t position = 0, uint32_t alignment = 0);
    // The stack's own rectangle in the mode its style gives.
    void Open() override;
    // The close messages to the current card, then the window is hidden (destroyed with
    // "destroywindow", except for the home stack). A close from a close handler only ends the outer
    // close's guard: the stack closes once.
    void Close() override;
    // Raises the open stack's window (restoring an iconic one) and puts it at the top of the open
    // stacks; while the screen is locked the raise waits for the unlock.
    virtual void RaiseWindow();
    // Whether the stack is open in a window mode (its prepared open does not count).
    bool IsOpen() const;
    // The mode an open in `mode` ends up in: 16 resolved, and 1 made 2 where the stack may not be
    // edited.
    uint32_t ResolveOpenMode(uint32_t mode) const;
    // Shows the window (as a menu window when asked) once the view is up to date.
    void ShowWindow(bool as_menu);
    // Sets the iconic bit and counts the stack among the iconic ones once.
    void SetIconicState(bool on);
    // The window was minimised or restored: "iconifyStack" and "uniconifyStack" once each way.
    void Iconify();
    void Uniconify();
    // After a close: a closed main stack with "destroystack" and no open substack goes on the list of
    // stacks awaiting destruction.
    void CheckDestroy();
    // The window layer: creates the window for the mode (the plain screen's handle without one),
    // releases what the window holds, destroys the window, sets its parent and moves it to the view.
    virtual bool CreateWindow();
    // Builds the window anew after a change of style, decorations or shape: the window mode follows
    // a nonzero style, and the new window takes the old one's place. Nothing for a stack without a
    // window of its own.
    void RecreateWindow();
    // After the view or how the stack is formatted changed: a stack that holds a font computes it
    // again against the owner's, the children told, and the stack redraws.
    void ViewChanged();
    // The window changes waiting for the engine's pending actions: a dirty title, the view, and the
    // window's opacity when the blend level changed.
    void ApplyPendingWindowChanges();
    virtual void DestroyWindowResources();
    void DestroyWindow();
    virtual void SetParentWindow(ZtStack* parent);
    virtual void SyncWindowGeometry();
    // Takes over the open window of `other`, which closes its card (the close messages go out) and
    // keeps no window; the window's mode, geometry, decorations, size limits, view and state come
    // along. False when a close message fails or this stack's window belongs to another stack.
    bool ReuseWindowOf(ZtStack* other);
    // The stack whose window owns this one's while it exists.
    ZtStack* GetOwnerWindowStack();
    // That stack's window while it is open and not iconic, else null.
    ZtWindowRef GetOwnerWindow();
    void SetOwnerWindowStack(ZtStack* stack);
    // The title the window shows (borrowed; null when none is set).
    ZtStringRef GetWindowTitle() const { return m_window_title; }
    void SetWindowTitleText(ZtStringRef title);
    uint32_t GetOpenPosition() const { return m_open_position; }
    // Menu stacks (kind bit 0): the height the menu has when nothing cuts it, its scroll, and the
    // offset of an option menu's current item.
    bool IsMenuStack() const { return (m_kind_bits & 0x01) != 0; }
    uint16_t GetMenuFullHeight() const { return m_menu_full_height; }
    int32_t GetMenuScroll() const { return m_menu_scroll; }
    void SetMenuScroll(int32_t scroll) { m_menu_scroll = scroll; }
    // An option menu about to open centres the middle of its `number`-th item button on the menu
    // button: the offset is that button's top plus half its height, or `fallback` without one.
    void SetOptionItemOffset(uint32_t number, uint16_t fallback);
    uint16_t GetOptionItemOffset() const { return m_option_item_offset; }
    // The menu stack's item controls register (remove) their accelerators for `stack`, the stack
    // of the button that uses this one as its menu (menu_stack.cpp).
    void InstallMenuAccelerators(ZtStack* stack);
    void RemoveMenuAccelerators(ZtStack* stack);
    // Makes the stack a menu stack of one card (a copy of the template card) holding the ring of
    // item controls (taken over), its size fixed at `width` by `height`, its own colours and fonts
    // cleared; the items get the stack's next ids. The card's border and three-D look and, under the
    // Windows theme, the colours the owning button leaves unset follow the look, the theme and the
    // kind of the first item. False when memory runs out.
    bool MakeMenuStack(ZtControl* items, uint16_t width, uint16_t height);
    // The chosen item of a menu stack after a release: the card's mouse or focused control; a list
    // field or an item button that is not a cascade reports its text (the name for an item picked by
    // name) and its number among the card's controls. Then the card gets the release, whose answer
    // this is. `r_label` is a new string or null; `r_number` is written only when an item was found.
    bool MenuMouseUp(uint16_t button, ZtStringRef& r_label, uint16_t& r_number);
    // A key in a menu stack: the focused item reports its text and number as MenuMouseUp does, the
    // card gets the key and then loses the focus; its answer is the card's. On any other stack only
    // the card's key handling.
    bool MenuKeyDown(ZtStringRef text, uint32_t key, ZtStringRef& r_label, uint16_t& r_number);
    // The text of the item button whose accelerator is `key` with the current modifiers exactly,
    // searched through cascades ("parent|child"), and whether it is disabled; empty when none. A new
    // string, or null when memory runs out.
    ZtStringRef FindAccelerator(uint32_t key, bool& r_disabled);

    // The pointer entered the stack's window: resets the cursor and sends "mouseEnter" to the
    // current card.
    virtual void HandleMouseEnter();
    // ---- Input (stack_input.cpp). Every event needs the stack open and not closing; the current card
    // takes it first.
    // The pointer left the window: the stack stops being the one under the mouse.
    void MouseLeave() override;
    // The window got the focus: the stack goes to the top and becomes the focused stack; a suspended
    // stack gets "resumeStack", a stack that was not active its card's focus and idle messages.
    void KeyboardFocus() override;
    // Whether the stack's window holds the keyboard focus.
    bool HoldsKeyboardFocus() const { return m_holds_keyboard_focus; }
    // The window lost the focus: "suspendStack" once, and the card loses the focus.
    void KeyboardUnfocus() override;
    // Tab and shift-tab: only with the browse tool in a stack that may be modified.
    bool FocusNext() override;
    bool FocusPrevious() override;
    // Keys the card leaves: the arrow keys go from card to card outside menus while
    // "navigationarrows" is on.
    // Then the editing keys (delete, cut, copy, paste and undo, on the image being edited or the
    // selected objects), Return and Enter for the card's default button, the control-letter
    // shortcuts outside Motif, and the button mnemonics.
    bool KeyDown(ZtStringRef text, uint32_t key) override;
    bool KeyUp(ZtStringRef text, uint32_t key) override;
    bool MouseDown(uint16_t button) override;
    bool MouseDoubleDown(uint16_t button) override;
    bool MouseDoubleUp(uint16_t button) override;
    bool MouseUp(uint16_t button, bool released_outside) override;
    void GrabMouseFocus(ZtObject* object) override;
    void BeginDrag() override;
    // A menu stack cut by its window scrolls while the pointer rests in its top or bottom band.
    bool MouseMove(int32_t x, int32_t y) override;
    // "internal" steps the menu scroll; "idle" reaches only an active stack.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // Moves every control down by `delta` and counts it in the menu scroll.
    void ScrollMenu(int32_t delta, bool redraw);
    // Scrolls a cut menu just enough that the focused control is clear of the scroll bands.
    void ScrollMenuToFocus();
    // The stack's drawing: the menu's scroll arrows, then the current card.
    void Render(ZtDrawingContext* context, ZtRectangle dirty);
    void DrawMenuScrollArrows(ZtDrawingContext* context, ZtRectangle dirty);
    // 0 idle; 3 and 4 scroll down and up slowly, 5 and 6 fast.
    uint8_t GetMenuScrollState() const { return m_menu_scroll_state; }
    // Shows the busy cursor while busy, else the script's cursor when set, else `cursor`: stored and
    // applied to the window when forced or when it changed. Nothing without a window while
    // platform windows exist.
    void SetCursor(ZtCursorRef cursor, bool force);
    // SetCursor with the cursor of the tool in effect.
    virtual void ResetCursor(bool force);
    // The standard cursor of the tool in effect; in browse, the text cursor while the mouse is over
    // editable text, else the script's default cursor when set, else the hand.
    ZtCursorRef ChooseCursor() const;
    ZtCursorRef GetCursor() const { return m_cursor; }
    // Forgets the stack's cursor when it is one of the standard cursors (they are being rebuilt).
    void ForgetStandardCursor();
    // The mouse went over editable text (Begin) or left it (Update): the count of text cursors goes
    // up or down (never below 0), and an open stack shows the cursor chosen then, even when it is
    // the one it shows already.
    void BeginTextCursor();
    void UpdateCursor();
    // While the stack is under the mouse: the arrow, on its window at once.
    void ShowArrowIfUnderMouse();
    // Moves the keyboard focus to `control` through the current card (the control that had it, in
    // this stack or another, loses it); without a control only the window takes the focus. The
    // window of an open, visible stack that is not opening, closing or iconic gets the focus too.
    void FocusObject(ZtControl* control);
    // Whether the card with the id (the current card when no card has it) places the object.
    bool CardPlacesObject(uint32_t card_id, uint32_t object_id);

    ZtStack* GetStack() const override { return const_cast<ZtStack*>(this); }
    uint32_t GetType() const override { return 41; }
    const char* GetTypeName() const override { return "stack"; }
    bool VisitSelf(ZtObjectVisitor* visitor) override;
    // Without kZtVisitChildrenFirst: each card itself, then every control; with it each card fully,
    // the stack's own controls and every substack. Always true: a stopped walk stops only the walk.
    bool VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor) override;
    // One step of the message path: the stack's own script, then (passed or not handled) its owner;
    // a main stack whose owner is the home stack goes straight to the dispatcher.
    // Before its own step a stack may get its window for its externals, or send the message to
    // its dynamic card instead.
    bool HasStepsAroundOwnStep() const override;
    uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                    ZtObject* pass_from) override;
    uint32_t PassOnAfterOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name,
                                ZtParameter* parameters) override;
    // Refused (false) for the home stack; refused with error 347 for a stack without an owner, one
    // whose own handler runs, or one with "cantdelete". Sends "deleteStack" and leaves its owner.
    bool Delete() override;
    // A stack from the clipboard: renamed while a main stack has its name, kept by the dispatcher.
    void Paste() override;
    // The stack's script-access test: whether scripts may reach its objects (copy and cut leave out
    // the objects of a stack that refuses). Every stack allows it here.
    virtual bool IsScriptAccessAllowed() const { return true; }
    // Whether the window shows the stack as an ordinary window: opaque, framed as its mode and
    // decorations say. A stack that is not plain (a widget popup) is a borderless layered window
    // drawn with per-pixel alpha.
    virtual bool IsPlainStack() const { return true; }
    // The stack itself for type 41 and its id (or, when asked, its alternate id); else null.
    ZtStack* MatchesId(uint32_t type, uint32_t id, bool also_alternate_id);
    // Calls `callback` with the stack, then with each substack in ring order, until it answers false.
    bool ForEachStackAndSubstack(ZtStackVisitor callback, void* data);
    // Calls `callback` with each substack whose window this stack's window owns, in ring order, until
    // it answers false (then false).
    bool ForEachOwnedWindowStack(ZtStackVisitor callback, void* data);

    // ---- Mnemonics: the buttons that a key (with no control held) activates. False when memory runs
    // out (nothing added).
    bool AddMnemonic(ZtButton* button, uint32_t key);
    // Takes out the first entry of the button.
    void RemoveMnemonic(ZtButton* button);
    // The button of the first entry with the key (folded to lower case), or null.
    ZtButton* FindMnemonic(uint32_t key) const;
    const std::vector<ZtStackMnemonic>& GetMnemonics() const { return m_mnemonics; }
    // ---- Menu users: the objects that show this stack as their menu. Each is told to drop its
    // reference (ZtDLList::ClearReference) when the stack goes. False when memory runs out.
    bool AddMenuUser(ZtObject* object);
    // Takes out the first occurrence of the object.
    void RemoveMenuUser(ZtObject* object);

    // ---- Rings the stack owns.
    ZtStack* GetSubstacks() const { return m_substacks; }
    // Takes the substack over at the end of the ring; this stack becomes its owner.
    void AppendSubstack(ZtStack* substack);
    void RemoveSubstack(ZtStack* substack);
    // The main stack of the family: this stack, or the stack that owns a substack.
    ZtStack* GetMainStack() const;
    bool IsSubstack() const;
    // Add at the end of the controls ring, or take out of it; id and owner stay as they are.
    void AppendControl(ZtControl* control);
    void RemoveControl(ZtControl* control);
    // Add a clip at the end of its ring (the stack owns it and gives it a new id), or take it out.
    ZtObject* GetAudioClips() const { return m_audio_clips; }
    ZtObject* GetVideoClips() const { return m_video_clips; }
    void AppendAudioClip(ZtObject* clip);
    void AppendVideoClip(ZtObject* clip);
    void RemoveAudioClip(ZtObject* clip);
    void RemoveVideoClip(ZtObject* clip);

    // ---- Card filters of the lookups: marked cards only, and cards that place a background.
    void SetMarkedOnly() { SetState(kZtStackStateMarkedOnly, true); }
    void ClearMarkedOnly() { SetState(kZtStackStateMarkedOnly, false); }
    bool IsMarkedOnly() const { return (GetState() & kZtStackStateMarkedOnly) != 0; }
    void SetBackgroundFilter(ZtGroup* group);
    void ClearBackgroundFilter() { m_background_filter = 0; }
    uint32_t GetBackgroundFilter() const { return m_background_filter; }
    // Whether the card passes both filters.
    bool CardPassesFilters(ZtCard* card) const;

    // ---- Group editing: the group being edited and the rings it swapped out.
    ZtGroup* GetEditingGroup() const { return m_editing_group; }
    bool IsEditingGroup() const { return m_editing_group != nullptr; }
    ZtCard* GetSavedCards() const { return m_saved_cards; }
    ZtControl* GetSavedControls() const { return m_saved_controls; }
    // Edits the group in place: a temporary card, which carries the id of the current card, shows
    // only the group's children, which become the stack's controls meanwhile. Only for an open stack;
    // editing another group ends that first.
    void StartEditingGroup(ZtGroup* group);
    // Gives the group its children back in the layer order of the temporary card and restores the
    // cards, the controls and the current card. Nothing while no group is edited.
    void StopEditingGroup();
    // Dissolves the group into its children on the current card, where the group was in the
    // controls ring. A child whose id another control of the stack has gets a new id, with
    // "ERROR: found duplicate id %d" on standard error. The group goes on the list of ungrouped
    // groups. Nothing when the current card does not place the group.
    void Ungroup(ZtGroup* group);
    // Installs an editing state (the group edit swaps the rings; lookups follow the saved ones).
    void SetEditingState(ZtGroup* group, ZtCard* saved_card, ZtCard* saved_cards, ZtControl* saved_controls);

    // ---- Property accessors of the stack's own table: the window and display rows.
    void GetFullscreenProperty(ZtExecContext& context, bool& r_on);
    void SetFullscreenProperty(ZtExecContext& context, bool on);
    void GetFullscreenModeProperty(ZtExecContext& context, int32_t& r_mode);
    void SetFullscreenModeProperty(ZtExecContext& context, int32_t mode);
    void GetScaleFactorProperty(ZtExecContext& context, double& r_factor);
    void SetScaleFactorProperty(ZtExecContext& context, double factor);
    void GetStyle(ZtExecContext& context, int32_t& r_style);
    void SetStyle(ZtExecContext& context, int32_t style);
    void GetLabel(ZtExecContext& context, ZtStringRef& r_label);
    void SetLabel(ZtExecContext& context, ZtStringRef label);
    void GetUnicodeLabel(ZtExecContext& context, ZtDataRef& r_label);
    void SetUnicodeLabel(ZtExecContext& context, ZtDataRef label);
    void GetDecorationsProperty(ZtExecContext& context, void* r_value);
    void SetDecorationsProperty(ZtExecContext& context, void* value);
    // The decoration switches: on while decorations are explicit and the bit is set.
    template <uint16_t kBit> void GetDecorationSwitch(ZtExecContext&, bool& r_on)
    {
        r_on = HasDecoration(kBit);
    }
    template <uint16_t kBit> void SetDecorationSwitch(ZtExecContext&, bool on) { ApplyDecorationSwitch(kBit, on); }
    void GetDraggable(ZtExecContext& context, bool& r_on);
    void SetDraggable(ZtExecContext& context, bool on);
    // "shadow": false only while the explicit decorations hold "noshadow".
    void GetWindowShadow(ZtExecContext& context, bool& r_on);
    void SetWindowShadow(ZtExecContext& context, bool on);
    void GetResizable(ZtExecContext& context, bool& r_on);
    void SetResizable(ZtExecContext& context, bool on);
    // The size limits: 0 minimum width, 1 maximum width, 2 minimum height, 3 maximum height.
    template <uint32_t kLimit> void GetSizeLimit(ZtExecContext&, uint16_t& r_value) { r_value = SizeLimit(kLimit); }
    template <uint32_t kLimit> void SetSizeLimit(ZtExecContext&, uint16_t value) { ApplySizeLimit(kLimit, value); }
    void GetIconic(ZtExecContext& context, bool& r_on);
    void SetIconic(ZtExecContext& context, bool on);
    void GetStartUpIconic(ZtExecContext& context, bool& r_on);
    void SetStartUpIconic(ZtExecContext& context, bool on);
    void GetIconProperty(ZtExecContext& context, uint16_t& r_id);
    void SetIconProperty(ZtExecContext& context, uint16_t id);
    void GetWindowShapeProperty(ZtExecContext& context, uint32_t& r_id);
    void SetWindowShapeProperty(ZtExecContext& context, uint32_t id);
    void GetWmPlace(ZtExecContext& context, bool& r_on);
    void SetWmPlace(ZtExecContext& context, bool on);
    void GetWindowIdProperty(ZtExecContext& context, uint16_t& r_id);
    void GetPixmapId(ZtExecContext& context, uint16_t& r_id);
    void GetModeProperty(ZtExecContext& context, int16_t& r_mode);
    void GetScreenProperty(ZtExecContext& context, int16_t& r_screen);
    void GetScrollProperty(ZtExecContext& context, int32_t& r_scroll);
    void GetLockScreen(ZtExecContext& context, bool& r_locked);
    void SetLockScreen(ZtExecContext& context, bool locked);
    void GetMenubarProperty(ZtExecContext& context, ZtStringRef& r_name);
    void SetMenubarProperty(ZtExecContext& context, ZtStringRef name);
    void GetEditMenus(ZtExecContext& context, bool& r_on);
    void SetEditMenus(ZtExecContext& context, bool on);
    void GetCharset(ZtExecContext& context, int32_t& r_charset);
    void GetFormatForPrinting(ZtExecContext& context, bool& r_on);
    void SetFormatForPrinting(ZtExecContext& context, bool on);
    void GetAcceleratedRendering(ZtExecContext& context, bool& r_on);
    void SetAcceleratedRenderingProperty(ZtExecContext& context, bool on);
    void GetCompositorTypeProperty(ZtExecContext& context, int32_t& r_type);
    void SetCompositorTypeProperty(ZtExecContext& context, int32_t type);
    void GetCompositorCacheLimitProperty(ZtExecContext& context, uint32_t*& x_bytes);
    void SetCompositorCacheLimitProperty(ZtExecContext& context, const uint32_t* bytes);
    void GetCompositorTileSizeProperty(ZtExecContext& context, uint32_t*& x_size);
    void SetCompositorTileSizeProperty(ZtExecContext& context, const uint32_t* size);
    void GetDeferScreenUpdates(ZtExecContext& context, bool& r_on);
    void GetEffectiveDeferScreenUpdates(ZtExecContext& context, bool& r_on);
    void SetDeferScreenUpdates(ZtExecContext& context, bool on);
    void GetIgnoreMouseEvents(ZtExecContext& context, bool& r_on);
    void SetIgnoreMouseEvents(ZtExecContext& context, bool on);
    void GetModifiedMark(ZtExecContext& context, bool& r_on);
    void SetModifiedMark(ZtExecContext& context, bool on);
    void GetShowInvisiblesProperty(ZtExecContext& context, bool*& x_on);
    void GetEffectiveShowInvisibles(ZtExecContext& context, bool& r_on);
    void SetShowInvisiblesProperty(ZtExecContext& context, const bool* on);
    // The stack's own show-invisibles setting: 0 follows the global setting, 1 on, 2 off; and
    // what applies. Setting it redraws the stack when what applies changed.
    uint8_t GetShowInvisibles() const { return m_show_invisibles; }
    void SetShowInvisibles(uint8_t setting);
    bool ShowsInvisibles() const;
    // Whether the stack lays out for printing: "formatforprinting", or full screen in a mode that
    // scales.
    bool IsFormattedForPrinting() const;
    // For the open, active stack (unless menus are locked): its menu bar group (the group its
    // "menubar" names, unless "editmenus" keeps it out of this mode or the tool is not browse)
    // becomes the current menu bar, and the screen shows it.
    virtual void UpdateMenubar();
    // The visible-state setter: the window follows.
    void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible) override;
    void SetBlendLevel(ZtExecContext& context, uint16_t level) override;

    // ---- Property accessors: the structure, file and link rows.
    void GetStackNumber(ZtExecContext& context, uint16_t& r_number);
    void GetStackLayer(ZtExecContext& context, int16_t& r_layer);
    void GetFileNameProperty(ZtExecContext& context, ZtStringRef& r_path);
    void GetEffectiveFileName(ZtExecContext& context, ZtStringRef& r_path);
    void SetFileNameProperty(ZtExecContext& context, ZtStringRef path);
    void GetSaveCompressed(ZtExecContext& context, bool& r_on);
    void SetSaveCompressed(ZtExecContext& context, bool on);
    // Switches kept in the flags word and nothing else.
    template <uint32_t kMask> void GetStackFlag(ZtExecContext&, bool& r_on) { r_on = (GetFlags() & kMask) != 0; }
    template <uint32_t kMask> void SetStackFlag(ZtExecContext&, bool on) { ChangeFlags(kMask, on); }
    void SetCantModify(ZtExecContext& context, bool on);
    void GetRecentNames(ZtExecContext& context, ZtStringRef& r_names);
    void GetRecentCards(ZtExecContext& context, ZtStringRef& r_cards);
    void GetMainStackOwner(ZtExecContext& context, ZtStringRef& r_owner);
    void GetMainStackName(ZtExecContext& context, ZtStringRef& r_name);
    void SetMainStackProperty(ZtExecContext& context, ZtStringRef name);
    // Makes the stack of that name this stack's main stack (this stack itself: a main stack).
    void SetMainStack(ZtExecContext& context, ZtStringRef name);
    void GetSubstackNames(ZtExecContext& context, ZtStringRef& r_names);
    void SetSubstacksProperty(ZtExecContext& context, ZtStringRef names);
    // The groups of the controls ring (the saved ring while a group is edited) that are
    // backgrounds, or shared, as short names or ids, one per line.
    void GetBackgroundNames(ZtExecContext& context, ZtStringRef& r_list) { ListGroups(context, false, false, r_list); }
    void GetBackgroundIds(ZtExecContext& context, ZtStringRef& r_list) { ListGroups(context, false, true, r_list); }
    void GetSharedGroupNames(ZtExecContext& context, ZtStringRef& r_list) { ListGroups(context, true, false, r_list); }
    void GetSharedGroupIds(ZtExecContext& context, ZtStringRef& r_list) { ListGroups(context, true, true, r_list); }
    void GetCardIds(ZtExecContext& context, uint32_t& r_count, int32_t*& r_ids);
    void GetCardNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names);
    void GetEditBackground(ZtExecContext& context, bool& r_on);
    void SetEditBackground(ZtExecContext& context, bool on);
    void GetExternalsProperty(ZtExecContext& context, ZtStringRef& r_text);
    void SetExternalsProperty(ZtExecContext& context, ZtStringRef text);
    void GetExternalCommands(ZtExecContext& context, ZtStringRef& r_names);
    void GetExternalFunctions(ZtExecContext& context, ZtStringRef& r_names);
    void GetExternalPackages(ZtExecContext& context, ZtStringRef& r_names);
    void GetSize(ZtExecContext& context, uint16_t& r_size);
    void GetFreeSize(ZtExecContext& context, uint16_t& r_size);
    void GetStackFilesProperty(ZtExecContext& context, ZtStringRef& r_text);
    void SetStackFilesProperty(ZtExecContext& context, ZtStringRef text);
    // The link colours: 0 link, 1 hilite, 2 visited.
    template <uint32_t kWhich> void GetLinkColor(ZtExecContext& context, void* r_color)
    {
        GetLinkColorOf(context, kWhich, false, r_color);
    }
    template <uint32_t kWhich> void GetEffectiveLinkColor(ZtExecContext& context, void* r_color)
    {
        GetLinkColorOf(context, kWhich, true, r_color);
    }
    template <uint32_t kWhich> void SetLinkColor(ZtExecContext& context, void* color)
    {
        SetLinkColorOf(context, kWhich, color);
    }
    void GetUnderlineLinks(ZtExecContext& context, bool*& x_on);
    void GetEffectiveUnderlineLinks(ZtExecContext& context, bool& r_on);
    void SetUnderlineLinks(ZtExecContext& context, const bool* on);
    void GetScriptOnly(ZtExecContext& context, bool& r_on);
    void SetScriptOnly(ZtExecContext& context, bool on);
    void GetDocumentFileName(ZtExecContext& context, ZtStringRef& r_path);
    void SetDocumentFileName(ZtExecContext& context, ZtStringRef path);
    void GetCurrentCardName(ZtExecContext& context, ZtStringRef& r_name);
    void SetCurrentCardName(ZtExecContext& context, ZtStringRef name);
    // The stack's id is its id counter: it only goes up. Names have no commas; the empty name is
    // "Untitled".
    void SetId(ZtExecContext& context, uint32_t id) override;
    void SetName(ZtExecContext& context, ZtStringRef name) override;
    // Setters of colours, patterns, text attributes and the theme: every open stack redraws.
#define ZT_DECLARE_APPEARANCE_SETTER(member, T) void member(ZtExecContext& context, T value) override;
    ZT_WINDOW_APPEARANCE_SETTERS(ZT_DECLARE_APPEARANCE_SETTER)
#undef ZT_DECLARE_APPEARANCE_SETTER
    void SetTextFont(ZtExecContext& context, ZtStringRef font) override;
    const ZtPropertyTable* GetPropertyTable() const override;
    const ZtPropertyTable* GetSecondaryPropertyTable() const override;
    ZtStringRef GetDocumentFileNameText() const { return m_document_file_name != nullptr ? m_document_file_name : kZtEmptyString; }

    // ---- Stored properties that the record carries.
    ZtStringRef GetTitle() const { return m_title != nullptr ? m_title : kZtEmptyString; }
    void SetTitle(ZtStringRef title);
    uint32_t GetIcon() const { return m_icon; }
    void SetIcon(uint32_t icon) { m_icon = icon; }
    uint32_t GetWindowShape() const { return m_window_shape; }
    void SetWindowShape(uint32_t id) { m_window_shape = id; }
    uint16_t GetDecorations() const { return m_decorations; }
    void SetDecorations(uint16_t decorations) { m_decorations = decorations; }
    uint16_t GetMinWidth() const { return m_min_width; }
    uint16_t GetMinHeight() const { return m_min_height; }
    uint16_t GetMaxWidth() const { return m_max_width; }
    uint16_t GetMaxHeight() const { return m_max_height; }
    void SetSizeLimits(uint16_t min_width, uint16_t min_height, uint16_t max_width, uint16_t max_height);
    ZtStringRef GetExternals() const { return m_externals != nullptr ? m_externals : kZtEmptyString; }
    void SetExternals(ZtStringRef externals);
    ZtNameRef GetMenubar() const { return m_menubar != nullptr ? m_menubar : kZtEmptyName; }
    void SetMenubar(ZtNameRef name);
    // The stack's own link attributes, or null when it has none.
    const ZtStackLinkAttributes* GetOwnLinkAttributes() const { return m_link_attributes; }
    // The link attributes that apply: the stack's own, else the engine's link colours and underline
    // setting (a record without colour names, valid until the next call).
    const ZtStackLinkAttributes& GetLinkAttributes() const;
    bool GetCantModify() const { return (GetFlags() & kZtStackFlagCantModify) != 0; }
    bool IsHcStack() const { return (GetFlags() & kZtStackFlagHcStack) != 0; }
    // Takes the record over (null removes it).
    void SetLinkAttributes(ZtStackLinkAttributes* attributes);
    uint32_t GetStackFileCount() const { return m_stack_file_count; }
    const ZtStackFileEntry* GetStackFiles() const { return m_stack_files; }
    // The "stackfiles" text: lines "name,path" joined by line feeds; false when it cannot be made.
    bool FormatStackFiles(ZtStringRef& r_text) const;
    // Replaces the entries by the lines of `text` that have a name, a comma and a path; flags bit 31
    // says whether any was kept. False only when memory runs out (the entries kept so far stay).
    bool ParseStackFiles(ZtStringRef text);
    int32_t GetScroll() const { return m_scroll; }
    void SetScroll(int32_t scroll) { m_scroll = scroll; }
    ZtRectangle GetSavedRect() const { return m_saved_rect; }
    void SetSavedRect(ZtRectangle rect) { m_saved_rect = rect; }
    uint32_t GetStackState() const { return m_stack_state; }
    // Whether "startUp" is being sent to the stack's card at start-up.
    bool IsSendingStartUp() const { return m_sending_startup; }
    void SetSendingStartUp(bool sending) { m_sending_startup = sending; }
    // Sets or clears the bits of `mask`; true only when the word changed.
    bool ChangeStackStateBits(bool on, uint32_t mask);
    uint8_t GetKindBits() const { return m_kind_bits; }
    void SetKindBits(uint8_t bits) { m_kind_bits = bits; }

    // ---- The stack record (stack_record.cpp). Save writes the stack, everything it owns and its
    // substacks; LoadByTag reads one stack record after its tag 3, LoadSubstacks the substack records
    // that follow. A reader stops at the first tag it does not take and leaves it to its caller.
    uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                  uint32_t version) override;
    // Stacks are read through LoadByTag only: 2.
    uint32_t Load(ZtSystemFileHandle* handle, uint32_t version) override;
    uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version) override;
    uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining) override;
    // Marks each group of the controls ring that no card or more than one card places as shared.
    void MarkSharedGroups();

    // ---- Lookups (stack_lookup.cpp). `mode` is a chunk ordinal (10 this, 11-20 first to tenth, 21
    // last, 22 next, 23 previous, 24 middle, 25 any), 27 by id or 28 by expression (a name, or a
    // position when the text is a number).
    bool CountObjects(uint32_t type, uint32_t layer, ZtObject* stop, uint16_t& r_count);
    ZtCard* GetCard(uint32_t mode, ZtStringRef text, uint32_t type);
    ZtCard* GetCardById(uint32_t id);
    ZtCard* GetCardByName(ZtStringRef name);
    ZtCard* GetCardByIdCached(uint32_t id);
    ZtCard* FindCardById(uint32_t id);
    ZtGroup* GetBackgroundByOrdinal(uint32_t mode);
    ZtGroup* GetBackgroundById(uint32_t id);
    ZtGroup* GetBackgroundByName(ZtStringRef name);
    ZtGroup* GetGroup(uint32_t mode, ZtStringRef text, uint32_t type);
    ZtObject* FindClipByOrdinal(uint32_t mode, ZtStringRef text, uint32_t type);
    ZtObject* FindClipById(uint32_t type, uint32_t id);
    bool FindClipByName(uint32_t type, ZtStringRef name, ZtObject*& r_clip);
    ZtControl* FindControlByName(uint32_t type, ZtStringRef name);
    ZtObject* FindObjectById(uint32_t type, uint32_t id);
    ZtObject* FindObjectByIdInFamily(uint32_t type, uint32_t id);
    ZtObject* FindObjectByNameInFamily(uint32_t type, ZtStringRef name);
    ZtObject* GetObjectByName(uint32_t type, ZtStringRef name);
    ZtStack* StackMatchesName(uint32_t type, ZtStringRef name);
    ZtStack* FindSubstackByName(ZtStringRef name);
    ZtStack* FindSubstackByAltId(uint32_t id);
    ZtStack* FindStackByName(ZtNameRef name);
    ZtStack* FindStackByString(ZtStringRef name);
    ZtStack* FindStackByAltId(uint32_t id);
    ZtStack* FindStackByWindow(uint32_t window_id);

    // ---- The id cache (stack_id_cache.cpp): objects found by id, by id.
    ZtObject* IdCacheLookup(uint32_t id) const;
    void IdCacheAdd(ZtObject* object);
    int32_t IdCacheRemove(ZtObject* object);
    void IdCacheFree();
    const ZtStackIdCache* GetIdCache() const { return m_id_cache; }

    // ---- Substacks, stack files and paths (stack_substacks.cpp).
    // The setter of "substacks": the lines of `text` (empty ones skipped) name the new ring in order.
    // A current substack named again is taken back; any other name is looked up through the
    // dispatcher and a copy of the stack found joins. Each joining stack gets "mainStackChanged".
    // Substacks left out are closed with messages locked and freed at the next safe point. Error 566
    // for a substack (nothing changes); error 559 once after every line, with the last name that
    // named no stack as hint. False on either error or when memory runs out (status 0).
    bool SetSubstacks(ZtExecContext& context, ZtStringRef text);
    // The prepared open of a main stack with substacks: the base open once, without the stack
    // counting as open. Without `force` they act only when the stack has substacks.
    void HoldSubstackResources(bool force);
    void ReleaseSubstackResources(bool force);
    // 1 while the prepared open is held (it is part of the open count), else 0.
    uint32_t GetPreparedOpenCount() const;
    // The path of the first "stackfiles" entry named `name` (caseless): a relative path is joined to
    // the folder of the stack's file when that has one. The empty string without an entry; false
    // only when memory runs out. The caller releases `r_path`.
    bool GetStackFilePath(ZtStringRef name, ZtStringRef& r_path) const;
    // The file the stack was loaded from or saved to (borrowed; the empty string when none).
    ZtStringRef GetFileName() const { return m_file_name != nullptr ? m_file_name : kZtEmptyString; }
    void SetFileName(ZtStringRef path);
    // Joins `path`, less a leading "./" or ".\", to the folder (through its last "/") of the stack's
    // file, or of its owner's when it has none. False for the empty path, when the file has no
    // folder, and when memory runs out. The caller releases `r_path`.
    bool ResolveRelativePath(ZtStringRef path, ZtStringRef& r_path) const;
    // "folder/path" with the current folder and the path less a leading "./" or ".\"; false for
    // the empty path.
    bool ResolveDefaultFolderPath(ZtStringRef path, ZtStringRef& r_path) const;
    // The relative resolution when there is a file there, else the path unchanged. Always true.
    bool ResolveFilePath(ZtStringRef path, ZtStringRef& r_path) const;
    // Places the stack relative to `around`: horizontal 1 left of it, 2 left edges aligned, 3
    // centred, 4 right edges aligned, 5 right of it; vertical 6 above, 7 top edges aligned, 8
    // centred, 9 bottom edges aligned, 10 below. Other codes keep that coordinate.
    void PositionRelative(ZtRectangle around, uint32_t horizontal, uint32_t vertical);
    // A new main stack copied from this one, owned by the home stack, centred on the default stack
    // and moved by the cascade offset (unless this is the engine's template stack placed away from
    // the origin); it gets "newStack" with the parameters. Null when memory runs out.
    ZtStack* CloneTemplate(ZtParameter* parameters);
    // Whether object references use HyperCard addressing ("bkgnd button" and "card button").
    bool GetHcAddressing() const { return (GetFlags() & kZtStackFlagHcAddressing) != 0; }
    void SetHcAddressing(bool on) { ChangeFlags(kZtStackFlagHcAddressing, on); }

    // Draws the stack's dirty areas to its window; the update pass calls it once per open stack.
    // Nothing to draw without windows.
    virtual void ApplyUpdates();
    // Reads the stack record that follows the tag 3 (0, or the first failing step's status; 2 for a
    // damaged record), and the substack records after it.
    virtual uint32_t LoadByTag(ZtSystemFileHandle* handle, uint32_t version, uint8_t tag);
    virtual uint32_t LoadSubstacks(ZtSystemFileHandle* handle, uint32_t version);
    // Binds the behaviour references read with the stack: the stack's own (its answer does not
    // count), then each card's in ring order, each control's, and each substack's the same way;
    // false at the first card, control or substack that fails.
    bool ResolveParentScripts();
    // The font index the stack's own record named, applied once the stack's font table is read.
    void KeepFontIndex(uint16_t index) { m_font_index = index; }
    // The object base's answer, or whether any substack needs the newest format.
    bool NeedsFileFormat8000() override;
    // Formatted for printing, the stack's font is made with the printer flag from its attributes;
    // then the current card of an open stack and every open substack follow the stack's font.
    bool RecomputeFonts(ZtFont* owner_font, bool force) override;
    // A change of the stack's inherited properties or of the tool reaches its current card.
    void OnParentPropertyChanged() override;
    void OnToolChanged(uint32_t tool) override;
    // The ring of the stack's cards in stack order, and of its top-level controls (a group holds its
    // own children); the stack owns both. Null when empty.
    ZtCard* GetCards() const { return m_card_ring; }
    ZtControl* GetControls() const { return m_controls; }
    // The control of `type` (48 any control) with the id among all the stack's controls, through the
    // id cache first; with `deep` a group also searches its children. Null when none.
    ZtControl* FindControlById(uint32_t type, uint32_t id, bool deep = true);
    // Forgets `object` in the stack's id cache and clears its registration bit.
    void RemoveFromIdCache(ZtObject* object) { IdCacheRemove(object); }

    // The tool in effect for `object` in this stack: the help tool (10) whenever it is current; in a
    // stack open in mode 1 the global tool, the pointer tool only for an object that may be
    // selected; browse (1) otherwise.
    uint32_t GetTool(ZtObject* object) const;
    // ---- Geometry and the window title (stack_geometry.cpp).
    // Sets the rectangle through the view, cut to the maximum size when resizable; the window
    // follows (after the unlock while the screen is locked) and the current card is resized with
    // "resizeStack" when its size changed. A move records that the rectangle changed.
    void SetRect(ZtRectangle rectangle) override;
    // Sizes the current card to the card rectangle; "resizeStack" with the new width and height
    // (plus the scroll) and the old ones when its size changed.
    void ResizeCurrentCard(uint16_t old_width, uint16_t old_height);
    // After the user or the system moved or resized the window: the rectangle follows, "resizeStack"
    // and (with `notify`) "moveStack" only on a change; substacks whose windows it owns follow.
    void SyncRectFromWindowGeometry(bool notify);
    // The same while the screen is locked, for a window just made (the screen stays locked while
    // it is).
    void TakeRectFromWindowGeometry(bool notify);
    void ConstrainSize(uint16_t& x_width, uint16_t& x_height) const;
    ZtRectangle ClampToMaximum(ZtRectangle rect) const;
    // Sets the window's title: the title, else the name; untitled in mode 1 "Name *" or
    // "Name (n) *" with the position of the current card, in mode 2 "Name (n)"; while a group is
    // edited "Name (background \"Group\")".
    void UpdateWindowTitle();
    // The position (from 1) of the current card among the cards that pass the filters.
    uint32_t CurrentCardPosition();
    // The vertical scroll that a menu bar would need.
    int32_t ComputeScroll() const;

    // Attaches a callback with its context (once: the same pair again is kept as it is) and, when
    // the stack has a window, tells it at once with code 1. False only when memory runs out.
    // NotifyAttachments calls every attached callback with its context, the stack and `code`, in
    // the order they were attached.
    bool AddAttachment(ZtStackAttachmentCallback callback, void* context);
    // Takes out the attachment of the pair.
    void RemoveAttachment(ZtStackAttachmentCallback callback, void* context);
    void NotifyAttachments(uint32_t code);
    // Sets the idle hook: the stack gets "idle" timers from now on, the first after the idle rate.
    void SetIdleCallback(ZtStackIdleCallback callback);
    // Runs the idle hook when one is set.
    void RunIdleCallback();
    bool HasIdleCallback() const { return m_idle_callback != nullptr; }
    // Calls `visitor` for the stack and then its substacks until it answers false; false when it did.
    bool VisitStacks(ZtStackVisitor visitor, void* data);

    // ---- The lookup by name that the dispatcher's search asks each main stack.
    // The stack that the stack's list of stack files maps the name to, loaded through the
    // dispatcher (the stack of that name within the loaded one, or the loaded one); null when the
    // list maps no file to it or the load fails.
    ZtStack* LoadFromStackFiles(ZtNameRef name);

    // ---- Script-only stacks: a stack kept as its name and script text.
    // Whether the stack is one (it is saved as text, whatever format is asked for).
    bool IsScriptOnly() const { return (m_kind_bits & 0x02) != 0; }
    // Sets the script as a script statement does (errors of its compile become "the result"), marks
    // the stack script-only and gives a stack without cards its one card.
    void MakeScriptOnlyStack(ZtStringRef text);
    // Sets and compiles the script of a plain script file run as the only stack: false, with one line
    // on standard error naming the program, when it does not compile or has no handlers.
    bool SetScriptAndCheck(ZtStringRef text);

    // ---- Externals and save requests (stack/stack_externals.cpp).
    // When the window is made: the attachments hear event 1, then, unless secure mode forbids it, the
    // libraries of the externals text load, each line only as a regular file (links followed) inside
    // the folder of the file the stack (a substack: its main stack) was read from or the program's
    // folder. A stack without a file loads none; lines that do not resolve or load are skipped.
    void LoadExternals();
    // When the window goes: the attachments hear event 2 and the libraries are let go.
    void UnloadExternals();
    bool HasLoadedExternals() const { return m_loaded_externals != nullptr; }
    // Sends "saveStackRequest" to the current card: a handler that neither passes it nor is missing
    // takes the save (0). Otherwise the dispatcher saves the main stack in the format asked.
    uint32_t SaveToFile(ZtStringRef file_name, int32_t version);

    // Points between the window's view and the stack's coordinates, through the root transform
    // (the view transform after the scroll) and its inverse; rounded and clamped to 16 bits.
    ZtPoint ViewToStackPoint(ZtPoint point) const;
    ZtPoint StackToViewPoint(ZtPoint point) const;
    // The card's rectangle: at the origin, the stack's width and its height plus the scroll.
    ZtRectangle GetCardRect() const;
    // Sizes the current card to the card rectangle.
    void FitCardToStack();
    // Redraws the whole window of an open, visible stack with a current card.
    void DirtyAll();
    // Before the stack takes a larger size: the strips right of its old width and below its old
    // height are drawn again, or the whole new area when the card draws a border (the border at the
    // old edges then lies inside).
    void RedrawGrownArea(uint16_t new_width, uint16_t new_height);
    // The window title is recomputed at the next update.
    void InvalidateTitle();
    // The bounding integer window rectangle of a stack rectangle: through the root transform, then
    // moved by the view's origin.
    ZtRectangle StackToWindowRect(ZtRectangle rect) const;
    // The inverse: window coordinates back into the stack, bounding the result.
    ZtRectangle WindowToStackRect(ZtRectangle rect) const;
    // Points between the stack and its window (the view's origin after the root transform).
    ZtPoint StackToWindowPoint(ZtPoint point) const;
    ZtPoint WindowToStackPoint(ZtPoint point) const;
    // A point of this stack in `other`'s coordinates, by way of window coordinates (where a menu pops
    // up over its button).
    ZtPoint MapPointToStack(const ZtStack* other, ZtPoint point) const;
    // The translation by minus the scroll; the root transform moved by the view's origin.
    ZtGAffineTransform GetScrollTransform() const;
    ZtGAffineTransform GetWindowTransform() const;
    // The view's visible rectangle in stack coordinates (moved down by the scroll).
    ZtRectangle GetVisibleRect() const;
    // The larger of the absolute scale terms of the device transform.
    float GetMaxScale() const;
    static ZtPoint ScalePointByFactor(ZtPoint point, float factor);
    // The window's rectangle in stack coordinates while there is a window, else the rectangle.
    ZtRectangle GetWindowRect() const;
    // The effective rectangle of a stack is its window's outer rectangle, frame and all, while it
    // has a window; the plain one is the stored rectangle, the window's inside.
    ZtRectangle GetRectangle(bool effective) const override;
    bool HasWindow() const { return m_window != nullptr; }
    // Takes a window made elsewhere: its geometry read from the screen (false when it cannot be)
    // becomes the rectangle, and the stack never destroys it.
    bool AdoptWindow(ZtWindowRef window);

    // ---- The view: the stack's rectangle scaled by the stack scale factor and, in fullscreen, fitted
    // to the display; the pending repaint region; the tile cache of accelerated rendering.
    void InitializeView();
    void FinalizeView();
    // Copies the view settings of another stack (not its tile cache, background layer or region).
    void CopyView(const ZtStack& other);
    const ZtGAffineTransform& GetViewTransform() const { return m_view_transform; }
    ZtGAffineTransform GetViewOriginTransform() const;
    // Stack coordinates to view coordinates: the view transform after the vertical scroll.
    ZtGAffineTransform GetRootTransform() const;
    // Stack coordinates to device pixels: the root transform scaled by the device scale factor.
    ZtGAffineTransform GetDeviceTransform() const;
    ZtRectangle GetViewRect() const { return m_view_rect; }
    ZtRectangle GetStackRect() const { return m_view_stack_rect; }
    ZtRectangle GetRequestedRect() const { return m_view_requested_rect; }
    ZtRectangle GetVisibleStackRect() const { return m_view_visible_rect; }
    float GetStackScaleFactor() const { return m_view_stack_scale_factor; }
    float GetScaleFactor() const { return m_view_device_scale_factor; }
    bool IsFullscreen() const;
    uint32_t GetFullscreenMode() const { return m_view_fullscreen_mode; }
    bool HasTileCache() const { return m_view_tile_cache != nullptr; }
    ZtTileCache* GetTileCache() const { return m_view_tile_cache; }
    uint32_t GetCompositorType() const;
    bool GetCompositorTileSize(uint32_t& r_size) const;
    bool GetCompositorCacheLimit(uint32_t& r_bytes) const;
    bool IsViewPending() const { return m_view_pending; }
    ZtGRegion* GetPendingRegion() const { return m_view_pending_region; }

    ZtRectangle ApplyRequestedRect(ZtRectangle rect);
    void SetFullscreen(bool fullscreen);
    void SetFullscreenMode(uint32_t mode);
    void SetStackScaleFactor(float factor);
    void SetScaleFactor(float factor);
    void SetViewRect(ZtRectangle rect);
    void OnViewRectChanged();
    // The stack and view rectangles and the view transform for a requested rectangle.
    void ComputeView(ZtRectangle requested, ZtRectangle& r_stack_rect, ZtRectangle& r_view_rect,
                     ZtGAffineTransform& r_transform) const;
    void UpdateView(bool constrain);

    void InvalidateViewRect(ZtRectangle rect);
    // A stack rectangle to repaint: by the scroll, limited to the visible stack and into the view.
    void DirtyRect(ZtRectangle rect);
    void RefreshView();
    void SetAcceleratedRendering(bool accelerated);
    void SetCompositorType(uint32_t type);
    void SetCompositorTileSize(uint32_t size);
    void SetCompositorCacheLimit(uint32_t bytes);
    void UpdateTileCacheViewport();
    // One tile-cache frame: the card's layers, then the stack's black background.
    void UpdateTileCacheBackground();
    void FlushTileCache();
    void DeactivateTileCache();

    // ---- Window geometry and repainting.
    // After the window moved or resized: the view, stack and requested rectangles follow it.
    bool SyncRectFromWindow(bool flag);
    // The outer window rectangle for the view rectangle; deferred while the screen is locked.
    void ComputeWindowRect(ZtRectangle& r_rect, ZtRectangle view_rect);
    void ApplyDeferredWindowRect();
    bool IsWindowDeferred() const { return m_view_window_deferred; }
    // Draws the pending region: a tile-cache frame, then the window repaints the region.
    void ApplyPendingUpdates();
    // Has the window repaint a region of the stack, mapped through the scroll and the view.
    void UpdateWindowForStackRegion(ZtGRegion* region);
    // Draws the view rectangle of the stack directly into a graphics-layer context in view coordinates,
    // with black bars around a fullscreen stack that does not fill its display.
    void RenderViewRect(struct ZtGContext* gcontext, ZtRectangle view_rect);
    // Paints a region of the window (device pixels) into its surface: the tile cache's frame when it
    // is valid, else the stack drawn directly at its scale.
    void RenderToSurface(ZtStackSurface* surface, ZtGRegion* region);
    // The stack rectangle as an image from the tile cache; false without one, or when its compositor
    // cannot take snapshots.
    bool SnapshotTileCache(ZtRectangle stack_rect, ZtGImage*& r_image);

    // ---- Visual effects: plays the queued effects (taking the queue over) over the area.
    void PlayVisualEffect(ZtVisualEffect*& x_queue, ZtRectangle area, bool& r_aborted);
    // Takes the picture of the area (stack coordinates) before a change that a visual effect
    // starts from; nothing for a stack that is closed, hidden or without a window.
    void SnapshotForEffect(ZtRectangle area);
    // The snapshot taken before the change that an effect starts from (retained), or none.
    void SetEffectBeforeImage(ZtGImage* image);
    ZtGImage* GetEffectBeforeImage() const { return m_effect_before_image; }
    bool IsPlayingEffect() const { return m_playing_effect; }
    // The "blendLevel" the window goes to, and the level it shows (percentages).
    uint32_t GetBlendLevel() const { return m_blend_level; }
    void SetBlendLevel(uint32_t level) { m_blend_level = level; }
    uint32_t GetWindowBlendLevel() const { return m_window_blend_level; }
    void SetWindowBlendLevel(uint32_t level) { m_window_blend_level = level; }

    // ---- What the window layer does for a stack's window. Without a platform window: no window to
    // move, repaint or shape.
    // The outer window rectangle for the view rectangle; moves the window there when it differs.
    virtual bool GetWindowRectForView(ZtRectangle& r_rect, ZtRectangle view_rect);
    // Repaints the window for the region, the renderer drawing in place of the stack.
    virtual bool RepaintWithRenderer(ZtGRegion* region, ZtStackFrameRenderer renderer, void* data);
    // Applies an alpha (0-255) to the window.
    virtual void ApplyWindowOpacity(uint8_t alpha);
    // Brings the window's extended style up to date with the stack: with "ignoremouseevents" the
    // window lets the mouse through to what lies below it.
    virtual void UpdateExtendedStyle();
    // Shows the stack's modified mark on its window, or takes it away.
    virtual void UpdateWindowModifiedMark();
    // Gives the window the picture of the stack's icon (the image its "icon" id names, found as a
    // button finds its icons), or takes the window's icon away without one.
    virtual void UpdateWindowIcon();
    // Lets the window take input again, or refuses it while a modal stack blocks it.
    virtual void EnableWindow(bool enabled);
    // A modal stack or sheet above this one blocks its window (the open-stacks list decides).
    bool IsBlockedByModal() const { return m_blocked_by_modal; }
    void SetBlockedByModal(bool blocked) { m_blocked_by_modal = blocked; }
    // Has the window repaint the view-coordinate region.
    virtual void ApplyWindowShape(ZtGRegion* region);
    // Draws the stack's content into a graphics-layer context (stack coordinates): through a graphics
    // context, moved by the scroll, the stack renders its current card.
    virtual void RenderContent(struct ZtGContext* gcontext, ZtRectangle rect);
    // ---- The Windows side of the stack's window (engine/platform/windows/stack_window_native.cpp):
    // a native window of the Windows screen while one is open with a user interface.
    // The window's style and extended style for the mode, decorations, flags, shape and blend level.
    void ComputeWindowStyle(uint32_t& r_style, uint32_t& r_extended_style) const;
    // The answer to WM_GETMINMAXINFO: the maximised rectangle and the tracking limits.
    void GetMinMaxInfo(struct tagMINMAXINFO& x_info);
    // Gives the native window's host the tracking limits of GetMinMaxInfo (the window manager's
    // size hints); nothing without a native window (stack_window_size_hints.cpp).
    void UpdateWindowSizeHints();
    // The answer to WM_PAINT: the update area drawn through a paint surface into the window; false
    // for a stack without a native window (nothing is painted).
    bool OnPaint();
    // The window's outer rectangle in logical coordinates; the stack rectangle without a window.
    ZtRectangle GetWindowRectLogical() const;
    // Rebuilds the window shape from the image the "windowshape" property names (the old shape
    // freed first; nothing for 0; no shape when the image is missing).
    void UpdateWindowShape();
    void FreeWindowShape();
    // Whether the window shows through a layered bitmap with per-pixel alpha: a stack that is not
    // plain, or one with a mask shape.
    bool IsLayeredWithBitmap() const;
    // The layered bitmap of the shape's (or the stack's) size, kept while its size stays.
    bool EnsureLayeredBitmap();
    // Presents a region of the view on the window: painted at once through WM_PAINT, or rendered
    // into the layered bitmap and pushed; the second form renders through the callback instead of
    // the stack's own renderer.
    void RedrawWindowRegion(ZtGRegion* region);
    bool RedrawWindowRegionWithCallback(ZtGRegion* region, ZtStackFrameRenderer callback, void* context);
    // Registers the window as a drop target, and withdraws it.
    void RegisterDropTarget();
    void RevokeDropTarget();
    // Shows the window (without activating it when asked) when the build uses native windows.
    void OpenNativeWindow(bool no_activate);
    // Whether the stack's window is a native window of the Windows screen.
    bool HasNativeWindow() const;
    // A native window taken over from another stack gets this stack's record (shape, drop target).
    void AttachNativeWindow();
    // The window's native resources: shape, layered bitmap, drop target, paint callback.
    struct ZtStackNativeWindow* GetNativeWindowRecord() const { return m_native_window; }

    // Starts the named sound of an effect; false when there is no such sound.
    virtual bool PlayEffectSound(ZtStringRef name);
    // Whether the sound of an effect still plays.
    virtual bool IsEffectSoundPlaying();

private:
    // Handle after the stack's own step ended in `status`: the externals and the owner (with
    // `pass_from`) when it was passed or not handled.
    uint32_t PassOnFromStackStep(uint32_t status, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                                 ZtObject* pass_from);
    // Whether input reaches the stack: open and not closing.
    bool TakesInput() const;
    // The keys the card left that are not arrows; true when one did its work.
    bool EditingKey(uint32_t key);
    bool IsMenuCutOrScrolled() const;
    void StepMenuScroll();
    bool m_view_fullscreen = false;
    uint32_t m_view_fullscreen_mode = kZtStackFullscreenModeNone;
    ZtRectangle m_view_requested_rect = {0, 0, 0, 0};
    ZtRectangle m_view_stack_rect = {0, 0, 0, 0};
    ZtRectangle m_view_rect = {0, 0, 0, 0};
    ZtRectangle m_view_visible_rect = {0, 0, 0, 0};
    bool m_view_pending = false;
    bool m_view_window_deferred = false;
    ZtGAffineTransform m_view_transform = {1, 0, 0, 1, 0, 0};
    ZtTileCache* m_view_tile_cache = nullptr;
    uint32_t m_view_background_layer_id = 0;
    ZtGRegion* m_view_pending_region = nullptr;
    float m_view_stack_scale_factor = 1.0f;
    float m_view_device_scale_factor = 1.0f;
    // The card of the last tile-cache frame (compared, never followed): another card starts afresh.
    const ZtCard* m_view_frame_card = nullptr;
    ZtGImage* m_effect_before_image = nullptr;
    bool m_playing_effect = false;
    uint32_t m_blend_level = 100;
    uint32_t m_window_blend_level = 100;

    friend struct ZtStackRecordAccess;
    uint32_t LoadBody(ZtSystemFileHandle* handle, uint32_t version);
    uint32_t LoadChildren(ZtSystemFileHandle* handle, uint32_t version);
    uint32_t SaveBody(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended, uint32_t version);
    void FreeStackFiles();
    // The card passing the filters at `index` in ring order (the saved ring while editing a group).
    ZtCard* CardAtFilteredIndex(uint32_t index);
    uint32_t CountFilteredCards();
    // A stack without cards gets a copy of the template card, which becomes current.
    void EnsureCard();
    ZtCard* CardRing() const;
    ZtControl* ControlRing() const;
    ZtObject* ClipRing(uint32_t type) const;

    void PlaceForMode(ZtRectangle rect, uint32_t mode, ZtStack* parent);
    void KeepMenuOnDisplay(ZtRectangle rect, uint32_t mode);
    void RunModalLoop();

    int m_plain_window = 0;
    // What the Windows side keeps for the native window (null without one).
    struct ZtStackNativeWindow* m_native_window = nullptr;
    bool m_blocked_by_modal = false;
    // The window is a plain screen's window (this stack's token or one taken over with its window):
    // it has no geometry of its own to read back.
    bool m_window_is_plain = false;
    ZtStringRef m_window_title = nullptr;
    ZtObjectHandle* m_owner_window = nullptr;
    uint32_t m_open_position = 0;
    uint32_t m_open_alignment = 0;
    uint16_t m_option_item_offset = 0;
    uint16_t m_menu_full_height = 0;
    int32_t m_menu_scroll = 0;
    uint8_t m_menu_scroll_state = 0;
    ZtStack* m_substacks = nullptr;
    uint16_t m_font_index = 0;
    ZtCard* m_card_ring = nullptr;
    ZtControl* m_controls = nullptr;
    ZtCard* m_current_card = nullptr;
    ZtGroup* m_editing_group = nullptr;
    ZtCard* m_saved_card = nullptr;
    ZtCard* m_saved_cards = nullptr;
    ZtControl* m_saved_controls = nullptr;
    ZtObject* m_audio_clips = nullptr;
    ZtObject* m_video_clips = nullptr;
    uint32_t m_background_filter = 0;
    ZtWindowRef m_window = nullptr;
    bool m_iconified = false;
    ZtCursorRef m_cursor = nullptr;
    bool m_holds_keyboard_focus = false;
    uint32_t m_window_mode = 0;
    ZtStringRef m_file_name = nullptr;
    ZtStringRef m_title = nullptr;
    uint32_t m_icon = 0;
    uint32_t m_window_shape = 0;
    uint16_t m_min_width = 32;
    uint16_t m_min_height = 32;
    uint16_t m_max_width = 65535;
    uint16_t m_max_height = 65535;
    uint16_t m_decorations = 0x21f;
    uint16_t m_stack_file_count = 0;
    ZtStackFileEntry* m_stack_files = nullptr;
    ZtStackLinkAttributes* m_link_attributes = nullptr;
    ZtStringRef m_externals = nullptr;
    ZtExternalList* m_loaded_externals = nullptr;
    ZtNameRef m_menubar = nullptr;
    uint32_t m_stack_state = 0;
    bool m_sending_startup = false;
    int32_t m_scroll = 0;
    ZtStackIdCache* m_id_cache = nullptr;
    ZtRectangle m_saved_rect = {0, 0, 0, 0};
    uint8_t m_kind_bits = 0;
    uint8_t m_show_invisibles = 0;
    uint8_t m_defer_updates = 0;
    ZtStringRef m_document_file_name = nullptr;

    bool HasDecoration(uint16_t bit) const;
    void ApplyDecorationSwitch(uint16_t bit, bool on);
    uint16_t SizeLimit(uint32_t which) const;
    void ApplySizeLimit(uint32_t which, uint16_t value);
    void ApplyViewSwitch(bool formatting_flag, bool on, int32_t mode);
    void ListGroups(ZtExecContext& context, bool shared, bool ids, ZtStringRef& r_list);
    void GetLinkColorOf(ZtExecContext& context, uint32_t which, bool effective, void* r_color);
    void SetLinkColorOf(ZtExecContext& context, uint32_t which, void* color);
    void ListRecentCards(ZtExecContext& context, bool long_ids, ZtStringRef& r_list);

    std::vector<ZtStackAttachment> m_attachments;
    ZtStackIdleCallback m_idle_callback = nullptr;
    std::vector<ZtStackMnemonic> m_mnemonics;
    std::vector<ZtObject*> m_menu_users;
};
