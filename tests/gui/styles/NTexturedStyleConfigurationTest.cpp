// The style configuration window over real package files: the size shown for a factor, a
// package change that brings the package's own colours, Cancel putting every open window
// back as it first painted, the private copy of a style two modules share, and a folder
// without packages.
//
// Regenerate the golden picture of the window after a reviewed change of the painting (the
// textured style's painting is still changing, so expect to):
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests
//       --gtest_filter='TexturedStyleConfiguration.TheWindowShowsAsTheGoldenPicture'
// which rewrites tests/gui/styles/pictures/style_configuration.png; look at it before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NKeyCodes.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NTexturedStyleConfiguration.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NSelector.h"
#include "system/files/NFile.h"
#include "system/module/NGlobals.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace configtest
{
NStringT<60> Key(char const* name)
{
    return NStringT<60>(name);
}

// Two packages with colours of their own; Beta's differ from Alpha's in every channel.
NColor const kAlpha[5] = {NColor(0x20, 0x30, 0x40, 255), NColor(0x50, 0x60, 0x70, 255), NColor(0xE0, 0xE0, 0xD0, 255),
                          NColor(0x10, 0x80, 0xF0, 255), NColor(0x00, 0x00, 0x00, 0x80)};
NColor const kBeta[5] = {NColor(0xC0, 0x40, 0x10, 255), NColor(0x30, 0x10, 0x05, 255), NColor(0x10, 0x10, 0x20, 255),
                         NColor(0xF0, 0xD0, 0x20, 255), NColor(0x40, 0x40, 0x40, 0x60)};

// Builds a small package in memory: fonts, check marks and the five colours as text attributes,
// then serialises it. GetString writes red, green, blue and alpha as hex pairs, so NColor(0x20,
// 0x30, 0x40, 255) is stored as "203040FF". Taking the array by reference to its length makes the
// compiler reject anything but five colours.
styletest::Bytes PackageBlob(NColor const (&colors)[5])
{
    styletest::Package package;
    styletest::AddFonts(package.Root(), "Roboto");
    styletest::AddCheckMarks(package.Root());
    static char const* const keys[5] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"};
    for (int i = 0; i < 5; ++i)
        package.Root().SetAttribute(NStringT<60>(keys[i]), NVariant(colors[i].GetString()));
    return package.Blob();
}

// A textured style that reads its packages from the test's folder, copies included, and
// keeps the last configuration it was given.
class FolderStyle : public NTexturedStyle
{
public:
    explicit FolderStyle(NStringT<60> const& folder) { resourcePath = folder; }
    // The copy gets the same folder, so it can find the packages the original found. It also stays
    // a FolderStyle. lastGiven is not carried over: after a copy has been made, the original's
    // record no longer tells what the copy was given.
    NStyle* Duplicate() override { return new FolderStyle(resourcePath); }
    void LoadConfiguration(NXmlItem& config) override
    {
        // Recorded before the base class runs, because config is passed by non-const reference and
        // the tests want what the caller handed in.
        lastGiven = config;
        NTexturedStyle::LoadConfiguration(config);
    }
    NXmlItem lastGiven;
};

struct Picture
{
    int width = 0;
    int height = 0;
    std::string rgba;
    // Exact comparison with no tolerance: one differing byte makes two pictures unequal. The sizes
    // count too, since a 2 by 3 and a 3 by 2 picture both hold 24 bytes and could match by bytes
    // alone.
    bool operator==(Picture const& o) const { return width == o.width && height == o.height && rgba == o.rgba; }
};

// Windows of two modules over styles made from the package folder.
class Scene
{
public:
    // The members are initialised before this body runs, so the folder exists and both blobs are
    // built. Each stream is a temporary that closes at the end of its statement, which leaves the
    // files complete on disk before a style looks for them.
    Scene()
    {
        NRegisterContentPainter();
        std::ofstream(folder.path + "/Alpha.nstyle", std::ios::binary)
            .write(reinterpret_cast<char const*>(alpha.data()), std::streamsize(alpha.size()));
        std::ofstream(folder.path + "/Beta.nstyle", std::ios::binary)
            .write(reinterpret_cast<char const*>(beta.data()), std::streamsize(beta.size()));
    }
    ~Scene()
    {
        // The configuration window goes first, because it was opened on one of the editors and
        // works on a style of the modules. The members destroyed after this body, such as the
        // modules and the window registry, outlive every window made here.
        configuration.reset();
        for (auto& w : editors)
            if (w)
            {
                // The registry is told while the control still exists; after the reset it would be
                // left with a pointer to a freed window.
                windows.NotifyDestroyControl(*w);
                w.reset();
            }
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    // A style of module a configured with the package and size, held by the module.
    FolderStyle& MakeStyle(NWindowsModule& module, char const* package, double resize)
    {
        auto* const style = new FolderStyle(NStringT<60>(folder.path.c_str()));
        style->windowsModule = &module;
        NXmlItem config;
        config.SetAttribute(Key("Style"), NVariant(NStringT<60>(package)));
        config.SetAttribute(Key("Resize"), NVariant(resize));
        // The configuration names the package and the size, so it is loaded before Initialize and
        // before any window can paint with the style. The style is then registered and put into
        // the module as a plain pointer; nothing in the scene deletes it.
        style->LoadConfiguration(config);
        style->Initialize(module);
        windows.RegisterStyle(*style);
        module.style = style;
        return *style;
    }
    // The module holds the style too, as the registry hands out equal settings.
    void Share(NStyle& style, NWindowsModule& module)
    {
        // MakeStyle registered the style for its first holder, and this registers it again for the
        // second, so there is one registration for each module that holds it.
        windows.RegisterStyle(style);
        module.style = &style;
    }
    // An editor-like window of the module: it paints with the module's style.
    NControl& MakeEditor(NWindowsModule& module, char const* id)
    {
        auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>(id));
        window->SetB(NControl::kAutoSaveState, false);
        // The window starts at 1 by 1 and has its minimal client size and label set before Show.
        // Tests therefore take its size from the window or its picture and do not assume a fixed
        // one.
        window->MakeWindow(nullptr, NStringT<60>(id), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = NVector2DT<int>(120, 60);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        auto* const label = new NLabel(*window, NStringT<60>("text"), NContent("Level", NSet<char>(char(24))));
        grid->Add(*label);
        window->Show();
        // The vector owns the window from here on. Growing the vector moves only the pointers, so
        // references returned for earlier editors stay valid when more are made.
        editors.push_back(std::move(window));
        return *editors.back();
    }
    NTexturedStyleConfiguration& Open(NControl& opener, NTexturedStyle& style)
    {
        // The new window is created before reset deletes the previous one, so for a moment both
        // exist. A reference returned by an earlier call is dangling afterwards.
        configuration.reset(static_cast<NTexturedStyleConfiguration*>(style.ShowConfiguration(opener)));
        configuration->Show();
        return *configuration;
    }
    // A fresh back buffer of the window's size now, painted whole.
    NBitmap& Paint(NControl& window)
    {
        guitest::ScriptedWindowSystem::Window& w = system.Get(window);
        // The buffer is made anew for each painting because a change of the size factor or package
        // can change the window's size. The opaque black fill gives every painting the same start,
        // so that equal looks give equal bytes, and the drawer must be pointed at the buffer
        // before the dispatch.
        w.backBuffer.Create(window.GetEffectiveSize());
        w.backBuffer.Fill(NColor(0, 0, 0, 255));
        w.drawer.target = &w.backBuffer;
        // Asks for the whole window: with a partial repaint the black fill would remain in the
        // parts left out and the pictures could not be compared.
        window.SetA(NControl::kFullRepaint, true);
        window.PerformPaintDispatch();
        return w.backBuffer;
    }
    Picture Render(NControl& window)
    {
        NBitmap& back = Paint(window);
        Picture p;
        p.width = back.width;
        p.height = back.height;
        // Copies the pixels out, because the next Paint of this window overwrites the buffer. Four
        // bytes a pixel: a 120 by 60 picture takes 28800 bytes. The factors are widened to size_t
        // before they are multiplied, so the product is not computed in int.
        p.rgba.assign(reinterpret_cast<char const*>(back.GetPixels()), size_t(back.width) * size_t(back.height) * 4);
        return p;
    }
    // Looks the package up in the open window's own list, so tests need not know the order of the
    // names. Open must have been called before. A name that is not listed gives -1, which
    // ChoosePackage would pass on as the selection.
    int IndexOf(char const* package) const
    {
        for (int i = 0; i < configuration->styleNames.GetCount(); ++i)
            if (Utf8(configuration->styleNames[i]) == package)
                return i;
        return -1;
    }
    void ChoosePackage(char const* package)
    {
        configuration->stylesSelector->SetSelected(NTypeStorage<int, int>(IndexOf(package)), 0);
        // The handler is called directly after the selection is set, so the change has been
        // handled when this returns and tests can check the style on their next line. ChooseSize
        // and Settings work the same way.
        NOnNotifyParams params;
        configuration->OnStyleChange(params);
    }
    // The index is a position in the list of sizes, not a factor: 3 stands for 100% and 8 for
    // 200%.
    void ChooseSize(int index)
    {
        configuration->resizeSelector->SetSelected(NTypeStorage<int, int>(index), 0);
        NOnNotifyParams params;
        configuration->OnStyleResizeChange(params);
    }
    // Applies what a test has written straight into the window's fields, such as mainColors or
    // invertColors. Until this call those values are in the window but not in the style.
    void Settings()
    {
        NOnNotifyParams params;
        configuration->OnStyleSettingsChange(params);
    }

    // The order of the members matters, since they are destroyed in reverse: windows and
    // configuration go before the modules, the modules before the registry, the registry before
    // the system whose address it holds, and the folder with the package files last.
    tooltest::TempFolder folder{"zn_style_configuration"};
    styletest::Bytes alpha = PackageBlob(kAlpha);
    styletest::Bytes beta = PackageBlob(kBeta);
    guitest::ScriptedWindowSystem system;
    NWindows windows{&system};
    NWindowsModule first;
    NWindowsModule second;
    std::vector<std::unique_ptr<NControl>> editors;
    std::unique_ptr<NTexturedStyleConfiguration> configuration;
};

std::string Hex(NColor c)
{
    return Utf8(c.GetString());
}
} // namespace configtest

using configtest::FolderStyle;
using configtest::Scene;

TEST(TexturedStyleConfiguration, TheSizeShownIsTheFirstEntryNotBelowTheFactor)
{
    // The entries run 60%, 80%, 90%, 100% and so on up to 300%. 0.61 is already above 60% and
    // moves on to 80%, and 1.995 moves up to 200%. 3.5 lies above the last entry, so no entry fits
    // and the default at index 2, 90%, is shown.
    struct Case
    {
        double resize;
        int index;
        char const* shown;
    } const cases[] = {
        {0.6, 0, "60%"},   {0.61, 1, "80%"}, {1.0, 3, "100%"}, {2.25, 9, "250%"},
        {3.0, 10, "300%"}, {3.5, 2, "90%"},  {0.1, 0, "60%"},  {1.995, 8, "200%"},
    };
    for (Case const& c : cases)
    {
        Scene scene;
        FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", c.resize);
        // Makes sure the style took the factor as given, even 0.1 and 3.5 outside the list.
        // Otherwise the index below could come from a corrected factor and not from the lookup
        // being tested.
        ASSERT_DOUBLE_EQ(style.resize, c.resize);
        NTexturedStyleConfiguration& window = scene.Open(scene.MakeEditor(scene.first, "editor"), style);
        EXPECT_EQ(window.sizeValue.GetIndex(), c.index) << c.resize;
        EXPECT_EQ(Utf8(window.sizeValue.GetText()), c.shown) << c.resize;
    }
    // A factor that is no number shows the default entry.
    EXPECT_EQ(NTexturedStyleSizes::IndexOf(std::nan("")), 2);
    // A negative factor is below the first entry, so it gives 60% like 0.1 does, and not the
    // default used for a factor above the list.
    EXPECT_EQ(NTexturedStyleSizes::IndexOf(-1.0), 0);
}

// The window over a style of the first package; the user's colour, then the second package.
static void PackageChangeBringsItsColours(Scene& scene, FolderStyle& style, bool withScheme)
{
    NTexturedStyleConfiguration& window = scene.Open(scene.MakeEditor(scene.first, "editor"), style);
    // A failed ASSERT leaves this helper and not the test that called it, so the caller's loop
    // still goes on to its next case.
    ASSERT_EQ(window.styleNames.GetCount(), 2);
    EXPECT_EQ(window.stylesSelector->GetItemCount(), 2);
    EXPECT_EQ(window.stylesSelector->GetSelected(), scene.IndexOf("Alpha"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(configtest::Hex(window.mainColors[i]), configtest::Hex(configtest::kAlpha[i])) << i;

    // A colour of the user's first: the new package still brings its own.
    window.mainColors[0] = NColor(0xFF, 0x00, 0x00, 255);
    scene.Settings();
    EXPECT_EQ(configtest::Hex(style.mainColors[0]), "FF0000FF");
    EXPECT_FALSE(style.lastGiven.HasAttribute(configtest::Key("SetDefaultColors"))) << "only a package change asks";

    // A style that never had a scheme chosen writes none: the old colours must go all the same.
    if (!withScheme)
        style.colorScheme = -1;
    scene.ChoosePackage("Beta");
    // The style is read from the window again after the change, because a window may move its
    // module to a copy. Here a single module holds the style, so style.lastGiven still records
    // what the change sent.
    NTexturedStyle& now = *window.texturedStyle;
    EXPECT_EQ(Utf8(now.styleName), "Beta");
    ASSERT_TRUE(style.lastGiven.HasAttribute(configtest::Key("SetDefaultColors")));
    // GetAttribute without a key reads the attribute that the HasAttribute call just before it
    // found, so no other lookup may come between the two.
    EXPECT_EQ(style.lastGiven.GetAttribute().GetInt32(), 1);
    int buttons = 0;
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(configtest::Hex(now.mainColors[i]), configtest::Hex(configtest::kBeta[i])) << i;
        EXPECT_EQ(configtest::Hex(window.mainColors[i]), configtest::Hex(configtest::kBeta[i])) << i;
        std::string const id = "maincoloreditor" + std::to_string(i);
        for (int c = 0; c < window.GetSubControlCount(); ++c)
        {
            NControl& panel = *window.GetSubControl(c);
            for (int b = 0; b < panel.GetSubControlCount(); ++b)
                if (Utf8(panel.GetSubControl(b)->id) == id)
                {
                    auto* const button = dynamic_cast<NColorButton*>(panel.GetSubControl(b));
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(configtest::Hex(button->GetColorValue()), configtest::Hex(configtest::kBeta[i])) << id;
                    ++buttons;
                }
        }
    }
    // The count proves that the search by id really met the five colour buttons. Without it,
    // renamed ids or a different nesting would skip the checks in the loop and the test would
    // still pass.
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_Beta");
}

// The three openers are the editor window itself, a control inside it and the module's desktop.
// The first two must lead to the same owner, the editor window, and the desktop must give none.
// Each round opens a new window, which replaces the one before.
TEST(TexturedStyleConfiguration, TheWindowBelongsToTheOpenersWindowUnlessOpenedFromTheModuleRoot)
{
    Scene scene;
    FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", 1.0);
    NControl& editor = scene.MakeEditor(scene.first, "editor");
    struct Case
    {
        NControl* opener;
        NControl* owner;
    } const cases[] = {{&editor, &editor}, {editor.GetSubControl(0), &editor}, {scene.first.desktop, nullptr}};
    for (Case const& c : cases)
    {
        NTexturedStyleConfiguration& window = scene.Open(*c.opener, style);
        EXPECT_EQ(window.ownerWindow, c.owner);
        EXPECT_EQ(window.windowsModule, static_cast<NWindowsModuleCore*>(&scene.first));
        EXPECT_EQ(Utf8(window.GetCaptionText()), "Style configuration");
        EXPECT_EQ(window.GetMainStyle(), &style);
        EXPECT_FALSE(window.HasB(NControl::kCloseModalOnDeactivation));
    }
}

TEST(TexturedStyleConfiguration, AnotherPackageBringsItsOwnColoursToStyleAndButtons)
{
    // With a colour scheme chosen (whose presets this style has none of) and without one.
    for (bool const withScheme : {true, false})
    {
        SCOPED_TRACE(withScheme ? "with a scheme" : "without a scheme");
        Scene scene;
        FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", 1.0);
        PackageChangeBringsItsColours(scene, style, withScheme);
    }
}

TEST(TexturedStyleConfiguration, APresetLoadedIntoTheStyleIsKeptAndShownWithoutTheWindowsValues)
{
    Scene scene;
    FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", 1.0);
    NTexturedStyleConfiguration& window = scene.Open(scene.MakeEditor(scene.first, "editor"), style);
    // A value the user has not applied yet stays out of the style.
    window.mainColors[1] = NColor(0x12, 0x34, 0x56, 255);
    NXmlItem preset;
    static char const* const keys[5] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"};
    for (int i = 0; i < 5; ++i)
        preset.SetAttribute(configtest::Key(keys[i]), NVariant(configtest::kBeta[i].GetString()));
    ASSERT_TRUE(static_cast<NBaseStylePresetManagerBase&>(window.presetManager).LoadPreset(preset, nullptr));
    // The notification is run at once instead of being queued, so the checks below see its effect.
    // Colour 1 shows the direction of the update: it must end as Beta's 301005FF, read from the
    // style, and not as the 123456FF that was waiting in the window.
    window.presetManager.OnPresetLoaded.ExecuteImmediately(NOnNotifyParams(nullptr, 0));

    NTexturedStyle& now = *window.texturedStyle;
    EXPECT_EQ(Utf8(now.styleName), "Alpha") << "the package stays";
    EXPECT_FALSE(style.lastGiven.HasAttribute(configtest::Key("SetDefaultColors")));
    EXPECT_EQ(int(window.upperCase), 1) << "a preset without the key switches upper case on";
    EXPECT_EQ(int(now.enableUpperCase), 1);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(configtest::Hex(now.mainColors[i]), configtest::Hex(configtest::kBeta[i])) << i;
        EXPECT_EQ(configtest::Hex(window.mainColors[i]), configtest::Hex(configtest::kBeta[i])) << i;
    }
}

TEST(TexturedStyleConfiguration, APackageThatDoesNotLoadLeavesTheListOnThePackageInEffect)
{
    Scene scene;
    std::ofstream(scene.folder.path + "/Gamma.nstyle", std::ios::binary) << "not a package at all";
    FolderStyle& style = scene.MakeStyle(scene.first, "Beta", 1.0);
    NControl& editor = scene.MakeEditor(scene.first, "editor");
    NTexturedStyleConfiguration& window = scene.Open(editor, style);
    // Three names, although Gamma's content is plain text: a file is listed without its content
    // having to load, so the failure shows up when it is chosen.
    ASSERT_EQ(window.styleNames.GetCount(), 3);
    ASSERT_EQ(window.stylesSelector->GetSelected(), scene.IndexOf("Beta"));
    scene.ChoosePackage("Gamma");
    NTexturedStyle& now = *window.texturedStyle;
    std::string const inEffect = Utf8(now.styleName);
    // The test leaves open which package is in effect after the failure. It asks that it is not
    // Gamma and that the selector and the preset file name both agree with the style.
    EXPECT_NE(inEffect, "Gamma");
    EXPECT_EQ(window.stylesSelector->GetSelected(), scene.IndexOf(inEffect.c_str()));
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_" + inEffect);
    EXPECT_GT(scene.Render(editor).width, 0) << "the editor still paints";
}

TEST(TexturedStyleConfiguration, CancelAfterSeveralChangesRestoresEveryOpenWindow)
{
    Scene scene;
    FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", 1.0);
    NControl& editor = scene.MakeEditor(scene.first, "editor");
    NTexturedStyleConfiguration& window = scene.Open(editor, style);
    // This window is made after the configuration window was opened, so Cancel has to reach
    // windows that did not exist at that time. Both pictures are taken before the first change and
    // are the measure for the end.
    NControl& other = scene.MakeEditor(scene.first, "other");
    configtest::Picture const editorFirst = scene.Render(editor);
    configtest::Picture const otherFirst = scene.Render(other);

    scene.ChooseSize(8);
    window.invertColors = 1;
    scene.Settings();
    window.mainColors[2] = NColor(0x00, 0xFF, 0x00, 255);
    scene.Settings();
    scene.ChoosePackage("Beta");
    // Guards the comparisons after Cancel: if the changes had not altered the picture, finding the
    // first picture again would prove nothing.
    ASSERT_FALSE(scene.Render(editor) == editorFirst) << "the changes show in the editor";

    NOnNotifyParams params;
    window.OnCancel(params);
    EXPECT_EQ(window.modalResult, NModalValue::kCancel);
    NTexturedStyle& now = *window.texturedStyle;
    EXPECT_EQ(Utf8(now.styleName), "Alpha");
    EXPECT_DOUBLE_EQ(now.resize, 1.0);
    EXPECT_EQ(now.invertColors, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(configtest::Hex(now.mainColors[i]), configtest::Hex(configtest::kAlpha[i])) << i;
    EXPECT_TRUE(scene.Render(editor) == editorFirst);
    EXPECT_TRUE(scene.Render(other) == otherFirst);
    EXPECT_FALSE(window.IsVisible()) << "Cancel ends the window";
}

TEST(TexturedStyleConfiguration, ASharedStyleIsCopiedForTheModuleWhoseWindowChangesIt)
{
    Scene scene;
    FolderStyle& shared = scene.MakeStyle(scene.first, "Alpha", 1.0);
    // The second module must hold the style before the window makes its first change, since the
    // sharing is what calls for a copy.
    scene.Share(shared, scene.second);
    NControl& mine = scene.MakeEditor(scene.first, "mine");
    NControl& theirs = scene.MakeEditor(scene.second, "theirs");
    configtest::Picture const mineFirst = scene.Render(mine);
    configtest::Picture const theirsFirst = scene.Render(theirs);
    NTexturedStyleConfiguration& window = scene.Open(mine, shared);

    scene.ChooseSize(8);
    window.mainColors[2] = NColor(0xFF, 0x20, 0x20, 255);
    scene.Settings();

    ASSERT_NE(scene.first.style, &shared) << "the changing module holds a copy";
    EXPECT_EQ(scene.second.style, &shared);
    // The window has to follow its module to the copy, both for its own look and for the style it
    // edits. If it kept the shared one, the next change would alter the other module's windows.
    EXPECT_EQ(window.GetMainStyle(), scene.first.style);
    EXPECT_EQ(window.texturedStyle, scene.first.style);
    EXPECT_DOUBLE_EQ(shared.resize, 1.0);
    EXPECT_EQ(configtest::Hex(shared.mainColors[2]), configtest::Hex(configtest::kAlpha[2]));
    EXPECT_DOUBLE_EQ(window.texturedStyle->resize, 2.0);
    EXPECT_FALSE(scene.Render(mine) == mineFirst);
    EXPECT_TRUE(scene.Render(theirs) == theirsFirst) << "the other module keeps the old look";
    EXPECT_TRUE(scene.windows.IsRegisteredStyle(*scene.first.style));
}

namespace configtest
{
// The product's start: the built-in package handed to a style of the first module, whose
// style folder is the scene's with the build's Varnel.nstyle beside Alpha and Beta, and a
// folder package "Lumen" that must not stand in for the built-in package of that name.
FolderStyle& MakeBuiltInStyle(Scene& scene)
{
    std::filesystem::copy_file(styletest::BuiltVarnelPackage(), scene.folder.path + "/Varnel.nstyle");
    // The folder's Lumen carries Beta's content, so it differs from the built-in package in its
    // colours. Were it loaded by mistake, the pictures would change as well as the library's
    // address.
    std::ofstream(scene.folder.path + "/Lumen.nstyle", std::ios::binary)
        .write(reinterpret_cast<char const*>(scene.beta.data()), std::streamsize(scene.beta.size()));
    // Must come before the lookup of "nstyle" below, which reads the package that this call
    // installs.
    NInstallBuiltInStylePackage();
    auto package = std::make_unique<NResourceLibrary>();
    package->Load(NGetGlobals().resourceLibrary.Get(NStringT<60>("nstyle")).GetStream());
    auto* const style = new FolderStyle(NStringT<60>(scene.folder.path.c_str()));
    style->windowsModule = &scene.first;
    scene.windows.RegisterStyle(*style);
    scene.first.style = style;
    // release hands the library over to the style; until then the unique_ptr frees it if loading
    // throws. No configuration is loaded here, so package and size are those the style takes
    // without one.
    style->SetResourceLibrary(*package.release());
    style->Initialize(scene.first);
    return *style;
}

// The brightness (0 to 255) of the pixel at (x, y) of a picture.
int Brightness(Picture const& p, int x, int y)
{
    // Rows follow each other without padding, four bytes a pixel: in a picture 132 wide, the point
    // (10, 2) starts at (2 * 132 + 10) * 4 = 1096. There is no range check, so the point must lie
    // inside the picture.
    size_t const at = (size_t(y) * size_t(p.width) + size_t(x)) * 4;
    // Goes through unsigned char because plain char may be signed; a channel of 0xEE would then
    // count as -18 and not 238.
    auto channel = [&](size_t i) { return int(static_cast<unsigned char>(p.rgba[at + i])); };
    // The weights add up to 1000, so white stays 255. Lumen's face EEF1F4 gives 240445 / 1000 =
    // 240 and Varnel's 2E343C gives 51118 / 1000 = 51, well apart from the limits of 160 and 96
    // used in the test.
    return (channel(0) * 299 + channel(1) * 587 + channel(2) * 114) / 1000;
}
} // namespace configtest

// On the built-in package the window offers it first under its own name, with its own
// colour schemes; choosing Varnel loads Varnel from the style folder and every window
// turns dark; choosing the built-in package again, or Cancel, brings its look back.
TEST(TexturedStyleConfiguration, TheBuiltInPackageIsListedFirstAndAFolderPackageReplacesItLive)
{
    Scene scene;
    FolderStyle& style = configtest::MakeBuiltInStyle(scene);
    // Kept to compare addresses later: going back to Lumen has to bring this very object, so the
    // style must hold on to it while Varnel is in use.
    NResourceLibrary* const builtIn = &style.GetResources();
    NControl& editor = scene.MakeEditor(scene.first, "editor");
    NControl& other = scene.MakeEditor(scene.first, "other");
    configtest::Picture const editorFirst = scene.Render(editor);
    configtest::Picture const otherFirst = scene.Render(other);
    // A point of the editor's background, below its label and clear of its frame.
    int const x = editorFirst.width / 2, y = editorFirst.height - 12;
    // Lumen's window face is light (EEF1F4), Varnel's dark (2E343C).
    ASSERT_GT(configtest::Brightness(editorFirst, x, y), 160);

    NTexturedStyleConfiguration& window = scene.Open(editor, style);
    std::vector<std::string> listed;
    for (int i = 0; i < window.styleNames.GetCount(); ++i)
        listed.push_back(Utf8(window.styleNames[i]));
    // The built-in package comes first and the folder's packages follow in alphabetical order. The
    // folder's own Lumen adds no second entry of that name, hence four entries from four files and
    // one built-in package.
    EXPECT_EQ(listed, (std::vector<std::string>{"Lumen", "Alpha", "Beta", "Varnel"}));
    EXPECT_EQ(window.stylesSelector->GetItemCount(), 4);
    EXPECT_EQ(window.stylesSelector->GetSelected(), 0);
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_Lumen");
    EXPECT_EQ(Utf8(window.snapshot.GetAttribute(configtest::Key("Style"), NStringT<60>())), "Lumen");

    scene.ChoosePackage("Varnel");
    NTexturedStyle& now = *window.texturedStyle;
    EXPECT_EQ(&now, &style) << "one module holds it: no copy";
    EXPECT_EQ(Utf8(now.styleName), "Varnel");
    // Tells a library read from the folder, 0, from the one handed in through SetResourceLibrary,
    // 1, which the return to Lumen below must show again.
    EXPECT_EQ(now.libraryHandedIn, 0);
    EXPECT_NE(&now.GetResources(), builtIn);
    EXPECT_EQ(Utf8(now.GetResources().GetAttribute(configtest::Key("StyleName"), NStringT<60>())), "Varnel")
        << "the folder's package itself";
    EXPECT_EQ(window.stylesSelector->GetSelected(), scene.IndexOf("Varnel"));
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_Varnel");
    configtest::Picture const editorDark = scene.Render(editor);
    EXPECT_LT(configtest::Brightness(editorDark, x, y), 96);
    EXPECT_LT(configtest::Brightness(scene.Render(other), x, y), 96) << "every window shows the new look";

    scene.ChoosePackage("Lumen");
    EXPECT_EQ(Utf8(now.styleName), "Lumen");
    EXPECT_EQ(now.libraryHandedIn, 1);
    EXPECT_EQ(&now.GetResources(), builtIn) << "the built-in package itself, not the folder's Lumen";
    EXPECT_EQ(window.stylesSelector->GetSelected(), 0);
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_Lumen");
    EXPECT_TRUE(scene.Render(editor) == editorFirst);
    EXPECT_TRUE(scene.Render(other) == otherFirst);

    // Changes both package and size before Cancel, so that restoring one of them alone would not
    // bring the first pictures back.
    scene.ChoosePackage("Varnel");
    scene.ChooseSize(8);
    ASSERT_LT(configtest::Brightness(scene.Render(editor), x, y), 96);
    NOnNotifyParams params;
    window.OnCancel(params);
    EXPECT_EQ(window.modalResult, NModalValue::kCancel);
    EXPECT_EQ(Utf8(window.texturedStyle->styleName), "Lumen");
    EXPECT_EQ(&window.texturedStyle->GetResources(), builtIn);
    EXPECT_DOUBLE_EQ(window.texturedStyle->resize, 1.0);
    EXPECT_TRUE(scene.Render(editor) == editorFirst);
    EXPECT_TRUE(scene.Render(other) == otherFirst);
}

TEST(TexturedStyleConfiguration, WithoutPackagesTheSelectorIsEmptyAndThePresetsHaveNoStyleName)
{
    Scene scene;
    // The scene's own folder holds Alpha and Beta, so the style is pointed at a second folder that
    // stays empty.
    tooltest::TempFolder empty("zn_style_configuration_empty");
    styletest::Package package;
    styletest::AddFonts(package.Root(), "Roboto");
    styletest::AddCheckMarks(package.Root());
    auto* const style = new configtest::FolderStyle(NStringT<60>(empty.path.c_str()));
    style->windowsModule = &scene.first;
    // With no file to load, the style gets its fonts and check marks from a library handed in
    // directly. It must have them before Initialize and before the windows are made. The
    // configuration loaded next is empty and so names no package.
    style->SetResourceLibrary(*package.Finish());
    NXmlItem config;
    style->LoadConfiguration(config);
    style->Initialize(scene.first);
    scene.windows.RegisterStyle(*style);
    scene.first.style = style;
    NTexturedStyleConfiguration& window = scene.Open(scene.MakeEditor(scene.first, "editor"), *style);
    EXPECT_EQ(window.styleNames.GetCount(), 0);
    EXPECT_EQ(window.stylesSelector->GetItemCount(), 0);
    EXPECT_EQ(Utf8(window.GetSelectedStyleName()), "");
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_");
    // A change still applies, with no package named.
    scene.ChooseSize(3);
    EXPECT_EQ(Utf8(window.presetManager.FileBaseName), "StyleSettings_");
    EXPECT_DOUBLE_EQ(window.texturedStyle->resize, 1.0);
}

TEST(TexturedStyleConfiguration, TheWindowShowsAsTheGoldenPicture)
{
    Scene scene;
    FolderStyle& style = scene.MakeStyle(scene.first, "Alpha", 1.0);
    NTexturedStyleConfiguration& window = scene.Open(scene.MakeEditor(scene.first, "editor"), style);
    NBitmap& back = scene.Paint(window);
    ASSERT_GT(back.width, 0);
    std::string const path = scene.folder.path + "/style_configuration.png";
    back.SavePNG(NStringT<60>(path.c_str()));
    // The golden file is rewritten only when the variable is exactly "1"; unset, or any other
    // value such as "yes", leaves it as it is and compares.
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{path, zntest::SourceDir() + "/tests/gui/styles/pictures/style_configuration.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    // The script is put together from two parts: this head sets im, golden and update from the
    // arguments, and the shared tail carries on from there. These names and the order of args have
    // to stay in step with it.
    tooltest::ToolResult const check = tooltest::RunPython(
        std::string("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGBA')\n"
                    "golden, update = sys.argv[2], sys.argv[3] == '1'\n") +
            tooltest::kPythonGoldenTail,
        args);
    EXPECT_EQ(check.status, 0) << check.output;
}

namespace configtest
{
// The product editor of a test plug-in in a window of the first module, whose style comes
// from the package folder.
class SettingsMenuTest : public NPluginTest
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        plugin = new NMacroTestPlugin;
        host = std::make_unique<NTestHost>(plugin);
        host->SetSampleRate(48000.0);
        host->SetChannels(2, 2);
        host->Setup(false);
        style = &scene.MakeStyle(scene.first, "Alpha", 1.0);
        // This window is set up by hand and is not among the scene's editors: the scripted system
        // makes it, the flag marks it as initialised and it is added to the registry's list
        // directly. TearDown therefore has to notify the registry and delete it itself.
        window = new NControl(*scene.first.desktop, NStringT<60>("w"));
        scene.system.MakeWindow(*window, NVector2DT<int>(400, 300));
        window->SetA(NControl::kFirstInitialized, true);
        scene.windows.windows.Add(window);
        editor = new NAudioPlugin::NCustomEditor(*window, NStringT<60>("Zentrave"), *plugin, 0);
        settingsFile = Utf8(scene.first.GetStyleSettingsPath(1));
        // A file left by an earlier run would let the Ok test read old settings and make the
        // Cancel test fail, so each test starts without one.
        std::remove(settingsFile.c_str());
    }
    void TearDown() override
    {
        scene.windows.NotifyDestroyControl(*window);
        // The window goes before the host, because the editor made in it refers to the plug-in
        // that the host was given.
        delete window;
        host.reset();
        std::remove(settingsFile.c_str());
        NPluginTest::TearDown();
    }

    // Right-clicks the editor, takes the menu's first entry and runs the style window with
    // the body: its value of "Resize" after the run.
    void RightClickAndRun(std::function<void(NTexturedStyleConfiguration&)> body)
    {
        // The body is run for each modal loop that the click leads to, and the type of the window
        // decides what happens. A message window has its text recorded, the style window runs the
        // test's body, and anything else is taken for the menu.
        scene.system.modalBody = [this, body](NControl& modal) {
            if (auto* const box = dynamic_cast<NMessageWindow*>(&modal))
            {
                errors.push_back(Utf8(box->content.GetText()));
                return;
            }
            if (auto* const configuration = dynamic_cast<NTexturedStyleConfiguration*>(&modal))
            {
                shown = configuration;
                body(*configuration);
                // A click runs its queued handlers in the loop, as a heartbeat would.
                NEventProcessor::Global.ExecuteEvents();
                // The scripted system records the end of the loop; the window takes its
                // result as a real loop's end gives it.
                for (std::string const& line : scene.system.trace)
                    if (line.rfind("endmodal ", 0) == 0 && line.find(" NBaseStyleConfiguration") != std::string::npos)
                        ended = NModalValue::Enum(std::stoi(line.substr(9)));
                // The loop above keeps the last matching line of the trace. "endmodal " is nine
                // characters long, so substr(9) starts at the number and stoi stops after its
                // digits. If no line matches, ended stays kNone and the test's check of it fails.
                configuration->modalResult = ended;
                return;
            }
            // Down moves to the first entry and Return takes it, each key as a press followed by a
            // release.
            for (int key : {NKeyCode::kDown, NKeyCode::kReturn})
                for (int type : {NSystemEventParams::kKeyDown, NSystemEventParams::kKeyUp})
                {
                    NSystemEventParams e;
                    e.type = type;
                    e.key = key;
                    e.control = &modal;
                    modal.EventDispatcher(e);
                }
        };
        NOnClickParams click(editor, NVector2DT<int>(10, 10));
        editor->OnRightClick(click);
        // The body captures this fixture and the test's function, so it is cleared before anything
        // else can open a modal loop. Events still queued are then run, so that the test checks
        // the settled state.
        scene.system.modalBody = nullptr;
        NEventProcessor::Global.ExecuteEvents();
    }
    // Searches the direct children of the window and not deeper ones. The click's handlers are
    // queued and run after the body returns, so a body cannot yet see their result. An id that
    // matches nothing presses nothing, and ended stays kNone.
    static void Press(NTexturedStyleConfiguration& window, char const* id)
    {
        for (int i = 0; i < window.GetSubControlCount(); ++i)
            if (Utf8(window.GetSubControl(i)->id) == id)
                if (auto* const button = dynamic_cast<NButton*>(window.GetSubControl(i)))
                    button->Click(NVector2DT<int>(0, 0));
    }
    // The scene's ChooseSize works on the window the scene opened itself; here the menu opens the
    // window, so it is passed in.
    static void ChooseSize(NTexturedStyleConfiguration& window, int index)
    {
        window.resizeSelector->SetSelected(NTypeStorage<int, int>(index), 0);
        NOnNotifyParams params;
        window.OnStyleResizeChange(params);
    }

    Scene scene;
    NMacroTestPlugin* plugin = nullptr;
    std::unique_ptr<NTestHost> host;
    FolderStyle* style = nullptr;
    NControl* window = nullptr;
    NAudioPlugin::NCustomEditor* editor = nullptr;
    // Tells the tests that the style window was reached. They compare it with null and do not
    // follow it, since the window may be gone once the click has been handled.
    NTexturedStyleConfiguration* shown = nullptr;
    NModalValue::Enum ended = NModalValue::kNone;
    std::string settingsFile;
    std::vector<std::string> errors;
};
} // namespace configtest

using configtest::SettingsMenuTest;

TEST_F(SettingsMenuTest, OkInTheStyleWindowWritesTheStyleSettingsFile)
{
    RightClickAndRun([](NTexturedStyleConfiguration& configuration) {
        ChooseSize(configuration, 8);
        Press(configuration, "ok");
    });
    EXPECT_EQ(ended, NModalValue::kOk);
    ASSERT_NE(shown, nullptr) << "the menu's entry shows the style window";
    EXPECT_DOUBLE_EQ(scene.first.style->GetResizeFactor(), 2.0);
    NXmlItem saved;
    // Loading doubles as the check that the file was written; the ASSERT ends the test there,
    // before values are read from an item that was not filled.
    ASSERT_NO_THROW(saved.Load(NStringT<60>(settingsFile.c_str())));
    EXPECT_EQ(Utf8(saved.name), "StyleConfiguration");
    ASSERT_TRUE(saved.HasAttribute(configtest::Key("Resize")));
    EXPECT_DOUBLE_EQ(saved.GetAttribute().GetDouble(), 2.0);
    EXPECT_EQ(Utf8(saved.GetAttribute(configtest::Key("Style"), NStringT<60>())), "Alpha");
}

TEST_F(SettingsMenuTest, CancelInTheStyleWindowWritesNothingAndRestoresTheStyle)
{
    RightClickAndRun([](NTexturedStyleConfiguration& configuration) {
        ChooseSize(configuration, 8);
        Press(configuration, "cancel");
    });
    EXPECT_EQ(ended, NModalValue::kCancel);
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(scene.first.style->GetResizeFactor(), 1.0);
    // SetUp removed the file, so finding one here would mean that this run wrote it, even though
    // the size was changed to 200% before Cancel.
    EXPECT_FALSE(NFile::Exists(NStringT<60>(settingsFile.c_str())));
}

TEST_F(SettingsMenuTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    // A folder where the file should go: the write fails.
    std::filesystem::create_directories(settingsFile + "/blocked");
    RightClickAndRun([](NTexturedStyleConfiguration& configuration) {
        ChooseSize(configuration, 8);
        Press(configuration, "ok");
    });
    // The tree has to go here, because the std::remove in TearDown cannot delete a folder with
    // content. It comes before the ASSERT, which could otherwise end the test and leave the folder
    // in the way of the next one.
    std::filesystem::remove_all(settingsFile);
    // One failed write gives exactly one message, and the ASSERT also keeps errors[0] from being
    // read when the list is empty.
    ASSERT_EQ(errors.size(), 1u) << "one error window";
    EXPECT_FALSE(errors[0].empty());
    EXPECT_DOUBLE_EQ(scene.first.style->GetResizeFactor(), 2.0) << "the chosen style stays in use";
}
