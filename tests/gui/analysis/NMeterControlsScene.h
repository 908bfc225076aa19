#pragma once

// What the meter-control tests and the meter benchmark paint with: a window of the base
// style on the headless backend holding meter panels side by side, a source whose values
// the test sets, and the window's painted surface.

#include <memory>

#include "audio/NMeters.h"
#include "base/events/NEventProcessor.h"
#include "gui/analysis/NMeterControls.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NLayout.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace meterstest
{
// A source that shows what the test sets and counts its resets. The meter lanes, the
// floor and the channel count are the engine source's fields.
class FakeSource : public NMeters::NSourceSingleValue
{
public:
    void Reset() override { ++resets; }
    double GetValue() override { return value; }
    double GetTopValue() override { return top; }
    double GetTextValue() override { return text; }
    double GetMaxValue() override { return maximum; }
    double GetChannelValue(int c) override { return channelValue[c]; }
    double GetChannelTopValue(int c) override { return channelTop[c]; }
    double GetChannelTextValue(int c) override { return channelText[c]; }
    double GetChannelMaxValue(int c) override { return channelMax[c]; }
    double ConvertMeterValue(double v) override { return v * scale; }

    int resets = 0;
    double value = 0.0, top = 0.0, text = 0.0, maximum = 0.0;
    double channelValue[NMeters::kMaxChannels] = {};
    double channelTop[NMeters::kMaxChannels] = {};
    double channelText[NMeters::kMaxChannels] = {};
    double channelMax[NMeters::kMaxChannels] = {};
    // The source's own conversion ahead of the meter's.
    double scale = 1.0;
};

// A headless window of the base style with a row of meter panels. Needs a headless
// window manager and the built-in style package.
struct MeterWindow
{
    MeterWindow(int width, int height)
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The built-in package's textured style: its bar-meter colours and fonts.
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Meters"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Meters"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(width, height),
                           0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        row = new NLayoutHorizontal(*window);
    }
    ~MeterWindow()
    {
        if (window != nullptr)
            window->Hide();
        // The meters go first: their bars stay in the window until it goes.
        meters.reset();
        window.reset();
        module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    MeterWindow(MeterWindow const&) = delete;
    MeterWindow& operator=(MeterWindow const&) = delete;

    // A meter of type M over a new source in the container, its panel in the row.
    template <class M>
    M& Add(char const* name, FakeSource*& made, int lanes, int channels)
    {
        made = new FakeSource;
        made->meterLanes = lanes;
        meters->AddSource(*made);
        auto* const meter = new M(NStringT<60>(name));
        meter->source = made;
        meter->container = meters.get();
        meters->meters.Add(meter);
        meter->Initialize(channels, 48000.0);
        row->Add(*meter->CreateMeter(*window));
        meter->InitializeGUI();
        return *meter;
    }
    void Show()
    {
        window->Show();
        Paint();
    }
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    NBitmap& Surface() { return NWindowSystemCocoa::Find(*window)->view->surface; }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    std::unique_ptr<NMeters> meters = std::make_unique<NMeters>();
    NLayout* row = nullptr;
};
} // namespace meterstest
