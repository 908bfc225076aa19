// The product's editor, open and untouched on the headless window system with no audio
// running, does no drawing: after its first frames ten seconds of heartbeats on the virtual
// clock bring no paint pass and no presentation. One value change, the wheel over chain A's
// chorus mix knob, repaints and presents that knob's rectangle and nothing else. Counted on
// the trace and the window system's counters, never timed.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NPaintCounts.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/hosts/NLibraryEditorSupport.h"

namespace nproductidleeditortest
{
NAudioPlugin* gProduct = nullptr;

// Chain A's chorus mix knob: macro control 21, at 272,310 of the definition, so 136,155 at
// factor 1.
constexpr int kChorusMixA = 21;

// A trace line "MS WHAT L T R B" of a paint pass or a presentation.
struct Painted
{
    int64_t ms = 0;
    std::string what;
    NRectT<int> r;
};

std::vector<Painted> PaintLines(std::vector<std::string> const& trace)
{
    std::vector<Painted> out;
    for (std::string const& line : trace)
    {
        std::istringstream in(line);
        Painted p;
        if (!(in >> p.ms >> p.what) || (p.what != "repaint" && p.what != "present"))
            continue;
        in >> p.r.left >> p.r.top >> p.r.right >> p.r.bottom;
        out.push_back(p);
    }
    return out;
}

struct IdleRun
{
    bool ok = false;
    std::string error;
    std::vector<std::string> trace;
    // The counters' growth until the picture, and the knob's rectangle in the window.
    uint64_t repaints = 0;
    uint64_t presentations = 0;
    NRectT<int> knob;
};

struct IdleEditor : ::testing::Test
{
    void SetUp() override
    {
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        NTestHostRegisterModule("idle product", [] { return gProduct = NTestHostCreatePlugin(""); });
    }
    void TearDown() override { libtest::StopLibrary(); }

    static IdleRun Play(std::string const& script)
    {
        IdleRun r;
        NTestHostScreenshotOptions o = libtest::ScriptRunOptions("idle product", script, "");
        NPaintCounts const before = NGetPaintCounts();
        o.beforeSave = [&r, before](NControl&, std::string&) {
            r.repaints = NGetPaintCounts().repaints - before.repaints;
            r.presentations = NGetPaintCounts().presentations - before.presentations;
            NMultiParameter& mp = *gProduct->multiParameters[kChorusMixA - 1];
            if (mp.Editor().ActiveControls.GetCount() > 0)
            {
                // What the control paints and marks: its hit rectangle, in the window.
                auto* const c = static_cast<NControl*>(mp.Editor().ActiveControls[0]);
                NVector2DT<int> const at = c->originInWindow;
                r.knob = NRectT<int>(c->hitRect.left + at.x, c->hitRect.top + at.y, c->hitRect.right + at.x,
                                     c->hitRect.bottom + at.y);
            }
            return true;
        };
        r.ok = NTestHostScreenshot(o, r.trace, r.error);
        return r;
    }
};

std::string Joined(std::vector<std::string> const& lines)
{
    std::string s;
    for (std::string const& l : lines)
        s += l + "\n";
    return s;
}

TEST_F(IdleEditor, TenSecondsOfHeartbeatsPaintAndPresentNothing)
{
    // The script's only event comes late, in a corner no control takes, so the clock runs.
    IdleRun const r = Play("10000 move 1 1\n");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<Painted> const painted = PaintLines(r.trace);
    int repaints = 0, presents = 0, idle = 0;
    for (Painted const& p : painted)
    {
        repaints += p.what == "repaint";
        presents += p.what == "present";
        idle += p.ms >= 500 && p.ms < 10000;
    }
    EXPECT_GE(repaints, 1) << "the first frame";
    EXPECT_EQ(idle, 0) << "painted while nothing changed:\n" << Joined(r.trace);
    // The counters count what the trace shows.
    EXPECT_EQ(r.repaints, uint64_t(repaints));
    EXPECT_EQ(r.presentations, uint64_t(presents));
}

TEST_F(IdleEditor, AValueChangeRepaintsOnlyItsControlsRectangle)
{
    IdleRun const r = Play("1000 wheel 148 167 1\n5000 move 1 1\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The wheel's point lies on the knob, and the knob is a small part of the window.
    ASSERT_TRUE(r.knob.left <= 148 && 148 <= r.knob.right && r.knob.top <= 167 && 167 <= r.knob.bottom);
    ASSERT_LE((r.knob.right - r.knob.left + 1) * (r.knob.bottom - r.knob.top + 1), 40 * 40);
    int afterWheel = 0;
    for (Painted const& p : PaintLines(r.trace))
    {
        if (p.ms < 1000)
            continue;
        ++afterWheel;
        // The control hands the window system its rectangle with exclusive right and bottom
        // edges, which the marked points round outwards to: one pixel more there.
        EXPECT_GE(p.r.left, r.knob.left) << p.what << " at " << p.ms;
        EXPECT_GE(p.r.top, r.knob.top) << p.what << " at " << p.ms;
        EXPECT_LE(p.r.right, r.knob.right + 1) << p.what << " at " << p.ms;
        EXPECT_LE(p.r.bottom, r.knob.bottom + 1) << p.what << " at " << p.ms;
        EXPECT_LT(p.ms, 1100) << "the change painted once, at the next beat";
    }
    // One pass and its presentation.
    EXPECT_EQ(afterWheel, 2) << Joined(r.trace);
}
} // namespace nproductidleeditortest
