#include <algorithm>
#include <cmath>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

// Stored settings are untrusted: a number that is not finite loads its missing value, every
// number is limited to what the analysis can take, and texts go through their keyword tables.

namespace
{
using Key = NStringAndHashT<24>;

constexpr double kTolerance = 1e-10;

Key MakeKey(char const* name)
{
    return Key(NStringT<60>(name));
}

// One symmetric pass over the attributes of one item.
class Attributes
{
public:
    Attributes(NXmlItem& owner, bool isLoading) noexcept : item(owner), loading(isLoading) {}

    void Bool(char const* name, bool& value, bool missing)
    {
        Key const key = MakeKey(name);
        if (loading)
            value = item.HasAttribute(key) ? item.GetAttribute().GetInt8() != 0 : missing;
        else if (value != missing)
            item.SetAttribute(key, NVariant(int8_t(value ? 1 : 0)));
        else
            item.DeleteAttribute(key);
    }

    void Int(char const* name, int32_t& value, int32_t missing, int32_t low, int32_t high)
    {
        Key const key = MakeKey(name);
        if (loading)
            value = std::clamp(item.HasAttribute(key) ? item.GetAttribute().GetInt32() : missing, low, high);
        else if (value != missing)
            item.SetAttribute(key, NVariant(int32_t(value)));
        else
            item.DeleteAttribute(key);
    }

    void Double(char const* name, double& value, double missing, double low, double high)
    {
        Key const key = MakeKey(name);
        if (loading)
        {
            double const v = item.HasAttribute(key) ? item.GetAttribute().GetDouble() : missing;
            value = std::isfinite(v) ? std::clamp(v, low, high) : missing;
        }
        else if (std::fabs(value - missing) >= kTolerance)
            item.SetAttribute(key, NVariant(value));
        else
            item.DeleteAttribute(key);
    }

    void Float(char const* name, float& value, float missing, float low, float high)
    {
        Key const key = MakeKey(name);
        if (loading)
        {
            float const v = item.HasAttribute(key) ? item.GetAttribute().GetFloat() : missing;
            value = std::isfinite(v) ? std::clamp(v, low, high) : missing;
        }
        else if (std::fabs(double(value) - double(missing)) >= kTolerance)
            item.SetAttribute(key, NVariant(value));
        else
            item.DeleteAttribute(key);
    }

    // Written every time when always is set, otherwise only off the missing colour.
    void Color(char const* name, NColor& value, NColor missing, bool always)
    {
        Key const key = MakeKey(name);
        if (loading)
            value = item.HasAttribute(key) ? NColor::ParseString(item.GetAttribute().GetString()) : missing;
        else if (always || !Same(value, missing))
            item.SetAttribute(key, NVariant(value.GetString()));
        else
            item.DeleteAttribute(key);
    }

    // Keyword texts; a missing, empty or unknown text gives the fallback.
    template <class K>
    void Text(char const* name, typename K::Enum& value, bool always)
    {
        Key const key = MakeKey(name);
        if (loading)
            value = item.HasAttribute(key) ? K::ParseString(item.GetAttribute().GetString()) : K::Fallback;
        else if (always || value != K::Fallback)
        {
            int const index = int(value) >= 0 && int(value) < K::KeywordCount ? int(value) : int(K::Fallback);
            item.SetAttribute(key, NVariant(NStringT<60>(K::Names[index])));
        }
        else
            item.DeleteAttribute(key);
    }

    static bool Same(NColor a, NColor b) noexcept { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

private:
    NXmlItem& item;
    bool const loading;
};

// floor(log2 v) for v >= 2, else 0: the legacy sizes stored as plain counts.
int32_t FloorLog2(int32_t v) noexcept
{
    int32_t result = 0;
    if (v < 2)
        return 0;
    while (v > 1)
    {
        v >>= 1;
        ++result;
    }
    return result;
}

bool IsEmpty(NXmlItem const& item) noexcept
{
    return item.attributes.first == nullptr && item.children.first == nullptr && item.value.IsEmpty();
}

// The sub-item to read, null when absent; on saving it is made.
NXmlItem* SubItem(NXmlItem& item, bool loading, char const* name)
{
    NStringT<60> const itemName(name);
    return loading ? item.GetExistingSubItem(itemName) : item.GetSubItem(itemName);
}
} // namespace

void NSpectralAnalyzerAdvancedT<float, 1024>::NAppearance::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    if (item == nullptr)
        return;
    Attributes a(*item, store.IsLoading());
    a.Float("Fill", Fill, 1.0f, 0.0f, 1.0f);
    a.Float("Line", Line, 1.0f, 0.0f, 1.0f);
    a.Int("LineWidth", LineWidth, 1, 1, 16);
    a.Bool("Peaks", Peaks, false);
    a.Bool("ShowColorValues", ShowColorValues, false);
    a.Bool("ShowColorValuesFill", ShowColorValuesFill, false);
    a.Color("Color0", Color0, defaultColor0, false);
    a.Color("Color1", Color1, defaultColor1, false);
}

void NSpectralAnalyzerAdvancedT<float, 1024>::Store(NXmlStore& store)
{
    NXmlItem* const item = store.GetItem();
    if (item == nullptr)
        return;
    if (store.IsStoring())
    {
        StoreSettings(store);
        return;
    }
    // A load that fails part-way puts the previous settings back whole.
    NXmlItem previous;
    NXmlStore save(&previous, NXmlStore::kStoring);
    StoreSettings(save);
    try
    {
        StoreSettings(store);
    }
    catch (...)
    {
        NXmlStore restore(&previous, 0);
        StoreSettings(restore);
        throw;
    }
}

void NSpectralAnalyzerAdvancedT<float, 1024>::StoreSettings(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const loading = store.IsLoading();
    uint32_t const flags = store.flags;
    Attributes a(item, loading);

    // 1. Top-level attributes.
    a.Bool("Enabled", enabled, true);
    // A pass that saves writes the source as it stands after the feature check below.
    if (!loading && (options & (kFeatureInput | kFeatureSideChain)) == 0)
        source = 0;
    a.Int("Source", source, 3, INT32_MIN, INT32_MAX);
    // 2. Without input and side-chain only the output is there.
    if ((options & (kFeatureInput | kFeatureSideChain)) == 0)
        source = 0;
    a.Double("Slope", slope, 3.0, -24.0, 24.0);
    a.Double("Gain", gain, 0.0, -100.0, 100.0);
    a.Double("Deharmonize", deharmonize, 0.0, 0.0, 1.0);
    a.Double("Decay", decay, 0.0, 0.0, 1.0);
    // 3. Texts.
    a.Text<NSpectralAnalyzerChannelMode>("AnalyzerChannelMode", channelMode, false);
    a.Bool("Normalize", normalize, true);
    a.Bool("NormalizeAbove0", normalizeAbove0, true);
    a.Bool("Freeze", freeze, false);
    a.Bool("SuperResolution", superResolution, false);
    a.Int("ViewType", viewType, 0, INT32_MIN, INT32_MAX);
    a.Float("Alpha", alpha, std::isfinite(alphaDefault) ? alphaDefault : 0.75f, 0.0f, 1.0f);
    // A long average holds a frame per hop for its whole length: ten seconds at most.
    a.Double("AverageLength", averageLength, 0.3, 0.0, 10.0);
    a.Double("Smoothness", smoothness, 0.01, 0.0, 1.0);
    a.Double("MinSmoothness", minSmoothness, 1.0, 0.0, 1.0);
    a.Double("TimeResolution", timeResolution, 0.0, 0.0, 1.0);
    a.Double("PeakDetection", peakDetection, 0.0, 0.0, 1.0);
    a.Double("PeakDetectionThreshold", peakDetectionThreshold, -40.0, -200.0, 0.0);
    a.Bool("MaximizedSmoothing", maximizedSmoothing, false);
    a.Bool("LogAveraging", logAveraging, true);
    a.Bool("EnableWhenHidden", alwaysRun, false);
    a.Bool("UsePeakMax", usePeakMax, true);
    a.Bool("RainbowEnabled", rainbowEnabled, false);
    a.Float("RainbowAlpha", rainbowAlpha, 0.6f, 0.0f, 1.0f);

    // 4. The smoother's width profile.
    if (NXmlItem* sub = SubItem(item, loading, "SmoothnessEnv"))
    {
        NXmlStore subStore(sub, flags);
        smoother.profile.Store(subStore, 1);
    }
    else
        smoother.profile.DeleteAllPoints();
    if (smoother.profile.GetCount() == 0)
        smoother.profile.AddEnvelopePoints(1.0, 0.0);
    if (loading)
        UpdateSmoothness();

    // 5. Zoom, always present so that a saved analyser shows its view, then the display and
    // analysis sizes. The sizes are limited here: a stored 30 must not ask for 2^30 points.
    NStringT<60> const zoomName("Zoom");
    if (loading)
    {
        // The zoom's own store drops an empty item: read from a copy, the document stays.
        NXmlItem copy;
        if (NXmlItem const* stored = item.GetExistingSubItem(zoomName))
            *copy.GetSubItem(zoomName) = *stored;
        NXmlStore copyStore(&copy, flags);
        zoom.Store(copyStore, zoomName);
    }
    else
    {
        zoom.Store(store, zoomName);
        item.GetSubItem(zoomName);
    }
    a.Int("ResolutiondB", resolutiondB, -60, -200, -1);
    a.Int("FFTSizePow", fftSizePow, 12, kMinFFTSizePow, kMaxFFTSizePow);
    if (loading && item.HasAttribute(MakeKey("FFTSize")))
        fftSizePow =
            std::clamp(FloorLog2(item.GetAttribute().GetInt32()), int32_t(kMinFFTSizePow), int32_t(kMaxFFTSizePow));
    a.Int("OverlapPow", overlapPow, 2, 0, 4);
    if (loading && item.HasAttribute(MakeKey("Overlap")))
        overlapPow = std::clamp(FloorLog2(item.GetAttribute().GetInt32()), int32_t(0), int32_t(4));
    a.Text<NSignalWindowType>("WindowType", windowType, true);
    a.Color("AxisColor", axisColor, NColor(), true);
    a.Color("GridColor", gridColor, NColor(), true);

    // 6. Prefilter.
    {
        NXmlItem* sub = SubItem(item, loading, "Prefiltering");
        if (sub != nullptr)
        {
            NXmlStore subStore(sub, flags);
            prefilter.Store(subStore, 1);
        }
        else
            prefilter.DeleteAllPoints();
        if (prefilter.GetCount() == 0)
            prefilter.AddEnvelopePoints(0.0, 0.0);
        NXmlItem empty;
        Attributes(sub != nullptr ? *sub : empty, loading).Double("Depth", prefilterDepth, 1.0, 0.0, 4.0);
    }

    // 7. The four appearances; a row none enables leaves appearance 0 on.
    for (int k = 0; k < 4; ++k)
    {
        NStringT<60> const name = NXmlStore::NumberedName(NStringT<60>("AP"), k);
        NXmlItem empty;
        NXmlItem* sub = loading ? item.GetExistingSubItem(name) : item.GetSubItem(name);
        NXmlItem& target = sub != nullptr ? *sub : empty;
        // Loading turns appearance 0 on when no row is on: alone it needs no mark.
        bool const implied = k == 0 && !appearanceEnabled[1] && !appearanceEnabled[2] && !appearanceEnabled[3];
        if (loading || !implied)
            Attributes(target, loading).Bool("Enabled", appearanceEnabled[k], false);
        else
            target.DeleteAttribute(MakeKey("Enabled"));
        NXmlStore subStore(&target, flags);
        appearances[k].Store(subStore);
        if (!loading && IsEmpty(target))
            target.Delete();
    }
    if (loading && !appearanceEnabled[0] && !appearanceEnabled[1] && !appearanceEnabled[2] && !appearanceEnabled[3])
        appearanceEnabled[0] = true;

    // 8. The comparison curve: its spectrum and its look, only while it is on.
    a.Bool("ComparisonEnable", comparisonEnable, false);
    if (loading && item.HasAttribute(MakeKey("ShowComparison")))
        comparisonEnable = item.GetAttribute().GetInt8() != 0;
    if (comparisonEnable)
    {
        NXmlItem empty;
        NXmlItem* sub = SubItem(item, loading, "Comparison");
        NXmlItem& target = sub != nullptr ? *sub : empty;
        NXmlStore subStore(&target, flags);
        if (sub != nullptr)
        {
            comparison.Store(subStore);
            // Stored values reach the display as they are: nothing but finite levels.
            if (loading)
                for (float& v : comparison.values)
                    if (!std::isfinite(v))
                        v = 0.0f;
        }
        appearances[4].Store(subStore);
    }
    else if (!loading)
        item.DeleteSubItems(NStringT<60>("Comparison"));

    // 9. Sonogram.
    {
        NXmlItem empty;
        NXmlItem* sub = SubItem(item, loading, "Sonogram");
        NXmlItem& target = sub != nullptr ? *sub : empty;
        Attributes s(target, loading);
        s.Bool("Enabled", sonogramEnabled, false);
        s.Float("Alpha", sonogramAlpha, 1.0f, 0.0f, 1.0f);
        // 10. Its colour map: saved beside it, read from there or from inside it.
        if (loading)
        {
            NStringT<60> const colorsName("Colors");
            NXmlItem* map = item.GetExistingSubItem(colorsName);
            if (map == nullptr && sub != nullptr)
                map = sub->GetExistingSubItem(colorsName);
            colors = NValueToColor<5>::Default();
            if (map != nullptr)
            {
                NXmlStore mapStore(map, flags);
                colors.Store(mapStore);
            }
        }
        else
        {
            if (IsEmpty(target))
                target.Delete();
            item.DeleteSubItems(NStringT<60>("Colors"));
            if (!(colors == NValueToColor<5>::Default()))
            {
                NXmlStore mapStore(item.GetSubItem(NStringT<60>("Colors")), flags);
                colors.Store(mapStore);
            }
        }
    }
}
