#include "dsp/eq/EqShapeGraph.h"

#include <algorithm>
#include <cmath>

#include "base/core/NLockerT.h"

namespace
{
template <class E>
void CopySections(EqShapeGraph& g, E& eq, NEqualizerBandPoint const* band)
{
    g.sampleRate = eq.sampleRate;
    g.top = std::log10(eq.sampleRate * 0.5);
    g.oneBand = band != nullptr;
    g.highPassOn = !band && eq.highPassOn && eq.highPassCount > 0;
    g.lowPassOn = !band && eq.lowPassOn && eq.lowPassCount > 0;
    g.highPass.assign(eq.highPassSections, eq.highPassSections + (g.highPassOn ? eq.highPassCount : 0));
    g.lowPass.assign(eq.lowPassSections, eq.lowPassSections + (g.lowPassOn ? eq.lowPassCount : 0));
}
} // namespace

void EqShapeGraph::Refresh(NEqualizerProcessor<0>& eq, NEqualizerBandPoint const* band)
{
    if (eq.needsInitialize.exchange(false))
        eq.Initialize();
    NLockerT<0> lock(eq.synchronizer, true, 0);
    dynamicForm = false;
    CopySections(*this, eq, band);
    filters.clear();
    for (int i = 0; i < eq.filtersInUse; ++i)
    {
        auto const& f = eq.filters[size_t(i)];
        if (band && f.band != band)
            continue;
        Entry e;
        e.left = f.left;
        e.right = f.right;
        e.sections.push_back(f);
        filters.push_back(std::move(e));
    }
}

void EqShapeGraph::Refresh(NDynamicEqProcessor& eq, NEqualizerBandPoint const* band)
{
    if (eq.needsInitialize.exchange(false))
        eq.Initialize();
    NLockerT<0> lock(eq.synchronizer, true, 0);
    dynamicForm = true;
    CopySections(*this, eq, band);
    filters.clear();
    for (int i = 0; i < eq.filtersInUse; ++i)
    {
        auto& f = *eq.filters[size_t(i)];
        // Compared, never followed: the records may have been replaced since the design.
        if (band && f.settings != &band->dynamics)
            continue;
        Entry e;
        e.left = f.left;
        e.right = f.right;
        NFilterBank const& bank = f.Bank(channel);
        e.sections.assign(bank.sections.begin(), bank.sections.begin() + bank.count);
        filters.push_back(std::move(e));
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
    if (auto* dynamicEq = dynamic_cast<NDynamicEqProcessor*>(owner))
        Refresh(*dynamicEq, sourceBand);
    else if (auto* staticEq = dynamic_cast<NEqualizerProcessor<0>*>(owner))
        Refresh(*staticEq, sourceBand);
}

double EqShapeGraph::GetValue(double x) const
{
    if (oneBand && filters.empty())
        return 0.0;
    if (x >= top)
        return -200.0;
    const double f = std::pow(10.0, x);
    double magnitude = 1.0;
    if (!filters.empty() || highPassOn || lowPassOn)
    {
        NComplexT<double> z1, z2;
        NFilterResponsePoints(f, sampleRate, z1, z2);
        const bool odd = (channel & 1) != 0;
        for (auto const& e : filters)
        {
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
    return 8.685889638065037 * std::log(std::max(magnitude, 1e-10));
}
