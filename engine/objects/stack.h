// A stack: a window that shows one of its cards at a time. This holds the part of the stack that the
// engine core's event queue and main loop use (its current card, its window state, pointer and
// keyboard focus, view coordinates); the object model completes it.
#pragma once

#include <vector>

#include "engine/core/geometry_types.h"
#include "engine/objects/object.h"

class ZtCard;
class ZtStack;
typedef struct ZtOpaqueWindow* ZtWindowRef;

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

    // Points between the window's view and the stack's coordinates. Without a scaled or scrolled
    // view both are the same.
    ZtPoint ViewToStackPoint(ZtPoint point) const { return point; }
    ZtPoint StackToViewPoint(ZtPoint point) const { return point; }
    // The bounding window rectangle of a stack rectangle (the same without a scaled or scrolled
    // view).
    ZtRectangle StackToWindowRect(ZtRectangle rect) const { return rect; }

private:
    std::vector<ZtCard*> m_cards;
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

    struct Attachment
    {
        ZtStackAttachmentCallback callback;
        void* context;
    };
    std::vector<Attachment> m_attachments;
};
