// Drops from other programs over the X drag protocol: the process's top-level windows that hold a
// drop target are marked as taking drops; a foreign source's messages reach the window's drop
// target through the window's message queue, with a data object whose formats come from the types
// the source offers and whose data is read from the source through the drag selection on demand.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <deque>
#include <memory>
#include <new>
#include <set>

#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/xdnd_private.h"
#include "platform/win32/src/xdnd_x11.h"

namespace zt_win32 {

// Takes X events in XdndTranslate and turns a foreign source's enter, position, leave and drop
// messages into IDropTarget calls. Messages are queued under the window lock and a message is
// posted to a hidden runner window; its procedure drains the queue on its own thread with no lock
// held, so targets may run arbitrary code. One Incoming record carries the drag from enter to its
// end, and a ForeignSource shared with the data object tells that object whether the drag still
// lasts. GetData converts the drag selection into a property of the helper window and pumps events
// until XdndTranslate records the answer. XdndSetAware must have marked a top-level window before
// its messages count.
typedef std::unique_lock<std::recursive_mutex> Lock;

// ---- Shared by both sides.

const XdndAtoms& XdndAtomsOf(Display* display)
{
    // Interned once, through the display of the first call; later calls return the same atoms
    // whatever display they pass. The False arguments make the server create names it does not
    // know yet, so no field stays None for lack of an earlier user.
    static const XdndAtoms s_atoms = [display] {
        XdndAtoms atoms;
        atoms.aware = XInternAtom(display, "XdndAware", False);
        atoms.enter = XInternAtom(display, "XdndEnter", False);
        atoms.position = XInternAtom(display, "XdndPosition", False);
        atoms.status = XInternAtom(display, "XdndStatus", False);
        atoms.leave = XInternAtom(display, "XdndLeave", False);
        atoms.drop = XInternAtom(display, "XdndDrop", False);
        atoms.finished = XInternAtom(display, "XdndFinished", False);
        atoms.selection = XInternAtom(display, "XdndSelection", False);
        atoms.type_list = XInternAtom(display, "XdndTypeList", False);
        atoms.action_list = XInternAtom(display, "XdndActionList", False);
        atoms.copy = XInternAtom(display, "XdndActionCopy", False);
        atoms.move = XInternAtom(display, "XdndActionMove", False);
        atoms.link = XInternAtom(display, "XdndActionLink", False);
        atoms.ask = XInternAtom(display, "XdndActionAsk", False);
        atoms.targets = XInternAtom(display, "TARGETS", False);
        atoms.incr = XInternAtom(display, "INCR", False);
        atoms.transfer = XInternAtom(display, "ZT_XDND_TRANSFER", False);
        atoms.stamp = XInternAtom(display, "ZT_XDND_TIME", False);
        atoms.proxy = XInternAtom(display, "XdndProxy", False);
        return atoms;
    }();
    return s_atoms;
}

// Returns the one window that receives converted data and time stamps, made on first use and kept
// from then on. It selects PropertyChangeMask because both XdndServerTime and the counting of
// pieces in XdndTranslate depend on its property notifications.
Window XdndHelperWindow(Display* display)
{
    static Window s_window = 0;
    if (s_window != 0) return s_window;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    attributes.override_redirect = True;
    // An InputOnly window must have depth 0 and border width 0, or the server refuses it. It is
    // not mapped here, so it serves purely as a holder of properties and a requestor of
    // selections.
    s_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
    return s_window;
}

UINT XdndPngFormat()
{
    static const UINT s_format = RegisterClipboardFormatW(u"PNG");
    return s_format;
}

// Tells drags that start in this process from foreign ones. The test for 0 matters because a
// record without an X window may hold 0 and would otherwise match an empty argument.
bool XdndIsOwnWindow(Window window)
{
    for (auto& entry : Windows().windows)
        if (entry.second->x_window == window && window != 0) return true;
    return false;
}

Atom XdndAtomOfAction(Display* display, XdndAction action)
{
    const XdndAtoms& atoms = XdndAtomsOf(display);
    switch (action) {
    case XdndAction::kCopy:
        return atoms.copy;
    case XdndAction::kMove:
        return atoms.move;
    case XdndAction::kLink:
        return atoms.link;
    case XdndAction::kNone:
        break;
    }
    return None;
}

// An atom that is neither None, move nor link counts as copy, the ask action included. A caller
// that must treat ask differently has to compare the atom itself, as RunPosition does.
XdndAction XdndActionOfAtom(Display* display, Atom atom)
{
    const XdndAtoms& atoms = XdndAtomsOf(display);
    if (atom == None) return XdndAction::kNone;
    if (atom == atoms.move) return XdndAction::kMove;
    if (atom == atoms.link) return XdndAction::kLink;
    return XdndAction::kCopy;
}

void XdndSend(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XdndSendVia(display, to, to, type, l0, l1, l2, l3, l4);
}

// Delivers the message to one window while its window field names another, which is what a proxy
// needs: it receives the event but still learns which window is meant. XdndSend is the plain case
// where both are the same.
void XdndSendVia(Display* display, Window deliver, Window window, Atom type, long l0, long l1, long l2,
                 long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty event mask the server hands the event to the client that created the
    // destination window, whatever events that client selected. The flush sends it off now rather
    // than with the next request.
    XSendEvent(display, deliver, False, NoEventMask, &event);
    XFlush(display);
}

// Reads a whole property of 8-bit data, at most `limit` bytes, and removes it if asked. On false
// r_bytes is untouched, but r_type is set once the request itself succeeded, so callers can tell
// an absent property (None) or a different kind of answer (INCR) from a plain failure.
bool XdndReadBytes(Display* display, Window window, Atom property, bool remove, size_t limit, Atom& r_type,
                   std::vector<unsigned char>& r_bytes)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is asked in 32-bit units; one more byte than the limit tells a longer property.
    const long units = long((limit + 4) / 4);
    if (XGetWindowProperty(display, window, property, 0, units, remove ? True : False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    // An empty property still passes: Xlib allocates one extra byte even for zero length, so data
    // is not null. That lets XdndReadPieces see the empty piece that ends a transfer. With limit
    // 10 the request is 14 / 4 = 3 units or 12 bytes, so an 11-byte property arrives whole and
    // fails on count, while a 13-byte one fails on after.
    const bool fits = type != None && format == 8 && after == 0 && count <= limit && data != nullptr;
    r_type = type;
    if (fits) r_bytes.assign(data, data + count);
    if (data != nullptr) XFree(data);
    // What was not read whole is not left behind for the next transfer. A read that reached the
    // property's end removed it already: removing it once more could take away what the source
    // writes next, as a source handing data over in pieces writes the next piece the moment it
    // sees the property go.
    if (remove && after != 0) XDeleteProperty(display, window, property);
    return fits;
}

// Reads a list of 32-bit items such as atoms. Unlike XdndReadBytes it does not look at what
// remains after the read, so a list longer than `limit` gives its first `limit` items and still
// succeeds. On failure r_items keeps its old content.
bool XdndReadItems(Display* display, Window window, Atom property, size_t limit,
                   std::vector<unsigned long>& r_items)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, long(limit), False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
        return false;
    const bool fits = type != None && format == 32 && count <= limit && data != nullptr;
    // Xlib hands 32-bit items as longs.
    if (fits) {
        // Where long has 64 bits, an item with its top bit set can come sign-extended, for example
        // 0x80000001 as 0xFFFFFFFF80000001. The mask below restores the 32-bit value so that it
        // compares equal to an atom.
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        r_items.clear();
        for (unsigned long i = 0; i < count; ++i)
            r_items.push_back(items[i] & 0xFFFFFFFFul);
    }
    if (data != nullptr) XFree(data);
    return fits;
}

// Gets a real server time by provoking an event that carries one. The call blocks until the
// notification is there.
Time XdndServerTime(Display* display)
{
    const Window helper = XdndHelperWindow(display);
    const Atom stamp = XdndAtomsOf(display).stamp;
    // Appending zero bytes leaves the property's content as it is but still makes the server send
    // a PropertyNotify.
    XChangeProperty(display, helper, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // The server always answers a property change with its notification; other changes of the
    // window's properties are passed over.
    do
        XWindowEvent(display, helper, PropertyChangeMask, &event);
    while (event.xproperty.atom != stamp);
    return event.xproperty.time;
}

// One step of a wait: sleeps until the connection has something or the time is over, then handles
// events and lets the source side expire what is due. The result says whether something was there,
// not whether the awaited event came; XdndReadPieces and ReadFromSource test their own condition
// through XdndWait.
bool XdndWaitSome(Display* display, int milliseconds)
{
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    // XPending comes first because events Xlib has already read into its own queue no longer make
    // the socket readable; poll alone would sleep although there is work. XPending also flushes
    // pending requests.
    const bool ready = XPending(display) > 0 || poll(&descriptor, 1, milliseconds) > 0;
    X11PumpEvents();
    XdndSourceExpire(display);
    return ready;
}

// Collects data sent by the INCR protocol: the source writes a piece, the reader takes and deletes
// it, and that deletion asks for the next, until an empty piece ends the data. `pieces` is a
// reference to the counter XdndTranslate raises while the wait pumps events, so it changes during
// this call. On false r_bytes is empty.
bool XdndReadPieces(Display* display, Window window, Atom property, const unsigned& pieces,
                    std::vector<unsigned char>& r_bytes)
{
    // Two limits hold together: each piece has its own wait, and the whole transfer has this
    // deadline, so a source that keeps sending tiny pieces in time cannot hold the caller without
    // end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kXdndPiecesWait);
    r_bytes.clear();
    // Sends out the caller's deletion of the INCR property, which is the signal for the source to
    // write its first piece.
    XFlush(display);
    for (unsigned seen = pieces;;) {
        if (!XdndWait(display, kXdndConversionWait, [&pieces, seen] { return pieces != seen; }) ||
            std::chrono::steady_clock::now() > deadline)
            break;
        // Taken before the read, so a piece announced later makes the counter differ again and
        // wakes the next wait at once.
        seen = pieces;
        Atom type = None;
        std::vector<unsigned char> piece;
        // The limit is what is left of the total, so the sum of all pieces stays within
        // kXdndMaxTransfer. Once the total is used up the limit is 0, and the closing empty piece
        // still fits.
        if (!XdndReadBytes(display, window, property, true, kXdndMaxTransfer - r_bytes.size(), type, piece)) {
            // A notification of a piece already taken finds nothing; anything else ends the data.
            if (type == None) continue;
            break;
        }
        if (piece.empty()) return true;
        r_bytes.insert(r_bytes.end(), piece.begin(), piece.end());
    }
    // A partial result is thrown away with its memory, and the property is removed so that a
    // leftover piece is not there when the next conversion uses it.
    r_bytes.clear();
    r_bytes.shrink_to_fit();
    XDeleteProperty(display, window, property);
    XFlush(display);
    return false;
}

// ---- Drops from other programs.

namespace {

// The source of a foreign drag, as its data object reads from it; `live` ends with the drag.
struct ForeignSource
{
    Window source = 0;
    Time time = CurrentTime;
    bool live = true;
};

// Ties a clipboard format shown to the target to the X type that is asked of the source for it;
// `kind` picks the translation between the two in Rendered.
struct Offer
{
    UINT format;
    XdndKind kind;
    Atom type;
};

// The answer to the last conversion of the drag data, kept until the reader takes it, and the
// count of the pieces written since for data handed over in pieces.
struct Conversion
{
    bool arrived = false;
    Atom property = None;
    unsigned pieces = 0;
};

// The runner's message: the drops of other programs that came since it last ran are due.
constexpr UINT kRunDropsMessage = WM_USER + 1;
constexpr size_t kMaxPending = 256;

// One translated message waiting for the runner. Types and actions are already resolved at this
// point, so running an enter needs no further request to the source.
struct PendingEvent
{
    XdndMessageKind kind;
    XdndMessage message;
    Window window; // the process's top-level X window it came to
    HWND top;      // its window
    std::vector<Offer> offers;
    DWORD listed = 0; // enter: the effects of the source's action list
};

// The drag being handled, from RunEnter to EndIncoming. It owns one reference each to `data` and
// `target`. `allowed` is what the source permits and `effect` the last answer given to it; RunDrop
// delivers a drop just when that answer was not none.
struct Incoming
{
    bool active = false;
    Window source = 0, window = 0;
    HWND top = nullptr;
    int version = 0;
    std::vector<Offer> offers;
    DWORD listed = 0;
    std::shared_ptr<ForeignSource> link;
    IDataObject* data = nullptr;
    IDropTarget* target = nullptr;
    DWORD allowed = DROPEFFECT_NONE, effect = DROPEFFECT_NONE;
    POINTL point{0, 0};
};

// `pending`, `aware`, `runner` and `conversion` are used under the window lock. `incoming` is
// touched by the runner's calls, which do not hold that lock around the target's methods.
struct TargetState
{
    // The hidden window whose messages run the drops, on the thread that registered the first
    // target; the pending drops reach it in order.
    HWND runner = nullptr;
    std::set<Window> aware;
    std::deque<PendingEvent> pending;
    Conversion conversion;
    Incoming incoming;
};

TargetState& Targets()
{
    static TargetState s_state;
    return s_state;
}

UINT FormatOfKind(XdndKind kind)
{
    switch (kind) {
    case XdndKind::kText:
        return CF_UNICODETEXT;
    case XdndKind::kFiles:
        return CF_HDROP;
    case XdndKind::kPng:
        return XdndPngFormat();
    case XdndKind::kNone:
        break;
    }
    return 0;
}

// The formats of the offered types: the first type of each kind this side knows.
std::vector<Offer> OffersOf(Display* display, const std::vector<unsigned long>& types)
{
    std::vector<Offer> offers;
    for (unsigned long type : types) {
        // Three is the number of kinds FormatOfKind maps, so with three offers nothing new can
        // come and the remaining names need not be fetched from the server.
        if (type == None || offers.size() == 3) continue;
        char* name = XGetAtomName(display, Atom(type));
        if (name == nullptr) continue;
        const XdndKind kind = XdndKindOfType(name);
        XFree(name);
        // A type of no known kind starts as already known, which skips it by the same test as a
        // duplicate.
        bool known = kind == XdndKind::kNone;
        for (const Offer& offer : offers)
            known = known || offer.kind == kind;
        if (!known) offers.push_back(Offer{FormatOfKind(kind), kind, Atom(type)});
    }
    return offers;
}

// Turns the source's bytes into the memory block of the Windows format. Text is taken as UTF-8 and
// image data passes unchanged; a URI list that yields no file name sets r_ok to false, so the
// target gets an error rather than an empty file list.
std::vector<uint8_t> Rendered(XdndKind kind, const std::vector<unsigned char>& bytes, bool& r_ok)
{
    r_ok = true;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (kind == XdndKind::kText) {
        return XdndBlockOfText(XdndTextFromUtf8(view));
    }
    if (kind == XdndKind::kFiles) {
        const std::u16string names = XdndFileNamesFromUriList(view);
        r_ok = !names.empty();
        return r_ok ? XdndFileBlockFromNames(names) : std::vector<uint8_t>();
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads one type of the drag data from the source (caller holds the window lock).
bool ReadFromSource(Display* display, const ForeignSource& source, const Offer& offer,
                    std::vector<unsigned char>& r_bytes)
{
    const XdndAtoms& atoms = XdndAtomsOf(display);
    const Window helper = XdndHelperWindow(display);
    Conversion& conversion = Targets().conversion;
    // Must be reset before the request, otherwise the answer to an earlier conversion would end
    // the wait at once. The old property goes for the same reason: its bytes could be taken for
    // the new data.
    conversion = Conversion{};
    XDeleteProperty(display, helper, atoms.transfer);
    XConvertSelection(display, atoms.selection, offer.type, atoms.transfer, helper, source.time);
    XFlush(display);
    if (!XdndWait(display, kXdndConversionWait, [&conversion] { return conversion.arrived; })) return false;
    if (conversion.property == None) return false;
    Atom type = None;
    // For data in pieces this read returns false, since the INCR property does not hold 8-bit
    // items, but it sets the type and removes the property. That removal starts the transfer, so
    // the type has to be tested before the result is used.
    const bool read = XdndReadBytes(display, helper, atoms.transfer, true, kXdndMaxTransfer, type, r_bytes);
    if (type == atoms.incr)
        return XdndReadPieces(display, helper, atoms.transfer, conversion.pieces, r_bytes);
    return read;
}

class ForeignEnumerator;

// The data of another program's drag: the formats of its offers, read through the drag selection
// when asked for, as long as the drag lasts.
class ForeignDataObject final : public IDataObject
{
public:
    ForeignDataObject(std::vector<Offer> offers, std::shared_ptr<ForeignSource> source)
        : m_offers(std::move(offers)), m_source(std::move(source))
    {}

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDataObject)) {
            *r_object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *r_object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* r_medium) override
    {
        if (format == nullptr || r_medium == nullptr) return E_INVALIDARG;
        if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
        const Offer* offer = Find(format->cfFormat);
        if (offer == nullptr) return DV_E_FORMATETC;
        // Held through the whole conversion, waiting included, because the answer is written into
        // the shared Conversion record and a second reader would reset it.
        Lock lock(Windows().lock);
        Display* display = X11Display();
        std::vector<unsigned char> bytes;
        // The live test comes before the read: after the drag has ended, a kept object still lists
        // its formats but delivers no data.
        if (display == nullptr || !m_source->live || !ReadFromSource(display, *m_source, *offer, bytes))
            return DV_E_FORMATETC;
        bool ok = false;
        const std::vector<uint8_t> block = Rendered(offer->kind, bytes, ok);
        if (!ok) return DV_E_FORMATETC;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
        void* target = memory != nullptr ? GlobalLock(memory) : nullptr;
        if (target == nullptr) {
            if (memory != nullptr) GlobalFree(memory);
            return E_OUTOFMEMORY;
        }
        std::copy(block.begin(), block.end(), static_cast<uint8_t*>(target));
        GlobalUnlock(memory);
        r_medium->tymed = TYMED_HGLOBAL;
        r_medium->hGlobal = memory;
        // With no release object given, the receiver owns the memory and frees it, as
        // ReleaseStgMedium does.
        r_medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_TYMED; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        if (format == nullptr) return E_INVALIDARG;
        // Answered from the offers alone, without asking the source, so S_OK does not promise that
        // GetData will succeed.
        return Find(format->cfFormat) != nullptr ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* r_format) override
    {
        if (format == nullptr || r_format == nullptr) return E_INVALIDARG;
        *r_format = *format;
        r_format->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator) override;
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IEnumSTATDATA** r_enumerator) override
    {
        if (r_enumerator != nullptr) *r_enumerator = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

    const std::vector<Offer>& Offers() const { return m_offers; }

private:
    ~ForeignDataObject() = default;

    const Offer* Find(CLIPFORMAT format) const
    {
        for (const Offer& offer : m_offers)
            if (offer.format == format) return &offer;
        return nullptr;
    }

    ULONG m_references = 1;
    std::vector<Offer> m_offers;
    std::shared_ptr<ForeignSource> m_source;
};

// Walks the offers of its data object by index and keeps that object alive with a reference. The
// offers do not change after construction, so an index stays valid; clones start at the current
// position and then move on their own.
class ForeignEnumerator final : public IEnumFORMATETC
{
public:
    ForeignEnumerator(ForeignDataObject* owner, ULONG index) : m_owner(owner), m_index(index)
    {
        m_owner->AddRef();
    }

    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (r_object == nullptr) return E_POINTER;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IEnumFORMATETC)) {
            *r_object = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *r_object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Next(ULONG count, FORMATETC* r_formats, ULONG* r_fetched) override
    {
        const std::vector<Offer>& offers = m_owner->Offers();
        // The caller may leave out the count of delivered items just when it asks for no more than
        // one, since the result code then says it all.
        if (r_formats == nullptr || (count > 1 && r_fetched == nullptr)) return S_FALSE;
        ULONG delivered = 0;
        for (; delivered < count && m_index < offers.size(); ++delivered, ++m_index)
            r_formats[delivered] = {CLIPFORMAT(offers[m_index].format), nullptr, DVASPECT_CONTENT, -1,
                                    TYMED_HGLOBAL};
        if (r_fetched != nullptr) *r_fetched = delivered;
        // S_FALSE marks a short delivery, not a failure: with three offers, index 2 and a count of
        // 2, one item is written, r_fetched is 1 and the index ends at 3.
        return delivered == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const size_t total = m_owner->Offers().size();
        // Skipping past the end stops at the end: from index 1 of 3, a skip of 5 leaves index 3
        // and returns S_FALSE.
        if (m_index + size_t(count) > total) {
            m_index = ULONG(total);
            return S_FALSE;
        }
        m_index += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_index = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** r_enumerator) override
    {
        if (r_enumerator == nullptr) return E_INVALIDARG;
        *r_enumerator = new (std::nothrow) ForeignEnumerator(m_owner, m_index);
        return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~ForeignEnumerator() { m_owner->Release(); }

    ULONG m_references = 1;
    ForeignDataObject* m_owner;
    ULONG m_index;
};

HRESULT ForeignDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** r_enumerator)
{
    if (r_enumerator == nullptr) return E_INVALIDARG;
    *r_enumerator = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    *r_enumerator = new (std::nothrow) ForeignEnumerator(this, 0);
    return *r_enumerator != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Leaves out windows being destroyed, so a late message for one finds no record and is dropped.
// The pointer is good while the caller holds the lock.
WindowRecord* RecordOfXWindow(Window window)
{
    for (auto& entry : Windows().windows)
        if (entry.second->x_window == window && !entry.second->destroying) return entry.second.get();
    return nullptr;
}

// Atoms other than copy, move and link add nothing: a list of copy, ask and move gives 1 | 2 = 3.
DWORD EffectsOfAtoms(Display* display, const std::vector<unsigned long>& atoms)
{
    const XdndAtoms& names = XdndAtomsOf(display);
    DWORD effects = DROPEFFECT_NONE;
    for (unsigned long atom : atoms) {
        if (atom == names.copy) effects |= DROPEFFECT_COPY;
        if (atom == names.move) effects |= DROPEFFECT_MOVE;
        if (atom == names.link) effects |= DROPEFFECT_LINK;
    }
    return effects;
}

// Takes a client message of a foreign drag to one of the process's windows (caller holds the lock).
bool TranslateTargetMessage(Display* display, XClientMessageEvent& event)
{
    const XdndAtoms& atoms = XdndAtomsOf(display);
    XdndMessageKind kind;
    if (event.message_type == atoms.enter)
        kind = XdndMessageKind::kEnter;
    else if (event.message_type == atoms.position)
        kind = XdndMessageKind::kPosition;
    else if (event.message_type == atoms.leave)
        kind = XdndMessageKind::kLeave;
    else if (event.message_type == atoms.drop)
        kind = XdndMessageKind::kDrop;
    else
        return false;
    TargetState& state = Targets();
    WindowRecord* record = RecordOfXWindow(event.window);
    // Messages for windows that never took drops are nobody's; a flood of them while the drops do
    // not run is not kept.
    if (event.format != 32 || record == nullptr || state.aware.count(event.window) == 0) return true;
    if (state.pending.size() >= kMaxPending) return true;
    PendingEvent pending{kind, XdndReadMessage(kind, event.data.l), event.window, record->handle, {}, 0};
    // A drag from one of the process's own windows is not foreign and is left out here; the window
    // in the message is the source's.
    if (pending.message.window == 0 || XdndIsOwnWindow(Window(pending.message.window))) return true;
    if (kind == XdndMessageKind::kEnter) {
        if (pending.message.version < kXdndOldestVersion) return true;
        // The message itself has room for three types. If it says there are more, the full list on
        // the source window replaces them; if that list cannot be read, the enter goes on with no
        // formats.
        std::vector<unsigned long> types(pending.message.types, pending.message.types + 3);
        if (pending.message.more_types &&
            !XdndReadItems(display, Window(pending.message.window), atoms.type_list, kXdndMaxTypes, types))
            types.clear();
        pending.offers = OffersOf(display, types);
        std::vector<unsigned long> actions;
        if (XdndReadItems(display, Window(pending.message.window), atoms.action_list, 8, actions))
            pending.listed = EffectsOfAtoms(display, actions);
    }
    // The event is stored after the runner's queue is found, so nothing piles up when there is no
    // runner to take it.
    WindowRecord* runner = FindWindow(state.runner);
    MessageQueue* queue = runner != nullptr ? QueueOf(runner->thread) : nullptr;
    if (queue == nullptr) return true;
    state.pending.push_back(std::move(pending));
    // One message is posted per event, but RunDrops empties the whole queue at the first. With
    // three events waiting, the first message handles all three and the other two find nothing to
    // do.
    MSG message{state.runner, kRunDropsMessage, 0, 0, 0, Windows().cursor};
    QueueMessage(*queue, message, {}, false);
    return true;
}

// The position and drop messages do not carry these states, so they are asked of the server at the
// time of the call. When the pointer is on another screen the query returns False and no key is
// reported.
DWORD PointerKeys(Display* display)
{
    Window root, child;
    int root_x, root_y, x, y;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y, &mask))
        return 0;
    return ((mask & Button1Mask) != 0 ? MK_LBUTTON : 0) | ((mask & ShiftMask) != 0 ? MK_SHIFT : 0) |
           ((mask & ControlMask) != 0 ? MK_CONTROL : 0) | ((mask & Mod1Mask) != 0 ? MK_ALT : 0);
}

void LeaveTarget(Incoming& incoming)
{
    if (incoming.target == nullptr) return;
    IDropTarget* target = incoming.target;
    // Cleared before the call out, so that if DragLeave leads back into this code, the target is
    // not left and released a second time.
    incoming.target = nullptr;
    target->DragLeave();
    target->Release();
}

// Also fine on an empty record. The target is told first, while the data can still be read; then
// the link is cut for whoever keeps the data object, and last the record's own reference goes.
void EndIncoming(Incoming& incoming)
{
    LeaveTarget(incoming);
    if (incoming.link != nullptr) incoming.link->live = false;
    if (incoming.data != nullptr) incoming.data->Release();
    incoming = Incoming{};
}

void Answer(Display* display, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    Lock lock(Windows().lock);
    XdndSend(display, to, type, l0, l1, l2, l3, l4);
}

void RunEnter(PendingEvent& event)
{
    Incoming& incoming = Targets().incoming;
    // A source that went away without a leave or drop message leaves its drag open; the next enter
    // closes it here, and its target gets the DragLeave it is owed.
    EndIncoming(incoming);
    auto link = std::make_shared<ForeignSource>();
    link->source = Window(event.message.window);
    incoming.data = new (std::nothrow) ForeignDataObject(std::move(event.offers), link);
    // The record stays inactive, so later positions and drops of this drag are ignored.
    if (incoming.data == nullptr) return;
    incoming.active = true;
    incoming.source = Window(event.message.window);
    incoming.window = event.window;
    incoming.top = event.top;
    // Both sides speak the lower of the two versions; RunDrop shapes the finished message by it.
    incoming.version = std::min(event.message.version, kXdndVersion);
    incoming.listed = event.listed;
    incoming.link = std::move(link);
}

void RunPosition(Display* display, const PendingEvent& event)
{
    Incoming& incoming = Targets().incoming;
    if (!incoming.active || Window(event.message.window) != incoming.source ||
        event.window != incoming.window)
        return;
    const POINT point{event.message.x, event.message.y};
    incoming.point = POINTL{point.x, point.y};
    // Conversions must carry the time of the drag's latest message, so the link is updated before
    // the target is called and may read data.
    incoming.link->time = event.message.time;
    const XdndAction asked = XdndActionOfAtom(display, event.message.action);
    // The ask action counts for nothing by itself, and the check is needed because
    // XdndActionOfAtom turns it into copy. The action list then adds its effects, and copy stands
    // in when neither gives one.
    incoming.allowed =
        (event.message.action == XdndAtomsOf(display).ask ? DROPEFFECT_NONE : XdndEffectOfAction(asked)) |
        incoming.listed;
    if (incoming.allowed == DROPEFFECT_NONE) incoming.allowed = DROPEFFECT_COPY;
    DWORD keys;
    {
        Lock lock(Windows().lock);
        keys = PointerKeys(display);
    }
    // The target of the window under the point, within the window the source is over.
    HWND under = WindowFromPoint(point);
    HWND top = under;
    for (HWND parent = top != nullptr ? GetParent(top) : nullptr; parent != nullptr;
         parent = GetParent(parent))
        top = parent;
    // A point over a window of another top-level falls back to the window the source named. The
    // returned target comes with a reference: a new target's is kept in the record, and one for
    // the current target is released below.
    IDropTarget* target = DropTargetAt(top == incoming.top ? under : incoming.top);
    DWORD effect = incoming.allowed;
    if (target != incoming.target) {
        LeaveTarget(incoming);
        incoming.target = target;
        if (target != nullptr) target->DragEnter(incoming.data, keys, incoming.point, &effect);
        // DragEnter may have changed the value, so DragOver starts again from everything allowed
        // and its answer alone decides.
        effect = incoming.allowed;
    } else if (target != nullptr) {
        target->Release();
    }
    // Every position is a move over the target, the first one too: the source shows the answer
    // to each position message at once.
    if (incoming.target != nullptr) incoming.target->DragOver(keys, incoming.point, &effect);
    // Holds the target to what the source permits: with copy and move allowed (1 | 2 = 3), an
    // answer of link (4) gives 4 & 3 = 0, and the source is told that a drop is refused.
    incoming.effect = incoming.target != nullptr ? (effect & incoming.allowed) : DROPEFFECT_NONE;
    const XdndAction action = XdndActionOfEffect(incoming.effect);
    // Bit 0 says a drop would be accepted, and bit 1 asks for position messages on every move,
    // with an empty rectangle to match. So acceptance sends 3 and refusal 2.
    Answer(display, incoming.source, XdndAtomsOf(display).status, long(incoming.window),
           (incoming.effect != DROPEFFECT_NONE ? 1 : 0) | 2, 0, 0, long(XdndAtomOfAction(display, action)));
}

void RunDrop(Display* display, const PendingEvent& event)
{
    Incoming& incoming = Targets().incoming;
    if (!incoming.active || Window(event.message.window) != incoming.source) return;
    // A drop without a time keeps that of the last position.
    if (event.message.time != 0) incoming.link->time = event.message.time;
    DWORD effect = DROPEFFECT_NONE;
    // If the last answer was a refusal, Drop is not called; the target then gets DragLeave from
    // EndIncoming, and the source still gets its finished message.
    if (incoming.target != nullptr && incoming.effect != DROPEFFECT_NONE) {
        DWORD keys;
        {
            Lock lock(Windows().lock);
            keys = PointerKeys(display);
        }
        effect = incoming.allowed;
        IDropTarget* target = incoming.target;
        // Drop takes the place of DragLeave, so the target must be out of the record before
        // EndIncoming runs.
        incoming.target = nullptr;
        target->Drop(incoming.data, keys, incoming.point, &effect);
        target->Release();
        effect &= incoming.allowed;
    }
    // Copied out because EndIncoming clears the record. The finished message follows it, since the
    // source may give up its data on receiving that message, and by then the data object must no
    // longer ask for any.
    const Window source = incoming.source, window = incoming.window;
    const int version = incoming.version;
    EndIncoming(incoming);
    const XdndAction action = XdndActionOfEffect(effect);
    // Versions before 5 know no result in the finished message.
    Answer(display, source, XdndAtomsOf(display).finished, long(window),
           version >= 5 && effect != DROPEFFECT_NONE ? 1 : 0,
           version >= 5 ? long(XdndAtomOfAction(display, action)) : 0, 0, 0);
}

// Runs the drop-target calls of the drags that reached the process's windows, in the order they
// came (no lock is held: the targets run scripts).
void RunDrops()
{
    Display* display = X11Display();
    if (display == nullptr) return;
    for (;;) {
        PendingEvent event;
        {
            Lock lock(Windows().lock);
            std::deque<PendingEvent>& pending = Targets().pending;
            if (pending.empty()) return;
            // Each event is taken out under the lock and run after it is released, so new messages
            // can be queued while a target works; the loop picks them up before it returns.
            event = std::move(pending.front());
            pending.pop_front();
        }
        switch (event.kind) {
        case XdndMessageKind::kEnter:
            RunEnter(event);
            break;
        case XdndMessageKind::kPosition:
            RunPosition(display, event);
            break;
        case XdndMessageKind::kLeave:
            if (Targets().incoming.active && Window(event.message.window) == Targets().incoming.source)
                EndIncoming(Targets().incoming);
            break;
        case XdndMessageKind::kDrop:
            RunDrop(display, event);
            break;
        default:
            break;
        }
    }
}

LRESULT CALLBACK RunnerProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != kRunDropsMessage) return DefWindowProcW(window, message, wparam, lparam);
    RunDrops();
    return 0;
}

// The runner belongs to the thread that calls this, so that thread has to keep dispatching
// messages for foreign drops to run.
HWND MakeRunner()
{
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = RunnerProcedure;
    window_class.lpszClassName = u"ZtWin32XdndRunner";
    RegisterClassExW(&window_class);
    return CreateWindowExW(0, u"ZtWin32XdndRunner", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
}

} // namespace

// Returns true when the event is used up here. The source side looks first, then client messages,
// then events of the helper window; whatever else reaches the helper window is swallowed by the
// last line.
bool XdndTranslate(Display* display, XEvent& event)
{
    if (XdndSourceTranslate(display, event)) return true;
    if (event.type == ClientMessage) return TranslateTargetMessage(display, event.xclient);
    // Counts new values and not deletions, as each read of a piece deletes the property and would
    // otherwise count as another piece.
    if (event.type == PropertyNotify && event.xproperty.window == XdndHelperWindow(display) &&
        event.xproperty.atom == XdndAtomsOf(display).transfer && event.xproperty.state == PropertyNewValue) {
        ++Targets().conversion.pieces;
        return true;
    }
    if (event.type == SelectionNotify && event.xselection.requestor == XdndHelperWindow(display)) {
        // Assigning a whole new record also sets the piece count back to 0. The write of the INCR
        // property, which came before this answer, is thus not taken for a first piece.
        if (event.xselection.selection == XdndAtomsOf(display).selection)
            Targets().conversion = Conversion{true, event.xselection.property};
        return true;
    }
    return event.xany.window == XdndHelperWindow(display);
}

// Marks or unmarks the top-level window above `window`, since that is where sources look for the
// property, and records it in the set TranslateTargetMessage checks.
void XdndSetAware(HWND window, bool aware)
{
    Display* display = X11Display();
    if (display == nullptr) return;
    HWND runner;
    {
        Lock lock(Windows().lock);
        runner = Targets().runner;
    }
    // Made without the lock held: a window's creation runs its procedure.
    if (aware && !IsWindow(runner)) runner = MakeRunner();
    Lock lock(Windows().lock);
    Targets().runner = runner;
    WindowRecord* record = FindWindow(window);
    if (display == nullptr || record == nullptr) return;
    // A child that loses its target leaves the mark in place, because other windows under the same
    // top-level may still take drops. The mark goes when the top-level itself is the argument.
    if (!aware && record->parent != nullptr) return;
    while (record != nullptr && record->parent != nullptr)
        record = FindWindow(record->parent);
    if (record == nullptr || record->x_window == 0) return;
    const Window x_window = Window(record->x_window);
    const Atom property = XdndAtomsOf(display).aware;
    if (aware) {
        // Xlib reads items of format 32 as an array of long, so the variable has to be a long even
        // though 32 bits are stored.
        const long version = kXdndVersion;
        XChangeProperty(display, x_window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
        Targets().aware.insert(x_window);
    } else {
        XDeleteProperty(display, x_window, property);
        Targets().aware.erase(x_window);
    }
    XFlush(display);
}

} // namespace zt_win32
