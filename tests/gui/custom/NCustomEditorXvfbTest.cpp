// The editor of the tests' definition for real, under the program's private Xvfb: embedded
// by a VST2 host in its X11 window it shows exactly its headless picture; an xdotool drag on
// the first knob moves its macro control and the host sees the gesture (begin, automate,
// end, the end once the value rests); the host's idle calls, the editor's heartbeat, bring
// the repaint.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

// Xlib's last: its macros would break the headers above.
#include <X11/Xlib.h>

namespace ncustomeditorxvfbtest
{
// What the plug-in told its host, one line per gesture call.
std::vector<std::string>& HostCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr, void*, float)
{
    if (opcode == Vst2::audioMasterBeginEdit)
        HostCalls().push_back("start " + std::to_string(index));
    else if (opcode == Vst2::audioMasterAutomate)
        HostCalls().push_back("perform " + std::to_string(index));
    else if (opcode == Vst2::audioMasterEndEdit)
        HostCalls().push_back("finish " + std::to_string(index));
    return 0;
}

Window OnlyChild(Display* display, Window parent)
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

std::vector<std::string> const kSkins = {"frame_bg_big", "frame_bg_big2", "frame_knob_strip"};

class NCustomEditorXvfbTest : public customfixture::EditorFixture
{
};

TEST_F(NCustomEditorXvfbTest, TheEmbeddedEditorIsItsHeadlessPictureAndADragMovesItsMacroControl)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool"}));
    std::string const dir = tooltest::MakeTempFolder("zn_custom_editor_x11");
    std::string const headless = dir + "/headless.png";
    std::string const grab = dir + "/grab.png";
    std::string const definition = customfixture::DataText("editor-test-definition.xml");

    // The headless picture, on a screen like the server's.
    customfixture::Options o;
    o.definition = definition;
    o.skins = kSkins;
    o.screenWidth = tooltest::Xvfb::kWidth;
    o.screenHeight = tooltest::Xvfb::kHeight;
    ASSERT_TRUE(Open(o)) << error;
    ASSERT_TRUE(SavePicture(headless));
    Close();

    // The same definition's product in a VST2 host's X11 window.
    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
    for (std::string const& s : kSkins)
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
    Display* const xhost = XOpenDisplay(nullptr);
    ASSERT_NE(xhost, nullptr);
    Window const parent = XCreateSimpleWindow(xhost, DefaultRootWindow(xhost), 0, 0, 1000, 600, 0, 0, 0xff00ff);
    XMapWindow(xhost, parent);
    XSync(xhost, False);
    ASSERT_EQ(dispatch(Vst2::effEditOpen, reinterpret_cast<void*>(uintptr_t(parent))), 1);
    Window ours = None;
    for (int i = 0; i < 200 && ours == None; ++i)
    {
        dispatch(Vst2::effEditIdle);
        ours = OnlyChild(xhost, parent);
    }
    ASSERT_NE(ours, None);
    for (int i = 0; i < 10; ++i)
        dispatch(Vst2::effEditIdle);
    XSync(xhost, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(ours));
    auto importTo = [&](std::string const& path) {
        return tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + path});
    };
    tooltest::ToolResult const shot = importTo(grab);
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_EQ(tooltest::PictureDifference(grab, headless), "") << "import -window of the editor's X window";

    // A drag upwards on the first knob (its centre at 64, 64 background pixels, halved).
    double const before = plugin->multiParameters[0]->value.GetParameterEdited();
    HostCalls().clear();
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        tooltest::ToolResult const r = tooltest::RunOnXvfb(args);
        for (int i = 0; i < 5; ++i)
            dispatch(Vst2::effEditIdle);
        return r.status;
    };
    EXPECT_EQ(xdo({"mousemove", "--window", id, "32", "32", "mousedown", "1"}), 0);
    for (int y = 28; y >= 8; y -= 4)
        EXPECT_EQ(xdo({"mousemove", "--window", id, "32", std::to_string(y)}), 0);
    EXPECT_EQ(xdo({"mouseup", "1"}), 0);
    // The gesture ends once the value rests for the interface's idle time (a second).
    for (int i = 0; i < 150 && (HostCalls().empty() || HostCalls().back().rfind("finish ", 0) != 0); ++i)
    {
        dispatch(Vst2::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double const after = plugin->multiParameters[0]->value.GetParameterEdited();
    EXPECT_GT(after, before) << "the drag moved the first macro control";
    ASSERT_FALSE(HostCalls().empty());
    std::string calls;
    for (std::string const& c : HostCalls())
        calls += c + "; ";
    EXPECT_EQ(HostCalls().front().rfind("start ", 0), 0u) << calls;
    EXPECT_EQ(HostCalls().back().rfind("finish ", 0), 0u) << calls;
    bool performed = false;
    for (std::string const& c : HostCalls())
        performed = performed || c.rfind("perform ", 0) == 0;
    EXPECT_TRUE(performed);

    // The picture follows only on the heartbeat: a value set between idles shows after one.
    std::string const still = dir + "/still.png";
    std::string const beat = dir + "/beat.png";
    ASSERT_EQ(importTo(still).status, 0);
    plugin->multiParameters[0]->value.SetParameterEdited(before);
    XSync(xhost, False);
    std::string const unchanged = dir + "/unchanged.png";
    ASSERT_EQ(importTo(unchanged).status, 0);
    EXPECT_EQ(tooltest::PictureDifference(unchanged, still), "") << "no repaint without a heartbeat";
    for (int i = 0; i < 5; ++i)
        dispatch(Vst2::effEditIdle);
    XSync(xhost, False);
    ASSERT_EQ(importTo(beat).status, 0);
    EXPECT_NE(tooltest::PictureDifference(beat, still), "") << "the heartbeat repainted the knob";

    dispatch(Vst2::effEditClose);
    dispatch(Vst2::effClose);
    XDestroyWindow(xhost, parent);
    XCloseDisplay(xhost);
    libtest::StopLibrary();
    tooltest::RemoveTree(dir);
}
} // namespace ncustomeditorxvfbtest
