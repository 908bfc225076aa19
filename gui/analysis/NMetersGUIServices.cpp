#include "gui/analysis/NMetersGUIServices.h"

#include "audio/NMeters.h"
#include "gui/analysis/NMeterControls.h"
#include "gui/analysis/NMeterTimeGraphs.h"

namespace
{
class Services final : public NMetersGUIServices
{
public:
    NMeters::NMeter* CreateMeter(MeterKind kind, NStringT<60> const& name) override
    {
        if (kind == kMeterFromTop)
            return new NMeters::NMeterFromTop(name);
        return new NMeters::NMeterClassic(name);
    }
    NMeters::NTimeGraph* CreateTimeGraph(TimeGraphKind kind, NStringT<60> const& name) override
    {
        if (kind == kTimeGraphInterval)
            return new NMeters::NTimeGraphInterval(name);
        return new NMeters::NTimeGraphSingle(name);
    }
    void AddMenuItem(NMenu&, NStringT<60> const&, NStringT<60> const&, int, int) override {}
    void ShowMenu(NMeters::NView&, NControl&) override {}
    void DeleteMenu(NMenu*) override {}
};
} // namespace

void NRegisterMeterGUI()
{
    static Services services;
    NMetersGUIServices::Register(&services);
}
