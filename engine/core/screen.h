// The screen: the engine's interface to the user-interface device (windows, cursors, the mouse,
// displays, colours, beeps, printers, input methods) and above all the event wait. Every subsystem
// reaches it through g_screen. The class alone is a complete screen for running without a user
// interface: its operations answer neutral constants and its Wait sleeps on the system interface.
// The Windows screen derives from it and overrides most operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/colour.h"
#include "engine/core/geometry_types.h"
#include "engine/core/ring.h"
#include "foundation/include/zt_foundation.h"

class ZtExecContext;
class ZtObject;
class ZtParameter;
class ZtPrinter;
class ZtScriptEnvironment;
class ZtStack;
struct ZtImageBitmap;
struct ZtPattern;

// Opaque handles of the platform's windows, cursors and colour transforms; the plain screen answers
// the window 1 where a window is asked for.
typedef struct ZtOpaqueWindow* ZtWindowRef;
typedef struct ZtOpaqueCursor* ZtCursorRef;
typedef struct ZtOpaqueColorTransform* ZtColorTransformRef;
typedef struct ZtOpaqueImageBitmap* ZtScreenSnapshotRef;

// The colour space an image importer found in a file, for a transform of its pixels to the
// screen's colours.
struct ZtColorSpaceInfo
{
    // 1 calibrated RGB, 2 sRGB, 3 an embedded ICC profile.
    uint32_t kind;
    // Calibrated RGB: the white point's x and y, the red, green and blue chromaticities' x and y,
    // and the gamma.
    double calibrated[9];
    // sRGB: the rendering intent.
    int32_t intent;
    // An ICC profile's bytes (borrowed for the call).
    const void* profile;
    uint32_t profile_length;
};

// One display: its number, its rectangle, its working area and its pixel scale.
struct ZtDisplayInfo
{
    uint32_t index;
    ZtRectangle viewport;
    ZtRectangle workarea;
    float pixel_scale;
};

// A timed message: `object` is to receive `name` with `parameters` (owned) at `time` (seconds on the
// clock of ZtSystemGetCurrentTime). Internal timers carry the id 0; script sends carry their number.
struct ZtPendingMessage
{
    ZtObject* object;
    ZtNameRef name;
    double time;
    ZtParameter* parameters;
    uint32_t id;
};

// A runloop action: a callback that every pass of a wait calls with its context.
typedef void (*ZtRunloopCallback)(void* context);
struct ZtRunloopAction
{
    ZtRunloopCallback callback;
    void* context;
    uint32_t references;
    ZtRunloopAction* next;
};

// A wait record, owned by its caller (usually on its stack): BreakAllWaits calls the callback and
// sets `broken`.
typedef void (*ZtWaitBreakCallback)(void* context);
struct ZtWaitRecord
{
    ZtWaitBreakCallback callback;
    void* context;
    ZtWaitRecord* next;
    bool broken;
};

// One object being moved along its path (a ring node of the screen's moves).
class ZtMovingObject : public ZtDLList
{
public:
    ZtMovingObject() = default;
    ~ZtMovingObject() override;
    // Moves come from the foundation's allocator, so that they fail like every other allocation.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    ZtObject* object = nullptr;
    // The path (owned); the object's centre follows it.
    ZtPoint* points = nullptr;
    // The number of points - 1, and the current segment (points[segment] to points[segment + 1]).
    // Wide enough for any path.
    uint32_t last_segment = 0;
    uint32_t segment = 0;
    // The top-left position the object has at the end of the current segment.
    ZtPoint target = {0, 0};
    // The current segment's extent.
    double dx = 0.0, dy = 0.0;
    // When the current segment began and how long it takes, in seconds.
    double segment_start = 0.0;
    double segment_duration = 0.0;
    // Pixels per second.
    double speed = 0.0;
    // No "moveStopped" at the end.
    bool without_messages = false;
    // The ContinueMoves pass that last visited the move.
    uint32_t pass = 0;
};

class ZtScreen
{
public:
    ZtScreen();
    virtual ~ZtScreen();

    // ---- Virtual operations, in slot order, with the plain screen's behaviour.

    // "internal" or "system" (caseless) is stored; anything else is refused.
    virtual bool SetBeepSound(ZtStringRef sound);
    // The stored name as a new string ("system" when unset); the caller releases it.
    virtual bool GetBeepSound(ZtStringRef& r_sound);
    virtual bool HasFeature(uint32_t feature);
    virtual void PlatformHook4(uint32_t value);
    virtual bool Open();
    virtual bool Close(bool force);
    virtual ZtNameRef GetDisplayName();
    virtual void ResetCursors();
    virtual void SetCursor(ZtWindowRef window, ZtCursorRef cursor);
    virtual void GrabPointer(ZtWindowRef window);
    virtual void UngrabPointer();
    virtual uint16_t GetWidthMM();
    virtual uint16_t GetHeightMM();
    virtual uint16_t GetMaxPoints();
    virtual uint16_t GetVisualClass();
    virtual uint16_t GetDepth();
    virtual uint32_t PlatformHook17();
    virtual ZtPoint LogicalToScreenPoint(ZtPoint point);
    virtual ZtPoint ScreenToLogicalPoint(ZtPoint point);
    virtual ZtRectangle LogicalToScreenRect(ZtRectangle rect);
    virtual ZtRectangle ScreenToLogicalRect(ZtRectangle rect);
    // Whether the cached display list may be trusted.
    virtual bool PlatformFlag22();
    virtual uint16_t PlatformGetWidth();
    virtual uint16_t PlatformGetHeight();
    // A new list (ZtMemory block) of the displays; false when the platform has none.
    virtual bool PlatformGetDisplays(bool effective, ZtDisplayInfo*& r_displays, uint32_t& r_count);
    virtual bool PlatformGetWindowGeometry(ZtWindowRef window, ZtRectangle& r_rect);
    virtual void ConstrainWindowRect(ZtWindowRef window, ZtRectangle& x_rect);
    virtual void PlatformQueryMouse(int16_t& r_x, int16_t& r_y);
    virtual void PlatformSetMouse(int16_t x, int16_t y);
    virtual ZtStack* GetStackAtPoint(int16_t x, int16_t y);
    virtual bool GetNativeDisplayHandle(void*& r_handle);
    virtual bool IsFullscreenForced();
    virtual ZtRectangle GetDisplayFullscreenRect(const ZtDisplayInfo& display);
    virtual void OpenWindow(ZtWindowRef window, bool override);
    virtual void CloseWindow(ZtWindowRef window);
    virtual void DestroyWindow(ZtWindowRef window);
    virtual void RaiseWindow(ZtWindowRef window);
    virtual void IconifyWindow(ZtWindowRef window);
    virtual void UniconifyWindow(ZtWindowRef window);
    virtual void SetWindowTitle(ZtWindowRef window, ZtStringRef title);
    virtual void RefreshStackWindow(ZtStack* stack);
    virtual void Sync(ZtWindowRef window);
    virtual void NoteMessageTargetWindow(ZtWindowRef window);
    virtual void Beep();
    virtual void SetInputFocus(ZtWindowRef window);
    virtual void SetScrollInvalidation(ZtWindowRef window, bool on);
    // Copies `area` of the source to (x, y) of the destination through the drawing function (0 clear,
    // 1 and, 2 and-reverse, 3 copy, 4 and-inverted, 5 no-op, 6 xor, 7 or, 8 nor, 9 equivalence,
    // 10 invert, 11 or-reverse, 12 copy-inverted, 13 or-inverted, 14 nand, 15 set).
    virtual void CopyArea(ZtWindowRef source, ZtWindowRef destination, ZtRectangle area, int16_t x, int16_t y,
                          uint32_t function);
    // A transform of pixels in the colour space to the screen's colours, or null (the plain screen
    // makes none: colours are used as they are).
    virtual ZtColorTransformRef CreateColorTransform(const ZtColorSpaceInfo& space);
    virtual void DestroyColorTransform(ZtColorTransformRef transform);
    // Converts the bitmap's pixels in place; false when they stay as they were.
    virtual bool TransformImageColors(ZtColorTransformRef transform, ZtImageBitmap* bitmap);
    virtual ZtCursorRef CreateCursor(void* image, int16_t hot_x, int16_t hot_y);
    virtual void FreeCursor(ZtCursorRef cursor);
    // The side of the largest cursor the screen makes; 32 until the screen knows better.
    virtual uint32_t GetMaximumCursorSize() const { return 32; }
    virtual uintptr_t GetWindowId(ZtWindowRef window);
    virtual bool WrapWindowId(uintptr_t id, ZtWindowRef& r_window);
    virtual void* GetNativeWindowHandle(ZtWindowRef window);
    virtual uint32_t GetBeepProperty(uint32_t property, int32_t& r_value);
    virtual void SetBeepProperty(uint32_t property, int32_t value);
    virtual ZtNameRef GetVendorName();
    virtual uint16_t GetBitmapDepth();
    virtual ZtWindowRef GetRootWindow();
    // A snapshot of a screen area, or null (the plain screen has nothing to take it from).
    virtual ZtScreenSnapshotRef Snapshot(ZtRectangle area, ZtWindowRef window);
    virtual void EnableBackdrop(bool hard);
    virtual void DisableBackdrop(bool hard);
    // The backdrop's colour, and the pattern it tiles (borrowed; null for a plain colour).
    virtual void ConfigureBackdrop(ZtColor colour, ZtPattern* pattern);
    virtual void SetWindowMode(ZtWindowRef window, uint32_t mode);
    virtual void PlatformHook66();
    virtual void HideTaskbar();
    virtual void PlatformHook68();
    virtual void ShowTaskbar();
    // Seven colours (the focus colour third), or null when the platform has none.
    virtual const ZtColor* GetPlatformColorRecord();
    virtual void FlushPendingPaints();
    virtual bool AbortKeyPressed();
    virtual void PlatformHook73();
    virtual void PlatformHook74();
    virtual void PlatformHook75();
    virtual uint8_t QueryModifiers();
    // Whether the mouse button is down, in `r_pressed`; answers true when the user aborted while
    // the screen polled it.
    virtual bool GetMouseButtonState(uint16_t button, bool& r_pressed);
    virtual bool GetMouseClick(uint16_t button, bool& r_clicked);
    // Queues `name` for `object` at `time` with the next id; the queue owns `parameters`.
    virtual void AddMessage(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters);
    // Queues `name` for now with zero, one or two parameters holding the values (retained).
    virtual void QueueMessageNow(ZtObject* object, ZtNameRef name, ZtValueRef first, ZtValueRef second);
    // The event wait (below the operations in screen.cpp). True when the engine is to quit.
    virtual bool Wait(double seconds, bool dispatch, bool any_event);
    // Wakes a running wait.
    virtual void PingWait();
    virtual void FlushEvents(uint32_t mask);
    virtual void UpdateMenubar(bool force);
    virtual bool IsDoubleClick();
    // The keys held down as a new string; the caller releases it.
    virtual bool GetKeysDown(ZtStringRef& r_list);
    // The engine's character set number of the face (0 in the base).
    virtual uint8_t GetFontLanguage(ZtStringRef face);
    virtual void DeactivateIME(ZtWindowRef window);
    virtual void ActivateIME(ZtWindowRef window, int16_t x, int16_t y);
    virtual void PlatformHook90();
    virtual void ConfigureIME(bool on);
    virtual void PlatformHook92();
    virtual void SetApplicationIcon();
    virtual void SetIconMenu(ZtStack* stack);
    virtual void ConfigureStatusIcon(uint32_t icon, ZtStringRef menu, ZtStringRef tooltip);
    virtual void PlatformHook96();
    // A new printer; the caller deletes it.
    virtual ZtPrinter* CreatePrinter();
    virtual bool ListPrinters(ZtStringRef& r_text);
    virtual uint32_t PlatformHook99();
    virtual void PlatformHook100();
    virtual void PlatformHook101();
    virtual void PlatformHook102();
    // The platform drag loop: the action taken (0 none, 1 move, 2 copy).
    virtual uint32_t PerformDragDrop(ZtWindowRef window, uint32_t allowed_actions, void* image,
                                     ZtPoint offset);
    // A running script engine of another language, retained once for the caller (who releases it);
    // none when the language is not installed. The plain screen has none.
    virtual ZtScriptEnvironment* CreateScriptEnvironment(ZtStringRef language);
    virtual uint32_t PlatformHook105(void* argument);
    virtual bool PlatformHook106(void* argument);
    virtual bool LoadFontFile(ZtStringRef path, bool globally);
    virtual bool UnloadFontFile(ZtStringRef path, bool globally);
    virtual void AttachCardView(ZtStack* stack, uint32_t object_id);
    virtual void DetachCardView(ZtStack* stack, uint32_t object_id);
    virtual void NoteTyping();

    // ---- Forwarding services.

    uint16_t GetWidth() { return PlatformGetWidth(); }
    uint16_t GetHeight() { return PlatformGetHeight(); }
    bool GetWindowGeometry(ZtWindowRef window, ZtRectangle& r_rect)
    {
        return PlatformGetWindowGeometry(window, r_rect);
    }
    void ConstrainRect(ZtWindowRef window, ZtRectangle& x_rect) { ConstrainWindowRect(window, x_rect); }
    void QueryMouse(int16_t& r_x, int16_t& r_y) { PlatformQueryMouse(r_x, r_y); }
    void SetMouse(int16_t x, int16_t y) { PlatformSetMouse(x, y); }
    ZtStack* FindStackAtPoint(int16_t x, int16_t y) { return GetStackAtPoint(x, y); }

    // ---- Mouse and click state: positions are kept in the coordinates of their stack.

    // Records the stack under the mouse and the mouse position, `point` being in the stack's view
    // coordinates (or screen coordinates when there is no stack).
    void SetMouseLocation(ZtStack* stack, ZtPoint point);
    void GetMouseLocation(ZtStack*& r_stack, ZtPoint& r_point);
    void SetClickLocation(ZtStack* stack, ZtPoint point);
    void GetClickLocation(ZtStack*& r_stack, ZtPoint& r_point);

    // The entry of the 256-entry system colour table; an index above 255 gives black.
    static void GetPaletteColor(uint32_t index, ZtColor& r_colour);

    // ---- Runloop actions.

    // Registers the callback with its context, or adds a reference to the action already registered
    // with both. False only when memory runs out.
    bool AddRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action);
    // Drops one reference; the last one unlinks and frees the action. Null is ignored.
    void RemoveRunloopAction(ZtRunloopAction* action);
    void DoRunloopActions();
    bool HasRunloopActions() const { return m_runloop_actions != nullptr; }
    bool FindRunloopAction(ZtRunloopCallback callback, void* context, ZtRunloopAction*& r_action) const;

    // ---- The stack of waits.

    void PushWait(ZtWaitRecord& record);
    void PopWait();
    void BreakAllWaits();

    // ---- Displays.

    // The display list read with `effective`, cached until the platform says otherwise. The array
    // is borrowed from the cache.
    uint32_t GetDisplays(bool effective, const ZtDisplayInfo*& r_displays);
    // Reads the list afresh; `r_changed` when it differs from the cached one, which it replaces.
    void RefreshDisplays(bool& r_changed);
    void ClearDisplays();
    // The display with the largest overlap with `rect`, else the one with the nearest working-area
    // centre; the first wins ties. Null when there are no displays.
    const ZtDisplayInfo* FindDisplayForRect(ZtRectangle rect);
    void GetMaximumPixelScale(float& r_scale);

    // The colour under the pointer: see screen.cpp.
    void PickColor(uintptr_t window_id, int16_t x, int16_t y, ZtColor* r_colour);

    // ---- The queue of timed messages (pending_messages.cpp).

    void InsertPendingMessage(ZtObject* object, ZtNameRef name, double time, uint32_t id,
                              ZtParameter* parameters);
    // AddMessage with the id put into "the result"; false when more than 65535 entries are queued.
    bool AddMessageAndReturnId(ZtObject* object, ZtNameRef name, double time, ZtParameter* parameters);
    // Replaces every entry for the object and name with one internal entry due in `milliseconds`.
    void DelayMessage(ZtObject* object, ZtNameRef name, double milliseconds);
    void DelayMessageWithValue(ZtObject* object, ZtNameRef name, ZtValueRef value, double milliseconds);
    // Removes every entry for `object` whose name equals `name` ignoring case (any name when null)
    // and whose first parameter holds `value` itself (any when null).
    void CancelMessages(ZtObject* object, ZtNameRef name, ZtValueRef value);
    void CancelPendingMessages(ZtObject* object, ZtNameRef name, ZtValueRef value)
    {
        CancelMessages(object, name, value);
    }
    void CancelMessageById(uint32_t id);
    void RemovePendingMessageAt(uint32_t index, bool free);
    // One line per entry that has an id: id, due time, name and the object's long id. The caller
    // releases `r_text`.
    bool ListPendingMessages(ZtExecContext& context, ZtStringRef& r_text);
    // Delivers at most one due entry; lowers `x_deadline` to the next timed event. True when an entry
    // was delivered.
    bool HandlePendingMessages(double& x_now, double& x_deadline, bool dispatch);
    void RepositionPendingMessage(uint32_t index, double time);

    uint32_t GetPendingMessageCount() const { return m_message_count; }
    const ZtPendingMessage& GetPendingMessage(uint32_t index) const { return m_messages[index]; }

    // ---- Moving objects (object_moves.cpp). An object's centre follows a path of points; the
    // waits advance every move through ContinueMoves.

    // Starts moving `object` along `count` points (copied), replacing any move of it. A duration of 0
    // moves at "movespeed" and gives back the time the path takes; any other duration sets the speed.
    // Fewer than two points start nothing and place nothing. False with the out-of-memory error
    // pending when the move cannot be made (a move the object had goes on).
    bool AddMove(ZtObject* object, const ZtPoint* points, uint32_t count, double& x_duration,
                 bool without_messages);
    // Advances every move to `x_now` and lowers `x_deadline` to the next animation step. An object at
    // the end of its path gets "moveStopped" (queued instead while "lockmessages" is set).
    void ContinueMoves(double& x_now, double& x_deadline);
    // Ends the object's move without a message; with `finish` it is first placed at the end of its
    // path. Nothing for an object that is not moving.
    void StopMove(ZtObject* object, bool finish);
    // Locking stops the clock of every move; unlocking shifts every clock by the time spent locked.
    void SetMovesLocked(bool locked);
    bool GetMovesLocked() const { return m_moves_locked; }
    bool HasMovingObjects() const { return m_moving_objects != nullptr; }
    // The ring of moves, in the order they started (borrowed).
    const ZtMovingObject* GetMovingObjects() const { return m_moving_objects; }
    // The clock that moves and their lock read (ZtSystemGetCurrentTime).
    virtual double GetMoveClock();
    // The long ids of the moving objects, one per line, in the order their moves started; the caller
    // releases `r_text`.
    bool ListMovingControls(ZtStringRef& r_text);

    // ---- Colour texts (colour.cpp).

    // Reads a colour text: "red, green, blue" (each number kept in 16 bits after multiplying by 257),
    // one palette number, or what LookupNamedColor reads. When `x_name` is given it is released and
    // cleared first, and receives the text (retained) when the colour was read by name.
    static bool ParseColorWithName(ZtStringRef text, ZtColor& r_colour, ZtStringRef* x_name);
    static bool ParseColor(ZtStringRef text, ZtColor& r_colour);
    // "#" and three components of 1, 2, 3 or 4 hexadecimal digits each, widened to 16 bits by
    // repeating their bits; or a colour name, without regard to case and white space.
    static bool LookupNamedColor(ZtStringRef text, ZtColor& r_colour);
    // The colour names in table order, one per line. The caller releases `r_text`.
    static bool ListColorNames(ZtStringRef& r_text);

    // The pixel layout of 32-bit pixels.
    static constexpr uint32_t kRedShift = 16, kGreenShift = 8, kBlueShift = 0, kChannelBits = 8;

    ZtColor white = {65535, 65535, 65535};
    ZtColor black = {0, 0, 0};
    ZtColor gray = {32896, 32896, 32896};
    ZtColor background = {49344, 49344, 49344};

protected:
    // The queue of timed messages, sorted by time; equal times keep their queuing order.
    ZtPendingMessage* m_messages = nullptr;
    uint32_t m_message_count = 0;
    uint32_t m_message_capacity = 0;
    uint32_t m_last_message_id = 0;

    // The ring of moving objects, and the moves lock with the time it began.
    ZtMovingObject* m_moving_objects = nullptr;
    bool m_moves_locked = false;
    double m_moves_locked_time = 0.0;
    // Numbers the passes of ContinueMoves, so that each pass visits a move once.
    uint32_t m_move_pass = 0;

    // The beep sound: "internal" or "system"; null until first read or set.
    const char* m_beep_sound = nullptr;

    ZtWaitRecord* m_waits = nullptr;
    ZtRunloopAction* m_runloop_actions = nullptr;

    // The cached display list and the flag it was read with.
    ZtDisplayInfo* m_displays = nullptr;
    uint32_t m_display_count = 0;
    bool m_displays_effective = false;

private:
    ZtScreen(const ZtScreen&) = delete;
    ZtScreen& operator=(const ZtScreen&) = delete;

    bool ReadDisplays(bool effective, ZtDisplayInfo*& r_displays, uint32_t& r_count);
    void FreePendingMessage(ZtPendingMessage& message);
};

// The engine's input state: the stack under the mouse and the stack of the last click, each with
// its position in that stack's coordinates.
extern ZtStack* g_mouseStack;
extern ZtPoint g_mousePosition;
extern ZtStack* g_clickStack;
extern ZtPoint g_clickPosition;

// The drawing colours the screen's constructor sets.
extern ZtColor g_penColor;
extern ZtColor g_brushColor;
extern ZtColor g_accentColor;
extern ZtColor g_hiliteColor;
extern ZtColor g_shadowColor;
extern ZtColor g_selectionColor;
