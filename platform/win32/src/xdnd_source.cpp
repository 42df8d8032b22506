// Drags of the process to other programs over the X drag protocol: while the pointer is over
// another program's window that takes drops, the drag loop speaks the source side (entering,
// positions, the target's status answers, leaving, dropping) and serves the drag selection from
// the drag's data object.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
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
    // The window under the pointer and what it last answered.
    Window target = 0;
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

// Another program's window under the point that takes drops, descending from the root through the
// windows under the point; none over the process's own windows.
Window FindTarget(Display* display, POINT point, int& r_version)
{
    const Window root = DefaultRootWindow(display);
    Window from = root;
    for (int depth = 0; depth < 32; ++depth) {
        int x, y;
        Window child = None;
        if (!XTranslateCoordinates(display, root, from, point.x, point.y, &x, &y, &child) || child == None)
            return 0;
        if (XdndIsOwnWindow(child) || child == XdndHelperWindow(display)) return 0;
        r_version = AwareVersion(display, child);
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
                // Data beyond what one request carries is refused rather than sent in pieces.
                const size_t limit = std::min<size_t>(
                    kXdndMaxTransfer,
                    size_t(std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display))) * 4 - 1024);
                if (Render(drag->data, offer.second, bytes) && bytes.size() <= limit) {
                    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
                    reply.xselection.property = property;
                }
                break;
            }
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

} // namespace

bool XdndSourceTranslate(Display* display, XEvent& event)
{
    const Window helper = XdndHelperWindow(display);
    if (event.type == SelectionRequest && event.xselectionrequest.owner == helper) {
        Serve(display, event.xselectionrequest);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != helper) return false;
    const XdndAtoms& atoms = XdndAtomsOf(display);
    XdndOutgoingDrag::State* drag = g_drag;
    // Answers from windows the drag is not over are stale.
    if (drag == nullptr || event.xclient.format != 32) return true;
    const bool status = event.xclient.message_type == atoms.status;
    if (!status && event.xclient.message_type != atoms.finished) return true;
    const XdndMessage message =
        XdndReadMessage(status ? XdndMessageKind::kStatus : XdndMessageKind::kFinished, event.xclient.data.l);
    if (drag->target == 0 || Window(message.window) != drag->target) return true;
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
    const Window under = outside ? FindTarget(display, point, version) : 0;
    if (under != drag->target) {
        if (drag->target != 0) XdndSend(display, drag->target, atoms.leave, long(helper), 0, 0, 0, 0);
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
        drag->version = std::min(version, kXdndVersion);
        drag->awaiting = drag->accepted = false;
        drag->status_action = None;
        long types[3] = {0, 0, 0};
        for (size_t i = 0; i < drag->offers.size() && i < 3; ++i)
            types[i] = long(drag->offers[i].first);
        XdndSend(display, under, atoms.enter, long(helper),
                 long(drag->version) << 24 | (drag->offers.size() > 3 ? 1 : 0), types[0], types[1], types[2]);
    }
    if (drag->target == 0) return false;
    if (!drag->awaiting) {
        drag->asked = XdndAtomOfAction(display, XdndActionForKeys(drag->allowed, key_state));
        drag->awaiting = true;
        XdndSend(display, drag->target, atoms.position, long(helper), 0,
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
    XdndSend(display, drag->target, XdndAtomsOf(display).drop, long(XdndHelperWindow(display)), 0,
             long(drag->time), 0, 0);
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
    XdndSend(drag->display, drag->target, XdndAtomsOf(drag->display).leave,
             long(XdndHelperWindow(drag->display)), 0, 0, 0, 0);
    drag->target = 0;
}

} // namespace zt_win32
