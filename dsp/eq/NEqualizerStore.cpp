// Stored form of the equaliser: the band list, the areas overlay, the section settings and
// the dynamic band settings. Stored documents are untrusted: values that size memory or
// index tables are limited on load.
#include <algorithm>
#include <cmath>

#include "base/xml/NXmlStore.h"
#include "dsp/dynamics/NDynamicsStoreHelpers.h"
#include "dsp/eq/NEqualizerBase.h"

namespace
{
using namespace NDynamicsStore;

// The flag bits a child store inherits from its parent. Each child store below is built with this
// mask, so it works in the same direction as the parent while other flags are not passed down.
constexpr uint32_t kDirection = 3u;

// Leaves out a value equal to its default, and an absent attribute loads as that default, so both
// directions must be given the same one. GetAttribute takes no name: it returns what the
// HasAttribute call just before it found, so the two must stay together.
void StoreInt(NXmlStore& store, char const* key, int32_t& value, int32_t defaultValue)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
    {
        if (value != defaultValue)
            item->SetAttribute(name, NVariant(value));
    }
    else
        value = item->HasAttribute(name) ? item->GetAttribute().GetInt32() : defaultValue;
}

// Keyword: written as its name when not 0; absent gives absentValue, empty text emptyValue,
// unmatched text unmatchedValue.
template <class Parse>
void StoreName(NXmlStore& store, char const* key, int32_t& value, char const* const* names, int count, Parse parse,
               int absentValue, int emptyValue, int unmatchedValue)
{
    NXmlItem* item = store.GetItem();
    const NStringAndHashT<24> name(key);
    if (store.IsStoring())
    {
        // Zero and values outside the name table leave no attribute, so they read back as
        // absentValue. The range test also guards the index into names.
        if (value != 0 && value > 0 && value < count)
            item->SetAttribute(name, NVariant(NStringT<60>(names[value])));
        return;
    }
    if (!item->HasAttribute(name))
    {
        value = absentValue;
        return;
    }
    const NStringT<60> text = item->GetAttribute().GetString();
    if (text.GetLength() == 0)
        value = emptyValue;
    else
    {
        // A negative result from parse means that no keyword matched.
        const int k = parse(text);
        value = k >= 0 ? k : unmatchedValue;
    }
}

// NaN fails the comparison and becomes 0, which a plain clamp would not ensure.
double Clamp01(double v) { return v >= 0.0 ? std::min(v, 1.0) : 0.0; }

// The harmonic item flags as the child "Harmonics": Item<k> written only for flags that are off.
void StoreHarmonicItems(NXmlStore& store, bool (&items)[16])
{
    NXmlItem* item = store.GetItem();
    const NStringT<60> childName("Harmonics");
    char key[16];
    if (store.IsStoring())
    {
        bool any = false;
        for (bool b : items)
            any |= !b;
        if (!any)
        {
            // With every flag on there is nothing to record. Removing the child keeps an earlier
            // save in the same item from switching harmonics off at the next load.
            item->DeleteSubItems(childName);
            return;
        }
        NXmlItem* child = item->GetSubItem(childName);
        for (int k = 0; k < 16; ++k)
        {
            // The child may already exist from an earlier save, so a flag that is on has its old
            // entry deleted instead of merely not being written.
            std::snprintf(key, sizeof key, "Item%d", k);
            if (!items[k])
                child->SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), NVariant(int8_t(0)));
            else
                child->DeleteAttribute(NStringAndHashT<24>(NStringT<60>(key)));
        }
        return;
    }
    NXmlItem* child = item->GetExistingSubItem(childName);
    if (!child)
        return;
    for (int k = 0; k < 16; ++k)
    {
        std::snprintf(key, sizeof key, "Item%d", k);
        NStringT<60> text;
        bool found = true;
        // Two layouts are accepted: a sub-item Item<k> with a "value" attribute, tried first, and
        // an attribute Item<k> on the child itself, which is the form written above.
        if (NXmlItem* sub = child->GetExistingSubItem(NStringT<60>(key)))
            text = sub->GetExistingAttribute(NStringAndHashT<24>("value")).GetString();
        else if (child->HasAttribute(NStringAndHashT<24>(NStringT<60>(key))))
            text = child->GetAttribute().GetString();
        else
            found = false;
        // Once the child exists, a flag it does not mention is on. Otherwise the first character
        // decides: "1" is on, "0" is off, and empty text is off.
        if (!found)
            items[k] = true;
        else
            items[k] = text.GetLength() > 0 && text.GetCharacter(0).value != '0';
    }
}

} // namespace

// One routine serves both directions, so the order of the calls matters: each enabling flag is
// handled before the block that depends on it, and the limits are applied after all values have
// been read.
void NEqualizerBandPointDynamicSettings::Store(NXmlStore& store, double defaultWidth)
{
    StoreFlag(store, "Dynamics.Enabled", Enabled, true);
    StoreDouble(store, "Dynamics.Depth", Depth, 0.0);
    StoreDouble(store, "Dynamics.Attack", Attack, 0.0);
    StoreDouble(store, "Dynamics.Release", Release, 0.0);
    StoreDouble(store, "Dynamics.RMSLength", RMSLength, 0.002);
    StoreDouble(store, "Dynamics.PeakHold", PeakHold, 0.002);
    StoreDouble(store, "Dynamics.Threshold", Threshold, 0.0);
    StoreDouble(store, "Dynamics.LevelGain", LevelGain, 0.0);
    StoreDouble(store, "Dynamics.LinkChannels", LinkChannels, 1.0);
    StoreDouble(store, "Dynamics.DetectorDelay", DetectorDelay, 0.0);
    StoreDouble(store, "Dynamics.Transient", Transient, 0.0);
    StoreName(store, "Dynamics.Mode", Mode, NDynamicBandEqMode::Names, NDynamicBandEqMode::KeywordCount,
              [](NStringT<60> const& t) { return int(NDynamicBandEqMode::ParseString(t)); }, 0, 0, 0);
    // An absent shape loads as 0, while empty or unknown text loads as 1.
    StoreName(store, "Dynamics.Shape", Shape, NDynamicBandEqShape::Names, NDynamicBandEqShape::KeywordCount,
              [](NStringT<60> const& t) { return int(NDynamicBandEqShape::ParseString(t)); }, 0, 1, 1);
    StoreFlag(store, "Dynamics.InputMeasurement", InputMeasurement, false);
    StoreFlag(store, "Dynamics.SideChain", SideChain, false);
    StoreFlag(store, "Dynamics.BandPassEnabled", BandPassEnabled, false);
    StoreDouble(store, "Dynamics.HighPass", HighPass, MINEQFREQUENCYLOG);
    StoreDouble(store, "Dynamics.HighPassQ", HighPassQ, defaultWidth);
    StoreDouble(store, "Dynamics.LowPass", LowPass, MAXEQFREQUENCYLOG);
    StoreDouble(store, "Dynamics.LowPassQ", LowPassQ, defaultWidth);
    StoreFlag(store, "Dynamics.GainShapeEnabled", GainShapeEnabled, false);
    // On loading this tests the flag just read. When it is off, the shift, scale and shape are
    // neither written nor read and keep the values they had.
    if (GainShapeEnabled)
    {
        StoreDouble(store, "Dynamics.GainShapeShift", GainShapeShift, 0.0);
        StoreDouble(store, "Dynamics.GainShapeScale", GainShapeScale, 1.0);
        NXmlStore child(store.GetItem()->GetSubItem(NStringT<60>("DynamicGainShape")), store.flags & kDirection);
        DynamicGainShape.Store(child, 1);
        // A shape stored without points is given one here, so an enabled gain shape is not left
        // empty after loading.
        if (store.IsLoading() && DynamicGainShape.GetCount() == 0)
            DynamicGainShape.AddEnvelopePoints(0.0, 1.0);
    }
    StoreFlag(store, "Dynamics.LinkGridEnabled", LinkGridEnabled, false);
    if (LinkGridEnabled)
    {
        NXmlItem* item = store.GetItem();
        // Cells within 1e-10 of 1 are not written, and a missing cell reads as 1. The grid size is
        // not read from the document, so stored data cannot change how many cells are visited.
        for (int r = 0; r < linkGridSize; ++r)
            for (int c = 0; c < linkGridSize; ++c)
            {
                const NStringT<60> cell = LinkCellName(r, c, linkGridSize);
                const NStringAndHashT<24> key(cell);
                float& v = Link(r, c);
                if (store.IsStoring())
                {
                    if (std::fabs(v - 1.0f) >= 1e-10f)
                        item->SetAttribute(key, NVariant(v));
                }
                else
                    v = item->HasAttribute(key) ? item->GetAttribute().GetFloat() : 1.0f;
            }
    }
    StoreFlag(store, "Dynamics.HarmonicsByFundamental", HarmonicsByFundamental, false);
    if (store.IsLoading())
    {
        // The delay line is sized from this; the others are fractions.
        DetectorDelay = Clamp01(DetectorDelay);
        LinkChannels = Clamp01(LinkChannels);
        Transient = Clamp01(Transient);
        Threshold = Clamp01(Threshold);
        // isfinite rejects infinity as well as NaN.
        if (!std::isfinite(Depth))
            Depth = 0.0;
    }
}

// Stores or loads one band. The dynamic flag selects the table of type names and the upper limit
// of Order, and decides whether the dynamics settings take part.
void NEqualizerBandPoint::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    StoreDouble(store, "X", X, 0.0);
    StoreDouble(store, "Y", Y, 0.0);
    StoreFlag(store, "Enabled", Enabled, true);
    const NStringAndHashT<24> qKey("q");
    if (store.IsStoring())
    {
        // The width is written as Q = 20 - 19.95 * width^(1/4): width 1 gives 0.05 and width 0
        // gives 20. A result within 1e-5 of Q 0.7071 is left out, and a missing attribute loads
        // kEqDefaultWidth.
        const double s = 19.95 * std::sqrt(std::sqrt(width));
        if (std::fabs(19.292893218813454 - s) > 1e-5)
            item->SetAttribute(qKey, NVariant(20.0 - s));
    }
    else if (item->HasAttribute(qKey))
    {
        const double q = item->GetAttribute().GetDouble();
        // Q 20 and above is the narrowest band: the mapping is not folded back beyond it.
        double t = std::fma(q, 0.050125313283208024, -1.0025062656641606);
        // t is (q - 20) / 19.95, the inverse of the formula used for storing. For q = 10 it is
        // -0.50125, whose fourth power gives width 0.0631. A positive t would make the width grow
        // again, so it is cut to 0; a q below 0.05 is held at width 1 by fmin.
        t = t > 0.0 ? 0.0 : t;
        width = std::fmin(t * t * t * t, 1.0);
        if (!(width >= 0.0))
            width = kEqDefaultWidth;
    }
    else
        width = kEqDefaultWidth;
    // The two kinds of band number their types through separate name tables, so the text has to be
    // parsed with the table it was written from.
    if (dynamic)
        StoreName(store, "type", type, NDynamicEqFilterType::Names, NDynamicEqFilterType::KeywordCount,
                  [](NStringT<60> const& t) { return int(NDynamicEqFilterType::ParseString(t)); }, 0, 0, 0);
    else
        StoreName(store, "type", type, NFilterType::Names, NFilterType::kNameCount, NEqualizerStaticTypes::ParseString,
                  0, 0, 0);
    StoreInt(store, "Order", Order, DefaultOrder());
    StoreDouble(store, "Harmonics.Depth", HarmonicsDepth, 0.0);
    StoreInt(store, "Harmonics.MaxCount", HarmonicsMaxCount, 16);
    StoreDouble(store, "Harmonics.Semitones", HarmonicsSemitones, 12.0);
    StoreFlag(store, "Harmonics.Linear", HarmonicsLinear, false);
    StoreFlag(store, "L", L, true);
    StoreFlag(store, "R", R, true);
    StoreFlag(store, "Mute", Mute, false);
    StoreHarmonicItems(store, harmonicItems);
    if (dynamic)
        dynamics.Store(store, kEqDefaultWidth);
    if (store.IsLoading())
    {
        // A static cascade reads one harmonic item per extra section (16 of them); a dynamic
        // order indexes the ten Butterworth entries.
        Order = std::clamp(Order, 0, dynamic ? 9 : 16);
        // harmonicItems has 16 entries, one for each harmonic above the fundamental.
        HarmonicsMaxCount = std::clamp(HarmonicsMaxCount, 0, 16);
        if (!std::isfinite(HarmonicsDepth))
            HarmonicsDepth = 0.0;
        // The negated range test also catches NaN and falls back to one octave.
        if (!(HarmonicsSemitones > 0.0 && HarmonicsSemitones < 1000.0))
            HarmonicsSemitones = 12.0;
    }
}

// Loading fills the band records present after InitEqualizerGraph(1), and points beyond that
// number are ignored. StoreBandList differs: it replaces the list with as many bands as the item
// holds, up to kMaxBands.
void NEqualizerBase::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    if (store.IsLoading())
    {
        InitEqualizerGraph(1);
        for (int i = 0; i < bands.GetCount(); ++i)
            bands[i].Enabled = false;
    }
    {
        NXmlItem* graph = item->GetSubItem(NStringT<60>("Graph"));
        const NStringT<60> pointName("point");
        if (store.IsStoring())
        {
            // Points are appended below, so without this a second save into the same item would
            // keep those of the first.
            graph->DeleteAllSubItems();
            for (int i = 0; i < bands.GetCount(); ++i)
            {
                NXmlStore child(NFrequencyAreas::AppendChild(*graph, pointName), store.flags & kDirection);
                bands[i].Store(child);
            }
        }
        else
        {
            int n = 0;
            NXmlItem::IteratorName it(*graph, pointName);
            // The count is tested before the iterator moves, so no further point is fetched once
            // the bands are full. The iterator starts ahead of the first point, which the first
            // ++it reaches.
            while (n < bands.GetCount() && ++it)
            {
                NXmlStore child(it.GetCurrent(), store.flags & kDirection);
                bands[n].Store(child);
                ++n;
            }
            // Bands for which no point was stored stay off. This has to be explicit, because a
            // band that is loaded without an Enabled attribute counts as on.
            for (int i = n; i < bands.GetCount(); ++i)
                bands[i].Enabled = false;
            bands.Repair();
        }
    }
    {
        NXmlStore child(item->GetSubItem(NStringT<60>("Areas")), store.flags & kDirection);
        areas.Store(child);
    }
    InitEqualizerGraph(0);
    StoreFlag(store, "AutoListenEnabled", autoListenEnabled, false);
    // While the section is not activated its settings are neither written nor read, so loading
    // leaves them as they were.
    if (highPassActivated)
    {
        StoreDouble(store, "HighPassF", highPassFrequency, MINEQFREQUENCYLOG);
        // The type is written whatever its value, with the index held to 0 to 11. On loading, an
        // absent attribute leaves highPassType unchanged.
        if (store.IsStoring())
            item->SetAttribute(NStringAndHashT<24>("HighPassType"),
                               NVariant(NStringT<60>(NHighPassType::Names[std::clamp(highPassType, 0, 11)])));
        else if (item->HasAttribute(NStringAndHashT<24>("HighPassType")))
        {
            highPassType = NHighPassType::ParseString(item->GetAttribute().GetString());
        }
    }
    // Same scheme as for the high-pass, with the upper frequency limit as the default.
    if (lowPassActivated)
    {
        StoreDouble(store, "LowPassF", lowPassFrequency, MAXEQFREQUENCYLOG);
        if (store.IsStoring())
            item->SetAttribute(NStringAndHashT<24>("LowPassType"),
                               NVariant(NStringT<60>(NLowPassType::Names[std::clamp(lowPassType, 0, 11)])));
        else if (item->HasAttribute(NStringAndHashT<24>("LowPassType")))
        {
            lowPassType = NLowPassType::ParseString(item->GetAttribute().GetString());
        }
    }
    // The static design reads snapshotY and snapshotWidth, so without a refresh it would go on
    // using the values from before the load.
    if (store.IsLoading())
        for (int i = 0; i < bands.GetCount(); ++i)
            bands[i].RefreshSnapshot();
}

void NEqualizerBase::StoreBandList(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    const NStringT<60> pointName("point");
    if (store.IsStoring())
    {
        for (int i = 0; i < bands.GetCount(); ++i)
        {
            NXmlStore child(NFrequencyAreas::AppendChild(*item, pointName), store.flags & kDirection);
            bands[i].Store(child);
        }
        return;
    }
    // Built aside, so that a failing band leaves the list as it was.
    std::vector<std::unique_ptr<BandPoint>> loaded;
    NXmlItem::IteratorName it(*item, pointName);
    // The limit protects more than memory size: a channel's State reserves room for kMaxBands
    // bands, and ProcessSamples leaves out sections beyond that capacity.
    while (++it && int(loaded.size()) < kMaxBands)
    {
        auto band = std::make_unique<BandPoint>(dynamic);
        band->owner = this;
        band->bitmapIndex = int(loaded.size());
        NXmlStore child(it.GetCurrent(), store.flags & kDirection);
        band->Store(child);
        loaded.push_back(std::move(band));
    }
    // After the swap, loaded holds the old records and destroys them when this method returns.
    bands.items.swap(loaded);
    // The designed filters name the old records: redesign before they are drawn or heard.
    needsInitialize = true;
    bands.Repair();
    for (int i = 0; i < bands.GetCount(); ++i)
        bands[i].RefreshSnapshot();
    // Comes after the swap because the bands are now different objects from those known before.
    if (parameters)
        parameters->UpdateParameterAssociations();
}
