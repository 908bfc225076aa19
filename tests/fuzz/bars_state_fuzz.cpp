// libFuzzer target: arbitrary bytes as a window state or definition item, in any of the
// forms the document reader takes, loaded into a scroll bar and a zoomer; the bars are then
// scrolled, dragged, wheeled and zoomed. Whatever was loaded, the scroll bar's page stays at
// least 1, its thumb in order and a clamped position inside a non-empty range, and the
// zoomer's bar inside its units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NZoomer.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

NSystemEventParams Event(int type, int x, int y, int wheel)
{
    NSystemEventParams e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.wheel = wheel;
    e.flags = 1;
    return e;
}

void CheckBar(NScrollBar& bar)
{
    Check(bar.pageSize >= 1);
    bar.CalculateLocatorPosition(NScrollBar::kDefaultArrowSize, NScrollBar::kDefaultMinimalThumbSize);
    Check(bar.thumbStart <= bar.thumbEnd);
    if (int64_t(bar.minimum) + bar.pageSize - 1 <= int64_t(bar.maximum))
    {
        Check(bar.position >= bar.minimum);
        Check(int64_t(bar.position) + bar.pageSize - 1 <= int64_t(bar.maximum));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NMemoryStream in;
    if (size > 0)
        in.Write(data, (long long)size);
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    try
    {
        item.Load(in);
    }
    catch (NException&)
    {
        return 0;
    }
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* window = new NControl(desktop, NStringT<60>("w"));
    auto* bar = new NScrollBar(*window, NStringT<60>("bar"), NOrientation::Vertical, 0, 100, 0, 10);
    bar->size = NVector2DT<int>(16, 200);
    auto* zoomer =
        new NZoomer(*window, NStringT<60>("zoomer"), NOrientation::Horizontal, 0.0, 1.0, NSet<char>(15), 1e-8);
    try
    {
        bar->LoadState(item);
        CheckBar(*bar);
        NSystemEventParams const events[] = {
            Event(NSystemEventParams::kLeftDown, 8, bar->thumbStart + 1, 0),
            Event(NSystemEventParams::kMouseMove, 8, 0, 0),
            Event(NSystemEventParams::kMouseMove, 8, 199, 0),
            Event(NSystemEventParams::kLeftUp, 8, 199, 0),
            Event(NSystemEventParams::kLeftDown, 8, 3, 0),
            Event(NSystemEventParams::kLeftDown, 8, 198, 0),
        };
        for (NSystemEventParams const& e : events)
        {
            bar->DefaultProcessScrollBarMouseEvent(NScrollBar::kDefaultArrowSize, e);
            CheckBar(*bar);
        }
        bar->Event(Event(NSystemEventParams::kWheel, 8, 100, -1200000));
        bar->PageDown(1);
        bar->EnsureVisible(bar->maximum, bar->maximum, 1);
        CheckBar(*bar);
        bar->LoadDefinition(item);

        zoomer->LoadState(item);
        zoomer->ZoomIn(1, 1);
        zoomer->ZoomOutAtPos(zoomer->GetViewStart(), 1, 1);
        zoomer->Scroll(-3, 1);
        NScrollBar const& inner = *zoomer->scrollBar;
        Check(inner.pageSize >= 1 && inner.pageSize <= (1 << 30));
        Check(inner.position >= 0 && int64_t(inner.position) + inner.pageSize <= (int64_t(1) << 30));
        zoomer->LoadDefinition(item);
    }
    catch (NException&)
    {
    }
    delete window;
    return 0;
}
