// Drags of the process to other programs over the X drag protocol: while the pointer is over
// another program's window that takes drops, the drag loop speaks the source side (entering,
// positions, the target's status answers, leaving, dropping) and serves the drag selection from
// the drag's data object.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <new>

#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/xdnd_private.h"
#include "platform/win32/src/xdnd_x11.h"

namespace zt_win32 {

typedef std::unique_lock<std::recursive_mutex> Lock;

struct XdndOutgoingDrag::State
{
    Display* display = nullptr;
    IDataObject* data = nullptr;
    DWORD allowed = DROPEFFECT_NONE;
    bool started = false;
    Time time = CurrentTime;
    std::vector<std::pair<Atom, XdndKind>> offers;
    Window grab = 0;
    // The window under the pointer, the one its messages go to (itself, or its drop proxy), and
    // what it last answered.
    Window target = 0, deliver = 0;
    int version = 0;
    bool awaiting = false, accepted = false;
    Atom status_action = None, asked = None;
    bool finished = false, finished_accepted = false;
    Atom finished_action = None;
};

namespace {

// The drag in progress, whose answers and data requests the event stream brings.
XdndOutgoingDrag::State* g_drag = nullptr;

// How long the loop waits for a target's answer to a position, and for the end of a drop.
constexpr int kStatusWait = 100;
constexpr int kDropStatusWait = 1000;
constexpr int kFinishWait = 5000;

// The protocol version of a window that takes drops, or 0.
int AwareVersion(Display* display, Window window)
{
    std::vector<unsigned long> items;
    if (!XdndReadItems(display, window, XdndAtomsOf(display).aware, 1, items) || items.empty()) return 0;
    return int(std::min<unsigned long>(items[0], 255));
}

// The window a window's drop-proxy property names, or 0.
Window ProxyProperty(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XdndAtomsOf(display).proxy, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success)
        return 0;
    Window proxy = 0;
    if (type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        proxy = Window(*reinterpret_cast<const unsigned long*>(data) & 0xFFFFFFFFul);
    if (data != nullptr) XFree(data);
    return proxy;
}

// The drop proxy that takes the messages meant for `window`, or 0. A proxy counts only when it
// names itself as its own proxy: one that does not (or no longer exists) is left over from a
// program that ended. The process's own windows are never another program's proxy.
Window ProxyOf(Display* display, Window window)
{
    const Window proxy = ProxyProperty(display, window);
    if (proxy == 0 || proxy == window || XdndIsOwnWindow(proxy) || proxy == XdndHelperWindow(display))
        return 0;
    return ProxyProperty(display, proxy) == proxy ? proxy : 0;
}

// Another program's window under the point that takes drops, descending from the root through the
// windows under the point, and the window its messages go to; none over the process's own windows.
Window FindTarget(Display* display, POINT point, int& r_version, Window& r_deliver)
{
    const Window root = DefaultRootWindow(display);
    Window from = root;
    for (int depth = 0; depth < 32; ++depth) {
        int x, y;
        Window child = None;
        if (!XTranslateCoordinates(display, root, from, point.x, point.y, &x, &y, &child) || child == None)
            return 0;
        if (XdndIsOwnWindow(child) || child == XdndHelperWindow(display)) return 0;
        // A proxy speaks for the window: it is the one that must take drops.
        const Window proxy = ProxyOf(display, child);
        r_deliver = proxy != 0 ? proxy : child;
        r_version = AwareVersion(display, r_deliver);
        if (r_version >= kXdndOldestVersion) return child;
        from = child;
    }
    return 0;
}

// The kinds the data object offers, each once, files first.
std::vector<XdndKind> KindsOf(IDataObject* data)
{
    bool text = false, files = false, png = false;
    IEnumFORMATETC* formats = nullptr;
    if (data->EnumFormatEtc(DATADIR_GET, &formats) == S_OK && formats != nullptr) {
        FORMATETC format;
        ULONG fetched = 0;
        for (int guard = 0; guard < 1024 && formats->Next(1, &format, &fetched) == S_OK && fetched == 1;
             ++guard) {
            text = text || format.cfFormat == CF_UNICODETEXT;
            files = files || format.cfFormat == CF_HDROP;
            png = png || format.cfFormat == XdndPngFormat();
        }
        formats->Release();
    }
    std::vector<XdndKind> kinds;
    if (files) kinds.push_back(XdndKind::kFiles);
    if (png) kinds.push_back(XdndKind::kPng);
    if (text) kinds.push_back(XdndKind::kText);
    return kinds;
}

// The bytes of one format of the data object.
bool DataOf(IDataObject* data, UINT format, std::vector<uint8_t>& r_bytes)
{
    FORMATETC request{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK) return false;
    bool ok = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        if (bytes != nullptr) {
            r_bytes.assign(bytes, bytes + GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ok = true;
        }
    }
    ReleaseStgMedium(&medium);
    return ok;
}

// The drag's data in the form of a type of `kind`.
bool Render(IDataObject* data, XdndKind kind, std::string& r_bytes)
{
    std::vector<uint8_t> bytes;
    switch (kind) {
    case XdndKind::kText: {
        if (!DataOf(data, CF_UNICODETEXT, bytes)) return false;
        std::u16string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text += char16_t(bytes[i] | bytes[i + 1] << 8);
        // The text ends at its terminator.
        const size_t end = text.find(u'\0');
        if (end != std::u16string::npos) text.resize(end);
        r_bytes = XdndUtf8FromText(text);
        return true;
    }
    case XdndKind::kFiles: {
        std::u16string names;
        if (!DataOf(data, CF_HDROP, bytes) || !XdndNamesFromFileBlock(bytes.data(), bytes.size(), names))
            return false;
        r_bytes = XdndUriListFromFileNames(names);
        return !r_bytes.empty();
    }
    case XdndKind::kPng:
        if (!DataOf(data, XdndPngFormat(), bytes)) return false;
        r_bytes.assign(bytes.begin(), bytes.end());
        return true;
    case XdndKind::kNone:
        break;
    }
    return false;
}

// Data larger than one request is handed over in pieces: the requestor is told the size with an
// INCR property, and each time it deletes the property the next piece is written, an empty one
// last. A requestor that stops taking pieces is given up after a while.
struct PieceTransfer
{
    Window requestor;
    Atom property, type;
    long mask; // what the process selected on the requestor's window before
    std::string bytes;
    size_t sent = 0;
    std::chrono::steady_clock::time_point deadline;
};

constexpr size_t kMaxPieceTransfers = 4;
constexpr size_t kPieceSize = 256u << 10;
constexpr int kPieceWait = 3000;

std::vector<PieceTransfer>& PieceTransfers()
{
    static std::vector<PieceTransfer> s_transfers;
    return s_transfers;
}

} // namespace

size_t XdndLargestRequestBytes(Display* display)
{
    return size_t(std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display))) * 4 - 1024;
}

namespace {

void EndPieceTransfer(Display* display, size_t index)
{
    std::vector<PieceTransfer>& transfers = PieceTransfers();
    const PieceTransfer ended = std::move(transfers[index]);
    transfers.erase(transfers.begin() + std::ptrdiff_t(index));
    for (const PieceTransfer& other : transfers)
        if (other.requestor == ended.requestor) return;
    XSelectInput(display, ended.requestor, ended.mask);
}

} // namespace

bool XdndStartPieceTransfer(Display* display, const XSelectionRequestEvent& request, Atom property,
                            std::string bytes)
{
    std::vector<PieceTransfer>& transfers = PieceTransfers();
    if (transfers.size() >= kMaxPieceTransfers) return false;
    for (const PieceTransfer& other : transfers)
        if (other.requestor == request.requestor && other.property == property) return false;
    // The mask the process holds on the window already (the requestor may be one of its own).
    long mask = NoEventMask;
    bool shared = false;
    for (const PieceTransfer& other : transfers)
        if (other.requestor == request.requestor) mask = other.mask, shared = true;
    if (!shared) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, request.requestor, &attributes) == 0) return false;
        mask = attributes.your_event_mask;
        XSelectInput(display, request.requestor, mask | PropertyChangeMask);
    }
    const long size = long(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
    XChangeProperty(display, request.requestor, property, XdndAtomsOf(display).incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers.push_back(
        PieceTransfer{request.requestor, property, request.target, mask, std::move(bytes), 0,
                      std::chrono::steady_clock::now() + std::chrono::milliseconds(kPieceWait)});
    return true;
}

namespace {

// The requestor took a piece (deleted the property): the next one is written.
bool ContinuePieceTransfer(Display* display, const XPropertyEvent& event)
{
    std::vector<PieceTransfer>& transfers = PieceTransfers();
    for (size_t i = 0; i < transfers.size(); ++i) {
        PieceTransfer& transfer = transfers[i];
        if (transfer.requestor != event.window || transfer.property != event.atom) continue;
        const size_t size = std::min(std::min(kPieceSize, XdndLargestRequestBytes(display)),
                                     transfer.bytes.size() - transfer.sent);
        XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(transfer.bytes.data() + transfer.sent),
                        int(size));
        transfer.sent += size;
        transfer.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPieceWait);
        // The empty piece ends the data.
        if (size == 0) EndPieceTransfer(display, i);
        XFlush(display);
        return true;
    }
    return false;
}

// Answers another program's request for the drag data (caller holds the lock).
void Serve(Display* display, const XSelectionRequestEvent& request)
{
    const XdndAtoms& atoms = XdndAtomsOf(display);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    // Requestors of old name the target as the property.
    const Atom property = request.property != None ? request.property : request.target;
    XdndOutgoingDrag::State* drag = g_drag;
    if (drag != nullptr && drag->data != nullptr && request.selection == atoms.selection) {
        if (request.target == atoms.targets) {
            std::vector<long> types{long(atoms.targets)};
            for (const auto& offer : drag->offers)
                types.push_back(long(offer.first));
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
            reply.xselection.property = property;
        } else {
            for (const auto& offer : drag->offers) {
                if (offer.first != request.target) continue;
                std::string bytes;
                if (!Render(drag->data, offer.second, bytes)) break;
                if (XdndPutRequestedBytes(display, request, property, std::move(bytes)))
                    reply.xselection.property = property;
                break;
            }
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

} // namespace

void XdndSourceExpire(Display* display)
{
    std::vector<PieceTransfer>& transfers = PieceTransfers();
    if (transfers.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = transfers.size(); i-- > 0;)
        if (now > transfers[i].deadline) EndPieceTransfer(display, i);
}

bool XdndSourceTranslate(Display* display, XEvent& event)
{
    const Window helper = XdndHelperWindow(display);
    XdndSourceExpire(display);
    if (event.type == SelectionRequest && event.xselectionrequest.owner == helper) {
        Serve(display, event.xselectionrequest);
        return true;
    }
    if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
        ContinuePieceTransfer(display, event.xproperty))
        return true;
    if (event.type != ClientMessage || event.xclient.window != helper) return false;
    const XdndAtoms& atoms = XdndAtomsOf(display);
    XdndOutgoingDrag::State* drag = g_drag;
    // Answers from windows the drag is not over are stale.
    if (drag == nullptr || event.xclient.format != 32) return true;
    const bool status = event.xclient.message_type == atoms.status;
    if (!status && event.xclient.message_type != atoms.finished) return true;
    const XdndMessage message =
        XdndReadMessage(status ? XdndMessageKind::kStatus : XdndMessageKind::kFinished, event.xclient.data.l);
    // A target behind a proxy may answer as either.
    if (drag->target == 0 ||
        (Window(message.window) != drag->target && Window(message.window) != drag->deliver))
        return true;
    if (status) {
        drag->awaiting = false;
        drag->accepted = message.accepted;
        drag->status_action = Atom(message.action);
    } else {
        drag->finished = true;
        drag->finished_accepted = message.accepted;
        drag->finished_action = Atom(message.action);
    }
    return true;
}

XdndOutgoingDrag::XdndOutgoingDrag(IDataObject* data, DWORD allowed) : m_state(new (std::nothrow) State)
{
    if (m_state == nullptr) return;
    m_state->display = X11Display();
    m_state->data = data;
    m_state->allowed = allowed;
    if (m_state->display == nullptr) return;
    data->AddRef();
}

XdndOutgoingDrag::~XdndOutgoingDrag()
{
    if (m_state == nullptr) return;
    Display* display = m_state->display;
    if (display != nullptr) {
        Leave();
        Lock lock(Windows().lock);
        if (m_state->grab != 0) XUngrabPointer(display, CurrentTime);
        if (m_state->started) {
            const Window helper = XdndHelperWindow(display);
            if (XGetSelectionOwner(display, XdndAtomsOf(display).selection) == helper)
                XSetSelectionOwner(display, XdndAtomsOf(display).selection, None, m_state->time);
            XFlush(display);
        }
        if (g_drag == m_state) g_drag = nullptr;
        m_state->data->Release();
    }
    delete m_state;
}

bool XdndOutgoingDrag::Track(POINT point, DWORD key_state, bool outside)
{
    State* drag = m_state;
    if (drag == nullptr || drag->display == nullptr) return false;
    Display* display = drag->display;
    const XdndAtoms& atoms = XdndAtomsOf(display);
    Lock lock(Windows().lock);
    const Window helper = XdndHelperWindow(display);
    int version = 0;
    Window deliver = 0;
    const Window under = outside ? FindTarget(display, point, version, deliver) : 0;
    if (under != drag->target || (under != 0 && deliver != drag->deliver)) {
        if (drag->target != 0)
            XdndSendVia(display, drag->deliver, drag->target, atoms.leave, long(helper), 0, 0, 0, 0);
        drag->target = 0;
        if (under == 0) return false;
        if (!drag->started) {
            drag->started = true;
            g_drag = drag;
            for (XdndKind kind : KindsOf(drag->data))
                for (std::string_view type : XdndTypesOfKind(kind))
                    drag->offers.emplace_back(XInternAtom(display, std::string(type).c_str(), False), kind);
            std::vector<long> types, actions;
            for (const auto& offer : drag->offers)
                types.push_back(long(offer.first));
            for (XdndAction action : {XdndAction::kCopy, XdndAction::kMove, XdndAction::kLink})
                if ((XdndEffectOfAction(action) & drag->allowed) != 0)
                    actions.push_back(long(XdndAtomOfAction(display, action)));
            XChangeProperty(display, helper, atoms.type_list, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
            XChangeProperty(display, helper, atoms.action_list, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(actions.data()), int(actions.size()));
            drag->time = XdndServerTime(display);
            XSetSelectionOwner(display, atoms.selection, helper, drag->time);
            // The pointer stays with the drag while it is over other programs: the window the
            // drag started from (the one holding the mouse, else the active one) takes its events.
            WindowState& windows = Windows();
            WindowRecord* from = FindWindow(windows.capture != nullptr ? windows.capture : windows.active);
            while (from != nullptr && from->parent != nullptr)
                from = FindWindow(from->parent);
            if (from != nullptr && from->x_window != 0 &&
                XGrabPointer(display, Window(from->x_window), False,
                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, None, None, drag->time) == GrabSuccess)
                drag->grab = Window(from->x_window);
        }
        drag->target = under;
        drag->deliver = deliver;
        drag->version = std::min(version, kXdndVersion);
        drag->awaiting = drag->accepted = false;
        drag->status_action = None;
        long types[3] = {0, 0, 0};
        for (size_t i = 0; i < drag->offers.size() && i < 3; ++i)
            types[i] = long(drag->offers[i].first);
        XdndSendVia(display, deliver, under, atoms.enter, long(helper),
                    long(drag->version) << 24 | (drag->offers.size() > 3 ? 1 : 0), types[0], types[1],
                    types[2]);
    }
    if (drag->target == 0) return false;
    if (!drag->awaiting) {
        drag->asked = XdndAtomOfAction(display, XdndActionForKeys(drag->allowed, key_state));
        drag->awaiting = true;
        XdndSendVia(display, drag->deliver, drag->target, atoms.position, long(helper), 0,
                    long((uint32_t(uint16_t(point.x)) << 16) | uint16_t(point.y)), long(drag->time),
                    long(drag->asked));
    }
    XdndWait(display, kStatusWait, [drag] { return !drag->awaiting || drag->target == 0; });
    return true;
}

DWORD XdndOutgoingDrag::Effect() const
{
    const State* drag = m_state;
    if (drag == nullptr || drag->target == 0 || !drag->accepted) return DROPEFFECT_NONE;
    const DWORD effect =
        XdndEffectOfAction(XdndActionOfAtom(drag->display, drag->status_action)) & drag->allowed;
    // A target taking a private action takes the one asked for.
    return effect != DROPEFFECT_NONE
               ? effect
               : XdndEffectOfAction(XdndActionOfAtom(drag->display, drag->asked)) & drag->allowed;
}

DWORD XdndOutgoingDrag::Drop()
{
    State* drag = m_state;
    if (drag == nullptr || drag->display == nullptr || drag->target == 0) return DROPEFFECT_NONE;
    Display* display = drag->display;
    Lock lock(Windows().lock);
    XdndWait(display, kDropStatusWait, [drag] { return !drag->awaiting; });
    const DWORD shown = Effect();
    if (shown == DROPEFFECT_NONE) {
        Leave();
        return DROPEFFECT_NONE;
    }
    drag->finished = false;
    XdndSendVia(display, drag->deliver, drag->target, XdndAtomsOf(display).drop,
                long(XdndHelperWindow(display)), 0, long(drag->time), 0, 0);
    // The target reads the data meanwhile; the selection is served from the event stream.
    const bool finished = XdndWait(display, kFinishWait, [drag] { return drag->finished; });
    drag->target = 0;
    if (!finished || drag->version < 5) return shown;
    if (!drag->finished_accepted) return DROPEFFECT_NONE;
    const DWORD taken = XdndEffectOfAction(XdndActionOfAtom(display, drag->finished_action)) & drag->allowed;
    return taken != DROPEFFECT_NONE ? taken : shown;
}

void XdndOutgoingDrag::Leave()
{
    State* drag = m_state;
    if (drag == nullptr || drag->display == nullptr || drag->target == 0) return;
    Lock lock(Windows().lock);
    XdndSendVia(drag->display, drag->deliver, drag->target, XdndAtomsOf(drag->display).leave,
                long(XdndHelperWindow(drag->display)), 0, 0, 0, 0);
    drag->target = 0;
}

bool XdndPutRequestedBytes(Display* display, const XSelectionRequestEvent& request, Atom property,
                           std::string bytes)
{
    if (bytes.size() > XdndLargestRequestBytes(display))
        return XdndStartPieceTransfer(display, request, property, std::move(bytes));
    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    return true;
}

} // namespace zt_win32
