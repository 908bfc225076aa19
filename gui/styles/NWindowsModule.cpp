#include "gui/styles/NWindowsModule.h"

#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NSTML.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowSystem.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindows.h"
#include "params/values/NContent.h"
#include "system/files/NFile.h"
#include "system/module/NGlobals.h"
#include "system/module/NModule.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
NStringT<60> const kBuiltInStyle("nstyle");

void ReportUnexpected(char const* function)
{
    NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(function))));
}
} // namespace

NWindowsModule::NWindowsModule()
{
    // As every module does first: the process's globals, with the embedded resources that
    // hold the built-in style package.
    {
        NLockerT<1> registry(NGetGlobals().moduleRegistryLock, true, 1);
        NGetGlobals().Initialize();
    }
    // Made here already, not only by the GUI start: windows built without a started GUI (the
    // tools' and tests' trees) hang below it too. InitNWindows makes it again after a failed
    // start released it.
    MakeRootControl();
    plainStyle.Initialize(*this);
    NLockerT<1> lock(NGetGlobals().windowSystemLock, true, 1);
    if (NWindows::Instance != nullptr)
    {
        NWindows::Instance->moduleCount.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    NWindowManager* const registered = NWindowManager::Get();
    // A manager that a tool or a test made and registered before the first module serves the
    // modules too; it stays theirs.
    if (auto* const theirs = dynamic_cast<NWindows*>(registered))
    {
        theirs->moduleCount.store(1, std::memory_order_release);
        NWindows::Instance = theirs;
        managerMadeByModules = false;
        return;
    }
    // The manager reads "GPU.xml" and starts the heartbeat as it is made.
    auto manager = std::make_unique<NWindows>();
    // A stand-in manager registered before (a test's scripted one) keeps answering the
    // control tree while it lives; the new manager gives it back when it goes.
    if (registered != nullptr)
        NWindowManager::Register(registered);
    manager->moduleCount.store(1, std::memory_order_release);
    NWindows::Instance = manager.release();
    managerMadeByModules = true;
}

NWindowsModule::~NWindowsModule()
{
    CloseNWindows();
    try
    {
        NLockerT<1> lock(NGetGlobals().windowSystemLock, true, 1);
        if (NWindows* const manager = NWindows::Instance;
            manager != nullptr && manager->moduleCount.fetch_sub(1, std::memory_order_acq_rel) < 2)
        {
            NWindows::Instance = nullptr;
            // A manager that a tool or test made itself stays theirs.
            if (managerMadeByModules)
                delete manager;
            managerMadeByModules = false;
        }
    }
    catch (...)
    {
        ReportUnexpected("NWindowsModule::~NWindowsModule");
    }
    delete rootControl;
    rootControl = nullptr;
    desktop = nullptr;
}

void NWindowsModule::MakeRootControl()
{
    if (rootControl != nullptr)
        return;
    rootControl = new NControl();
    rootControl->windowsModule = this;
    rootControl->SetA(NControl::kDesktop, true);
    desktop = rootControl;
}

NStyle* NWindowsModule::GetDefaultStyle()
{
    return style != nullptr ? style : &plainStyle;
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

void NWindowsModule::InitNWindows(NXmlItem* configuration, NStyle* givenStyle, NWindowSystem* system)
{
    try
    {
        if (NWindows::Instance == nullptr)
            throw NException(NStringT<60>(), NStringT<60>("The window manager is not running."), 0);
        // A running window system is kept: later editors only find it.
        if (NWindows::Instance->GetWindowSystem() == nullptr)
            NWindows::Instance->Initialize(system);
        MakeRootControl();
        if (style != nullptr)
            return;
        if (givenStyle != nullptr)
        {
            style = givenStyle;
            NWindows::Instance->RegisterStyle(*givenStyle);
            givenStyle->windowsModule = this;
            givenStyle->Initialize(*this);
        }
        else
            LoadAndInitializeStyleConfiguration(configuration);
        if (styleSavePending)
        {
            styleSavePending = false;
            SaveStyleSettings(-1);
        }
    }
    catch (NException const& e)
    {
        NShowFatalError(NStringT<60>("Could not initialize the GUI subsystem.\n\nError: ") << e.message);
        delete rootControl;
        rootControl = nullptr;
        desktop = nullptr;
        if (style != nullptr && NWindows::Instance != nullptr)
            NWindows::Instance->ReleaseStyle(*style);
        style = nullptr;
        throw;
    }
}

void NWindowsModule::CloseNWindows()
{
    delete rootControl;
    rootControl = nullptr;
    desktop = nullptr;
    if (style == nullptr)
        return;
    try
    {
        NLockerT<1> lock(NGetGlobals().windowSystemLock, true, 1);
        if (NWindows::Instance != nullptr)
            NWindows::Instance->ReleaseStyle(*style);
        style = nullptr;
    }
    catch (NException const&)
    {
        // The reference stays; the module keeps its style.
    }
    catch (...)
    {
        ReportUnexpected("NWindowsModule::CloseNWindows");
    }
}

NStringT<60> NWindowsModule::GetStyleSettingsPath(char perModule) const
{
    NStringT<60> folder;
    if (perModule != 0 && dataModule != nullptr)
        folder = dataModule->moduleName;
    return NPathFormat<0>::AppendPath(NModule::GetDataPath_User(folder, 0), NStringT<60>(StyleSettingsFileName));
}

bool NWindowsModule::LoadStyleConfiguration(NXmlItem& settings)
{
    // Read into a scratch item: a damaged file leaves what it parsed behind, and the
    // caller's item must stay as it was.
    NXmlItem loaded;
    bool shared = false;
    if (perModuleStyleSettings)
    {
        NStringT<60> const own = GetStyleSettingsPath(1);
        if (NFile::Exists(own, 1) != 0)
            loaded.Load(own);
        else
        {
            loaded.Load(GetStyleSettingsPath(0));
            shared = true;
        }
    }
    else
        loaded.Load(GetStyleSettingsPath(0));
    settings = loaded;
    return shared;
}

void NWindowsModule::SaveStyleSettings(NXmlItem& settings)
{
    settings.name = "StyleConfiguration";
    if (style != nullptr)
        style->SaveConfiguration(settings);
}

void NWindowsModule::SaveStyleSettings(int perModule)
{
    NXmlItem settings;
    SaveStyleSettings(settings);
    bool const own = perModule < 0 ? perModuleStyleSettings : perModule != 0;
    // Written to a temporary file beside the old one and renamed over it when complete.
    settings.SaveXML(GetStyleSettingsPath(own ? 1 : 0), 0);
}

bool NWindowsModule::ReadSavedStyleSettings(NXmlItem& settings, NXmlItem* configuration)
{
    try
    {
        // Read from the publisher's file instead of the module's own: the product's
        // configuration goes over what another product saved.
        if (LoadStyleConfiguration(settings) && configuration != nullptr)
            settings += *configuration;
        return true;
    }
    catch (NException const&)
    {
        // No usable file (missing or damaged).
        settings.Clear();
        return false;
    }
}

bool NWindowsModule::StartFromBuiltInPackage(NXmlItem* configuration, NXmlItem* saved)
{
    NWindows& manager = *NWindows::Instance;
    try
    {
        NResourceLibrary::Item& resource = NGetGlobals().resourceLibrary.Get(kBuiltInStyle);
        auto package = std::make_unique<NResourceLibrary>();
        package->Load(resource.GetStream());
        auto* const textured = new NTexturedStyle();
        style = textured;
        textured->windowsModule = this;
        manager.RegisterStyle(*textured);
        NResourceLibrary& root = *package;
        textured->SetResourceLibrary(*package.release());
        if (configuration != nullptr)
            root += *configuration;
        // What the user chose in the style windows, over the product's colours: a package of
        // the style folder it names replaces the built-in one, as the window's choice did.
        if (saved != nullptr)
            textured->LoadConfiguration(*saved);
        textured->Initialize(*this);
        return true;
    }
    catch (NException const&)
    {
        if (style != nullptr)
            manager.ReleaseStyle(*style);
        style = nullptr;
        return false;
    }
}

void NWindowsModule::LoadAndInitializeStyleConfiguration(NXmlItem* configuration)
{
    NXmlItem settings;
    bool const saved = ReadSavedStyleSettings(settings, configuration);
    // The built-in package with the saved settings; when those cannot be applied (a package
    // they name is damaged), the package as the product ships it.
    if (StartFromBuiltInPackage(configuration, saved ? &settings : nullptr) ||
        (saved && StartFromBuiltInPackage(configuration, nullptr)))
        return;
    if (!saved && configuration != nullptr)
        settings = *configuration;
    style = NWindows::Instance->GetStyleBySettings(*this, settings);
    if (style == nullptr)
        throw NException(NStringT<60>(),
                         NStringT<60>("No style couldn't be created. Ensure you have any fonts installed in your "
                                      "operating system. Consider reinstalling the software and/or operating "
                                      "system."),
                         0);
}

bool NWindowsModule::Fits(NControl& window, NVector2DT<int> margin)
{
    NWindowSystem* const system = NWindows::Instance != nullptr ? NWindows::Instance->GetWindowSystem() : nullptr;
    if (system == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("The window system is not running."), 0);
    NRectT<int> const screen = system->GetScreenRect(nullptr);
    int const width = screen.right - screen.left + 1;
    int const height = screen.bottom - screen.top + 1;
    window.DetectMinimalSize();
    return window.minimalSize.x + margin.x <= width && window.minimalSize.y + margin.y <= height;
}

void NWindowsModule::ApplyConfiguration(NXmlItem& configuration, NControl& window)
{
    style->LoadConfiguration(configuration);
    style->Initialize(*this);
    NWindows::Instance->UpdateStyle(*style);
    window.ReInitialize();
}

bool NWindowsModule::FitWindow(NControl& window, char save, NVector2DT<int> margin)
{
    if (NWindows::AllowWindowsBiggerThanScreen)
        return true;
    if (Fits(window, margin))
        return true;
    if (style == nullptr)
        return false;
    // Copy on write: a style shared with other modules is not changed under them.
    style = NWindows::Instance->PrepareChangeStyle(*style);
    NXmlItem configuration;
    style->SaveConfiguration(configuration);
    double resize = 1.0;
    if (configuration.HasAttribute(NStringAndHashT<24>("Resize")))
        resize = configuration.GetAttribute().GetDouble();
    // A factor that is not a number, or one from a damaged file far above any real one,
    // starts from 1.0 or from 10.0: stepping down from 1e300 by 0.2 would never end.
    if (!(resize == resize))
        resize = 1.0;
    int step = 5;
    if (resize >= 0.1)
        step = resize > 10.0 ? 50 : int(std::nearbyint(resize * 5.0));
    int const lowest = NWindows::GetMainDPIFactor() >= 1.5 ? 3 : 5;
    NStringAndHashT<24> const resizeKey("Resize");
    while (step > lowest)
    {
        --step;
        configuration.SetAttribute(resizeKey, NVariant(double(step) / 5.0));
        ApplyConfiguration(configuration, window);
        if (Fits(window, margin))
        {
            if (save != 0)
                SaveStyleSettings(-1);
            return true;
        }
    }
    // The default style: the built-in package when the style has one (it stays the look the
    // product starts with), else Varnel.
    NStringT<60> fallback("Varnel");
    if (auto* const textured = dynamic_cast<NTexturedStyle*>(style);
        textured != nullptr && textured->HasBuiltInPackage())
        fallback = textured->builtInName;
    configuration.SetAttribute(NStringAndHashT<24>("Style"), NVariant(fallback));
    configuration.SetAttribute(NStringAndHashT<24>("SetDefaultColors"), NVariant(int8_t(1)));
    ApplyConfiguration(configuration, window);
    if (!Fits(window, margin))
        return false;
    if (save != 0)
        SaveStyleSettings(-1);
    return true;
}

bool NWindowsModule::EnsureWindowFitsTheScreen(NControl& window, char save, NVector2DT<int> margin)
{
    try
    {
        return FitWindow(window, save, margin);
    }
    catch (NException const&)
    {
        return false;
    }
    catch (...)
    {
        ReportUnexpected("NWindowsModule::EnsureWindowFitsTheScreen");
        return false;
    }
}
