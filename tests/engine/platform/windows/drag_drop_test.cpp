// Drag and drop through the platform: the conversions of actions, effects and key states, the drop
// source's answers, and drags within the process from the drag board onto a stack window, with
// each action, text and files, escape and leaving, and drops from another program.

#include "engine/platform/windows/drag_drop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/controls/image.h"
#include "engine/core/event_queue.h"
#include "engine/core/globals.h"
#include "engine/graphics/image/image_bitmap.h"
#include "engine/objects/card.h"
#include "engine/objects/dispatcher.h"
#include "engine/objects/stack.h"
#include "engine/platform/windows/clipboard.h"
#include "engine/platform/windows/windows_screen.h"
#include "platform/win32/include/zt_win32_input.h"
#include "platform/win32/src/host.h"
#include "tests/support/script_test_doubles.h"
#include "tests/support/stack_tree.h"
#include "tests/support/test_text.h"
// Last: Xlib's macros (None, Bool) would clash with the test framework's names.
#include "tests/support/xdnd_peer.h"

namespace {

TEST(DragConversionTest, ActionsEffectsAndKeyStates)
{
    struct ActionCase
    {
        uint32_t actions;
        uint32_t effects;
    };
    // Actions number move as 1 and copy as 2, while DROPEFFECT_COPY is 1 and DROPEFFECT_MOVE is 2,
    // so the two low bits trade places. The single-action rows 1 and 2 prove the swap: a plain
    // cast would still pass 0, 3, 4 and 7.
    const ActionCase kActions[] = {{0, DROPEFFECT_NONE},
                                   {1, DROPEFFECT_MOVE},
                                   {2, DROPEFFECT_COPY},
                                   {4, DROPEFFECT_LINK},
                                   {3, DROPEFFECT_MOVE | DROPEFFECT_COPY},
                                   {7, DROPEFFECT_MOVE | DROPEFFECT_COPY | DROPEFFECT_LINK}};
    for (const ActionCase& c : kActions)
        EXPECT_EQ(ZtWindowsDropEffectsFromActions(c.actions), c.effects);
    struct KeyCase
    {
        DWORD keys;
        uint16_t modifiers;
    };
    // Modifiers are shift 1, control 2 and alt 4, apart from the MK_ values. In the last row the
    // mouse button adds nothing, so the sum is 1 + 2 + 4 = 7.
    const KeyCase kKeys[] = {{0, 0},
                             {MK_SHIFT, 1},
                             {MK_CONTROL, 2},
                             {MK_ALT, 4},
                             {MK_LBUTTON | MK_SHIFT | MK_CONTROL | MK_ALT, 7}};
    for (const KeyCase& c : kKeys)
        EXPECT_EQ(ZtWindowsModifiersFromKeyState(c.keys), c.modifiers);
}

TEST(DragConversionTest, TheSourceGoesOnWhileTheLeftButtonIsDown)
{
    // The new source starts with one reference, held by this test.
    auto* source = new ZtWindowsDropSource;
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    // A held right button does not keep the drag alive: once the left one is up, the answer is to
    // drop.
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON), DRAGDROP_S_DROP);
    // Escape outranks the button, so the drag is cancelled although the left button is still down.
    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    void* unknown = nullptr;
    EXPECT_EQ(source->QueryInterface(IID_IDropTarget, &unknown), E_NOINTERFACE);
    ASSERT_EQ(source->QueryInterface(IID_IDropSource, &unknown), S_OK);
    // Two references are held here, the first one and the one from the successful query. A result
    // of 1 also shows that the refused query for IID_IDropTarget added none.
    EXPECT_EQ(source->Release(), 1u);
    EXPECT_EQ(source->Release(), 0u);
}

// What a drag's turns do: where the pointer is, whether the left button is down, whether escape
// is pressed, and the action the stack's scripts accept while the pointer is over it.
struct Turn
{
    // In screen coordinates. The fixture's window spans x 100 to 299 and y 100 to 249, so {150,
    // 150} is over it and {10, 10} is not.
    POINT point;
    bool button;
    bool escape;
    // Action bits, move 1, copy 2, link 4, or 0 to refuse. Step stores them in g_dragAction, in
    // place of a script's answer.
    uint32_t accept;
};

// The plan of one drag and what was seen during it. Step receives its address as the hook's
// context, so it must outlive the drag, and turns needs at least one entry because Step indexes up
// to size() - 1.
struct DragRun
{
    std::vector<Turn> turns;
    // Seen over the window: the drag board's text and the engine's modifiers.
    std::vector<std::string> texts;
    // Borrowed from g_dragboard and unset until the test or Drag fills it in, which must happen
    // before the hook runs.
    ZtClipboard* board;
};

// Adds text or a file list to the drag board.
bool AddText(ZtClipboard* board, const char* text, bool files)
{
    // For files the text is a list of paths separated by newlines, as in
    // "/tmp/one.txt\n/tmp/two.txt".
    ZtStringRef string = ZtTestString(text);
    bool added = files ? board->AddFileList(string) : board->AddText(string);
    // The string is released whether or not the board took it, so the result is kept aside first.
    ZtValueRelease(string);
    return added;
}

// The hook that plays one turn of a DragRun: it places the pointer, sets the simulated keys and
// the accepted action, then records the text the drag board offers at that moment.
void WINAPI Step(int turn, POINT* x_point, void* context)
{
    auto* run = static_cast<DragRun*>(context);
    // Turns past the end repeat the last one: with two entries, turn 5 still plays entry 1. The
    // last entry should therefore release the button or press escape, so that the drag can end.
    const Turn& t = run->turns[std::min<size_t>(size_t(turn), run->turns.size() - 1)];
    *x_point = t.point;
    ZtWin32SimulateKey(VK_LBUTTON, t.button ? TRUE : FALSE);
    ZtWin32SimulateKey(VK_ESCAPE, t.escape ? TRUE : FALSE);
    g_dragAction = t.accept;
    ZtStringRef text = nullptr;
    // A board without text records nothing, so texts can be shorter than turns or empty. The tests
    // check for that before they call back().
    if (run->board->CopyAsText(text)) {
        run->texts.push_back(ZtTestText(text));
        ZtValueRelease(text);
    }
}

// Gives a test a real window with a registered drop target, a stack with one open card behind it,
// and a drag board of its own. The globals g_screen and g_dragboard are swapped for the test's
// objects and put back afterwards.
class DragDropTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen_.Open());
        saved_screen_ = g_screen;
        g_screen = &screen_;
        // A popup has no caption or frame, so the client area starts at screen point 100, 100 and
        // the test points need no correction for borders.
        window_ = CreateWindowExA(0, "ZtWinClass", "drop", WS_POPUP, 100, 100, 200, 150, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // Shown without taking the focus from the windows of tests running beside this one.
        ShowWindow(window_, SW_SHOWNA);
        ZtWindowRef record = nullptr;
        ASSERT_TRUE(screen_.WrapWindowId(reinterpret_cast<uintptr_t>(window_), record));
        stack_ = tree_.AddStack("target");
        card_ = tree_.AddCard(stack_, 1001, "first");
        stack_->SetWindow(record);
        // The qualified name calls ZtObject's Open itself, bypassing virtual dispatch to an
        // override in ZtStack.
        stack_->ZtObject::Open();
        card_->Open();
        target_ = new ZtWindowsDropTarget;
        target_->SetStack(stack_);
        // Registration takes a second reference to the target. The first one, from new, stays with
        // the fixture, which is why TearDown both revokes and releases.
        ASSERT_EQ(RegisterDragDrop(window_, target_), S_OK);
        saved_board_ = g_dragboard;
        g_dragboard = ZtClipboardCreateDragboard();
        ASSERT_NE(g_dragboard, nullptr);
    }
    void TearDown() override
    {
        // The hook goes first, since its context points at a DragRun local to the test body that
        // has already ended.
        ZtWin32SetDragStepHook(nullptr, nullptr);
        // Simulated keys outlast the test, so a button or escape left down would steer the next
        // drag.
        ZtWin32SimulateKey(VK_LBUTTON, FALSE);
        ZtWin32SimulateKey(VK_ESCAPE, FALSE);
        RevokeDragDrop(window_);
        target_->Release();
        // This holds once both the registration's reference and the fixture's are gone. A higher
        // count means that a drag kept a reference to a target.
        EXPECT_EQ(ZtWindowsDropTarget::GetLiveCount(), 0u);
        g_dragboard->Release();
        g_dragboard = saved_board_;
        g_dragAction = 0;
        // The stack lets go of its window before the handle is destroyed, so it is not left with a
        // dead one.
        stack_->SetWindow(nullptr);
        ::DestroyWindow(window_);
        g_screen = saved_screen_;
        screen_.Close(true);
    }
    // Runs a whole drag without an image and returns the action it ended with, 0 for none. The
    // allowed actions are the source's side; the accepted ones come from the turns.
    uint32_t Drag(DragRun& run, uint32_t allowed)
    {
        run.board = g_dragboard;
        ZtWin32SetDragStepHook(Step, &run);
        return screen_.PerformDragDrop(nullptr, allowed, nullptr, ZtPoint{0, 0});
    }

    ZtTestStackTree tree_;
    ZtWindowsScreen screen_;
    ZtScreen* saved_screen_ = nullptr;
    ZtClipboard* saved_board_ = nullptr;
    HWND window_ = nullptr;
    ZtStack* stack_ = nullptr;
    ZtCard* card_ = nullptr;
    // A test may replace this target, provided that it revokes and releases the old one and
    // registers the new one, because TearDown does the same with whatever is stored here.
    ZtWindowsDropTarget* target_ = nullptr;
};

TEST_F(DragDropTest, ADragWithinTheProcessTakesTheActionTheScriptsAccept)
{
    const POINT inside = {150, 150}, elsewhere = {10, 10};
    struct Case
    {
        // The three fields share the action bits. In {6, 1, 2} the source allows copy and link,
        // the scripts accept a move, and the result is a copy. In {7, 0, 0} everything is allowed
        // but nothing accepted, so the drag ends with 0.
        uint32_t allowed;
        uint32_t accept;
        uint32_t action;
    };
    const Case kCases[] = {
        // The move wins where it is allowed; a move or a link the source refused becomes a copy.
        {3, 1, 1}, {3, 2, 2}, {7, 4, 4}, {6, 1, 2}, {3, 4, 2}, {7, 0, 0},
    };
    for (const Case& c : kCases) {
        // Starting from an empty board keeps the text of an earlier case from satisfying the check
        // below.
        ASSERT_TRUE(g_dragboard->Clear());
        ASSERT_TRUE(AddText(g_dragboard, "dragged", false));
        DragRun run;
        // The pointer starts outside, enters with the button down, then the button goes up over
        // the window, which is the drop.
        run.turns = {
            {elsewhere, true, false, 0}, {inside, true, false, c.accept}, {inside, false, false, c.accept}};
        EXPECT_EQ(Drag(run, c.allowed), c.action) << c.allowed << " " << c.accept;
        // Over the window the drag board offers the drag's data.
        ASSERT_FALSE(run.texts.empty());
        EXPECT_EQ(run.texts.back(), "dragged");
    }
}

TEST_F(DragDropTest, FilesTravelAndModifiersFollowTheKeys)
{
    ASSERT_TRUE(AddText(g_dragboard, "/tmp/one.txt\n/tmp/two.txt", true));
    DragRun run;
    const POINT inside = {120, 120};
    run.turns = {{inside, true, false, 2}, {inside, false, false, 2}};
    // Shift is down before the drag begins and is let go right after it, ahead of the assertion
    // that could leave the test: TearDown resets the button and escape but not shift.
    ZtWin32SimulateKey(VK_SHIFT, TRUE);
    EXPECT_EQ(Drag(run, 2), 2u);
    ZtWin32SimulateKey(VK_SHIFT, FALSE);
    ASSERT_FALSE(run.texts.empty());
    // Step reads the board as text, so this also shows that a file list can be read as its
    // newline-separated paths.
    EXPECT_EQ(run.texts.back(), "/tmp/one.txt\n/tmp/two.txt");
    // The drag's shift reached the engine only while the drop target ran.
    EXPECT_EQ(g_lastDragModifiers, 1);
    EXPECT_EQ(g_modifierState, 0);
}

TEST_F(DragDropTest, EscapeCancelsAndLeavingEmptiesTheDragboard)
{
    const POINT inside = {150, 150}, elsewhere = {10, 10};
    struct Case
    {
        std::vector<Turn> turns;
    };
    const std::vector<Case> kCases = {
        {{{inside, true, false, 2}, {inside, true, true, 2}}},
        // Dropped outside every window: nothing took it.
        {{{inside, true, false, 2}, {elsewhere, true, false, 2}, {elsewhere, false, false, 2}}},
    };
    for (const Case& c : kCases) {
        ASSERT_TRUE(g_dragboard->Clear());
        ASSERT_TRUE(AddText(g_dragboard, "kept", false));
        DragRun run;
        run.turns = c.turns;
        EXPECT_EQ(Drag(run, 3), 0u);
        ZtRawClipboard* store = g_dragboard->GetRawClipboard();
        EXPECT_FALSE(store->HoldsExternalData());
        // The text added before the drag does not come back after a cancel: the board ends with no
        // items at all.
        EXPECT_EQ(store->CountItems(), 0u);
    }
}

// The shell's drag-image service as a class object of the test: what the drag asked of it.
struct HelperLog
{
    // Both helpers append to this one list, so it shows the order of calls across the source's
    // side and the target's side.
    std::vector<std::string> calls;
    SIZE size = {0, 0};
    POINT offset = {0, 0};
    COLORREF key = 0;
    // Counts source and target helpers together: up in their constructors, down at their last
    // Release.
    int live = 0;
};
// Global because the helpers are created through the class factory, which gives the test no way to
// hand them a log.
HelperLog g_helper;

class SourceHelper final : public IDragSourceHelper
{
public:
    SourceHelper() { ++g_helper.live; }
    // The factory hands out the requested interface directly, so the helper has no need to answer
    // queries.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        if (--m_references != 0) return m_references;
        --g_helper.live;
        delete this;
        // Zero is returned as a literal because m_references no longer exists after delete this.
        return 0;
    }
    HRESULT InitializeFromBitmap(SHDRAGIMAGE* image, IDataObject*) override
    {
        g_helper.calls.push_back("image");
        g_helper.size = image->sizeDragImage;
        g_helper.offset = image->ptOffset;
        g_helper.key = image->crColorKey;
        return S_OK;
    }
    HRESULT InitializeFromWindow(HWND, POINT*, IDataObject*) override { return E_NOTIMPL; }

private:
    ULONG m_references = 1;
};

class TargetHelper final : public IDropTargetHelper
{
public:
    TargetHelper() { ++g_helper.live; }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        if (--m_references != 0) return m_references;
        --g_helper.live;
        delete this;
        return 0;
    }
    HRESULT DragEnter(HWND, IDataObject*, POINT*, DWORD) override { return Note("enter"); }
    HRESULT DragLeave() override { return Note("leave"); }
    HRESULT DragOver(POINT*, DWORD) override { return Note("over"); }
    HRESULT Drop(IDataObject*, POINT*, DWORD) override { return Note("drop"); }
    // Left out of the log, so a call to Show would not disturb the expected sequence.
    HRESULT Show(BOOL) override { return S_OK; }

private:
    static HRESULT Note(const char* call)
    {
        g_helper.calls.push_back(call);
        return S_OK;
    }
    ULONG m_references = 1;
};

// Creates the two helpers for COM. It lives on the test's stack, so its reference counts are fixed
// numbers and Release deletes nothing.
class HelperFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID iid, void** r_object) override
    {
        if (!IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
        *r_object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** r_object) override
    {
        // A new helper starts with one reference, which passes to the caller, so there is no
        // AddRef here. The casts matter because r_object is untyped and must receive the pointer
        // of the requested interface.
        if (IsEqualGUID(iid, IID_IDragSourceHelper))
            *r_object = static_cast<IDragSourceHelper*>(new SourceHelper);
        else if (IsEqualGUID(iid, IID_IDropTargetHelper))
            *r_object = static_cast<IDropTargetHelper*>(new TargetHelper);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

TEST_F(DragDropTest, TheDragImageServiceGetsTheImageAndFollowsTheDrag)
{
    HelperFactory factory;
    DWORD cookie = 0;
    // While this registration stands, creating CLSID_DragDropHelper in this process reaches the
    // test's factory.
    ASSERT_EQ(CoRegisterClassObject(CLSID_DragDropHelper, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              S_OK);
    // The log is emptied before any helper of this factory exists. Resetting it later would zero
    // the live count under a living helper and let it fall below zero.
    g_helper = HelperLog{};
    ZtImage* image = tree_.Place(card_, new ZtImage, 3000, "picture");
    ZtImageBitmap* bitmap = nullptr;
    ASSERT_TRUE(ZtImageBitmapCreate(12, 9, bitmap));
    for (uint32_t i = 0; i < 12 * 9; ++i)
        bitmap->pixels[i] = 0xFF804020;
    ASSERT_TRUE(image->SetBitmap(bitmap, 1.0));
    ZtImageBitmapDestroy(bitmap);
    // The drag shows the image as the control shows it.
    image->ZtObject::SetRect({0, 0, 12, 9});
    ASSERT_TRUE(AddText(g_dragboard, "pictured", false));

    DragRun run;
    run.board = g_dragboard;
    const POINT inside = {150, 150};
    run.turns = {{inside, true, false, 2}, {inside, false, false, 2}};
    // Drag passes no image, so this test sets the board and the hook itself and calls
    // PerformDragDrop with the picture and the grab point 4, 5.
    ZtWin32SetDragStepHook(Step, &run);
    EXPECT_EQ(screen_.PerformDragDrop(nullptr, 3, image, ZtPoint{4, 5}), 2u);
    // The source's image comes before the target's calls. There is no "leave", because the drag
    // ends in a drop.
    EXPECT_EQ(g_helper.calls, (std::vector<std::string>{"image", "enter", "over", "drop"}));
    EXPECT_EQ(g_helper.size.cx, 12);
    EXPECT_EQ(g_helper.size.cy, 9);
    // The grab point arrives unchanged as the offset into the 12 by 9 image.
    EXPECT_EQ(g_helper.offset.x, 4);
    EXPECT_EQ(g_helper.offset.y, 5);
    EXPECT_EQ(g_helper.key, 0x010101u);
    // The drag's own service is gone; the targets' one stays while a target lives.
    EXPECT_EQ(g_helper.live, 1);
    // Both references to the target must go before its helper can: the registration's here, the
    // fixture's on the next line.
    RevokeDragDrop(window_);
    target_->Release();
    // TearDown expects a registered target to revoke and release, so a fresh one takes the old
    // one's place. The count of 0 below shows that constructing a target creates no helper.
    target_ = new ZtWindowsDropTarget;
    EXPECT_EQ(g_helper.live, 0);
    RegisterDragDrop(window_, target_);
    // The factory is a local object, so COM must forget it before the test returns.
    CoRevokeClassObject(cookie);
}

// Another program drops text and files on the stack window: while it drags, the drag board holds
// its data, read from it when asked; the drop takes the action the scripts accept.
TEST_F(DragDropTest, AnotherProgramsDropFillsTheDragboard)
{
    if (zt_win32::X11Display() == nullptr) {
        // No display: the stack window has no X window another program could drop on.
        EXPECT_EQ(ZtWin32GetXWindow(window_), 0u);
        return;
    }
    ZtTestDragPeer peer;
    ASSERT_NE(peer.display(), nullptr);
    const Window own = Window(ZtWin32GetXWindow(window_));
    // These two flags carry the handshake between the threads. The peer sets answered once the
    // window has replied, and the test sets may_drop once it has read the data.
    std::atomic<bool> answered{false}, may_drop{false};
    bool accepted = false, finished = false, took = false;
    std::string action;
    g_dragAction = 2;
    // The source's side of the XDND protocol runs on the peer's thread, because the test's own
    // thread has to keep dispatching the window's messages meanwhile.
    peer.Run([&] {
        Display* display = peer.display();
        const Window source = peer.MakeWindow(0, 0, false);
        const Atom text = peer.A("text/plain;charset=utf-8"), files = peer.A("text/uri-list");
        // The target fetches the data by converting this selection, so the source must own it
        // before it announces the drag.
        XSetSelectionOwner(display, peer.A("XdndSelection"), source, CurrentTime);
        // The second value carries protocol version 5 in its top byte. Its lowest bit is clear,
        // which says that the types fit in the three slots of the message: text, files and an
        // empty one.
        peer.Send(own, peer.A("XdndEnter"), long(source), 5l << 24, long(text), long(files), 0);
        // The position packs x into the high 16 bits and y into the low 16, here 150, 150, a point
        // inside the window.
        peer.Send(own, peer.A("XdndPosition"), long(source), 0, 150l << 16 | 150, 0,
                  long(peer.A("XdndActionCopy")));
        XEvent event;
        // At most 800 rounds, so a target that does not finish ends the loop instead of hanging
        // the test.
        for (int waited = 0; waited < 8000 && !finished; waited += 10) {
            if (!peer.Next(event, 10)) {
                // The drop is sent in a round without a waiting event, and exchange clears the
                // flag so that one request gives one drop.
                if (may_drop.exchange(false)) peer.Send(own, peer.A("XdndDrop"), long(source), 0, 0, 0, 0);
                continue;
            }
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                peer.Serve(request, request.target == text ? "dropped \xC3\xA9" : "file:///tmp/a%20b\r\n");
            } else if (event.type == ClientMessage && event.xclient.message_type == peer.A("XdndStatus")) {
                // The lowest bit of the second value says whether the target would take a drop
                // here. It is stored before answered is set, so the other thread finds it ready.
                accepted = (event.xclient.data.l[1] & 1) != 0;
                answered = true;
            } else if (event.type == ClientMessage && event.xclient.message_type == peer.A("XdndFinished")) {
                took = (event.xclient.data.l[1] & 1) != 0;
                // The third value names the action performed. The name belongs to Xlib and is
                // freed with XFree; a null one is stored as an empty string.
                char* name = XGetAtomName(display, Atom(event.xclient.data.l[2]));
                action = name != nullptr ? name : "";
                if (name != nullptr) XFree(name);
                finished = true;
            }
        }
    });
    // Waits for a condition while dispatching this thread's messages, since the window can answer
    // the peer only if they are handled. It gives up after 4000 rounds without reporting it; the
    // checks that follow do that.
    auto pump = [](const std::function<bool()>& until) {
        for (int waited = 0; !until() && waited < 8000; waited += 2) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(2);
        }
    };
    pump([&] { return answered.load(); });
    EXPECT_TRUE(accepted);
    ZtStringRef string = nullptr;
    ASSERT_TRUE(g_dragboard->CopyAsText(string));
    // The UTF-8 of the other program, decoded.
    EXPECT_EQ(ZtTestText(string), "dropped \xE9");
    ZtValueRelease(string);
    ASSERT_TRUE(g_dragboard->CopyAsFileList(string));
    EXPECT_EQ(ZtTestText(string), "/tmp/a b");
    ZtValueRelease(string);
    // The drop may start only now, after both reads, because the board gives up the other
    // program's data once the drop is over.
    may_drop = true;
    pump([&] { return peer.Done(); });
    // The peer's thread writes took and action without a lock, so they are read after it has
    // ended.
    peer.Join();
    EXPECT_TRUE(took);
    EXPECT_EQ(action, "XdndActionCopy");
    EXPECT_FALSE(g_dragboard->GetRawClipboard()->HoldsExternalData());
}

} // namespace
