// The dispatcher: owns every stack, ends the message path and routes window events to stacks. This
// holds the part that start-up, the main loop and the event queue use; the object model completes
// it.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/stack.h"

class ZtExternalList;
class ZtField;
class ZtImage;
class ZtStack;
class ZtSystemFileHandle;
struct ZtDispatcherTestAccess;
struct ZtPlatformFont;
class ZtWindowsFontList;

// The engine-wide drag state, read and set by the drag properties: the action the drop target
// answered (0 none, 1 move, 2 copy), the actions offered to the platform (bit 1 move, bit 2 copy;
// copy at every press), the id of the image shown while dragging and the pointer's offset in it,
// the field dropped on with the character under the pointer, and the stack point and modifier
// state of the last drag move. The drag requester is g_dragStartObject.
extern uint32_t g_dragAction;
extern uint32_t g_allowedDragActions;
extern uint32_t g_dragImageId;
extern ZtPoint g_dragImageOffset;
extern ZtField* g_dropField;
extern uint32_t g_dropCharacter;
extern ZtPoint g_lastDragPoint;
extern uint16_t g_lastDragModifiers;

// Offers a message to the public handlers of the loaded extension modules: 1 handled, 10 not
// handled, otherwise an error status. Null while no module runtime is present.
typedef uint32_t (*ZtExtensionModuleHandler)(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters);
extern ZtExtensionModuleHandler g_extensionModuleHandler;

class ZtDispatcher : public ZtObject
{
public:
    // The end of the message path: the recursion check, the library stacks (the most recently
    // added first), the back scripts, the global externals, the extension modules; passed (8) when
    // one of the first three passed it and nothing later handled it or failed.
    bool HasStepsAroundOwnStep() const override { return true; }
    uint32_t Handle(ZtHandlerType type, ZtNameRef name, ZtParameter* parameters,
                    ZtObject* pass_from) override;
    // Reads a stack file's header: 0 with the format version when it is recognised, 2 otherwise (a
    // legacy header mangled by a text transfer also puts the reason into "the result").
    static uint32_t ReadStackHeader(ZtSystemFileHandle* handle, uint32_t& r_version);
    // Reads one binary stack file from `handle`: 0 with the new stack in `r_stack` (or the main
    // stack of the same name already loaded, or none when its "reloadStack" handler removed it); 2
    // with the reason in "the result". `path` (may be null) becomes the stack's file name.
    uint32_t LoadStack(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack);
    // The save command's entry: the stack written at `version` (-1 when none was given: 7000, the
    // newest format the stack needs), then the font table collected while writing is cleared.
    uint32_t SaveStackInFormat(ZtStack* stack, ZtStringRef path, int32_t version);
    // Writes the binary stack file: 0, or 2 with the reason in "the result". An empty path means the
    // stack's file name. The new file is written beside the old one and renamed over it once it is
    // whole and synced, so the path always holds the old stack or the new one; meanwhile the old
    // stack is also "<path>~". On success the backup goes and the stack's file name becomes the path;
    // on failure the old file stays as it was.
    uint32_t SaveStack(ZtStack* stack, ZtStringRef path, uint32_t version);
    // Writes the whole stack file (header, the stack's record, the end mark) to `handle`: 0, or the
    // failing write's status with "the result" set when no writer set a reason.
    static uint32_t WriteStack(ZtStack* stack, ZtSystemFileHandle* handle, uint32_t version);
    // Writes a script-only stack to `path` (the stack's file name when empty) through a temporary
    // file beside it: 0, or 2 with the reason in "the result" (the old file is kept).
    uint32_t SaveScriptOnlyStack(ZtStack* stack, ZtStringRef path);
    // Whether scripts may reach into stacks where that is asked: always when `allowed` is given or
    // without a user interface, else only when the dispatcher's flag bit 0x4000 is set.
    bool IsScriptAccessAllowed(bool allowed) const;
    // Library stacks ("start using"): added at the end; the message path asks the last first.
    void AddLibraryStack(ZtStack* stack);
    void RemoveLibraryStack(ZtStack* stack);
    // The library stacks in the order they were added (borrowed).
    const std::vector<ZtStack*>& GetLibraryStacks() const { return m_library_stacks; }

    ZtDispatcher();
    ~ZtDispatcher() override;

    // ---- The property table (dispatcher_properties.cpp): the last defaults of every inheritable
    // text and colour property; no row has a setter, and effective reads give the same values.
    const ZtPropertyTable* GetPropertyTable() const override;
    // The plain style word (85), no pattern (0), and the colour name a colour property id ends at:
    // "black" for the fore, border, top, bottom, shadow and focus colours, "white" for the back and
    // hilite colours, empty for any other id (borrowed constants).
    static uint16_t GetDefaultTextStyle();
    static uint32_t GetDefaultPattern();
    static ZtStringRef GetDefaultColorName(uint32_t property);
    void GetDefaultTextFont(ZtExecContext& context, ZtStringRef& r_font);
    void GetDefaultTextSize(ZtExecContext& context, uint16_t& r_size);
    void GetDefaultTextHeight(ZtExecContext& context, uint16_t& r_height);
    void GetDefaultTextAlign(ZtExecContext& context, int32_t& r_align);
    void GetDefaultTextStyleRecord(ZtExecContext& context, void* r_style);
    // Pixels are the screen's colours packed 0xRRGGBB: its background grey for the back slot, its
    // white for the top slot, its black for the others.
    template <uint32_t kSlot> void GetDefaultPixel(ZtExecContext& context, uint32_t& r_pixel);
    template <uint32_t kProperty> void GetDefaultColor(ZtExecContext& context, void* r_color);
    void GetNoPattern(ZtExecContext& context, uint32_t& r_pattern);

    // A timed message "internal" goes to the mode's hook and no further; any other is delivered as
    // to any object.
    void Timer(ZtNameRef name, ZtParameter* parameters) override;
    // Readies the dispatcher once the screen exists.
    void Open() override;
    // Deletes every main stack it holds and forgets the auxiliary ones.
    void Close() override;
    // Recomputes the dispatcher's own font as any object does, then every main stack's from it
    // (with the same `force`); always true.
    bool RecomputeFonts(ZtFont* owner_font, bool force) override;
    // Before the screen replaces its standard cursors: the script's cursor and the default cursor
    // are cleared when they are one of them, and every main stack drops such a cursor.
    void ClearStandardCursors();

    // Takes a main stack over at the end of the ring (the dispatcher deletes it when it closes) and
    // marks the stack list as changed, so that the stack menus rebuild.
    bool AddMainStack(ZtStack* stack);
    // Takes the stack out of the ring of main stacks (the dispatcher no longer deletes it) and marks
    // the stack list as changed; it stops being the project stack, and a stack that handed its
    // messages to the dispatcher no longer does.
    void RemoveMainStack(ZtStack* stack);
    // The head of the ring of main stacks (the first one added), or null; whether a stack is in it.
    ZtStack* GetStacks() const { return m_stacks.empty() ? nullptr : m_stacks.front(); }
    bool IsMainStack(const ZtStack* stack) const;
    // The short names of the main stacks in ring order, one per line, as a new string; false when
    // memory runs out.
    bool ListMainStackNames(ZtStringRef& r_list) const;
    // The first main stack, or substack of one in ring order, whose alternate id is `id`; null for 0.
    ZtStack* FindStackByAltId(uint32_t id);
    // The first object of `type` with `id` in the main stacks in ring order, each with its
    // substacks (icons and cursors are images found so); null when none.
    ZtObject* FindObjectOfTypeById(uint32_t type, uint32_t id);
    // The stacks of popped-up menus: linked while shown, owned by their buttons.
    void AddMenuStack(ZtStack* stack);
    void RemoveMenuStack(ZtStack* stack);
    bool HoldsMenuStack(ZtStack* stack) const
    {
        return std::find(m_menu_stacks.begin(), m_menu_stacks.end(), stack) != m_menu_stacks.end();
    }
    // Forgets the owner of the popped-up menu; CloseMenu takes its menu down (with the notification
    // and dismissal).
    void ClearMenuOwner() { m_menu_owner = nullptr; }
    void CloseMenu();
    // Auxiliary stacks belong to the engine (the tooltip among them) rather than to a stack file;
    // the dispatcher only links them.
    bool AddAuxiliaryStack(ZtStack* stack);
    void RemoveAuxiliaryStack(ZtStack* stack);
    // Whether the stack is a main stack or an auxiliary one.
    bool HoldsStack(ZtStack* stack) const;
    bool IsAuxiliaryStack(const ZtStack* stack) const;
    // Deletes the stack with messages locked, first taking it out of the main stacks when `remove`
    // is given; the dispatcher keeps it in no ring and as no library or menu owner. When it was the
    // static default stack the head of the main stacks (or none) takes that place; when it was the
    // default stack the static default stack does.
    void DestroyStack(ZtStack* stack, bool remove = true);
    // The home stack: the stack of the embedded project, else the first main stack; null when none.
    ZtStack* GetHomeStack() const;

    // The stack for a name, loading it when needed, or null: a main stack or a substack of one (in
    // ring order), then a stack that a main stack's list of stack files maps the name to, then a
    // stack file found for the name (LoadStackFile), then for its lower-case file form (blanks,
    // quotes, brackets and the like as "_") with ".zt" and with ".dek".
    ZtStack* FindStack(ZtNameRef name);
    // Finds a file for a stack name and loads it (LoadStack): the name itself, its last part in the
    // current folder, the last part in each folder of "ZtPATH" and then of "PATH" (separated by
    // ":"), and in the "HOME" folder, its "stacks" and its "components" folders. Only regular files
    // are tried. 0 with the stack; 2 when no file was found ("the result" untouched) or the load
    // failed.
    uint32_t LoadStackFile(ZtStringRef name, ZtStack*& r_stack);
    // The first object of `type` named `name` in the main stacks; for images (53) named with a
    // URL, also the image fetched from it, kept in the dispatcher's cache while it is open.
    ZtObject* FindObjectByName(uint32_t type, ZtNameRef name);
    // Formats a path with ZtStringFormat's `format` and opens it for reading (mapping allowed):
    // true with the file and the path (both the caller's).
    static bool OpenStackPath(ZtSystemFileHandle*& r_file, ZtStringRef& r_path, const char* format, ...);
    // Tries "%@/%@" of each folder of the environment variable with `last_part`: true at the first
    // file that opens, with its path and file (the caller's).
    static bool SearchPathVariable(ZtStringRef last_part, const char* variable, ZtStringRef& r_path,
                                   ZtSystemFileHandle*& r_file);

    // Reads the installer's main stack, a whole stack file, from `stream`: it becomes the head of the
    // main stacks (the home stack) and the project stack. 0 with the stack, 2 on failure (nothing
    // kept).
    uint32_t LoadHomeStack(ZtSystemFileHandle* stream, ZtStack*& r_stack);
    // Reads a stack file from `stream` (a null path or name stands for the empty one) and keeps the
    // stack among the main stacks: 0 with the stack, 2 on failure with the reason in "the result".
    uint32_t LoadStackFromStream(ZtStringRef path, ZtStringRef name, ZtSystemFileHandle* stream,
                                 ZtStack*& r_stack);

    // Sends "startUp" to the default stack's current card, the stack marked as receiving it
    // meanwhile. With `check_relaunch`, a default stack that handles "relaunch" first offers the
    // command line to a running instance of the same application; when one takes it, this process
    // exits with status 0.
    void SendStartUp(bool check_relaunch);

    // The stack loaded from the mode's embedded project, which may not be saved over; or null.
    ZtStack* GetProjectStack() const { return m_project_stack; }
    void SetProjectStack(ZtStack* stack) { m_project_stack = stack; }

    // The object whose popped-up menu owns pointer and key input, or null.
    ZtObject* GetMenuOwner() const { return m_menu_owner; }
    // Records the object whose menu popped up; the current card of its stack stops tracking the
    // press that opened the menu.
    void SetMenuOwner(ZtObject* owner);

    // ---- Window events (window_events.cpp). The window layer names the window first; when no
    // stack owns it nothing happens (false, or the action 0). A popped-up menu's owner takes
    // pointer and key input from every window.

    // The stack that owns the window: the main stacks with their substacks, then the menu stacks,
    // then the auxiliary stacks; null for a null window.
    ZtStack* FindStackByWindow(ZtWindowRef window);
    // The same for a window id, mapped to its window by the screen; null without a screen or when
    // the screen knows no window of that id.
    ZtStack* FindStackByWindowId(uintptr_t id);
    // A close request: "closeStackRequest" to the current card; when no handler took it the stack
    // loses the focus, closes, and is destroyed when set to be and nothing of its family is open.
    void WindowClose(ZtWindowRef window, uint16_t modifiers);
    void WindowFocus(ZtWindowRef window);
    void WindowUnfocus(ZtWindowRef window);
    // A key: the menu owner's, else the stack's KeyDown, else (alt held) the accelerators of the
    // open stacks. Holding alt down redraws every stack once so that accelerator hints can show.
    bool WindowKeyDown(ZtWindowRef window, uint16_t modifiers, ZtStringRef text, uint32_t key);
    void WindowKeyUp(ZtWindowRef window, ZtStringRef text, uint32_t key);
    // Pointer input; the point is in window coordinates.
    void WindowMouseMove(ZtWindowRef window, int32_t x, int32_t y);
    // Resets the drag settings (unless a drag from here runs) before the stack takes the press.
    void WindowMouseDown(ZtWindowRef window, uint16_t button);
    void WindowMouseUp(ZtWindowRef window, uint16_t button);
    void WindowMouseDoubleDown(ZtWindowRef window, uint16_t button);
    void WindowMouseDoubleUp(ZtWindowRef window, uint16_t button);
    // The window was moved or resized: the stack takes its rectangle from it.
    void WindowReshape(ZtWindowRef window);
    // The pointer moved far enough with a button down: "dragStart" goes to the object under the
    // mouse and, when it asked for a drag and put data on the drag board, the platform's drag loop
    // runs; afterwards the drag state is reset.
    void WindowBeginDrag(ZtWindowRef window);
    // A drag (from anywhere) entering, moving over, leaving and dropping on a window. DragMove and
    // DragDrop answer the drag action; a move to the point and modifiers of the last one only
    // answers.
    void DragEnter(ZtWindowRef window);
    uint32_t DragMove(ZtWindowRef window, int32_t x, int32_t y);
    void DragLeave(ZtWindowRef window);
    uint32_t DragDrop(ZtWindowRef window);
    // Delivers the end of a drag: "dragDrop" to the destination, with the default placing of text
    // dropped on a field, and "dragEnd" to the source (deleting the text moved out of a field).
    // `end_of_loop` when the platform's drag loop has ended.
    void FinishDrop(bool end_of_loop);
    // A drag started in one of this program's windows is running; a drag is over one of them.
    bool IsDragSource() const { return m_drag_source_active; }
    bool IsDragging() const { return m_drag_over_window; }
    // Pastes the clipboard: as text into the focused field, as an image into the image being
    // edited, or (under the pointer tool, or when `explicit_paste`) as new controls on the current
    // card of the default stack; `r_object` is the last control pasted (null when none). False when
    // nothing could be pasted.
    bool Paste(ZtObject*& r_object, bool explicit_paste = false);

    // The path stored for a library name (compared caselessly) in `r_path`, which the caller
    // releases; false when no non-empty path is stored for it. The library loader asks here before
    // loading a library by name.
    bool FetchLibraryMapping(ZtStringRef name, ZtStringRef& r_path) const;

    // Visits every main stack in order, each with its substacks (ZtStack::VisitStacks), until the
    // visitor answers false; false when it did, true otherwise (also without main stacks).
    bool VisitStacks(ZtStackVisitor visitor, void* data);
    // The same over the substacks whose windows each main stack's window owns
    // (ZtStack::ForEachOwnedWindowStack), in ring order.
    bool VisitLinkedSubstacks(ZtStackVisitor visitor, void* data);

    // ---- Fonts. The platform font list belongs to the whole process rather than to one dispatcher:
    // fonts are made before the dispatcher exists (the templates at start-up) and are released
    // only in the engine's last steps.

    // The font list, created on first use; null when memory runs out.
    static ZtWindowsFontList* GetFontList();
    // The platform font for a font request, made or found in the font list (ZtWindowsFontList::
    // FindOrCreate; the size may change); null when memory runs out.
    static ZtPlatformFont* LookupFont(ZtNameRef name, uint16_t& x_size, uint16_t style, bool fallback);
    // The font whose platform handle is `handle`: fonts are only ever found by their request here,
    // so there is none.
    static ZtPlatformFont* FindFontByHandle(void*) { return nullptr; }
    // Destroys the font list and every font in it; the next use creates a new one.
    static void DestroyFontList();

private:
    friend struct ZtDispatcherTestAccess;

    // Marks the list of open stacks as changed (the flag the stack menus rebuild on).
    static void NoteStackListChanged();

    // The forms of LoadStack after the binary header was not found. A script-only stack: with
    // `r_recognised` false the stream is no such file; otherwise the answer of the load.
    uint32_t LoadScriptOnlyStack(ZtStringRef path, ZtSystemFileHandle* handle, ZtStack*& r_stack,
                                 bool& r_recognised);
    // A plain script file run as the only stack, without a user interface: 0 when its script
    // compiled with handlers.
    uint32_t LoadScriptFile(ZtSystemFileHandle* handle);
    // The last steps of every load: a main stack of the same name already loaded is kept (asking
    // "reloadStack" for another file) and the new one deleted; otherwise the new one joins the main
    // stacks.
    uint32_t AdoptLoadedStack(ZtStack* stack, ZtStringRef path, ZtStack*& r_stack);

    std::vector<ZtStack*> m_stacks;
    std::vector<ZtStack*> m_auxiliary_stacks;
    std::vector<ZtStack*> m_menu_stacks;
    std::vector<ZtStack*> m_library_stacks;
    // Images fetched for names that are URLs, each named with its URL; the dispatcher owns them.
    std::vector<ZtImage*> m_url_images;
    ZtObject* m_menu_owner = nullptr;
    ZtStack* m_project_stack = nullptr;
    bool m_drag_source_active = false;
    bool m_drag_over_window = false;
    bool m_drop_handled = false;
    bool m_accelerator_modifier_down = false;
    // The global externals consulted at the end of the message path; null when there are none
    // (nothing in this engine loads them; whoever does hands the list over to the dispatcher).
    ZtExternalList* m_externals = nullptr;
    // Library name to path; starts empty (null when it could not be made, which holds no mappings).
    ZtArrayRef m_library_mappings = nullptr;
};
