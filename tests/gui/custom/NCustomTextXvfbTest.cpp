// Texts of the product editor in a real X11 window under the program's private Xvfb:
// import's capture equals the headless rendering and the golden picture.
//
// Regenerate the golden picture after a reviewed change of the text drawing:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='CustomTextPicture.*'
// which rewrites tests/gui/custom/golden/text_labels.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/custom/NCustomText.h"
#include "tests/gui/custom/NCustomTextTestSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace customtextxvfbtest
{
using customtexttest::Definition;
using customtexttest::Set;

// Relative to the source tree; x11picture::Source makes the full path. Both tests compare with
// this one picture.
char const* const kGolden = "tests/gui/custom/golden/text_labels.png";

// Labels of several layouts, colours, a template, a shift and a disabled one, on a window
// of its own (the window system is the caller's).
struct Labels
{
    Labels()
    {
        // Comes first because the window is created on the module's desktop.
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<customtexttest::Ground>(*module->desktop, NStringT<60>("TextLabels"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Text labels"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        // MakeWindow was given a size of 1 by 1; the real size is set here, and the five labels
        // below are placed to fit in it without overlapping.
        window->SetConstantSize(NVector2DT<int>(240, 160));
        Add({{"text", "Range"}, {"fontlayout", "Left"}, {"color", "FFFFFFFF"}, {"size", "96,32"}, {"fontheight", "16"}},
            4, 4, 1.0);
        Add({{"text", "mix^level"}, {"uppercase", "1"}, {"color", "40C0FFFF"}, {"size", "110,60"}}, 120, 4, 1.0);
        // The label's own green competes with the red of the template Big, so the picture shows
        // which colour wins.
        Add({{"text", "Gain"}, {"fonttemplate", "Big"}, {"color", "00FF00FF"}, {"size", "110,50"}}, 4, 50, 1.0);
        // At zoom 2 the shift of 4 becomes 8 rows, while the control keeps its size of 110 by 40.
        Add({{"text", "shifted"}, {"fontshift", "0,4"}, {"color", "FFFF00C0"}, {"size", "110,40"}, {"fontheight", "9"}},
            120, 70, 2.0);
        Add({{"text", "off"}, {"color", "FFFFFFFF"}, {"size", "80,40"}, {"fontlayout", "Right"}}, 4, 112, 1.0, true);
        window->Show();
    }
    ~Labels()
    {
        if (window != nullptr)
            window->Hide();
        // The window has to go before the module whose desktop it was made on. The pointers in
        // places dangle from here on and must not be used.
        window.reset();
    }
    // Deleting the copies also leaves the type without moves. A function can still return Labels()
    // by value, because C++17 builds the result directly in the caller's object.
    Labels(Labels const&) = delete;
    Labels& operator=(Labels const&) = delete;

    void Add(std::vector<std::pair<char const*, char const*>> const& attributes, int x, int y, double zoom,
             bool disabled = false)
    {
        // Lives only until Add returns, while the label is painted later, so loading must take
        // over all that drawing needs.
        Definition d;
        // The disabled alpha and the template go into every definition, but matter only to the
        // labels that are disabled or name Big.
        Set(d.gui, "disabledalpha", "127");
        Set(d.Template("Big"), "fontheight", "30");
        Set(d.Template("Big"), "color", "FF0000FF");
        for (auto const& [k, v] : attributes)
            Set(*d.control, k, v);
        auto* t = new NCustomText(*window, Text("Label" + std::to_string(window->GetSubControlCount())));
        t->LoadCustomDefinition(*d.control, nullptr);
        t->zoom = NVector2DT<double>(zoom, zoom);
        if (disabled)
            t->SetEnabled(0);
        places.push_back({t, NVector2DT<int>(x, y)});
    }

    void Paint()
    {
        for (auto const& [c, at] : places)
        {
            NVector2DT<int> const s = c->size;
            // The labels sit directly in the window, so both positions are the same point. The
            // rectangles are relative to the label and inclusive: a size of 96 by 32 gives (0, 0)
            // to (95, 31).
            c->position = at;
            c->originInWindow = at;
            c->hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
            c->clickRect = c->hitRect;
            c->clientRect = c->hitRect;
        }
        window->Invalidate();
        window->Update();
    }

    // Declared before window, so that it is destroyed after it.
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<customtexttest::Ground> window;
    std::vector<std::pair<NControl*, NVector2DT<int>>> places;
};

TEST(CustomTextPicture, TheLabelsEqualTheGolden)
{
    tooltest::TempFolder folder("zn_text_picture");
    std::string const picture = folder.path + "/labels.png";
    {
        // The window manager must exist before Labels and outlive it; the block closes both before
        // the pictures are compared. The surface belongs to the window, so it is saved inside the
        // block.
        guitest::ScriptedWindowManager wm(true);
        Labels scene;
        scene.Paint();
        NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    }
    std::string const golden = x11picture::Source(kGolden);
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the golden picture. The comparison below still runs, then
    // against the fresh copy.
    if (update != nullptr && std::string(update) == "1")
    {
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", picture, golden});
        ASSERT_EQ(copy.status, 0) << copy.output;
    }
    std::string const script = folder.path + "/same.py";
    tooltest::WriteText(script, x11picture::kSame);
    // The script reports its verdict through the exit status, where 0 means the pictures match;
    // its output is shown on failure.
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"/usr/bin/python3", script, picture, golden});
    EXPECT_EQ(cmp.status, 0) << cmp.output;
}

TEST(CustomTextXvfb, TheLabelsOnTheServerEqualTheHeadlessRenderingAndTheGolden)
{
    // Passes a function instead of finished Labels, so the helper decides when they are built, as
    // they need its window system.
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_text_x11", kGolden, false,
                                                                     [] { return Labels(); });
}
} // namespace customtextxvfbtest
