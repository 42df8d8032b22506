// The native layer's base: when the view shows, geometry deferred while it is hidden and cannot be
// captured, and the notifications that reach the platform only when the answer changes.

#include "modules/widget/native_layer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/util.h"

namespace {

// A platform layer that records its operations.
class RecordingLayer : public ZtNativeLayer
{
public:
    RecordingLayer() : ZtNativeLayer(nullptr) {}
    bool GetNativeView(void*& r_view) override
    {
        r_view = nullptr;
        return false;
    }
    // Public so that a test can clear it between steps and compare only what the latest step
    // caused.
    std::vector<std::string> calls;

protected:
    void DoAttach() override { calls.push_back("attach"); }
    void DoDetach() override { calls.push_back("detach"); }
    bool DoPaint(ZtGContextRef) override
    {
        calls.push_back("paint");
        return true;
    }
    void DoSetVisible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    // Only x is recorded, so the tests give each rectangle a different x to tell them apart.
    void DoSetGeometry(ZtRectangle rect) override { calls.push_back("rect " + std::to_string(rect.x)); }
    void DoSetViewportGeometry(ZtRectangle rect) override
    {
        calls.push_back("viewport " + std::to_string(rect.x));
    }
    void DoRelayer() override { calls.push_back("relayer"); }
};

using Calls = std::vector<std::string>;

TEST(NativeLayer, ShowsOnlyUnderTheBrowseOrHelpToolWhileVisible)
{
    struct Step
    {
        const char* what;
        uint32_t tool;
        bool visible;
        Calls calls;
    };
    // The steps run on one layer, each starting from the state the last one left. In the sixth,
    // the tool change comes first and shows the layer, still visible from before, and only then
    // does the visibility change hide it: show, hide. An empty list means that the answer stayed
    // the same and the platform was not called.
    const Step kSteps[] = {
        {"visible, no tool told yet", 0, true, {}},
        {"browse", kZtToolBrowse, true, {"show"}},
        {"browse again", kZtToolBrowse, true, {}},
        {"help", kZtToolHelp, true, {}},
        {"pointer", kZtToolPointer, true, {"hide"}},
        {"browse, then hidden", kZtToolBrowse, false, {"show", "hide"}},
        {"browse, visible", kZtToolBrowse, true, {"show"}},
    };
    RecordingLayer layer;
    for (const Step& step : kSteps) {
        layer.calls.clear();
        // Tool 0 means that the step tells the layer nothing about the tool.
        if (step.tool != 0) layer.OnToolChanged(step.tool);
        layer.OnVisibilityChanged(step.visible);
        EXPECT_EQ(layer.calls, step.calls) << step.what;
    }
    layer.calls.clear();
    layer.OnAttach();
    EXPECT_TRUE(layer.IsAttached());
    layer.OnLayerChanged();
    layer.OnDetach();
    EXPECT_FALSE(layer.IsAttached());
    EXPECT_EQ(layer.calls, (Calls{"attach", "relayer", "detach"}));
}

TEST(NativeLayer, GeometryWaitsWhileHiddenAndNotRenderable)
{
    RecordingLayer layer;
    EXPECT_TRUE(layer.GetCanRenderToContext());
    // The layer has not been shown yet, but it can render to a context, so geometry goes straight
    // through.
    layer.OnGeometryChanged({1, 0, 10, 10});
    layer.OnViewportGeometryChanged({2, 0, 10, 10});
    EXPECT_EQ(layer.calls, (Calls{"rect 1", "viewport 2"}));

    // Hidden and no longer renderable: changes are only recorded.
    layer.calls.clear();
    // The first call hides the platform view explicitly; the second changes nothing and adds no
    // further hide.
    layer.SetCanRenderToContext(false);
    layer.SetCanRenderToContext(false);
    layer.OnGeometryChanged({3, 0, 10, 10});
    // Replaces the 3 recorded just before, which the platform never sees.
    layer.OnGeometryChanged({4, 0, 10, 10});
    layer.OnViewportGeometryChanged({5, 0, 10, 10});
    EXPECT_EQ(layer.calls, (Calls{"hide"}));

    // Shown again: the last values told apply, viewport first.
    layer.calls.clear();
    layer.OnToolChanged(kZtToolBrowse);
    layer.OnVisibilityChanged(true);
    EXPECT_EQ(layer.calls, (Calls{"viewport 5", "rect 4", "show"}));
    layer.calls.clear();
    // The layer is shown now, so geometry is passed on at once although it still cannot render to
    // a context.
    layer.OnGeometryChanged({6, 0, 10, 10});
    EXPECT_EQ(layer.calls, (Calls{"rect 6"}));
    // The recording DoPaint ignores its context, so null will do.
    EXPECT_TRUE(layer.OnPaint(nullptr));
}

} // namespace
