// An open cascade in the base style on the headless backend: the menu's row 3 opens its
// sub-menu, whose row 1 is current. The style fills the current row of each menu, so both
// current rows stand out from their neighbours; the two windows at their places on black
// make the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NMenuCascadePicture
// which rewrites tests/gui/lists/pictures/menu_cascade_base.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/lists/NMenu.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"
#include "tests/support/NXvfb.h"

namespace
{
constexpr int kSubmenuRow = 3, kCurrentSubRow = 1;

// A copy of the text: a string made from a char const* only points at it.
NStringT<60> Text(std::string text)
{
    return NStringT<60>(text.data());
}

struct Cascade
{
    Cascade()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        style.Initialize(module);
        root = new NMenu(*module.desktop, NStringT<60>("menu"));
        root->SetStyle(&style);
        char const* const names[] = {"Open", "Save", "Save as", "Recent", "Close", "Quit"};
        for (int i = 0; i < 6; ++i)
            root->GetList().Add(new NMenuItem(Text(names[i]), NStdIcon::Enum(i == 1 ? NStdIcon::kRight : -1), i, 0));
        root->GetList()[4]->SetEnabled(0);
        sub = new NMenu(*module.desktop, NStringT<60>("sub"));
        for (int i = 0; i < 3; ++i)
            sub->GetList().Add(new NMenuItem(Text("Bank " + std::to_string(i)), NStdIcon::Enum(-1), 200 + i, 0));
        NMenuItem& item = *root->GetList()[kSubmenuRow];
        item.submenu = sub;
        item.ownsSubmenu = true;
        root->ShowMenu(20, 20, nullptr);
        root->SetSelectedIndex(kSubmenuRow);
        sub->SetSelectedIndex(kCurrentSubRow);
        for (NMenu* m : {root, sub})
        {
            m->Invalidate();
            m->Update();
        }
    }
    ~Cascade() { delete root; }
    NBitmap const& Surface(NControl& window) const { return NWindowSystemCocoa::Find(window)->view->surface; }

    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    NTexturedStyle style;
    NMenu* root = nullptr;
    NMenu* sub = nullptr;
};

// The colour most pixels of a row show.
uint32_t Ground(NBitmap const& surface, NRectT<int> const& row)
{
    std::map<uint32_t, int> counts;
    for (int y = row.top; y <= row.bottom; ++y)
        for (int x = row.left; x <= row.right; ++x)
        {
            auto const c = surface.Pixel(x, y);
            ++counts[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b];
        }
    uint32_t best = 0;
    int most = -1;
    for (auto const& [colour, n] : counts)
        if (n > most)
        {
            best = colour;
            most = n;
        }
    return best;
}

// PIL puts both windows at their places on black, cut to the box they cover, and compares
// the picture with the golden one (or writes it).
char const* const kCompose = R"(import sys
from PIL import Image
golden, update = sys.argv[1], sys.argv[2] == '1'
parts = []
for i in range(2):
    raw, w, h, x, y = sys.argv[3 + 5 * i:8 + 5 * i]
    parts.append((Image.frombytes('RGB', (int(w), int(h)), open(raw, 'rb').read()), int(x), int(y)))
left = min(x for _, x, _ in parts)
top = min(y for _, _, y in parts)
right = max(x + p.size[0] for p, x, _ in parts)
bottom = max(y + p.size[1] for p, _, y in parts)
im = Image.new('RGB', (right - left, bottom - top), (0, 0, 0))
for p, x, y in parts:
    im.paste(p, (x - left, y - top))
)";
} // namespace

TEST(NMenuCascadePicture, TheCurrentRowsOfAnOpenCascadeShowTheirFillInTheBaseStyle)
{
    Cascade c;
    ASSERT_EQ(c.root->openSubmenu, c.sub);
    ASSERT_TRUE(c.wm.system.Get(*c.sub).visible);
    // Each menu's current row has a ground of its own; the other rows share one.
    struct Case
    {
        char const* name;
        NMenu* menu;
        int current, other;
    };
    Case const cases[] = {{"menu", c.root, kSubmenuRow, 2}, {"sub-menu", c.sub, kCurrentSubRow, 2}};
    for (Case const& k : cases)
    {
        NBitmap const& s = c.Surface(*k.menu);
        EXPECT_NE(Ground(s, k.menu->GetItemRect(k.current)), Ground(s, k.menu->GetItemRect(k.other))) << k.name;
        EXPECT_EQ(Ground(s, k.menu->GetItemRect(0)), Ground(s, k.menu->GetItemRect(k.other))) << k.name;
    }

    tooltest::TempFolder folder("zn_menu_cascade_picture");
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{zntest::SourceDir() + "/tests/gui/lists/pictures/menu_cascade_base.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0"};
    NControl* const windows[2] = {c.root, c.sub};
    for (int i = 0; i < 2; ++i)
    {
        NBitmap const& s = c.Surface(*windows[i]);
        std::string const raw = folder.path + "/window" + std::to_string(i) + ".rgb";
        tooltest::WriteText(raw, tooltest::Rgb(s));
        for (std::string const& v : {raw, std::to_string(s.GetWidth()), std::to_string(s.GetHeight()),
                                     std::to_string(windows[i]->position.x), std::to_string(windows[i]->position.y)})
            args.push_back(v);
    }
    tooltest::ToolResult const check = tooltest::RunPython(std::string(kCompose) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
