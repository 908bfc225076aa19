// The product XY pad: loading (errors, circle, handle size), the field inset and the handle
// rectangle read back from a headless window, and the "xypad" item of the editor's control
// list (its error, the circular bank pad with labels and the macro control's exponent).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/custom/NCustomXYPad.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NPluginGlobalSwitches.h"
#include "testhost/NTestHost.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/custom/NCustomEditorListFixture.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/plugin/core/NMacroTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Number = NValueNumber<double, double, 0, 0>;
using customscene::Set;
using E = NSystemEventParams;

// HandleBox compares red, green and blue for equality, so the handle image must hold exactly this
// colour, and nothing else the pad paints may use it.
NColor const kHandle(200, 60, 30, 255);

using customscene::Attr;
using customscene::Item;

// An empty result means the definition loaded, which is why the tables below write "" for success.
// Only NException is turned into text; anything else thrown leaves the helper and fails the test.
std::string LoadError(NCustomXYPad& pad, NXmlItem& item, NBitmapRepository& repository)
{
    try
    {
        pad.LoadCustomDefinition(item, &repository);
    }
    catch (NException const& e)
    {
        return Utf8(e.message);
    }
    return std::string();
}

// The knob checks' habit: a headless window over black; the pad at (0, 0) with its size.
class Scene : public customscene::Scene
{
public:
    // The window is larger than the 312 x 312 pads, so a handle cut off at 311 was cut by the
    // control's edge and not by the window's.
    Scene() : customscene::Scene("XYPadChecks", "XY pad checks", NVector2DT<int>(400, 400)) {}
    // Call this after the definition is loaded, as only a position is given here. With the pad at
    // the origin, window pixels and pad pixels are the same and HandleBox's result needs no
    // offset.
    void Paint(NControl& control)
    {
        ShowOnce();
        Lay(control, NVector2DT<int>(0, 0));
        Repaint();
    }
};

// The bounding box of the handle-coloured pixels of the surface's w x h corner.
NRectT<int> HandleBox(Scene& scene, int w, int h)
{
    // The box starts inside out, so the first matching pixel replaces all four sides. Without a
    // match it stays (w, h, -1, -1), which equals no expected rectangle. Right and bottom are
    // inclusive.
    NRectT<int> box(w, h, -1, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            NColor const c = scene.At(x, y);
            if (c.r == kHandle.r && c.g == kHandle.g && c.b == kHandle.b)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

TEST(NCustomXYPad, LoadingErrorsAndTheCircleFlag)
{
    NBitmapRepository repository;
    customskins::Register(repository, "xypad_handle48");
    // A bare parent control is enough here, because the test loads definitions and paints nothing.
    NControl root;
    root.SetA(NControl::kDesktop, true);
    Number x(NTypeStorage<double, double>(0.5), 0.0, 1.0), y(NTypeStorage<double, double>(0.5), 0.0, 1.0);
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        int configuredCorners; // 4: not configured
        // Empty for a definition that must load; the pad's size and handle size are compared for
        // those rows only.
        char const* error;
        bool circular;
        int corners;
    };
    // The circle attribute can set or clear the flag, and without it the flag stays as configured.
    // It never changes the corner count: "circle 1" on a plain pad gives a circular pad that still
    // has 4 corners. An image name the repository does not hold gives the same message as no image
    // at all, and the size may be separated by a comma or a semicolon.
    std::vector<Case> const cases = {
        {"no image", {{"size", "312,312"}}, 4, "No images are available for an XY pad.", false, 4},
        {"image not held",
         {{"image", "nothing"}, {"size", "312,312"}},
         4,
         "No images are available for an XY pad.",
         false,
         4},
        {"no size", {{"image", "xypad_handle48"}}, 4, "Could not find required attribute (size).", false, 4},
        {"square", {{"image", "xypad_handle48"}, {"size", "312;312"}}, 4, "", false, 4},
        {"circle 1 unconfigured", {{"image", "xypad_handle48"}, {"size", "312,312"}, {"circle", "1"}}, 4, "", true, 4},
        {"circle 0 on a bank pad",
         {{"image", "xypad_handle48"}, {"size", "312,312"}, {"circle", "0"}},
         5,
         "",
         false,
         5},
        {"bank pad stays circular", {{"image", "xypad_handle48"}, {"size", "312,312"}}, 5, "", true, 5},
    };
    for (Case const& c : cases)
    {
        // Loading changes the pad's flags, so each row starts from a new pad.
        auto pad = std::make_unique<NCustomXYPad>(root, NStringT<60>("pad"), &x, &y);
        // Configuring comes before loading, as the bank rows need a flag that is already set for
        // the attribute to clear or keep. The value 4 leaves a plain pad.
        pad->ConfigureCircularPad(c.configuredCorners);
        NXmlItem item = Item(c.attributes);
        EXPECT_EQ(LoadError(*pad, item, repository), c.error) << c.name;
        EXPECT_EQ(pad->HasPadFlag(NXYPad::kCircular), c.circular) << c.name;
        EXPECT_EQ(pad->GetCornerCount(), c.corners) << c.name;
        if (*c.error == 0)
        {
            EXPECT_EQ(pad->size, NVector2DT<int>(312, 312)) << c.name;
            EXPECT_EQ(pad->handleSize, NVector2DT<int>(48, 48)) << c.name;
        }
    }
    // The constructor alone sets the control type; no definition is loaded here.
    EXPECT_EQ(NCustomXYPad(root, NStringT<60>("p"), &x, &y).controlType, NControlType::kNobackground);
}

// The inset is half the drawn handle plus the border: 48 / 2 = 24, with a border of 6 it is 30,
// and at half size 24 / 2 = 12. A handlesize of 0 removes the inset but not the image, so the
// handle then hangs over the edge.
TEST(NCustomXYPad, TheInsetKeepsTheHandleInsideTheField)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> extra;
        int inset;
        // The side of the handle as drawn, which can differ from what the handlesize attribute
        // says.
        int handle;
    };
    std::vector<Case> const cases = {
        {"handle size from the image", {}, 24, 48},
        {"handlesize 0", {{"handlesize", "0"}}, 0, 48},
        {"resize 0.5", {{"resize", "0.5"}}, 12, 24},
        {"border 6,6", {{"border", "6,6"}}, 30, 48},
    };
    for (Case const& c : cases)
    {
        // The two ends of the range are where the handle reaches furthest towards the edges.
        for (double const ratio : {0.0, 1.0})
        {
            SCOPED_TRACE(std::string(c.name) + (ratio == 0.0 ? " at 0" : " at 1"));
            // The pad does not own its values: they outlive the scene.
            Number x(NTypeStorage<double, double>(ratio), 0.0, 1.0);
            Number y(NTypeStorage<double, double>(ratio), 0.0, 1.0);
            Scene scene;
            customskins::Register(scene.repository, "xypad_handle48");
            auto* pad = new NCustomXYPad(*scene.window, NStringT<60>("pad"), &x, &y);
            std::vector<Attr> attributes = {{"image", "xypad_handle48"}, {"size", "312,312"}};
            attributes.insert(attributes.end(), c.extra.begin(), c.extra.end());
            NXmlItem item = Item(attributes);
            pad->LoadCustomDefinition(item, &scene.repository);
            scene.Paint(*pad);
            EXPECT_EQ(pad->fieldInset, NVector2DT<int>(c.inset, c.inset));
            // The rectangle's right and bottom are inclusive: an inset of 24 gives 24 to 287,
            // which is 264 pixels.
            EXPECT_EQ(pad->GetFieldRect(), NRectT<int>(c.inset, c.inset, 311 - c.inset, 311 - c.inset));
            // Y is inverted: ratio 0 is the bottom-left, 1 the top-right. The point is
            // trunc(r x W) + left, so r = 1 lands one past the field's last pixel.
            int const span = 312 - 2 * c.inset;
            // With an inset of 24 the span is 264: ratio 1 gives the point (288, 24) and ratio 0
            // gives (24, 288).
            int const px = int(ratio * span) + c.inset;
            int const py = int((1.0 - ratio) * span) + c.inset;
            // Around x = 288 a 48-pixel handle covers 264 to 311, so it just touches the pad's
            // last pixel. Only the handlesize 0 row needs the clipping below: its point at ratio 1
            // is x = 312, the handle would cover 288 to 335, and 288 to 311 remains.
            NRectT<int> const expected(px - c.handle / 2, py - c.handle / 2, px - c.handle / 2 + c.handle - 1,
                                       py - c.handle / 2 + c.handle - 1);
            // Painting is clipped to the 312 x 312 control.
            NRectT<int> const clipped(std::max(expected.left, 0), std::max(expected.top, 0),
                                      std::min(expected.right, 311), std::min(expected.bottom, 311));
            EXPECT_EQ(HandleBox(scene, 400, 400), clipped);
        }
    }
}

// ---- the "xypad" item of the editor's control list ----

using customfixture::ItemFromText;

// The macro-control plug-in (four macro controls) behind the test host, and the product
// editor in a 1000 x 600 window of the window module.
class XYPadListTest : public customeditorlist::EditorListTest
{
protected:
    void SetUp() override
    {
        customeditorlist::EditorListTest::SetUp();
        // The items below are loaded by the editor without a repository being passed, so the image
        // goes into the shared one.
        customskins::Register(NGetBitmapRepository(), "xypad_handle48");
    }
};

// Targets count from 1 in the definition and from 0 in the message: "5" becomes index 4, one past
// the last of four, while "0" and a missing attribute both become -1. The message also quotes the
// text as it was written.
TEST_F(XYPadListTest, TheSecondTargetMustNameAMacroControl)
{
    struct Case
    {
        // Empty leaves the attribute out of the item altogether.
        char const* target2;
        // Null marks the row that must load.
        char const* message;
    };
    Case const cases[] = {
        {"", "XY pad attached to multiparameter -1 by specifying '' (mp count is 4)."},
        {"0", "XY pad attached to multiparameter -1 by specifying '0' (mp count is 4)."},
        {"5", "XY pad attached to multiparameter 4 by specifying '5' (mp count is 4)."},
        {"2", nullptr},
    };
    for (Case const& c : cases)
    {
        // Placements of an earlier row would upset the count and the index 0 used below.
        editor->placements.clear();
        std::string const item =
            std::string(R"(<control type="xypad" target="1" image="xypad_handle48" size="100,100")") +
            (*c.target2 != 0 ? std::string(" target2=\"") + c.target2 + "\"" : std::string()) + "/>";
        std::string const error = LoadError(item);
        if (c.message == nullptr)
        {
            EXPECT_EQ(error, "");
            ASSERT_EQ(editor->placements.size(), 1u);
            auto* pad = dynamic_cast<NCustomXYPad*>(editor->placements[0].control);
            ASSERT_NE(pad, nullptr);
            // These compare addresses: the pad works on the macro controls' own values.
            // GetMaxValue returns the vertical axis's value here, not an upper limit.
            EXPECT_EQ(pad->GetValue(), MP(1).value.GetValue());
            EXPECT_EQ(pad->GetMaxValue(), MP(2).value.GetValue());
            // The placement points at the pad's own zoom instead of holding a copy of the number.
            EXPECT_EQ(editor->placements[0].scale, &pad->zoom);
            EXPECT_FALSE(pad->HasPadFlag(NXYPad::kCircular));
            EXPECT_EQ(MP(1).Editor().XYPartner, &MP(2).value) << "each stores the other's host parameter";
            EXPECT_EQ(MP(2).Editor().XYPartner, &MP(1).value);
        }
        else
            EXPECT_EQ(error, std::string("Error loading control 1 of type xypad.\n\nError: ") + c.message) << c.target2;
    }
}

// The link between partners can become one-sided. Items are bound in the order of the list, so the
// switch binds macro control 1 after the pad has linked it to 2, and only the first one's pointer
// is cleared.
TEST_F(XYPadListTest, ALaterControlOnTheHorizontalMacroControlClearsItsPartner)
{
    ASSERT_EQ(LoadError(R"(<control type="xypad" target="1" target2="2" image="xypad_handle48" size="100,100"/>)"
                        R"(<control type="switch" target="1" pos="0,0" size="20,20"/>)"),
              "");
    EXPECT_EQ(MP(1).Editor().XYPartner, nullptr) << "binding clears the partner";
    EXPECT_EQ(MP(2).Editor().XYPartner, &MP(1).value) << "the vertical one is not bound again";
}

TEST_F(XYPadListTest, ABankMacroControlMakesALabelledCircularPadWithItsExponent)
{
    // The banks are set up before the list is loaded, because the pad takes its shape, corner
    // count and labels from them at that moment.
    NMultiParameter& banks = MP(1);
    banks.Mode = NMultiParameterMode::kBanks;
    banks.SetBankCount(5);
    banks.XYPad4Banks = true;
    banks.XYRatioPower = 2.0;
    banks.UpdateBankNames();
    if (banks.BankNames.GetCount() > 1)
        banks.BankNames[1] = NStringT<60>("Warm");
    ASSERT_EQ(LoadError(R"(<control type="xypad" target="1" target2="2" image="xypad_handle48" size="200,200"/>)"), "");
    ASSERT_EQ(editor->placements.size(), 1u);
    auto* pad = dynamic_cast<NCustomXYPad*>(editor->placements[0].control);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->HasPadFlag(NXYPad::kCircular));
    ASSERT_EQ(pad->GetCornerCount(), 5);
    // The pad holds the exponent's address, so a later change of the exponent needs no reload.
    EXPECT_EQ(pad->PowerSource, &banks.XYRatioPower) << "the drawn weights use the applied exponent";
    std::vector<std::string> labels;
    for (int i = 0; i < 5; ++i)
        labels.push_back(Utf8(pad->CornerLabels[i]->GetText()));
    // A corner whose bank has no name is labelled by its letter, counted from A: index 1 gives
    // "B".
    std::string const second = banks.BankNames.GetCount() > 1 ? "Warm" : "B";
    EXPECT_EQ(labels[1], second);
    for (int i : {0, 2, 3, 4})
    {
        std::string const name = Utf8(banks.GetBankName(i));
        EXPECT_EQ(labels[size_t(i)], name.empty() ? std::string(1, char('A' + i)) : name) << i;
    }
}
TEST_F(XYPadListTest, DraggingThePadMovesBothMacroControlsAndTheirTargets)
{
    ASSERT_EQ(LoadError(R"(<control type="xypad" target="1" target2="2" pos="10,10" image="xypad_handle48" )"
                        R"(size="200,200"/>)"),
              "");
    ASSERT_EQ(editor->placements.size(), 1u);
    // The mouse positions below are in the definition's pixels, which holds at a scale of one: the
    // pad then covers 10 to 209 and (100, 100) lies within it.
    PlaceAtScaleOne();
    NMacroTestPlugin::Edit(MP(1), 0.5);
    NMacroTestPlugin::Edit(MP(2), 0.5);
    // The edits' queued events are run before the press, so that the drag starts from 0.5 on both
    // axes.
    NEventProcessor::Global.ExecuteEvents();
    // Under 200 pixels of field a 200-pixel move spans the range: 50 right and 50 up
    // add a quarter to each.
    EXPECT_EQ(Mouse(E::kLeftDown, 100, 100), 1);
    auto* pad = dynamic_cast<NCustomXYPad*>(editor->placements[0].control);
    EXPECT_TRUE(pad->HasPadFlag(NXYPad::kDragging));
    // The moves add up: two steps of 25 out of 200 make 0.25 on each axis. Y decreases on the
    // screen while the vertical value rises. The release at the last point adds nothing.
    Mouse(E::kMouseMove, 125, 75);
    Mouse(E::kMouseMove, 150, 50);
    Mouse(E::kLeftUp, 150, 50);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_NEAR(MP(1).value.GetParameterEdited(), 0.75, 1e-9);
    EXPECT_NEAR(MP(2).value.GetParameterEdited(), 0.75, 1e-9);
    // The targets are read after audio has run through the host, with the queued events executed
    // after each block. The noise itself is not compared with anything.
    zntest::Planar const input = zntest::PlanarNoise(2, 2048, 3);
    zntest::RenderBlocks(input, {256}, 4, [this](float** in, float** out, int n) {
        host->ProcessAudio(in, out, n);
        NEventProcessor::Global.ExecuteEvents();
    });
    // Target counts from 0 and MP from 1, so Target(0) belongs to MP(1).
    EXPECT_NEAR(plugin->Target(0), 0.75, 1e-9);
    EXPECT_NEAR(plugin->Target(1), 0.75, 1e-9);
}
} // namespace
