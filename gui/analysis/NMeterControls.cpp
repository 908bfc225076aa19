#include "gui/analysis/NMeterControls.h"

NMeters::NMeterClassic::NMeterClassic(NStringT<60> const& meterName) : NMeter(meterName)
{
}

NMeters::NMeterClassic::~NMeterClassic() = default;

void NMeters::NMeterClassic::InitializeGUI()
{
}

NControl* NMeters::NMeterClassic::CreateMeter(NControl&)
{
    return nullptr;
}

void NMeters::NMeterClassic::Update()
{
}

void NMeters::NMeterClassic::UpdateMeter(int, double, double)
{
}

void NMeters::NMeterClassic::CreateMeterControls(NStringT<60> const&)
{
}

void NMeters::NMeterClassic::OnResetMeters(NOnNotifyParams&)
{
}

void NMeters::NMeterClassic::OnShowMenu(NOnNotifyParams&)
{
}

NMeters::NMeterFromTop::NMeterFromTop(NStringT<60> const& meterName) : NMeterClassic(meterName)
{
    splitValues[0] = 0.25;
    splitValues[1] = 0.5;
}

void NMeters::NMeterFromTop::UpdateMeter(int, double, double)
{
}
