#pragma once

// The widget gallery: one window holding every standard widget kind, a row each, in five
// states as columns (normal, hover, pressed, focused, disabled), painted in the base
// style over the built-in package. Shared by the gallery tests and the gallery paint
// benchmark, so it uses no test framework.
//
// The states come from the control tree itself: hover is the pointer moved over the cell
// and focus the window's focused control, one cell at a time (so Picture() shows each
// row's hovered and focused cells from a paint where that cell holds it); pressed is the
// tree's pressed-left flag (a button's own pushed flag), disabled the enabled flag. Main thread only; building
// allocates, a repaint after the first need not.

#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"

class NKnob;

namespace widgetgallery
{
enum State : int
{
    kNormal = 0,
    kHover = 1,
    kPressed = 2,
    kFocused = 3,
    kDisabled = 4,
    kStateCount = 5,
};
inline constexpr char const* kStateNames[kStateCount] = {"normal", "hover", "pressed", "focused", "disabled"};

// Registers one window system over the headless backend while it lives (the X11 backend
// when a caller started it first), putting the one before back afterwards.
class Manager : public NWindowManager
{
public:
    Manager();
    ~Manager() override;
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }

    NWindowSystemCocoa system;

private:
    NWindowManager* previous;
};

// Sets every headless screen to the backing scale and high DPI on while it lives. Make it
// before the window system starts and before the gallery's style initialises: both read
// the factor then.
class Screens
{
public:
    explicit Screens(double factor);
    ~Screens();
    Screens(Screens const&) = delete;
    Screens& operator=(Screens const&) = delete;

private:
    std::vector<double> saved;
    uint8_t savedHdpi;
};

struct Row
{
    std::string kind;
    NControl* cells[kStateCount] = {};
    // Row's top and height in window pixels.
    int top = 0;
    int height = 0;
};

class Gallery
{
public:
    // Builds, shows and lays out the window at (left, top) on the registered window
    // system, with the style initialised at the main DPI factor of now. Allocates.
    explicit Gallery(NWindowSystemCocoa& system, NVector2DT<int> const& at = NVector2DT<int>(40, 40));
    ~Gallery();
    Gallery(Gallery const&) = delete;
    Gallery& operator=(Gallery const&) = delete;

    // Invalidates the whole window and paints it now.
    void Paint();
    // The window's picture as it is painted now; false when the system has none.
    bool Screenshot(NBitmap& out);
    // The gallery's picture: the window painted once with neither, with each row's hover
    // and focused cells taken from a paint where the pointer is over the one or the focus
    // on the other. The pointer ends on the margin, the focus on the last row's cell.
    bool Picture(NBitmap& out);
    // A pointer move to a window position, through the window's dispatcher.
    void MovePointer(NVector2DT<int> const& at);
    // The pointer over the row's hover cell.
    void HoverCell(Row const& row);

    NControl& Window() noexcept { return *window; }
    NVector2DT<int> Size() const noexcept { return window->size; }
    // The cell's rectangle in window pixels.
    NRectT<int> CellRect(Row const& row, int state) const;
    // The normal knob, which the drag checks use; its value and OnChange count.
    NKnob* Knob() const noexcept { return knob; }

    std::vector<Row> rows;

private:
    bool TakeCell(NBitmap& out, Row const& row, int state);
    void AddRows();
    void SetStates();
    void PlaceCells();
    void PlaceTree(NControl& c);
    int Standard(int units);

    NWindowSystemCocoa& system;
    NTexturedStyle style;
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    NKnob* knob = nullptr;
    int cellWidth = 0;
    int margin = 0;
};
} // namespace widgetgallery
