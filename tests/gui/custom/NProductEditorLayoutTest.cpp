// The product's own editor (the GUI section of resources/definition.xml) over the product's
// default graph: every public macro control has a control, every image it names is one of the
// product's registered images, the labels are all there; zn-host's headless screenshot at DPI
// factors 1 and 2 equals the committed pictures, the controls keep their images' sizes and the
// texts are readable at factor 1, and the editor embedded by zn-host through
// the VST3 and VST2 libraries under the program's private Xvfb shows its headless pixels; a
// drag on the output level knob makes the rendered audio louder and the saved state keeps
// the new value.
//
// Regenerate the pictures after a reviewed change of the layout or its drawing:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests
//       --gtest_filter='ProductEditorLayoutGolden.*'
// which rewrites tests/gui/custom/golden/product_editor_dpi1.png and _dpi2.png.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomKnob.h"
#include "gui/custom/NCustomSlider.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomText.h"
#include "gui/custom/NCustomUnitDisplay.h"
#include "gui/custom/NCustomXYPad.h"
#include "testhost/NTestHostAudioFile.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NDirectModule.h"
#include "tests/support/NBackgroundTool.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace nproducteditorlayouttest
{
constexpr int kPublic = 135;
// The texts: section and row names, the pads' bank names at their corners, the captions.
constexpr int kTexts = 116;
constexpr int kOutputLevel = 14; // "Output level": Mixer 1 - Volume1 over 0..1
// The "plugin" background, in the definition's pixels (DPI factor 2).
constexpr int kBackgroundWidth = 1920;
constexpr int kBackgroundHeight = 1080;

std::string Source(std::string const& relative)
{
    return zntest::SourceDir() + "/" + relative;
}

std::string Golden(int dpi)
{
    return Source("tests/gui/custom/golden/product_editor_dpi" + std::to_string(dpi) + ".png");
}

bool Updating()
{
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// The product's 55 image names, as the image script lists them for the build.
std::set<std::string> ProductImageNames()
{
    std::set<std::string> names;
    std::istringstream in(customfixture::ReadText(zntest::SourceFile("resources/images/files.cmake")));
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line[0] == ' ' && line.find('(') == std::string::npos)
            names.insert(line.substr(line.find_first_not_of(' ')));
    return names;
}

// "identify"'s width x height of a picture.
std::string PictureSize(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({"identify", "-format", "%wx%h", path});
    return r.status == 0 ? r.output : "identify failed: " + r.output;
}

// The user's folders of every zn-host run in a temporary folder.
class UserFolders
{
public:
    explicit UserFolders(tooltest::TempFolder const& dir)
        : home("HOME", dir.path.c_str()),
          documents("XDG_DOCUMENTS_DIR", dir.File("Documents").c_str()),
          user("TESSARYN_USER_DATA", dir.File("user").c_str()),
          shared("TESSARYN_SHARED_DATA", dir.File("shared").c_str())
    {
    }

private:
    tooltest::ScopedEnv home, documents, user, shared;
};

using Host = tooltest::BackgroundTool;
using tooltest::WaitForLogWord;

class ProductEditorLayoutTest : public customfixture::EditorFixture
{
protected:
    bool OpenProduct(double dpi)
    {
        customfixture::Options o;
        o.graph = customfixture::ReadText(zntest::SourceFile("resources/default-graph.xml"));
        o.dpiFactor = dpi;
        return Open(o);
    }
    // The first placed control of type C bound to the macro control (1-based).
    template <class C>
    C* ControlOf(int macro)
    {
        NMultiParameter& mp = *product->multiParameters[macro - 1];
        for (NControlPlacement const& p : Editor()->placements)
            if (auto* c = dynamic_cast<C*>(p.control); c != nullptr)
                for (int i = 0; i < mp.Editor().ActiveControls.GetCount(); ++i)
                    if (static_cast<NControl*>(mp.Editor().ActiveControls[i]) == c)
                        return c;
        return nullptr;
    }
    // The input rendered through the test host; with a host index, that parameter set to
    // the ratio at the first sample.
    std::vector<std::vector<float>> Render(std::vector<std::vector<float>> const& input, int index = -1,
                                           double ratio = 0.0)
    {
        NTestHostAudio in;
        in.channels = input;
        NTestHostAudio out;
        std::vector<NTestHostEvent> events;
        if (index >= 0)
        {
            NTestHostEvent e;
            e.verb = NTestHostEvent::Verb::Set;
            e.target = "#" + std::to_string(index);
            e.number = ratio;
            events.push_back(e);
        }
        std::string why;
        EXPECT_TRUE(host->Render(in, events, NTestHostOptions(), out, why)) << why;
        return out.channels;
    }
};

double Rms(std::vector<float> const& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(x.size() - from));
}

TEST_F(ProductEditorLayoutTest, EveryPublicMacroControlHasAControlEveryImageResolvesAndTheTextsExist)
{
    ASSERT_TRUE(OpenProduct(2.0)) << error;
    EXPECT_TRUE(libtest::Messages().empty()) << LastMessage();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(product->GetData().GetPublicMulti(), kPublic);
    // An XY pad lists itself with its horizontal macro control and pairs the vertical one.
    for (int n = 1; n <= kPublic; ++n)
    {
        NMultiParameter& mp = *product->multiParameters[n - 1];
        EXPECT_TRUE(mp.Editor().ActiveControls.GetCount() > 0 || mp.Editor().XYPartner != nullptr)
            << "macro control " << n << " has no control";
        // Each control says what its macro control does (shown over it and in the manual).
        for (int i = 0; i < mp.Editor().ActiveControls.GetCount(); ++i)
            EXPECT_FALSE(static_cast<NControl*>(mp.Editor().ActiveControls[i])->helpMessage.IsEmpty())
                << "macro control " << n << "'s control has no help";
    }

    int texts = 0;
    for (NControlPlacement const& p : Editor()->placements)
        texts += dynamic_cast<NCustomText*>(p.control) != nullptr ? 1 : 0;
    EXPECT_EQ(texts, kTexts);

    // Every image attribute of the GUI section names one of the product's 55 images, and
    // the repository holds it once the editor has registered them.
    std::set<std::string> const allowed = ProductImageNames();
    ASSERT_EQ(allowed.size(), 55u);
    std::string const text = customfixture::ProductDefinitionText();
    size_t const from = text.find("<GUI0 ");
    size_t const to = text.find("</GUI0>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    int images = 0;
    for (size_t at = text.find(" image", from); at < to; at = text.find(" image", at + 1))
    {
        size_t const eq = text.find("=\"", at);
        size_t const end = text.find('"', eq + 2);
        ASSERT_TRUE(eq != std::string::npos && end != std::string::npos);
        std::string const key = text.substr(at + 1, eq - at - 1);
        std::string const name = text.substr(eq + 2, end - eq - 2);
        ++images;
        EXPECT_EQ(allowed.count(name), 1u) << key << "=\"" << name << "\" is not one of the product's images";
        EXPECT_NE(NGetBitmapRepository().Get(NStringT<60>(const_cast<char*>(name.c_str()))), nullptr) << name;
    }
    EXPECT_GT(images, kPublic);
    // The placements stay inside the 1920 x 1080 background; the presets control of the
    // product's own definition (1424,192, 512 x 48) starts inside it and runs 16 pixels past
    // its right edge.
    for (NControlPlacement const& p : Editor()->placements)
    {
        int const right = Utf8(p.control->id) == "presets" ? kBackgroundWidth + 16 : kBackgroundWidth;
        EXPECT_TRUE(p.rect.left >= 0 && p.rect.top >= 0 && p.rect.right < right && p.rect.bottom < kBackgroundHeight)
            << Utf8(p.control->id) << " at " << p.rect.left << "," << p.rect.top;
    }
}

// The bound controls do not overlap one another (texts and their neighbours may touch).
TEST_F(ProductEditorLayoutTest, NoTwoControlsOverlap)
{
    ASSERT_TRUE(OpenProduct(2.0)) << error;
    auto const& placed = Editor()->placements;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
        {
            NRectT<int> const& a = placed[i].rect;
            NRectT<int> const& b = placed[j].rect;
            bool const overlap = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
            EXPECT_FALSE(overlap) << Utf8(placed[i].control->id) << " (" << a.left << "," << a.top << ") and "
                                  << Utf8(placed[j].control->id) << " (" << b.left << "," << b.top << ")";
        }
}

// The base image's width and height of a set (0, 0 when empty).
std::pair<int, int> BaseSize(NBitmapSet& set)
{
    int const n = set.variants.GetCount();
    if (n == 0)
        return {0, 0};
    NBitmap const& base = set.variants[n - 1]->bitmap;
    return {base.GetWidth(), base.GetHeight()};
}

// Knobs, switches, command buttons and sliders keep the size their images give (a squashed
// control is what made the editor unreadable), and every text and value is drawn at 11
// pixels or more at DPI factor 1, where the editor's zoom halves the definition's heights.
TEST_F(ProductEditorLayoutTest, ControlsKeepTheirImagesSizesAndTextsAreReadableAtFactorOne)
{
    ASSERT_TRUE(OpenProduct(1.0)) << error;
    int knobs = 0, sliders = 0, texts = 0;
    for (NControlPlacement const& p : Editor()->placements)
    {
        std::string const id = Utf8(p.control->id);
        int const w = p.rect.right - p.rect.left + 1;
        int const h = p.rect.bottom - p.rect.top + 1;
        if (auto* slider = dynamic_cast<NCustomSlider*>(p.control); slider != nullptr)
        {
            ++sliders;
            EXPECT_EQ(h, BaseSize(slider->image).second) << id << ": the handle's height";
        }
        else if (auto* knob = dynamic_cast<NCustomKnob*>(p.control); knob != nullptr && id != "presets")
        {
            ++knobs;
            std::pair<int, int> base = BaseSize(knob->image);
            if (base.first == 0)
                base = BaseSize(knob->imageRotated);
            ASSERT_GT(base.first, 0) << id;
            int const frames = dynamic_cast<NCustomSwitch*>(p.control) != nullptr ? 2 : 1;
            EXPECT_EQ(w, base.first) << id << " at " << p.rect.left << "," << p.rect.top;
            EXPECT_EQ(h, base.second / frames) << id << " at " << p.rect.left << "," << p.rect.top;
        }
        NCustomControlWithFont const* font = dynamic_cast<NCustomText*>(p.control);
        if (font == nullptr)
            font = dynamic_cast<NCustomUnitDisplay*>(p.control);
        if (font != nullptr)
        {
            ++texts;
            EXPECT_GE(font->fontHeight * 0.5, 11.0) << id << " at " << p.rect.left << "," << p.rect.top;
        }
    }
    // Every macro control but the four sliders', the five pads' two each and the five
    // menus', and the 12 commands.
    EXPECT_EQ(knobs, kPublic - 4 - 2 * 5 - 5 + 12);
    EXPECT_EQ(sliders, 4);
    EXPECT_EQ(texts, kTexts + 7);
}

// zn-host's headless screenshot at both DPI factors equals the committed picture.
TEST(ProductEditorLayoutGolden, ZnHostsHeadlessScreenshotsEqualTheGoldenPictures)
{
    tooltest::TempFolder dir("zn_product_layout");
    UserFolders folders(dir);
    for (int dpi : {1, 2})
    {
        SCOPED_TRACE("DPI factor " + std::to_string(dpi));
        std::string const shot = dir.File("dpi" + std::to_string(dpi) + ".png");
        // A screen that holds the whole editor at its factor, so that nothing is scaled down.
        std::string const screen = dpi == 1 ? "1440x900@1" : "2560x1440@2";
        tooltest::ToolResult const r = tooltest::CaptureTool({ZN_HOST_TOOL, "screenshot", shot, "--screen", screen});
        ASSERT_EQ(r.status, 0) << r.output;
        char const* const size = dpi == 1 ? "960x540" : "1920x1080";
        EXPECT_EQ(PictureSize(shot), size);
        if (Updating())
        {
            ASSERT_EQ(tooltest::CaptureTool({"/bin/cp", shot, Golden(dpi)}).status, 0);
        }
        EXPECT_EQ(PictureSize(Golden(dpi)), size);
        EXPECT_EQ(tooltest::PictureDifference(shot, Golden(dpi)), "");
    }
}

// Embedded by zn-host through the VST3 bundle and the VST2 library in its X11 parent window,
// the editor shows the pixels of zn-host's headless screenshot drawn the same way (the
// libraries draw through OpenGL, here Mesa's software rasteriser, as the headless --gpu
// picture does) at the server's DPI factor 1 (import of the parent window).
TEST(ProductEditorLayoutXvfb, TheEmbeddedEditorShowsTheHeadlessPixelsThroughVst3AndVst2)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "builds the whole product in zn-host; the release build runs it";
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    tooltest::TempFolder dir("zn_product_layout_x11");
    UserFolders folders(dir);
    tooltest::ScopedEnv software("LIBGL_ALWAYS_SOFTWARE", "1");
    tooltest::ScopedEnv forcedGL("ZN_GL", "force");
    std::string const headless = dir.File("headless.png");
    tooltest::ToolResult const r = tooltest::CaptureTool(
        {ZN_HOST_TOOL, "screenshot", headless, "--gpu", "--screen",
         std::to_string(tooltest::Xvfb::kWidth) + "x" + std::to_string(tooltest::Xvfb::kHeight) + "@1"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(PictureSize(headless), "960x540");
    for (auto const& [flag, library] : {std::pair<std::string, std::string>{"--vst3", ZN_PRODUCT_VST3_BUNDLE},
                                        std::pair<std::string, std::string>{"--vst2", ZN_PRODUCT_LIBRARY}})
    {
        SCOPED_TRACE(flag);
        std::string const log = dir.File(flag.substr(2) + ".log");
        std::string const script = dir.File("script.txt");
        std::string const out = dir.File(flag.substr(2) + ".png");
        std::string const grab = dir.File(flag.substr(2) + "-grab.png");
        // The last line keeps the host's loop going while the window is grabbed.
        tooltest::WriteText(script, "300 move 3 4\n6000 move 3 4\n");
        Host running({ZN_HOST_TOOL, "screenshot", out, flag, library, "--script", script, "--log", log},
                     dir.File(flag.substr(2) + ".out"));
        ASSERT_TRUE(running.spawned);
        std::string const parent = "0x" + WaitForLogWord(log, " parent 0x", running);
        ASSERT_GT(parent.size(), 2u) << tooltest::ReadText(log) << tooltest::ReadText(dir.File("host.out"));
        ASSERT_FALSE(WaitForLogWord(log, " dispatch type=9 ", running).empty()) << tooltest::ReadText(log);
        tooltest::ToolResult const shot =
            tooltest::RunOnXvfb({"import", "-window", parent, "-depth", "8", "png:" + grab});
        ASSERT_EQ(shot.status, 0) << shot.output;
        EXPECT_EQ(PictureSize(grab), "960x540");
        EXPECT_EQ(tooltest::PictureDifference(grab, headless), "") << "import -window of zn-host's window";
        int const status = running.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// The knob direction of a pixel offset: 0 straight below the centre, growing clockwise on
// the screen (pi/2 left, pi above), as the knob's arc measures it.
double KnobAngle(double dx, double dy)
{
    double const a = std::atan2(-dx, dy);
    return a < 0.0 ? a + 2.0 * M_PI : a;
}

// The needle turns with the value along its arc: at each value its pink pixels (inside the
// dark face) point at 40 degrees plus the value's share of the 280-degree travel, and the arc
// (outside the face) ends there.
TEST_F(ProductEditorLayoutTest, TheOutputLevelNeedlePointsWhereItsArcEnds)
{
    ASSERT_TRUE(OpenProduct(2.0)) << error;
    NCustomKnob* const knob = ControlOf<NCustomKnob>(kOutputLevel);
    ASSERT_NE(knob, nullptr);
    NMultiParameter& level = *product->multiParameters[kOutputLevel - 1];
    double const degree = M_PI / 180.0;
    for (double value : {0.0, 0.25, 0.5, 0.75, 1.0})
    {
        SCOPED_TRACE("value " + std::to_string(value));
        level.value.SetParameterEdited(value);
        customfixture::Pixels const picture = Picture();
        ASSERT_GT(picture.width, 0);
        double const cx = knob->originInWindow.x + (knob->size.x - 1) / 2.0;
        double const cy = knob->originInWindow.y + (knob->size.y - 1) / 2.0;
        double const face = knob->size.x * 0.34;
        double sumX = 0.0, sumY = 0.0, arcEnd = -1.0;
        for (int y = knob->originInWindow.y; y < knob->originInWindow.y + knob->size.y; ++y)
        {
            for (int x = knob->originInWindow.x; x < knob->originInWindow.x + knob->size.x; ++x)
            {
                // Pink's red against the face's and the ring's.
                double const w = std::clamp((picture.At(x, y).r - 80.0) / (242.0 - 80.0), 0.0, 1.0);
                double const dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
                if (w <= 0.0 || d < 3.0)
                    continue;
                if (d < face)
                {
                    sumX += w * dx / d;
                    sumY += w * dy / d;
                }
                else if (w > 0.5)
                    arcEnd = std::max(arcEnd, KnobAngle(dx, dy));
            }
        }
        ASSERT_GT(std::hypot(sumX, sumY), 5.0) << "no needle";
        double const expected = (40.0 + 280.0 * value) * degree;
        EXPECT_NEAR(KnobAngle(sumX, sumY), expected, 3.0 * degree);
        if (value > 0.1)
        {
            EXPECT_NEAR(arcEnd, expected, 4.0 * degree);
        }
    }
}

// A drag up on the output level knob raises macro control 14, which the default graph's
// table sends to "Mixer 1 - Volume1" (0..1): the rendered output gets louder, and the state
// saved afterwards restores the dragged value in a new product.
TEST_F(ProductEditorLayoutTest, DraggingTheOutputLevelKnobMakesTheAudioLouderAndTheStateKeepsIt)
{
    if (zntest::kSanitized)
        GTEST_SKIP() << "renders the whole default graph; the release build runs it";
    ASSERT_TRUE(OpenProduct(2.0)) << error;
    NCustomKnob* const knob = ControlOf<NCustomKnob>(kOutputLevel);
    ASSERT_NE(knob, nullptr);
    NMultiParameter& level = *product->multiParameters[kOutputLevel - 1];
    int const index = product->GetParameterIndex(level.value);
    ASSERT_GE(index, 0);
    std::vector<std::vector<float>> const input = zntest::PlanarNoise(2, 48000 / 4, 7, 0.25f);
    // The host sets the level, as automation would.
    std::vector<std::vector<float>> const quiet = Render(input, index, 0.5);
    double const before = level.value.GetParameterEdited();
    ASSERT_NEAR(before, 0.5, 1e-9);

    int const x = knob->originInWindow.x + knob->size.x / 2;
    int const y = knob->originInWindow.y + knob->size.y / 2;
    using E = NSystemEventParams;
    Send(E::kLeftDown, x, y);
    for (int i = 1; i <= 12; ++i)
        Send(E::kMouseMove, x, y - i);
    Send(E::kLeftUp, x, y - 12);
    Flush();
    double const after = level.value.GetParameterEdited();
    ASSERT_GT(after, before + 0.02) << "dragging up raises the output level";
    ASSERT_LT(after, 1.0);

    std::vector<std::vector<float>> const loud = Render(input);
    // The same level set by the host renders the same: the knob drives macro control 14.
    std::vector<std::vector<float>> const set = Render(input, index, after);
    ASSERT_EQ(loud.size(), quiet.size());
    for (size_t c = 0; c < loud.size(); ++c)
    {
        EXPECT_GT(Rms(loud[c], 4096), Rms(quiet[c], 4096) * 1.1) << "channel " << c;
        EXPECT_NEAR(Rms(loud[c], 4096), Rms(set[c], 4096), 1e-3 * Rms(set[c], 4096)) << "channel " << c;
    }

    tooltest::TempFolder dir("zn_product_layout_state");
    std::string why;
    ASSERT_TRUE(host->SaveState(dir.File("state.bin"), why)) << why;
    NCustomPlugin::Documents documents;
    NXmlItem graph =
        customfixture::ItemFromText(customfixture::ReadText(zntest::SourceFile("resources/default-graph.xml")));
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    auto* other = new NCustomPlugin(params, &documents);
    NTestHost otherHost(other);
    ASSERT_TRUE(otherHost.initialized);
    EXPECT_GT(std::fabs(other->multiParameters[kOutputLevel - 1]->value.GetParameterEdited() - after), 0.05);
    ASSERT_TRUE(otherHost.LoadState(dir.File("state.bin"), why)) << why;
    EXPECT_NEAR(other->multiParameters[kOutputLevel - 1]->value.GetParameterEdited(), after, 1e-9);
}
} // namespace nproducteditorlayouttest
