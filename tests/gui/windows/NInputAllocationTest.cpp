// Input into a styled window on the headless backend allocates nothing once the window
// has painted its first frame: native events through the queue, the view's translation,
// the control tree's dispatch, focus and activation, and the invalidation they cause.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/windows/NInputTree.h"
#include "tests/support/NCountingAllocator.h"

namespace
{
using namespace inputtree;

class Manager : public NWindowManager
{
public:
    Manager() : previous(NWindowManager::Get()), savedHDPI(NWindowSwitches::EnableHDPI)
    {
        NHeadlessBackend::Get().Reset();
        ak::ZnMainEventQueue().Clear();
        NWindowSwitches::EnableHDPI = 1;
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~Manager() override
    {
        NWindowManager::Register(previous);
        NWindowSwitches::EnableHDPI = savedHDPI;
        NHeadlessBackend::Get().Reset();
        ak::ZnMainEventQueue().Clear();
    }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    NWindowSystemCocoa system;

private:
    NWindowManager* previous;
    uint8_t savedHDPI;
};

char const* KindName(ak::ZnEventKind k)
{
    static char const* const names[] = {"left down", "left up",   "right down", "right up",   "other down",
                                        "other up",  "left drag", "right drag", "other drag", "move",
                                        "scroll",    "key down",  "key up",     "entered",    "exited"};
    return names[int(k)];
}

TEST(InputAllocation, EveryInputKindAfterTheFirstFrameAllocatesNothing)
{
    for (double scale : {1.0, 2.0})
    {
        SCOPED_TRACE("backing scale " + std::to_string(scale));
        Manager m;
        NHeadlessBackend::Get().screens[0].backingScale = scale;
        Tree t(m.system, NVector2DT<int>(100, 80));
        m.system.Show(t.top);
        t.top.Invalidate();
        t.top.Update();
        std::vector<ak::ZnNativeEvent> const script = Script(t.view, scale);
        // Twice: the second pass starts from the state the first left (focus, capture).
        for (int pass = 0; pass < 2; ++pass)
        {
            std::string where;
            where.reserve(8192);
            int const before = t.LeafEvents();
            {
                zntest::AllocationScope scope;
                int64_t seen = 0;
                for (size_t i = 0; i < script.size(); ++i)
                {
                    ak::ZnMainEventQueue().Push(script[i]);
                    m.system.PumpEvents();
                    t.top.PerformInvalidate();
                    NHeadlessBackend::Get().DisplayAll();
                    // The heartbeat's share: the handlers' queued records run.
                    NEventProcessor::Global.ExecuteEvents();
                    if (scope.Count() != seen)
                    {
                        // Only numbers: a string would count itself.
                        where += std::to_string(i);
                        where += ' ';
                        where += KindName(script[i].kind);
                        where += " +";
                        where += std::to_string(scope.Count() - seen);
                        where += "; ";
                        seen = scope.Count();
                    }
                }
            }
            EXPECT_EQ(where, "") << "pass " << pass << ": events that allocated";
            EXPECT_GT(t.LeafEvents(), before) << "the input reached the controls";
        }
        EXPECT_GT(t.handlers.presses, 0);
        EXPECT_GT(t.handlers.clicks, 0);
        EXPECT_GT(t.handlers.shortcuts, 0);
        EXPECT_NE(t.top.focusedControl, nullptr);
        m.system.DestroyWindowControl(t.top);
    }
}
} // namespace
