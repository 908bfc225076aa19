// The preset window on the started X11 backend under the program's private Xvfb: import's
// capture of the window equals the headless rendering and the golden picture (which
// PresetWindowPicture regenerates), and an xdotool drag of a preset row onto a folder of the
// tree moves that preset into the folder in the store file, as zn-doc reads it.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "tests/gui/presets/NPresetWindowScene.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace presetwindowxvfbtest
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

using x11picture::PumpUntil;

// A point of a control in screen coordinates.
NVector2DT<int> OnScreen(NControl& window, NControl& c, NVector2DT<int> local)
{
    return x11test::OnScreen(window, NVector2DT<int>(c.originInWindow.x + local.x, c.originInWindow.y + local.y));
}

std::string Dump()
{
    tooltest::ToolResult const r = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", presetwindowscene::StorePath()});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The text of the dump from the line that names the folder to the next folder's line.
std::string FolderPart(std::string const& dump, std::string const& folder)
{
    size_t const at = dump.find("\"" + folder + "\"");
    if (at == std::string::npos)
        return "";
    size_t const next = dump.find("Directory", at);
    return dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

TEST(PresetWindowXvfb, TheWindowOnTheServerEqualsTheHeadlessRenderingAndTheGolden)
{
    x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_preset_window_x11",
                                                                     "tests/gui/presets/pictures/preset_window.png",
                                                                     true, [] { return presetwindowscene::Scene(); });
}

TEST(PresetWindowXvfb, APresetRowDraggedOntoAFolderOfTheTreeMovesThereInTheStoreFile)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    NInstallBuiltInStylePackage();
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    presetwindowscene::Scene scene;
    ASSERT_NE(scene.window, nullptr);
    NPresetManager::NPresetWindow& w = *scene.window;
    ASSERT_TRUE(PumpUntil(s, [&] { return Mapped(XWindowOf(w)) && w.List->rowHeight > 0; }));
    ASSERT_EQ(Utf8(w.Tree->selectedItem->name), "Bass");
    ASSERT_GE(w.List->GetCount(), 3);
    std::string const before = Dump();
    ASSERT_NE(FolderPart(before, "Bass").find("Pluck"), std::string::npos) << before;
    ASSERT_EQ(FolderPart(before, "Keys").find("Pluck"), std::string::npos) << before;

    // From the middle of the row "Pluck" to the middle of the folder "Keys".
    int keysRow = -1;
    for (int i = 0; i < w.Tree->rows.GetCount(); ++i)
        if (Utf8(w.Tree->rows[i]->name) == "Keys")
            keysRow = i;
    ASSERT_GE(keysRow, 0);
    NRectT<int> const row = w.List->GetItemRect(2);
    NRectT<int> const folder = w.Tree->GetRowRect(keysRow);
    NVector2DT<int> const from =
        OnScreen(w, *w.List, NVector2DT<int>((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    NVector2DT<int> const to =
        OnScreen(w, *w.Tree, NVector2DT<int>(folder.left + 30, (folder.top + folder.bottom) / 2));
    tooltest::ToolResult const drag = tooltest::RunOnXvfb({"xdotool",
                                                           "mousemove",
                                                           std::to_string(from.x),
                                                           std::to_string(from.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mousedown",
                                                           "1",
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string(from.x + 3),
                                                           std::to_string(from.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string((from.x + to.x) / 2),
                                                           std::to_string((from.y + to.y) / 2),
                                                           "sleep",
                                                           "0.05",
                                                           "mousemove",
                                                           std::to_string(to.x),
                                                           std::to_string(to.y),
                                                           "sleep",
                                                           "0.05",
                                                           "mouseup",
                                                           "1"});
    ASSERT_EQ(drag.status, 0) << drag.output;

    std::string after;
    EXPECT_TRUE(PumpUntil(s, [&] {
        after = Dump();
        return FolderPart(after, "Keys").find("Pluck") != std::string::npos;
    })) << after;
    EXPECT_EQ(FolderPart(after, "Bass").find("Pluck"), std::string::npos) << after;
    EXPECT_NE(FolderPart(after, "Bass").find("Round"), std::string::npos) << after;
    // The tree shows the listed folder again and the list no longer holds the preset.
    PumpUntil(s, [&] { return w.List->GetCount() == 2; });
    EXPECT_EQ(Utf8(w.Tree->selectedItem->name), "Bass");
    EXPECT_EQ(w.List->GetCount(), 2);
}
} // namespace presetwindowxvfbtest
