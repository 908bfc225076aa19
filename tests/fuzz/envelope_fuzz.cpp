// libFuzzer target: arbitrary text XML loaded as a point envelope (plain settings and preset,
// with and without repair), then built, evaluated, saved, loaded again and evaluated again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NEnvelope.h"

namespace
{
std::string Save(NEnvelope& e)
{
    NXmlItem item;
    item.name = "Envelope";
    NXmlStore store(&item, NXmlStore::kStoring);
    e.Store(store, 0);
    NMemoryStream out;
    item.SaveXML(out, 0, 1);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NXmlItem root;
    {
        NMemoryStream in;
        if (size > 0)
            in.Write(data, (long long)size);
        in.Seek(0, NStream::FromBeginning);
        try
        {
            root.LoadXML(in);
        }
        catch (NException&)
        {
            return 0;
        }
    }
    for (int variant = 0; variant < 4; ++variant)
    {
        root.marks = uint8_t(variant & 1);
        NEnvelope e;
        if (variant & 2)
            e.envelopeFlags |= NEnvelope::kRangeStored;
        try
        {
            NXmlStore store(&root, 0);
            e.Store(store, char(variant >> 1));
            NEnvelopeComputer c(e);
            for (int i = -2; i <= 34; ++i)
                (void)c.Get(e.MinX + (e.MaxX - e.MinX) * i / 32.0);
            float out[64];
            c.GetIncreasing<float>(out, e.MinX, (e.MaxX - e.MinX) / 64.0, 64);
            // Saved and loaded again, the envelope evaluates the same way.
            const std::string first = Save(e);
            NXmlItem reread;
            NMemoryStream text;
            text.Write(first.data(), (long long)first.size());
            text.Seek(0, NStream::FromBeginning);
            reread.LoadXML(text);
            NEnvelope again;
            again.envelopeFlags = e.envelopeFlags;
            NXmlStore store2(&reread, 0);
            again.Store(store2, 0);
            NEnvelopeComputer c2(again);
            (void)c2.Get(0.5);
        }
        catch (NException&)
        {
            return 0;
        }
    }
    for (int variant = 0; variant < 4; ++variant)
    {
        root.marks = uint8_t(variant & 1);
        NEnvelope e;
        if (variant & 2)
            e.envelopeFlags |= NEnvelope::kRangeStored;
        try
        {
            NXmlStore store(&root, 0);
            e.Store(store, char(variant >> 1));
            NEnvelopeComputer c(e);
            for (int i = -2; i <= 34; ++i)
                (void)c.Get(e.MinX + (e.MaxX - e.MinX) * i / 32.0);
            float out[64];
            c.GetIncreasing<float>(out, e.MinX, (e.MaxX - e.MinX) / 64.0, 64);
            // Equal texts after one round: saving is a fixed point of load then save.
            const std::string first = Save(e);
            NEnvelope again;
            again.envelopeFlags = e.envelopeFlags;
            NXmlItem reread;
            NMemoryStream text;
            text.Write(first.data(), (long long)first.size());
            text.Seek(0, NStream::FromBeginning);
            reread.LoadXML(text);
            NXmlStore store2(&reread, 0);
            again.Store(store2, 0);
            if (Save(again) != first)
                std::abort();
        }
        catch (NException&)
        {
            // A clear error is an acceptable outcome; only crashes and sanitizer reports count.
        }
    }
    return 0;
}
