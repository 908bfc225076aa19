#include "gui/styles/NWindowsModule.h"

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NSTML.h"
#include "gui/lists/NMessageWindows.h"
#include "params/values/NContent.h"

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
    NControl* helpControl = nullptr;
    NStringT<60> const document = GetHelpDocument(reason, control, helpControl);
    if (document.GetLength() == 0)
        return;
    auto* const stml = new NSTML;
    NContent content(stml);
    stml->Load(document);
    NControl* const window = helpControl->GetTopLevel() != nullptr ? helpControl->GetTopLevel() : helpControl;
    NShowInfo(*window, content, NStringT<60>("Help"));
}

void NWindowsModule::InitMWindows(NXmlItem* definition, NStyle*, NWindowSystem*)
{
    static NXmlItem kept;
    if (definition != nullptr)
        kept = *definition;
    mainColours = &kept;
}
