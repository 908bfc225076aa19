// The two authored style packages, the built-in one and Varnel.nstyle of the style folder:
// every kind of control has its element with the parts it paints with, every image names
// an entry that decodes, the knob strips decode to the frames the generator drew (numpy),
// every painter loads at each size, text stands out from every face it is drawn on, and
// each style's eight colour schemes read back from its factory store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmapRepository.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "system/module/NGlobals.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace texturedpackage_test
{
// The build folder: ctest names it; run by hand, the test binary lies three levels below it.
std::string BuildDir()
{
    return zntest::BuildDir();
}

struct Look
{
    char const* name;   // the style's name and the generator's palette
    char const* python; // the generator's palette object
};

Look const kLooks[] = {{"Lumen", "LIGHT"}, {"Varnel", "DARK"}};

// The package as the program gets it: the built-in one from the compiled-in library, Varnel
// from the style folder of the build's bundle.
std::unique_ptr<NResourceLibrary> LoadPackage(Look const& look)
{
    auto package = std::make_unique<NResourceLibrary>();
    if (std::string(look.name) == "Lumen")
    {
        NInstallBuiltInStylePackage();
        package->Load(NGetGlobals().resourceLibrary.Get(NStringT<60>("nstyle")).GetStream());
        return package;
    }
    std::string const path = BuildDir() + "/Zentrave.vst3/Contents/Varnel.nstyle";
    if (!std::filesystem::exists(path))
        throw std::runtime_error("no package at " + path);
    // From the file, as the style reads the style folder.
    package->Load(Text(path));
    return package;
}

// Runs Python with the generator's modules importable; its stdout.
std::string Python(std::string const& body)
{
    std::string const script = "import sys\nsys.path.insert(0, sys.argv[1])\n"
                               "import numpy as np\nimport style_textured as st\n" +
                               body;
    tooltest::ToolResult const r = tooltest::RunPython(script, {zntest::SourceFile("scripts/gen")});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

NXmlItem* Child(NXmlItem& item, char const* name)
{
    return item.HasSubItem(NStringT<60>(name)) ? item.GetSubItem(NStringT<60>(name)) : nullptr;
}

std::string Attribute(NXmlItem& item, char const* key)
{
    return Utf8(item.GetAttribute(NStringT<60>(key), NStringT<60>()));
}

// Every item below root named "image" that carries an "id": the images of all painters.
void CollectImages(NXmlItem& root, std::vector<NXmlItem*>& out)
{
    for (NXmlItem* child = root.children.first; child != nullptr; child = child->next)
    {
        if (Utf8(child->name) == "image" && child->HasAttribute(NStringT<60>("id")))
            out.push_back(child);
        CollectImages(*child, out);
    }
}

// Every item below root with a "normal" child: the painters (the fonts have a "normal" too).
void CollectPainters(NXmlItem& root, std::vector<NXmlItem*>& out)
{
    for (NXmlItem* child = root.children.first; child != nullptr; child = child->next)
    {
        if (Utf8(child->name) == "fonts")
            continue;
        if (child->HasSubItem(NStringT<60>("normal")))
            out.push_back(child);
        CollectPainters(*child, out);
    }
}

void LoadTga(NResourceLibrary& package, std::string const& id, NBitmap& bitmap)
{
    NResourceLibrary::Item& item = package.Get(Text(id));
    bitmap.LoadTGA(item.GetStream(), 1);
}

// A knob strip as the style reads it: the picture's colours, the alpha plane from the
// zlib-packed delta-coded entry beside it.
void LoadKnobStrip(NResourceLibrary& package, std::string const& id, NBitmap& bitmap)
{
    LoadTga(package, id, bitmap);
    NZLibStream alpha;
    alpha.Reset(&package.Get(Text(id + "alpha")).GetStream(), 0, 0);
    NBitmapRepository::DecompressKnobImage2(bitmap, bitmap.GetWidth(), alpha);
}

// Relative luminance and contrast ratio of two opaque colours (WCAG 2).
double Luminance(NColor c)
{
    auto channel = [](int v) {
        double const s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(NColor a, NColor b)
{
    double const la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Packages : public ::testing::TestWithParam<Look>
{
};
} // namespace texturedpackage_test

using texturedpackage_test::Child;
using texturedpackage_test::Look;
using texturedpackage_test::Packages;

// The elements of the style document's top level with the parts each one must carry
// (children of the element, then the states of its first part).
TEST_P(Packages, EveryKindOfControlHasItsElementWithItsParts)
{
    std::unique_ptr<NResourceLibrary> package = texturedpackage_test::LoadPackage(GetParam());
    NXmlItem& doc = *package;
    struct Element
    {
        char const* name;
        std::vector<char const*> parts;
        std::vector<char const*> states;
    };
    std::vector<Element> const elements = {
        {"window", {"image", "smallcaption", "normalcaption", "largecaption"}, {"normal"}},
        {"panel", {"image", "smallcaption", "normalcaption", "largecaption"}, {"normal"}},
        {"control", {"image", "smallcaption", "normalcaption", "largecaption"}, {"normal"}},
        {"display", {"image", "smallcaption", "normalcaption", "largecaption"}, {"normal"}},
        {"editor", {"image", "smallcaption", "normalcaption", "largecaption"}, {"normal"}},
        {"edit", {"image"}, {"normal", "hl", "focused", "disabled"}},
        {"value", {}, {}},
        {"selector", {}, {}},
        {"menu", {"image", "selector", "selecteditem"}, {"normal"}},
        {"button", {"image"}, {"normal", "hl", "clicked", "focused", "disabled"}},
        {"captionbutton", {"image"}, {"normal", "hl", "clicked"}},
        {"radiobutton", {"image", "on", "off", "grayed"}, {}},
        {"checkbox", {"image", "on", "off", "grayed"}, {}},
        {"tracker", {"image", "selector", "pointer"}, {"normal"}},
        {"vtracker", {"image", "selector", "pointer"}, {"normal"}},
        {"progressbar", {"image", "selector"}, {"normal"}},
        {"knob", {"image", "imagearc", "imagebackground", "valuebutton"}, {"normal"}},
        {"knobincontrol", {"image"}, {"normal"}},
        {"knobindisplay", {"image"}, {"normal"}},
        {"knobineditor", {"image"}, {"normal"}},
        {"rotator", {"image", "imagearc", "imagebackground", "valuebutton"}, {"normal"}},
        {"rotatorincontrol", {"image"}, {"normal"}},
        {"rotatorindisplay", {"image"}, {"normal"}},
        {"rotatorineditor", {"image"}, {"normal"}},
        {"hscrollbar", {"image", "locator", "imagedark", "locatordark"}, {"normal"}},
        {"vscrollbar", {"image", "locator", "imagedark", "locatordark"}, {"normal"}},
        {"tabset", {"image", "item", "selecteditem"}, {"normal"}},
        {"menubar", {"image", "item", "selecteditem"}, {"normal"}},
        {"controlcheckbox", {}, {}},
        {"listcontrol", {"selector", "selecteditem"}, {"normal"}},
        {"treecontrol", {}, {}},
        {"splitter", {"vimage", "himage"}, {"normal"}},
    };
    for (Element const& e : elements)
    {
        SCOPED_TRACE(e.name);
        NXmlItem* element = Child(doc, e.name);
        ASSERT_NE(element, nullptr);
        for (char const* part : e.parts)
            EXPECT_NE(Child(*element, part), nullptr) << part;
        NXmlItem* first = e.parts.empty() ? nullptr : Child(*element, e.parts[0]);
        for (char const* state : e.states)
        {
            ASSERT_NE(first, nullptr);
            EXPECT_NE(Child(*first, state), nullptr) << state;
        }
    }
    // Every painter of the document has at least the states normal, hl, clicked and disabled.
    std::vector<NXmlItem*> painters;
    texturedpackage_test::CollectPainters(doc, painters);
    EXPECT_GT(painters.size(), 60u);
    for (NXmlItem* painter : painters)
        for (char const* state : {"hl", "clicked", "disabled"})
            EXPECT_NE(Child(*painter, state), nullptr)
                << Utf8(painter->parent->name) << "/" << Utf8(painter->name) << " has no " << state;
    // Value and selector are bare painters: their states lie on the element itself.
    for (char const* bare : {"value", "selector"})
        for (char const* state : {"normal", "hl", "clicked", "disabled"})
            EXPECT_NE(Child(*Child(doc, bare), state), nullptr) << bare << " " << state;
    // The on, off and grayed marks of both check box kinds have the four states.
    for (char const* kind : {"checkbox", "radiobutton"})
        for (char const* part : {"on", "off", "grayed"})
            for (char const* state : {"normal", "hl", "clicked", "disabled"})
                EXPECT_NE(Child(*Child(*Child(doc, kind), part), state), nullptr) << kind << part << state;
    // The context knobs are there but leave the plain ones in charge.
    for (char const* context :
         {"knobincontrol", "knobindisplay", "knobineditor", "rotatorincontrol", "rotatorindisplay", "rotatorineditor"})
        EXPECT_EQ(texturedpackage_test::Attribute(*Child(doc, context), "enabled"), "0") << context;
    EXPECT_EQ(texturedpackage_test::Attribute(*Child(doc, "treecontrol"), "parentcrossoffset"), "3");
    // Knob texts take their colour from the value field beside the knob, so the field is on.
    for (char const* knob : {"knob", "rotator"})
        EXPECT_EQ(texturedpackage_test::Attribute(*Child(doc, knob), "enablevaluebutton"), "1") << knob;
}

// Every image's "id" names an entry that decodes; the knob strips with their alpha plane.
// The check marks of list and tree items are three distinct masks.
TEST_P(Packages, EveryImageNamesAnEntryThatDecodes)
{
    std::unique_ptr<NResourceLibrary> package = texturedpackage_test::LoadPackage(GetParam());
    std::vector<NXmlItem*> images;
    texturedpackage_test::CollectImages(*package, images);
    EXPECT_GT(images.size(), 100u);
    for (NXmlItem* image : images)
    {
        std::string const id = texturedpackage_test::Attribute(*image, "id");
        SCOPED_TRACE(id);
        ASSERT_TRUE(package->Exists(Text(id)));
        NBitmap bitmap;
        if (texturedpackage_test::Attribute(*image, "knobcompression") == "2")
        {
            ASSERT_TRUE(package->Exists(Text(id + "alpha")));
            ASSERT_NO_THROW(texturedpackage_test::LoadKnobStrip(*package, id, bitmap));
            EXPECT_EQ(bitmap.GetHeight() % bitmap.GetWidth(), 0) << "whole square frames";
        }
        else
        {
            ASSERT_NO_THROW(texturedpackage_test::LoadTga(*package, id, bitmap));
        }
        EXPECT_GT(bitmap.GetWidth(), 0);
        EXPECT_GT(bitmap.GetHeight(), 0);
        // Nine-slice corners leave a middle to stretch.
        int const hc = std::atoi(texturedpackage_test::Attribute(*image, "hcorner").c_str());
        int const vc = std::atoi(texturedpackage_test::Attribute(*image, "vcorner").c_str());
        EXPECT_LT(2 * hc, bitmap.GetWidth());
        EXPECT_LT(2 * vc, bitmap.GetHeight());
    }
    // And the other way round: every entry is used (a standard bitmap, an image, a knob
    // strip's alpha plane or a check mark), so the package carries nothing dead.
    std::set<std::string> used;
    for (NXmlItem* image : images)
    {
        used.insert(texturedpackage_test::Attribute(*image, "id"));
        used.insert(texturedpackage_test::Attribute(*image, "id") + "alpha");
    }
    for (char const* mark : {"iconon", "iconoff", "icongrayed"})
        used.insert(mark);
    for (int i = 0; i < package->GetItemCount(); ++i)
    {
        std::string const id = Utf8(package->GetItem(i).identifier);
        EXPECT_TRUE(used.count(id) == 1 || id.rfind("bitmap", 0) == 0) << id << " is used by nothing";
    }
    NXmlItem& marks = *Child(*package, "controlcheckbox");
    std::vector<std::vector<uint8_t>> coverage;
    for (char const* key : {"iconon", "iconoff", "icongrayed"})
    {
        std::string const id = texturedpackage_test::Attribute(marks, key);
        ASSERT_TRUE(package->Exists(Text(id))) << key;
        NAlphaMask mask;
        ASSERT_NO_THROW(mask.Load(package->Get(Text(id)).GetStream())) << key;
        ASSERT_EQ(mask.GetWidth(), 12);
        ASSERT_EQ(mask.GetHeight(), 12);
        coverage.emplace_back(mask.GetCoverage(), mask.GetCoverage() + 144);
    }
    EXPECT_NE(coverage[0], coverage[1]);
    EXPECT_NE(coverage[1], coverage[2]);
    EXPECT_NE(coverage[0], coverage[2]);
}

// The delta-coded strip decodes to exactly the frames numpy drew: 65 square frames of
// 64 x 64 (32 x 32 on screen, stored twice as fine), every byte of every pixel.
TEST_P(Packages, KnobStripsDecodeToTheDrawnFrames)
{
    Look const& look = GetParam();
    std::unique_ptr<NResourceLibrary> package = texturedpackage_test::LoadPackage(look);
    NXmlItem& strip = *Child(*Child(*Child(*Child(*package, "knob"), "image"), "normal"), "image");
    EXPECT_EQ(texturedpackage_test::Attribute(strip, "knobcompression"), "2");
    EXPECT_EQ(texturedpackage_test::Attribute(strip, "Oversampling"), "2");
    NBitmap decoded;
    texturedpackage_test::LoadKnobStrip(*package, texturedpackage_test::Attribute(strip, "id"), decoded);
    ASSERT_EQ(decoded.GetWidth(), 64);
    ASSERT_EQ(decoded.GetHeight(), 64 * 65);

    std::string const folder = tooltest::MakeTempFolder("zn_knob_strip");
    std::string const raw = folder + "/strip.rgba";
    texturedpackage_test::Python(std::string("p = st.pictures(st.") + look.python + ")['knob'][1]\nopen('" + raw +
                                 "', 'wb').write(np.ascontiguousarray(p).tobytes())\n");
    tooltest::Bytes const drawn = tooltest::ReadFile(raw);
    tooltest::RemoveTree(folder);
    ASSERT_EQ(drawn.size(), size_t(64 * 64 * 65 * 4));
    int differing = 0;
    for (int y = 0; y < decoded.GetHeight(); ++y)
        for (int x = 0; x < 64; ++x)
        {
            NColor const c = decoded.Pixel(x, y);
            unsigned char const* d = &drawn[size_t((y * 64 + x) * 4)];
            if (c.r != d[0] || c.g != d[1] || c.b != d[2] || c.a != d[3])
            {
                if (differing++ == 0)
                    ADD_FAILURE() << "first difference at " << x << ", " << y;
            }
        }
    EXPECT_EQ(differing, 0);
    // The frames differ (the pointer turns) while the face's outline stays.
    EXPECT_NE(decoded.Pixel(20, 44), decoded.Pixel(20, 44 + 64 * 64));
}

// Initialize succeeds at each size, and every painter of the document loads with the
// painters' own loader: plain backgrounds keep their stored size, the oversampled arc
// follows the size factor, the knob strip stays stored (the knob prepares it).
TEST_P(Packages, EveryPainterLoadsAtEachSize)
{
    for (double factor : {1.0, 1.5, 2.0})
    {
        SCOPED_TRACE(factor);
        styletest::MainDpi screen(factor);
        styletest::Style style;
        style.SetResourceLibrary(*texturedpackage_test::LoadPackage(GetParam()).release());
        NWindowsModule module;
        ASSERT_NO_THROW(style.Initialize(module));
        EXPECT_DOUBLE_EQ(style.GetResizeFactor(), factor);
        NXmlItem& doc = style.GetResources();

        NTexturedControlPainter button;
        ASSERT_NO_THROW(button.Load(*Child(*Child(doc, "button"), "image"), style, 0));
        EXPECT_EQ(button.painters[NTexturedControlPainter::kNormal].images.GetCount(), 1);
        EXPECT_EQ(button.painters[NTexturedControlPainter::kNormal].width, 32);
        for (int s : {NTexturedControlPainter::kHighlighted, NTexturedControlPainter::kClicked,
                      NTexturedControlPainter::kFocused, NTexturedControlPainter::kDisabled})
            EXPECT_EQ(button.painters[s].valid, 1) << s;

        NTexturedControlPainter arc;
        ASSERT_NO_THROW(arc.Load(*Child(*Child(doc, "knob"), "imagearc"), style, 1));
        int const side = int(std::lround(32 * factor));
        EXPECT_EQ(arc.painters[0].width, side);

        // The slider's pointer is stored twice as fine and follows the size too.
        NTexturedControlPainter pointer;
        ASSERT_NO_THROW(pointer.Load(*Child(*Child(doc, "tracker"), "pointer"), style, 0));
        EXPECT_EQ(pointer.painters[0].width, int(std::lround(14 * factor)));

        NTexturedControlPainter knob;
        ASSERT_NO_THROW(knob.Load(*Child(*Child(doc, "knob"), "image"), style, -1));
        EXPECT_EQ(knob.painters[0].firstImageSize, NVector2DT<int>(64, 64 * 65));

        // Every other painter element loads without an error.
        std::vector<std::pair<char const*, char const*>> const parts = {
            {"window", "image"},           {"window", "normalcaption"}, {"panel", "image"},
            {"panel", "largecaption"},     {"control", "image"},        {"display", "image"},
            {"editor", "smallcaption"},    {"edit", "image"},           {"menu", "selecteditem"},
            {"captionbutton", "image"},    {"checkbox", "on"},          {"radiobutton", "grayed"},
            {"tracker", "pointer"},        {"vtracker", "selector"},    {"progressbar", "selector"},
            {"hscrollbar", "locatordark"}, {"vscrollbar", "locator"},   {"tabset", "selecteditem"},
            {"menubar", "item"},           {"listcontrol", "selector"}, {"splitter", "vimage"}};
        for (auto const& [element, part] : parts)
        {
            NTexturedControlPainter painter;
            EXPECT_NO_THROW(painter.Load(*Child(*Child(doc, element), part), style, 1)) << element << " " << part;
            EXPECT_GE(painter.painters[0].images.GetCount(), 0);
        }
        for (char const* bare : {"value", "selector"})
        {
            NTexturedControlPainter painter;
            EXPECT_NO_THROW(painter.Load(*Child(doc, bare), style, 0)) << bare;
            EXPECT_EQ(painter.painters[0].images.GetCount(), 1) << bare;
        }
        NAlphaMask mark;
        style.LoadStyleAlphaMask(mark, NStringT<60>("iconon"), 1);
        EXPECT_EQ(mark.GetWidth(), style.ConvertStandardX(12));
    }
}

// Text stands out from every face it is written on: the face as painted and the text
// colour the painter's automatic inversion gives differ by a contrast ratio of at least
// 4.5 (light faces get dark text, dark faces light text).
TEST_P(Packages, TextStandsOutFromEveryFace)
{
    styletest::MainDpi screen(1.0);
    styletest::Style style;
    style.SetResourceLibrary(*texturedpackage_test::LoadPackage(GetParam()).release());
    NWindowsModule module;
    style.Initialize(module);
    NXmlItem& doc = style.GetResources();
    struct Face
    {
        char const* element;
        char const* part; // null: the element is the painter
    };
    Face const faces[] = {{"window", "image"},         {"window", "normalcaption"},
                          {"panel", "image"},          {"control", "image"},
                          {"display", "image"},        {"editor", "image"},
                          {"edit", "image"},           {"value", nullptr},
                          {"selector", nullptr},       {"menu", "image"},
                          {"menu", "selecteditem"},    {"button", "image"},
                          {"tabset", "item"},          {"tabset", "selecteditem"},
                          {"menubar", "selecteditem"}, {"listcontrol", "selecteditem"},
                          {"knob", "valuebutton"},     {"rotator", "valuebutton"}};
    for (Face const& f : faces)
    {
        SCOPED_TRACE(std::string(f.element) + (f.part ? std::string(" ") + f.part : std::string()));
        NXmlItem& item = f.part ? *Child(*Child(doc, f.element), f.part) : *Child(doc, f.element);
        NTexturedControlPainter painter;
        painter.Load(item, style, 0);
        NBitmap target;
        target.Create(NVector2DT<int>(60, 40));
        NDrawerToNBitmap drawer(&target);
        NControl control;
        control.SetStyle(&style);
        painter.Paint(control, drawer, NRectT<int>(0, 0, 59, 39), NControlState::Enabled, 1);
        NColor const back = target.Pixel(30, 20);
        ASSERT_EQ(back.a, 255) << "the face is opaque where text goes";
        painter.painters[0].SetupInversion(control);
        NColor const text = style.GetColor(NStdColor::Enum(0), &control, NControlState::Enabled);
        EXPECT_GE(texturedpackage_test::Contrast(back, text), 4.5)
            << "face " << Utf8(back.GetString()) << ", text " << Utf8(text.GetString());
    }
}

// The style takes a scroll bar's "dark" track and locator where the ink is dark, that is on
// light faces, and the plain pair on dark faces: the "dark" pair is the light one, and each
// locator stands out from its track.
TEST_P(Packages, ScrollBarsSuitTheFacesTheyAreTakenFor)
{
    styletest::MainDpi screen(1.0);
    styletest::Style style;
    style.SetResourceLibrary(*texturedpackage_test::LoadPackage(GetParam()).release());
    NWindowsModule module;
    style.Initialize(module);
    NXmlItem& doc = style.GetResources();
    auto centre = [&](char const* element, char const* part) {
        NTexturedControlPainter painter;
        painter.Load(*Child(*Child(doc, element), part), style, 1);
        NBitmap target;
        target.Create(NVector2DT<int>(40, 40));
        NDrawerToNBitmap drawer(&target);
        NControl control;
        painter.Paint(control, drawer, NRectT<int>(0, 0, 39, 39), NControlState::Enabled, 1);
        NColor c = target.Pixel(20, 20);
        c.a = 255;
        return c;
    };
    for (char const* bar : {"hscrollbar", "vscrollbar"})
    {
        SCOPED_TRACE(bar);
        NColor const onLight = centre(bar, "imagedark"), onDark = centre(bar, "image");
        EXPECT_GT(texturedpackage_test::Luminance(onLight), 0.4) << Utf8(onLight.GetString());
        EXPECT_LT(texturedpackage_test::Luminance(onDark), 0.1) << Utf8(onDark.GetString());
        EXPECT_GE(texturedpackage_test::Contrast(onLight, centre(bar, "locatordark")), 1.5);
        EXPECT_GE(texturedpackage_test::Contrast(onDark, centre(bar, "locator")), 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, Packages, ::testing::ValuesIn(texturedpackage_test::kLooks),
                         [](auto const& test) { return std::string(test.param.name); });

// Each style's factory store holds its eight schemes in the generator's order: a scheme
// chosen by number brings its five colours and flags; a ninth does not exist.
class NTexturedPackageSchemes : public presettest::PresetStoreTest
{
protected:
    void TearDown() override
    {
        for (std::string const& name : written)
            std::remove(name.c_str());
        presettest::PresetStoreTest::TearDown();
    }
    std::vector<std::string> written;
};

TEST_F(NTexturedPackageSchemes, EightSchemesPerStyleReadBackFromTheFactoryStores)
{
    std::string const table = texturedpackage_test::Python(
        "for look in st.LOOKS:\n"
        "    for i, (name, colours, invert, upper) in enumerate(st.SCHEMES[look['name']]):\n"
        "        print(look['name'], i, ' '.join(colours), invert, upper)\n");
    for (Look const& look : texturedpackage_test::kLooks)
    {
        std::string const file = std::string("StyleSettings_") + look.name + ".presets";
        std::filesystem::copy_file(zntest::SourceDir() + "/resources/styles/presets/" + file, shared + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
        written.push_back(shared + "/" + file);
    }
    std::istringstream rows(table);
    std::string styleName;
    int index = 0, count = 0;
    std::string colours[5], invert, upper;
    auto configured = [](char const* name, int scheme) {
        auto config = std::make_unique<NXmlItem>();
        config->SetAttribute(NStringT<60>("Style"), NVariant(name));
        config->SetAttribute(NStringT<60>("SetDefaultColors"), NVariant(int8_t(1)));
        config->SetAttribute(NStringT<60>("ColorScheme"), NVariant(int32_t(scheme)));
        styletest::Package package;
        styletest::Style style;
        style.Take(package);
        style.LoadConfiguration(*config);
        return config;
    };
    while (rows >> styleName >> index >> colours[0] >> colours[1] >> colours[2] >> colours[3] >> colours[4] >> invert >>
           upper)
    {
        SCOPED_TRACE(styleName + " " + std::to_string(index));
        std::unique_ptr<NXmlItem> config = configured(styleName.c_str(), index);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(texturedpackage_test::Attribute(*config, ("MainColor" + std::to_string(i)).c_str()), colours[i])
                << i;
        EXPECT_EQ(texturedpackage_test::Attribute(*config, "InvertColors"), invert);
        EXPECT_EQ(texturedpackage_test::Attribute(*config, "EnableUpperCase"), upper);
        ++count;
    }
    EXPECT_EQ(count, 16);
    for (Look const& look : texturedpackage_test::kLooks)
    {
        std::unique_ptr<NXmlItem> past = configured(look.name, 8);
        EXPECT_FALSE(past->HasAttribute(NStringT<60>("MainColor0"))) << look.name;
    }
    // The eight accents of a style differ, so every scheme is a look of its own.
    std::unique_ptr<NXmlItem> first = configured("Varnel", 1);
    std::unique_ptr<NXmlItem> second = configured("Varnel", 2);
    EXPECT_NE(texturedpackage_test::Attribute(*first, "MainColor0"),
              texturedpackage_test::Attribute(*second, "MainColor0"));
}

// The built-in style is Lumen, so a scheme chosen by number on the built-in package comes
// from Lumen's store, whether the settings name the package or name none; Varnel's store
// (whose schemes differ in every colour but the accents) is not the one read.
TEST_F(NTexturedPackageSchemes, TheBuiltInStyleTakesItsSchemesFromItsOwnStore)
{
    std::string const table = texturedpackage_test::Python(
        "for look in st.LOOKS:\n"
        "    for i, (name, colours, invert, upper) in enumerate(st.SCHEMES[look['name']]):\n"
        "        print(look['name'], i, ' '.join(colours))\n");
    for (Look const& look : texturedpackage_test::kLooks)
    {
        std::string const file = std::string("StyleSettings_") + look.name + ".presets";
        std::filesystem::copy_file(zntest::SourceDir() + "/resources/styles/presets/" + file, shared + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
        written.push_back(shared + "/" + file);
    }
    std::map<std::string, std::vector<std::vector<std::string>>> schemes;
    std::istringstream rows(table);
    std::string name;
    int index = 0;
    std::vector<std::string> colours(5);
    while (rows >> name >> index >> colours[0] >> colours[1] >> colours[2] >> colours[3] >> colours[4])
        schemes[name].push_back(colours);
    ASSERT_EQ(schemes["Lumen"].size(), 8u);
    ASSERT_EQ(schemes["Varnel"].size(), 8u);
    for (char const* named : {"", "Lumen"})
        for (int scheme : {1, 6})
        {
            SCOPED_TRACE(std::string("Style \"") + named + "\", scheme " + std::to_string(scheme));
            NTexturedStyle style;
            style.SetResourceLibrary(*texturedpackage_test::LoadPackage(texturedpackage_test::kLooks[0]).release());
            ASSERT_EQ(Utf8(style.styleName), "Lumen");
            NXmlItem config;
            if (named[0] != 0)
                config.SetAttribute(NStringT<60>("Style"), NVariant(named));
            config.SetAttribute(NStringT<60>("SetDefaultColors"), NVariant(int8_t(1)));
            config.SetAttribute(NStringT<60>("ColorScheme"), NVariant(int32_t(scheme)));
            style.LoadConfiguration(config);
            EXPECT_EQ(Utf8(style.styleName), "Lumen");
            NXmlItem& root = style.GetResources();
            for (int i = 0; i < 5; ++i)
            {
                std::string const key = "MainColor" + std::to_string(i);
                EXPECT_EQ(texturedpackage_test::Attribute(root, key.c_str()),
                          schemes["Lumen"][size_t(scheme)][size_t(i)])
                    << key;
            }
            EXPECT_NE(texturedpackage_test::Attribute(root, "MainColor2"), schemes["Varnel"][size_t(scheme)][2]);
        }
}

// The generator's check reads the committed files: a copy of the tree passes, one changed
// byte of a picture fails naming the file, and a knob alpha plane packed by another zlib
// level still passes, since only its inflated bytes count.
TEST(NTexturedPackageGenerator, CheckFailsOnAChangedFileAndNamesIt)
{
    namespace fs = std::filesystem;
    std::string const source = zntest::SourceDir();
    std::string const tree = tooltest::MakeTempFolder("zn_style_generator");
    auto const recursive = fs::copy_options::recursive;
    fs::create_directories(tree + "/gui/styles/base");
    fs::create_directories(tree + "/resources");
    fs::copy(source + "/scripts", tree + "/scripts", recursive);
    fs::copy(source + "/resources/style", tree + "/resources/style", recursive);
    fs::copy(source + "/resources/styles", tree + "/resources/styles", recursive);
    fs::copy_file(source + "/gui/styles/base/NStyleResourceData.cpp", tree + "/gui/styles/base/NStyleResourceData.cpp");
    std::string const script = tree + "/scripts/gen/gen_style_resources.py";
    auto check = [&] { return tooltest::CaptureTool({tooltest::kPython, script, "--check"}); };

    EXPECT_EQ(check().status, 0) << check().output;

    std::string const alpha = tree + "/resources/styles/Varnel/knobalpha";
    tooltest::ToolResult const repack =
        tooltest::RunPython("import sys, zlib\np = sys.argv[1]\nd = zlib.decompress(open(p, 'rb').read())\n"
                            "open(p, 'wb').write(zlib.compress(d, 1))\n",
                            {alpha});
    ASSERT_EQ(repack.status, 0);
    EXPECT_EQ(check().status, 0) << "repacked alpha plane: " << check().output;

    std::string const picture = tree + "/resources/styles/Varnel/button";
    tooltest::Bytes bytes = tooltest::ReadFile(picture);
    ASSERT_GT(bytes.size(), 100u);
    bytes[100] ^= 1;
    tooltest::WriteFile(picture, bytes);
    tooltest::ToolResult const changed = check();
    EXPECT_NE(changed.status, 0);
    EXPECT_NE(changed.output.find("resources/styles/Varnel/button"), std::string::npos) << changed.output;
    tooltest::RemoveTree(tree);
}
