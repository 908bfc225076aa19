// Ending modal windows and pumping pending events on the headless backend.
#include <gtest/gtest.h>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"

namespace
{
class Manager : public NWindowManager
{
public:
    Manager() : previous(NWindowManager::Get())
    {
        NHeadlessBackend::Get().Reset();
        NWindowManager::Register(this);
        system.Initialize(*this);
    }
    ~Manager() override
    {
        NWindowManager::Register(previous);
        zn::appkit::ZnMainEventQueue().Clear();
        NHeadlessBackend::Get().Reset();
    }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    NWindowSystemCocoa system;

private:
    NWindowManager* previous;
};

TEST(HeadlessLoops, TheFirstModalResultWins)
{
    Manager m;
    NControl w;
    w.size = NVector2DT<int>(50, 40);
    m.system.CreateWindowControl(w, NStringT<60>(), 0, NVector2DT<int>(), w.size, 0);
    m.system.Show(w);
    m.system.EndModal(w, NModalValue::Enum(1));
    m.system.EndModal(w, NModalValue::Enum(2));
    EXPECT_EQ(w.modalResult, NModalValue::Enum(1));
    EXPECT_FALSE(m.system.IsVisible(w)) << "ordered out";
    m.system.DestroyWindowControl(w);
}

TEST(HeadlessLoops, FlushMessagesSendsAtMost100)
{
    struct Case
    {
        char const* name;
        int pending;
        int32_t enabled;
        int sent;
        size_t left;
    };
    Case const cases[] = {
        {"150 pending", 150, 1, 100, 50},
        {"3 pending", 3, 1, 3, 0},
        {"none", 0, 1, 0, 0},
        {"while windows re-initialise", 150, 0, 0, 150},
    };
    for (Case const& k : cases)
    {
        Manager m;
        NControl w;
        w.size = NVector2DT<int>(50, 40);
        m.system.CreateWindowControl(w, NStringT<60>(), 0, NVector2DT<int>(), w.size, 0);
        zn::appkit::ZnNativeEvent e;
        e.view = NWindowSystemCocoa::Find(w)->view;
        for (int i = 0; i < k.pending; ++i)
            zn::appkit::ZnMainEventQueue().Push(e);
        int32_t const saved = NWindowSwitches::FlushMessagesEnabled;
        NWindowSwitches::FlushMessagesEnabled = k.enabled;
        EXPECT_EQ(m.system.FlushMessages(w), k.sent) << k.name;
        NWindowSwitches::FlushMessagesEnabled = saved;
        EXPECT_EQ(zn::appkit::ZnMainEventQueue().Count(), k.left) << k.name;
        m.system.DestroyWindowControl(w);
    }
}
} // namespace
