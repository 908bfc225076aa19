// The repeater button on the timer queue's virtual clock: when it clicks while held, that
// a release anywhere stops it, Enter repeating like a press, and the position of the
// repeats with and without a system window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/widgets/NRepeaterButton.h"
#include "system/timers/NTimer.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using E = NSystemEventParams;
using widgettest::Place;

int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

// Click times in virtual milliseconds, with the position of each.
struct Timeline : NEventTarget
{
    ~Timeline() override { Clear(); }
    void On(NOnClickParams& p)
    {
        times.push_back(virtualNow);
        positions.push_back(std::to_string(p.position.x) + "," + std::to_string(p.position.y));
    }
    std::vector<int64_t> times;
    std::vector<std::string> positions;
};

class Repeater : public widgettest::WindowFixture
{
protected:
    Repeater()
    {
        NTimer::SetClock(&VirtualClock);
        virtualNow = 0;
    }
    ~Repeater() override { NTimer::SetClock(nullptr); }
    NRepeaterButton& Make(NControl& parent)
    {
        auto* const b = new NRepeaterButton(parent, "more", NContent(">", NSet<char>()), NButton::ClickHandler());
        Place(*b, 20, 20, 30, 20);
        b->OnClick.Add(&line, &Timeline::On);
        parent.ActualiseControlChain();
        return *b;
    }
    // Runs the clock to the time, a millisecond at a time, queued clicks included.
    void RunTo(int64_t t)
    {
        while (virtualNow < t)
        {
            ++virtualNow;
            NTimer::Pump();
            NEventProcessor::Global.ExecuteEvents();
        }
    }
    Timeline line;
};

// The repeat delays as the button's rule gives them: 500, then each 0.9 of the one before,
// truncated, never below 40.
std::vector<int64_t> ExpectedTimes(int count)
{
    std::vector<int64_t> times{0};
    int delay = 500;
    while (int(times.size()) < count)
    {
        times.push_back(times.back() + delay);
        delay = std::max(40, delay * 9 / 10);
    }
    return times;
}
} // namespace

TEST(RepeaterDelays, ShrinkByATenthAndStayAt40FromThe24th)
{
    std::vector<int64_t> const t = ExpectedTimes(30);
    std::vector<int64_t> const first{0, 500, 950, 1355, 1719, 2046};
    EXPECT_EQ(std::vector<int64_t>(t.begin(), t.begin() + 6), first);
    EXPECT_GT(t[23] - t[22], 40) << "the 23rd delay";
    for (int i = 24; i < 30; ++i)
        EXPECT_EQ(t[i] - t[i - 1], 40) << "delay " << i;
}

// Pressed at 0 it clicks at 0, 500, 950, 1355, ...; a release outside stops it without a
// click of its own.
TEST_F(Repeater, HeldItClicksFasterAndFasterUntilReleasedAnywhere)
{
    NRepeaterButton& b = Make(*window);
    EXPECT_EQ(b.initialDelay, 500);
    EXPECT_EQ(b.minimumInterval, 40);
    EXPECT_FALSE(b.IsRunning());
    Send(E::kLeftDown, 25, 25, NSystemEvent::kLeft);
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(line.times, std::vector<int64_t>{0}) << "the press clicks at once";
    std::vector<int64_t> const expected = ExpectedTimes(40);
    RunTo(expected.back());
    EXPECT_EQ(line.times, expected);

    Send(E::kLeftUp, 290, 190);
    EXPECT_FALSE(b.IsRunning());
    RunTo(virtualNow + 2000);
    EXPECT_EQ(line.times.size(), expected.size()) << "no click on or after the release";
}

// Enter on the focused repeater repeats exactly like a press; its release stops it.
TEST_F(Repeater, EnterRepeatsLikeAPressAndItsReleaseStopsIt)
{
    NRepeaterButton& b = Make(*window);
    b.SetFocus();
    ASSERT_EQ(window->focusedControl, &b);
    Send(E::kKeyDown, 0, 0, 0, 13);
    NEventProcessor::Global.ExecuteEvents();
    RunTo(1719);
    EXPECT_EQ(line.times, (std::vector<int64_t>{0, 500, 950, 1355, 1719}));
    Send(E::kKeyUp, 0, 0, 0, 13);
    RunTo(3000);
    EXPECT_EQ(line.times.size(), 5u) << "the Enter release does not click";
    EXPECT_FALSE(b.IsRunning());
}

// Repeats click where the pointer is in the window; without a system window at (0, 0).
TEST_F(Repeater, RepeatsClickAtThePointerOrAtTheOriginWithoutASystemWindow)
{
    NRepeaterButton& b = Make(*window);
    Send(E::kLeftDown, 25, 25, NSystemEvent::kLeft);
    wm.system.windowMouse = NVector2DT<int>(33, 27);
    RunTo(500);
    EXPECT_EQ(line.positions, (std::vector<std::string>{"25,25", "33,27"}));
    Send(E::kLeftUp, 33, 27);

    NControl lone(desktop, "lone");
    NRepeaterButton& alone = Make(lone);
    line.positions.clear();
    NVector2DT<int> const at(7, 9);
    alone.Push(at);
    RunTo(virtualNow + 1000);
    ASSERT_EQ(line.positions.size(), 3u);
    EXPECT_EQ(line.positions[0], "7,9");
    EXPECT_EQ(line.positions[1], "0,0");
    EXPECT_EQ(line.positions[2], "0,0");
    alone.InitializeControl();
    EXPECT_FALSE(alone.IsRunning()) << "re-initialising stops it";
    (void)b;
}
