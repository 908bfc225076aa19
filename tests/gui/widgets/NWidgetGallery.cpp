/*
 * Builds a window with one row per widget kind and one column per state, and renders it into a
 * single picture. The constructor makes the cells, creates the window, places the controls by
 * hand, and sets the pressed and disabled states. Picture starts from a screenshot of the whole
 * window; hover and focus belong to one widget at a time, so it then repaints for each row and
 * copies just that cell. Manager and Screens change process-wide window settings and put them back
 * when destroyed.
 */
#include "tests/gui/widgets/NWidgetGallery.h"

#include <cmath>
#include <functional>

#include "base/keywords/NControlKeywords.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NKnob.h"
#include "gui/basics/NControlContent.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/basics/NScrollBar.h"
#include "gui/widgets/NSelector.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "gui/widgets/NValueButton.h"
#include "gui/widgets/NZoomer.h"
#include "gui/windows/NHeadlessBackend.h"
#include "params/values/NValueNumber.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace widgetgallery
{
namespace
{
using Number = NValueNumber<double, double, 0, 0>;
using States = NValueNumber<int, int, 1, 0>;

// A value of its own at the given ratio of 0..1, owned by the control it is given to.
Number* OwnValue(double at)
{
    return new Number(NTypeStorage<double, double>(at), 0.0, 1.0);
}

NContent Text(char const* text)
{
    return NContent(text, NSet<char>());
}

// One widget kind: its row's name, its cell size in standard units and how to make it.
// Each cell holds at least the widget's minimal size in the built-in package at factor 1
// (borders, pointers and text lines included), so nothing is clipped by its cell.
struct Kind
{
    char const* name;
    int width;
    int height;
    std::function<NControl*(NControl& parent, NStringT<60> const& id)> make;
};

// The order of this list is the order of the rows from top to bottom, so a new kind moves all rows
// below it. A kind wider than 112 units would run into the next column, because the Gallery
// constructor uses that width for its columns.
std::vector<Kind> Kinds()
{
    using Id = NStringT<60>;
    return {
        {"static", 90, 17, [](NControl& p, Id const& id) { return new NStatic(p, id, Text("Static"), 0); }},
        {"label", 90, 17, [](NControl& p, Id const& id) { return new NLabel(p, id, Text("Label")); }},
        {"colour box", 40, 16,
         [](NControl& p, Id const& id) {
             auto* b = new NColorBox(p, id);
             b->color = NColor(200, 60, 40, 255);
             return b;
         }},
        {"panel", 90, 20, [](NControl& p, Id const& id) { return new NPanel(p, id, 1); }},
        {"button", 90, 30, [](NControl& p, Id const& id) { return new NButton(p, id, NButton::Preset::kOk); }},
        {"repeater button", 90, 23,
         [](NControl& p, Id const& id) { return new NRepeaterButton(p, id, Text("Repeat"), NButton::ClickHandler()); }},
        {"button with info", 90, 40,
         [](NControl& p, Id const& id) {
             return new NButtonWithInfo(p, id, NStringT<60>("Title"), NStringT<60>("Info line"));
         }},
        {"knob", 90, 32,
         [](NControl& p, Id const& id) {
             auto* k = new NKnob(p, id, OwnValue(0.25), 1);
             k->SetLabelContent(Text("Knob"));
             return k;
         }},
        {"value button", 60, 21, [](NControl& p, Id const& id) { return new NValueButton(p, id, OwnValue(0.6), 1); }},
        {"tracker", 112, 31,
         [](NControl& p, Id const& id) { return new NTracker(p, id, OwnValue(0.4), 1, nullptr, 0); }},
        {"interval tracker", 112, 31,
         [](NControl& p, Id const& id) { return new NTracker(p, id, OwnValue(0.2), 1, OwnValue(0.7), 1); }},
        // Wide enough for its value; shorter than its minimal travel (94), so that the
        // gallery still fits the screen at factor 2.
        {"vertical tracker", 56, 64,
         [](NControl& p, Id const& id) {
             auto* t = new NVTracker(p, id);
             t->SetValue(OwnValue(0.3), 1);
             return t;
         }},
        {"switcher", 90, 21,
         [](NControl& p, Id const& id) {
             return new NSwitcher(p, id, new States(NTypeStorage<int, int>(1), 0, 3), 1, 1);
         }},
        {"selector", 90, 23,
         [](NControl& p, Id const& id) {
             auto* sel = new NSelector(p, id);
             for (char const* item : {"A", "B", "C"})
                 sel->AddItem(Text(item));
             sel->SetFixedColumns(3);
             sel->SetSelected(NTypeStorage<int, int>(1), 0);
             return sel;
         }},
        {"check box", 90, 19,
         [](NControl& p, Id const& id) {
             return new NCheckBox(p, id, Text("Check"), NTypeStorage<char, char>(char(1)));
         }},
        {"scroll bar", 90, 14,
         [](NControl& p, Id const& id) { return new NScrollBar(p, id, NOrientation::Horizontal, 0, 100, 30, 25); }},
        {"zoomer", 112, 16,
         [](NControl& p, Id const& id) {
             auto* z = new NZoomer(p, id, NOrientation::Horizontal, 0.0, 1.0, NSet<char>(char(1 | 2 | 4 | 8)), 0.1);
             z->SetAll(0.0, 1.0, 0.2, 0.5, 0);
             return z;
         }},
        {"progress bar", 90, 21,
         [](NControl& p, Id const& id) {
             auto* b = new NProgressBar(p, id);
             b->value = 42.0;
             return b;
         }},
    };
}
} // namespace

Manager::Manager() : previous(NWindowManager::Get())
{
    NWindowManager::Register(this);
    system.Initialize(*this);
}

Manager::~Manager()
{
    // Nested managers have to end in reverse order of their creation; otherwise one that is
    // already destroyed would be registered again.
    NWindowManager::Register(previous);
}

Screens::Screens(double factor) : savedHdpi(NWindowSwitches::EnableHDPI)
{
    for (NHeadlessScreen& s : NHeadlessBackend::Get().screens)
    {
        // Saved in the order of the screens, because the destructor restores the scales by index.
        saved.push_back(s.backingScale);
        s.backingScale = factor;
    }
    NWindowSwitches::EnableHDPI = 1;
}

Screens::~Screens()
{
    std::vector<NHeadlessScreen>& screens = NHeadlessBackend::Get().screens;
    // Bounded by both lists, in case the number of screens has changed since the constructor ran.
    for (size_t i = 0; i < screens.size() && i < saved.size(); ++i)
        screens[i].backingScale = saved[i];
    NWindowSwitches::EnableHDPI = savedHdpi;
}

Gallery::Gallery(NWindowSystemCocoa& system_, NVector2DT<int> const& at) : system(system_)
{
    NInstallBuiltInStylePackage();
    NRegisterContentPainter();
    // Has to come before the sizes below, since Standard and AddRows convert their units through
    // the style.
    style.Initialize(module);
    // Compact, so that the window fits a 1280 x 1024 screen at factor 2.
    margin = Standard(2);
    cellWidth = Standard(112);

    window = std::make_unique<NControl>();
    window->id = NStringT<60>("gallery");
    window->style = &style;
    AddRows();
    // Each row overwrites the height, so the last one decides: its bottom edge plus a margin.
    // Without rows a single margin remains.
    int height = margin;
    for (Row const& r : rows)
        height = r.top + r.height + margin;
    window->size = NVector2DT<int>(margin + kStateCount * (cellWidth + margin), height);
    system.CreateWindowControl(*window, NStringT<60>("Widget gallery"), 0, at, window->size, 0);
    // A window of the size given: neither measured nor centred.
    window->SetA(NControl::kAutoDetectMinimalSizeX, false);
    window->SetA(NControl::kAutoDetectMinimalSizeY, false);
    window->SetB(NControl::kMoveToScreenCenter, false);
    window->FirstInitialize();
    PlaceCells();
    // Done before the window is shown, so that its first painting already has the pressed and
    // disabled cells.
    SetStates();
    system.Show(*window);
    Paint();
}

Gallery::~Gallery()
{
    // The window system may no longer know the window, and then only the control is left to
    // delete.
    if (NWindowSystemCocoa::Find(*window) != nullptr)
        system.DestroyWindowControl(*window);
    // Deleted here and not with the other members, so that the style and module it uses are still
    // alive.
    window.reset();
}

int Gallery::Standard(int units)
{
    return style.ConvertStandardX(units);
}

void Gallery::AddRows()
{
    int top = margin;
    for (Kind const& k : Kinds())
    {
        Row row;
        row.kind = k.name;
        row.top = top;
        row.height = style.ConvertStandardY(k.height);
        // Every state gets a widget of its own, with the state's name in its id, so that setting
        // one cell's state leaves the others in the row alone.
        for (int s = 0; s < kStateCount; ++s)
        {
            NStringT<60> id(k.name);
            id << NStringT<60>(" ") << NStringT<60>(kStateNames[s]);
            NControl* const c = k.make(*window, id);
            c->size = NVector2DT<int>(Standard(k.width), row.height);
            row.cells[s] = c;
        }
        // Found by the name given in Kinds: if that row is renamed, knob is no longer set here.
        // The cast relies on that row's maker creating an NKnob.
        if (row.kind == "knob")
            knob = static_cast<NKnob*>(row.cells[kNormal]);
        top += row.height + margin;
        rows.push_back(row);
    }
}

NRectT<int> Gallery::CellRect(Row const& row, int state) const
{
    // With a margin of 4, a cellWidth of 224 and a cell 180 wide, state 1 starts at 4 + 228 = 232
    // and ends at 411, as the right and bottom edges are included.
    int const left = margin + state * (cellWidth + margin);
    NVector2DT<int> const s = row.cells[state]->size;
    return NRectT<int>(left, row.top, left + s.x - 1, row.top + s.y - 1);
}

void Gallery::PlaceTree(NControl& c)
{
    NVector2DT<int> const s = c.GetEffectiveSize();
    // A child's origin is its parent's origin plus its own position, so the parent has to be
    // placed before the recursion goes down. A top-level window keeps the origin it has.
    if (!c.IsTopLevel())
        c.originInWindow = c.GetParent()->originInWindow + c.position;
    // In the control's own coordinates, therefore starting at 0 whatever its position.
    c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
    c.clickRect = c.hitRect;
    for (int i = 0; i < c.GetSubControlCount(); ++i)
        PlaceTree(*c.GetSubControl(i));
}

void Gallery::PlaceCells()
{
    for (Row& row : rows)
        for (int s = 0; s < kStateCount; ++s)
        {
            NRectT<int> const r = CellRect(row, s);
            row.cells[s]->position = NVector2DT<int>(r.left, r.top);
            // Widgets made of sub-controls (the zoomer's bar and buttons) lay them out
            // by their measured sizes inside the cell's size.
            NVector2DT<int> const size = row.cells[s]->size;
            row.cells[s]->DetectMinimalSize();
            // Put back before the layout, because measuring may change it and CellRect later reads
            // this size to find the pixels to copy.
            row.cells[s]->size = size;
            row.cells[s]->ExecuteLayout();
        }
    // Runs once all cells have their positions and their sub-controls are laid out, since the
    // origins and hit rectangles are computed from both.
    PlaceTree(*window);
}

void Gallery::SetStates()
{
    for (Row& row : rows)
    {
        // Set directly on the controls, without dispatching a press, so several cells can look
        // pressed at once and no click handler runs. The hover and focused cells are left to
        // Picture.
        row.cells[kPressed]->SetB(NControl::kMouseInside, true);
        row.cells[kPressed]->SetA(NControl::kLeftPressed, true);
        // A button shows the press it is pushed by, its own state.
        if (auto* const button = dynamic_cast<NButton*>(row.cells[kPressed]))
            button->SetFlag(NButton::kPushedByMouse, true);
        row.cells[kDisabled]->SetEnabled(0);
    }
}

void Gallery::Paint()
{
    window->Invalidate();
    window->Update();
}

bool Gallery::Screenshot(NBitmap& out)
{
    return system.GetScreenshot(*window, out);
}

void Gallery::MovePointer(NVector2DT<int> const& at)
{
    NSystemEventParams e;
    e.control = window.get();
    e.type = NSystemEventParams::kMouseMove;
    e.SetPosition(at);
    // Goes through the window's own dispatch, so the control under the point is found by the
    // rectangles that PlaceTree has set.
    window->EventDispatcher(e);
}

void Gallery::HoverCell(Row const& row)
{
    NRectT<int> const r = CellRect(row, kHover);
    MovePointer(NVector2DT<int>((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

bool Gallery::TakeCell(NBitmap& out, Row const& row, int state)
{
    NBitmap shot;
    Paint();
    // Equal sizes make the coordinates of the cell valid in both bitmaps. On failure out is left
    // untouched.
    if (!Screenshot(shot) || shot.GetSize() != out.GetSize())
        return false;
    NRectT<int> const r = CellRect(row, state);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            out.Pixel(x, y) = shot.Pixel(x, y);
    return true;
}

bool Gallery::Picture(NBitmap& out)
{
    // This first shot supplies the normal, pressed and disabled cells; the hover and focused cells
    // in it are replaced below. When a later step fails, out keeps the cells replaced so far.
    Paint();
    if (!Screenshot(out))
        return false;
    for (Row const& row : rows)
    {
        HoverCell(row);
        if (!TakeCell(out, row, kHover))
            return false;
    }
    // The pointer back on the window's margin, over no widget.
    MovePointer(NVector2DT<int>(0, 0));
    for (Row const& row : rows)
    {
        // Each call moves the focus on from the previous row, and the cell is copied before the
        // next row takes it.
        row.cells[kFocused]->SetFocus();
        if (!TakeCell(out, row, kFocused))
            return false;
    }
    return true;
}
} // namespace widgetgallery
