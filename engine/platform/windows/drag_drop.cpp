// Drag and drop through the platform: stack windows as drop targets, the engine's own drags with
// the drag board's contents as their data, and the drag-image service when the shell has one.

#include "engine/platform/windows/drag_drop.h"

#include <new>

#include "engine/controls/image.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/platform/windows/stack_window_native.h"
#include "engine/platform/windows/windows_screen.h"

uint32_t ZtWindowsDropTarget::s_live = 0;
IDropTargetHelper* ZtWindowsDropTarget::s_helper = nullptr;
bool ZtWindowsDropTarget::s_helper_tried = false;

namespace {

// Replaces the engine's modifier state with the drag's while a drop-target call runs.
class DragModifiers
{
public:
    explicit DragModifiers(DWORD key_state) : m_saved(g_modifierState)
    {
        g_modifierState = ZtWindowsModifiersFromKeyState(key_state);
    }
    ~DragModifiers() { g_modifierState = m_saved; }

private:
    uint16_t m_saved;
};

// The effect of the action a script accepted: a move or a link the source does not allow is
// offered as a copy; any other code leaves `effect` as it is.
DWORD EffectOfAction(uint32_t action, DWORD allowed, DWORD effect)
{
    switch (action) {
    case 0:
        return DROPEFFECT_NONE;
    case 1:
        return (allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    case 2:
        return DROPEFFECT_COPY;
    case 4:
        return (allowed & DROPEFFECT_LINK) != 0 ? DROPEFFECT_LINK : DROPEFFECT_COPY;
    default:
        return effect;
    }
}

ZtLocalRawClipboard* DragboardStore()
{
    if (g_dragboard == nullptr) return nullptr;
    return dynamic_cast<ZtLocalRawClipboard*>(g_dragboard->GetRawClipboard());
}

} // namespace

uint32_t ZtWindowsDropEffectsFromActions(uint32_t actions)
{
    return ((actions & 1) != 0 ? DROPEFFECT_MOVE : 0) | ((actions & 2) != 0 ? DROPEFFECT_COPY : 0) |
           ((actions & 4) != 0 ? DROPEFFECT_LINK : 0);
}

uint16_t ZtWindowsModifiersFromKeyState(DWORD key_state)
{
    return uint16_t(((key_state & MK_SHIFT) != 0 ? 1 : 0) | ((key_state & MK_CONTROL) != 0 ? 2 : 0) |
                    ((key_state & MK_ALT) != 0 ? 4 : 0));
}

// ---- The drop source.

HRESULT ZtWindowsDropSource::QueryInterface(REFIID iid, void** r_object)
{
    if (r_object == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDropSource)) {
        *r_object = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *r_object = nullptr;
    return E_NOINTERFACE;
}

ULONG ZtWindowsDropSource::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT ZtWindowsDropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state)
{
    if (escape_pressed) return DRAGDROP_S_CANCEL;
    return (key_state & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
}

// ---- The drop target.

ZtWindowsDropTarget::ZtWindowsDropTarget()
{
    ++s_live;
}

ZtWindowsDropTarget::~ZtWindowsDropTarget()
{
    // The last target lets the shared service go; a later window tries to make it again.
    if (--s_live == 0) {
        if (s_helper != nullptr) s_helper->Release();
        s_helper = nullptr;
        s_helper_tried = false;
    }
}

HRESULT ZtWindowsDropTarget::QueryInterface(REFIID iid, void** r_object)
{
    if (r_object == nullptr) return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDropTarget)) {
        *r_object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *r_object = nullptr;
    return E_NOINTERFACE;
}

ULONG ZtWindowsDropTarget::Release()
{
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool ZtWindowsDropTarget::LogicalPoint(POINTL point, int32_t& r_x, int32_t& r_y) const
{
    if (m_stack == nullptr || g_screen == nullptr) return false;
    POINT client = {point.x, point.y};
    if (HWND window = static_cast<HWND>(g_screen->GetNativeWindowHandle(m_stack->GetWindow())))
        ScreenToClient(window, &client);
    const ZtPoint logical = g_screen->ScreenToLogicalPoint(ZtPoint{int16_t(client.x), int16_t(client.y)});
    r_x = logical.x;
    r_y = logical.y;
    return true;
}

HRESULT ZtWindowsDropTarget::DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect)
{
    if (!s_helper_tried) {
        void* helper = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDropTargetHelper, &helper)))
            s_helper = static_cast<IDropTargetHelper*>(helper);
        s_helper_tried = true;
    }
    ZtWindowRef window = m_stack != nullptr ? m_stack->GetWindow() : nullptr;
    if (s_helper != nullptr && g_screen != nullptr) {
        POINT where = {point.x, point.y};
        s_helper->DragEnter(static_cast<HWND>(g_screen->GetNativeWindowHandle(window)), data, &where,
                            x_effect != nullptr ? *x_effect : DROPEFFECT_NONE);
    }
    m_allowed = x_effect != nullptr ? *x_effect : DROPEFFECT_NONE;
    if (ZtLocalRawClipboard* store = DragboardStore()) store->TakeDataObject(data);
    {
        DragModifiers modifiers(key_state);
        if (g_dispatcher != nullptr && window != nullptr) g_dispatcher->DragEnter(window);
    }
    // The first move decides what the drag may do here.
    if (x_effect != nullptr) *x_effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT ZtWindowsDropTarget::DragOver(DWORD key_state, POINTL point, DWORD* x_effect)
{
    if (s_helper != nullptr) {
        POINT where = {point.x, point.y};
        s_helper->DragOver(&where, x_effect != nullptr ? *x_effect : DROPEFFECT_NONE);
    }
    int32_t x = 0, y = 0;
    ZtWindowRef window = m_stack != nullptr ? m_stack->GetWindow() : nullptr;
    if (!LogicalPoint(point, x, y) || g_dispatcher == nullptr || window == nullptr || x_effect == nullptr)
        return S_OK;
    uint32_t action;
    {
        DragModifiers modifiers(key_state);
        action = g_dispatcher->DragMove(window, x, y);
    }
    *x_effect = EffectOfAction(action, m_allowed, *x_effect);
    return S_OK;
}

HRESULT ZtWindowsDropTarget::DragLeave()
{
    if (s_helper != nullptr) s_helper->DragLeave();
    ZtWindowRef window = m_stack != nullptr ? m_stack->GetWindow() : nullptr;
    if (g_dispatcher != nullptr && window != nullptr) g_dispatcher->DragLeave(window);
    if (ZtLocalRawClipboard* store = DragboardStore()) store->TakeDataObject(nullptr);
    return S_OK;
}

HRESULT ZtWindowsDropTarget::Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect)
{
    if (s_helper != nullptr) {
        POINT where = {point.x, point.y};
        s_helper->Drop(data, &where, x_effect != nullptr ? *x_effect : DROPEFFECT_NONE);
    }
    int32_t x = 0, y = 0;
    ZtWindowRef window = m_stack != nullptr ? m_stack->GetWindow() : nullptr;
    uint32_t action = 0;
    if (LogicalPoint(point, x, y) && g_dispatcher != nullptr && window != nullptr) {
        DragModifiers modifiers(key_state);
        // Scripts see the final position before the drop.
        g_dispatcher->DragMove(window, x, y);
        action = g_dispatcher->DragDrop(window);
    }
    // The drop reports what the last move showed: never a move or a link the source refused.
    if (x_effect != nullptr) *x_effect = EffectOfAction(action, m_allowed, DROPEFFECT_NONE);
    return S_OK;
}

// ---- A drag that starts in the engine.

uint32_t ZtWindowsScreen::PerformDragDrop(ZtWindowRef, uint32_t allowed_actions, void* image, ZtPoint offset)
{
    ZtWindowsDropSource* source = new (std::nothrow) ZtWindowsDropSource;
    if (source == nullptr) return 0;
    ZtRawClipboard* store = g_dragboard != nullptr ? g_dragboard->GetRawClipboard() : nullptr;
    ZtRawClipboardItem* item = store != nullptr ? store->GetItem(0) : nullptr;
    // A drag with nothing on the drag board still runs, over an empty item.
    if (item == nullptr && store != nullptr) item = store->NewItem();
    IDataObject* data = item != nullptr ? item->GetDataObject() : nullptr;
    if (data != nullptr) data->AddRef();

    IDragSourceHelper* helper = nullptr;
    if (auto* picture = static_cast<ZtImage*>(image)) {
        picture->ZtObject::Open();
        void* made = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IDragSourceHelper, &made)))
            helper = static_cast<IDragSourceHelper*>(made);
        ZtDataRef dib = nullptr;
        if (helper != nullptr && data != nullptr && picture->CopyDragImageDIB(dib)) {
            const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(ZtDataGetBytePtr(dib));
            const auto* bits = ZtDataGetBytePtr(dib) + header->biSize;
            HDC context = GetDC(m_hidden_window);
            HBITMAP bitmap = CreateDIBitmap(context, header, CBM_INIT, bits,
                                            reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
            ReleaseDC(m_hidden_window, context);
            if (bitmap != nullptr) {
                const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
                SHDRAGIMAGE drag_image = {SIZE{header->biWidth, height}, POINT{offset.x, offset.y}, bitmap,
                                          0x010101};
                helper->InitializeFromBitmap(&drag_image, data);
                DeleteObject(bitmap);
            }
        }
        ZtValueRelease(dib);
        picture->ZtObject::Close();
    }

    uint32_t action = 0;
    DWORD effect = DROPEFFECT_NONE;
    if (data != nullptr && DoDragDrop(data, source, ZtWindowsDropEffectsFromActions(allowed_actions),
                                      &effect) == DRAGDROP_S_DROP) {
        if ((effect & DROPEFFECT_MOVE) != 0)
            action = 1;
        else if ((effect & DROPEFFECT_COPY) != 0)
            action = 2;
        else if ((effect & DROPEFFECT_LINK) != 0)
            action = 4;
    }
    if (helper != nullptr) helper->Release();
    if (data != nullptr) data->Release();
    if (item != nullptr) item->Release();
    source->Release();
    return action;
}

// ---- The drop target of each stack window.

void* ZtWindowsDropTargetRegister(ZtStack* stack, HWND window)
{
    if (window == nullptr) return nullptr;
    auto* target = new (std::nothrow) ZtWindowsDropTarget;
    if (target == nullptr) return nullptr;
    target->SetStack(stack);
    // The registration holds a reference of its own; the stack window keeps the first one.
    if (RegisterDragDrop(window, target) != S_OK) {
        target->SetStack(nullptr);
        target->Release();
        return nullptr;
    }
    return target;
}

void ZtWindowsDropTargetRevoke(void* target, HWND window)
{
    if (target == nullptr) return;
    if (window != nullptr) RevokeDragDrop(window);
    auto* drop_target = static_cast<ZtWindowsDropTarget*>(target);
    drop_target->SetStack(nullptr);
    drop_target->Release();
}
