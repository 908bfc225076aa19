// Menus: measuring a menu of 1000 items for a 1920 x 1080 screen (columns, row height)
// and placing it at the mouse, with the plain style's fonts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/menus/NMenu.h"
#include "gui/styles/NWindowsModule.h"

namespace
{
// Answers the screen and mouse queries with constants, so the result does not depend on the
// machine's display. The rectangles include their last pixel: 0 to 1919 is 1920 pixels wide, 0 to
// 1079 is 1080 high.
class ScreenSystem : public NWindowSystem
{
public:
    NRectT<int> GetControlScreenRect(NControl&) override { return NRectT<int>(0, 0, 1919, 1079); }
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return NRectT<int>(0, 0, 1919, 1079); }
    NVector2DT<int> GetMouseCursorPos() override { return NVector2DT<int>(700, 300); }
};

class Manager : public NWindowManager
{
public:
    // Registration lasts exactly as long as the object. The benchmark declares the manager first,
    // so it is destroyed last and stays registered while the module, window and menu are torn
    // down.
    Manager() { NWindowManager::Register(this); }
    ~Manager() override { NWindowManager::Register(nullptr); }
    NWindowSystem* GetWindowSystem() override { return &system; }
    ScreenSystem system;
};

void BM_MenuMeasureAndPlace1000(benchmark::State& state)
{
    NRegisterContentPainter();
    Manager manager;
    NWindowsModule module;
    NControl window(*module.desktop, NStringT<60>("app"));
    NMenu menu(window, NStringT<60>("menu"));
    for (int i = 0; i < 1000; ++i)
        menu.GetList().Add(new NMenuItem(NStringT<60>(("Preset number " + std::to_string(i)).c_str()),
                                         NStringT<60>("Factory"), NStdIcon::Enum(-1), i));
    // At 20 pixels a row, 1 000 items in one column would need 20 000 pixels, far more than the 1
    // 080 of the screen.
    menu.itemHeight = 20;
    for (auto _ : state)
    {
        // Measuring changes the column count, so it goes back to one here; otherwise later
        // iterations would start from the previous result.
        menu.columns = 1;
        menu.DetectMinimalSize();
        menu.size = menu.minimalSize;
        // The size is the one just measured, and size - 1 is the last pixel inside it, so the
        // lookup goes to the bottom right corner.
        benchmark::DoNotOptimize(menu.GetItemAtPos(NVector2DT<int>(menu.size.x - 1, menu.size.y - 1)));
    }
    state.counters["columns"] = menu.columns;
}
BENCHMARK(BM_MenuMeasureAndPlace1000)->Unit(benchmark::kMillisecond);
} // namespace
