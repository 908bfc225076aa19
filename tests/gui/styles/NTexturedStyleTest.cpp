// The textured style's own configuration key, the package it chooses, the grammar of its
// document's top level, its derived copies per screen DPI factor.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NMemoryStream.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/styles/NTexturedStyle.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

TEST(NTexturedStyleConfiguration, StyleKeyDefaultsToVarnel)
{
    styletest::Package package;
    NTexturedStyle style;
    style.SetResourceLibrary(*package.Finish());
    NXmlItem config;
    config.SetAttribute(NStringT<60>("Style"), NVariant("Dark"));
    style.LoadConfiguration(config);
    EXPECT_EQ(Utf8(style.styleName), "Dark");
    NXmlItem saved;
    style.SaveConfiguration(saved);
    EXPECT_EQ(Utf8(saved.GetAttribute(NStringT<60>("Style"), NStringT<60>())), "Dark");
    EXPECT_TRUE(style.IsSameConfiguration(saved));
    NXmlItem none;
    style.LoadConfiguration(none);
    EXPECT_EQ(Utf8(style.styleName), "Varnel");
    EXPECT_FALSE(style.IsSameConfiguration(none)) << "settings naming no package differ from Varnel";
    NXmlItem varnel;
    varnel.SetAttribute(NStringT<60>("Style"), NVariant("VARNEL"));
    EXPECT_TRUE(style.IsSameConfiguration(varnel)) << "names compare ignoring case";
}

// Without a package handed in, the settings choose one from the style folder: the named
// package, else Varnel, else the folder's first; an empty folder has none to give.
TEST(NTexturedStyleConfiguration, SettingsChooseThePackageFromTheStyleFolder)
{
    struct Case
    {
        std::vector<std::string> files;
        char const* wanted;
        char const* chosen; // null: no style available
    };
    Case const cases[] = {
        {{"Varnel.nstyle", "Dark.nstyle"}, "Dark", "Dark"},
        {{"Varnel.nstyle", "Dark.nstyle"}, "Missing", "Varnel"},
        {{"Varnel.nstyle", "Dark.nstyle"}, "", "Varnel"},
        {{"Dark.nstyle", "Bright.nstyle"}, "Missing", "Bright"},
        {{"Zed.nrf", "Alpha.nrf"}, "Missing", "Alpha"},
        {{"broken.nstyle"}, "broken", nullptr},
        {{}, "Dark", nullptr},
    };
    for (Case const& c : cases)
    {
        tooltest::TempFolder folder("zn_textured_packages");
        for (std::string const& name : c.files)
        {
            styletest::Package package;
            package.Root().SetAttribute(NStringT<60>("PackageName"), NVariant(name.c_str()));
            styletest::Bytes const blob = package.Blob();
            std::ofstream out(folder.path + "/" + name, std::ios::binary);
            if (name != "broken.nstyle")
                out.write(reinterpret_cast<char const*>(blob.data()), std::streamsize(blob.size()));
            else
                out << "not a package";
        }
        NTexturedStyle style;
        style.resourcePath = NStringT<60>(folder.path.c_str());
        NXmlItem config;
        if (c.wanted[0] != 0)
            config.SetAttribute(NStringT<60>("Style"), NVariant(c.wanted));
        if (c.chosen == nullptr)
        {
            try
            {
                style.LoadConfiguration(config);
                ADD_FAILURE() << c.wanted << ": a style was made";
            }
            catch (NException const& e)
            {
                // A damaged package raises its own error.
                if (c.files.empty())
                {
                    EXPECT_EQ(Utf8(e.message), "No styles are available. Please reinstall the software.");
                }
            }
            continue;
        }
        style.LoadConfiguration(config);
        EXPECT_EQ(Utf8(style.styleName), c.chosen) << c.wanted;
        NXmlItem saved;
        style.SaveConfiguration(saved);
        EXPECT_EQ(Utf8(saved.GetAttribute(NStringT<60>("Style"), NStringT<60>())), c.chosen) << c.wanted;
        std::string file(c.chosen);
        file += c.files[0].ends_with(".nrf") ? ".nrf" : ".nstyle";
        EXPECT_EQ(Utf8(style.GetResources().GetAttribute(NStringT<60>("PackageName"), NStringT<60>())), file)
            << c.wanted;
    }
}

// A package handed in with a "StyleName" is the style's built-in one and names it. The
// settings keep it unless they name another package the style folder holds; naming the
// built-in one again, or none, brings the very same package back.
TEST(NTexturedStyleConfiguration, AHandedInPackageIsNamedByItsDocumentAndStepsAsideForAFolderPackage)
{
    tooltest::TempFolder folder("zn_textured_builtin");
    for (char const* name : {"Dark.nstyle", "Home.nstyle", "broken.nstyle"})
    {
        std::ofstream out(folder.path + "/" + name, std::ios::binary);
        if (std::string(name) == "broken.nstyle")
        {
            out << "not a package";
            continue;
        }
        styletest::Package package;
        package.Root().SetAttribute(NStringT<60>("PackageName"), NVariant(name));
        styletest::Bytes const blob = package.Blob();
        out.write(reinterpret_cast<char const*>(blob.data()), std::streamsize(blob.size()));
    }
    styletest::Package builtIn;
    builtIn.Root().SetAttribute(NStringT<60>("StyleName"), NVariant("Home"));
    builtIn.Root().SetAttribute(NStringT<60>("PackageName"), NVariant("built-in"));
    NResourceLibrary* const handed = builtIn.Finish();
    NTexturedStyle style;
    style.resourcePath = NStringT<60>(folder.path.c_str());
    style.SetResourceLibrary(*handed);
    EXPECT_TRUE(style.HasBuiltInPackage());
    EXPECT_EQ(Utf8(style.styleName), "Home") << "named before any settings";
    NXmlItem first;
    style.SaveConfiguration(first);
    EXPECT_EQ(Utf8(first.GetAttribute(NStringT<60>("Style"), NStringT<60>())), "Home");
    EXPECT_TRUE(style.IsSameConfiguration(first));

    struct Case
    {
        char const* wanted; // "Style" of the settings; empty: absent
        char const* chosen;
        char const* package; // "PackageName" of the package in use
    } const cases[] = {
        {"", "Home", "built-in"},
        {"Dark", "Dark", "Dark.nstyle"},
        {"Dark", "Dark", "Dark.nstyle"},
        {"HOME", "Home", "built-in"},
        // The folder's own "Home" cannot stand in for the built-in package of that name.
        {"Home", "Home", "built-in"},
        {"Dark", "Dark", "Dark.nstyle"},
        // A package the folder lacks or cannot load: the built-in one, not Varnel or the first.
        {"Missing", "Home", "built-in"},
        {"Dark", "Dark", "Dark.nstyle"},
        {"broken", "Home", "built-in"},
        {"Dark", "Dark", "Dark.nstyle"},
        {"", "Home", "built-in"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        NXmlItem config;
        if (c.wanted[0] != 0)
            config.SetAttribute(NStringT<60>("Style"), NVariant(c.wanted));
        config.SetAttribute(NStringT<60>("Resize"), NVariant("1.5"));
        style.LoadConfiguration(config);
        bool const builtInInUse = std::string(c.package) == "built-in";
        EXPECT_EQ(Utf8(style.styleName), c.chosen);
        EXPECT_EQ(Utf8(style.GetResources().GetAttribute(NStringT<60>("PackageName"), NStringT<60>())), c.package);
        EXPECT_EQ(&style.GetResources() == handed, builtInInUse) << "the package handed in itself";
        EXPECT_EQ(style.libraryHandedIn, builtInInUse ? 1 : 0);
        EXPECT_EQ(style.packageFromFolder, builtInInUse ? 0 : 1);
        EXPECT_TRUE(style.HasBuiltInPackage()) << "kept aside while a folder package is in use";
        EXPECT_EQ(Utf8(style.GetResources().GetAttribute(NStringT<60>("Resize"), NStringT<60>())), "1.5")
            << "the settings reach the package in use";
        NXmlItem saved;
        style.SaveConfiguration(saved);
        EXPECT_EQ(Utf8(saved.GetAttribute(NStringT<60>("Style"), NStringT<60>())), c.chosen);
    }
}

// A package handed in without a "StyleName" is nobody's built-in one: nothing is kept aside.
TEST(NTexturedStyleConfiguration, AHandedInPackageWithoutANameIsNoBuiltInPackage)
{
    styletest::Package package;
    NTexturedStyle style;
    style.SetResourceLibrary(*package.Finish());
    EXPECT_FALSE(style.HasBuiltInPackage());
    EXPECT_TRUE(style.builtInName.IsEmpty());
    EXPECT_EQ(Utf8(style.styleName), "Varnel") << "the default name";
}

// The fuzz seed is a package written by Python's struct with a text document: it loads
// and initialises, and what it says arrives.
TEST(NTexturedStyleConfiguration, PackageWrittenByPythonLoadsAndInitialises)
{
    std::string const path = zntest::SourcePath("tests/fuzz/corpus/zn_fuzz_base_style/plain.nstyle");
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "cannot read " << path;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 13u);
    NMemoryStream in;
    in.Attach(bytes.data() + 1, (long long)bytes.size() - 1);
    styletest::MainDpi screen(1.0);
    styletest::Style style;
    style.Load(in);
    // The seed predates the check marks the textured document requires.
    NXmlItem& checks = *style.GetResources().GetSubItem(NStringT<60>("controlcheckbox"));
    for (char const* name : {"iconon", "iconoff", "icongrayed"})
        checks.SetAttribute(NStringT<60>(name), NVariant(name));
    NXmlItem config;
    style.LoadConfiguration(config);
    NWindowsModule module;
    style.Initialize(module);
    EXPECT_EQ(style.GetMetrics(NStyleMetrics::kXSpaceInNContent), 5);
    EXPECT_TRUE(style.mainColors[0] == NColor(0xC8, 0x64, 0x32, 0xFF));
    EXPECT_TRUE(style.colorTable[NStdColor::kRed] == NColor(255, 0, 0, 255));
    EXPECT_EQ(style.textShadowAlpha[NControlType::kButton], 90);
    NBitmap& yes = style.GetBitmap(NStdBitmap::Enum(0), nullptr, 0);
    ASSERT_EQ(yes.GetSize(), NVector2DT<int>(2, 2));
    EXPECT_TRUE(yes.Pixel(1, 1) == NColor(10, 200, 30, 255));
    EXPECT_EQ(Utf8(style.GetFont(NStdFont::kLarge4, nullptr, 0).style.faceName), "Roboto");
}

TEST(NTexturedStylePaths, AppendExtensionAlwaysAddsTheFullStop)
{
    struct Case
    {
        char const* name;
        char const* extension;
        char const* joined;
    };
    Case const cases[] = {
        {"Varnel", "nstyle", "Varnel.nstyle"},
        {"Varnel", "", "Varnel."},
        {"dark.v2", "nrf", "dark.v2.nrf"},
        {"", "nstyle", ".nstyle"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Utf8(NPathFormat<0>::AppendExtension(NStringT<60>(c.name), NStringT<60>(c.extension))), c.joined);
}

namespace texturedstyletest
{
// A package with fonts and the required check marks; the test adds its own elements.
struct Loaded
{
    explicit Loaded(double mainDpi = 1.0) : screen(mainDpi)
    {
        styletest::AddFonts(package.Root(), "Roboto");
        NXmlItem& checks = *package.Root().GetSubItem(NStringT<60>("controlcheckbox"));
        checks.SetAttribute(NStringT<60>("iconon"), NVariant("on"));
        checks.SetAttribute(NStringT<60>("iconoff"), NVariant("off"));
        checks.SetAttribute(NStringT<60>("icongrayed"), NVariant("grayed"));
        package.Add("on", styletest::Mask(4, 4, 200));
    }
    NXmlItem& Element(char const* name) { return *package.Root().GetSubItem(NStringT<60>(name)); }
    // Handed in as it stands: the test says which check marks the document has.
    void Run()
    {
        style.SetResourceLibrary(*package.Finish());
        style.Initialize(module);
    }
    styletest::MainDpi screen;
    styletest::Package package;
    styletest::Style style;
    NWindowsModule module;
};

// A control painter element whose normal state shows one image entry.
void ImagePainter(NXmlItem& element, char const* child, char const* entry)
{
    NXmlItem& painter = *element.GetSubItem(NStringT<60>(child));
    NXmlItem& normal = *painter.GetSubItem(NStringT<60>("normal"));
    normal.GetSubItem(NStringT<60>("image"))->SetAttribute(NStringT<60>("id"), NVariant(entry));
}

// A 3 x 2 picture with six different pixels, so every turn and mirror tells apart.
std::vector<NColor> const Picture = {
    NColor(255, 0, 0, 255),   NColor(0, 255, 0, 255),   NColor(0, 0, 255, 255),
    NColor(255, 255, 0, 255), NColor(0, 255, 255, 255), NColor(255, 0, 255, 255),
};

styletest::Bytes PictureTga()
{
    styletest::Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28};
    for (NColor c : Picture)
    {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(c.a);
    }
    return out;
}

NBitmap& FirstImage(NTexturedStyle::ControlPainter& painter)
{
    NTexturedStyle::Painter& normal = painter.painters[NTexturedStyle::ControlPainter::kNormal];
    if (normal.images.GetCount() == 0)
        throw NException(NStringT<60>(), NStringT<60>("no image"), 0);
    return normal.images[0]->bitmap;
}

// Answers each window's screen DPI factor; a window not listed is on a screen of factor 1.
class ScreenSystem : public NWindowSystem
{
public:
    double GetDPIFactor(NControl& window) override
    {
        auto const found = factors.find(&window);
        return found != factors.end() ? found->second : 1.0;
    }
    std::map<NControl const*, double> factors;
};

class ScreenManager : public NWindowManager
{
public:
    ScreenManager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~ScreenManager() override { NWindowManager::Register(previous); }
    ScreenManager(ScreenManager const&) = delete;
    ScreenManager& operator=(ScreenManager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    ScreenSystem system;

private:
    NWindowManager* previous;
};
} // namespace texturedstyletest

// An empty "vtracker" takes the horizontal tracker turned clockwise; its value button keeps
// its look. A "vtracker" with content is its own.
TEST(NTexturedStyleGrammar, EmptyVerticalTrackerIsTheTrackerTurnedAQuarter)
{
    texturedstyletest::Loaded s;
    s.package.Add("pic", texturedstyletest::PictureTga());
    NXmlItem& tracker = s.Element("tracker");
    texturedstyletest::ImagePainter(tracker, "image", "pic");
    texturedstyletest::ImagePainter(tracker, "valuebutton", "pic");
    tracker.SetAttribute(NStringT<60>("enablevaluebutton"), NVariant("1"));
    s.Element("vtracker");
    s.Run();
    ASSERT_EQ(s.style.trackerDescriptor.image.painters[0].images.GetCount(), 1) << "the tracker's image loads";
    NBitmap& horizontal = texturedstyletest::FirstImage(s.style.trackerDescriptor.image);
    NBitmap& vertical = texturedstyletest::FirstImage(s.style.vtrackerDescriptor.image);
    ASSERT_EQ(horizontal.GetSize(), NVector2DT<int>(3, 2));
    ASSERT_EQ(vertical.GetSize(), NVector2DT<int>(2, 3));
    // numpy.rot90(picture, -1): row y of the turned picture is column y of the original read
    // bottom to top.
    int const turned[3][2] = {{3, 0}, {4, 1}, {5, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(vertical.Pixel(x, y) == texturedstyletest::Picture[size_t(turned[y][x])]) << x << "," << y;
    NBitmap& button = texturedstyletest::FirstImage(s.style.vtrackerDescriptor.valueButton);
    ASSERT_EQ(button.GetSize(), NVector2DT<int>(3, 2)) << "the value button is not turned";
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(button.Pixel(i % 3, i / 3) == texturedstyletest::Picture[size_t(i)]) << i;
    EXPECT_EQ(s.style.vtrackerDescriptor.vertical, 1);

    texturedstyletest::Loaded own;
    own.package.Add("pic", texturedstyletest::PictureTga());
    texturedstyletest::ImagePainter(own.Element("tracker"), "image", "pic");
    texturedstyletest::ImagePainter(own.Element("vtracker"), "image", "pic");
    own.Run();
    EXPECT_EQ(texturedstyletest::FirstImage(own.style.vtrackerDescriptor.image).GetSize(), NVector2DT<int>(3, 2))
        << "a vertical tracker of its own is not turned";
}

// The context knobs and rotators take their own descriptor only when enabled.
TEST(NTexturedStyleGrammar, ContextKnobsNeedANonZeroEnabled)
{
    struct Case
    {
        char const* enabled; // null: the attribute is absent
        bool present;
        bool own;
    };
    Case const cases[] = {
        {nullptr, false, false}, {nullptr, true, false}, {"0", true, false}, {"1", true, true}, {"-3", true, true},
    };
    using Style = NTexturedStyle;
    for (Case const& c : cases)
    {
        texturedstyletest::Loaded s;
        if (c.present)
        {
            for (char const* name : {"knobincontrol", "rotatorindisplay"})
            {
                NXmlItem& item = s.Element(name);
                if (c.enabled != nullptr)
                    item.SetAttribute(NStringT<60>("enabled"), NVariant(c.enabled));
            }
        }
        s.Run();
        std::string const label = c.enabled != nullptr ? c.enabled : (c.present ? "absent" : "no element");
        EXPECT_EQ(s.style.contextRotators[Style::kKnobInControl],
                  c.own ? &s.style.contextRotatorVariants[Style::kKnobInControl] : &s.style.knobDescriptor)
            << label;
        EXPECT_EQ(s.style.contextRotators[Style::kRotatorInDisplay],
                  c.own ? &s.style.contextRotatorVariants[Style::kRotatorInDisplay] : &s.style.rotatorDescriptor)
            << label;
        // Elements not in the document always fall back to the plain descriptors.
        EXPECT_EQ(s.style.contextRotators[Style::kKnobInEditor], &s.style.knobDescriptor) << label;
        EXPECT_EQ(s.style.contextRotators[Style::kRotatorInControl], &s.style.rotatorDescriptor) << label;
    }
}

// The painters that stand in for a missing "display", "editor", "value" or "selector".
TEST(NTexturedStyleGrammar, MissingElementsBorrowTheirFallbackPainters)
{
    texturedstyletest::Loaded bare;
    bare.Run();
    EXPECT_EQ(bare.style.displayReference, &bare.style.controlPainter);
    EXPECT_EQ(bare.style.editorReference, &bare.style.controlPainter);
    EXPECT_EQ(bare.style.valueReference, &bare.style.editPainter.body);
    EXPECT_EQ(bare.style.selectorReference, &bare.style.editPainter.body);
    EXPECT_EQ(bare.style.parentCrossOffset, 3);
    EXPECT_EQ(bare.style.invertLineColor, 0);
    EXPECT_EQ(bare.style.controlCheckBox.alpha, 255);

    texturedstyletest::Loaded own;
    for (char const* name : {"display", "editor", "value", "selector"})
        own.Element(name);
    NXmlItem& tree = own.Element("treecontrol");
    tree.SetAttribute(NStringT<60>("parentcrossoffset"), NVariant("7"));
    tree.SetAttribute(NStringT<60>("invertlinecolor"), NVariant("1"));
    own.Element("controlcheckbox").SetAttribute(NStringT<60>("alpha"), NVariant("900"));
    own.Run();
    EXPECT_EQ(own.style.displayReference, &own.style.displayPainter);
    EXPECT_EQ(own.style.editorReference, &own.style.editorPainter);
    EXPECT_EQ(own.style.valueReference, &own.style.valuePainter);
    EXPECT_EQ(own.style.selectorReference, &own.style.selectorPainter);
    EXPECT_EQ(own.style.parentCrossOffset, 7);
    EXPECT_EQ(own.style.invertLineColor, 1);
    EXPECT_EQ(own.style.controlCheckBox.alpha, 255) << "an alpha past a byte is held at 255";
    EXPECT_EQ(own.style.controlCheckBox.on.width, 4);
    EXPECT_EQ(own.style.controlCheckBox.on.height, 4);
    EXPECT_EQ(own.style.controlCheckBox.off.width, 0) << "a mask not in the package";
}

TEST(NTexturedStyleGrammar, EachMissingCheckMarkEndsInitialize)
{
    for (char const* missing : {"iconon", "iconoff", "icongrayed"})
    {
        texturedstyletest::Loaded s;
        s.Element("controlcheckbox").DeleteAttribute(NStringT<60>(missing));
        try
        {
            s.Run();
            ADD_FAILURE() << missing << ": Initialize ended normally";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Utf8(e.message), std::string("Could not find required attribute (") + missing + ").");
        }
    }
    texturedstyletest::Loaded none;
    none.package.Root().DeleteSubItems(NStringT<60>("controlcheckbox"));
    EXPECT_THROW(none.Run(), NException);
}

// Windows on screens of factor 2 and 1 for a style built at 1: a copy resized twice for the
// first, the style itself for the second, the same copy again for a second window at 2.
TEST(NTexturedStyleDerived, OneCopyPerOtherScreenFactor)
{
    texturedstyletest::Loaded s;
    s.package.Root().SetAttribute(NStringT<60>("Resize"), NVariant("1.5"));
    s.Run();
    texturedstyletest::ScreenManager screens;
    NControl onTwo;
    NControl onOne;
    NControl alsoOnTwo;
    screens.system.factors[&onTwo] = 2.0;
    screens.system.factors[&alsoOnTwo] = 2.0;
    NStyle* const first = s.style.GetStyleForWindow(onTwo);
    ASSERT_NE(first, &s.style);
    auto* const derived = dynamic_cast<NTexturedStyle*>(first);
    ASSERT_NE(derived, nullptr);
    EXPECT_DOUBLE_EQ(derived->dpiFactor, 2.0);
    EXPECT_DOUBLE_EQ(derived->GetResizeFactor(), 3.0) << "Resize 1.5 times 2";
    EXPECT_DOUBLE_EQ(s.style.GetResizeFactor(), 1.5);
    EXPECT_EQ(s.style.GetStyleForWindow(onOne), &s.style);
    EXPECT_EQ(s.style.GetStyleForWindow(alsoOnTwo), first);
    EXPECT_EQ(s.style.derivedStyles.GetCount(), 1);
    EXPECT_EQ(Utf8(s.style.GetResources().GetAttribute(NStringT<60>("Resize"), NStringT<60>())), "1.5")
        << "the shared document's factor comes back";
    EXPECT_EQ(derived->libraryHandedIn, 1);
    EXPECT_EQ(&derived->GetResources(), &s.style.GetResources()) << "the handed-in package is shared";
    // Initialising again drops the copies and leaves the shared package alone.
    s.style.Initialize(s.module);
    EXPECT_EQ(s.style.derivedStyles.GetCount(), 0);
    EXPECT_EQ(s.style.GetMetrics(NStyleMetrics::kXSpaceInNContent), 6) << "4 at factor 1.5";
    EXPECT_NE(s.style.GetStyleForWindow(onTwo), &s.style);
}

// A style whose package came from the style folder builds its copy from its settings.
TEST(NTexturedStyleDerived, CopyOfAFolderPackageReadsTheSettingsResized)
{
    tooltest::TempFolder folder("zn_textured_derived");
    {
        texturedstyletest::Loaded made;
        styletest::Bytes const blob = made.package.Blob();
        std::ofstream out(folder.path + "/Varnel.nstyle", std::ios::binary);
        out.write(reinterpret_cast<char const*>(blob.data()), std::streamsize(blob.size()));
    }
    styletest::MainDpi screen(1.0);
    NWindowsModule module;
    NTexturedStyle style;
    style.resourcePath = NStringT<60>(folder.path.c_str());
    NXmlItem config;
    config.SetAttribute(NStringT<60>("Resize"), NVariant("1.25"));
    style.LoadConfiguration(config);
    style.Initialize(module);
    texturedstyletest::ScreenManager screens;
    NControl window;
    screens.system.factors[&window] = 2.0;
    auto* const derived = dynamic_cast<NTexturedStyle*>(style.GetStyleForWindow(window));
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(derived, &style);
    EXPECT_DOUBLE_EQ(derived->GetResizeFactor(), 2.5);
    EXPECT_EQ(Utf8(derived->styleName), "Varnel");
    EXPECT_NE(&derived->GetResources(), &style.GetResources()) << "its own copy of the package";
    EXPECT_EQ(Utf8(style.configuration.GetAttribute(NStringT<60>("Resize"), NStringT<60>())), "1.25");
    // With the package gone from the folder no copy can be made: the window keeps the style.
    std::remove((folder.path + "/Varnel.nstyle").c_str());
    NControl elsewhere;
    screens.system.factors[&elsewhere] = 3.0;
    EXPECT_EQ(style.GetStyleForWindow(elsewhere), &style);
    EXPECT_EQ(style.GetStyleForWindow(window), derived) << "the copy made before stays";
}

// A package loaded from a stream (as the built-in one is by default) is copied for the
// derived style, whose root carries the factor.
TEST(NTexturedStyleDerived, CopyOfAStreamPackageHasItsOwnPackage)
{
    texturedstyletest::Loaded made;
    styletest::Bytes blob = made.package.Blob();
    styletest::MainDpi screen(1.0);
    NWindowsModule module;
    NTexturedStyle style;
    NMemoryStream in;
    in.Attach(blob.data(), (long long)blob.size());
    style.Load(in);
    style.Initialize(module);
    texturedstyletest::ScreenManager screens;
    NControl window;
    screens.system.factors[&window] = 2.0;
    auto* const derived = dynamic_cast<NTexturedStyle*>(style.GetStyleForWindow(window));
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(derived, &style);
    EXPECT_DOUBLE_EQ(derived->GetResizeFactor(), 2.0);
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
    EXPECT_NE(&derived->GetResources(), &style.GetResources());
    EXPECT_EQ(Utf8(style.GetResources().GetAttribute(NStringT<60>("Resize"), NStringT<60>())), "1");
}
