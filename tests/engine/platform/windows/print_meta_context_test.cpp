// The recording context of printing: which records drawing makes, that records keep the state they
// were made with, and how replay draws them or hands them to the device's rasteriser.

#include "engine/platform/windows/print_meta_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/path.h"
#include "engine/graphics/layer/context.h"
#include "foundation/include/zt_foundation.h"
#include "tests/support/drawing_context_double.h"

namespace {

// A device context that draws the kinds it is told it can and rasterises the rest.
class DeviceContext : public ZtMetaContext
{
public:
    // Each test covers a page of 200 by 200. The tests that read the records or call ReplayAll on
    // another target pass 0 as the kind, and only the rasterising test names a kind the device can
    // draw.
    explicit DeviceContext(uint32_t drawable_kind)
        : ZtMetaContext(ZtRectangle{0, 0, 200, 200}), m_kind(drawable_kind)
    {}
    bool CanRenderOp(const ZtMetaOp* op) override { return op->kind == m_kind; }
    void RenderOp(const ZtMetaOp* op) override { log.push_back("render " + std::to_string(op->kind)); }
    // The request is logged before the context is created, so the log shows the area asked for
    // even if the creation fails.
    bool BeginRasterization(const ZtRectangle& rect, ZtGContextRef& r_context) override
    {
        log.push_back("raster " + ZtTestDrawingContext::Rect("at", rect));
        if (!ZtGContextCreate(rect.width, rect.height, true, r_context)) return false;
        // Kept because EndRasterization is not handed the context it has to release. There is one
        // slot, so each rasterisation has to end before the next begins.
        m_raster = r_context;
        return true;
    }
    void EndRasterization(uint32_t) override
    {
        log.push_back("placed");
        ZtGContextRelease(m_raster);
    }

    std::vector<std::string> log;

private:
    uint32_t m_kind;
    ZtGContextRef m_raster = nullptr;
};

// Follows the next links of one level in recording order. A nested group counts as a single
// kZtMetaOpGroup entry, and its contents need a call of their own.
std::vector<uint32_t> Kinds(const ZtMetaGroupOp* group)
{
    std::vector<uint32_t> kinds;
    for (const ZtMetaOp* op = group->first; op != nullptr; op = op->next)
        kinds.push_back(op->kind);
    return kinds;
}

const ZtColor kRed = {0xFFFF, 0, 0};
const ZtColor kBlue = {0, 0, 0xFFFF};

TEST(PrintMetaContext, RecordsShareStateUntilItChanges)
{
    DeviceContext context(0);
    context.SetForeground(&kRed);
    context.FillRect(ZtRectangle{0, 0, 10, 10}, false);
    context.FillRect(ZtRectangle{20, 0, 10, 10}, false);
    context.SetForeground(&kBlue);
    context.FillRect(ZtRectangle{40, 0, 10, 10}, false);
    const ZtMetaOp* first = context.GetRoot()->first;
    // These checks stop the test before a missing record would be dereferenced below.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    ASSERT_NE(first->next->next, nullptr);
    // No state changed between the first two rectangles, so their fills compare equal. The blue
    // set before the third gives that one a different fill and leaves the earlier records red, as
    // the replay shows.
    EXPECT_EQ(first->fill, first->next->fill);
    EXPECT_NE(first->next->fill, first->next->next->fill);

    ZtTestDrawingContext target;
    context.ReplayAll(&target, ZtRectangle{0, 0, 200, 200});
    // Replay sets the foreground before every record, even where the second red repeats the first.
    const std::vector<std::string> expected = {"foreground 65535,0,0", "fill 0,0,10,10",
                                               "foreground 65535,0,0", "fill 20,0,10,10",
                                               "foreground 0,0,65535", "fill 40,0,10,10"};
    EXPECT_EQ(target.calls, expected);
}

TEST(PrintMetaContext, PlainGroupsMergeAndEmptyTextRecordsNothing)
{
    DeviceContext context(0);
    context.Begin(false);
    context.DrawText(0, 10, kZtEmptyString, nullptr, false, 0, 0);
    context.FillRect(ZtRectangle{0, 0, 5, 5}, false);
    context.End();
    // Set before the second Begin, so that group carries 128 and stays a record of its own. The
    // first group has no such state: its rectangle lands directly in the root.
    context.SetOpacity(128);
    context.Begin(false);
    context.DrawLine(0, 0, 5, 5);
    context.End();
    std::vector<uint32_t> kinds = Kinds(context.GetRoot());
    ASSERT_EQ(kinds, (std::vector<uint32_t>{kZtMetaOpRectangle, kZtMetaOpGroup}));
    // The cast holds because the assertion above has shown that the second record is a group.
    const ZtMetaGroupOp* group = static_cast<const ZtMetaGroupOp*>(context.GetRoot()->first->next);
    EXPECT_EQ(group->opacity, 128);
    EXPECT_EQ(Kinds(group), (std::vector<uint32_t>{kZtMetaOpLine}));
}

TEST(PrintMetaContext, ReplayLeavesOutRecordsOutsideTheRegionAndKeepsPathForms)
{
    DeviceContext context(0);
    ZtPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    ZtPath* path = ZtPathCreatePolygon(points, 3, false);
    ASSERT_NE(path, nullptr);
    context.DrawPath(path);
    context.FillPath(path, true);
    // The test gives up its reference before the replay, so drawing the two path records must not
    // depend on it.
    ZtPathRelease(path);
    // The clip spans 150 to 170 both ways, outside the 0 to 100 region replayed below, so this
    // third record adds nothing to the expected calls.
    context.SetClip(ZtRectangle{150, 150, 20, 20});
    context.FillRect(ZtRectangle{150, 150, 20, 20}, false);

    const ZtMetaOp* filled = context.GetRoot()->first->next;
    EXPECT_TRUE(static_cast<const ZtMetaPathOp*>(filled)->even_odd);
    ZtTestDrawingContext target;
    context.ReplayAll(&target, ZtRectangle{0, 0, 100, 100});
    const std::vector<std::string> expected = {"foreground 0,0,0", "path", "foreground 0,0,0", "fill path"};
    EXPECT_EQ(target.calls, expected);
}

TEST(PrintMetaContext, RecordsTheDeviceCannotDrawAreRasterised)
{
    // Needed here because BeginRasterization creates a real graphics context; the other tests
    // never get that far.
    ASSERT_TRUE(ZtGraphicsInitialize());
    DeviceContext context(kZtMetaOpRectangle);
    context.FillRect(ZtRectangle{0, 0, 10, 10}, false);
    // The area rasterised is this clip, 50 by 40, and not the 40 by 30 extent of the line.
    context.SetClip(ZtRectangle{0, 0, 50, 40});
    context.DrawLine(0, 0, 40, 30);
    context.SetClip(ZtRectangle{0, 0, 0, 0});
    context.DrawLine(0, 0, 40, 30);
    context.Replay();
    // The empty area of the last line is skipped.
    const std::vector<std::string> expected = {"render 4", "raster at 0,0,50,40", "placed"};
    EXPECT_EQ(context.log, expected);
    ZtGraphicsFinalize();
}

} // namespace
