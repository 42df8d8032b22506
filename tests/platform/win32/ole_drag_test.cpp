// Drag and drop of the host layer between the process's windows: registration, and the drag
// loop's calls of the target under the pointer.

#include "platform/win32/include/zt_win32_ole_drag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/include/zt_win32_input.h"

namespace {

// Records its calls; answers `answer` to every enter and move.
class RecordingTarget final : public IDropTarget
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT DragEnter(IDataObject*, DWORD, POINTL point, DWORD* x_effect) override
    {
        calls.push_back("enter " + std::to_string(point.x));
        *x_effect = answer;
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
    HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* x_effect) override
    {
        calls.push_back("drop");
        *x_effect = answer;
        return S_OK;
    }
    ULONG references = 1;
    DWORD answer = DROPEFFECT_COPY;
    std::vector<std::string> calls;
};

// Goes on until told to stop; then drops or cancels.
class ScriptedSource final : public IDropSource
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

// The pointer at x = 420 + 10 × turn over a window at 400..499 (a corner of the screen the windows of
// tests running beside this one keep away from); the button is released at the last turn, or escape
// pressed when `escape`.
struct Path
{
    int last;
    bool escape;
};

void WINAPI Walk(int turn, POINT* x_point, void* context)
{
    const Path& path = *static_cast<Path*>(context);
    *x_point = turn == 1 ? POINT{1000, 700} : POINT{420 + 10 * turn, 540};
    const bool end = turn >= path.last;
    ZtWin32SimulateKey(VK_LBUTTON, end && !path.escape ? FALSE : TRUE);
    ZtWin32SimulateKey(VK_ESCAPE, end && path.escape ? TRUE : FALSE);
}

class OleDragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSEXW window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.lpszClassName = u"OleDragTestClass";
        RegisterClassExW(&window_class);
        window_ = CreateWindowExW(0, u"OleDragTestClass", u"", WS_POPUP, 400, 520, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // Shown without taking the focus from the windows of tests running beside this one.
        ShowWindow(window_, SW_SHOWNA);
    }
    void TearDown() override
    {
        ZtWin32SetDragStepHook(nullptr, nullptr);
        ZtWin32SimulateKey(VK_LBUTTON, FALSE);
        ZtWin32SimulateKey(VK_ESCAPE, FALSE);
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

TEST_F(OleDragTest, TargetsAreRegisteredOncePerWindow)
{
    RecordingTarget target;
    EXPECT_EQ(RegisterDragDrop(window_, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(uintptr_t(0x7654)), &target), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(window_, &target), S_OK);
    EXPECT_EQ(target.references, 2u);
    EXPECT_EQ(RegisterDragDrop(window_, &target), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RevokeDragDrop(window_), S_OK);
    EXPECT_EQ(target.references, 1u);
    EXPECT_EQ(RevokeDragDrop(window_), DRAGDROP_E_NOTREGISTERED);
}

TEST_F(OleDragTest, TheLoopEntersLeavesAndDropsOnTheTargetUnderThePointer)
{
    struct Case
    {
        Path path;
        DWORD answer;
        DWORD allowed;
        HRESULT result;
        DWORD effect;
        std::vector<std::string> calls;
    };
    const std::vector<Case> kCases = {
        // In, out, in again, dropped.
        {{3, false},
         DROPEFFECT_COPY,
         DROPEFFECT_COPY | DROPEFFECT_MOVE,
         DRAGDROP_S_DROP,
         DROPEFFECT_COPY,
         {"enter 420", "leave", "enter 440", "over 450", "drop"}},
        // The target's answer is kept to what the source allows: none left is a cancel.
        {{2, false},
         DROPEFFECT_MOVE,
         DROPEFFECT_COPY,
         DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE,
         {"enter 420", "leave", "enter 440", "leave"}},
        {{2, true},
         DROPEFFECT_COPY,
         DROPEFFECT_COPY,
         DRAGDROP_S_CANCEL,
         DROPEFFECT_NONE,
         {"enter 420", "leave", "enter 440", "leave"}},
    };
    for (const Case& c : kCases) {
        RecordingTarget target;
        target.answer = c.answer;
        ASSERT_EQ(RegisterDragDrop(window_, &target), S_OK);
        Path path = c.path;
        ZtWin32SetDragStepHook(Walk, &path);
        ScriptedSource source;
        // Any data object serves: the loop only hands it on.
        IDataObject* data = reinterpret_cast<IDataObject*>(&source);
        DWORD effect = 99;
        EXPECT_EQ(DoDragDrop(data, &source, c.allowed, &effect), c.result);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(target.calls, c.calls);
        RevokeDragDrop(window_);
    }
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, nullptr, 1, &effect), E_INVALIDARG);
}

} // namespace
