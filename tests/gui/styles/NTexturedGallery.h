#pragma once

// The textured style's gallery: one window of 1200 x 800 standard units holding, on the
// left, a row for every control kind the style paints, each in the seven states its
// painters choose among (normal, focused, hl, focusedhl, clicked, clickedhl, disabled);
// on the right a showcase of what a state alone does not show: captions of the three
// sizes with user caption buttons, knobs at 0, 0.5 and 1 and a bipolar one, trackers with
// a selection, a value button and a pointer, a progress bar, check boxes on, off and
// grayed, a radio button, scroll bars on a light and on a dark panel, a list with
// selected and cursor rows, a tree with an expanded and a collapsed node, a tab set, a
// menu bar and a splitter. Painted by the built-in package. Shared by the gallery tests
// and the benchmarks, so it uses no test framework.
//
// Hover and press are the tree's own flags set on the cell (the mouse-inside flag, the
// left-pressed flag, a button's pushed flag), with the flags that let a kind show them,
// so every kind shows every state the style can pick. Focus is one control per window:
// a paint shows it on one cell, and Picture() takes each focused cell from a paint where
// that cell holds it. Main thread only; building allocates.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NTabSet.h"
#include "gui/lists/NTreeControl.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMenuBar.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NSelector.h"
#include "gui/widgets/NSplitter.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "gui/widgets/NValueButton.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "params/values/NValueNumber.h"
#include "tests/gui/widgets/NWidgetGallery.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace texturedgallery
{
// The columns, in the order of the style's state painters.
enum State : int
{
    kNormal = 0,
    kFocused = 1,
    kHighlighted = 2,
    kFocusedHighlighted = 3,
    kClicked = 4,
    kClickedHighlighted = 5,
    kDisabled = 6,
    kStateCount = 7,
};
inline constexpr char const* kStateNames[kStateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                         "clicked", "clickedhl", "disabled"};

// The window in standard units; the pixels follow the DPI factor.
inline constexpr int kWidth = 1200;
inline constexpr int kHeight = 800;

using Manager = widgetgallery::Manager;
using Screens = widgetgallery::Screens;

struct Row
{
    std::string kind;
    NControl* cells[kStateCount] = {};
    int top = 0;
    int height = 0;
};

// One control of the showcase, by what it shows.
struct Showcase
{
    std::string name;
    NControl* control = nullptr;
};

namespace detail
{
using Number = NValueNumber<double, double, 0, 0>;
using Steps = NValueNumber<int, int, 1, 0>;
using Id = NStringT<60>;

inline Number* OwnValue(double at, double low = 0.0, double high = 1.0)
{
    return new Number(NTypeStorage<double, double>(at), low, high);
}

inline NContent Text(char const* text)
{
    return NContent(text, NSet<char>());
}

// A bare control of a kind: the kinds that are containers paint from their type alone.
inline NControl* Plain(NControl& parent, Id const& id, NControlType::Enum type)
{
    auto* const c = new NControl(parent, id);
    c->controlType = type;
    return c;
}

inline void LoadXml(NXmlItem& item, std::string const& text)
{
    std::string copy = text;
    NMemoryStream in;
    in.Attach(copy.data(), static_cast<long long>(copy.size()));
    item.LoadXML(in);
}

// A kind of the state grid: its row's name, its cell size in standard units and how to
// make one.
struct Kind
{
    char const* name;
    int width;
    int height;
    NControl* (*make)(NControl& parent, Id const& id);
};

inline std::vector<Kind> const& Kinds()
{
    static std::vector<Kind> const kinds = {
        {"window", 96, 24, [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kWindow); }},
        {"panel", 96, 24, [](NControl& p, Id const& id) -> NControl* { return new NPanel(p, id, 1); }},
        {"control", 96, 24, [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kControl); }},
        {"display", 96, 24, [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kDisplay); }},
        {"editor", 96, 24, [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kEditor); }},
        {"menu", 96, 24, [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kMenu); }},
        {"edit", 96, 20, [](NControl& p, Id const& id) -> NControl* { return new NEdit(p, id, Id("Edit"), 0); }},
        {"button", 96, 24,
         [](NControl& p, Id const& id) -> NControl* { return new NButton(p, id, NButton::Preset::kOk); }},
        {"caption button", 18, 18,
         [](NControl& p, Id const& id) { return Plain(p, id, NControlType::kCaptionbutton); }},
        {"check box", 96, 18,
         [](NControl& p, Id const& id) -> NControl* {
             return new NCheckBox(p, id, Text("Check"), NTypeStorage<char, char>(char(1)));
         }},
        {"tracker", 96, 20,
         [](NControl& p, Id const& id) -> NControl* { return new NTracker(p, id, OwnValue(0.4), 1, nullptr, 0); }},
        {"vertical tracker", 30, 48,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const t = new NVTracker(p, id);
             t->SetValue(OwnValue(0.3), 1);
             return t;
         }},
        {"knob", 60, 40,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const k = new NKnob(p, id, OwnValue(0.25), 1);
             k->SetLabelContent(Text("Knob"));
             return k;
         }},
        {"rotator", 60, 40,
         [](NControl& p, Id const& id) -> NControl* { return new NRotator(p, id, OwnValue(0.75), 1); }},
        {"horizontal scroll bar", 96, 16,
         [](NControl& p, Id const& id) -> NControl* {
             return new NScrollBar(p, id, NOrientation::Horizontal, 0, 100, 30, 25);
         }},
        {"vertical scroll bar", 16, 48,
         [](NControl& p, Id const& id) -> NControl* {
             return new NScrollBar(p, id, NOrientation::Vertical, 0, 100, 30, 25);
         }},
        {"switcher", 96, 20,
         [](NControl& p, Id const& id) -> NControl* {
             return new NSwitcher(p, id, new Steps(NTypeStorage<int, int>(1), 0, 3), 1, 1);
         }},
        {"value", 96, 20,
         [](NControl& p, Id const& id) -> NControl* { return new NValueButton(p, id, OwnValue(0.6), 1); }},
        {"selector", 96, 20,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const s = new NSelector(p, id);
             for (char const* item : {"A", "B", "C"})
                 s->AddItem(Text(item));
             s->SetFixedColumns(3);
             s->SetSelected(NTypeStorage<int, int>(1), 0);
             return s;
         }},
        {"progress bar", 96, 16,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const b = new NProgressBar(p, id);
             b->value = 42.0;
             return b;
         }},
        {"tab set", 96, 24,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const t = new NTabSet(p, id, 1);
             for (char const* text : {"A", "B", "C"})
                 t->AddButton(Text(text), nullptr);
             t->SetSelected(NTypeStorage<int, int>(1), 0);
             return t;
         }},
        {"menu bar", 96, 22,
         [](NControl& p, Id const& id) -> NControl* {
             auto* const bar = new NMenuBar(p, id);
             for (char const* title : {"File", "Edit"})
             {
                 auto* const menu = new NMenu(*bar, Id(title));
                 menu->GetList().Add(new NMenuItem(Id("Open"), Id(), NStdIcon::Enum(-1), 1));
                 bar->AddItem(Text(title), menu, 1, 1);
             }
             return bar;
         }},
    };
    return kinds;
}

inline char const* const kTree = R"(<treecontrol showroot="1" checkboxes="1">
  <item text="Root">
    <item text="Expanded"><item text="Child"/><item text="Grayed" check="2"/></item>
    <item text="Collapsed" open="0" check="1"><item text="Hidden"/></item>
  </item>
</treecontrol>)";
} // namespace detail

class Gallery
{
public:
    // Builds, shows and lays out the window at (left, top) on the registered window
    // system, the style initialised at the main DPI factor of now. Allocates.
    explicit Gallery(NWindowSystemCocoa& system_, NVector2DT<int> const& at = NVector2DT<int>(40, 40)) : system(system_)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        style.Initialize(module);
        margin = Standard(6);
        window = std::make_unique<NControl>();
        window->id = NStringT<60>("textured gallery");
        window->style = &style;
        window->size = NVector2DT<int>(Standard(kWidth), style.ConvertStandardY(kHeight));
        AddRows();
        AddShowcase();
        system.CreateWindowControl(*window, NStringT<60>("Textured gallery"), 0, at, window->size, 0);
        window->SetA(NControl::kAutoDetectMinimalSizeX, false);
        window->SetA(NControl::kAutoDetectMinimalSizeY, false);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->FirstInitialize();
        Place();
        SetStates();
        system.Show(*window);
        // One focused cell in a plain paint, so that a single picture shows focus too.
        FocusFirst();
        Paint();
    }
    ~Gallery()
    {
        if (NWindowSystemCocoa::Find(*window) != nullptr)
            system.DestroyWindowControl(*window);
        window.reset();
    }
    Gallery(Gallery const&) = delete;
    Gallery& operator=(Gallery const&) = delete;

    // Invalidates the whole window and paints it now.
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // The window as it is painted now; false when the system has none.
    bool Screenshot(NBitmap& out) { return system.GetScreenshot(*window, out); }
    // The gallery's picture: one paint, with each row's focused cells taken from a paint
    // where that cell holds the focus. The focus ends where it began.
    bool Picture(NBitmap& out)
    {
        if (!Screenshot(out))
            return false;
        for (Row const& row : rows)
            for (int state : {kFocused, kFocusedHighlighted})
            {
                row.cells[state]->SetFocus();
                if (!TakeCell(out, row.cells[state]))
                    return false;
            }
        FocusFirst();
        Paint();
        return true;
    }

    NControl& Window() noexcept { return *window; }
    NTexturedStyle& Style() noexcept { return style; }
    NVector2DT<int> Size() const noexcept { return window->size; }
    // A control's rectangle in window pixels.
    static NRectT<int> RectOf(NControl const& c)
    {
        return NRectT<int>(c.originInWindow.x, c.originInWindow.y, c.originInWindow.x + c.size.x - 1,
                           c.originInWindow.y + c.size.y - 1);
    }
    // Every control under the window, the window left out.
    int ControlCount() const { return Count(*window) - 1; }

    std::vector<Row> rows;
    std::vector<Showcase> showcase;

private:
    // The focus on the first row whose kind takes it, in its focusedhl column.
    void FocusFirst()
    {
        for (Row const& row : rows)
            if (row.cells[kFocusedHighlighted]->IsFocusable())
            {
                row.cells[kFocusedHighlighted]->SetFocus();
                return;
            }
    }

    int Standard(int units) { return style.ConvertStandardX(units); }
    int StandardY(int units) { return style.ConvertStandardY(units); }

    static int Count(NControl& c)
    {
        int n = 1;
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            n += Count(*c.GetSubControl(i));
        return n;
    }

    void AddRows()
    {
        int const pitch = Standard(102);
        int top = margin;
        for (detail::Kind const& k : detail::Kinds())
        {
            Row row;
            row.kind = k.name;
            row.top = top;
            row.height = StandardY(k.height);
            for (int s = 0; s < kStateCount; ++s)
            {
                std::string const id = std::string(k.name) + " " + kStateNames[s];
                // A copy of the bytes: a string made from char const* keeps the pointer.
                NControl* const c = k.make(*window, NStringT<60>(const_cast<char*>(id.c_str())));
                c->size = NVector2DT<int>(Standard(k.width), row.height);
                c->position = NVector2DT<int>(margin + s * pitch, top);
                row.cells[s] = c;
            }
            top += row.height + margin;
            rows.push_back(row);
        }
    }

    // Places c at standard units (x, y) of its parent with size (w, h), and names it.
    template <class C>
    C* Put(std::string const& name, C* c, int x, int y, int w, int h, bool listed = true)
    {
        // Through the control: a scroll bar's own position is its value.
        NControl& control = *c;
        control.position = NVector2DT<int>(Standard(x), StandardY(y));
        control.size = NVector2DT<int>(Standard(w), StandardY(h));
        if (listed)
            showcase.push_back(Showcase{name, c});
        return c;
    }

    void AddShowcase()
    {
        using detail::Id;
        using detail::OwnValue;
        using detail::Text;
        NControl& w = *window;
        int const left = 730;
        // Captions of the three sizes, each with two caption buttons of the user's.
        NCaptionType::Enum const sizes[] = {NCaptionType::kSmall, NCaptionType::kNormal, NCaptionType::kLarge};
        char const* const titles[] = {"Small", "Normal", "Large"};
        for (int i = 0; i < 3; ++i)
        {
            auto* const p =
                Put(std::string("caption ") + titles[i], new NPanel(w, Id(titles[i]), 1), left + i * 156, 6, 150, 70);
            p->SetCaption(Id(titles[i]), sizes[i]);
            p->captionButtons.Add(new NCaptionButton(Id("pin"), Text("P"), 1, NTypeStorage<char, char>(char(1))));
            p->captionButtons.Add(new NCaptionButton(Id("more"), Text("M"), 0, NTypeStorage<char, char>(char(0))));
        }
        // Knobs at both ends, in the middle, and a bipolar one whose arc starts at its centre.
        struct KnobAt
        {
            char const* name;
            double value, low, high, origin;
        } const knobs[] = {{"knob 0", 0.0, 0.0, 1.0, 0.0},
                           {"knob 0.5", 0.5, 0.0, 1.0, 0.0},
                           {"knob 1", 1.0, 0.0, 1.0, 0.0},
                           {"knob bipolar", 0.5, -1.0, 1.0, 0.0}};
        for (int i = 0; i < 4; ++i)
        {
            detail::Number* const v = OwnValue(knobs[i].value, knobs[i].low, knobs[i].high);
            v->origin = knobs[i].origin;
            auto* const k = Put(knobs[i].name, new NKnob(w, Id(knobs[i].name), v, 1), left + i * 116, 82, 110, 48);
            k->SetLabelContent(Text(knobs[i].name));
        }
        // Trackers: a selection between two values, one with its value button, one with its
        // pointer only.
        Put("tracker selection", new NTracker(w, Id("selection"), OwnValue(0.2), 1, OwnValue(0.7), 1), left, 136, 150,
            20);
        Put("tracker value button", new NTracker(w, Id("value button"), OwnValue(0.6), 1, nullptr, 0), left + 156, 136,
            150, 20);
        auto* const pointer = Put("tracker pointer", new NTracker(w, Id("pointer"), OwnValue(0.3), 1, nullptr, 0),
                                  left + 312, 136, 150, 20);
        pointer->SetFlag(NControlValue::kStyledTrackerArea, false);
        // Check boxes on, off and grayed, and a radio button.
        char const* const checks[] = {"check on", "check off", "check grayed"};
        for (int i = 0; i < 3; ++i)
            Put(checks[i],
                new NCheckBox(w, Id(checks[i]), Text(checks[i]),
                              NTypeStorage<char, char>(char(i == 0   ? 1
                                                            : i == 1 ? 0
                                                                     : 2))),
                left + i * 116, 162, 110, 18);
        auto* const radio =
            Put("radio", new NCheckBox(w, Id("radio"), Text("Radio"), NTypeStorage<char, char>(char(1))), left + 348,
                162, 110, 18);
        radio->SetBehaviour(NCheckBox::kRadioButton, true);
        auto* const progress = Put("progress bar", new NProgressBar(w, Id("progress")), left, 186, 462, 16);
        progress->value = 65.0;
        // Scroll bars on a light and on a dark panel, for the inversion the panel sets up.
        NColor const shades[] = {NColor(0xE8, 0xE8, 0xE8, 255), NColor(0x28, 0x28, 0x30, 255)};
        char const* const shadeNames[] = {"light", "dark"};
        for (int i = 0; i < 2; ++i)
        {
            auto* const panel = Put(std::string("scroll bars on ") + shadeNames[i] + " panel",
                                    new NPanel(w, Id(shadeNames[i]), 1), left + i * 234, 208, 228, 60);
            panel->colorize = shades[i];
            Put("", new NScrollBar(*panel, Id("h"), NOrientation::Horizontal, 0, 100, 40, 20), 6, 38, 190, 16, false);
            Put("", new NScrollBar(*panel, Id("v"), NOrientation::Vertical, 0, 100, 10, 30), 204, 6, 16, 48, false);
        }
        // A list with marked rows and the cursor on another.
        auto* const list = Put("list", new NListBoxT<NList<NListBoxStringItem, 0>>(w, Id("list")), left, 274, 220, 120);
        for (char const* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
            list->GetList().Add(new NListBoxStringItem(Id(name)));
        list->SetFlag(NListBoxFlags::MultiSelect, true);
        list->SetSelected(NTypeStorage<int, int>(4), 0);
        list->SetSelected(1, 1, 0);
        list->SetSelected(2, 1, 0);
        // A tree with an expanded and a collapsed node.
        auto* const tree = Put("tree", new NTreeControl(w, Id("tree")), left + 226, 274, 236, 120);
        NXmlItem definition;
        detail::LoadXml(definition, detail::kTree);
        tree->LoadDefinition(definition);
        auto* const tabs = Put("tab set", new NTabSet(w, Id("tabs"), 1), left, 400, 462, 24);
        for (char const* text : {"Alpha", "Beta", "Gamma", "Delta"})
            tabs->AddButton(Text(text), nullptr);
        tabs->SetSelected(NTypeStorage<int, int>(1), 0);
        auto* const bar = Put("menu bar", new NMenuBar(w, Id("menubar")), left, 430, 462, 22);
        for (char const* title : {"File", "Edit", "View", "Help"})
        {
            auto* const menu = new NMenu(*bar, Id(title));
            menu->GetList().Add(new NMenuItem(Id("Open"), Id(), NStdIcon::Enum(-1), 1));
            bar->AddItem(Text(title), menu, 1, 1);
        }
        // A splitter of two by two panes: bars in both directions.
        auto* const splitter = Put("splitter", new NSplitter(w, Id("splitter"), 1), left, 458, 462, 160);
        splitter->SetCount(NVector2DT<int>(2, 2));
        for (int i = 0; i < 4; ++i)
        {
            std::string const pane = "pane " + std::to_string(i);
            splitter->SetCell(NVector2DT<int>(i % 2, i / 2), new NPanel(*splitter, Id(pane.c_str()), 1));
        }
    }

    // Lays each control out inside the size it was given, then the window's positions.
    void Place()
    {
        for (int i = 0; i < window->GetSubControlCount(); ++i)
        {
            NControl& c = *window->GetSubControl(i);
            NVector2DT<int> const position = c.position;
            NVector2DT<int> const size = c.size;
            c.DetectMinimalSize();
            c.size = size;
            c.position = position;
            c.ExecuteLayout();
        }
        PlaceTree(*window);
    }

    void PlaceTree(NControl& c)
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        if (!c.IsTopLevel())
            c.originInWindow = c.GetParent()->originInWindow + c.position;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        c.clickRect = c.hitRect;
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            PlaceTree(*c.GetSubControl(i));
    }

    void SetStates()
    {
        for (Row& row : rows)
            for (int s = 0; s < kStateCount; ++s)
            {
                NControl& c = *row.cells[s];
                bool const hover = s == kHighlighted || s == kFocusedHighlighted || s == kClickedHighlighted;
                bool const press = s == kClicked || s == kClickedHighlighted;
                c.SetA(NControl::kShowsHover, true);
                c.SetA(NControl::kShowsPressed, true);
                c.SetB(NControl::kMouseInside, hover);
                c.SetA(NControl::kLeftPressed, press);
                if (auto* const button = dynamic_cast<NButton*>(&c))
                    button->SetFlag(NButton::kPushedByMouse, press);
                if (s == kDisabled)
                    c.SetEnabled(0);
            }
    }

    bool TakeCell(NBitmap& out, NControl* cell)
    {
        NBitmap shot;
        if (!Screenshot(shot) || shot.GetSize() != out.GetSize())
            return false;
        NRectT<int> const r = RectOf(*cell);
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                out.Pixel(x, y) = shot.Pixel(x, y);
        return true;
    }

    NWindowSystemCocoa& system;
    NTexturedStyle style;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    int margin = 0;
};
} // namespace texturedgallery
