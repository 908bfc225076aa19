// An open cascade in the textured style on the headless backend: the menu's row 3 opens its
// sub-menu, whose row 1 is current. The style fills the current row of each menu with the
// menu's selected-item image, so both current rows stand out from their neighbours; the two
// windows at their places on black make the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 ctest --test-dir build/release -R NMenuCascadePicture
// which rewrites tests/gui/menus/pictures/menu_cascade.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/menus/NMenu.h"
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

// Every row's pixels, as RGB rows.
std::vector<std::string> Rows(NBitmap const& surface, NMenu& menu)
{
    std::vector<std::string> rows;
    for (int i = 0; i < menu.GetCount(); ++i)
    {
        NRectT<int> const r = menu.GetItemRect(i);
        std::string rgb;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
            {
                auto const p = surface.Pixel(x, y);
                rgb += {char(p.r), char(p.g), char(p.b)};
            }
        rows.push_back(std::move(rgb));
    }
    return rows;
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

TEST(NMenuCascadePicture, TheCurrentRowsOfAnOpenCascadeShowTheirFillInTheTexturedStyle)
{
    Cascade c;
    ASSERT_EQ(c.root->openSubmenu, c.sub);
    ASSERT_TRUE(c.wm.system.Get(*c.sub).visible);
    // Each menu's current row has a ground of its own. The menu's body image shades from top
    // to bottom, so the other rows are not one colour: they are what the menu shows there
    // whichever row is current, checked by moving the current row to row 0 below.
    struct Case
    {
        char const* name;
        NMenu* menu;
        int current, other;
    };
    Case const cases[] = {{"menu", c.root, kSubmenuRow, 2}, {"sub-menu", c.sub, kCurrentSubRow, 2}};
    std::vector<std::vector<std::string>> shown;
    for (Case const& k : cases)
    {
        NBitmap const& s = c.Surface(*k.menu);
        EXPECT_NE(Ground(s, k.menu->GetItemRect(k.current)), Ground(s, k.menu->GetItemRect(k.other))) << k.name;
        EXPECT_NE(Ground(s, k.menu->GetItemRect(k.current)), Ground(s, k.menu->GetItemRect(0))) << k.name;
        shown.push_back(Rows(s, *k.menu));
    }

    tooltest::TempFolder folder("zn_menu_cascade_picture");
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    std::vector<std::string> args{zntest::SourceDir() + "/tests/gui/menus/pictures/menu_cascade.png",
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

    // Row 0 becomes current in the sub-menu, then in the menu (which closes the sub-menu):
    // the row that was current loses its fill, row 0 gains one, and the rows that were never
    // current keep every pixel.
    for (size_t i : {size_t(1), size_t(0)})
    {
        Case const& k = cases[i];
        k.menu->SetSelectedIndex(0);
        k.menu->Invalidate();
        k.menu->Update();
        NBitmap const& s = c.Surface(*k.menu);
        EXPECT_NE(Ground(s, k.menu->GetItemRect(0)), Ground(s, k.menu->GetItemRect(k.current))) << k.name;
        EXPECT_NE(Ground(s, k.menu->GetItemRect(0)), Ground(s, k.menu->GetItemRect(k.other))) << k.name;
        std::vector<std::string> const moved = Rows(s, *k.menu);
        ASSERT_EQ(moved.size(), shown[i].size()) << k.name;
        for (size_t r = 0; r < moved.size(); ++r)
        {
            bool const changes = int(r) == k.current || r == 0;
            EXPECT_EQ(moved[r] != shown[i][r], changes) << k.name << ", row " << r;
        }
    }
}
