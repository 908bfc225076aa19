// libFuzzer target: arbitrary bytes imported as envelope CSV, replacing and adding, with a
// small point limit and none; every point taken lies inside the range and in x order, and
// what is written back imports to the same count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"

namespace
{
void Check(NEnvelope const& e)
{
    // The repair keeps free points 1e-10 behind fixed ones, even past MaxX.
    double const push = 1e-10 * (e.GetCount() + 1);
    for (int i = 0; i < e.GetCount(); ++i)
    {
        NEnvelopeItem const& p = e.Point(i);
        if (!(p.x >= e.MinX - push && p.x <= e.MaxX + push && p.y >= e.MinY && p.y <= e.MaxY))
            std::abort();
        if (i > 0 && p.x < e.Point(i - 1).x)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string bytes(reinterpret_cast<char const*>(data), size);
    for (int round = 0; round < 3; ++round)
    {
        NEnvelope e;
        e.MinY = -1.0;
        e.AddEnvelopePoints(0.0, 1.0);
        int const before = e.GetCount();
        int const limit = round == 2 ? 5 : 2147483647;
        NMemoryStream in;
        in.Attach(bytes.data(), (long long)bytes.size());
        int count = 0;
        try
        {
            count = NEnvelopeCsvImport(e, in, char(round != 1), limit);
        }
        catch (NException const&)
        {
            return 0;
        }
        if (count < 0 || count > limit || e.GetCount() > std::max(limit, before))
            std::abort();
        Check(e);
        NMemoryStream out;
        NEnvelopeCsvWrite(e, out);
        NEnvelope again;
        again.MinY = -1.0;
        out.Seek(0, NStream::FromBeginning);
        if (NEnvelopeCsvImport(again, out, 1, 2147483647) != e.GetCount())
            std::abort();
    }
    return 0;
}
