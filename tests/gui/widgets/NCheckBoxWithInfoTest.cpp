// The check box with a bold title over an explanatory paragraph: its rich-text label, its
// alignment, the bound value a press toggles, and the rendering against the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='CheckBoxWithInfo*Picture*'
// which rewrites tests/gui/widgets/pictures/checkboxwithinfo.png; look at it before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NSTML.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NCheckBoxWithInfo.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace checkboxinfotest
{
using E = NSystemEventParams;

// The label as a reader sees it: each paragraph's words, a bold run as "[b:words]", each
// paragraph ended by "|"; a plain label as its text.
std::string Words(NContent const& content)
{
    // A plain label has no rich-text document, so the cast yields null and the raw text is
    // returned behind "plain:". GetData() is dereferenced without a check, so the content must
    // already hold data; the label test asserts that before it calls this.
    NContentSTML* const stml = NContentPainter::GetSTML(*content.GetData());
    auto* const document = dynamic_cast<NContentSTMLDocument*>(stml);
    if (document == nullptr)
        return "plain:" + Utf8(content.GetText());
    std::string out;
    for (NSTMLItem* item : document->GetDocument().items)
    {
        auto* const paragraph = dynamic_cast<NSTMLParagraph*>(item);
        if (paragraph == nullptr)
            continue;
        for (NSTMLWord* word : paragraph->words)
        {
            std::string const text = Utf8(word->text);
            // Nothing is put between words, so any space in the result comes from the word's own
            // text. A title of two words that is expected as "[b:Smooth curves]", with one pair of
            // brackets, must therefore arrive as a single bold word.
            out += word->font == NStdFont::kBold ? "[b:" + text + "]" : text;
        }
        // Added even when the paragraph held no words, which is how an empty info text still shows
        // up: "[b:Snap]|" for the title, then a lone "|".
        out += "|";
    }
    return out;
}

// A window of the window module holding boxes one below the other.
struct Scene
{
    Scene()
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Boxes"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Boxes"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        // The storage is given the address of the member, not its value, so the box reads and
        // writes smooth itself. The same holds for off and snap; the starting values 1 and 0 give
        // the picture one box in each state.
        on = new NCheckBoxWithInfo(*window, NStringT<60>("smooth"), NStringT<60>("Smooth curves"),
                                   NStringT<60>("Segments between points are drawn as curves."),
                                   NTypeStorage<char, char>(&smooth));
        off = new NCheckBoxWithInfo(*window, NStringT<60>("snap"), NStringT<60>("Snap to grid"),
                                    NStringT<60>("Moved points land on the nearest grid line."),
                                    NTypeStorage<char, char>(&snap));
        grid->Add(*on);
        grid->Add(*off);
        window->Show();
    }
    ~Scene()
    {
        // The window goes before any member does. Left to the implicit order, smooth and snap,
        // declared after window, would end first while the boxes still point at them.
        window->Hide();
        window.reset();
    }
    // The boxes hold the addresses of this scene's smooth and snap, so a copied scene would have
    // boxes that toggle the values of the first.
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    int Send(int type, NVector2DT<int> at)
    {
        // The event is addressed to the window, not to a box, and its position is in window
        // pixels. Callers convert from a box's own coordinates first, as Press does.
        E e;
        e.control = window.get();
        e.type = type;
        e.SetPosition(at);
        return window->EventDispatcher(e);
    }
    // A left press and release a few pixels into the box's client area.
    void Press(NControl& box)
    {
        // The client rectangle is relative to the box, hence the added origin. With the origin at
        // y 10, a client top of 2 and a bottom of 22, the press lands at 10 + 2 + 20 / 2 = 22, the
        // middle row.
        NVector2DT<int> const at(box.originInWindow.x + box.clientRect.left + 4,
                                 box.originInWindow.y + box.clientRect.top +
                                     (box.clientRect.bottom - box.clientRect.top) / 2);
        Send(E::kLeftDown, at);
        Send(E::kLeftUp, at);
    }
    static std::string RectOf(char const* name, NControl& c)
    {
        NVector2DT<int> const o = c.originInWindow;
        // Right and bottom are the last pixels inside the box: one at 10,20 of size 100 x 30 gives
        // "on:10,20,109,49". The script adds the 1 back when it crops, so both sides must change
        // together.
        return std::string(name) + ":" + std::to_string(o.x) + "," + std::to_string(o.y) + "," +
               std::to_string(o.x + c.size.x - 1) + "," + std::to_string(o.y + c.size.y - 1);
    }

    // Declared ahead of window because the window is built on module.desktop; the module is then
    // also destroyed after it.
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    char smooth = 1;
    char snap = 0;
    NCheckBoxWithInfo* on = nullptr;
    NCheckBoxWithInfo* off = nullptr;
};

// Arguments: picture, golden, update, then rectangles "name:l,t,r,b" in window pixels. Each
// box shows two lines of text (title and paragraph: two bands of rows holding ink), starting
// at its left edge and centred in its height. The base style paints no mark for the state.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
rects = {}
for a in sys.argv[4:]:
    name, r = a.split(':')
    rects[name] = tuple(int(v) for v in r.split(','))
im = Image.open(ours).convert('RGB')
bad = []
for name in ('on', 'off'):
    l, t, r, b = rects[name]
    box = im.crop((l, t, r + 1, b + 1))
    w, h = box.size
    data = list(box.getdata())
    ground = max(set(data), key=data.count)
    ink = lambda x, y: box.getpixel((x, y)) != ground
    rows = [y for y in range(h) if any(ink(x, y) for x in range(w))]
    bands = sum(1 for i, y in enumerate(rows) if i == 0 or y != rows[i - 1] + 1)
    if bands != 2:
        bad.append('%s shows %d band(s) of text, not title and paragraph' % (name, bands))
        continue
    first = min(x for x in range(w) for y in rows if ink(x, y))
    if first > 6:
        bad.append('%s: text starts %d pixels from the left' % (name, first))
    above, below = rows[0], h - 1 - rows[-1]
    if abs(above - below) > 3:
        bad.append('%s: text not centred (%d above, %d below)' % (name, above, below))
if bad:
    print('; '.join(bad))
    sys.exit(1)
)";
} // namespace checkboxinfotest

TEST(CheckBoxWithInfo, TheLabelIsABoldTitleOverTheTextLeftCentredAndUnshared)
{
    struct Case
    {
        char const* title;
        char const* info;
        char const* words;
    } const cases[] = {
        {"Smooth curves", "Segments are drawn as curves.", "[b:Smooth curves]|Segments are drawn as curves.|"},
        {"Snap", "", "[b:Snap]||"},
        // Mark-up that does not parse still shows both texts.
        {"A <b", "x & y", "plain:A <b x & y"},
    };
    guitest::ScriptedWindowManager wm;
    NWindowsModule module;
    NRegisterContentPainter();
    NControl window(*module.desktop, NStringT<60>("w"));
    for (auto const& c : cases)
    {
        // Declared before the box that is bound to it, so the box is destroyed first in each
        // round.
        char value = 0;
        NCheckBoxWithInfo box(window, NStringT<60>("box"), Text(c.title), Text(c.info),
                              NTypeStorage<char, char>(&value));
        NContentData const* const data = box.content.GetData();
        ASSERT_NE(data, nullptr) << c.title;
        std::string const words = checkboxinfotest::Words(box.content);
        // rfind with position 0 tests for a leading "plain:". The case whose mark-up fails to
        // parse has no document, so the rich-text flag is demanded only of the others.
        if (words.rfind("plain:", 0) != 0)
        {
            EXPECT_TRUE(data->Has(NContentData::isSTML)) << c.title;
        }
        EXPECT_EQ(words, c.words) << c.title;
        EXPECT_EQ(data->alignment.GetValue(), char(NAlignment::kLeftCenter)) << c.title;
        // A count of 1 means that this box alone holds its content data, so changing the label or
        // its alignment cannot reach another control.
        EXPECT_EQ(box.content.GetShareCount(), 1) << c.title << ": unshared";
        EXPECT_EQ(box.GetCheck(), NCheckBoxState::kOff) << c.title;
    }
}

TEST(CheckBoxWithInfo, APressTogglesTheBoundValueAndRunsOnChange)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    checkboxinfotest::Scene scene;
    scene.Paint();
    struct Counter : NEventTarget
    {
        // The counter is declared after the scene and so destroyed before it, while the box and
        // its OnChange still exist. Clear() detaches it first, in the derived destructor, where On
        // and count are still valid.
        ~Counter() override { Clear(); }
        void On(NOnNotifyParams&) { ++count; }
        int count = 0;
    } changes;
    scene.on->OnChange.Add(&changes, &Counter::On);
    ASSERT_EQ(scene.smooth, 1);
    ASSERT_EQ(scene.on->GetCheck(), NCheckBoxState::kOn);
    struct Step
    {
        // smooth starts at 1, so the presses must give 0, 1, 0. The second and third steps tell a
        // toggle from a press that merely clears the value.
        char expected;
    } const steps[] = {{0}, {1}, {0}};
    int presses = 0;
    for (Step const& s : steps)
    {
        scene.Press(*scene.on);
        ++presses;
        EXPECT_EQ(int(scene.smooth), int(s.expected)) << "press " << presses;
        // Exactly one notification for a whole press: if the button going down and its release
        // both notified, the count would already be 2 after the first round.
        EXPECT_EQ(changes.count, presses);
    }
    EXPECT_EQ(int(scene.snap), 0) << "the other box keeps its value";
    // A value set from outside shows at the next look.
    scene.snap = 1;
    // No event or repaint lies between the write to snap and this call, so GetCheck has to derive
    // the state from the bound value, not from a remembered one.
    EXPECT_EQ(scene.off->GetCheck(), NCheckBoxState::kOn);
}

TEST(CheckBoxWithInfo, TwoBoxesShowAsTheGoldenPicture)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    checkboxinfotest::Scene scene;
    scene.Paint();

    tooltest::TempFolder folder("zn_checkboxinfo_picture");
    std::string const picture = folder.path + "/checkboxwithinfo.png";
    // Stops the test here, since the next line dereferences the result of the same lookup.
    ASSERT_NE(NWindowSystemCocoa::Find(*scene.window), nullptr);
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // The order is the script's argv: picture, golden, update flag, then the rectangles. Only the
    // exact value "1" asks for an update; an unset variable or "yes" passes "0". The null test
    // must come first, as a std::string cannot be built from a null pointer.
    std::vector<std::string> args{picture, zntest::SourceDir() + "/tests/gui/widgets/pictures/checkboxwithinfo.png",
                                  update != nullptr && std::string(update) == "1" ? "1" : "0",
                                  checkboxinfotest::Scene::RectOf("on", *scene.on),
                                  checkboxinfotest::Scene::RectOf("off", *scene.off)};
    // The golden tail is appended to the same script, so the sys.exit(1) in kCheck ends the run
    // before the tail is reached. A picture that fails the band, left edge or centring checks
    // never gets as far as the golden step.
    tooltest::ToolResult const check =
        tooltest::RunPython(std::string(checkboxinfotest::kCheck) + tooltest::kPythonGoldenTail, args);
    EXPECT_EQ(check.status, 0) << check.output;
}
