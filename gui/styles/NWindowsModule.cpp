#include "gui/styles/NWindowsModule.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"

NXmlItem* NWindowsModule::mainColours = nullptr;

NWindowsModule::NWindowsModule() : desktopControl(std::make_unique<NControl>())
{
    desktopControl->SetA(NControl::kDesktop, true);
    desktopControl->windowsModule = this;
    desktop = desktopControl.get();
    plainStyle.Initialize(*this);
}

NWindowsModule::~NWindowsModule()
{
    desktop = nullptr;
}

void NWindowsModule::DoHelp(NControl& control, int reason)
{
    helpRequests.push_back(HelpRequest{&control, reason});
}

void NWindowsModule::InitMWindows(NXmlItem* definition, NStyle*, NWindowSystem*)
{
    static NXmlItem kept;
    if (definition != nullptr)
        kept = *definition;
    mainColours = &kept;
}
