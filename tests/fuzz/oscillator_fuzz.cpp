// libFuzzer target: arbitrary bytes read as a text XML document and loaded as oscillator
// settings. A load either fails with NException, leaving a finite table, or succeeds; whatever
// loaded saves, and what it saves loads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/NOscillatorSampleCodecFLAC.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NOscillator.h"

namespace
{
void CheckTable(NOscillator const& o)
{
    for (int i = -1; i < NOscillator::kPoints + 2; ++i)
        if (!std::isfinite(o.table[i]))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool installed = [] {
        NOscillatorSampleCodecFLAC::Install();
        return true;
    }();
    (void)installed;
    NMemoryStream in;
    if (size > 0)
        in.Write(data, (long long)size);
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    try
    {
        item.LoadXML(in);
    }
    catch (NException&)
    {
        return 0;
    }
    NOscillator o;
    try
    {
        NXmlStore store(&item, 0);
        o.Store(store);
    }
    catch (NException&)
    {
        CheckTable(o);
        return 0;
    }
    CheckTable(o);
    NXmlItem saved;
    NXmlStore save(&saved, NXmlStore::kStoring);
    o.Store(save);
    NOscillator again;
    NXmlStore load(&saved, 0);
    again.Store(load); // must not raise
    CheckTable(again);
    return 0;
}
