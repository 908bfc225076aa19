// libFuzzer target: arbitrary bytes as a script of windows made, owned, shown, hidden,
// painted and destroyed on the headless backend. Each step takes an operation byte and
// argument bytes: positions as given (negative, zero and far ones too), sizes up to about
// 2000 pixels either way. At the end every window is destroyed and the backend must hold
// no view or panel and the manager no window.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NWindowSystemCocoa.h"

namespace
{
constexpr int kWindows = 6;

struct Reader
{
    uint8_t const* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int Coordinate()
    {
        // Mostly small, sometimes far outside any screen.
        int const b = int8_t(Byte());
        return (b & 1) != 0 ? b * 997 : b * 3;
    }
    // Sizes up to about 2000 pixels either way; back buffers follow them.
    int Extent()
    {
        int const b = int8_t(Byte());
        return (b & 1) != 0 ? b * 16 : b;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NHeadlessBackend& backend = NHeadlessBackend::Get();
    backend.Reset();
    Reader in{data, size};
    backend.screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, 1.0 + in.Byte() % 3)};
    {
        NWindows windows;
        windows.Initialize();
        std::unique_ptr<NControl> w[kWindows];
        int steps = 0;
        while (in.More() && steps++ < 256)
        {
            uint8_t const op = in.Byte();
            int const i = (op >> 4) % kWindows;
            switch (op % 8)
            {
            case 0:
                if (!w[i])
                    w[i] = std::make_unique<NControl>();
                w[i]->size = NVector2DT<int>(in.Extent(), in.Extent());
                break;
            case 1:
                if (w[i] && !w[i]->HasA(NControl::kHasSystemWindow))
                {
                    int const owner = in.Byte() % (kWindows + 1);
                    NVector2DT<int> const at(in.Coordinate(), in.Coordinate());
                    NVector2DT<int> const wanted(in.Extent(), in.Extent());
                    NControl* const o = owner < kWindows ? w[owner].get() : nullptr;
                    w[i]->MakeWindow(o != w[i].get() ? o : nullptr, NStringT<60>("w"), 0, at, wanted,
                                     char(in.Byte() & 1));
                }
                break;
            case 2:
                if (w[i])
                    w[i]->Show();
                break;
            case 3:
                if (w[i])
                    w[i]->CloseWindow();
                break;
            case 4:
                if (w[i])
                {
                    w[i]->Invalidate();
                    w[i]->Update();
                }
                break;
            case 5:
                if (w[i])
                {
                    int const owner = in.Byte() % (kWindows + 1);
                    NControl* const o = owner < kWindows ? w[owner].get() : nullptr;
                    if (o != w[i].get())
                        w[i]->SetParentWindow(o);
                }
                break;
            case 6: w[i].reset(); break;
            default:
                if (w[i])
                    w[i]->DestroySystemWindow();
                break;
            }
        }
        for (auto& c : w)
            c.reset();
        if (windows.windows.GetCount() != 0)
            std::abort();
    }
    if (!backend.views.empty() || !backend.panels.empty())
        std::abort();
    backend.Reset();
    return 0;
}
