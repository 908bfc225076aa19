// The product's editor with one "analyzer" item on tap 1, for real under the program's private
// Xvfb: embedded by a VST2 host in its X11 window and fed the sox tone through the tap, its
// `import` capture equals the headless picture of the same frames pixel for pixel, and that
// picture's curve lies where numpy maps the post-processed result. The fed frames reach the
// window only with the heartbeat (the host's idle calls).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/custom/NCustomSpectrumAnalyzer.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "plugin/core/NCustomPluginData.h"
#include "tests/gui/analysis/NSpectrumEndToEndSupport.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include <X11/Xlib.h>

namespace nspectrumxvfbtest
{
Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return 0;
}

Window OnlyChild(::Display* display, Window parent)
{
    XSync(display, False);
    Window root = None, up = None, found = None;
    Window* kids = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &kids, &count) != 0 && count == 1)
        found = kids[0];
    if (kids != nullptr)
        XFree(kids);
    return found;
}

NCustomSpectrumAnalyzer* TapOne(NCustomPlugin& product)
{
    return product.customData != nullptr ? dynamic_cast<NCustomSpectrumAnalyzer*>(product.customData->analyzers[0])
                                         : nullptr;
}

class SpectrumAnalyzerXvfbTest : public customfixture::EditorFixture
{
};

TEST_F(SpectrumAnalyzerXvfbTest, TheEmbeddedEditorFedThroughTapOneIsTheHeadlessPictureOfTheSameFrames)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_TRUE(tooltest::XvfbWith({"import"}));
    std::string const dir = tooltest::MakeTempFolder("zn_spectrum_x11");
    std::string const headless = dir + "/headless.png";
    std::string const silent = dir + "/silent.png";
    std::vector<std::string> const skins = {"frame_bg_big"};
    std::string const definition = spectrume2e::AnalyzerDefinition();
    std::vector<float> const tone = spectrume2e::SoxSine(3000.0, 1.0);

    // The headless picture of the fed analyser, on a screen like the server's; its curve
    // against numpy.
    customfixture::Options o;
    o.definition = definition;
    o.skins = skins;
    o.screenWidth = tooltest::Xvfb::kWidth;
    o.screenHeight = tooltest::Xvfb::kHeight;
    ASSERT_TRUE(Open(o)) << error;
    ASSERT_NE(TapOne(*product), nullptr);
    spectrume2e::AtToneRate(*product);
    ASSERT_TRUE(SavePicture(silent));
    spectrume2e::FeedTapOne(*product, tone);
    ASSERT_TRUE(SavePicture(headless));
    spectrume2e::ExpectProductCurve(*TapOne(*product), "headless");
    EXPECT_NE(tooltest::PictureDifference(headless, silent), "") << "the tone changed the picture";
    Close();

    // The same definition's product in a VST2 host's X11 window, fed the same frames.
    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
    for (std::string const& s : skins)
        customskins::Register(NGetBitmapRepository(), s);
    NXmlItem embeddedDefinition = customfixture::ItemFromText(definition);
    NXmlItem embeddedGraph = customfixture::ItemFromText(customfixture::kSmallGraph);
    NCustomPlugin::Documents documents;
    documents.definition = &embeddedDefinition;
    documents.graph = &embeddedGraph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    auto* plugin = new NCustomPlugin(params, &documents);
    auto* adapter = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
    ASSERT_TRUE(adapter->Valid());
    Vst2::AEffect* effect = adapter->getAeffect();
    auto dispatch = [&](Vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0);
    };
    ::Display* xhost = XOpenDisplay(nullptr);
    ASSERT_NE(xhost, nullptr);
    Window const parent = XCreateSimpleWindow(xhost, DefaultRootWindow(xhost), 0, 0, 1000, 600, 0, 0, 0xff00ff);
    XMapWindow(xhost, parent);
    XSync(xhost, False);
    ASSERT_EQ(dispatch(Vst2::effEditOpen, reinterpret_cast<void*>(uintptr_t(parent))), 1);
    Window editor = None;
    for (int i = 0; i < 200 && editor == None; ++i)
    {
        dispatch(Vst2::effEditIdle);
        editor = OnlyChild(xhost, parent);
    }
    ASSERT_NE(editor, None);
    auto idle = [&] {
        for (int i = 0; i < 10; ++i)
            dispatch(Vst2::effEditIdle);
        XSync(xhost, False);
    };
    idle();
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(editor));
    auto importTo = [&](std::string const& path) {
        return tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + path});
    };
    auto keep = [&](std::string const& path, char const* as) {
        if (char const* folder = std::getenv("ZN_KEEP_PICTURES"))
            tooltest::CaptureTool({"/bin/cp", path, std::string(folder) + "/" + as});
    };

    NCustomSpectrumAnalyzer* control = TapOne(*plugin);
    ASSERT_NE(control, nullptr);
    spectrume2e::AtToneRate(*plugin);
    std::string const before = dir + "/before.png";
    ASSERT_EQ(importTo(before).status, 0);
    EXPECT_EQ(tooltest::PictureDifference(before, silent), "") << "the unfed window is the unfed headless picture";

    spectrume2e::FeedTapOne(*plugin, tone);
    // Fed but no heartbeat yet: the window still shows its last paint.
    XSync(xhost, False);
    std::string const unchanged = dir + "/unchanged.png";
    ASSERT_EQ(importTo(unchanged).status, 0);
    EXPECT_EQ(tooltest::PictureDifference(unchanged, before), "") << "no repaint without a heartbeat";

    idle();
    std::string const capture = dir + "/capture.png";
    ASSERT_EQ(importTo(capture).status, 0);
    std::string const same = tooltest::PictureDifference(capture, headless);
    EXPECT_EQ(same, "") << "import -window of the fed editor against its headless picture";
    keep(headless, "analyzer_x11_headless.png");
    keep(capture, "analyzer_x11_capture.png");
    if (!same.empty())
    {
        tooltest::CaptureTool({"/bin/cp", capture, "analyzer_x11_capture.png"});
        tooltest::CaptureTool({"/bin/cp", headless, "analyzer_x11_headless.png"});
    }
    // The embedded editor painted the same frames the numpy check reads.
    spectrume2e::ExpectProductCurve(*control, "embedded");

    dispatch(Vst2::effEditClose);
    dispatch(Vst2::effClose);
    XDestroyWindow(xhost, parent);
    XCloseDisplay(xhost);
    libtest::StopLibrary();
    tooltest::RemoveTree(dir);
}
} // namespace nspectrumxvfbtest
