// The editor of the tests' definition for real, under the program's private Xvfb: embedded
// by a VST2 host in its X11 window it shows exactly its headless picture; an xdotool drag on
// the first knob moves its macro control and the host sees the gesture (begin, automate,
// end, the end once the value rests); the host's idle calls, the editor's heartbeat, bring
// the repaint. The kinds' definition (sliders, switches, menu, pads, order strip, meter)
// embeds as its headless picture too, and a drag on its pad moves both macro controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "gui/custom/NCustomMenu.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/custom/NCustomXYPad.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NDirectModule.h"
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

// The host's side of an embedding: a 1000 x 600 parent window on the server with the
// effect's editor opened in it, and the editor's own X window once it has appeared (idle
// calls bring it).
struct Embedding
{
    Display* display = nullptr;
    Window parent = None;
    Window editor = None;
    bool opened = false;
    char id[32] = {}; // the editor's window for import and xdotool
};

Embedding EmbedEditor(Vst2::AEffect* effect)
{
    auto dispatch = [effect](Vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0);
    };
    Embedding e;
    e.display = XOpenDisplay(nullptr);
    if (e.display == nullptr)
        return e;
    e.parent = XCreateSimpleWindow(e.display, DefaultRootWindow(e.display), 0, 0, 1000, 600, 0, 0, 0xff00ff);
    XMapWindow(e.display, e.parent);
    XSync(e.display, False);
    e.opened = dispatch(Vst2::effEditOpen, reinterpret_cast<void*>(uintptr_t(e.parent))) == 1;
    for (int i = 0; i < 200 && e.opened && e.editor == None; ++i)
    {
        dispatch(Vst2::effEditIdle);
        e.editor = OnlyChild(e.display, e.parent);
    }
    for (int i = 0; i < 10; ++i)
        dispatch(Vst2::effEditIdle);
    XSync(e.display, False);
    std::snprintf(e.id, sizeof e.id, "0x%lx", static_cast<unsigned long>(e.editor));
    return e;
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
    Embedding const embedded = EmbedEditor(effect);
    ASSERT_NE(embedded.display, nullptr);
    ASSERT_TRUE(embedded.opened);
    ASSERT_NE(embedded.editor, None);
    Display* const xhost = embedded.display;
    Window const parent = embedded.parent;
    char const* const id = embedded.id;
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

namespace ncustomeditorxvfbtest
{
std::vector<std::string> const kKindSkins = {"frame_bg_big", "frame_bg_big2", "frame_knob_strip", "slider_handle",
                                             "knob_button",  "menu_bg",       "xypad_handle48",   "order_strip4"};

// Where a control sits in the editor's window, read from the headless editor: the same
// definition on a screen of the same size lays out the same way.
struct Spot
{
    NVector2DT<int> origin;
    NVector2DT<int> size;
    NRectT<int> field; // the pad's, control-relative
    bool found = false;
};

// The first control of its kind that edits value (any value when null).
template <class C>
Spot SpotOf(NAudioPlugin::NCustomEditor& editor, NValue* value)
{
    Spot s;
    for (NControlPlacement const& p : editor.placements)
        if (auto* c = dynamic_cast<C*>(p.control); c != nullptr && (value == nullptr || c->GetValue() == value))
        {
            s.origin = c->originInWindow;
            s.size = c->size;
            if constexpr (std::is_same_v<C, NCustomXYPad>)
                s.field = c->GetFieldRect();
            s.found = true;
            break;
        }
    return s;
}

// The host's index of a macro control's value.
int HostIndex(NCustomPlugin& plugin, int macro)
{
    for (int i = 0; i < plugin.GetParameterCount(); ++i)
        if (auto const* e = plugin.GetEntry(i); e != nullptr && e->parameter == &plugin.multiParameters[macro]->value)
            return i;
    return -1;
}

// The module parameter a macro control's first target drives, as the engine holds it.
double TargetOf(NCustomPlugin& plugin, int macro)
{
    NMultiParameter& mp = *plugin.multiParameters[macro];
    if (mp.items.GetCount() == 0 || !mp.items[0]->HasValidTarget())
        return -1.0;
    return plugin.GetAccessParameter(mp.items[0]->parameterIndex)->GetParameterProcessing();
}

// The calls the host saw for one index, in order ("start", "perform", "finish").
std::vector<std::string> CallsFor(int index)
{
    std::vector<std::string> out;
    for (std::string const& c : HostCalls())
        if (size_t const space = c.find(' ');
            space != std::string::npos && c.substr(space + 1) == std::to_string(index))
            out.push_back(c.substr(0, space));
    return out;
}

// The editor of the kinds' definition: the embedded one is its headless picture over the
// slider, switch, menu, pads, order strip and meter too; an xdotool drag on the square pad
// is a gesture on both its macro controls, which end where the pad's relative drag puts
// them (one per max(200, field) pixels), and after rendering their targets hold the
// values the macro controls map them to; a click on the switch turns it on and a press on
// the menu's right arrow steps its banks.
TEST_F(NCustomEditorXvfbTest, TheNewKindsEmbedAsTheirHeadlessPictureAndThePadDragsBothMacroControls)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    ASSERT_TRUE(tooltest::XvfbWith({"import", "xdotool"}));
    std::string const dir = tooltest::MakeTempFolder("zn_custom_kinds_x11");
    std::string const headless = dir + "/headless.png";
    std::string const grab = dir + "/grab.png";
    std::string const definition = customfixture::DataText("editor-kinds-definition.xml");
    std::string const graph = customfixture::DataText("editor-kinds-graph.xml");

    customfixture::Options o;
    o.definition = definition;
    o.graph = graph;
    o.skins = kKindSkins;
    o.screenWidth = tooltest::Xvfb::kWidth;
    o.screenHeight = tooltest::Xvfb::kHeight;
    ASSERT_TRUE(Open(o)) << error;
    ASSERT_EQ(Editor()->placements.size(), 10u) << "every control of the definition is made";
    ASSERT_TRUE(SavePicture(headless));
    Spot const pad = SpotOf<NCustomXYPad>(*Editor(), product->multiParameters[1]->value.GetValue());
    Spot const toggle = SpotOf<NCustomSwitch>(*Editor(), product->multiParameters[8]->value.GetValue());
    Spot const menu = SpotOf<NCustomMenu>(*Editor(), nullptr);
    ASSERT_TRUE(pad.found);
    ASSERT_TRUE(toggle.found);
    ASSERT_TRUE(menu.found);
    int const xIndex = HostIndex(*product, 1), yIndex = HostIndex(*product, 2);
    ASSERT_GE(xIndex, 0);
    ASSERT_GE(yIndex, 0);
    Close();

    libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kAuto);
    for (std::string const& s : kKindSkins)
        customskins::Register(NGetBitmapRepository(), s);
    NXmlItem embeddedDefinition = customfixture::ItemFromText(definition);
    NXmlItem embeddedGraph = customfixture::ItemFromText(graph);
    NCustomPlugin::Documents documents;
    documents.definition = &embeddedDefinition;
    documents.graph = &embeddedGraph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    auto* plugin = new NCustomPlugin(params, &documents);
    auto* adapter = new Vst2::NAudioPluginVSTAdapter(&Master, *plugin, Vst2::ZnFourCC('Z', 'e', 'n', 't'));
    ASSERT_TRUE(adapter->Valid());
    Vst2::AEffect* effect = adapter->getAeffect();
    auto dispatch = [&](Vst2::VstInt32 opcode, void* ptr = nullptr, Vst2::VstIntPtr value = 0, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    };
    // Switched on as a host does before it opens the editor: an edit's point waits in the
    // schedule for the next block.
    dispatch(Vst2::effOpen);
    dispatch(Vst2::effSetSampleRate, nullptr, 0, 48000.0f);
    dispatch(Vst2::effSetBlockSize, nullptr, 256);
    dispatch(Vst2::effMainsChanged, nullptr, 1);
    dispatch(Vst2::effStartProcess);
    Embedding const embedded = EmbedEditor(effect);
    ASSERT_NE(embedded.display, nullptr);
    ASSERT_TRUE(embedded.opened);
    ASSERT_NE(embedded.editor, None);
    Display* const xhost = embedded.display;
    Window const parent = embedded.parent;
    char const* const id = embedded.id;
    tooltest::ToolResult const shot = tooltest::RunOnXvfb({"import", "-window", id, "-depth", "8", "png:" + grab});
    ASSERT_EQ(shot.status, 0) << shot.output;
    EXPECT_EQ(tooltest::PictureDifference(grab, headless), "") << "import -window of the editor's X window";

    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        tooltest::ToolResult const r = tooltest::RunOnXvfb(args);
        for (int i = 0; i < 5; ++i)
            dispatch(Vst2::effEditIdle);
        return r.status;
    };
    auto waitForFinish = [&](std::vector<int> const& indices) {
        auto finished = [&] {
            for (int index : indices)
            {
                std::vector<std::string> const calls = CallsFor(index);
                if (calls.empty() || calls.back() != "finish")
                    return false;
            }
            return true;
        };
        // A gesture ends once the value rests for the interface's idle time (a second).
        for (int i = 0; i < 150 && !finished(); ++i)
        {
            dispatch(Vst2::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    auto joined = [](std::vector<std::string> const& calls) {
        std::string all;
        for (std::string const& c : calls)
            all += c + "; ";
        return all;
    };

    // The square pad, dragged from its field's centre 48 right and 40 up in steps of 8:
    // the relative drag adds 48 / W and 40 / H to the macro controls' ratios.
    NMultiParameter& xMacro = *plugin->multiParameters[1];
    NMultiParameter& yMacro = *plugin->multiParameters[2];
    double const x0 = xMacro.value.GetParameterEdited(), y0 = yMacro.value.GetParameterEdited();
    int const fieldW = pad.field.right - pad.field.left + 1, fieldH = pad.field.bottom - pad.field.top + 1;
    double const wantX = x0 + 48.0 / std::max(200, fieldW);
    double const wantY = y0 + 40.0 / std::max(200, fieldH);
    int const cx = pad.origin.x + (pad.field.left + pad.field.right) / 2;
    int const cy = pad.origin.y + (pad.field.top + pad.field.bottom) / 2;
    HostCalls().clear();
    EXPECT_EQ(xdo({"mousemove", "--window", id, std::to_string(cx), std::to_string(cy), "mousedown", "1"}), 0);
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(xdo({"mousemove", "--window", id, std::to_string(cx + 8 * step),
                       std::to_string(cy - (step <= 5 ? 8 * step : 40))}),
                  0);
    EXPECT_EQ(xdo({"mouseup", "1"}), 0);
    waitForFinish({xIndex, yIndex});
    EXPECT_NEAR(xMacro.value.GetParameterEdited(), wantX, 1e-9);
    EXPECT_NEAR(yMacro.value.GetParameterEdited(), wantY, 1e-9);
    for (int index : {xIndex, yIndex})
    {
        std::vector<std::string> const calls = CallsFor(index);
        SCOPED_TRACE("host parameter " + std::to_string(index) + ": " + joined(HostCalls()));
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), "start");
        EXPECT_EQ(calls.back(), "finish");
        EXPECT_NE(std::find(calls.begin(), calls.end(), "perform"), calls.end());
    }

    // A second rendered, the engine has carried the macro controls' values to their targets
    // (the gain ramps): the gain over 0..1, the feedback over 0..0.9.
    // Every pin of the effect gets a channel of its own.
    int const pins = std::max({effect->numInputs, effect->numOutputs, 2});
    zntest::Planar const input = zntest::PlanarNoise(pins, 48000, 3);
    zntest::RenderBlocks(input, {256}, size_t(pins), [&](float** in, float** out, int n) {
        effect->processReplacing(effect, in, out, n);
        dispatch(Vst2::effEditIdle);
    });
    EXPECT_NEAR(TargetOf(*plugin, 1), wantX, 1e-6);
    EXPECT_NEAR(TargetOf(*plugin, 2), 0.9 * wantY, 1e-6);
    EXPECT_NEAR(TargetOf(*plugin, 1), xMacro.GetValueAt(xMacro.value.GetParameterEdited()), 1e-6);
    EXPECT_NEAR(TargetOf(*plugin, 2), yMacro.GetValueAt(yMacro.value.GetParameterEdited()), 1e-6);

    // A click on the switch turns it on; a press on the menu's right arrow steps the five
    // banks once (a quarter).
    NMultiParameter& switchMacro = *plugin->multiParameters[8];
    NMultiParameter& banks = *plugin->multiParameters[3];
    double const banks0 = banks.value.GetParameterEdited();
    EXPECT_EQ(switchMacro.value.GetParameterEdited(), 0.0);
    EXPECT_EQ(xdo({"mousemove", "--window", id, std::to_string(toggle.origin.x + toggle.size.x / 2),
                   std::to_string(toggle.origin.y + toggle.size.y / 2), "click", "1"}),
              0);
    EXPECT_EQ(switchMacro.value.GetParameterEdited(), 1.0) << "the click turned the switch on";
    EXPECT_EQ(xdo({"mousemove", "--window", id, std::to_string(menu.origin.x + menu.size.x - 4),
                   std::to_string(menu.origin.y + menu.size.y / 2), "click", "1"}),
              0);
    EXPECT_NEAR(banks.value.GetParameterEdited(), banks0 + 0.25, 1e-9) << "the right arrow stepped the banks";

    dispatch(Vst2::effStopProcess);
    dispatch(Vst2::effMainsChanged, nullptr, 0);
    dispatch(Vst2::effEditClose);
    dispatch(Vst2::effClose);
    XDestroyWindow(xhost, parent);
    XCloseDisplay(xhost);
    libtest::StopLibrary();
    if (!::testing::Test::HasFailure())
        tooltest::RemoveTree(dir);
}
} // namespace ncustomeditorxvfbtest
