// The window module: one window manager for all modules of a process, the GUI start with
// its style choice and failure path, the style settings file, and the fit of a new window
// to a small screen on the headless backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowSystem.h"
#include "gui/styles/NBaseStylePresetManager.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NHeadlessBackend.h"
#include "system/files/NFile.h"
#include "system/module/NGlobals.h"
#include "system/module/NMessageBox.h"
#include "system/module/NModule.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/gui/styles/NWindowsModuleSupport.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NToolTestSupport.h"

using namespace moduletest;

namespace
{
// A screen of width x height device pixels at the DPI factor, without a menu bar.
void UseScreen(int width, int height, double dpi)
{
    NHeadlessBackend& b = NHeadlessBackend::Get();
    b.Reset();
    b.screens = {NHeadlessScreen::Make(NPointFrame{0, 0, width / dpi, height / dpi}, dpi, 0.0)};
}

std::string Slurp(NStringT<60> const& path)
{
    std::ifstream f(Text(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Write(NStringT<60> const& path, std::string const& bytes)
{
    std::ofstream f(Text(path), std::ios::binary | std::ios::trunc);
    f << bytes;
}

void RemoveSettings(NWindowsModule& module)
{
    std::remove(Text(module.GetStyleSettingsPath(1)).c_str());
    std::remove(Text(module.GetStyleSettingsPath(0)).c_str());
}

// The module whose data folder holds the per-module settings file; one for the program.
NModule& DataModule()
{
    static NModule& module = []() -> NModule& {
        NModule& m = NCreateModule(NStringT<60>("WindowsModuleTest"));
        NModuleAddRef(m);
        m.moduleName = NStringT<60>("WindowsModuleTest");
        return m;
    }();
    return module;
}

class FailingSystem : public NWindowSystem
{
public:
    void Initialize(NWindowManager&) override { throw NException(NStringT<60>(), NStringT<60>("No display here."), 0); }
};
} // namespace

TEST(NWindowsModuleTest, TwoModulesShareOneManagerAndTheLastDeletesIt)
{
    ASSERT_EQ(NWindows::Instance, nullptr);
    auto first = std::make_unique<NWindowsModule>();
    NWindows* const manager = NWindows::Instance;
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsHeartbeatRunning());
    auto second = std::make_unique<NWindowsModule>();
    EXPECT_EQ(NWindows::Instance, manager) << "the second module shares the first one's manager";
    EXPECT_EQ(manager->moduleCount.load(), 2);
    first.reset();
    ASSERT_EQ(NWindows::Instance, manager);
    EXPECT_EQ(manager->moduleCount.load(), 1);
    EXPECT_TRUE(manager->IsHeartbeatRunning()) << "still beating for the second module";
    second.reset();
    EXPECT_EQ(NWindows::Instance, nullptr);
}

class NWindowsModuleFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScaledStyle::tried.clear();
        UseScreen(1280, 800, 2.0);
        module = std::make_unique<NWindowsModule>();
        module->dataModule = &DataModule();
        RemoveSettings(*module);
    }
    void TearDown() override
    {
        window.reset();
        if (module != nullptr)
            RemoveSettings(*module);
        module.reset();
        NWindows::AllowWindowsBiggerThanScreen = false;
        NHeadlessBackend::Get().Reset();
    }
    // Starts the GUI with a ready-made style (the registry holds it from then on).
    void Start(bool scales, double resize)
    {
        auto* style = new ScaledStyle(scales);
        style->resize = resize;
        module->InitNWindows(nullptr, style, nullptr);
        ASSERT_EQ(module->GetDefaultStyle(), style);
        window = std::make_unique<FitWindow>(*module->rootControl);
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<FitWindow> window;
};

TEST_F(NWindowsModuleFit, StepsDownByTwoTenthsAndFallsBackToTheDefaultStyle)
{
    struct Case
    {
        char const* name;
        double dpi;
        bool scales;
        double resize;
        bool allowBigger;
        bool fits;
        std::vector<std::string> tried;
        char const* saved; // "Resize" in the settings file, null: no file
    };
    Case const cases[] = {
        {"1600 x 1000 fits at 0.6 after 0.8", 2.0, true, 1.0, false, true, {"0.80", "0.60"}, "0.6"},
        {"a window that does not scale", 2.0, false, 1.0, false, false, {"0.80", "0.60", "Varnel"}, nullptr},
        {"DPI factor 1 goes straight to the default style", 1.0, false, 1.0, false, false, {"Varnel"}, nullptr},
        {"Resize 0.05 counts as 1.0", 2.0, false, 0.05, false, false, {"0.80", "0.60", "Varnel"}, nullptr},
        {"bigger windows allowed: no test", 2.0, false, 1.0, true, true, {}, nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        ScaledStyle::tried.clear();
        // At DPI factor 1 the window needs 1600 x 1000 as it does at 2.
        UseScreen(1280, 800, c.dpi);
        module = std::make_unique<NWindowsModule>();
        module->dataModule = &DataModule();
        RemoveSettings(*module);
        NWindows::AllowWindowsBiggerThanScreen = c.allowBigger;
        Start(c.scales, c.resize);
        if (c.dpi == 1.0)
            window->minimalClientSize = NVector2DT<int>(1600, 1000);
        EXPECT_EQ(module->EnsureWindowFitsTheScreen(*window, 1, NVector2DT<int>(0, 50)), c.fits);
        EXPECT_EQ(ScaledStyle::tried, c.tried);
        NStringT<60> const path = module->GetStyleSettingsPath(1);
        if (c.saved == nullptr)
        {
            EXPECT_FALSE(NFile::Exists(path, 1)) << "nothing is saved";
            continue;
        }
        NXmlItem settings;
        settings.Load(path);
        EXPECT_EQ(Text(settings.name), "StyleConfiguration");
        EXPECT_EQ(Text(settings.GetAttribute(Key("Resize"), NStringT<60>())), c.saved);
        EXPECT_NE(Slurp(path).find("<StyleConfiguration"), std::string::npos) << "written as text XML";
        window->DetectMinimalSize();
        EXPECT_EQ(window->minimalSize.x, 960);
        EXPECT_EQ(window->minimalSize.y, 600);
    }
}

// A "Resize" from a damaged file far above any real one: stepping down by 0.2 from 1e300
// would never end; the steps start at 10.
TEST_F(NWindowsModuleFit, AHugeResizeStartsFromTen)
{
    Start(false, 1e300);
    EXPECT_FALSE(module->EnsureWindowFitsTheScreen(*window, 0, NVector2DT<int>(0, 50)));
    ASSERT_EQ(ScaledStyle::tried.size(), 48u);
    EXPECT_EQ(ScaledStyle::tried.front(), "9.80");
    EXPECT_EQ(ScaledStyle::tried[46], "0.60");
    EXPECT_EQ(ScaledStyle::tried.back(), "Varnel");
}

TEST_F(NWindowsModuleFit, WithoutSavingNothingIsWritten)
{
    Start(true, 1.0);
    EXPECT_TRUE(module->EnsureWindowFitsTheScreen(*window, 0, NVector2DT<int>(0, 50)));
    EXPECT_FALSE(NFile::Exists(module->GetStyleSettingsPath(1), 1));
    EXPECT_FALSE(NFile::Exists(module->GetStyleSettingsPath(0), 1));
}

TEST_F(NWindowsModuleFit, AFailingStartIsReportedReleasesAndIsRetried)
{
    NClearRecordedMessageBoxes();
    FailingSystem failing;
    auto* style = new ScaledStyle(true);
    EXPECT_THROW(module->InitNWindows(nullptr, style, &failing), NException);
    std::vector<std::string> const shown = NRecordedMessageBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Could not initialize the GUI subsystem.\n\nError: No display here.");
    EXPECT_EQ(module->rootControl, nullptr);
    EXPECT_EQ(module->desktop, nullptr);
    EXPECT_EQ(module->style, nullptr);
    EXPECT_EQ(module->GetDefaultStyle(), &module->plainStyle);
    // The style handed in was never registered: the caller still owns it.
    delete style;
    // The next editor starts from scratch with a working window system.
    Start(true, 1.0);
    EXPECT_NE(module->rootControl, nullptr);
    EXPECT_EQ(module->desktop, module->rootControl);
    EXPECT_TRUE(module->rootControl->IsDesktop());
    EXPECT_EQ(module->rootControl->windowsModule, module.get());
}

TEST_F(NWindowsModuleFit, LaterStartsFindTheStyleAndTheRootControl)
{
    Start(true, 1.0);
    NControl* const root = module->rootControl;
    NStyle* const style = module->style;
    auto* other = new ScaledStyle(true);
    module->InitNWindows(nullptr, other, nullptr);
    EXPECT_EQ(module->rootControl, root);
    EXPECT_EQ(module->style, style) << "the second start changes nothing";
    delete other;
}

TEST_F(NWindowsModuleFit, DamagedSettingsFilesAreRefusedAndLeaveTheItemAlone)
{
    struct Case
    {
        char const* name;
        std::string bytes;
    };
    Case const cases[] = {
        {"truncated text", "<?xml version=\"1.0\"?>\n<StyleConfiguration Resize=\"0.8\" MainCol"},
        {"binary garbage", std::string("NBX\x01\xff\xff\xff\x7f garbage", 16)},
        {"empty", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(module->GetStyleSettingsPath(1), c.bytes);
        NXmlItem settings;
        settings.SetAttribute(Key("Kept"), NVariant(int32_t(1)));
        EXPECT_THROW(module->LoadStyleConfiguration(settings), NException);
        EXPECT_EQ(Text(settings.GetAttribute(Key("Kept"), NStringT<60>())), "1");
        EXPECT_FALSE(settings.HasAttribute(Key("Resize"))) << "nothing of the damaged file";
    }
}

TEST_F(NWindowsModuleFit, SettingsFileChoiceFollowsThePerModuleFlag)
{
    module->perModuleStyleSettings = true;
    NXmlItem shared;
    shared.name = "StyleConfiguration";
    shared.SetAttribute(Key("Resize"), NVariant(0.8));
    shared.SaveXML(module->GetStyleSettingsPath(0), 0);
    NXmlItem settings;
    EXPECT_TRUE(module->LoadStyleConfiguration(settings)) << "own file missing: the shared one";
    EXPECT_EQ(Text(settings.GetAttribute(Key("Resize"), NStringT<60>())), "0.8");
    NXmlItem own;
    own.name = "StyleConfiguration";
    own.SetAttribute(Key("Resize"), NVariant(1.2));
    own.SaveXML(module->GetStyleSettingsPath(1), 0);
    EXPECT_FALSE(module->LoadStyleConfiguration(settings));
    EXPECT_EQ(Text(settings.GetAttribute(Key("Resize"), NStringT<60>())), "1.2");
    module->perModuleStyleSettings = false;
    EXPECT_FALSE(module->LoadStyleConfiguration(settings));
    EXPECT_EQ(Text(settings.GetAttribute(Key("Resize"), NStringT<60>())), "0.8");
}

namespace
{
// Registered before the start, it answers the registry's "is this configuration yours?"
// with yes and keeps what it was asked: what the module hands the registry on the way
// without the built-in package.
class RecordingStyle : public ScaledStyle
{
public:
    bool IsSameConfiguration(NXmlItem& item) override
    {
        asked = item;
        ++questions;
        return true;
    }
    NXmlItem asked;
    int questions = 0;
};

std::string Attribute(NXmlItem& item, char const* name)
{
    return Text(item.GetAttribute(Key(name), NStringT<60>()));
}

void WriteSettings(NStringT<60> const& path, char const* resize, char const* colour)
{
    NXmlItem s;
    s.name = "StyleConfiguration";
    s.SetAttribute(Key("Resize"), NVariant(NStringT<60>(resize)));
    s.SetAttribute(Key("MainColor0"), NVariant(NStringT<60>(colour)));
    s.SaveXML(path, 0);
}

// The product definition's four colours as the editor start hands them in.
NXmlItem ProductColours()
{
    NXmlItem c;
    c.name = "D";
    // Literal names: a text made from a literal keeps only its pointer.
    char const* const names[] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3"};
    char const* const colours[] = {"2A9DF4FF", "3DDC84FF", "FF9F1CFF", "F25CA2FF"};
    for (int i = 0; i < 4; ++i)
        c.SetAttribute(Key(names[i]), NVariant(NStringT<60>(colours[i])));
    return c;
}
} // namespace

class NWindowsModuleStart : public NWindowsModuleFit
{
protected:
    void SetUp() override
    {
        NWindowsModuleFit::SetUp();
        UseScreen(1280, 800, 2.0);
        NInstallBuiltInStylePackage();
    }
    void TearDown() override
    {
        NWindowsModuleFit::TearDown();
        // Back to the built-in package for the tests after this one.
        NInstallBuiltInStylePackage();
    }
};

// The settings the style windows saved come back over the built-in package, as they do
// without it: the module's own file alone, the shared one under the product's colours.
TEST_F(NWindowsModuleStart, TheBuiltInPackageTakesTheProductColoursAndTheSettingsFile)
{
    struct Case
    {
        char const* name;
        bool perModule;
        char const* ownFile;    // "Resize" (MainColor0 55667788); null: none; "": damaged
        char const* sharedFile; // likewise, MainColor0 11223344
        char const* colour0;
        double factor; // at DPI factor 2
    };
    Case const cases[] = {
        {"no file: the package with the product colours", true, nullptr, nullptr, "2A9DF4FF", 2.0},
        {"own file: read whole", true, "0.6", "0.8", "55667788", 1.2},
        {"own file missing: the shared one under the product colours", true, nullptr, "0.8", "2A9DF4FF", 1.6},
        {"damaged files: as without a file", true, "", "", "2A9DF4FF", 2.0},
        {"shared settings only: read whole", false, "0.6", "0.8", "11223344", 1.6},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        module->perModuleStyleSettings = c.perModule;
        auto write = [&](int own, char const* resize, char const* colour) {
            if (resize == nullptr)
                return;
            if (resize[0] == 0)
                Write(module->GetStyleSettingsPath(own), own != 0
                                                             ? "<?xml version=\"1.0\"?>\n<StyleConfiguration Resize="
                                                             : std::string("\x78\x9c\xff\x00 broken", 10));
            else
                WriteSettings(module->GetStyleSettingsPath(own), resize, colour);
        };
        write(1, c.ownFile, "55667788");
        write(0, c.sharedFile, "11223344");
        NXmlItem colours = ProductColours();
        module->InitNWindows(&colours, nullptr, nullptr);
        auto* const textured = dynamic_cast<NTexturedStyle*>(module->style);
        ASSERT_NE(textured, nullptr);
        EXPECT_EQ(module->GetDefaultStyle(), textured);
        EXPECT_EQ(textured->windowsModule, module.get());
        EXPECT_TRUE(textured->HasBuiltInPackage());
        EXPECT_EQ(Text(textured->styleName), "Lumen") << "the files name no package";
        NXmlItem& root = textured->GetResources();
        EXPECT_EQ(Attribute(root, "MainColor0"), c.colour0);
        EXPECT_EQ(Attribute(root, "MainColor1"), "3DDC84FF");
        EXPECT_EQ(Attribute(root, "MainColor2"), "FF9F1CFF");
        EXPECT_EQ(Attribute(root, "MainColor3"), "F25CA2FF");
        EXPECT_DOUBLE_EQ(textured->GetResizeFactor(), c.factor);
        EXPECT_TRUE(NWindows::Instance->IsRegisteredStyle(*textured));
    }
}

// The package the saved settings name comes from the style folder, as the window's choice
// did; one the folder cannot give leaves the built-in package under the settings; settings
// with which no style starts are dropped whole: the package as the product ships it.
TEST_F(NWindowsModuleStart, TheSavedPackageIsTakenAndSettingsThatFailAreDroppedWhole)
{
    struct Case
    {
        char const* name;
        char const* style; // the saved "Style"
        char const* resize;
        char const* styleName;
        bool builtIn; // the built-in package's document in use
        char const* colour0;
        double factor; // at DPI factor 2
    };
    Case const cases[] = {
        {"a package of the style folder", "Varnel", "0.6", "Varnel", false, "55667788", 1.2},
        {"a damaged package in the folder", "Broken", "0.6", "Lumen", true, "55667788", 1.2},
        {"a package the folder lacks", "Absent", "0.6", "Lumen", true, "55667788", 1.2},
        {"a package that cannot be started", "NoFonts", "0.6", "Lumen", true, "2A9DF4FF", 2.0},
    };
    tooltest::TempFolder folder("zn_start_saved_package");
    std::filesystem::copy_file(styletest::BuiltVarnelPackage(), folder.path + "/Varnel.nstyle");
    Write(NStringT<60>((folder.path + "/Broken.nstyle").c_str()), std::string("NRF\x01 cut short", 13));
    // A resource library whose document has no fonts: the style's start raises.
    styletest::Bytes const noFonts = styletest::Package().Blob();
    Write(NStringT<60>((folder.path + "/NoFonts.nstyle").c_str()), std::string(noFonts.begin(), noFonts.end()));
    // The style folder is the bundle's; put back for the tests after this one. The text is
    // kept by pointer, so it lives until then.
    std::string const bundleFile = folder.path + "/Product.so";
    struct Bundle
    {
        NStringT<60> const kept = DataModule().bundlePath;
        ~Bundle() { DataModule().bundlePath = kept; }
    } const bundle;
    DataModule().bundlePath = NStringT<60>(bundleFile.c_str());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NXmlItem s;
        s.name = "StyleConfiguration";
        s.SetAttribute(Key("Style"), NVariant(NStringT<60>(c.style)));
        s.SetAttribute(Key("Resize"), NVariant(NStringT<60>(c.resize)));
        s.SetAttribute(Key("MainColor0"), NVariant(NStringT<60>("55667788")));
        s.SaveXML(module->GetStyleSettingsPath(1), 0);
        NXmlItem colours = ProductColours();
        module->InitNWindows(&colours, nullptr, nullptr);
        auto* const textured = dynamic_cast<NTexturedStyle*>(module->style);
        ASSERT_NE(textured, nullptr);
        EXPECT_EQ(Text(textured->styleName), c.styleName);
        EXPECT_TRUE(textured->HasBuiltInPackage()) << "kept to come back to";
        EXPECT_EQ(Attribute(textured->GetResources(), "StyleName") == "Lumen", c.builtIn);
        EXPECT_EQ(Attribute(textured->GetResources(), "MainColor0"), c.colour0);
        EXPECT_DOUBLE_EQ(textured->GetResizeFactor(), c.factor);
        EXPECT_EQ(NWindows::Instance->GetStyleCount(), 1) << "no style left of a failed start";
    }
}

// The built-in package names the style the module starts with: its name, the "Style" its
// settings carry and the colour-scheme store it offers are the package's, not Varnel's.
TEST_F(NWindowsModuleStart, TheBuiltInStyleIsNamedByItsPackage)
{
    NXmlItem colours = ProductColours();
    module->InitNWindows(&colours, nullptr, nullptr);
    auto* const textured = dynamic_cast<NTexturedStyle*>(module->style);
    ASSERT_NE(textured, nullptr);
    // "Lumen": the name the generator gives the built-in look and writes into its document.
    EXPECT_EQ(Attribute(textured->GetResources(), "StyleName"), "Lumen");
    EXPECT_EQ(Text(textured->styleName), "Lumen");
    EXPECT_TRUE(textured->HasBuiltInPackage());
    EXPECT_EQ(textured->libraryHandedIn, 1);
    NXmlItem settings;
    module->SaveStyleSettings(settings);
    EXPECT_EQ(Text(settings.name), "StyleConfiguration");
    EXPECT_EQ(Attribute(settings, "Style"), "Lumen");
    EXPECT_TRUE(textured->IsSameConfiguration(settings));
    NBaseStylePresetManager presets;
    presets.SetStyleName(textured->styleName);
    EXPECT_EQ(Text(presets.FileBaseName), "StyleSettings_Lumen");
}

// The last resort of a fit is the default style with its own colours: on the built-in
// package that is the built-in package, even with a Varnel in the style folder.
TEST_F(NWindowsModuleStart, AFitsLastResortKeepsTheBuiltInPackage)
{
    NXmlItem colours = ProductColours();
    module->InitNWindows(&colours, nullptr, nullptr);
    auto* const textured = dynamic_cast<NTexturedStyle*>(module->style);
    ASSERT_NE(textured, nullptr);
    NResourceLibrary* const builtIn = &textured->GetResources();
    tooltest::TempFolder folder("zn_fit_builtin");
    std::filesystem::copy_file(styletest::BuiltVarnelPackage(), folder.path + "/Varnel.nstyle");
    textured->resourcePath = NStringT<60>(folder.path.c_str());
    window = std::make_unique<FitWindow>(*module->rootControl);
    // Wider than the screen at every size: every step is tried, then the last resort.
    window->minimalClientSize = NVector2DT<int>(4000, 100);
    EXPECT_FALSE(module->EnsureWindowFitsTheScreen(*window, 1, NVector2DT<int>(0, 50)));
    EXPECT_EQ(module->style, textured);
    EXPECT_EQ(Text(textured->styleName), "Lumen");
    EXPECT_EQ(&textured->GetResources(), builtIn);
    EXPECT_EQ(textured->libraryHandedIn, 1);
    EXPECT_FALSE(NFile::Exists(module->GetStyleSettingsPath(1), 1)) << "a window that does not fit saves nothing";
}

// A fit writes its "Resize" to the settings file: the next start comes up at that size and
// fits without a change.
TEST_F(NWindowsModuleStart, AFitsResizeIsTakenUpByTheNextStart)
{
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start == 0 ? "first start" : "second start");
        if (start == 1)
        {
            window.reset();
            module = std::make_unique<NWindowsModule>();
            module->dataModule = &DataModule();
        }
        NXmlItem colours = ProductColours();
        module->InitNWindows(&colours, nullptr, nullptr);
        ASSERT_NE(module->style, nullptr);
        EXPECT_DOUBLE_EQ(module->style->GetResizeFactor(), start == 0 ? 2.0 : 1.2)
            << "the package's own factor, then the saved 0.6 at DPI factor 2";
        window = std::make_unique<FitWindow>(*module->rootControl);
        EXPECT_TRUE(module->EnsureWindowFitsTheScreen(*window, 1, NVector2DT<int>(0, 50)));
        EXPECT_DOUBLE_EQ(module->style->GetResizeFactor(), 1.2) << "0.6 at DPI factor 2";
        NXmlItem saved;
        saved.Load(module->GetStyleSettingsPath(1));
        EXPECT_EQ(Attribute(saved, "Resize"), "0.6");
        window->DetectMinimalSize();
        EXPECT_LE(window->minimalSize.x, 1280);
        EXPECT_LE(window->minimalSize.y + 50, 800);
    }
}

TEST_F(NWindowsModuleStart, WithoutThePackageTheSettingsFileAndTheColoursMakeTheStyle)
{
    struct Case
    {
        char const* name;
        bool perModule;
        char const* ownFile;    // "Resize", MainColor0; null: none; "" : damaged
        char const* sharedFile; // likewise
        char const* resize;     // what the registry is asked, "" for absent
        char const* colour0;
    };
    Case const cases[] = {
        {"no file: the product colours alone", true, nullptr, nullptr, "", "2A9DF4FF"},
        {"own file missing, shared present: colours override", true, nullptr, "0.8", "0.8", "2A9DF4FF"},
        {"own file present: product colours ignored", true, "1.2", "0.8", "1.2", "55667788"},
        {"damaged own file: as without a file", true, "", nullptr, "", "2A9DF4FF"},
        {"shared settings only: product colours ignored", false, "1.2", "0.8", "0.8", "11223344"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        NGetGlobals().resourceLibrary.Clear();
        module->perModuleStyleSettings = c.perModule;
        auto write = [&](int own, char const* resize, char const* colour) {
            if (resize == nullptr)
                return;
            if (resize[0] == 0)
                Write(module->GetStyleSettingsPath(own), "garbage, not XML");
            else
                WriteSettings(module->GetStyleSettingsPath(own), resize, colour);
        };
        write(1, c.ownFile, "55667788");
        write(0, c.sharedFile, "11223344");
        auto* recording = new RecordingStyle();
        NWindows::Instance->RegisterStyle(*recording);
        NXmlItem colours = ProductColours();
        module->InitNWindows(&colours, nullptr, nullptr);
        EXPECT_EQ(module->style, recording) << "shared through the registry";
        EXPECT_EQ(recording->questions, 1);
        EXPECT_EQ(Attribute(recording->asked, "Resize"), c.resize);
        EXPECT_EQ(Attribute(recording->asked, "MainColor0"), c.colour0);
        EXPECT_FALSE(recording->asked.HasAttribute(Key("Style"))) << "the textured style picks \"Varnel\"";
        module->CloseNWindows();
        EXPECT_TRUE(NWindows::Instance->IsRegisteredStyle(*recording)) << "still held by the test";
        NWindows::Instance->ReleaseStyle(*recording);
    }
}

TEST_F(NWindowsModuleStart, NoStyleAtAllFailsTheStartWithTheSystemsMessage)
{
    NGetGlobals().resourceLibrary.Clear();
    NClearRecordedMessageBoxes();
    NXmlItem colours = ProductColours();
    EXPECT_THROW(module->InitNWindows(&colours, nullptr, nullptr), NException);
    std::vector<std::string> const shown = NRecordedMessageBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().rfind("Could not initialize the GUI subsystem.\n\nError: ", 0), 0u) << shown.back();
    EXPECT_EQ(module->style, nullptr);
    EXPECT_EQ(module->rootControl, nullptr);
    EXPECT_EQ(NWindows::Instance->GetStyleCount(), 0) << "the half-made style is gone";
    // The package is back: the next editor starts.
    NInstallBuiltInStylePackage();
    module->InitNWindows(&colours, nullptr, nullptr);
    EXPECT_NE(module->style, nullptr);
    EXPECT_NE(module->rootControl, nullptr);
}
