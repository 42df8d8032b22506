// The object base: every stack, card, group and control is a ZtObject, kept in rings of its owner.
// Messages reach an object through Message, timed messages through Timer, pointer and key input
// through the input operations. This holds the part of the base that the engine core drives; the
// object model completes it (scripts, properties, the message path along owners).
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtCustomPropertySet;
class ZtExecContext;
struct ZtExecValue;
struct ZtPropertyTable;
struct ZtThemePropertyMapping;
class ZtObjectInputStream;
class ZtObjectOutputStream;
class ZtParameter;
class ZtHandler;
class ZtHandlerList;
class ZtBehaviorUse;
struct ZtScriptListEntry;
class ZtStack;
class ZtSystemFileHandle;
class ZtDrawingContext;
class ZtImageRep;
class ZtImage;
struct ZtFont;
struct ZtPattern;
struct ZtGAffineTransform;

// The kinds of handler a message or call looks for.
enum ZtHandlerType : uint32_t
{
    kZtHandlerTypeMessage = 1,
    kZtHandlerTypeFunction = 2,
    kZtHandlerTypeGetProperty = 3,
    kZtHandlerTypeSetProperty = 4,
};

// The name and id forms: the property ids of the object's name properties.
enum : uint32_t
{
    kZtPropertyName = 215,
    kZtPropertyShortName = 216,
    kZtPropertyAbbreviatedName = 217,
    kZtPropertyLongName = 218,
    kZtPropertyId = 219,
    kZtPropertyShortId = 220,
    kZtPropertyAbbreviatedId = 221,
    kZtPropertyLongId = 222,
};

// Bits of an object's flags word (persistent; the property layer owns the others).
enum : uint32_t
{
    kZtObjectFlagOwnTextAttributes = 0x08,
    kZtObjectFlagHasScript = 0x10,
    kZtObjectFlagVisible = 0x800,
    kZtObjectFlagDisabled = 0x1000,
    kZtObjectFlagTraversal = 0x2000,
    kZtObjectFlagsInitial = 0x960,
};

// Bits of the handler-presence byte: the notable messages the compiled script can receive, and the
// failure of the last compile.
enum : uint8_t
{
    kZtHandlerPresenceIdle = 0x01,
    kZtHandlerPresenceMouseWithin = 0x02,
    kZtHandlerPresenceMouseStillDown = 0x04,
    kZtHandlerPresenceFailed = 0x08,
    kZtHandlerPresenceOpenControl = 0x10,
    kZtHandlerPresencePreOpenControl = 0x20,
    kZtHandlerPresenceResizeControl = 0x40,
    kZtHandlerPresenceCloseControl = 0x80,
};

// Bits of an object's transient state word.
enum : uint32_t
{
    kZtObjectStateNoMessages = 0x01,
    kZtObjectStateSelected = 0x08,
    kZtObjectStateKeyboardFocus = 0x10,
    kZtObjectStateMenuPress = 0x20,
    kZtObjectStateMenuPopped = 0x80000000u,
};

// Bits of an object's extra flags.
enum : uint8_t
{
    kZtObjectExtraFlagCantSelect = 0x01,
};

// Bits of an object's change-notification byte: the object reports its changes, and a change is
// pending (set each time the object is marked changed, cleared by whoever collects the changes).
enum : uint8_t
{
    kZtObjectChangeReports = 0x01,
    kZtObjectChangePending = 0x02,
};

// Bits of an object's misc byte: copied with the object; the object serves as a behaviour.
enum : uint8_t
{
    kZtObjectMiscCopied = 0x01,
    kZtObjectMiscServesAsBehavior = 0x02,
};

// Raised whenever an object that reports changes is marked changed; whoever collects the changes
// lowers it.
extern bool g_objectChangePending;

// The engine-wide state of popped-up menus and drags: the menu stack shown for an object (the open
// menu), the object it is shown for, how many menus are open, where the pointer was when the last
// one opened (in its object's stack), the distance the pointer must move to start a drag or leave a
// menu's opening press, whether a menu is picking its item, and the object a drag started on.
extern ZtStack* g_openMenu;
extern ZtObject* g_menuObject;
extern uint32_t g_menuDepth;
extern ZtPoint g_menuOpenPoint;
extern uint32_t g_dragDistance;
extern bool g_menuPick;
extern ZtObject* g_dragStartObject;

// The engine's seven control drawing colours; entries 1 to 5 follow the platform's colours.
extern ZtColor g_controlDrawingColors[7];

// Fill pattern records as the graphics layer asks about them; each accepts null (none).
// Opaque: a fixed image without alpha. The transform is the identity for none. The device size is
// the image's size mapped through the transform, each side rounded up.
bool ZtPatternIsOpaque(ZtPattern* pattern);
ZtGAffineTransform ZtPatternGetTransform(ZtPattern* pattern);
ZtImageRep* ZtPatternGetImageRep(ZtPattern* pattern);
bool ZtPatternGetOption(ZtPattern* pattern, uint32_t& r_option);
bool ZtPatternGetDeviceSize(ZtPattern* pattern, uint32_t& r_width, uint32_t& r_height);
// Whether the transform has no skew.
bool ZtTransformIsAxisAligned(const ZtGAffineTransform& transform);

// The colour slots; bit n of the colour set marks slot n, bit n + 8 the pattern of slot n.
enum ZtColorSlot : uint32_t
{
    kZtColorSlotFore = 0,
    kZtColorSlotBack = 1,
    kZtColorSlotHilite = 2,
    kZtColorSlotBorder = 3,
    kZtColorSlotTop = 4,
    kZtColorSlotBottom = 5,
    kZtColorSlotShadow = 6,
    kZtColorSlotFocus = 7,
    kZtColorSlotCount = 8,
};

// An object's own text attributes, present while a bit of its text attribute set is on.
struct ZtObjectTextAttributes
{
    ZtNameRef font_name;
    uint16_t text_style;
    uint16_t text_size;
};

class ZtObject;
class ZtCard;
class ZtGroup;
class ZtField;
class ZtWidget;
class ZtNativeLayer;
typedef struct ZtOpaqueWindow* ZtWindowRef;

// Walks objects through ZtObject::Visit. Each kind's operation defaults to OnObject (controls to
// OnControl); an answer of false stops the walk.
class ZtObjectVisitor
{
public:
    ZtObjectVisitor() = default;
    virtual ~ZtObjectVisitor() = default;
    virtual bool OnObject(ZtObject* object);
    virtual bool OnControl(ZtObject* control);
    virtual bool OnStack(ZtStack* stack);
    virtual bool OnCard(ZtCard* card);
    virtual bool OnGroup(ZtObject* group);
    virtual bool OnField(ZtObject* field);
    virtual bool OnStyledText(ZtObject* styled_text);
    virtual bool OnWidget(ZtObject* widget);
};

// Bits of the flags of ZtObject::Visit.
enum : uint32_t
{
    kZtVisitRecurse = 0x01,
    kZtVisitChildrenFirst = 0x02,
};

struct ZtDeletionPool;
class ZtObjectHandle;
struct ZtImageBitmap;

// The kinds of hit shape: none; a solid rectangle (every pixel inside is opaque: cards); a mask (a
// bitmap with alpha: images and icons); a rectangle whose pixels must be rendered to be known.
enum ZtObjectShapeKind : uint32_t
{
    kZtObjectShapeEmpty = 0,
    kZtObjectShapeSolid = 1,
    kZtObjectShapeMask = 2,
    kZtObjectShapeRendered = 3,
};

// An object's hit shape, in its stack's coordinates. A mask's bitmap is borrowed from the object
// until the shape is unlocked; its top-left pixel lies at `origin` and it has `density` pixels per
// point (0 counts as 1).
struct ZtObjectShape
{
    uint32_t kind;
    ZtRectangle rect;
    ZtRectangle solid_rect;
    ZtImageBitmap* bitmap;
    ZtPoint origin;
    uint32_t density;
};

// The size a snapshot is drawn at.
struct ZtObjectSize
{
    uint32_t width, height;
};

// The part of the shape that can hold pixels: empty, the rectangle within the solid part, the
// rectangle within the mask's extent, or the rectangle.
ZtRectangle ZtObjectShapeGetBounds(const ZtObjectShape& shape);

// Added to x and y of every rectangle written (objects pasted or saved at an offset).
extern ZtPoint g_objectSaveOffset;
// The card a record is written for alone (an object copied for one card), 0 for every card: per-card
// data of other cards stays out of the record.
extern uint32_t g_objectSavePartId;

// The appearance setters after which a card or a stack redraws its window, as X(member, value
// type); the text font's setter is not among them, since it redraws only when it succeeded.
#define ZT_WINDOW_APPEARANCE_SETTERS(X) \
    X(SetForePixel, const uint32_t*) \
    X(SetBackPixel, const uint32_t*) \
    X(SetHilitePixel, const uint32_t*) \
    X(SetBorderPixel, const uint32_t*) \
    X(SetTopPixel, const uint32_t*) \
    X(SetBottomPixel, const uint32_t*) \
    X(SetShadowPixel, const uint32_t*) \
    X(SetFocusPixel, const uint32_t*) \
    X(SetForeColor, void*) \
    X(SetBackColor, void*) \
    X(SetHiliteColor, void*) \
    X(SetBorderColor, void*) \
    X(SetTopColor, void*) \
    X(SetBottomColor, void*) \
    X(SetShadowColor, void*) \
    X(SetFocusColor, void*) \
    X(SetForePattern, const uint32_t*) \
    X(SetBackPattern, const uint32_t*) \
    X(SetHilitePattern, const uint32_t*) \
    X(SetBorderPattern, const uint32_t*) \
    X(SetTopPattern, const uint32_t*) \
    X(SetBottomPattern, const uint32_t*) \
    X(SetShadowPattern, const uint32_t*) \
    X(SetFocusPattern, const uint32_t*) \
    X(SetTextHeight, const uint16_t*) \
    X(SetTextSize, const uint16_t*) \
    X(SetTextStyle, void*) \
    X(SetTheme, int32_t)

class ZtObject : public ZtDLList
{
public:
    // A new object: id 0, no owner, the empty name, flags 0x960, border width 2, shadow offset 4,
    // ink 3, blend level 100, registered with the current deletion pool.
    ZtObject();
    // A copy for the object copies: the source's owner (the default stack when it has none), name,
    // rectangle, flags, colours, patterns, script and appearance; id 0, closed, not selected, no
    // compiled script and no weak handle, registered with the current deletion pool.
    ZtObject(const ZtObject& source);
    ZtObject& operator=(const ZtObject&) = delete;
    // Closes the object fully and takes it out of every engine list that may still name it.
    ~ZtObject() override;

    // The object's type code (the chunk type codes: 41 stack, 45 card, 47 group, 49 button ...); 0
    // for the abstract bases. The type name text ("control" for the bases).
    virtual uint32_t GetType() const;
    virtual const char* GetTypeName() const;

    // Walks the object (and with kZtVisitRecurse its children, before the object itself with
    // kZtVisitChildrenFirst) until the visitor answers false; false when it did.
    virtual bool Visit(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor);
    virtual bool VisitSelf(ZtObjectVisitor* visitor);
    virtual bool VisitChildren(uint32_t flags, uint32_t part_id, ZtObjectVisitor* visitor);

    // Nested opens: the first open gives an unplaced object with an owner its id from its stack;
    // the last close drops what only an open object needs (its compiled script when no handler of
    // it runs and it has no script locals).
    virtual void Open();
    virtual void Close();
    uint32_t GetOpenCount() const { return m_open_count; }

    // ---- The message path (object_message.cpp).

    // Sends the message `name` with `parameters` (borrowed) to this object and along its path and
    // answers the status (kZtExecStatus...): 10 when nothing handled it. Refused (10, nothing sent)
    // while messages are locked, during an exit to top, while the object is torn down, when it has
    // no owner, or when it is disabled under the browse tool unless `from_send` or `force`. With
    // `change_default` the default stack and the target are the object's while it runs. An error
    // that no try covers is reported once (with "errorDialog", or one standard-error line without a
    // user interface) unless the message came from "send", whose command reports it.
    virtual uint32_t Message(ZtNameRef name, ZtParameter* parameters, bool change_default = true,
                             bool from_send = false, bool force = false);
    // Message with one parameter per value (borrowed), or per number.
    uint32_t MessageWithString(ZtNameRef name, ZtValueRef value);
    uint32_t MessageWithTwoValues(ZtNameRef name, ZtValueRef first, ZtValueRef second);
    uint32_t MessageWithThreeValues(ZtNameRef name, ZtValueRef first, ZtValueRef second, ZtValueRef third);
    uint32_t MessageWithFourValues(ZtNameRef name, ZtValueRef first, ZtValueRef second, ZtValueRef third,
                                   ZtValueRef fourth);
    uint32_t MessageWithNumber(ZtNameRef name, int32_t number);
    uint32_t MessageWithTwoNumbers(ZtNameRef name, int32_t first, int32_t second);
    uint32_t MessageWithThreeNumbers(ZtNameRef name, int32_t first, int32_t second, int32_t third);
    uint32_t MessageWithFourNumbers(ZtNameRef name, int32_t first, int32_t second, int32_t third,
                                    int32_t fourth);
    // One step of the path: the object's own script, then (with `pass_from`) the owner's step when
    // the status is passed or not handled.
    virtual uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters, ZtObject* pass_from);
    // Whether the object's Handle adds steps of its own around the object's own step (a card's
    // backgrounds, a stack's window and externals, the dispatcher's libraries): every override of
    // Handle that does answers true.
    virtual bool HasStepsAroundOwnStep() const { return false; }
    // Whether Handle(type, name, parameters, this) would start by running the handler of the
    // compiled script at once: no compile due, no behaviour, no step of an override before it.
    bool RunsOwnHandlerFirst() const
    {
        return m_handler_list != nullptr && m_handler_presence == 0 && m_owner != nullptr &&
               m_behavior_use == nullptr && !HasStepsAroundOwnStep();
    }
    // What Handle(type, name, parameters, this) does when RunsOwnHandlerFirst() holds and the
    // compiled script's public handler for the name is `handler`: runs it and passes on from there.
    uint32_t HandleWithOwnHandler(ZtHandler* handler, ZtHandlerType type, ZtNameRef name,
                                  ZtParameter* parameters);
    // Around a run of a handler of the object's own script, as ExecHandler does it: the start is
    // the recursion guard (false after its error), the message watch and the running count; the end
    // adds the object's hint to an error and counts the run out.
    bool BeginOwnHandlerRun(ZtHandler* handler);
    void EndOwnHandlerRun(bool failed)
    {
        if (failed) AddOwnHandlerErrorHint();
        --m_running_handlers;
    }
    // HandleWithOwnHandler from the handler's status on.
    uint32_t GoOnFromOwnHandler(uint32_t status, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    // Runs a message or function call with the front scripts and the path, without the refusals, the
    // interrupt timer or error reporting.
    uint32_t Dispatch(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    // Queues "errorDialog" with the error lists for the error object (or the lock-error-dialogs
    // setter) and clears the lists.
    void PostErrorDialog();
    // Marks this object's first entry of a front-script or back-script ring as removed.
    void MarkScriptRingEntryRemoved(ZtScriptListEntry* ring);

    // ---- Scripts (object_script.cpp). The script is compiled when a handler is first needed; a
    // script that fails to compile reports "scriptParsingError" once and is not compiled again
    // until it changes.

    // Compiles now; with `report` afresh and with the report, else nothing after a failure.
    bool ParseScript(bool report);
    ZtHandler* FindHandler(ZtHandlerType type, ZtNameRef name);
    bool HasHandler(ZtHandlerType type, ZtNameRef name);
    // Whether the compiled script can receive `name` (a public message, before or after handler).
    bool HasHandlerInChain(ZtNameRef name) const;
    // Runs one handler of the object's own script, or of a behaviour's with this object as "me".
    uint32_t ExecHandler(ZtHandler* handler, ZtParameter* parameters);
    uint32_t ExecBehaviorHandler(ZtHandler* handler, ZtParameter* parameters, ZtBehaviorUse* use);
    // The object's own step: before handlers, its own handler, the behaviour chain's, after handlers.
    uint32_t HandleSelf(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    // A handler call that remembers which handler a compiled list answered for its name tells the
    // path before the message sets out, so that the object's own step runs it without the lookup.
    // The note holds while `list` keeps `serial`; any other step looks up as usual.
    static void NoteKnownHandler(const ZtHandlerList* list, uint64_t serial, ZtHandlerType type, ZtNameRef name,
                                 ZtHandler* handler);
    uint32_t HandleInBehaviors(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
    bool HasParentScript() const;
    // Sends "messageHandled" or "messageNotHandled" with the handler type's name and the message.
    void NotifyMessageWatch(ZtHandlerType type, ZtNameRef name, bool handled);
    ZtHandlerList* GetHandlerList() const { return m_handler_list; }
    // Runs `text` as the statements of a one-off message handler of this object, with the object as
    // the target and error dialogs locked. 1 when the run ended normally; 0 when the text does not
    // compile (its errors are not recorded: the text is the caller's, not the object's script) or
    // the run did not end normally (the execution errors are cleared).
    uint32_t DoScriptText(ZtStringRef text);
    // Evaluates the expression `text` in `context` with this object as the target. `r_value` (the
    // caller releases it) is its value, or "Error parsing expression\n" with the status 0 when the
    // text does not compile or the evaluation fails.
    void EvalExpression(ZtExecContext& context, ZtStringRef text, ZtValueRef& r_value);
    // A timed message has fallen due. "idle" goes to an open object with an idle handler under the
    // browse tool and is queued again after the idle rate (a failing handler stops it). Any other
    // message is sent as from "send"; an error is reported (one standard-error line without a user
    // interface) unless the message is "errorDialog". When nothing handled or passed it, a one-word
    // name without parameters runs as a command in the object's context, unless the object's own
    // script has a private handler of that name.
    virtual void Timer(ZtNameRef name, ZtParameter* parameters);
    // Sends `name` (engine-sent, no parameters) only when the compiled script has the presence bit
    // (kZtHandlerPresence...) and answers its status; 1 without sending otherwise.
    uint32_t MessageIfHandled(uint8_t presence_bit, ZtNameRef name);

    // Keyboard traversal: whether this object can take the focus (in traversal, not focused
    // already, visible or shown as an invisible object, enabled).
    virtual void KeyboardFocus();
    virtual bool FocusNext();
    virtual bool FocusPrevious();

    // Pointer and key input, in the coordinates of the object's stack; true when the object used it.
    // `button` is numbered from 1. The base turns a key press into the key messages ("rawKeyDown",
    // "functionKey", "tabKey", "arrowKey", "commandKeyDown", "keyDown" ...), then the accelerators
    // and the editing keys, then the keys of a menu popped up on the object; the pointer operations
    // track such a menu and answer false without one.
    virtual bool MouseMove(int32_t x, int32_t y);
    virtual bool MouseDown(uint16_t button);
    virtual bool MouseDoubleDown(uint16_t button);
    virtual bool MouseUp(uint16_t button, bool released_outside);
    virtual bool MouseDoubleUp(uint16_t button);
    virtual bool KeyDown(ZtStringRef text, uint32_t key);
    virtual bool KeyUp(ZtStringRef text, uint32_t key);
    // Pops `menu` up for this object: the pointer is grabbed and the dispatcher routes input to it.
    // False when a menu is open already.
    bool OpenMenu(ZtStack* menu);
    // Takes the popped-up menu down (nothing without one); with `notify`, when no press landed in
    // it, its focused control is told it lost the focus.
    void CloseMenu(bool notify, bool dismiss);
    // Sends "dragStart"; the object becomes the drag-start object whatever the answer. Stacks,
    // cards and groups pass it on to the object under the mouse.
    virtual void BeginDrag();
    // Sends "help", puts the previous tool back and has the stack recompute its cursor.
    void SendHelp();
    // With `self_only`, whether the object's own "cantselect" is clear; otherwise also that of every
    // owner below its stack.
    bool IsSelectable(bool self_only) const;
    // Moves the rectangle, keeping its size, against `reference`: horizontally 1 left of it, 2
    // left-aligned, 3 centred, 4 right-aligned, 5 right of it; vertically 6 above, 7 top-aligned, 8
    // centred, 9 bottom-aligned, 10 below. Other modes leave that coordinate.
    void AlignRect(ZtRectangle reference, uint32_t horizontal, uint32_t vertical);
    // The object loses the keyboard focus; nothing by default.
    virtual void KeyboardUnfocus();
    // Pointer capture goes to the owner by default.
    virtual void GrabMouseFocus(ZtObject* object);
    virtual void MouseLeave();
    // After the object was made, shown or hidden: a hidden object gives up the keyboard focus, a
    // control forgets the mouse position it last saw inside itself, the owning group fits itself to
    // its members again, and when the object appeared or vanished under the mouse the mouse stack's
    // current card is given the mouse position again (which sends the enter and leave messages).
    void RecheckMouseAfterVisibility();

    // How far the object draws outside its rectangle on each side (0 in the base).
    virtual int32_t GetEffectiveOutset() const;
    virtual void SetRect(ZtRectangle rectangle);
    // SetRect, then OnGeometryChanged with the new rectangle.
    void ChangeRect(ZtRectangle rectangle);
    // The rectangle changed: tells the native layer; nothing in the base.
    virtual void OnGeometryChanged(ZtRectangle rectangle);
    // The stored rectangle in the stack's coordinates.
    ZtRectangle GetRect() const { return m_rectangle; }
    // The rectangle, grown on every side by the outset when `effective`.
    virtual ZtRectangle GetRectangle(bool effective) const;
    virtual void Select();
    virtual void Deselect();
    // Deletes the object from the model: unbinds the behavior that targets it, detaches its weak
    // handle and leaves its stack's id cache. True when done.
    virtual bool Delete();
    // ---- Shapes and intersection (object_shape.cpp).

    // The hit shape: a rendered rectangle over the object's rectangle in the base. Every lock is
    // matched by an unlock.
    virtual bool LockShape(ZtObjectShape& r_shape);
    virtual void UnlockShape(ZtObjectShape& shape);
    // Whether this object and `other` overlap: threshold 0 by their rectangles, 1 to 255 by pixels
    // whose alpha is at least the threshold (1 "pixels", 255 "opaque pixels"); above 255 never.
    bool Intersects(ZtObject* other, uint32_t threshold);
    // The pixels of the shape over `area`: a mask's own bitmap, else the object drawn on its own into
    // a new cleared bitmap of the area's size (the caller destroys it when `r_owned`). `r_origin` is
    // where the bitmap's top-left pixel lies and `r_density` its pixels per point.
    static bool RenderShapeBitmap(const ZtObjectShape& shape, ZtObject* object, ZtRectangle area,
                                  ZtImageBitmap*& r_bitmap, ZtPoint& r_origin, uint32_t& r_density,
                                  bool& r_owned);
    // Whether any pixel of `area` (in points from the bitmap's top-left pixel, scaled by the density
    // and clipped to the bitmap) has an alpha of at least `threshold`.
    static bool HasPixelAtLeast(ZtRectangle area, const ZtImageBitmap* bitmap, uint32_t density,
                                uint32_t threshold);
    // Samples `count` pixels of `row` at first_x + i * x_step (rounded down) into bits, most
    // significant first, eight to a byte: 1 where the alpha is at least `threshold`. Samples outside
    // the bitmap are 0.
    static void BuildMaskRow(uint32_t threshold, const ZtImageBitmap* bitmap, int32_t row, double first_x,
                             double x_step, uint32_t count, uint8_t* r_bits);

    // A picture of the object as a new bitmap for the caller (ZtImageBitmapDestroy): the card's
    // rectangle for a card, else the rectangle grown by the outset and, `with_effects`, by the bitmap
    // effects; cut to `area` (stack coordinates) when given, drawn at `size` when given, both sides
    // multiplied by `scale`. A closed object (and each closed owner) is opened for the moment; an
    // ownerless one borrows the default stack's current card. Null for a stack, for an empty region,
    // or when memory runs out (the error pending).
    ZtImageBitmap* Snapshot(const ZtRectangle* area, const ZtObjectSize* size, float scale, bool with_effects);

    // Classes that cannot paste or undo write a diagnostic line to standard error.
    virtual void Paste();
    virtual void Undo(void* record);
    virtual void FreeUndo(void* record);

    // The stack the object lives in: a stack is its own; otherwise the owner's, and the engine's
    // default stack for an object without an owner.
    virtual ZtStack* GetStack() const;
    // The window of the object's stack; null while the stack is closed or iconic.
    ZtWindowRef GetStackWindow() const;
    // The card with `id` in the object's stack, or the stack's current card for id 0; null when
    // there is no such card.
    ZtCard* GetCard(uint32_t id) const;
    // When the owner is a group whose rectangle follows its members (its updates are not locked),
    // has it fit itself to them again; `moving` when this object is being moved or resized. A group
    // that reports changes and whose rectangle changed is marked changed. True when the owner is
    // such a group.
    bool UpdateParentGroupRect(bool moving);
    // Sets a property from text through SetProperty, in a context of this object's own; false when
    // the status is then error, not handled or handler not found.
    bool SetPropertyFromString(uint32_t property, ZtStringRef text);
    // The current tool has changed to `tool`: objects with a native layer tell it; nothing by default.
    virtual void OnToolChanged(uint32_t tool);
    // The native view shown in place of the object (null: none). Setting makes the platform's layer
    // for the view in place of the old one, attached when the object is open and told the object's
    // rectangle, visible area, tool and visibility; a null view removes the layer.
    ZtNativeLayer* GetNativeLayer() const { return m_native_layer; }
    void SetNativeLayer(void* view);
    // The native view of the native layer; false without a layer (or a view).
    bool GetNativeView(void*& r_view) const;
    // An owner's font or text height changed; cards and groups pass it on to their objects.
    virtual void OnParentPropertyChanged() {}

    // The object's long id as a new string (FormatName of 222); the caller releases it.
    virtual bool GetLongId(ZtStringRef& r_id);
    // The text of a name or id form (kZtPropertyName ... kZtPropertyLongId) as a new string; false
    // for any other property id or when memory runs out. `flag` is handed on to the owner.
    bool FormatName(uint32_t form, ZtStringRef& r_name);
    bool FormatNameProperty(uint32_t form, bool flag, ZtStringRef& r_name);

    // With `keep` false parks the object in its deletion pool; subclasses that defer differently
    // override it.
    virtual void ScheduleDeletion(bool keep);
    // Parks the object for deletion in the nearest open pool from its creation pool.
    void AddToDeletionPool();
    // The object's weak handle with one more reference (made on first request), or null when it
    // cannot be made. The caller releases its reference.
    ZtObjectHandle* GetHandle();
    // The pool the object was made in, until it is parked.
    ZtDeletionPool* GetDeletionPool() const { return m_deletion_pool; }

    uint32_t GetId() const { return m_id; }
    void StoreId(uint32_t id) { m_id = id; }
    // The object that owns this one along the message path (a card's stack), or null.
    ZtObject* GetOwner() const { return m_owner; }
    void SetOwner(ZtObject* owner) { m_owner = owner; }

    // The name (borrowed; the empty name when none) and its caseless test.
    ZtNameRef GetName() const { return m_name; }
    bool HasName(ZtNameRef name) const;
    // Replaces the name (retaining the new one): no message, no check.
    void StoreName(ZtNameRef name);
    bool StoreNameFromCString(const char* text);
    // Stores the part of the path after its last "/" (the whole path without one) as the name;
    // false when memory runs out.
    bool StoreNameFromPathLeaf(ZtStringRef path);
    // Asks the development environment to open the script: "editScript" goes to the current card
    // of the object's stack with the object's long id and, when given, the position.
    void EditScript(ZtStringRef position);
    // The name as a new C string (ZtMemoryDelete), or null when memory runs out.
    char* GetNameCString() const;

    // The script text (borrowed) and its replacement (nothing when it is the same value).
    ZtStringRef GetScriptText() const { return m_script; }
    void SetScriptText(ZtStringRef text);
    ZtStringRef GetTooltip() const { return m_tooltip; }
    // Replaces the tooltip text (retaining the new one): no message, no redraw.
    void StoreTooltip(ZtStringRef tooltip)
    {
        ZtStringRef old = m_tooltip;
        m_tooltip = ZtRetain(tooltip);
        ZtValueRelease(old);
    }

    // The flags word. ChangeFlags sets or clears the bits of `mask` and answers whether any changed.
    uint32_t GetFlags() const { return m_flags; }
    bool ChangeFlags(uint32_t mask, bool on);
    void SetFlag(uint32_t mask, bool on) { ChangeFlags(mask, on); }
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t mask, bool on) { m_state = on ? (m_state | mask) : (m_state & ~mask); }
    bool ChangeState(uint32_t mask, bool on);
    uint8_t GetExtraFlags() const { return m_extra_flags; }
    void SetExtraFlagQuiet(uint8_t mask, bool on)
    {
        m_extra_flags = uint8_t(on ? (m_extra_flags | mask) : (m_extra_flags & ~mask));
    }
    // While messages are not allowed (the object is torn down) Message refuses every message.
    void AllowMessages(bool allow) { SetState(kZtObjectStateNoMessages, !allow); }
    // Running handlers of this object's script, counted by the message path.
    uint32_t GetRunningHandlers() const { return m_running_handlers; }

    // The visible flag; when `effective`, every owning group up the chain must be visible too.
    bool IsVisible(bool effective) const;
    // Whether the object's stack shows invisible objects.
    bool ShowsInvisibles() const;
    // This object, or (for a group) anything inside it.
    bool IsOrContains(const ZtObject* other) const;

    // Colours and patterns the object sets itself, kept in slot order. Get answers false for a slot
    // the object does not set; the colour's name is borrowed (null when it was given none).
    bool GetColor(uint32_t slot, ZtColor& r_color, ZtStringRef* r_name = nullptr) const;
    // Sets or replaces the slot's colour with its name (retained, may be null); false when memory
    // runs out.
    bool SetColor(uint32_t slot, const ZtColor& color, ZtStringRef name);
    void RemoveColor(uint32_t slot);
    bool GetPattern(uint32_t slot, uint32_t& r_pattern) const;
    bool SetPattern(uint32_t slot, uint32_t pattern);
    void RemovePattern(uint32_t slot);
    // The slot's place among the colours (patterns) set, and whether the slot is set. Insert adds
    // an unnamed entry for a slot not set yet (false when it is set or memory runs out); Remove drops
    // the entry at the slot's index.
    bool GetColorIndex(uint32_t slot, uint32_t& r_index) const;
    bool GetPatternIndex(uint32_t slot, uint32_t& r_index) const;
    bool InsertColor(uint32_t slot, uint32_t& r_index);
    void RemoveColor(uint32_t slot, uint32_t index);
    bool InsertPattern(uint32_t slot, uint32_t& r_index);
    void RemovePattern(uint32_t slot, uint32_t index);
    // The image a pattern slot resolved to while the object is open (retained by the object), or
    // null; the pattern cache sets it when it resolves the slot's pattern id.
    void SetPatternImage(uint32_t slot, ZtPattern* pattern);
    ZtPattern* GetPatternImage(uint32_t slot) const;

    // ---- Appearance along the owner chain (object_appearance.cpp). Derived drawing slots 8 to 14
    // read the fore, back and hilite slots.

    // The colour as 0xRRGGBB: the object's or its nearest owner's (the dispatcher ends the chain),
    // else the screen's background grey for back, the hilite colour for hilite, the button hilite
    // colour for focus, else 0.
    uint32_t GetEffectiveColorValue(uint32_t slot) const;
    // True with the colour that fills for the slot; false with a pattern (its origin at the corner of
    // the object that sets it) when the pattern fills, false without one when nothing does. A
    // disabled object's text is the screen's grey; the top of the chain gives the fixed defaults.
    bool GetColorOrPattern(uint32_t slot, bool inverse, bool use_theme, ZtColor& r_color,
                           ZtPattern*& r_pattern, ZtPoint& r_origin, uint32_t depth, ZtObject* asking,
                           bool selected);
    // Makes the slot the context's fill: a solid colour, a tiled pattern (fixed to the nearest
    // control drawn in a layer of its own), or the stippled style when there is nothing.
    void SetForeground(ZtDrawingContext* context, uint32_t slot, bool selected, bool inverse,
                       bool use_theme = true);
    // Copies the platform's colours into the control drawing colours (nothing without them).
    static void UpdatePlatformColors();
    // Whether the object draws highlighted; buttons override it.
    virtual bool IsHighlighted() const { return false; }

    // Font attributes: what is not set along the owners (the default stack for an ownerless object)
    // is "Helvetica" 14 plain; the object's own attributes win. Answers the bits (1 name, 2 style,
    // 4 size) set explicitly somewhere along the chain.
    uint8_t GetFontAttrs(ZtNameRef& r_name, uint16_t& r_size, uint16_t& r_style) const;
    uint16_t GetEffectiveTextStyle() const;
    uint16_t GetEffectiveTextSize() const;
    // The own text height, else four thirds of the effective size, rounded down.
    uint16_t GetEffectiveTextHeight() const;
    // An empty name, a size or a style of 0 clears that attribute; mask 0 clears all.
    bool SetFontAttrs(ZtNameRef name, uint16_t size, uint16_t style);
    bool SetFontAttrsMasked(uint8_t mask, ZtNameRef name, uint16_t size, uint16_t style);
    // Only the attributes that the text attribute set marks take effect.
    bool SetFontAttrsFromTable(uint16_t index);
    // Whether the object keeps text attribute information a record must carry: an attribute it
    // sets, the unicode bit, a text height, or an owner with the unicode bit.
    bool HasTextAttrInfo() const;
    // The effective attributes' index in the font table (added when missing).
    uint32_t GetFontIndex() const;
    // Makes the object's font (shared with its owner's when it sets nothing itself); true when one
    // was made. `inherited` when an owned object asks.
    bool ComputeFont(bool inherited);
    // After an owner's font changed: true when this object's font changed (or `force`).
    virtual bool RecomputeFonts(ZtFont* owner_font, bool force);
    // The font with one more reference (computed when missing); the caller releases it.
    ZtFont* GetFontCopy();
    ZtFont* GetFont() const { return m_font; }
    void ReleaseFont();
    // Takes another reference to `font` as the object's font (null: none).
    void ReplaceFont(ZtFont* font);
    // x 0, y minus the ascent, the measured width, ascent plus descent.
    ZtRectangle MeasureText(ZtStringRef text);

    // ---- Drawing shared by every object.
    void DrawShadow(ZtDrawingContext* context, ZtRectangle rect, int32_t offset);
    void Draw3DBorder(ZtDrawingContext* context, ZtRectangle rect, uint32_t kind, uint32_t width);
    void DrawOutline(ZtDrawingContext* context, ZtRectangle rect, uint32_t width);
    void DrawMarquee(ZtDrawingContext* context, ZtRectangle rect);
    void DrawText(ZtDrawingContext* context, int32_t x, int32_t y, ZtStringRef text, ZtFont* font);

    uint16_t GetColorSet() const { return m_color_set; }
    uint16_t GetColorCount() const { return m_color_count; }
    uint16_t GetPatternCount() const { return m_pattern_count; }

    // Appearance fields that the records and drawing share.
    uint8_t GetBorderWidth() const { return m_border_width; }
    int8_t GetShadowOffset() const { return m_shadow_offset; }
    uint8_t GetInk() const { return m_ink; }
    // Stores the ink and the text attribute set as they are: no redraw, no message (record readers).
    void StoreInk(uint8_t ink) { m_ink = ink; }
    void StoreBorderWidth(uint8_t width) { m_border_width = width; }
    void StoreTextAttributeSet(uint8_t set) { m_text_attribute_set = set; }
    uint8_t GetBlendLevel() const { return m_blend_level; }
    uint16_t GetTextHeight() const { return m_text_height; }
    // Stores the own text height (0: derived from the text size) without a redraw.
    void SetTextHeightQuiet(uint16_t height) { m_text_height = height; }
    uint16_t GetAlternateId() const { return m_alternate_id; }
    void SetAlternateId(uint16_t id) { m_alternate_id = id; }
    uint8_t GetHandlerPresence() const { return m_handler_presence; }
    uint8_t GetTextAttributeSet() const { return m_text_attribute_set; }
    const ZtObjectTextAttributes* GetTextAttributes() const { return m_text_attributes; }
    uint8_t GetMisc() const { return m_misc; }
    void SetMisc(uint8_t misc) { m_misc = misc; }
    // The object's own theme (0 none, 1 "native", 2 "legacy") and theme class (an
    // "Interface.ControlType" value, 0 none).
    uint8_t GetOwnTheme() const { return m_theme; }
    void SetOwnTheme(uint8_t theme) { m_theme = theme; }
    int32_t GetOwnThemeClass() const { return m_theme_class; }
    void SetOwnThemeClass(int32_t theme_class) { m_theme_class = theme_class; }
    // Bit 7: the object is entered in its stack's id cache.
    uint8_t GetRegistration() const { return m_registration; }
    void SetRegistration(uint8_t registration) { m_registration = registration; }

    // Change notification (kZtObjectChange...). MarkChanged sets the pending bit and raises
    // g_objectChangePending, only while the object reports changes.
    uint8_t GetChangeNotification() const { return m_change_notification; }
    void SetReportsChanges(bool on);
    void MarkChanged();
    void ClearPendingChange() { m_change_notification &= uint8_t(~kZtObjectChangePending); }

    // ---- Properties (object_property_access.cpp). The property layer finds the row of a property
    // in the class's table chain, then in its secondary chain, and runs the row's accessor through
    // the exec property fetch and store. A missing row or accessor adds error 348 (get) or 361 (set)
    // to the execution errors; statuses 0, 10 and 11 count as failure.

    virtual const ZtPropertyTable* GetPropertyTable() const;
    virtual const ZtPropertyTable* GetSecondaryPropertyTable() const;
    // `index` (or null) addresses one key of an array-valued property; an empty index is the plain
    // request. The caller releases `r_value`; `value` is borrowed.
    virtual bool GetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                             bool effective, ZtExecValue& r_value);
    virtual bool SetProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, ZtNameRef index,
                             bool effective, const ZtExecValue& value);
    // A custom property: a getProp or setProp handler named by the set (with the key as parameter)
    // or, for the default set, by the key (with the empty name); when nothing handles it the stored
    // value is read or written. A further index (a name, or the proper list of an element path),
    // borrowed, is not supported by the base (false at once).
    virtual bool GetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                   ZtValueRef further_index, ZtExecValue& r_value);
    virtual bool SetCustomProperty(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key,
                                   ZtValueRef further_index, const ZtExecValue& value);
    // The sends themselves: the handler's status, with `r_value` (the caller releases it) the value
    // the handler returned when it ran (1); 0 when that value cannot be read. Refused with 10 while
    // messages are locked, or when the context runs this object's handler of the same name (a
    // getProp handler reading its own property reaches the stored value).
    uint32_t SendGetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef& r_value);
    uint32_t SendSetProp(ZtExecContext& context, ZtNameRef set_name, ZtNameRef key, ZtValueRef value);

    // Typed forms for engine code, without an index. A set form that fails sets the status to 0.
    bool GetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                            bool& r_value);
    bool SetBooleanProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                            bool value);
    bool GetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          int32_t& r_value);
    bool SetInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          int32_t value);
    bool GetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           uint32_t& r_value);
    bool SetUInt32Property(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           uint32_t value);
    bool GetDoubleProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           double& r_value);
    bool GetNumberValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                                ZtNumberRef& r_value);
    bool GetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           ZtStringRef& r_value);
    bool SetStringProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                           ZtStringRef value);
    bool GetArrayProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtArrayRef& r_value);
    bool GetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtValueRef& r_value);
    bool SetValueProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtValueRef value);
    bool SetDataProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                         ZtDataRef value);
    bool GetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtPoint& r_value);
    bool SetPointProperty(ZtExecContext& context, uint32_t part_id, uint32_t property, bool effective,
                          ZtPoint value);

    // ---- Identity, names and scripts (object_identity.cpp): the accessors behind the object
    // table's rows. String results are new references for the caller; `part_id` names the card
    // through which the object was reached (0: its stack's current card).

    void GetId(ZtExecContext& context, uint32_t& r_id);
    // Nothing for the same id, id 0 or an object without owner; 710 while the stack edits a group;
    // an id below the stack's largest that a card or control has fails with 257. Sends "idChanged".
    virtual void SetId(ZtExecContext& context, uint32_t id);
    void GetAbbreviatedId(ZtExecContext& context, ZtStringRef& r_id);
    void GetLongId(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_id);
    void GetName(ZtExecContext& context, ZtStringRef& r_name);
    void GetAbbreviatedName(ZtExecContext& context, ZtStringRef& r_name);
    void GetShortName(ZtExecContext& context, ZtStringRef& r_name);
    void GetLongName(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_name);
    // Line feeds become "_"; a different name (case counts) is stored and "nameChanged" sent.
    virtual void SetName(ZtExecContext& context, ZtStringRef name);
    // The owner's name forms; empty without an owner.
    void GetOwner(ZtExecContext& context, ZtStringRef& r_owner);
    void GetShortOwner(ZtExecContext& context, ZtStringRef& r_owner);
    void GetAbbreviatedOwner(ZtExecContext& context, ZtStringRef& r_owner);
    void GetLongOwner(ZtExecContext& context, uint32_t part_id, ZtStringRef& r_owner);
    void GetAltId(ZtExecContext& context, uint32_t& r_id);
    void SetAltId(ZtExecContext& context, uint32_t id);
    // The place among the objects of its own type on the card (of its layer under HyperCard
    // addressing), and among all controls for the layer; 88 when the card does not exist.
    void GetNumber(ZtExecContext& context, uint32_t part_id, uint32_t& r_number);
    void GetLayer(ZtExecContext& context, uint32_t part_id, void* r_layer);
    // Moves the object to the layer on the card of the part id (ZtCard::Relayer): error 345 without
    // owner or when the card cannot move it, 88 for a part id that names no card.
    void SetLayer(ZtExecContext& context, uint32_t part_id, void* layer);
    void GetScript(ZtExecContext& context, ZtStringRef& r_script);
    // 360 while a handler of the object runs. A non-empty text ends with a line feed and is compiled
    // at once; its compile errors become "the result" and the script is kept all the same.
    void SetScript(ZtExecContext& context, ZtStringRef script);
    // 0 native, 1 Unicode.
    void GetEncoding(ZtExecContext& context, int32_t& r_encoding);
    // The behaviour reference: "button id N of stack \"S\"" or "stack \"S\"", empty without one.
    void GetBehavior(ZtExecContext& context, ZtStringRef& r_behavior);
    // Empty removes it. The text must name one button or stack (673); a chain that comes back to
    // this object, or loops anywhere, fails with 678.
    void SetBehavior(ZtExecContext& context, ZtStringRef behavior);
    // The object whose script is this object's parent script, or null.
    ZtObject* GetBehaviorObject() const;
    ZtBehaviorUse* GetBehaviorUse() const { return m_behavior_use; }
    // Takes over a use as it was read, without checking its chain (the old one is released).
    void StoreBehaviorUse(ZtBehaviorUse* use);
    // The image (type 53) the object would use for an id or a name: for the object and each owner
    // up to its stack, the stacks of that object's behaviour chain in order (by id over all their
    // cards), then the object's own stack and the stacks it reaches. Null when there is none.
    ZtObject* ResolveImage(ZtStringRef name, uint32_t id);
    ZtObject* ResolveImageById(uint32_t id) { return ResolveImage(nullptr, id); }
    ZtObject* ResolveImageByName(ZtStringRef name) { return ResolveImage(name, 0); }
    // Binds a behaviour reference read from a file to its object: the stack named by the reference
    // (looked up from this object's stack), or the button of that id in it. True when there is
    // nothing to bind, when it is bound already or was found unresolvable before, and when no
    // such object exists (the reference is then marked unresolvable); false when the behaviour
    // object's own chain could not be built.
    virtual bool ResolveParentScript();

    // ---- Colours and patterns (properties/object_colors.cpp). Colour records are ZtNamedColor;
    // pixels are 0xRRGGBB; pattern ids below 136 are stored plus 136 and read back without it.

    // The own colour as a pixel (0 without one), and the effective colour as one.
    template <uint32_t kSlot> void GetOwnPixel(ZtExecContext& context, uint32_t*& x_pixel)
    {
        GetPixelProperty(context, kSlot, x_pixel);
    }
    template <uint32_t kSlot> void GetEffectivePixel(ZtExecContext& context, uint32_t& r_pixel)
    {
        GetEffectivePixelProperty(context, kSlot, r_pixel);
    }
    // The own colour with its name (the empty name without one), and the effective colour.
    template <uint32_t kSlot> void GetOwnColor(ZtExecContext& context, void* r_color)
    {
        GetColorProperty(context, kSlot, false, r_color);
    }
    template <uint32_t kSlot> void GetEffectiveColor(ZtExecContext& context, void* r_color)
    {
        GetColorProperty(context, kSlot, true, r_color);
    }
    template <uint32_t kSlot> void GetOwnPattern(ZtExecContext& context, uint32_t*& x_pattern)
    {
        GetPatternProperty(context, kSlot, false, x_pattern);
    }
    template <uint32_t kSlot> void GetEffectivePattern(ZtExecContext& context, uint32_t*& x_pattern)
    {
        GetPatternProperty(context, kSlot, true, x_pattern);
    }
    void GetPixelProperty(ZtExecContext& context, uint32_t slot, uint32_t*& x_pixel);
    void GetEffectivePixelProperty(ZtExecContext& context, uint32_t slot, uint32_t& r_pixel);
    // Own colour, else the owners' in turn, else black (white for back and hilite) when `effective`.
    void GetColorProperty(ZtExecContext& context, uint32_t slot, bool effective, void* r_color);
    void GetPatternProperty(ZtExecContext& context, uint32_t slot, bool effective, uint32_t*& x_pattern);
    // Null changes nothing; a pixel keeps the slot's pattern.
    virtual void SetForePixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetBackPixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetHilitePixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetBorderPixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetTopPixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetBottomPixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetShadowPixel(ZtExecContext& context, const uint32_t* pixel);
    virtual void SetFocusPixel(ZtExecContext& context, const uint32_t* pixel);
    // A colour named by the empty string removes the slot's colour; a colour removes its pattern.
    virtual void SetForeColor(ZtExecContext& context, void* color);
    virtual void SetBackColor(ZtExecContext& context, void* color);
    virtual void SetHiliteColor(ZtExecContext& context, void* color);
    virtual void SetBorderColor(ZtExecContext& context, void* color);
    virtual void SetTopColor(ZtExecContext& context, void* color);
    virtual void SetBottomColor(ZtExecContext& context, void* color);
    virtual void SetShadowColor(ZtExecContext& context, void* color);
    virtual void SetFocusColor(ZtExecContext& context, void* color);
    // Null removes the pattern; a pattern removes the slot's colour.
    virtual void SetForePattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetBackPattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetHilitePattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetBorderPattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetTopPattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetBottomPattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetShadowPattern(ZtExecContext& context, const uint32_t* pattern);
    virtual void SetFocusPattern(ZtExecContext& context, const uint32_t* pattern);
    void SetPixelProperty(ZtExecContext& context, uint32_t property, uint32_t pixel);
    void SetColorProperty(ZtExecContext& context, uint32_t slot, const void* color);
    void SetPatternProperty(ZtExecContext& context, uint32_t slot, const uint32_t* pattern);
    // "colors" and "patterns": eight lines, slot 0 first.
    void GetColors(ZtExecContext& context, ZtStringRef& r_colors);
    void GetEffectiveColors(ZtExecContext& context, ZtStringRef& r_colors);
    void GetPatterns(ZtExecContext& context, ZtStringRef& r_patterns);
    void GetEffectivePatterns(ZtExecContext& context, ZtStringRef& r_patterns);
    // Line i sets slot i (at most eight); an empty line removes the colour. The first line that is
    // not a colour fails with 415 and no later non-empty line applies.
    void SetColorList(ZtExecContext& context, ZtStringRef colors);
    // An empty line or one that is not a whole number leaves its slot; fails without a code when the
    // last non-empty line was not a number.
    void SetPatternList(ZtExecContext& context, ZtStringRef patterns);
    // "penpattern" and "pattern" read empty and set the fore pattern; "penback" and "fillback" read
    // empty and ignore what they are set to.
    void GetEmptyPattern(ZtExecContext& context, uint32_t*& x_pattern);
    void GetNothing(ZtExecContext& context, ZtValueRef& r_value);
    void SetNothing(ZtExecContext& context, ZtValueRef value);
    // The redraw step of the object's setters: a group or control that is open is redrawn whole.
    void RedrawStep();

    // ---- Text attributes (properties/object_text.cpp). The plain forms read what the object sets
    // itself (empty when it inherits); the effective forms what applies along the owners.

    void GetTextFont(ZtExecContext& context, ZtStringRef& r_font);
    void GetEffectiveTextFont(ZtExecContext& context, ZtStringRef& r_font);
    // The text up to its first comma names the font; empty clears it.
    virtual void SetTextFont(ZtExecContext& context, ZtStringRef font);
    void GetTextSize(ZtExecContext& context, uint16_t*& x_size);
    void GetEffectiveTextSize(ZtExecContext& context, uint16_t& r_size);
    // Clears the text height as well.
    virtual void SetTextSize(ZtExecContext& context, const uint16_t* size);
    // Records are 16-bit style words; 0 is no style of its own.
    void GetTextStyle(ZtExecContext& context, void* r_style);
    void GetEffectiveTextStyle(ZtExecContext& context, void* r_style);
    virtual void SetTextStyle(ZtExecContext& context, void* style);
    // One attribute of the own style (plain when it sets none), named by the key.
    void GetTextStyleElement(ZtExecContext& context, ZtNameRef key, bool& r_on);
    void SetTextStyleElement(ZtExecContext& context, ZtNameRef key, bool on);
    void GetTextHeight(ZtExecContext& context, uint16_t*& x_height);
    void GetEffectiveTextHeight(ZtExecContext& context, uint16_t& r_height);
    virtual void SetTextHeight(ZtExecContext& context, const uint16_t* height);
    // The alignment bits 0x600 of the flags word; the effective form does not inherit.
    void GetTextAlign(ZtExecContext& context, int32_t*& x_align);
    void GetEffectiveTextAlign(ZtExecContext& context, int32_t& r_align);
    void SetTextAlign(ZtExecContext& context, const int32_t* align);

    // ---- Geometry (properties/object_geometry.cpp). Each setter builds the new rectangle from the
    // plain or the effective one and hands it to ApplyRectangle.

    template <bool kEffective> void GetRectangleProperty(ZtExecContext&, ZtRectangle& r_rect)
    {
        r_rect = GetRectangle(kEffective);
    }
    virtual void SetRectangle(ZtExecContext& context, ZtRectangle rect);
    virtual void SetEffectiveRectangle(ZtExecContext& context, ZtRectangle rect);
    template <bool kEffective> void GetWidth(ZtExecContext&, uint16_t& r_width)
    {
        r_width = GetRectangle(kEffective).width;
    }
    template <bool kEffective> void GetHeight(ZtExecContext&, uint16_t& r_height)
    {
        r_height = GetRectangle(kEffective).height;
    }
    // At least 1; the centre stays unless the location is locked.
    virtual void SetWidth(ZtExecContext& context, uint16_t width);
    virtual void SetEffectiveWidth(ZtExecContext& context, uint16_t width);
    virtual void SetHeight(ZtExecContext& context, uint16_t height);
    virtual void SetEffectiveHeight(ZtExecContext& context, uint16_t height);
    // Edges (0 left, 1 top, 2 right, 3 bottom) and corners (0 top left, 1 top right, 2 bottom left,
    // 3 bottom right) move the rectangle without changing its size.
    template <bool kEffective, uint32_t kEdge> void GetEdge(ZtExecContext&, int16_t& r_value)
    {
        r_value = EdgeOf(GetRectangle(kEffective), kEdge);
    }
    template <bool kEffective, uint32_t kEdge> void SetEdge(ZtExecContext& context, int16_t value)
    {
        MoveEdge(context, kEffective, kEdge, value);
    }
    template <bool kEffective, uint32_t kCorner> void GetCorner(ZtExecContext&, ZtPoint& r_point)
    {
        r_point = CornerOf(GetRectangle(kEffective), kCorner);
    }
    template <bool kEffective, uint32_t kCorner> void SetCorner(ZtExecContext& context, ZtPoint point)
    {
        MoveCorner(context, kEffective, kCorner, point);
    }
    template <bool kEffective> void GetLocation(ZtExecContext&, ZtPoint& r_point)
    {
        r_point = CornerOf(GetRectangle(kEffective), 4);
    }
    template <bool kEffective> void SetLocation(ZtExecContext& context, ZtPoint point)
    {
        MoveCorner(context, kEffective, 4, point);
    }
    void GetLockLocation(ZtExecContext& context, bool& r_locked);
    void SetLockLocation(ZtExecContext& context, bool locked);
    // Stores the rectangle (an effective one is turned into the plain one first), redraws, and
    // sends the mouse enter or leave that moving under the mouse calls for.
    void ApplyRectangle(ZtExecContext& context, bool effective, ZtRectangle rect);
    static int16_t EdgeOf(ZtRectangle rect, uint32_t edge);
    // Corner 4 is the centre.
    static ZtPoint CornerOf(ZtRectangle rect, uint32_t corner);
    void MoveEdge(ZtExecContext& context, bool effective, uint32_t edge, int16_t value);
    void MoveCorner(ZtExecContext& context, bool effective, uint32_t corner, ZtPoint point);

    // ---- Appearance and state (properties/object_state.cpp). Flag setters redraw when the bit
    // changed; `part_id` names the card through which the object was reached.

    void GetShowBorder(ZtExecContext& context, bool& r_show);
    virtual void SetShowBorder(ZtExecContext& context, bool show);
    void GetShowFocusBorder(ZtExecContext& context, bool& r_show);
    virtual void SetShowFocusBorder(ZtExecContext& context, bool show);
    void GetBorderWidth(ZtExecContext& context, uint16_t& r_width);
    // Keeps the low 8 bits.
    virtual void SetBorderWidth(ZtExecContext& context, uint16_t width);
    void GetOpaque(ZtExecContext& context, bool& r_opaque);
    virtual void SetOpaque(ZtExecContext& context, bool opaque);
    // The record is a ZtInterfaceShadowValue: an offset turns the shadow on with it.
    void GetShadow(ZtExecContext& context, void* r_shadow);
    virtual void SetShadow(ZtExecContext& context, void* shadow);
    void GetShadowOffset(ZtExecContext& context, int16_t& r_offset);
    void SetShadowOffset(ZtExecContext& context, int16_t offset);
    void GetThreeD(ZtExecContext& context, bool& r_threed);
    virtual void SetThreeD(ZtExecContext& context, bool threed);
    void GetVisible(ZtExecContext& context, uint32_t part_id, bool& r_visible);
    void GetEffectiveVisible(ZtExecContext& context, uint32_t part_id, bool& r_visible);
    // A hidden object gives up the keyboard focus; moving the mouse point in or out of it sends
    // the card a mouse move.
    virtual void SetVisible(ZtExecContext& context, uint32_t part_id, bool visible);
    void GetInvisible(ZtExecContext& context, uint32_t part_id, bool& r_invisible);
    void GetEffectiveInvisible(ZtExecContext& context, uint32_t part_id, bool& r_invisible);
    virtual void SetInvisible(ZtExecContext& context, uint32_t part_id, bool invisible);
    void GetEnabled(ZtExecContext& context, uint32_t part_id, bool& r_enabled);
    virtual void SetEnabled(ZtExecContext& context, uint32_t part_id, bool enabled);
    void GetDisabled(ZtExecContext& context, uint32_t part_id, bool& r_disabled);
    // A disabled object gives up the keyboard focus.
    virtual void SetDisabled(ZtExecContext& context, uint32_t part_id, bool disabled);
    void GetSelected(ZtExecContext& context, bool& r_selected);
    void SetSelected(ZtExecContext& context, bool selected);
    void GetTraversalOn(ZtExecContext& context, bool& r_on);
    virtual void SetTraversalOn(ZtExecContext& context, bool on);
    void GetInk(ZtExecContext& context, int32_t& r_ink);
    virtual void SetInk(ZtExecContext& context, int32_t ink);
    void GetCantSelect(ZtExecContext& context, bool& r_cant);
    // The object's or an owner's below its stack (a clip ends the walk too).
    void GetEffectiveCantSelect(ZtExecContext& context, bool& r_cant);
    virtual void SetCantSelect(ZtExecContext& context, bool cant);
    void GetBlendLevel(ZtExecContext& context, uint16_t& r_level);
    // Above 100 counts as 100.
    virtual void SetBlendLevel(ZtExecContext& context, uint16_t level);
    void GetTheme(ZtExecContext& context, int32_t& r_theme);
    void GetEffectiveTheme(ZtExecContext& context, int32_t& r_theme);
    virtual void SetTheme(ZtExecContext& context, int32_t theme);
    void GetThemeClassProperty(ZtExecContext& context, int32_t& r_class);
    void GetEffectiveThemeClass(ZtExecContext& context, int32_t& r_class);
    void SetThemeClassProperty(ZtExecContext& context, int32_t theme_class);

    // ---- The common part of the object record (object_record.cpp). Integers are big-endian;
    // strings take the versioned forms. Every failure returns the failing primitive's status; a
    // record whose counts disagree with its slot bits, or whose extended block cannot hold what it
    // claims, is corrupt (2).

    // `without_id` writes id 0; `subclass_extended` asks for the extended block from 2700 on.
    virtual uint32_t Save(ZtSystemFileHandle* handle, bool without_id, bool subclass_extended,
                          uint32_t version);
    virtual uint32_t Load(ZtSystemFileHandle* handle, uint32_t version);
    virtual uint32_t SaveExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version);
    virtual uint32_t LoadExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining);
    // Whether only the newest file format can hold the object: it or anything inside it is a
    // widget.
    virtual bool NeedsFileFormat8000();
    // For a subclass with an extended block of its own: an empty tag, then the object's parts.
    uint32_t SaveBaseExtendedProps(ZtObjectOutputStream& stream, bool without_id, uint32_t version);
    uint32_t LoadBaseExtendedProps(ZtObjectInputStream& stream, uint32_t version, uint32_t remaining);

    // ---- Theme hooks: the object's theme class, its part (0 in the base) and its state bits.
    virtual int32_t GetThemeClass() const;
    virtual int32_t GetThemePart() const;
    virtual uint32_t GetThemeState() const;
    // The object's theme, else the nearest owner's, else 1 ("native").
    uint8_t GetEffectiveTheme() const;
    // The native theme's source of an inheritable colour or text property; false for the others.
    bool MapThemeProperty(uint32_t property, ZtThemePropertyMapping& r_mapping) const;
    // The native theme's colour for a colour slot as `asking` shows it: false without a theme in
    // use or an answer for it, and for the back and hilite slots.
    static bool ThemeColor(uint32_t slot, bool selected, const ZtObject* asking, ZtColor& r_color);

    // ---- Property arrays and custom properties (properties/object_property_arrays.cpp).

    // The object's main built-in properties keyed by name, its short name under "name" (empty when
    // unnamed); null for a type without a list. A failing property fails the whole read.
    void GetPropertiesArray(ZtExecContext& context, uint32_t part_id, bool effective, ZtArrayRef& r_array);
    template <bool kEffective> void GetProperties(ZtExecContext& context, uint32_t part_id, ZtArrayRef& r_array)
    {
        GetPropertiesArray(context, part_id, kEffective, r_array);
    }
    // Sets the properties the array names: a fixed list first and in its order, then every other
    // key that is a property keyword but "id". A failing property does not stop the others, and the
    // statement always succeeds.
    void SetPropertiesArray(ZtExecContext& context, uint32_t part_id, ZtArrayRef array);
    // "custompropertyset": the current set's name; setting it makes the set of that name current
    // (a new empty one when there is none).
    void GetCustomPropertySet(ZtExecContext& context, ZtStringRef& r_name);
    void SetCurrentPropertySet(ZtExecContext& context, ZtStringRef name);
    // "custompropertysets": the names of all sets but the default set. Setting keeps the sets named,
    // in the given order, after the default set, and deletes the others.
    void GetPropertySetNames(ZtExecContext& context, uint32_t& r_count, ZtStringRef*& r_names);
    void SetPropertySetNames(ZtExecContext& context, uint32_t count, const ZtStringRef* names);
    // "customkeys" and "customproperties" of the set named (the current set for the empty name).
    void GetCustomKeysOfSet(ZtExecContext& context, ZtNameRef set_name, ZtStringRef& r_keys);
    void SetCustomKeysOfSet(ZtExecContext& context, ZtNameRef set_name, ZtStringRef keys);
    void GetCustomPropertiesOfSet(ZtExecContext& context, ZtNameRef set_name, ZtValueRef& r_value);
    void SetCustomPropertiesOfSet(ZtExecContext& context, ZtNameRef set_name, ZtValueRef value);
    void GetCustomKeys(ZtExecContext& context, ZtStringRef& r_keys) { GetCustomKeysOfSet(context, nullptr, r_keys); }
    void SetCustomKeys(ZtExecContext& context, ZtStringRef keys) { SetCustomKeysOfSet(context, nullptr, keys); }
    void GetCustomProperties(ZtExecContext& context, ZtValueRef& r_value)
    {
        GetCustomPropertiesOfSet(context, nullptr, r_value);
    }
    void SetCustomProperties(ZtExecContext& context, ZtValueRef value)
    {
        SetCustomPropertiesOfSet(context, nullptr, value);
    }

    // ---- Custom property sets (custom_property_set.cpp). The first set of the list is the current
    // one; set names compare without regard to case.

    // The current set's name (borrowed), or the empty name without sets.
    ZtNameRef GetCurrentPropertySetName() const;
    // With `empty_means_current` and an empty name the current set; otherwise the set of that name.
    bool FindPropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set) const;
    // As FindPropertySet, first making the default set the head of an empty list, then making a
    // missing set, inserted after the head; false only when memory runs out.
    bool FindOrCreatePropertySet(ZtNameRef name, bool empty_means_current, ZtCustomPropertySet*& r_set);
    void DeletePropertySets();
    // A copy of the whole list in its order, each set with its own mutable copy of its array.
    bool CopyPropertySets(ZtCustomPropertySet*& r_list) const;
    // The head of the list (borrowed), and its replacement by a list the object takes over.
    ZtCustomPropertySet* GetPropertySets() const { return m_property_sets; }
    void ReplacePropertySets(ZtCustomPropertySet* list);
    bool AnyPropertySetHasNestedArray() const;
    // After the object's record: from version 7000 a record per set; before, the legacy records of
    // the named sets. Loading pushes back the first byte that is not a property-set tag.
    uint32_t SavePropertySets(ZtSystemFileHandle* handle, uint32_t version) const;
    uint32_t LoadPropertySets(ZtSystemFileHandle* handle, uint32_t version);
    // The legacy form's parts: the default set's strings inside the object record, the named sets'
    // strings after it, and the nested arrays of every set inside the extension block, numbered from
    // 1 (the default set) and ended by 0.
    uint32_t SaveDefaultPropertySetLegacy(ZtSystemFileHandle* handle) const;
    uint32_t LoadDefaultPropertySetLegacy(ZtSystemFileHandle* handle);
    uint32_t SavePropertySetsLegacy(ZtSystemFileHandle* handle) const;
    uint32_t LoadPropertySetsLegacy(ZtSystemFileHandle* handle);
    uint32_t SaveNestedPropertySetsLegacy(ZtObjectOutputStream& stream) const;
    uint32_t MeasureNestedPropertySetsLegacy() const;
    // A set number that would need more placeholder sets than the block has bytes left fails with 2.
    uint32_t LoadNestedPropertySetsLegacy(ZtObjectInputStream& stream);

    // Whether the running fibre's stack is deeper than the recursion limit allows a handler call.
    static bool RecursionTooDeep();

private:
    friend class ZtObjectHandle;
    // The image keeps its flag bits in the object's flags word and its palette in the colour list
    // while its record is read and written.
    friend class ZtImage;
    // Detaches the weak handle: its holders read null from now on.
    void DetachHandle();
    void FreeHandlerList();
    // Compile on first use; true when a compiled script exists afterwards. `fresh` recompiles.
    bool CompileScript(bool report, bool fresh);
    void AddOwnHandlerErrorHint();
    // The walk on from the object's own step that ended in `status`: the owner's step when it was
    // passed or not handled and `pass_from` is set; an error names this object for the dialog.
    uint32_t PassOnFromOwnStep(uint32_t status, ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                               ZtObject* pass_from);
    bool NeedsExtendedBlock(bool subclass_extended, uint32_t version) const;
    uint32_t ExtendedPartFlags(uint32_t version) const;
    uint16_t ComputeAttributeWord(uint32_t version) const;
    uint32_t SaveExtendedBlock(ZtSystemFileHandle* handle, bool without_id, uint32_t version);
    uint32_t LoadExtendedBlock(ZtSystemFileHandle* handle, uint32_t version);
    // Reads `count` colours with their names as one list (an image's palette), after the list is emptied.
    uint32_t LoadPalette(ZtSystemFileHandle* handle, uint16_t count, bool utf8);
    // Frees every colour, name and pattern, and the images the patterns resolved to.
    void FreeColorList();
    uint32_t MessageWithValues(ZtNameRef name, const ZtValueRef* values, uint32_t count);
    uint32_t MessageWithNumbers(ZtNameRef name, const int32_t* numbers, uint32_t count);
    void FreeTextAttributes();
    void FreePatternImages();
    // While open: the image of each pattern slot (of one slot) through the engine's pattern list.
    void ResolvePatternImages();
    void ResolvePatternImage(uint32_t slot);
    bool SetsFontItself() const;

    uint32_t m_id = 0;
    ZtObject* m_owner = nullptr;
    ZtNameRef m_name = nullptr;
    uint32_t m_flags = kZtObjectFlagsInitial;
    ZtRectangle m_rectangle = {0, 0, 0, 0};
    ZtColor* m_colors = nullptr;
    ZtStringRef* m_color_names = nullptr;
    ZtStringRef m_script = nullptr;
    ZtHandlerList* m_handler_list = nullptr;
    uint32_t* m_patterns = nullptr;
    ZtCustomPropertySet* m_property_sets = nullptr;
    uint32_t m_state = 0;
    uint32_t m_running_handlers = 0;
    uint16_t m_text_height = 0;
    uint16_t m_color_set = 0;
    uint16_t m_color_count = 0;
    uint16_t m_pattern_count = 0;
    uint16_t m_alternate_id = 0;
    uint8_t m_handler_presence = 0;
    uint8_t m_border_width = 2;
    int8_t m_shadow_offset = 4;
    uint8_t m_ink = 3;
    uint8_t m_extra_flags = 0;
    uint8_t m_blend_level = 100;
    uint8_t m_text_attribute_set = 0;
    uint8_t m_registration = 0;
    uint8_t m_misc = 0;
    uint8_t m_change_notification = 0;
    uint8_t m_theme = 0;
    int32_t m_theme_class = 0;
    ZtStringRef m_tooltip = nullptr;
    ZtObjectHandle* m_handle = nullptr;
    uint32_t m_open_count = 0;
    ZtObjectTextAttributes* m_text_attributes = nullptr;
    ZtDeletionPool* m_deletion_pool = nullptr;
    // Indexed by slot; null until a pattern image is resolved.
    ZtPattern** m_pattern_images = nullptr;
    ZtFont* m_font = nullptr;
    ZtBehaviorUse* m_behavior_use = nullptr;
    ZtNativeLayer* m_native_layer = nullptr;
};
