// libFuzzer target: arbitrary bytes as a document whose "value" elements (at any depth) are
// built by the real value types of the layout language, then driven as a value control and
// stored state drive them: texts in and out (the element's "text" attribute), ratios, steps,
// every entry of small value sets and the ends of large ones. A range, step or keyword read
// from the bytes must never reach past a table or make a NaN the value keeps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NValue.h"

namespace
{
int Depth = 0;

void Drive(NValue& v, NXmlItem& item, uint8_t seed)
{
    (void)v.GetText_();
    NStringT<60> const stored = v.GetString();
    v.ParseString(stored);
    static NStringAndHashT<24> const kText("text");
    if (item.HasAttribute(kText))
    {
        NStringT<60> const text = item.GetAttribute().GetString();
        v.SetText_(text);
        (void)v.ParseRatioText(text);
        v.ParseString(text);
    }
    double const ratios[] = {0.0, 1.0, 0.5, seed / 255.0, -0.25, 1.75, std::nan("")};
    for (double r : ratios)
    {
        (void)v.GetRatioText(r);
        v.SetRatio(r);
        double const back = v.GetRatio();
        if (std::isnan(back))
            __builtin_trap(); // a value must never hold a ratio that is no number
    }
    v.UpDown(int(int8_t(seed)), seed & 7);
    v.Increase(int(int8_t(seed ^ 0x5a)));
    v.EnsureRange();
    int const count = v.GetAvailableValueCount();
    for (int i = 0; i < count && i < 300; ++i)
        (void)v.GetAvailableValueContent(i);
    if (count > 0)
    {
        (void)v.GetAvailableValueContent(count - 1);
        v.SetAvailableValue(count - 1);
        v.SetAvailableValue(0);
    }
    v.SetDefault();
    (void)v.IsDefault();
    (void)v.GetText_();
}

void Walk(NControlXmlLoader& loader, NXmlItem& item, uint8_t seed)
{
    // Documents nest no deeper than the reader allows, but stay off the stack's end here too.
    if (++Depth < 64)
        for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        {
            if (NXmlItem::NamesMatch(child->name, NStringT<60>("value")))
            {
                try
                {
                    std::unique_ptr<NValue> const value(loader.CreateValue(*child));
                    if (value != nullptr)
                        Drive(*value, *child, seed);
                }
                catch (NException&)
                {
                }
            }
            Walk(loader, *child, seed);
        }
    --Depth;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static NControlXmlLoader loader;
    NMemoryStream in;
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
    Walk(loader, item, size > 0 ? data[size - 1] : 0);
    return 0;
}
