// The process's clipboard on the X desktop. While the process's contents are the current ones its
// hidden clipboard window owns the CLIPBOARD selection and answers other programs' requests in the
// targets below, several at once (MULTIPLE), large data in pieces (INCR), and hands them to the
// clipboard manager when the process ends; when another program owns the selection, its targets
// are read and converted into the process's clipboard formats when asked for. The text the user
// selects is offered the same way as the PRIMARY selection, in the text targets.

#include "platform/win32/src/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <string>
#include <string_view>

#include "platform/win32/src/host.h"
#include "platform/win32/src/window_private.h"
#include "platform/win32/src/xdnd_x11.h"

namespace zt_win32 {
namespace {

typedef std::unique_lock<std::recursive_mutex> Lock;

// How the bytes of a target and of the format it stands for convert into each other.
enum class Conversion
{
    kUtf8,   // UTF-8 text, and terminated UTF-16 text
    kLatin1, // Latin-1 text (characters above it given as '?'), and terminated UTF-16 text
    kFiles,  // a list of file URIs, and a file-list block
    kBytes,  // the same bytes
};

struct TargetRow
{
    const char* target;
    // The format: a predefined one, else registered by name.
    UINT predefined;
    const char16_t* name;
    Conversion conversion;
};

// Every target the clipboard speaks, in the order another program's targets are preferred for
// reading: the first row of each format that the owner offers is the one read.
const TargetRow kTargetRows[] = {
    {"UTF8_STRING", CF_UNICODETEXT, nullptr, Conversion::kUtf8},
    {"text/plain;charset=utf-8", CF_UNICODETEXT, nullptr, Conversion::kUtf8},
    {"STRING", CF_UNICODETEXT, nullptr, Conversion::kLatin1},
    {"text/html", 0, u"HTML Format", Conversion::kBytes},
    {"text/rtf", 0, u"Rich Text Format", Conversion::kBytes},
    {"application/rtf", 0, u"Rich Text Format", Conversion::kBytes},
    {"image/png", 0, u"PNG", Conversion::kBytes},
    {"image/jpeg", 0, u"JFIF", Conversion::kBytes},
    {"image/gif", 0, u"GIF", Conversion::kBytes},
    {"text/uri-list", CF_HDROP, nullptr, Conversion::kFiles},
    {"application/x-vandrolite-objects", 0, u"com.tolmar.vandrolite.objects/1", Conversion::kBytes},
    {"application/x-vandrolite-styled-text", 0, u"com.tolmar.vandrolite.text/styled/1", Conversion::kBytes},
};
constexpr size_t kTargetCount = sizeof kTargetRows / sizeof kTargetRows[0];

UINT FormatOfRow(const TargetRow& row)
{
    return row.predefined != 0 ? row.predefined : RegisterClipboardFormatW(row.name);
}

struct Offer
{
    UINT format;
    Atom target;
    Conversion conversion;
};

struct DesktopClipboard
{
    Window window = 0;
    Atom clipboard = None, targets = None, timestamp = None, transfer = None, multiple = None,
         atom_pair = None, manager = None, save_targets = None;
    // The clipboard manager answered the hand-over at the process's end.
    bool handed_over = false;
    Atom rows[kTargetCount] = {};
    // The process owns the selection since `owned_time`.
    bool owned = false;
    Time owned_time = CurrentTime;
    // The other program's window that owned the selection when last looked, and what it offers
    // (read once per owner). Window numbers come again after their program ended: the server's
    // notices of new owners (when it has the extension for them) tell each copy apart.
    Window foreign_owner = 0;
    int owner_notice = -1;
    unsigned foreign_copies = 0, copies_seen = 0;
    bool listed = false;
    std::vector<Offer> offers;
    // The answer to the process's last conversion, and the pieces written since.
    bool arrived = false;
    Atom property = None;
    unsigned pieces = 0;
    // The selected text offered as PRIMARY, since `selected_time`.
    Atom primary = None;
    bool selected = false;
    Time selected_time = CurrentTime;
    std::u16string selected_text;
    // The selection whose conversion is awaited: CLIPBOARD or PRIMARY.
    Atom awaited = None;
};

// The state, with its window and atoms made on first use (caller holds the lock).
DesktopClipboard& Desktop(Display* display)
{
    static DesktopClipboard s_state;
    if (s_state.window != 0) return s_state;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    attributes.override_redirect = True;
    s_state.window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                                   CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
    s_state.clipboard = XInternAtom(display, "CLIPBOARD", False);
    s_state.targets = XInternAtom(display, "TARGETS", False);
    s_state.timestamp = XInternAtom(display, "TIMESTAMP", False);
    s_state.transfer = XInternAtom(display, "ZT_CLIPBOARD_TRANSFER", False);
    s_state.multiple = XInternAtom(display, "MULTIPLE", False);
    s_state.atom_pair = XInternAtom(display, "ATOM_PAIR", False);
    s_state.manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    s_state.save_targets = XInternAtom(display, "SAVE_TARGETS", False);
    s_state.primary = XA_PRIMARY;
    for (size_t i = 0; i < kTargetCount; ++i)
        s_state.rows[i] = XInternAtom(display, kTargetRows[i].target, False);
    int event_base = 0, error_base = 0;
    if (XFixesQueryExtension(display, &event_base, &error_base)) {
        s_state.owner_notice = event_base + XFixesSelectionNotify;
        XFixesSelectSelectionInput(display, s_state.window, s_state.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    }
    return s_state;
}

std::u16string TextOfBlock(const std::vector<unsigned char>& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        // The text ends at its terminator.
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

// The bytes of a target from the bytes of its format; false when they convert to nothing.
bool TargetBytes(Conversion conversion, const std::vector<unsigned char>& bytes, std::string& r_bytes)
{
    switch (conversion) {
    case Conversion::kUtf8:
        r_bytes = XdndUtf8FromText(TextOfBlock(bytes));
        return true;
    case Conversion::kLatin1: {
        const std::u16string text = TextOfBlock(bytes);
        r_bytes.clear();
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i];
            // A pair of surrogates is one character.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000)
                ++i;
            r_bytes += unit <= 0xFF ? char(unit) : '?';
        }
        return true;
    }
    case Conversion::kFiles: {
        std::u16string names;
        if (!XdndNamesFromFileBlock(bytes.data(), bytes.size(), names)) return false;
        r_bytes = XdndUriListFromFileNames(names);
        return !r_bytes.empty();
    }
    case Conversion::kBytes:
        r_bytes.assign(bytes.begin(), bytes.end());
        return true;
    }
    return false;
}

// The bytes of a format from the bytes of a target another program handed over.
bool FormatBytes(Conversion conversion, const std::vector<unsigned char>& bytes,
                 std::vector<unsigned char>& r_bytes)
{
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (conversion) {
    case Conversion::kUtf8:
        r_bytes = XdndBlockOfText(XdndTextFromUtf8(view));
        return true;
    case Conversion::kLatin1: {
        std::u16string text;
        for (char c : view)
            text += char16_t(uint8_t(c));
        r_bytes = XdndBlockOfText(text);
        return true;
    }
    case Conversion::kFiles: {
        const std::u16string names = XdndFileNamesFromUriList(view);
        if (names.empty()) return false;
        const std::vector<uint8_t> block = XdndFileBlockFromNames(names);
        r_bytes.assign(block.begin(), block.end());
        return true;
    }
    case Conversion::kBytes:
        r_bytes = bytes;
        return true;
    }
    return false;
}

// Asks the owner of the selection (CLIPBOARD or PRIMARY) for `target` and reads its answer, in
// pieces when it hands it over so (caller holds the lock).
bool Convert(Display* display, DesktopClipboard& state, Atom selection, Atom target, Atom& r_type,
             std::vector<unsigned char>& r_bytes)
{
    state.arrived = false;
    state.property = None;
    state.pieces = 0;
    XDeleteProperty(display, state.window, state.transfer);
    state.awaited = selection;
    XConvertSelection(display, selection, target, state.transfer, state.window, CurrentTime);
    XFlush(display);
    if (!XdndWait(display, kXdndConversionWait, [&state] { return state.arrived; })) return false;
    if (state.property == None) return false;
    r_type = None;
    const bool read =
        XdndReadBytes(display, state.window, state.transfer, true, kXdndMaxTransfer, r_type, r_bytes);
    if (r_type == XdndAtomsOf(display).incr)
        return XdndReadPieces(display, state.window, state.transfer, state.pieces, r_bytes);
    return read;
}

// The offers of the other program that owns the clipboard: one per format, the first row of the
// table among its targets (caller holds the lock).
void ListOffers(Display* display, DesktopClipboard& state)
{
    state.listed = true;
    state.offers.clear();
    state.arrived = false;
    state.property = None;
    XDeleteProperty(display, state.window, state.transfer);
    state.awaited = state.clipboard;
    XConvertSelection(display, state.clipboard, state.targets, state.transfer, state.window, CurrentTime);
    XFlush(display);
    if (!XdndWait(display, kXdndConversionWait, [&state] { return state.arrived; }) || state.property == None)
        return;
    std::vector<unsigned long> targets;
    const bool read = XdndReadItems(display, state.window, state.transfer, kXdndMaxTypes, targets);
    XDeleteProperty(display, state.window, state.transfer);
    if (!read) return;
    for (size_t i = 0; i < kTargetCount; ++i) {
        bool offered = false;
        for (unsigned long target : targets)
            offered = offered || Atom(target) == state.rows[i];
        if (!offered) continue;
        const UINT format = FormatOfRow(kTargetRows[i]);
        bool known = format == 0;
        for (const Offer& offer : state.offers)
            known = known || offer.format == format;
        if (!known) state.offers.push_back(Offer{format, state.rows[i], kTargetRows[i].conversion});
    }
}

// Puts the process's clipboard in `target` into `property` of the requestor; false when the
// clipboard has nothing in that target (caller holds the lock).
bool Answer(Display* display, DesktopClipboard& state, const XSelectionRequestEvent& request, Atom target,
            Atom property)
{
    if (target == state.targets) {
        const std::vector<UINT> formats = ClipboardOwnFormats();
        std::vector<long> targets{long(state.targets), long(state.timestamp), long(state.multiple),
                                  long(state.save_targets)};
        for (size_t i = 0; i < kTargetCount; ++i) {
            const UINT format = FormatOfRow(kTargetRows[i]);
            for (UINT own : formats)
                if (own == format && format != 0) targets.push_back(long(state.rows[i]));
        }
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
        return true;
    }
    if (target == state.timestamp) {
        const long time = long(state.owned_time);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    if (target == state.save_targets) {
        // Only a clipboard manager asks so; the answer is the empty one that says it may.
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        return true;
    }
    for (size_t i = 0; i < kTargetCount; ++i) {
        if (state.rows[i] != target) continue;
        std::vector<unsigned char> own;
        std::string bytes;
        if (!ClipboardOwnBytes(FormatOfRow(kTargetRows[i]), own) ||
            !TargetBytes(kTargetRows[i].conversion, own, bytes))
            return false;
        XSelectionRequestEvent one = request;
        one.target = target;
        return XdndPutRequestedBytes(display, one, property, std::move(bytes));
    }
    return false;
}

// Answers several targets in one request: the requestor's property lists pairs of a target and the
// property it wants it in; a pair that gets no answer has its property replaced by None (caller
// holds the lock).
bool AnswerMultiple(Display* display, DesktopClipboard& state, const XSelectionRequestEvent& request,
                    Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, request.requestor, property, 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr || format != 32 || count % 2 != 0) {
        if (data != nullptr) XFree(data);
        return false;
    }
    std::vector<long> pairs(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
    XFree(data);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const Atom target = Atom(pairs[i]), into = Atom(pairs[i + 1]);
        // A request inside the request is not taken.
        if (into == None || target == state.multiple || !Answer(display, state, request, target, into))
            pairs[i + 1] = long(None);
    }
    XChangeProperty(display, request.requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size()));
    return true;
}

// Puts the selected text in `target` into `property` of the requestor; false for a target that is
// not text (caller holds the lock).
bool AnswerSelected(Display* display, DesktopClipboard& state, const XSelectionRequestEvent& request,
                    Atom property)
{
    if (request.target == state.targets) {
        std::vector<long> targets{long(state.targets), long(state.timestamp)};
        for (size_t i = 0; i < kTargetCount; ++i)
            if (kTargetRows[i].predefined == CF_UNICODETEXT) targets.push_back(long(state.rows[i]));
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), int(targets.size()));
        return true;
    }
    if (request.target == state.timestamp) {
        const long time = long(state.selected_time);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    for (size_t i = 0; i < kTargetCount; ++i) {
        if (state.rows[i] != request.target || kTargetRows[i].predefined != CF_UNICODETEXT) continue;
        std::string bytes;
        if (!TargetBytes(kTargetRows[i].conversion, XdndBlockOfText(state.selected_text), bytes))
            return false;
        return XdndPutRequestedBytes(display, request, property, std::move(bytes));
    }
    return false;
}

// Answers another program's request for the process's clipboard (caller holds the lock).
void Serve(Display* display, DesktopClipboard& state, const XSelectionRequestEvent& request)
{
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
    // A request from before the process took the selection is not answered with its contents.
    const bool current = state.owned && request.selection == state.clipboard &&
                         (request.time == CurrentTime || request.time >= state.owned_time);
    if (request.selection == state.primary) {
        if (state.selected && (request.time == CurrentTime || request.time >= state.selected_time) &&
            AnswerSelected(display, state, request, property))
            reply.xselection.property = property;
    } else if (current) {
        const bool answered =
            request.target == state.multiple
                ? request.property != None && AnswerMultiple(display, state, request, property)
                : Answer(display, state, request, request.target, property);
        if (answered) reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Counts a notice of the clipboard's new owner that is another program.
void TakeOwnerNotice(DesktopClipboard& state, const XEvent& event)
{
    const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notice.selection == state.clipboard && notice.owner != state.window) ++state.foreign_copies;
}

} // namespace

void X11ClipboardClaim()
{
    Display* display = X11Display();
    if (display == nullptr) return;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    state.owned_time = XdndServerTime(display);
    XSetSelectionOwner(display, state.clipboard, state.window, state.owned_time);
    state.owned = XGetSelectionOwner(display, state.clipboard) == state.window;
    state.foreign_owner = 0;
    state.listed = false;
    state.offers.clear();
    XFlush(display);
}

void X11ClipboardHandOver()
{
    Display* display = X11Display();
    if (display == nullptr) return;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    if (!state.owned || XGetSelectionOwner(display, state.clipboard) != state.window ||
        XGetSelectionOwner(display, state.manager) == None)
        return;
    // The manager reads the targets it wants while the process answers, then says it has them.
    state.handed_over = false;
    XConvertSelection(display, state.manager, state.save_targets, state.transfer, state.window, CurrentTime);
    XFlush(display);
    XdndWait(display, kXdndPiecesWait, [&state] { return state.handed_over; });
}

X11ClipboardHolder X11ClipboardCurrentHolder(bool& r_changed)
{
    r_changed = false;
    Display* display = X11Display();
    if (display == nullptr) return X11ClipboardHolder::kProcess;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    const Window owner = XGetSelectionOwner(display, state.clipboard);
    // The notices sent before the answer came are at hand now.
    XEvent event;
    while (state.owner_notice >= 0 && XCheckTypedEvent(display, state.owner_notice, &event))
        TakeOwnerNotice(state, event);
    const bool copied = state.foreign_copies != state.copies_seen;
    state.copies_seen = state.foreign_copies;
    if (owner == state.window && state.owned) return X11ClipboardHolder::kProcess;
    if (owner == None || owner == state.window) {
        // What the process or another program held went with its owner.
        r_changed = state.owned || state.foreign_owner != 0;
        state.owned = false;
        state.foreign_owner = 0;
        state.listed = false;
        state.offers.clear();
        return X11ClipboardHolder::kNobody;
    }
    if (owner != state.foreign_owner || copied) {
        r_changed = true;
        state.owned = false;
        state.foreign_owner = owner;
        state.listed = false;
        state.offers.clear();
    }
    return X11ClipboardHolder::kForeign;
}

std::vector<UINT> X11ClipboardForeignFormats()
{
    Display* display = X11Display();
    if (display == nullptr) return {};
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    if (state.foreign_owner == 0) return {};
    if (!state.listed) ListOffers(display, state);
    std::vector<UINT> formats;
    for (const Offer& offer : state.offers)
        formats.push_back(offer.format);
    return formats;
}

bool X11ClipboardReadForeign(UINT format, std::vector<unsigned char>& r_bytes)
{
    Display* display = X11Display();
    if (display == nullptr) return false;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    if (state.foreign_owner == 0) return false;
    if (!state.listed) ListOffers(display, state);
    for (const Offer& offer : state.offers) {
        if (offer.format != format) continue;
        Atom type = None;
        std::vector<unsigned char> bytes;
        return Convert(display, state, state.clipboard, offer.target, type, bytes) &&
               FormatBytes(offer.conversion, bytes, r_bytes);
    }
    return false;
}

bool X11ClipboardTranslate(Display* display, XEvent& event)
{
    DesktopClipboard& state = Desktop(display);
    if (event.type == state.owner_notice) {
        TakeOwnerNotice(state, event);
        return true;
    }
    switch (event.type) {
    case SelectionRequest:
        if (event.xselectionrequest.owner != state.window) return false;
        Serve(display, state, event.xselectionrequest);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != state.window) return false;
        if (event.xselectionclear.selection == state.clipboard) state.owned = false;
        // Another program's selection replaces the text selected here.
        if (event.xselectionclear.selection == state.primary) state.selected = false;
        return true;
    case SelectionNotify:
        if (event.xselection.requestor != state.window) return false;
        if (event.xselection.selection == state.awaited) {
            state.arrived = true;
            state.property = event.xselection.property;
        } else if (event.xselection.selection == state.manager) {
            state.handed_over = true;
        }
        return true;
    case PropertyNotify:
        if (event.xproperty.window != state.window) return false;
        if (event.xproperty.atom == state.transfer && event.xproperty.state == PropertyNewValue)
            ++state.pieces;
        return true;
    default:
        return false;
    }
}

} // namespace zt_win32

using namespace zt_win32;

BOOL WINAPI ZtWin32SetSelectedText(LPCWSTR text, UINT length)
{
    Display* display = X11Display();
    if (display == nullptr) return TRUE;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    if (text == nullptr || length == 0) {
        if (state.selected && XGetSelectionOwner(display, state.primary) == state.window)
            XSetSelectionOwner(display, state.primary, None, state.selected_time);
        state.selected = false;
        state.selected_text.clear();
        XFlush(display);
        return TRUE;
    }
    state.selected_text.assign(reinterpret_cast<const char16_t*>(text), length);
    state.selected_time = XdndServerTime(display);
    XSetSelectionOwner(display, state.primary, state.window, state.selected_time);
    state.selected = XGetSelectionOwner(display, state.primary) == state.window;
    XFlush(display);
    return state.selected ? TRUE : FALSE;
}

HGLOBAL WINAPI ZtWin32GetSelectedText(void)
{
    Display* display = X11Display();
    if (display == nullptr) return nullptr;
    Lock lock(Windows().lock);
    DesktopClipboard& state = Desktop(display);
    const Window owner = XGetSelectionOwner(display, state.primary);
    if (owner == None) return nullptr;
    std::u16string text;
    if (owner == state.window) {
        if (state.selected) text = state.selected_text;
    } else {
        // The owner's text in UTF-8, else in Latin-1: the first of the text rows it answers.
        for (size_t i = 0; i < kTargetCount && text.empty(); ++i) {
            if (kTargetRows[i].predefined != CF_UNICODETEXT) continue;
            Atom type = None;
            std::vector<unsigned char> bytes, block;
            if (Convert(display, state, state.primary, state.rows[i], type, bytes) && type != None &&
                FormatBytes(kTargetRows[i].conversion, bytes, block))
                text = TextOfBlock(block);
        }
    }
    if (text.empty()) return nullptr;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* units = memory != nullptr ? static_cast<char16_t*>(GlobalLock(memory)) : nullptr;
    if (units == nullptr) {
        if (memory != nullptr) GlobalFree(memory);
        return nullptr;
    }
    text.copy(units, text.size());
    units[text.size()] = 0;
    GlobalUnlock(memory);
    return memory;
}
