/*
 * Builds the automatable parameters of an equaliser's bands and of its optional high-pass and
 * low-pass sections, and points them at the equaliser's own fields, so that an edit lands there
 * without copying. Register installs the factory that makes these sets. For the bands, Create
 * makes the objects, UpdateParameterAssociations ties them to the band records and
 * AddParametersToPlugin lists them with the plug-in; the last two do nothing before Create. The
 * sections are made, tied and given their owner in one step by ActivateHP and ActivateLP.
 */
#include "plugin/eq/NEqualizerParameterSet.h"

#include <algorithm>
#include <cstdio>

#include "plugin/core/NAudioPluginBase.h"

namespace
{
// The type parameter writes its number straight into the band's type, so the order and count here
// must stay in step with the band types.
char const* const kStaticTypeNames[10] = {"Peak",     "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                          "HighPass", "LowPass6",   "HighPass6", "BandPass",  "Notch"};

// Gives "Gain 3" for "Gain" and 3; text beyond 63 characters is cut.
NStringT<60> Numbered(char const* base, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", base, n);
    return NStringT<60>(static_cast<char*>(text));
}

// Range and default, with the current and processing values at the default.
template <class P>
void Range(P& p, double minimum, double maximum, double def)
{
    // The limits are set before OnRangeChanged so that it sees both new ends. The default is then
    // written through the value pointers, so this belongs before UpdateParameterAssociations:
    // afterwards the same writes would overwrite the band's settings.
    p.value.minimum = minimum;
    p.value.maximum = maximum;
    p.value.OnRangeChanged();
    p.value.defaultValue = def;
    *p.value.value = def;
    *p.processing = def;
}

// Sets up a number parameter without an owner; AddParametersToPlugin hands it to the plug-in
// later. The full name carries the band number, the short name does not.
template <class P>
void Double(P& p, char const* base, int n, NEqualizerBase& eq)
{
    p.equalizer = &eq;
    p.SetD(nullptr, Numbered(base, n), NStringT<60>("~"), NStringT<60>());
    p.shortName = NStringT<60>(base);
}
} // namespace

// The flag must match the one later given to Used, since it decides which list of type names the
// band offers.
NEqualizerParameterSet::NBandParameters::NBandParameters(bool dynamic)
    : type(dynamic ? NDynamicEqFilterType::Names : kStaticTypeNames, dynamic ? NDynamicEqFilterType::KeywordCount : 10,
           NTypeStorage<int, int>(0))
{
}

// Lists the parameters that count for this kind of equaliser: 7 for a static one, 17 for a dynamic
// one. The dynamic members exist in a static band too, but are neither set up nor registered. The
// order here is the order in which the plug-in receives them.
std::vector<NParameter*> NEqualizerParameterSet::NBandParameters::Used(bool dynamic)
{
    std::vector<NParameter*> list = {&enable, &frequency, &gain, &q, &type, &harmonics, &semitones};
    if (dynamic)
        list.insert(list.end(), {&dynamics, &attack, &release, &rmsLength, &peakHold, &threshold, &levelGain, &link,
                                 &delay, &transient});
    return list;
}

// Only the pointer is kept, so the equaliser must outlive every call made on the set.
NEqualizerParameterSet::NEqualizerParameterSet(NEqualizerBase& eq) : equalizer(&eq) {}

NEqualizerParameterSet::~NEqualizerParameterSet() = default;

void NEqualizerParameterSet::Register()
{
    NEqualizerParameters::factory = [](NEqualizerBase& eq) -> std::unique_ptr<NEqualizerParameters> {
        return std::make_unique<NEqualizerParameterSet>(eq);
    };
}

// Appends one parameter group per band, numbered from 1, so it is meant to run once per set. The
// equaliser's dynamic flag and host index settings are read here and must be final by then.
void NEqualizerParameterSet::Create(NModule*, int bandCount, char)
{
    NEqualizerBase& eq = *equalizer;
    const bool dynamic = eq.dynamic;
    for (int n = 1; n <= bandCount; ++n)
    {
        auto b = std::make_unique<NBandParameters>(dynamic);
        b->enable.equalizer = &eq;
        b->enable.SetB(nullptr, Numbered("Enable", n), NStringT<60>("~"), NStringT<60>(), 1, NParameterButtonType::Plain,
                       0);
        b->enable.shortName = NStringT<60>("Enable");
        // Spreads the defaults evenly inside the range, never on its ends: three bands start at
        // 25, 50 and 75 percent of the way from minimum to maximum.
        Range(b->frequency, MINEQFREQUENCYLOG, MAXEQFREQUENCYLOG,
              MINEQFREQUENCYLOG + (MAXEQFREQUENCYLOG - MINEQFREQUENCYLOG) * n / (bandCount + 1));
        Double(b->frequency, "Frequency", n, eq);
        Range(b->gain, -24.0, 24.0, 0.0);
        Double(b->gain, "Gain", n, eq);
        // No Range call here or for the channel link: both keep the range their own types bring.
        Double(b->q, "Q", n, eq);
        b->type.equalizer = &eq;
        b->type.SetE(nullptr, Numbered("Type", n), NStringT<60>("~"), NStringT<60>(), 0);
        b->type.shortName = NStringT<60>("Type");
        Range(b->harmonics, -1.0, 1.0, 0.0);
        Double(b->harmonics, "Harmonics", n, eq);
        Range(b->semitones, 1.0, 48.0, 12.0);
        Double(b->semitones, "Harmonics semitones", n, eq);
        // Has to follow Double, which has just set the short name to the long base text.
        b->semitones.shortName = NStringT<60>("Semitones");
        for (NParameter* p : {static_cast<NParameter*>(&b->harmonics), static_cast<NParameter*>(&b->semitones)})
            p->flags |= NParameterFlags::Discrete;
        if (dynamic)
        {
            Range(b->dynamics, -24.0, 24.0, 0.0);
            Double(b->dynamics, "Dynamics", n, eq);
            Range(b->attack, 0.0, 1.0, 0.0);
            Double(b->attack, "Attack", n, eq);
            Range(b->release, 0.0, 10.0, 0.0);
            Double(b->release, "Release", n, eq);
            Range(b->rmsLength, 0.0, 1.0, 0.002);
            Double(b->rmsLength, "RMS Length", n, eq);
            Range(b->peakHold, 0.0, 1.0, 0.002);
            Double(b->peakHold, "Peak hold", n, eq);
            Range(b->threshold, 0.0, 1.0, 0.0);
            Double(b->threshold, "Threshold", n, eq);
            Range(b->levelGain, -24.0, 24.0, 0.0);
            Double(b->levelGain, "Level gain", n, eq);
            Double(b->link, "Link channels", n, eq);
            Range(b->delay, 0.0, 1.0, 0.0);
            Double(b->delay, "Detector delay", n, eq);
            Range(b->transient, 0.0, 1.0, 0.0);
            Double(b->transient, "Transient", n, eq);
            // The editors' option bit 0x1 of the detector settings.
            b->rmsLength.optionBits |= 0x1;
            b->peakHold.optionBits |= 0x1;
            b->threshold.optionBits |= 0x1;
            b->levelGain.optionBits |= 0x1;
            b->link.optionBits |= 0x1;
            b->delay.optionBits |= 0x1;
            for (NParameter* p : b->Used(true))
                if (p != &b->dynamics && p != &b->enable && p != &b->frequency && p != &b->gain && p != &b->q &&
                    p != &b->type)
                    p->flags |= NParameterFlags::Discrete;
        }
        // Interpolated between scheduled points: frequency, gain, Q and the dynamic depth.
        for (NParameter* p : b->Used(dynamic))
        {
            // The later detector settings ask for an index no lower than a fixed floor. With a
            // base of 500, threshold asks for 500, peak hold for 120000 and transient for 150000;
            // a base of 130000 stays 130000 for peak hold. Parameters of all bands ask for the
            // same number, so it is a request and not a unique index.
            int32_t index = eq.parameterHostIndex;
            if (dynamic && (p == &b->rmsLength || p == &b->peakHold || p == &b->levelGain || p == &b->link ||
                            p == &b->delay))
                index = std::max(index, 120000);
            if (dynamic && p == &b->transient)
                index = std::max(index, 150000);
            p->requestedHostIndex = index;
            p->SetFlag(NParameterFlags::HostVisible, eq.parameterAutomationCompatibility);
            if (p == &b->frequency || p == &b->gain || p == &b->q || (dynamic && p == &b->dynamics))
                p->flags |= NParameterFlags::SubBlockAutomation;
        }
        // The list holds pointers, so the parameter objects keep their addresses while it grows;
        // the plug-in is later given references to them.
        bandParameters.push_back(std::move(b));
    }
}

// Stores raw addresses of fields inside the bands, so it must run again whenever the band array is
// rebuilt or its elements move, before any parameter is used.
void NEqualizerParameterSet::UpdateParameterAssociations()
{
    NEqualizerBase& eq = *equalizer;
    // Parameters beyond the last band keep the pointers they had.
    const int n = std::min(int(bandParameters.size()), eq.bands.GetCount());
    for (int i = 0; i < n; ++i)
    {
        NBandParameters& p = *bandParameters[size_t(i)];
        NEqualizerBandPoint& band = eq.bands[i];
        auto bind = [](auto& parameter, double* edited, double* processing) {
            parameter.value.value = edited;
            parameter.value.changed = true;
            // The processing flag is raised only when the address really differs, so repeating the
            // call for unmoved bands does not raise it again. The edited side is marked as changed
            // each time, because the value behind the same address may be new.
            if (parameter.processing != processing)
            {
                parameter.processing = processing;
                parameter.processingChanged = true;
            }
        };
        p.enable.state = &band.Enabled;
        // Frequency, gain, Q and dynamic depth process from a snapshot beside the edited field,
        // and these are the same four that get SubBlockAutomation in Create. The others use one
        // field for both sides.
        bind(p.frequency, &band.X, &band.snapshotX);
        bind(p.gain, &band.Y, &band.snapshotY);
        bind(p.q, &band.width, &band.snapshotWidth);
        // Q's storage needs the band itself as well as the address of its width.
        p.q.value.band = &band;
        p.type.value.value = &band.type;
        p.type.value.changed = true;
        // A type beyond the offered list (the static all-passes) is left as it is.
        bind(p.harmonics, &band.HarmonicsDepth, &band.HarmonicsDepth);
        bind(p.semitones, &band.HarmonicsSemitones, &band.HarmonicsSemitones);
        if (eq.dynamic)
        {
            auto& d = band.dynamics;
            bind(p.dynamics, &d.Depth, &band.snapshotDepth);
            bind(p.attack, &d.Attack, &d.Attack);
            bind(p.release, &d.Release, &d.Release);
            bind(p.rmsLength, &d.RMSLength, &d.RMSLength);
            bind(p.peakHold, &d.PeakHold, &d.PeakHold);
            bind(p.threshold, &d.Threshold, &d.Threshold);
            bind(p.levelGain, &d.LevelGain, &d.LevelGain);
            bind(p.link, &d.LinkChannels, &d.LinkChannels);
            bind(p.delay, &d.DetectorDelay, &d.DetectorDelay);
            bind(p.transient, &d.Transient, &d.Transient);
        }
    }
}

// The plug-in refers to the objects owned by this set, so the set must stay alive as long as the
// plug-in uses them. Each band gets its own subsection, "EQ 1" for the first.
void NEqualizerParameterSet::AddParametersToPlugin(NAudioPluginBase& plugin)
{
    const bool dynamic = equalizer->dynamic;
    for (size_t i = 0; i < bandParameters.size(); ++i)
    {
        const NStringT<60> section = NParameter::AppendSectionName(name, Numbered("EQ", int(i) + 1));
        for (NParameter* p : bandParameters[i]->Used(dynamic))
            plugin.AddParameter(*p, section);
    }
}

namespace
{
// Shared by both filters; high selects the fields, names and defaults. The frequency starts at the
// end of the range where the filter is disabled: the minimum for high-pass, the maximum for
// low-pass.
template <class F, class T>
void ActivateSection(NEqualizerBase& eq, NParameterOwner* plugin, NStringT<60> const& section, bool high,
                     std::unique_ptr<F>& frequency, std::unique_ptr<T>& type)
{
    double& f = high ? eq.highPassFrequency : eq.lowPassFrequency;
    int32_t& t = high ? eq.highPassType : eq.lowPassType;
    const double def = high ? MINEQFREQUENCYLOG : MAXEQFREQUENCYLOG;
    f = def;
    t = 2;
    // The plug-in lists the parameters it was given and has no way to drop one: a second
    // activation keeps the registered objects (back at their defaults) instead of deleting
    // them under the plug-in.
    if (frequency && type)
    {
        // The kept objects still point at f and t, so the two resets above have already reached
        // them.
        frequency->InitializeByEdited();
        eq.needsInitialize = true;
        return;
    }
    frequency = std::make_unique<F>(NTypeStorage<double, double>(def), MINEQFREQUENCYLOG, MAXEQFREQUENCYLOG);
    type = std::make_unique<T>(high ? NHighPassType::Names : NLowPassType::Names, 12, NTypeStorage<int, int>(2));
    frequency->equalizer = &eq;
    type->equalizer = &eq;
    // The section is appended to the identifier but not to the visible name, so two equalisers in
    // one plug-in need different sections to keep their identifiers apart.
    NStringT<60> id(high ? "High-pass" : "Low-pass");
    id << section;
    frequency->SetD(plugin, NStringT<60>(high ? "High-pass" : "Low-pass"), id,
                    NStringT<60>(high ? "<name>High-pass</name> controls the high-pass filter frequency. Specify 20Hz "
                                        "to disable it."
                                      : "<name>Low-pass</name> controls the low-pass filter frequency. Specify 20kHz "
                                        "to disable it."));
    // Editing and processing share the equaliser's field; there is no snapshot as there is for a
    // band's frequency.
    frequency->value.value = &f;
    frequency->processing = &f;
    if (!high)
        frequency->value.origin = 1.0;
    NStringT<60> typeId(high ? "HPType" : "LPType");
    typeId << section;
    type->SetE(plugin, NStringT<60>(high ? "High-pass type" : "Low-pass type"), typeId,
               NStringT<60>(high ? "<name>High-pass type</name> controls the slope of the high-pass filter."
                                 : "<name>Low-pass type</name> controls the slope of the low-pass filter."),
               2);
    type->value.value = &t;
    // The equaliser stores its section itself.
    type->flags &= ~NParameterFlags::Stored;
    NEqualizerMarkerLine& line = high ? eq.highPassLine : eq.lowPassLine;
    // The marker reads the same field as the parameter, so it follows edits without being told.
    line.value = &f;
    line.color = NColor(0, 0, 0x80, 0xFF);
    line.tag = NStringT<60>(high ? "HP" : "LP");
    line.tagPosition = 0.0;
    line.tagDirection = high ? 1 : -1;
    line.wide = true;
    (high ? eq.highPassActivated : eq.lowPassActivated) = true;
    // Set after all fields are in place, as on the early return, so the equaliser picks up the new
    // section.
    eq.needsInitialize = true;
}
} // namespace

void NEqualizerParameterSet::ActivateHP(NParameterOwner* plugin, NStringT<60> const& section)
{
    ActivateSection(*equalizer, plugin, section, true, highPassFrequency, highPassType);
}

void NEqualizerParameterSet::ActivateLP(NParameterOwner* plugin, NStringT<60> const& section)
{
    ActivateSection(*equalizer, plugin, section, false, lowPassFrequency, lowPassType);
}
