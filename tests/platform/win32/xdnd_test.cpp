// Drags with other programs over the X drag protocol. A second connection to the display, on a
// thread of its own, plays the other program: a source dragging over the process's window, or a
// window taking the process's drags. Without a display the drags stay within the process.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/include/zt_win32_kernel.h"
#include "platform/win32/include/zt_win32_ole_drag.h"
#include "platform/win32/include/zt_win32_time.h"
#include "platform/win32/src/host.h"
#include "platform/win32/src/xdnd_x11.h"
// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include "tests/support/xdnd_peer.h"

namespace {

void RunMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Runs the process's messages until the peer is done, and then what it sent last.
void PumpUntilDone(const ZtTestDragPeer& peer)
{
    for (int waited = 0; !peer.Done() && waited < 8000; waited += 2) {
        RunMessages();
        Sleep(2);
    }
    XSync(zt_win32::X11Display(), False);
    RunMessages();
}

UINT PngFormat()
{
    return RegisterClipboardFormatW(u"PNG");
}

std::string DataOf(IDataObject* data, UINT format)
{
    FORMATETC request{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&request, &medium) != S_OK) return "(none)";
    const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
    std::string copy(bytes, GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return copy;
}

// Records its calls and, on a drop, the formats offered and the data of each.
class ReadingTarget final : public IDropTarget
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* x_effect) override
    {
        calls.push_back("enter " + std::to_string(point.x));
        IEnumFORMATETC* formats = nullptr;
        if (data->EnumFormatEtc(DATADIR_GET, &formats) == S_OK) {
            FORMATETC format;
            while (formats->Next(1, &format, nullptr) == S_OK)
                offered.push_back(format.cfFormat);
            formats->Release();
        }
        *x_effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL point, DWORD* x_effect) override
    {
        calls.push_back("over " + std::to_string(point.x));
        *x_effect = answer;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* x_effect) override
    {
        calls.push_back("drop");
        text = DataOf(data, CF_UNICODETEXT);
        files = DataOf(data, CF_HDROP);
        png = DataOf(data, PngFormat());
        *x_effect = answer;
        return S_OK;
    }
    ULONG references = 1;
    DWORD answer = DROPEFFECT_COPY;
    std::vector<std::string> calls;
    std::vector<UINT> offered;
    std::string text, files, png;
};

class SimpleSource final : public IDropSource
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// The bytes of UTF-16 text with its terminator, as a data object carries it.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text + u'\0') {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

// The windows of these tests keep to a corner of the screen no other test's windows use, so that
// tests running beside them see their own windows; the tests of programs running beside each other
// take turns in it.
class XdndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"XdndTestClass";
        RegisterClassExW(&window_class);
        window_ = CreateWindowExW(0, u"XdndTestClass", u"", WS_POPUP, 640, 520, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // Shown without taking the focus from the windows of tests running beside this one.
        ShowWindow(window_, SW_SHOWNA);
        if (Display* display = zt_win32::X11Display()) XSync(display, False);
    }
    void TearDown() override
    {
        ZtWin32SetDragStepHook(nullptr, nullptr);
        ZtWin32SimulateKey(VK_LBUTTON, FALSE);
        ZtWin32SimulateKey(VK_ESCAPE, FALSE);
        DestroyWindow(window_);
    }
    ZtTestDragDisplayLock corner_;
    HWND window_ = nullptr;
};

// Another program drags over the process's window: the window's target sees the drag, answers it
// through the status, and reads the data on the drop from the other program's selection.
TEST_F(XdndTest, DropsFromAnotherProgramReachTheTarget)
{
    if (zt_win32::X11Display() == nullptr) {
        // No display: the window has no X window another program could drop on.
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    struct Case
    {
        bool enter;
        bool drop; // else the drag leaves
        DWORD answer;
        std::vector<std::string> calls;
        bool status, accepted;
        const char* action;
    };
    const std::vector<Case> kCases = {
        {true, true, DROPEFFECT_COPY, {"enter 690", "over 690", "drop"}, true, true, "XdndActionCopy"},
        {true, true, DROPEFFECT_NONE, {"enter 690", "over 690", "leave"}, true, false, ""},
        {true, false, DROPEFFECT_COPY, {"enter 690", "over 690", "leave"}, true, false, ""},
        // A move the source did not offer is no answer.
        {true, true, DROPEFFECT_MOVE, {"enter 690", "over 690", "leave"}, true, false, ""},
        // A position from a source that never entered is nobody's.
        {false, true, DROPEFFECT_COPY, {}, false, false, ""},
    };
    for (const Case& c : kCases) {
        ReadingTarget target;
        target.answer = c.answer;
        ASSERT_EQ(RegisterDragDrop(window_, &target), S_OK);
        ZtTestDragPeer peer;
        ASSERT_NE(peer.display(), nullptr);
        const Window own = Window(ZtWin32GetXWindow(window_));
        bool status = false, accepted = false, finished = false;
        std::string action, aware;
        Window found = 0;
        peer.Run([&] {
            Display* display = peer.display();
            const Window source = peer.MakeWindow(0, 0, false);
            const Atom types[4] = {peer.A("text/plain;charset=utf-8"), peer.A("application/x-other"),
                                   peer.A("text/uri-list"), peer.A("image/png")};
            XChangeProperty(display, source, peer.A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types), 4);
            XSetSelectionOwner(display, peer.A("XdndSelection"), source, CurrentTime);
            int x, y;
            XTranslateCoordinates(display, DefaultRootWindow(display), DefaultRootWindow(display), 690, 570,
                                  &x, &y, &found);
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, found, peer.A("XdndAware"), 0, 1, False, XA_ATOM, &type, &format,
                                   &count, &after, &data) == Success &&
                data != nullptr) {
                aware = std::to_string(*reinterpret_cast<long*>(data));
                XFree(data);
            }
            if (c.enter)
                peer.Send(found, peer.A("XdndEnter"), long(source), 5l << 24 | 1, long(types[0]),
                          long(types[1]), long(types[2]));
            peer.Send(found, peer.A("XdndPosition"), long(source), 0, 690l << 16 | 570, 0,
                      long(peer.A("XdndActionCopy")));
            XEvent event;
            while (peer.Next(event, c.enter ? 3000 : 300)) {
                if (event.type == ClientMessage && event.xclient.message_type == peer.A("XdndStatus")) {
                    status = true;
                    accepted = (event.xclient.data.l[1] & 1) != 0;
                    break;
                }
            }
            if (!c.drop) {
                peer.Send(found, peer.A("XdndLeave"), long(source), 0, 0, 0, 0);
                return;
            }
            peer.Send(found, peer.A("XdndDrop"), long(source), 0, 0, 0, 0);
            while (peer.Next(event, c.enter ? 5000 : 300)) {
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent& request = event.xselectionrequest;
                    std::string bytes = "unknown";
                    if (request.target == types[0]) bytes = "h\xC3\xA9llo";
                    if (request.target == types[2]) bytes = "file:///tmp/a%20b\r\nhttp://host/x\r\n";
                    if (request.target == types[3]) bytes = std::string("\x89PNG\r\n\x1A\n", 8);
                    peer.Serve(request, bytes);
                } else if (event.type == ClientMessage &&
                           event.xclient.message_type == peer.A("XdndFinished")) {
                    finished = (event.xclient.data.l[1] & 1) != 0;
                    if (event.xclient.data.l[2] != 0) {
                        char* name = XGetAtomName(display, Atom(event.xclient.data.l[2]));
                        action = name;
                        XFree(name);
                    }
                    break;
                }
            }
        });
        PumpUntilDone(peer);
        peer.Join();
        EXPECT_EQ(found, own);
        EXPECT_EQ(aware, "5");
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(accepted, c.answer == DROPEFFECT_COPY && c.status);
        EXPECT_EQ(finished, c.accepted);
        EXPECT_EQ(action, c.action);
        if (c.enter) {
            EXPECT_EQ(target.offered, (std::vector<UINT>{CF_UNICODETEXT, CF_HDROP, PngFormat()}));
        }
        if (c.accepted) {
            EXPECT_EQ(target.text, Utf16(u"h\u00E9llo"));
            // Only the local file is handed over, as a file-list block.
            std::string block(20, '\0');
            block[0] = 20;
            block[16] = 1;
            block += Utf16(u"/tmp/a b") + std::string(2, '\0');
            EXPECT_EQ(target.files, block);
            EXPECT_EQ(target.png, std::string("\x89PNG\r\n\x1A\n", 8));
        }
        EXPECT_EQ(RevokeDragDrop(window_), S_OK);
        EXPECT_EQ(peer.Property(own, peer.A("XdndAware")), "");
    }
}

// The pointer held at (890, 570) for `last` turns, then the button released (or escape pressed).
struct Path
{
    int last;
    bool escape;
};

void WINAPI Hold(int turn, POINT* x_point, void* context)
{
    const Path& path = *static_cast<Path*>(context);
    *x_point = POINT{890, 570};
    const bool end = turn >= path.last;
    ZtWin32SimulateKey(VK_LBUTTON, end && !path.escape ? FALSE : TRUE);
    ZtWin32SimulateKey(VK_ESCAPE, end && path.escape ? TRUE : FALSE);
}

// The process drags onto another program's window: the window is entered, answers the positions,
// and on the drop reads the data from the process's selection; the effect is what it took.
TEST_F(XdndTest, DragsToAnotherProgramGiveTheEffectItTook)
{
    // The drag's data: text and a file list, as the process's own clipboard renders them.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::string text = Utf16(u"h\u00E9");
    std::string block(20, '\0');
    block[0] = 20;
    block[16] = 1;
    block += Utf16(u"/tmp/x y") + std::string(2, '\0');
    for (const auto& [format, bytes] :
         {std::pair<UINT, std::string>{CF_UNICODETEXT, text}, {CF_HDROP, block}}) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        SetClipboardData(format, memory);
    }
    CloseClipboard();
    IDataObject* data = nullptr;
    ASSERT_EQ(OleGetClipboard(&data), S_OK);
    SimpleSource source;
    const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;

    if (zt_win32::X11Display() == nullptr) {
        // Nothing outside the process's windows takes the drop.
        Path path{3, false};
        ZtWin32SetDragStepHook(Hold, &path);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data, &source, allowed, &effect), DRAGDROP_S_CANCEL);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        data->Release();
        return;
    }
    struct Case
    {
        Path path;
        const char* answer; // the action the window takes, or "" to refuse
        HRESULT result;
        DWORD effect;
        bool left, dropped;
    };
    const Case kCases[] = {
        {{3, false}, "XdndActionCopy", DRAGDROP_S_DROP, DROPEFFECT_COPY, false, true},
        {{3, false}, "XdndActionMove", DRAGDROP_S_DROP, DROPEFFECT_MOVE, false, true},
        {{3, false}, "", DRAGDROP_S_CANCEL, DROPEFFECT_NONE, true, false},
        {{3, true}, "XdndActionCopy", DRAGDROP_S_CANCEL, DROPEFFECT_NONE, true, false},
    };
    for (const Case& c : kCases) {
        ZtTestDragPeer peer;
        ASSERT_NE(peer.display(), nullptr);
        Display* display = peer.display();
        const Window window = peer.MakeWindow(840, 520, true);
        const long version = 5;
        XChangeProperty(display, window, peer.A("XdndAware"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
        XSync(display, False);
        int entered_version = 0, positions = 0;
        bool left = false;
        std::vector<std::string> types;
        std::string asked, got_text, got_files;
        peer.Run([&] {
            XEvent event;
            Window source = 0;
            while (peer.Next(event, 5000)) {
                if (event.type != ClientMessage) continue;
                const long* l = event.xclient.data.l;
                const Atom type = event.xclient.message_type;
                if (type == peer.A("XdndEnter")) {
                    source = Window(l[0]);
                    entered_version = int(l[1] >> 24);
                    Atom list_type;
                    int format;
                    unsigned long count, after;
                    unsigned char* items = nullptr;
                    if (XGetWindowProperty(display, source, peer.A("XdndTypeList"), 0, 64, False, XA_ATOM,
                                           &list_type, &format, &count, &after, &items) == Success &&
                        items != nullptr) {
                        for (unsigned long i = 0; i < count; ++i) {
                            char* name = XGetAtomName(display, reinterpret_cast<Atom*>(items)[i]);
                            types.push_back(name);
                            XFree(name);
                        }
                        XFree(items);
                    }
                } else if (type == peer.A("XdndPosition")) {
                    ++positions;
                    char* name = XGetAtomName(display, Atom(l[4]));
                    asked = name;
                    XFree(name);
                    const bool take = *c.answer != '\0';
                    peer.Send(source, peer.A("XdndStatus"), long(window), take ? 1 : 0, 0, 0,
                              take ? long(peer.A(c.answer)) : 0);
                } else if (type == peer.A("XdndLeave")) {
                    left = true;
                    return;
                } else if (type == peer.A("XdndDrop")) {
                    for (std::string* into : {&got_text, &got_files}) {
                        const Atom wanted =
                            peer.A(into == &got_text ? "text/plain;charset=utf-8" : "text/uri-list");
                        XConvertSelection(display, peer.A("XdndSelection"), wanted, peer.A("GOT"), window,
                                          Time(l[2]));
                        XFlush(display);
                        XEvent reply;
                        while (peer.Next(reply, 3000))
                            if (reply.type == SelectionNotify) break;
                        *into = reply.xselection.property != 0 ? peer.Property(window, peer.A("GOT"))
                                                               : "(refused)";
                    }
                    peer.Send(source, peer.A("XdndFinished"), long(window), 1, long(peer.A(c.answer)), 0, 0);
                    return;
                }
            }
        });
        Path path = c.path;
        ZtWin32SetDragStepHook(Hold, &path);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data, &source, allowed, &effect), c.result);
        EXPECT_EQ(effect, c.effect);
        peer.Join();
        EXPECT_EQ(entered_version, 5);
        EXPECT_GE(positions, 1);
        EXPECT_EQ(asked, "XdndActionCopy");
        EXPECT_EQ(types,
                  (std::vector<std::string>{"text/uri-list", "text/plain;charset=utf-8", "UTF8_STRING"}));
        EXPECT_EQ(left, c.left);
        if (c.dropped) {
            EXPECT_EQ(got_text, "h\xC3\xA9");
            EXPECT_EQ(got_files, "file:///tmp/x%20y\r\n");
        }
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    data->Release();
}

} // namespace

namespace {

// A run of ASCII letters of `size` bytes.
std::string Letters(size_t size)
{
    std::string text(size, 'a');
    for (size_t i = 0; i < size; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

// Reading a property to its end removes it, and only then: the source of data in pieces writes
// the next piece as soon as it sees the property go, and that piece must still be there when the
// reader's connection sends what it held back. A property longer than the limit is removed too.
TEST_F(XdndTest, ReadingAPropertyRemovesItOnce)
{
    Display* own = zt_win32::X11Display();
    if (own == nullptr) {
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    ZtTestDragPeer peer;
    ASSERT_NE(peer.display(), nullptr);
    const Window window = Window(ZtWin32GetXWindow(window_));
    const Atom property = peer.A("ZT_TEST_PIECE"), bytes_type = peer.A("UTF8_STRING");
    struct Case
    {
        Atom type;
        int format;
        std::string value;
        bool fits;
        const char* left; // what the property holds once the next value was written, or "" for gone
    };
    const long size = 600000;
    const Case kCases[] = {
        {peer.A("INCR"), 32, std::string(reinterpret_cast<const char*>(&size), sizeof size), false, "next"},
        {bytes_type, 8, "abcd", true, "next"},
        {bytes_type, 8, "", true, "next"},
        {bytes_type, 8, std::string(20, 'x'), false, ""},
    };
    for (const Case& c : kCases) {
        // Xlib takes 32-bit items as longs.
        const size_t items = c.format == 32 ? c.value.size() / sizeof(long) : c.value.size();
        XChangeProperty(peer.display(), window, property, c.type, c.format, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(c.value.data()), int(items));
        XSync(peer.display(), False);
        Atom type = None;
        std::vector<unsigned char> bytes;
        EXPECT_EQ(zt_win32::XdndReadBytes(own, window, property, true, 10, type, bytes), c.fits) << c.value;
        EXPECT_EQ(type, c.type);
        if (c.fits) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.value);
        }
        // The next value, written as the property went and before anything more of the reader's
        // reaches the display, unless the reader still had to remove it.
        if (*c.left != '\0') {
            XChangeProperty(peer.display(), window, property, bytes_type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>("next"), 4);
            XSync(peer.display(), False);
        }
        XSync(own, False);
        EXPECT_EQ(peer.Property(window, property), c.left) << c.value;
    }
}

// Another program drops data that comes in pieces: it is read whole as the pieces arrive; a
// program that stops half-way, or sends more than one transfer may carry, delivers nothing of it,
// and the drop's other data is still read.
TEST_F(XdndTest, DataInPiecesFromAnotherProgramIsReadWhole)
{
    if (zt_win32::X11Display() == nullptr) {
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    struct Case
    {
        size_t size, piece, pieces; // the text, its pieces' size, how many the program sends
        bool whole;
    };
    const Case kCases[] = {
        {600000, 250000, size_t(-1), true},
        {10, 4, size_t(-1), true},
        {0, 4, size_t(-1), true},
        {600000, 250000, 1, false},
        {(16u << 20) + 10, 4u << 20, size_t(-1), false},
    };
    for (const Case& c : kCases) {
        ReadingTarget target;
        ASSERT_EQ(RegisterDragDrop(window_, &target), S_OK);
        ZtTestDragPeer peer;
        ASSERT_NE(peer.display(), nullptr);
        const Window own = Window(ZtWin32GetXWindow(window_));
        const std::string text = Letters(c.size);
        bool finished = false;
        peer.Run([&] {
            const Window source = peer.MakeWindow(0, 0, false);
            const Atom text_type = peer.A("UTF8_STRING"), png_type = peer.A("image/png");
            XSetSelectionOwner(peer.display(), peer.A("XdndSelection"), source, CurrentTime);
            peer.Send(own, peer.A("XdndEnter"), long(source), 5l << 24, long(text_type), long(png_type), 0);
            peer.Send(own, peer.A("XdndPosition"), long(source), 0, 690l << 16 | 570, 0,
                      long(peer.A("XdndActionCopy")));
            XEvent event;
            while (peer.Next(event, 3000))
                if (event.type == ClientMessage && event.xclient.message_type == peer.A("XdndStatus")) break;
            peer.Send(own, peer.A("XdndDrop"), long(source), 0, 0, 0, 0);
            while (peer.Next(event, 5000)) {
                if (event.type == SelectionRequest && event.xselectionrequest.target == text_type) {
                    peer.ServeInPieces(event.xselectionrequest, text, c.piece, c.pieces);
                } else if (event.type == SelectionRequest) {
                    peer.Serve(event.xselectionrequest, std::string("\x89PNG\r\n\x1A\n", 8));
                } else if (event.type == ClientMessage &&
                           event.xclient.message_type == peer.A("XdndFinished")) {
                    finished = (event.xclient.data.l[1] & 1) != 0;
                    break;
                }
            }
        });
        PumpUntilDone(peer);
        peer.Join();
        EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 690", "over 690", "drop"})) << c.size;
        EXPECT_TRUE(finished);
        if (c.whole) {
            EXPECT_TRUE(target.text == Utf16(std::u16string(text.begin(), text.end())))
                << c.size << " read as " << target.text.size() << " bytes starting "
                << target.text.substr(0, 16);
        } else {
            EXPECT_EQ(target.text, "(none)") << c.size;
        }
        EXPECT_EQ(target.png, std::string("\x89PNG\r\n\x1A\n", 8)) << c.size;
        EXPECT_EQ(RevokeDragDrop(window_), S_OK);
    }
}

} // namespace

namespace {

// A data object of the clipboard holding `bytes` as the one format.
IDataObject* ClipboardData(UINT format, const std::string& bytes)
{
    if (!OpenClipboard(nullptr)) return nullptr;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    SetClipboardData(format, memory);
    CloseClipboard();
    IDataObject* data = nullptr;
    return OleGetClipboard(&data) == S_OK ? data : nullptr;
}

// The process drags data larger than one request onto another program's window: it is handed over
// in pieces as the program takes them; a program that stops half-way is given up, and what it asks
// for later gets nothing more.
TEST_F(XdndTest, DataLargerThanOneRequestGoesToAnotherProgramInPieces)
{
    if (zt_win32::X11Display() == nullptr) {
        // No display: no other program's window is there to drag onto.
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    Display* own_display = zt_win32::X11Display();
    const size_t largest =
        size_t(std::max(XExtendedMaxRequestSize(own_display), XMaxRequestSize(own_display))) * 4;
    std::string image = Letters(largest + 300000);
    image.replace(0, 8, std::string("\x89PNG\r\n\x1A\n", 8));
    IDataObject* data = ClipboardData(PngFormat(), image);
    ASSERT_NE(data, nullptr);
    SimpleSource source;
    struct Case
    {
        int pieces; // how many the program takes, -1 for all
        HRESULT result;
    };
    const Case kCases[] = {{-1, DRAGDROP_S_DROP}, {1, DRAGDROP_S_DROP}};
    for (const Case& c : kCases) {
        ZtTestDragPeer peer;
        ASSERT_NE(peer.display(), nullptr);
        Display* display = peer.display();
        const Window window = peer.MakeWindow(840, 520, true);
        const long version = 5;
        XChangeProperty(display, window, peer.A("XdndAware"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
        XSelectInput(display, window, PropertyChangeMask);
        XSync(display, False);
        std::string notice, got;
        int pieces = 0;
        bool more_after_stop = false;
        peer.Run([&] {
            XEvent event;
            Window from = 0;
            while (peer.Next(event, 5000)) {
                if (event.type != ClientMessage) continue;
                const long* l = event.xclient.data.l;
                if (event.xclient.message_type == peer.A("XdndEnter")) from = Window(l[0]);
                if (event.xclient.message_type == peer.A("XdndPosition"))
                    peer.Send(from, peer.A("XdndStatus"), long(window), 1, 0, 0,
                              long(peer.A("XdndActionCopy")));
                if (event.xclient.message_type != peer.A("XdndDrop")) continue;
                XConvertSelection(display, peer.A("XdndSelection"), peer.A("image/png"), peer.A("GOT"),
                                  window, Time(l[2]));
                XFlush(display);
                XEvent reply;
                while (peer.Next(reply, 3000))
                    if (reply.type == SelectionNotify) break;
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* items = nullptr;
                if (XGetWindowProperty(display, window, peer.A("GOT"), 0, 1, False, AnyPropertyType, &type,
                                       &format, &count, &after, &items) == Success &&
                    items != nullptr) {
                    char* name = XGetAtomName(display, type);
                    notice = name;
                    XFree(name);
                    XFree(items);
                }
                pieces = peer.ReadPieces(window, peer.A("GOT"), got, c.pieces);
                if (c.pieces >= 0) {
                    // Taken up again once the process gave up: nothing more comes (the piece
                    // written before it gave up is passed over).
                    Sleep(4000);
                    XEvent earlier;
                    XSync(display, False);
                    while (XPending(display) > 0)
                        XNextEvent(display, &earlier);
                    XDeleteProperty(display, window, peer.A("GOT"));
                    XFlush(display);
                    XEvent late;
                    while (peer.Next(late, 400))
                        more_after_stop = more_after_stop || (late.type == PropertyNotify &&
                                                              late.xproperty.state == PropertyNewValue);
                }
                peer.Send(from, peer.A("XdndFinished"), long(window), 1, long(peer.A("XdndActionCopy")), 0,
                          0);
                return;
            }
        });
        Path path{3, false};
        ZtWin32SetDragStepHook(Hold, &path);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY, &effect), c.result);
        EXPECT_EQ(effect, DROPEFFECT_COPY);
        peer.Join();
        EXPECT_EQ(notice, "INCR");
        if (c.pieces < 0) {
            EXPECT_GE(pieces, 2);
            EXPECT_TRUE(got == image) << got.size() << " of " << image.size();
        } else {
            EXPECT_EQ(pieces, c.pieces);
            EXPECT_LT(got.size(), image.size());
            EXPECT_FALSE(more_after_stop);
        }
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    data->Release();
}

} // namespace

namespace {

// The process drags onto another program's window that names a drop proxy: the messages go to the
// proxy, about the window, when the proxy names itself as its own proxy; a proxy that does not, or
// no longer exists, is left over and the window itself is spoken to.
TEST_F(XdndTest, DragsFollowAProxyThatNamesItself)
{
    if (zt_win32::X11Display() == nullptr) {
        // No display: no other program's window is there to drag onto.
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    IDataObject* data = ClipboardData(CF_UNICODETEXT, Utf16(u"p"));
    ASSERT_NE(data, nullptr);
    SimpleSource source;
    enum class Proxy
    {
        kSelf,     // names itself and takes drops
        kNotSelf,  // does not name itself
        kGone,     // no longer exists
        kNotAware, // names itself but does not take drops
    };
    struct Case
    {
        Proxy proxy;
        bool window_aware;
        bool via_proxy; // the messages reach the proxy, else the window
        HRESULT result;
    };
    const Case kCases[] = {
        {Proxy::kSelf, false, true, DRAGDROP_S_DROP},
        {Proxy::kNotSelf, true, false, DRAGDROP_S_DROP},
        {Proxy::kGone, true, false, DRAGDROP_S_DROP},
        {Proxy::kNotAware, true, false, DRAGDROP_S_CANCEL},
    };
    for (const Case& c : kCases) {
        ZtTestDragPeer peer;
        ASSERT_NE(peer.display(), nullptr);
        // The proxy belongs to a connection of its own, so that what reaches it is told apart.
        Display* proxy_display = XOpenDisplay(nullptr);
        ASSERT_NE(proxy_display, nullptr);
        Display* display = peer.display();
        const Window window = peer.MakeWindow(840, 520, true);
        Window proxy =
            XCreateSimpleWindow(proxy_display, DefaultRootWindow(proxy_display), 0, 0, 1, 1, 0, 0, 0);
        const long version = 5;
        const Atom aware = peer.A("XdndAware"), proxy_atom = peer.A("XdndProxy");
        if (c.window_aware)
            XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&version), 1);
        if (c.proxy != Proxy::kNotSelf)
            XChangeProperty(proxy_display, proxy, proxy_atom, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&proxy), 1);
        if (c.proxy != Proxy::kNotAware)
            XChangeProperty(proxy_display, proxy, aware, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&version), 1);
        XChangeProperty(display, window, proxy_atom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&proxy), 1);
        if (c.proxy == Proxy::kGone) XDestroyWindow(proxy_display, proxy);
        XSync(proxy_display, False);
        XSync(display, False);
        std::vector<std::string> at_window, at_proxy;
        bool about_window = true;
        peer.Run([&] {
            Window from = 0;
            for (int idle = 0; idle < 1000;) {
                XEvent event;
                Display* got = XPending(display) > 0         ? display
                               : XPending(proxy_display) > 0 ? proxy_display
                                                             : nullptr;
                if (got == nullptr) {
                    Sleep(2);
                    ++idle;
                    continue;
                }
                XNextEvent(got, &event);
                if (event.type != ClientMessage) continue;
                const long* l = event.xclient.data.l;
                char* name = XGetAtomName(got, event.xclient.message_type);
                const std::string kind = name;
                XFree(name);
                (got == display ? at_window : at_proxy).push_back(kind);
                about_window = about_window && event.xclient.window == window;
                if (kind == "XdndEnter") from = Window(l[0]);
                if (kind == "XdndPosition")
                    peer.Send(from, peer.A("XdndStatus"), long(window), 1, 0, 0,
                              long(peer.A("XdndActionCopy")));
                if (kind == "XdndDrop") {
                    peer.Send(from, peer.A("XdndFinished"), long(window), 1, long(peer.A("XdndActionCopy")),
                              0, 0);
                    return;
                }
                if (kind == "XdndLeave") return;
            }
        });
        Path path{3, false};
        ZtWin32SetDragStepHook(Hold, &path);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY, &effect), c.result);
        peer.Join();
        const std::vector<std::string>& spoken = c.via_proxy ? at_proxy : at_window;
        const std::vector<std::string>& silent = c.via_proxy ? at_window : at_proxy;
        if (c.result == DRAGDROP_S_DROP) {
            EXPECT_EQ(effect, DROPEFFECT_COPY);
            ASSERT_FALSE(spoken.empty());
            EXPECT_EQ(spoken.front(), "XdndEnter");
            EXPECT_EQ(spoken.back(), "XdndDrop");
        } else {
            EXPECT_TRUE(spoken.empty());
        }
        EXPECT_TRUE(silent.empty()) << int(c.proxy);
        EXPECT_TRUE(about_window);
        if (c.proxy != Proxy::kGone) XDestroyWindow(proxy_display, proxy);
        XCloseDisplay(proxy_display);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    data->Release();
}

} // namespace
