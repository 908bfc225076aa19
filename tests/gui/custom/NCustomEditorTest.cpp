// The product editor's window: the GUI item it chooses, its first size at the display's DPI
// factor, the aspect-keeping resize, the layout that scales every placement by the width
// ratio, the GUI switch, the load flag, and the painting of the background and the strip
// below it against the pictures the skin script computes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NDrawerToNBitmap.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NStringTestUtil.h"

namespace ncustomeditortest
{
using customfixture::Options;

// The product's definition with its root attributes extended and its GUI items replaced
// (an empty gui leaves the root as the only GUI item).
std::string Definition(std::string const& rootAttributes, std::string const& gui)
{
    std::string text = customfixture::ProductDefinitionText();
    size_t const count = text.find("GUICount=\"1\"");
    if (count != std::string::npos)
        text.replace(count, 12, rootAttributes);
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + 7 - from, gui);
    return text;
}

std::vector<std::string> const kSkins = {"frame_bg_a",    "frame_bg_a2",    "frame_bg_b",     "frame_bg_c",
                                         "frame_bg_tall", "frame_paint_bg", "frame_paint_bg2"};

class NCustomEditorTest : public customfixture::EditorFixture
{
protected:
    bool OpenWith(std::string const& rootAttributes, std::string const& gui, double dpi = 1.0, int rememberedW = 0,
                  int rememberedH = 0)
    {
        Options o;
        o.definition = Definition(rootAttributes, gui);
        o.dpiFactor = dpi;
        o.skins = kSkins;
        o.rememberedWidth = rememberedW;
        o.rememberedHeight = rememberedH;
        return Open(o);
    }
    int StoredGui()
    {
        NXmlItem configuration;
        product->LoadGlobalConfiguration(configuration, 0);
        NStringAndHashT<24> const key{NStringT<60>("GUI")};
        return configuration.HasAttribute(key) ? configuration.GetAttribute().GetInt32() : -1;
    }
    void StoreGui(int index)
    {
        NXmlItem configuration;
        product->LoadGlobalConfiguration(configuration, 0);
        configuration.SetAttribute(NStringAndHashT<24>(NStringT<60>("GUI")), NVariant(int32_t(index)));
        product->SaveGlobalConfiguration(configuration);
    }
};

// The first size: a 900 x 500 background drawn for DPI factor 2 (with its half-size
// variant), fixed or resizable, with or without a remembered size.
TEST_F(NCustomEditorTest, FirstSizeFollowsTheDpiFactorAndTheRememberedSize)
{
    struct Case
    {
        char const* name;
        bool resizable;
        double dpi;
        int rememberedW, rememberedH;
        int w, h;         // the editor
        int minW, minH;   // its minimum when resizable
        int keptW, keptH; // the remembered size afterwards
    };
    Case const cases[] = {
        // At factor 2 the style's resize factor is 2 (its "Resize" 1 times the factor): the
        // remembered size is in pixels before it.
        {"fixed at factor 2", false, 2.0, 0, 0, 900, 500, 0, 0, 450, 250},
        {"fixed at factor 1", false, 1.0, 0, 0, 450, 250, 0, 0, 450, 250},
        {"resizable, nothing remembered", true, 1.0, 0, 0, 450, 250, 225, 125, 450, 250},
        {"resizable, nothing remembered, factor 2", true, 2.0, 0, 0, 900, 500, 450, 250, 450, 250},
        {"remembered 1200 x 700 keeps the width", true, 1.0, 1200, 700, 1200, 666, 225, 125, 1200, 666},
        {"remembered above the screen takes the screen first", true, 1.0, 3000, 2000, 1440, 800, 225, 125, 1440, 800},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const root = std::string("GUICount=\"1\" resizable=\"") + (c.resizable ? "1" : "0") + "\"";
        ASSERT_TRUE(OpenWith(root, "<GUI0 Background=\"frame_bg_a\"/>", c.dpi, c.rememberedW, c.rememberedH)) << error;
        NAudioPlugin::NCustomEditor* const e = Editor();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->background.variants.GetCount(), 2) << "the picture and its half-size variant";
        EXPECT_DOUBLE_EQ(e->initialScale.x, c.dpi * 0.5);
        EXPECT_EQ(e->size.x, c.w);
        EXPECT_EQ(e->size.y, c.h);
        if (c.resizable)
        {
            EXPECT_TRUE(e->HasB(NControl::kResizableX) && e->HasB(NControl::kResizableY));
            EXPECT_EQ(e->minimalSize.x, c.minW);
            EXPECT_EQ(e->minimalSize.y, c.minH);
        }
        EXPECT_EQ(product->editorWidth, c.keptW);
        EXPECT_EQ(product->editorHeight, c.keptH);
        EXPECT_EQ(e->DetectResizability(), 3);
        Close();
    }
}

// The proposed size keeps the background's aspect: by the height for a tall picture, by the
// width otherwise, and nothing to divide by without a picture.
TEST_F(NCustomEditorTest, ModifyResizeKeepsTheBackgroundsAspect)
{
    struct Case
    {
        char const* background;
        NVector2DT<int> proposed;
        NVector2DT<int> accepted;
    };
    Case const cases[] = {
        {"frame_bg_a", {1000, 300}, {1000, 555}},  // 500 * 1000 / 900 = 555.5, truncated
        {"frame_bg_a", {901, 2000}, {901, 500}},   // 500 * 901 / 900 = 500.5, truncated
        {"frame_bg_c", {333, 10}, {333, 333}},     // square, bw = bh: by the width
        {"frame_bg_tall", {500, 401}, {200, 401}}, // bw < bh: 300 * 401 / 600 = 200.5
        {"frame_bg_tall", {-50, -99}, {-49, -99}}, // truncating toward zero
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.background) + " " + std::to_string(c.proposed.x) + "x" +
                     std::to_string(c.proposed.y));
        ASSERT_TRUE(OpenWith("GUICount=\"1\"", std::string("<GUI0 Background=\"") + c.background + "\"/>")) << error;
        NVector2DT<int> const got = Editor()->ModifyResize(c.proposed);
        EXPECT_EQ(got.x, c.accepted.x);
        EXPECT_EQ(got.y, c.accepted.y);
        Close();
    }
    // A failed load leaves the set empty: (0, 0) gives width kept and height 0.
    ASSERT_TRUE(OpenWith("GUICount=\"1\"", "<GUI0 Background=\"frame_bg_a\"/>")) << error;
    NXmlItem broken = customfixture::ItemFromText(Definition("GUICount=\"1\"", "<GUI0 Background=\"nosuch\"/>"));
    EXPECT_THROW(Editor()->Load(&broken), NException);
    NVector2DT<int> const empty = Editor()->ModifyResize(NVector2DT<int>(640, 480));
    EXPECT_EQ(empty.x, 640);
    EXPECT_EQ(empty.y, 0);
}

// Every placement is scaled by W / bw alone, ties to even, and its drawing scale is (s, s);
// the resize border too.
TEST_F(NCustomEditorTest, PlacementsScaleByTheWidthRatioAlone)
{
    ASSERT_TRUE(OpenWith("GUICount=\"1\" ResizingBorderSize=\"7\"", "<GUI0 Background=\"frame_bg_a\"/>")) << error;
    NAudioPlugin::NCustomEditor& e = *Editor();
    NControl* const a = new NControl(e, NStringT<60>("a"));
    NControl* const b = new NControl(e, NStringT<60>("b"));
    NVector2DT<double> scaleA(1.0, 1.0);
    e.placements.push_back(NControlPlacement{a, &scaleA, NRectT<int>(1, 3, 5, 5)});
    e.placements.push_back(NControlPlacement{b, nullptr, NRectT<int>(101, 101, 131, 108)});
    // 450 wide over a 900-pixel background: s = 0.5 whatever the height says (400 / 500).
    e.SetSize(NVector2DT<int>(450, 400));
    e.InitializeControl();
    EXPECT_DOUBLE_EQ(e.controlScale.x, 0.5);
    EXPECT_DOUBLE_EQ(e.controlScale.y, 0.5);
    EXPECT_EQ(e.backgroundRect.right, e.size.x - 1);
    EXPECT_EQ(e.backgroundRect.bottom, e.size.y - 1);
    struct Expect
    {
        NControl* control;
        int x, y, w, h;
    };
    // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 50.5 -> 50, 15.5 -> 16, 4 -> 4.
    Expect const expect[] = {{a, 0, 2, 2, 2}, {b, 50, 50, 16, 4}};
    for (Expect const& x : expect)
    {
        SCOPED_TRACE(x.x);
        EXPECT_EQ(x.control->position.x, x.x);
        EXPECT_EQ(x.control->position.y, x.y);
        EXPECT_EQ(x.control->size.x, x.w);
        EXPECT_EQ(x.control->size.y, x.h);
    }
    EXPECT_DOUBLE_EQ(scaleA.x, 0.5);
    EXPECT_DOUBLE_EQ(scaleA.y, 0.5);
    EXPECT_EQ(e.GetCurrentResizingBorderSize(), 4) << "rint(0.5 * 7) = 3.5 -> 4";
    EXPECT_EQ(product->editorWidth, e.size.x);
    EXPECT_EQ(product->editorHeight, e.size.y);
    e.placements.clear();
}

// Which GUI item is shown: the stored index wrapped by "GUICount", the root without GUI0;
// the switch cycles and writes the index into the global configuration.
TEST_F(NCustomEditorTest, GuiChoiceAndSwitch)
{
    std::string const three = "<GUI0 Background=\"frame_bg_a\"/><GUI1 Background=\"frame_bg_b\"/>"
                              "<GUI2 Background=\"frame_bg_c\"/>";
    ASSERT_TRUE(OpenWith("GUICount=\"3\"", three)) << error;
    auto width = [&] { return Editor()->LargestBackgroundSize().x; };
    EXPECT_EQ(width(), 900) << "nothing stored: GUI0";

    // A stored 7 under "GUICount" 3 is GUI1.
    StoreGui(7);
    Editor()->Load(nullptr);
    EXPECT_EQ(product->customData->guiIndex, 1);
    EXPECT_EQ(width(), 600);

    // The switch waits for the event processor, then cycles GUI1 -> GUI2 -> GUI0 -> GUI1,
    // writing the index before the wrap.
    StoreGui(0);
    Editor()->Load(nullptr);
    std::string const path = customfixture::GlobalConfigurationPath();
    char const* const userData = std::getenv("TESSARYN_USER_DATA");
    ASSERT_NE(userData, nullptr);
    EXPECT_EQ(path.rfind(userData, 0), 0u) << path << " lies in the temporary data folder";
    struct Step
    {
        int stored, index, width;
    };
    Step const steps[] = {{1, 1, 600}, {2, 2, 400}, {3, 0, 900}, {1, 1, 600}};
    for (Step const& s : steps)
    {
        SCOPED_TRACE(s.stored);
        NOnNotifyParams params;
        Editor()->OnSwitchGUIHandler(params);
        EXPECT_EQ(product->customData->guiIndex, (s.index + 2) % 3) << "not before the heartbeat";
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(StoredGui(), s.stored);
        EXPECT_EQ(product->customData->guiIndex, s.index);
        EXPECT_EQ(width(), s.width);
        EXPECT_TRUE(Editor()->placements.empty());
    }
    Close();

    // No "GUICount" and no GUI0: the root is the GUI item, and the switch reloads it.
    ASSERT_TRUE(OpenWith("Background=\"frame_bg_c\"", "")) << error;
    EXPECT_EQ(width(), 400);
    NOnNotifyParams params;
    Editor()->OnSwitchGUIHandler(params);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(product->customData->guiIndex, 0);
    EXPECT_EQ(width(), 400);
}

// Numbers from the definition and the user's file stay defined: a position far out scaled
// above 1 is held far off the screen, the resize border keeps its low byte, and the GUI switch
// wraps a stored index at the top of the 32-bit range instead of overflowing.
TEST_F(NCustomEditorTest, OutOfRangeNumbersStayDefined)
{
    ASSERT_TRUE(OpenWith("GUICount=\"0\" ResizingBorderSize=\"300\"", "<GUI0 Background=\"frame_bg_a\"/>")) << error;
    NAudioPlugin::NCustomEditor& e = *Editor();
    NControl* const far = new NControl(e, NStringT<60>("far"));
    e.placements.push_back(
        NControlPlacement{far, nullptr, NRectT<int>(2000000000, -2000000000, 2000000009, -1999999991)});
    // Wider than the 900-pixel background (the screen may cap it): s above 1.
    e.SetSize(NVector2DT<int>(1800, 1000));
    e.InitializeControl();
    double const scale = e.controlScale.x;
    ASSERT_GT(scale, 1.0);
    // Far off any screen, and far enough inside the int range for the framework's sums.
    EXPECT_EQ(far->position.x, 1 << 28);
    EXPECT_EQ(far->position.y, -(1 << 28));
    EXPECT_EQ(far->size.x, int(std::nearbyint(scale * 10)));
    EXPECT_EQ(e.GetCurrentResizingBorderSize(), int(std::nearbyint(scale * 44))) << "300 keeps its low byte, 44";
    e.placements.clear();

    // "GUICount" 0 leaves the index as stored.
    StoreGui(INT32_MAX);
    e.Load(nullptr);
    EXPECT_EQ(product->customData->guiIndex, INT32_MAX);
    NOnNotifyParams params;
    e.OnSwitchGUIHandler(params);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(StoredGui(), INT32_MIN);
    EXPECT_EQ(product->customData->guiIndex, INT32_MIN);
}

// A background the repository does not know fails the load with its message and leaves the
// flag free; a load entered while another runs returns at once.
TEST_F(NCustomEditorTest, LoadFlagAndMissingBackground)
{
    Options o;
    o.definition = Definition("GUICount=\"1\"", "<GUI0 Background=\"nosuch\"/>");
    o.skins = kSkins;
    EXPECT_FALSE(Open(o));
    EXPECT_EQ(LastMessage(), "Main image is not available.");
    EXPECT_EQ(product->editor, nullptr) << "no half-built editor";
    EXPECT_EQ(product->editorLoadFlag.load(), 0);
    Close();

    ASSERT_TRUE(OpenWith("GUICount=\"1\"", "<GUI0 Background=\"frame_bg_a\"/>")) << error;
    NAudioPlugin::NCustomEditor& e = *Editor();
    NXmlItem other = customfixture::ItemFromText(Definition("GUICount=\"1\"", "<GUI0 Background=\"frame_bg_b\"/>"));
    NXmlItem broken = customfixture::ItemFromText(Definition("GUICount=\"1\"", "<GUI0 Background=\"nosuch\"/>"));
    try
    {
        e.Load(&broken);
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& x)
    {
        EXPECT_EQ(Utf8(x.message), "Main image is not available.");
    }
    EXPECT_EQ(product->editorLoadFlag.load(), 0);
    e.Load(&other);
    EXPECT_EQ(e.LargestBackgroundSize().x, 600) << "the next load runs";

    product->editorLoadFlag.store(1);
    e.Load(&broken);
    EXPECT_EQ(e.LargestBackgroundSize().x, 600) << "returned at once, nothing changed or raised";
    EXPECT_EQ(product->editorLoadFlag.load(), 1) << "the other load's flag is not taken from it";
    product->editorLoadFlag.store(0);
}

// The strip below a background drawn at the editor's width: BottomColor fills it, alpha 0
// leaves it as it was, BottomStretch stretches the last rows (of the half-size variant's
// height, its share of the largest variant's, in a half-size editor); against the
// script's pictures.
TEST_F(NCustomEditorTest, PaintsTheStripBelowTheBackground)
{
    struct Case
    {
        char const* attributes;
        double dpi;
        int width;
        int height;
        char const* expected;
        // The largest difference allowed in a channel.
        int tolerance;
    };
    Case const cases[] = {
        {"BottomColor=\"FA780AFF\"", 2.0, 200, 160, "frame_expected_bottom_color", 0},
        {"BottomColor=\"FA780A00\"", 2.0, 200, 160, "frame_expected_bottom_none", 0},
        {"", 2.0, 200, 160, "frame_expected_bottom_none", 0},
        {"BottomStretch=\"20\" BottomColor=\"FA780AFF\"", 2.0, 200, 160, "frame_expected_bottom_stretch", 0},
        {"BottomStretch=\"20\"", 1.0, 100, 80, "frame_expected_bottom_stretch_half", 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " at DPI factor " + std::to_string(c.dpi));
        ASSERT_TRUE(OpenWith("GUICount=\"1\"",
                             std::string("<GUI0 Background=\"frame_paint_bg\" ") + c.attributes + "/>", c.dpi))
            << error;
        NAudioPlugin::NCustomEditor& e = *Editor();
        e.SetSize(NVector2DT<int>(c.width, c.height));
        e.InitializeControl();
        ASSERT_EQ(e.size.x, c.width);
        ASSERT_EQ(e.size.y, c.height);
        NBitmap canvas(NVector2DT<int>(c.width, c.height));
        canvas.Fill(NColor(255, 0, 255, 255));
        NDrawerToNBitmap drawer(&canvas);
        e.Paint(drawer);
        NBitmapOnDemand expected;
        expected.Preload(Text(customskins::PicturePath(c.expected)), NColorizationSettings(), 0);
        NBitmap& want = expected.GetBitmap();
        ASSERT_EQ(want.GetWidth(), c.width);
        ASSERT_EQ(want.GetHeight(), c.height);
        int differing = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                NColor const g = canvas.Pixel(x, y), w = want.Pixel(x, y);
                auto off = [&](uint8_t u, uint8_t v) { return std::abs(int(u) - int(v)) > c.tolerance; };
                if (off(g.r, w.r) || off(g.g, w.g) || off(g.b, w.b) || off(g.a, w.a))
                {
                    if (differing++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + Utf8(g.GetString()) +
                                " instead of " + Utf8(w.GetString());
                }
            }
        EXPECT_EQ(differing, 0) << first;
        Close();
    }
}

// Without a background (a failed load) the editor is opaque black.
TEST_F(NCustomEditorTest, PaintsBlackWithoutABackground)
{
    ASSERT_TRUE(OpenWith("GUICount=\"1\"", "<GUI0 Background=\"frame_paint_bg\"/>")) << error;
    NXmlItem broken = customfixture::ItemFromText(Definition("GUICount=\"1\"", "<GUI0 Background=\"nosuch\"/>"));
    EXPECT_THROW(Editor()->Load(&broken), NException);
    NBitmap canvas(Editor()->size);
    canvas.Fill(NColor(255, 0, 255, 255));
    NDrawerToNBitmap drawer(&canvas);
    Editor()->Paint(drawer);
    NColor const c = canvas.Pixel(canvas.GetWidth() / 2, canvas.GetHeight() - 1);
    EXPECT_EQ(Utf8(c.GetString()), "000000FF");
}
} // namespace ncustomeditortest

namespace ncustomeditortest
{
// The editor tests' definition: its 1920-pixel background gives 960 x 540 at factor 1 and
// 1920 x 1080 at factor 2, every knob and text is placed, and the half-size variant is the
// picture painted at factor 1.
TEST_F(NCustomEditorTest, TheTestDefinitionOpensWithEveryControlPlaced)
{
    for (double dpi : {1.0, 2.0})
    {
        SCOPED_TRACE(dpi);
        Options o;
        o.definition = customfixture::DataText("editor-test-definition.xml");
        o.dpiFactor = dpi;
        o.screenWidth = 2560;
        o.screenHeight = 1600;
        o.skins = {"frame_bg_big", "frame_bg_big2", "frame_knob_strip"};
        ASSERT_TRUE(Open(o)) << error;
        NAudioPlugin::NCustomEditor& e = *Editor();
        EXPECT_EQ(e.size.x, int(960 * dpi));
        EXPECT_EQ(e.size.y, int(540 * dpi));
        EXPECT_EQ(e.placements.size(), 252u) << "135 knobs and 117 texts";
        customfixture::Pixels const p = Picture();
        ASSERT_EQ(p.width, int(960 * dpi));
        // A background pixel away from every control: red across, green down, blue 60.
        int const x = int(4 * dpi), y = int(536 * dpi);
        NColor const c = p.At(x, y);
        EXPECT_EQ(c.b, 60);
        EXPECT_NEAR(c.g, 255.0 * 1072 / 1079, 2.0);
        Close();
    }
}
} // namespace ncustomeditortest
