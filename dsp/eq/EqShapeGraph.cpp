/*
 * Copies an equaliser's designed sections into records of its own while holding the equaliser's
 * lock, and later computes the combined response from those copies without touching the equaliser.
 * Snapshot picks the Refresh overload by the owner's run-time type; both overloads run a pending
 * design, copy the high-pass and low-pass chains and then the filters that pass Qualifies.
 * GetValue multiplies the magnitudes and converts the product to dB. The channel has to be set
 * before Refresh, because a dynamic filter's bank is chosen while copying.
 */
#include "dsp/eq/EqShapeGraph.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"

namespace
{
// The band of the list at that address, or null. Only compared: a record the list no longer
// holds may be gone.
NEqualizerBandPoint const* FindBand(NPullPointList<NEqualizerBandPoint> const& bands, void const* address)
{
    for (auto const& b : bands.items)
        if (b.get() == address)
            return b.get();
    return nullptr;
}

// A dynamic filter holds the address of its band's settings, not of the band. Listening filters
// have null settings, which match no band, so they stay out of the snapshot.
NEqualizerBandPoint const* FindBandOfSettings(NPullPointList<NEqualizerBandPoint> const& bands,
                                              NEqualizerBandPointDynamicSettings const* settings)
{
    for (auto const& b : bands.items)
        if (&b->dynamics == settings)
            return b.get();
    return nullptr;
}

// Whether a filter of that band goes into the snapshot.
bool Qualifies(NEqualizerBandPoint const* owning, NEqualizerBandPoint const* source)
{
    if (owning == nullptr || owning->Mute)
        return false;
    return source == nullptr || (owning == source && owning->Enabled);
}

template <class E>
void CopySections(EqShapeGraph& g, E& eq, NEqualizerBandPoint const* band)
{
    g.sampleRate = eq.sampleRate;
    g.top = std::log10(eq.sampleRate * 0.5);
    g.oneBand = band != nullptr;
    g.highPassOn = !band && eq.highPassOn && eq.highPassCount > 0;
    g.lowPassOn = !band && eq.lowPassOn && eq.lowPassCount > 0;
    // A chain that is off gets an empty range, which also clears the sections of an earlier
    // snapshot; GetValue skips a chain by its emptiness.
    g.highPass.assign(eq.highPassSections, eq.highPassSections + (g.highPassOn ? eq.highPassCount : 0));
    g.lowPass.assign(eq.lowPassSections, eq.lowPassSections + (g.lowPassOn ? eq.lowPassCount : 0));
}

// Runs the design the equaliser owes, with its lock already held (it lets its holder in again).
template <class E>
void DesignIfDue(E& eq)
{
    // Read and cleared in one step before the design: clearing afterwards would wipe out a request
    // raised while Initialize runs.
    if (eq.needsInitialize.exchange(false))
        eq.Initialize();
}
} // namespace

EqShapeGraph::Entry& EqShapeGraph::NextRecord(int index)
{
    // index is at most filters.size(), so one new record is enough. Growth can move the records,
    // so a returned reference holds until the next call.
    if (index >= int(filters.size()))
        filters.emplace_back();
    return filters[size_t(index)];
}

void EqShapeGraph::Refresh(NEqualizerProcessor<0>& eq, NEqualizerBandPoint const* band)
{
    NLockerT<1> lock(eq.synchronizer, true, 1);
    DesignIfDue(eq);
    dynamicForm = false;
    CopySections(*this, eq, band);
    // Looked up under the lock and after the design. A stale band gives null, no filter is copied,
    // and GetValue returns a flat 0 dB because oneBand stays set.
    NEqualizerBandPoint const* const source = band != nullptr ? FindBand(eq.bands, band) : nullptr;
    // Counted as copied, so a failure part way leaves a snapshot of whole records.
    int count = filterCount = 0;
    if (band == nullptr || source != nullptr)
        for (int i = 0; i < eq.filtersInUse; ++i)
        {
            auto const& f = eq.filters[size_t(i)];
            if (!Qualifies(FindBand(eq.bands, f.band), source))
                continue;
            Entry& e = NextRecord(count);
            e.left = f.left;
            e.right = f.right;
            e.sections.assign(1, f);
            filterCount = ++count;
        }
}

void EqShapeGraph::Refresh(NDynamicEqProcessor& eq, NEqualizerBandPoint const* band)
{
    NLockerT<1> lock(eq.synchronizer, true, 1);
    DesignIfDue(eq);
    dynamicForm = true;
    CopySections(*this, eq, band);
    NEqualizerBandPoint const* const source = band != nullptr ? FindBand(eq.bands, band) : nullptr;
    // Counted as copied, so a failure part way leaves a snapshot of whole records.
    int count = filterCount = 0;
    if (band == nullptr || source != nullptr)
        for (int i = 0; i < eq.filtersInUse; ++i)
        {
            auto& f = *eq.filters[size_t(i)];
            if (!Qualifies(FindBandOfSettings(eq.bands, f.settings), source))
                continue;
            Entry& e = NextRecord(count);
            e.left = f.left;
            e.right = f.right;
            NFilterBank const& bank = f.Bank(channel);
            e.sections.assign(bank.sections.begin(), bank.sections.begin() + bank.count);
            filterCount = ++count;
        }
}

void EqShapeGraph::Snapshot()
{
    if (!owner)
        return;
    if (owner->sampleRate < 1.0)
    {
        sampleRate = owner->sampleRate;
        return;
    }
    try
    {
        if (auto* dynamicEq = dynamic_cast<NDynamicEqProcessor*>(owner))
            Refresh(*dynamicEq, sourceBand);
        else if (auto* staticEq = dynamic_cast<NEqualizerProcessor<0>*>(owner))
            Refresh(*staticEq, sourceBand);
    }
    catch (NException const&)
    {
        // Passed on unchanged so the lock message reaches the caller; the handler below would
        // replace it.
        throw;
    }
    catch (...)
    {
        throw NException(NStringT<60>("EqShapeGraph::Paint"), NStringT<60>("SYSTEM EXCEPTION! EqShapeGraph::Paint"), 0);
    }
}

double EqShapeGraph::GetValue(double x) const
{
    // Tested before the rate limit, so an empty band curve is 0 dB even above half the sample
    // rate.
    if (oneBand && filterCount == 0)
        return 0.0;
    if (x >= top)
        return -200.0;
    const double f = std::pow(10.0, x);
    double magnitude = 1.0;
    if (filterCount > 0 || highPassOn || lowPassOn)
    {
        NComplexT<double> z1, z2;
        NFilterResponsePoints(f, sampleRate, z1, z2);
        // Even channels follow the left switch and odd ones the right, so channel 2 counts as
        // left.
        const bool odd = (channel & 1) != 0;
        for (int i = 0; i < filterCount; ++i)
        {
            Entry const& e = filters[size_t(i)];
            if (!(odd ? e.right : e.left))
                continue;
            NComplexT<double> h(1.0, 0.0);
            for (auto const& s : e.sections)
                h *= NFilterSectionResponse(s, z1, z2);
            magnitude *= h.Abs();
        }
        for (auto const* chain : {&highPass, &lowPass})
        {
            if (chain->empty())
                continue;
            NComplexT<double> h(1.0, 0.0);
            for (auto const& s : *chain)
                h *= NFilterSectionResponse(s, z1, z2);
            magnitude *= h.Abs();
        }
    }
    // The factor is 20 / ln 10, so a magnitude of 2 gives about 6.02 dB. The floor of 1e-10 keeps
    // the logarithm finite and gives -200 dB, the value also returned at the rate limit.
    return 8.685889638065037 * std::log(std::max(magnitude, 1e-10));
}
