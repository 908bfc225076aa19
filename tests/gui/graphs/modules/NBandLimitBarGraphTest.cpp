// The crossover's band-limit bar over a live crossover: it spans the module's two bound
// values at every paint and takes no gestures.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/modules/NBandLimitBarGraph.h"
#include "modules/building_blocks/crossover/NCrossoverPlugin.h"
#include "plugin/core/NBandLimitGraphBinding.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/support/NModuleChecks.h"

namespace
{
using grapheditortest::Rig;
using grapheditortest::TestDrawer;

struct UnboundSource : NBandLimitGraphSource
{
    NBandLimitGraphBinding const& GetBandLimitGraphBinding() const override { return binding; }
    NBandLimitGraphBinding binding;
};

// A 200-pixel field from column 10: value v lies at column 10 + 200 v.
struct BarRig
{
    explicit BarRig(NBandLimitGraphSource const& barSource)
        : picture(NVector2DT<int>(240, 130)), drawer(&picture), bar(barSource)
    {
        editor.FieldRect = NRectT<int>(10, 10, 210, 110);
        editor.AddGraph(bar, 0);
        bar.Zoomed(editor);
    }
    ~BarRig() { editor.RemoveGraph(bar); }
    // The painted columns of the field's middle row, first and last; {-1, -1} for none.
    std::vector<int> PaintedColumns()
    {
        picture.Fill(NColor(0, 0, 0, 255));
        bar.Paint(editor, drawer);
        int first = -1, last = -1;
        for (int x = 0; x < 240; ++x)
            if (picture.Pixel(x, 60).b != 0)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    Rig rig;
    NGraphEditor& editor = rig.editor;
    NBitmap picture;
    TestDrawer drawer;
    NBandLimitBarGraph bar;
};

zntest::ModuleHost& Crossover()
{
    static zntest::ModuleHost host("Cross");
    return host;
}
} // namespace

TEST(NBandLimitBarGraph, AnUnboundModuleShowsNoBar)
{
    UnboundSource source;
    double const half = 0.5;
    source.binding.high = &half;
    BarRig r(source);
    EXPECT_EQ(r.PaintedColumns(), (std::vector<int>{-1, -1})) << "only the high end bound";
}

// The crossover binds a constant 0 and its level value: each paint reads them again.
TEST(NBandLimitBarGraph, TheBarFollowsTheCrossoversLevelValueAtEachPaint)
{
    auto& cross = *static_cast<NCrossoverPlugin*>(Crossover().plugin);
    ASSERT_NE(cross.levelValue.processing, nullptr);
    double const saved = *cross.levelValue.processing;
    BarRig r(cross);
    struct Case
    {
        double level;
        int first, last;
    } const cases[] = {{0.75, 10, 160}, {0.25, 10, 60}, {0.0, 10, 10}};
    for (Case const& c : cases)
    {
        *cross.levelValue.processing = c.level;
        EXPECT_EQ(r.PaintedColumns(), (std::vector<int>{c.first, c.last})) << c.level;
    }
    *cross.levelValue.processing = saved;
}

TEST(NBandLimitBarGraph, ClicksLeaveTheModulesValuesAlone)
{
    auto& cross = *static_cast<NCrossoverPlugin*>(Crossover().plugin);
    double const level = *cross.levelValue.processing;
    BarRig r(cross);
    for (int type : {NSystemEventParams::kLeftDown, NSystemEventParams::kMouseMove, NSystemEventParams::kLeftUp})
        EXPECT_EQ(r.bar.Event(r.editor, grapheditortest::PointerEvent(type, 100, 50)), 0);
    EXPECT_EQ(*cross.levelValue.processing, level);
    EXPECT_EQ(r.PaintedColumns()[0], 10);
}
