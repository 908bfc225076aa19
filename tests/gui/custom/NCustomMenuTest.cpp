// The menu control as a person uses it: presses on its arrow zones and its middle, the
// wheel and keys, and what it paints (the value's text over its background). Pictures are
// compared with other renders of the same control, so a check names one rule each.
//
// Skins: /usr/bin/python3 scripts/gen/gen_custom_test_skins.py
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/custom/NCustomMenu.h"
#include "gui/menus/NMenu.h"
#include "params/access/NMultiParameter.h"
#include "testhost/NTestHost.h"
#include "tests/gui/custom/NCustomKnobTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/plugin/core/NMacroTestPlugin.h"

namespace
{
using customscene::Set;
using E = NSystemEventParams;

NColor const kGround(0, 0, 0, 255);
// The empty-text check packs this colour the way Pixels does and compares it with each pixel of a
// render over menu_bg, so it has to agree with that picture's one colour.
NColor const kBackground(120, 30, 90, 255);

// The checks lay the menu at (0, 0), so a window point and a point in the menu are the same
// numbers. The 300 x 200 window leaves room around the usual 192 x 96 menu.
class Scene : public customscene::Scene
{
public:
    Scene() : customscene::Scene("MenuChecks", "Menu checks", NVector2DT<int>(300, 200)) {}

    NBitmapRepository& Skins()
    {
        customskins::Register(repository, "menu_bg");
        return repository;
    }
    // Call this after LoadCustomDefinition, which sets the size that the layout and the reads of
    // the surface depend on, and before sending mouse events, which reach the menu through the
    // window.
    void Paint(NControl& control)
    {
        ShowOnce();
        Lay(control, NVector2DT<int>(0, 0));
        Repaint();
    }
    // The area's pixels, row by row.
    std::vector<uint32_t> Pixels(int w, int h)
    {
        std::vector<uint32_t> p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                NColor const c = At(x, y);
                // Packs to 0x00RRGGBB and drops alpha, so two renders compare by visible colour
                // only. The pixel at (x, y) ends up at index y * w + x.
                p.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return p;
    }
};

// A list value with fixed texts, or one fixed text.
class Value : public valuetest::ProbeValue
{
public:
    explicit Value(int count_, double ratio_ = 0.0) : ProbeValue(count_, ratio_) {}
    NStringT<60> GetText_() const override
    {
        return fixed ? NStringT<60>(const_cast<char*>(shown.c_str())) : ProbeValue::GetText_();
    }
    // While this is false, shown is ignored and the list's own text is used. A separate flag is
    // needed because an empty shown is a text of its own, which the background check relies on.
    bool fixed = false;
    std::string shown;
};

using customscene::Attr;
using customscene::Item;

// Counts change notifications; leaves the events it is in when it goes.
struct Counter : NEventTarget
{
    ~Counter() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

int Send(Scene& scene, int type, int x, int y, int flags = 0)
{
    return scene.Send(type, x, y, flags);
}

// Sends the wheel through the window's dispatcher rather than to the menu itself. The point (96,
// 48) is the middle of a 192 x 96 menu at (0, 0), so a menu of another size or place needs another
// point.
void Wheel(Scene& scene, int amount)
{
    NSystemEventParams e;
    e.control = scene.window.get();
    e.type = E::kWheel;
    e.x = 96;
    e.y = 48;
    e.wheel = amount;
    scene.window->EventDispatcher(e);
}

// What a menu of the given item shows for a value text.
std::vector<uint32_t> Render(std::vector<Attr> const& attributes, std::string const& text)
{
    // Each render has its own window, value and menu, so nothing carries over from one picture to
    // the next. The result has the menu's own size, so menus of different areas can never compare
    // equal.
    Scene scene;
    auto* value = new Value(0);
    value->fixed = true;
    value->shown = text;
    auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
    NXmlItem item = Item(attributes);
    menu->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*menu);
    return scene.Pixels(menu->size.x, menu->size.y);
}
} // namespace

// With a 192 x 96 menu and arrowwidth 32, x 0 to 31 steps back and x 161 to 191 steps forward; x
// 160, which is 192 - 32, still opens the menu. The vertical zones run the other way up: with
// arrowheight 20, y 0 to 19 steps forward and y 77 to 95 steps back, while y 76 still opens.
TEST(NCustomMenu, PressesStepInTheArrowZonesAndOpenTheMenuBetween)
{
    struct Case
    {
        char const* name;
        std::vector<Attr> attributes;
        int x, y;
        int step;   // -1 back, +1 forward, 0 the value-set menu
        int cursor; // over the point
    } const cases[] = {
        {"left edge steps back", {{"arrowwidth", "32"}}, 0, 48, -1, 4},
        {"last pixel of the left zone", {{"arrowwidth", "32"}}, 31, 48, -1, 4},
        {"first pixel after the left zone", {{"arrowwidth", "32"}}, 32, 48, 0, 0},
        {"last pixel before the right zone", {{"arrowwidth", "32"}}, 160, 48, 0, 0},
        {"first pixel of the right zone", {{"arrowwidth", "32"}}, 161, 48, 1, 4},
        {"right edge steps forward", {{"arrowwidth", "32"}}, 191, 48, 1, 4},
        {"without zones the middle of the left end opens", {}, 0, 48, 0, 0},
        {"vertical: bottom row steps back", {{"arrowheight", "20"}}, 96, 95, -1, 4},
        {"vertical: y 77 steps back", {{"arrowheight", "20"}}, 96, 77, -1, 4},
        {"vertical: y 76 opens", {{"arrowheight", "20"}}, 96, 76, 0, 0},
        {"vertical: y 20 opens", {{"arrowheight", "20"}}, 96, 20, 0, 0},
        {"vertical: y 19 steps forward", {{"arrowheight", "20"}}, 96, 19, 1, 4},
        {"vertical: top row steps forward", {{"arrowheight", "20"}}, 96, 0, 1, 4},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Half way through five entries is index 2, which leaves room for a step either way, so
        // the result is 2 + step without meeting an end of the list.
        auto* value = new Value(5, 0.5);
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
        // Declared after the scene, so it is destroyed first and takes its handler off OnChange
        // before the window goes.
        Counter changes;
        menu->OnChange.Add(&changes, &Counter::On);
        std::vector<Attr> attributes = c.attributes;
        attributes.push_back({"size", "192,96"});
        NXmlItem item = Item(attributes);
        menu->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*menu);
        EXPECT_EQ(menu->GetCursor(NVector2DT<int>(c.x, c.y), nullptr), c.cursor);
        EXPECT_EQ(Send(scene, E::kLeftDown, c.x, c.y), 1);
        EXPECT_EQ(value->Index(), 2 + c.step);
        EXPECT_EQ(menu->valueSetMenu != nullptr, c.step == 0);
        // A step notifies exactly once. Opening the menu changes no value yet, so it must not
        // notify.
        EXPECT_EQ(changes.count, c.step != 0 ? 1 : 0);
        Send(scene, E::kLeftUp, c.x, c.y);
    }
}

TEST(NCustomMenu, ClickSwitchWrapsAtBothEnds)
{
    struct Case
    {
        char const* name;
        int type;
        int from, to;
    } const cases[] = {
        {"left press at the last goes to the first", E::kLeftDown, 3, 0},
        {"left press steps forward", E::kLeftDown, 1, 2},
        {"right press at the first goes to the last", E::kRightDown, 0, 3},
        {"right press steps back", E::kRightDown, 2, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Four entries span the ratio in thirds, so from / 3.0 starts at the wanted index: 3 gives
        // 1.0, the last entry, and 1 gives 1/3, the second.
        auto* value = new Value(4, c.from / 3.0);
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
        NXmlItem item = Item({{"size", "192,96"}, {"clickswitch", "1"}, {"arrowwidth", "32"}});
        menu->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*menu);
        // The point lies between the two arrow zones, where a left press would open the menu if
        // clickswitch were not set.
        Send(scene, c.type, 96, 48);
        EXPECT_EQ(value->Index(), c.to);
        EXPECT_EQ(menu->valueSetMenu, nullptr);
    }
}

TEST(NCustomMenu, APressWithShiftOpensNoMenu)
{
    Scene scene;
    auto* value = new Value(4, 0.0);
    auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
    NXmlItem item = Item({{"size", "192,96"}, {"arrowwidth", "32"}});
    menu->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*menu);
    // The first press is in the middle, which opens the menu when Shift is not held; the second is
    // inside the left arrow zone.
    Send(scene, E::kLeftDown, 96, 48, E::kShift);
    Send(scene, E::kLeftDown, 5, 48, E::kShift);
    EXPECT_EQ(menu->valueSetMenu, nullptr);
    EXPECT_EQ(value->Index(), 0);
}

TEST(NCustomMenu, WheelAndArrowKeysStep)
{
    struct Case
    {
        // One step for each full 120 units: 360 gives 3 and -250 gives -2. A smaller amount still
        // counts as one step in its direction, so 40 gives 1 and -40 gives -1.
        int wheel;
        int steps;
    } const cases[] = {{40, 1}, {-40, -1}, {120, 1}, {360, 3}, {-250, -2}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.wheel);
        Scene scene;
        auto* value = new Value(0, 0.5);
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
        NXmlItem item = Item({{"size", "192,96"}});
        menu->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*menu);
        Wheel(scene, c.wheel);
        // The list must hold a single entry: an amount of 360 arrives as one increment of 3, not
        // as three increments of 1.
        EXPECT_EQ(value->increments, std::vector<int>{c.steps});
    }
    Scene scene;
    auto* value = new Value(5, 0.5);
    auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), value, 1);
    NXmlItem item = Item({{"size", "192,96"}});
    menu->LoadCustomDefinition(item, &scene.Skins());
    scene.Paint(*menu);
    NSystemEventParams e;
    // Keys go straight to the menu's Event, so this part does not depend on which control the
    // window would send them to. The same event is reused with only its key changed: from index 2,
    // Up leads to 3 and two Downs lead to 1.
    e.control = menu;
    e.type = E::kKeyDown;
    e.key = NKeyCode::kUp;
    EXPECT_EQ(menu->Event(e), 1);
    EXPECT_EQ(value->Index(), 3);
    e.key = NKeyCode::kDown;
    menu->Event(e);
    menu->Event(e);
    EXPECT_EQ(value->Index(), 1);
    e.key = NKeyCode::kReturn;
    EXPECT_EQ(menu->Event(e), 1);
    EXPECT_NE(menu->valueSetMenu, nullptr) << "Return opens the values of a discrete value";
}

TEST(NCustomMenu, SizeComesFromTheImageOrTheRequiredSize)
{
    {
        Scene scene;
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), new Value(2), 1);
        // The picture's 192 x 96 wins over the size attribute when both are given.
        NXmlItem item = Item({{"image", "menu_bg"}, {"size", "10,10"}});
        menu->LoadCustomDefinition(item, &scene.Skins());
        EXPECT_EQ(menu->size, NVector2DT<int>(192, 96));
    }
    {
        Scene scene;
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), new Value(2), 1);
        // A semicolon separates the two numbers as well as a comma does.
        NXmlItem item = Item({{"size", "50;20"}});
        menu->LoadCustomDefinition(item, &scene.Skins());
        EXPECT_EQ(menu->size, NVector2DT<int>(50, 20));
    }
    Scene scene;
    auto* menu = new NCustomMenu(*scene.window, NStringT<60>("m"), new Value(2), 1);
    // This name is never registered, so the picture supplies no size and the load falls back to
    // the size attribute. That is missing too, and it is what the error names.
    NXmlItem item = Item({{"image", "no_such_picture"}});
    try
    {
        menu->LoadCustomDefinition(item, &scene.Skins());
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(ToStdAscii(e.message), "Could not find required attribute (size).");
    }
}

TEST(NCustomMenu, HideCategoryDropsTheTextUpToTheFirstMark)
{
    std::vector<Attr> const plain = {{"size", "192,40"}, {"color", "FFFFFFFF"}, {"fontheight", "16"}};
    std::vector<Attr> hiding = plain;
    hiding.push_back({"hidecategory", "1"});
    std::vector<uint32_t> const echo = Render(plain, "Echo");
    EXPECT_EQ(Render(hiding, "Delay # Echo"), echo);
    // Without hidecategory the mark is still not drawn: the text looks like the same words with
    // one space between them.
    EXPECT_EQ(Render(plain, "Delay # Echo"), Render(plain, "Delay Echo"));
    // Guards the comparisons above, which would also hold if no text were painted at all.
    EXPECT_NE(Render(plain, "Delay Echo"), echo);
}

TEST(NCustomMenu, AnEmptyTextDrawsOnlyTheBackground)
{
    std::vector<Attr> const attributes = {
        {"image", "menu_bg"},           {"color", "FFFFFFFF"}, {"showarrows", "1"}, {"arrowcolor", "FFFF00FF"},
        {"arrowfillcolor", "00FFFFFF"}, {"arroww", "10"},      {"arrowh", "8"},     {"arrowx", "4"}};
    std::vector<uint32_t> const empty = Render(attributes, "");
    uint32_t const background = uint32_t(kBackground.r) << 16 | uint32_t(kBackground.g) << 8 | kBackground.b;
    EXPECT_EQ(empty, std::vector<uint32_t>(empty.size(), background));
    // With a text the arrows show: the left arrow's fill at (8, 47).
    std::vector<uint32_t> const shown = Render(attributes, "Echo");
    EXPECT_EQ(shown[47 * 192 + 8], 0x00FFFFu);
    // The right arrow mirrors the left one: column 192 - 1 - 8 = 183 in the same row.
    EXPECT_EQ(shown[47 * 192 + 192 - 1 - 8], 0x00FFFFu);
}

TEST(NCustomMenu, ArrowsWithoutColoursAreInvisible)
{
    // The text colour has zero alpha, so the text leaves no trace and only the arrows could make
    // the two renders differ. The text itself must not be empty, because an empty one suppresses
    // the arrows anyway.
    std::vector<Attr> const bare = {{"image", "menu_bg"}, {"color", "00000000"}};
    std::vector<Attr> arrows = bare;
    for (Attr a : {Attr{"showarrows", "1"}, Attr{"arroww", "10"}, Attr{"arrowh", "8"}, Attr{"arrowx", "4"}})
        arrows.push_back(a);
    EXPECT_EQ(Render(arrows, "Echo"), Render(bare, "Echo"));
}

TEST(NCustomMenu, ChoosingABankMovesTheMacroControl)
{
    auto* plugin = new NMacroTestPlugin;
    NTestHost host(plugin);
    NMultiParameter& mp = *plugin->multiParameters[0];
    mp.Mode = NMultiParameterMode::kBanks;
    mp.SetBankCount(4);
    mp.UpdateBankNames();
    NValue* const list = mp.InitializeSwitcherList(mp.Editor().SwitcherContents, mp.Editor().SwitcherValue);
    ASSERT_NE(list, nullptr);
    // Four banks have indices 0 to 3, so half way is 1.5, which lands on 2. Starting away from 0
    // makes the later move to the first bank a real change.
    ASSERT_EQ(mp.Editor().SwitcherValue->GetIndex(), 2) << "the macro control starts half way";
    {
        // The inner block ends the scene before the host declared outside it, so the macro control
        // that the menu's OnChange calls outlives the window.
        Scene scene;
        auto* menu = new NCustomMenu(*scene.window, NStringT<60>("1"), list, 1);
        // As the editor links it.
        menu->OnChange.Add(&mp, &NMultiParameter::OnMultiParameterBankSwitcherChanged);
        NXmlItem item = Item({{"size", "192,96"}, {"arrowwidth", "32"}});
        menu->LoadCustomDefinition(item, &scene.Skins());
        scene.Paint(*menu);
        Send(scene, E::kLeftDown, 96, 48);
        ASSERT_NE(menu->valueSetMenu, nullptr);
        // The popup closes with the first bank chosen.
        menu->valueSetMenu->resultID = 0;
        NOnNotifyParams closed(menu->valueSetMenu, 0);
        menu->ShowValueSetMenuHandler(closed);
        EXPECT_EQ(mp.Editor().SwitcherValue->GetIndex(), 0);
        // The choice has to travel from the menu through OnChange to the macro control, so both
        // the switcher's index and the macro control's own value are checked.
        EXPECT_DOUBLE_EQ(mp.value.GetValue()->GetRatio(), 0.0) << "bank 1 of 4";
        // The forward zone moves on to the second bank.
        Send(scene, E::kLeftDown, 180, 48);
        // The second of four banks is index 1 of 0 to 3, hence a ratio of 1/3.
        EXPECT_NEAR(mp.value.GetValue()->GetRatio(), 1.0 / 3.0, 1e-9);
        mp.DestroyActiveControlsCustom();
    }
}
