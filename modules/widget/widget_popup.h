// Widget popups: a widget handler opens another widget next to itself in a popup window of its own
// and waits for it to close with a result, or pops up a plain menu and waits for the chosen item.
// Both waits are modal loops over the screen's wait that keep the engine running meanwhile.
#pragma once

#include "engine/objects/stack.h"
#include "foundation/include/zt_foundation.h"

class ZtWidget;

// The stack of one popup: its card holds one widget control sized to the widget's preferred size.
class ZtWidgetPopup : public ZtStack
{
public:
    ZtWidgetPopup();
    ~ZtWidgetPopup() override;

    // Forgets the popup as the dispatcher's menu owner once closed.
    void Close() override;
    // A press outside the widget closes the popup and counts as handled.
    bool MouseDown(uint16_t button) override;
    // The popup's window is layered and borderless: only the widget's own pixels show.
    bool IsPlainStack() const override { return false; }
    // Clears the window and draws only the widget.
    void RenderContent(struct ZtGContext* gcontext, ZtRectangle rect) override;

    // Makes the control for the kind with the properties set on it, sizes it and opens the popup
    // window at the point (window coordinates). False, with an error pending, when it cannot show.
    bool Open(ZtNameRef kind, ZtPoint at, ZtArrayRef properties);
    ZtWidget* GetWidget() const { return m_widget; }
    // The result handed over when closing (borrowed), or null.
    ZtValueRef GetResult() const { return m_result; }
    void SetResult(ZtValueRef result);
    bool IsShowing() const;

private:
    ZtWidget* m_widget = nullptr;
    ZtValueRef m_result = nullptr;
};

// The popup being shown, or null.
extern ZtWidgetPopup* g_currentPopup;

// The engine's wait until the condition no longer holds or a quit is requested.
void ZtWidgetPopupWaitWhile(bool (*condition)(void* context), void* context);

// Opens a popup of the kind at the point (window coordinates of the stack under the mouse) with the
// properties set on it and waits until it closes or the engine quits: its result (a new reference,
// or null for none). False, with an error pending, when it could not show.
bool ZtWidgetPopupShow(ZtNameRef kind, ZtPoint point, ZtArrayRef properties, ZtValueRef& r_result);
