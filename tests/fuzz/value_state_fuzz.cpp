// libFuzzer target: arbitrary bytes as a window state document, in any of the forms the
// document reader takes, loaded into value controls (a ten-entry integer, a continuous
// number, a range of two numbers and one without a value), saved again and loaded once
// more. An entry index or value out of range must never reach past a value's entries.
#include <cstddef>
#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NControlValueVerticalDragging.h"
#include "params/values/NValueNumber.h"

namespace
{
using IntValue = NValueNumber<int, int, 1, 0>;
using RealValue = NValueNumber<double, double, 0, 0>;

void Load(NControl& window, NXmlItem& item)
{
    for (int i = 0; i < window.GetSubControlCount(); ++i)
    {
        NControl* const c = window.GetSubControl(i);
        try
        {
            NXmlItem* const sub = item.GetExistingSubItem(c->id);
            c->LoadState(sub != nullptr ? *sub : item);
        }
        catch (NException&)
        {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NXmlItem item;
    try
    {
        NMemoryStream stream;
        stream.Write(data, (long long)size);
        stream.Seek(0, NStream::FromBeginning);
        item.Load(stream);
    }
    catch (NException&)
    {
        return 0;
    }
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, NStringT<60>("Mixer"));
    new NControlValueVerticalDragging(*window, "steps", new IntValue(NTypeStorage<int, int>(3), 0, 9), 1);
    new NControlValueVerticalDragging(*window, "gain", new RealValue(NTypeStorage<double, double>(0.5), 0.0, 1.0), 1);
    new NControlValue(*window, "range", new RealValue(NTypeStorage<double, double>(0.2), 0.0, 1.0), 1,
                      new RealValue(NTypeStorage<double, double>(0.8), 0.0, 1.0), 1);
    new NControlValue(*window, "empty");
    Load(*window, item);
    NXmlItem saved;
    for (int i = 0; i < window->GetSubControlCount(); ++i)
    {
        NControl* const c = window->GetSubControl(i);
        c->SaveState(*saved.GetSubItem(c->id));
    }
    Load(*window, saved);
    delete window;
    return 0;
}
