// Drag and drop: the drop targets registered per window and the modal drag loop that follows the
// pointer over them, handing the part of a drag that is over other programs' windows to the X drag
// protocol.

#include <cstring>
#include <map>
#include <mutex>

#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_ole_drag.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/src/gdi_private.h"
#include "platform/win32/src/xdnd_private.h"

// Keeps one drop target per window in a map and runs each drag as a polling loop. DoDragDrop
// samples the pointer and buttons every turn, asks DropTargetAt for the target under the pointer,
// sends it enter, over, leave or drop calls, and lets the drag source decide whether to go on. The
// map holds one reference on each target, and DropTargetAt adds another for its caller. The map
// and the step hook share one lock, which the loop does not hold while it calls the hook, the
// target or the source.
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDragSourceHelper = {
    0xDE5BF786, 0x477A, 0x11D2, {0x83, 0x9D, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
const IID IID_IDropTargetHelper = {
    0x4657278B, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
const CLSID CLSID_DragDropHelper = {
    0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

namespace {

struct DragState
{
    // Guards the map and both hook fields. It is not recursive, so code that holds it must not
    // call RegisterDragDrop, RevokeDragDrop or DropTargetAt.
    std::mutex lock;
    std::map<HWND, IDropTarget*> targets;
    ZtWin32DragStep step = nullptr;
    void* step_context = nullptr;
};

DragState& Drags()
{
    static DragState s_state;
    return s_state;
}

bool Down(int key)
{
    // The high bit says the key is down now. The low bit can report an earlier press, so it is
    // masked off.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

DWORD KeyState()
{
    DWORD keys = 0;
    if (Down(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (Down(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (Down(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (Down(VK_SHIFT)) keys |= MK_SHIFT;
    if (Down(VK_CONTROL)) keys |= MK_CONTROL;
    if (Down(VK_MENU)) keys |= MK_ALT;
    return keys;
}

} // namespace

namespace zt_win32 {

// Targets of windows that went away are released on the way.
IDropTarget* DropTargetAt(HWND window)
{
    DragState& state = Drags();
    std::lock_guard<std::mutex> guard(state.lock);
    for (auto it = state.targets.begin(); it != state.targets.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        it->second->Release();
        it = state.targets.erase(it);
    }
    // Climbs from the window to its parents, so a child without a target of its own uses the
    // nearest registered ancestor. The reference is added under the lock: a RevokeDragDrop that
    // comes right after cannot free the target while the caller uses it. The caller must release
    // it.
    for (; window != nullptr; window = GetParent(window)) {
        auto found = state.targets.find(window);
        if (found == state.targets.end()) continue;
        found->second->AddRef();
        return found->second;
    }
    return nullptr;
}

} // namespace zt_win32

using zt_win32::DropTargetAt;

HRESULT WINAPI RegisterDragDrop(HWND window, IDropTarget* target)
{
    if (target == nullptr) return E_INVALIDARG;
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    {
        DragState& state = Drags();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.targets.count(window) != 0) return DRAGDROP_E_ALREADYREGISTERED;
        target->AddRef();
        state.targets.emplace(window, target);
    }
    // Reached only once the window is in the map, so a refused registration leaves the window's
    // drag protocol state untouched.
    zt_win32::XdndSetAware(window, true);
    return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND window)
{
    IDropTarget* target = nullptr;
    {
        DragState& state = Drags();
        std::lock_guard<std::mutex> guard(state.lock);
        auto found = state.targets.find(window);
        if (found == state.targets.end()) return DRAGDROP_E_NOTREGISTERED;
        target = found->second;
        state.targets.erase(found);
    }
    zt_win32::XdndSetAware(window, false);
    // Gives back the map's reference after the lock is dropped, since the last Release runs the
    // target's own code, which may call into these functions again.
    target->Release();
    return S_OK;
}

HRESULT WINAPI DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* r_effect)
{
    if (data == nullptr || source == nullptr || r_effect == nullptr) return E_INVALIDARG;
    *r_effect = DROPEFFECT_NONE;
    IDropTarget* target = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    // The part of the drag over other programs' windows (nothing without a display).
    zt_win32::XdndOutgoingDrag foreign(data, allowed);
    for (int turn = 0;; ++turn) {
        POINT point = {0, 0};
        GetCursorPos(&point);
        ZtWin32DragStep step;
        void* context;
        {
            std::lock_guard<std::mutex> guard(Drags().lock);
            // The hook and its context are copied together under the lock and called outside it,
            // so a step may itself replace the hook.
            step = Drags().step;
            context = Drags().step_context;
        }
        if (step != nullptr) step(turn, &point, context);
        // Without a hook a person moves the mouse: look again after a short while.
        else if (turn != 0)
            Sleep(10);
        const DWORD keys = KeyState();
        const POINTL where = {point.x, point.y};
        const HWND own = WindowFromPoint(point);
        IDropTarget* under = DropTargetAt(own);
        // `target` carries its reference from turn to turn. A change of target sends DragLeave to
        // the old one before DragEnter to the new one; with no change, the extra reference
        // DropTargetAt just added is released.
        if (under != target) {
            if (target != nullptr) {
                target->DragLeave();
                target->Release();
            }
            target = under;
            effect = DROPEFFECT_NONE;
            if (target != nullptr) {
                DWORD offered = allowed;
                target->DragEnter(data, keys, where, &offered);
                // A target may write any effect, so the answer is cut to what the source allows:
                // with copy and move allowed (3), an answer of link (4) gives 4 & 3 = 0, which is
                // no drop.
                effect = offered & allowed;
            }
        } else {
            if (under != nullptr) under->Release();
            if (target != nullptr) {
                DWORD offered = allowed;
                target->DragOver(keys, where, &offered);
                effect = offered & allowed;
            }
        }
        if (foreign.Track(point, keys, own == nullptr)) effect = foreign.Effect();
        const HRESULT answer = source->QueryContinueDrag(Down(VK_ESCAPE) ? TRUE : FALSE, keys);
        if (answer == S_OK) {
            source->GiveFeedback(effect);
            continue;
        }
        // Drop takes the place of DragLeave, so this path releases the target and returns without
        // sending one.
        if (answer == DRAGDROP_S_DROP && target != nullptr && effect != DROPEFFECT_NONE) {
            DWORD offered = allowed;
            target->Drop(data, keys, where, &offered);
            target->Release();
            *r_effect = offered & allowed;
            return DRAGDROP_S_DROP;
        }
        if (answer == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE) {
            *r_effect = foreign.Drop();
            if (*r_effect != DROPEFFECT_NONE) return DRAGDROP_S_DROP;
        }
        // Reached on a cancel, on a drop nobody accepted and on a foreign drop that came to
        // nothing. Whatever was entered is told the drag left, and an unaccepted drop is reported
        // as cancelled.
        foreign.Leave();
        if (target != nullptr) {
            target->DragLeave();
            target->Release();
        }
        return answer == DRAGDROP_S_DROP ? DRAGDROP_S_CANCEL : answer;
    }
}

HBITMAP WINAPI CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage)
{
    if (header == nullptr || header->biBitCount != 32 || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAPINFO made = {};
    made.bmiHeader = *header;
    made.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    made.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &made, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || (init & CBM_INIT) == 0 || bits == nullptr || info == nullptr) return bitmap;
    const size_t width = size_t(header->biWidth);
    const size_t height = size_t(header->biHeight < 0 ? -header->biHeight : header->biHeight);
    // Pixels of 32 bits need no row padding, so the byte count is width * height * 4: 10 by -20
    // copies 10 * 20 * 4 = 800 bytes.
    std::memcpy(pixels, bits, width * height * 4);
    return bitmap;
}

void WINAPI ZtWin32SetDragStepHook(ZtWin32DragStep step, void* context)
{
    std::lock_guard<std::mutex> guard(Drags().lock);
    Drags().step = step;
    Drags().step_context = context;
}
