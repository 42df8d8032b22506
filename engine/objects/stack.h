// A stack: a window that shows one of its cards at a time. This holds the part of the stack that the
// engine core's event queue and main loop use (its current card, its window state, pointer and
// keyboard focus, view coordinates); the object model completes it.
#pragma once

#include <vector>

#include "engine/core/geometry_types.h"
#include "engine/graphics/layer/geometry.h"
#include "engine/objects/object.h"

class ZtCard;
class ZtControl;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;
struct ZtTileCache;
struct ZtGRegion;
struct ZtGImage;
struct ZtVisualEffect;
class ZtStackSurface;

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

// A callback attached to a stack: told of changes to it by a code (3: the tool changed).
typedef void (*ZtStackAttachmentCallback)(void* context, ZtStack* stack, uint32_t code);
// Called for each stack a visit reaches; answering false stops the visit.
typedef bool (*ZtStackVisitor)(ZtStack* stack, void* data);

class ZtStack : public ZtObject
{
public:
    ZtStack() = default;
    ~ZtStack() override;

    // The card the stack shows, or null.
    ZtCard* GetCurrentCard() const { return m_current_card; }
    void SetCurrentCard(ZtCard* card) { m_current_card = card; }
    // Takes the card over (the stack deletes it); the first card becomes the current one.
    void AddCard(ZtCard* card);

    // The stack's window, or null while it is closed or iconic.
    ZtWindowRef GetWindow() const { return m_iconified ? nullptr : m_window; }
    void SetWindow(ZtWindowRef window) { m_window = window; }

    bool IsIconified() const { return m_iconified; }
    void SetIconified(bool iconified) { m_iconified = iconified; }

    // The window mode: 0 while closed, 12 while iconic, otherwise the mode the stack was opened in
    // (1 toplevel, 2 toplevel without editing, 3 modeless, 4 palette, 5 modal, 6 sheet, 7 to 10
    // dialog-like modes, 14 tooltip).
    uint32_t GetMode() const;
    // The stored window style bits (0 to 7): a style other than 0 gives the window mode style + 2.
    uint32_t GetStyleBits() const { return m_style_bits; }
    void SetStyleBits(uint32_t bits) { m_style_bits = bits & 0x7; }
    // The stack's rectangle: where its window goes on the screen.
    // Opens the stack, or reopens it when it is open, in window mode `mode` at `rect`; 1 when done.
    // Until stacks have windows and open messages, this only records the mode.
    virtual uint32_t OpenWithMode(ZtRectangle rect, uint32_t mode);
    // Raises and activates the stack's window; nothing to do without windows.
    virtual void RaiseWindow();

    // The pointer entered the stack's window: resets the cursor and sends "mouseEnter" to the
    // current card.
    virtual void HandleMouseEnter();
    // The pointer left the window.
    virtual void MouseLeave();
    // The window gained or lost the keyboard focus.
    virtual void KeyboardFocus();
    // Whether the stack's window holds the keyboard focus.
    bool HoldsKeyboardFocus() const { return m_holds_keyboard_focus; }
    // The window lost the keyboard focus: the focused object in this stack loses it too.
    void KeyboardUnfocus() override;
    // Recomputes the cursor from the tool in effect; applies it when it changed or when forced.
    virtual void ResetCursor(bool force);

    ZtStack* GetStack() const override { return const_cast<ZtStack*>(this); }
    uint32_t GetType() const override { return 41; }
    const char* GetTypeName() const override { return "stack"; }

    // The file the stack was loaded from or saved to (borrowed; the empty string when none).
    ZtStringRef GetFileName() const { return m_file_name != nullptr ? m_file_name : kZtEmptyString; }
    void SetFileName(ZtStringRef path);
    // Whether object references use HyperCard addressing ("bkgnd button" and "card button").
    bool GetHcAddressing() const { return m_hc_addressing; }
    void SetHcAddressing(bool on) { m_hc_addressing = on; }

    // The next free object id of the stack (ids from 1001).
    uint32_t NewObjectId() { return m_next_object_id++; }
    // Draws the stack's dirty areas to its window; the update pass calls it once per open stack.
    // Nothing to draw without windows.
    virtual void ApplyUpdates() {}
    // Reads the stack record that follows the tag 3 (0 or an input error, 2 for corrupt data) and the
    // substack records after it. The stack's own record is its object record until the stack's own
    // fields join it; there are no substacks yet.
    virtual uint32_t LoadByTag(ZtSystemFileHandle* handle, uint32_t version, uint8_t tag);
    virtual uint32_t LoadSubstacks(ZtSystemFileHandle* handle, uint32_t version);
    // The ring of the stack's cards in stack order, and of its top-level controls (a group holds its
    // own children); the stack owns both. Null when empty.
    ZtCard* GetCards() const { return m_card_ring; }
    ZtControl* GetControls() const { return m_controls; }
    // The control of `type` (48 any control) with the id among all the stack's controls, groups'
    // children included; null when none.
    ZtControl* FindControlById(uint32_t type, uint32_t id);
    // Forgets `object` in the stack's id cache and clears its registration bit.
    void RemoveFromIdCache(ZtObject* object);

    // Whether the user may edit the stack; in an editable stack the global tool is in effect.
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    // The tool in effect for `object` in this stack: the help tool (10) whenever it is current; in an
    // editable stack the global tool; browse (1) otherwise.
    uint32_t GetTool(ZtObject* object) const;
    // Makes the stack's menu bar current for the tool in effect. Without menu bars there is nothing
    // to install.
    virtual void InstallMenubar();

    // Attaches a callback with its context; NotifyAttachments calls every attached callback with
    // its context, the stack and `code`, in the order they were attached.
    bool AddAttachment(ZtStackAttachmentCallback callback, void* context);
    void NotifyAttachments(uint32_t code);
    // Calls `visitor` for the stack and then its substacks (none yet) until it answers false; false
    // when it did.
    bool VisitStacks(ZtStackVisitor visitor, void* data);

    // ---- Lookups by name that the dispatcher's search asks each main stack.
    // This stack when it has the name, else a substack of its main stack with it (a number selects a
    // substack by position); null when none.
    ZtStack* FindSubstackByName(ZtNameRef name);
    // The stack that the stack's list of stack files maps the name to, loaded through the
    // dispatcher (the stack of that name within the loaded one, or the loaded one); null when the
    // list maps no file to it or the load fails.
    ZtStack* LoadFromStackFiles(ZtNameRef name);
    // The first object of `type` with the name in the stack and its substacks, or null.
    ZtObject* GetObjectByName(uint32_t type, ZtNameRef name);

    // ---- Script-only stacks: a stack kept as its name and script text.
    // Whether the stack is one (it is saved as text, whatever format is asked for).
    bool IsScriptOnly() const { return m_script_only; }
    // Sets the script as a script statement does (errors of its compile become "the result"), marks
    // the stack script-only and gives a stack without cards its one card.
    void MakeScriptOnlyStack(ZtStringRef text);
    // Sets and compiles the script of a plain script file run as the only stack: false, with one line
    // on standard error naming the program, when it does not compile or has no handlers.
    bool SetScriptAndCheck(ZtStringRef text);

    // Points between the window's view and the stack's coordinates. Without a scaled or scrolled
    // view both are the same.
    ZtPoint ViewToStackPoint(ZtPoint point) const { return point; }
    ZtPoint StackToViewPoint(ZtPoint point) const { return point; }
    // The bounding window rectangle of a stack rectangle (the same without a scaled or scrolled
    // view).
    ZtRectangle StackToWindowRect(ZtRectangle rect) const { return rect; }

    // ---- The view: the stack's rectangle scaled by the stack scale factor and, in fullscreen, fitted
    // to the display; the pending repaint region; the tile cache of accelerated rendering.
    void InitializeView();
    void FinalizeView();
    // Copies the view settings of another stack (not its tile cache, background layer or region).
    void CopyView(const ZtStack& other);
    const ZtGAffineTransform& GetViewTransform() const { return m_view_transform; }
    ZtGAffineTransform GetViewOriginTransform() const;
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
    // Draws the view rectangle of the stack directly into a graphics-layer context in view coordinates,
    // with black bars around a fullscreen stack that does not fill its display.
    void RenderViewRect(struct ZtGContext* gcontext, ZtRectangle view_rect);
    // The stack rectangle as an image from the tile cache; false without one, or when its compositor
    // cannot take snapshots.
    bool SnapshotTileCache(ZtRectangle stack_rect, ZtGImage*& r_image);

    // ---- Visual effects: plays the queued effects (taking the queue over) over the area.
    void PlayVisualEffect(ZtVisualEffect*& x_queue, ZtRectangle area, bool& r_aborted);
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
    // Has the window repaint the view-coordinate region.
    virtual void ApplyWindowShape(ZtGRegion* region);
    // Draws the current card into a graphics-layer context (stack coordinates).
    virtual void RenderCard(struct ZtGContext* gcontext, ZtRectangle rect);
    // Starts the named sound of an effect; false when there is no such sound.
    virtual bool PlayEffectSound(ZtStringRef name);
    // Whether the sound of an effect still plays.
    virtual bool IsEffectSoundPlaying();

private:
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
    ZtGImage* m_effect_before_image = nullptr;
    bool m_playing_effect = false;
    uint32_t m_blend_level = 100;
    uint32_t m_window_blend_level = 100;

    std::vector<ZtCard*> m_cards;
    ZtCard* m_card_ring = nullptr;
    ZtControl* m_controls = nullptr;
    ZtCard* m_current_card = nullptr;
    ZtWindowRef m_window = nullptr;
    bool m_iconified = false;
    bool m_editable = true;
    bool m_holds_keyboard_focus = false;
    uint32_t m_window_mode = 0;
    uint32_t m_style_bits = 0;
    uint32_t m_next_object_id = 1001;
    ZtStringRef m_file_name = nullptr;
    bool m_hc_addressing = false;
    bool m_script_only = false;

    struct Attachment
    {
        ZtStackAttachmentCallback callback;
        void* context;
    };
    std::vector<Attachment> m_attachments;
};
