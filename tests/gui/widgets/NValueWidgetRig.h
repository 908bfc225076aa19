#pragma once

// A window under a scripted window system with a style whose tracker travel is known,
// and the events a person makes, dispatched through the window's control tree. The
// value widget tests share it.

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NWindowManager.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

class NTracker;
class NVTracker;
class NKnob;

namespace widgettest
{
using E = NSystemEventParams;
constexpr int kCommand = 16;
constexpr int kOption = 32;
constexpr int kShift = 64;

// A horizontal travel from x = 10 to x = 110 (ratio 0 to 1) with a handle 9 wide and the
// control's height; the vertical tracker's handle is the top 12 rows; knobs measure 30 x 40.
class TravelStyle : public guitest::StubStyle
{
public:
    static constexpr int kP0 = 10;
    static constexpr int kP1 = 110;
    double GetTrackerRatio(NTracker& tracker, int x) override;
    NRectT<int> GetTrackerButtonArea(NTracker& tracker) override;
    NRectT<int> GetVTrackerButtonArea(NVTracker& tracker) override;
    void GetKnobMinimalClientAreaSize(NKnob& knob, int& width, int& height) override;
};

// A continuous value 0..1000 that records the amount of every Increase it is asked for.
class StepLog : public NValueNumber<double, double, 0, 0>
{
public:
    explicit StepLog(double v = 500.0) : NValueNumber(NTypeStorage<double, double>(v), 0.0, 1000.0) {}
    bool Increase(int amount) override
    {
        amounts.push_back(amount);
        return NValueNumber::Increase(amount);
    }
    std::vector<int> amounts;
};

// Counts OnChange.
struct ChangeCount : NEventTarget
{
    ~ChangeCount() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// A window system whose screens have a chosen DPI factor.
class DpiWindowSystem : public guitest::ScriptedWindowSystem
{
public:
    double GetDPIFactor(NControl&) override { return dpi; }
    double dpi = 1.0;
};

class DpiWindowManager : public guitest::ScriptedWindowManager
{
public:
    DpiWindowManager() : guitest::ScriptedWindowManager(false) {}
    NWindowSystem* GetWindowSystem() override { return &dpiSystem; }
    DpiWindowSystem dpiSystem;
};

class Rig
{
public:
    Rig();
    ~Rig();
    Rig(Rig const&) = delete;
    Rig& operator=(Rig const&) = delete;

    // Mouse events at window coordinates; the result of the dispatch.
    int Mouse(int type, int x, int y, int flags = 0, int tablet = 0);
    int Wheel(int delta, int flags = 0, int x = 0, int y = 0);
    int Key(int type, int key, int flags = 0);
    bool Traced(std::string const& line) const;
    int CountTraced(std::string const& prefix) const;

    DpiWindowManager wm;
    DpiWindowSystem& system = wm.dpiSystem;
    TravelStyle style;
    NControl desktop;
    NControl* window = nullptr;
};
} // namespace widgettest
