/*
 * Declares the delay's parameters, turns their settings into line lengths in samples and keeps the
 * line storage large enough for those lengths. An edit reaches GrowStorage through OnTimingChange
 * or ParameterEdited; it works out each tap's wanted length with TapDelaySamples and enlarges the
 * lines of Voice under the exclusive locks. A request left in growth by a block takes the same
 * path from ProcessUpdate. Outside voice mode AnyChangeNotify brings Voice up to date with the
 * settings, while in voice mode a synced length travels through pendingVoiceDelay.
 * SetupBasicPlugin prepares the scratch before the voice, and ReleaseAudioStorage gives both back.
 */
#include "modules/delay/NDelayPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "modules/delay/NDelayMBPlugin.h"
#include "params/parameters/NParameterSetup.h"
#include "plugin/modular/NModuleKind.h"

// The four name tables are passed on with a literal count (2 or 3) in the constructors, so adding
// an entry means changing the count there as well as the array size here and in the class.
char const* const NDelayPlugin::delaymodenames[2] = {"Parallel", "Serial"};
char const* const NDelayPlugin::bandpassmodenames[2] = {"Input filter", "Feedback filter"};
char const* const NDelayPlugin::algorithmnames[2] = {"Tape", "Modern"};
char const* const NDelayPlugin::modenames[3] = {"Default", "Classic", "PingPong"};

namespace
{
// Colours of the filter controls, the saturation and the panorama (0xAARRGGBB).
constexpr uint32_t kFilterColor = 0xFF007F1Bu;
constexpr uint32_t kSaturationColor = 0xFF7F0000u;
constexpr uint32_t kPanoramaColor = 0xFF007F7Du;

// Legacy text integer: optional "-", then digits up to the first non-digit; none gives 0.
int ParseLegacyInteger(NStringT<60> const& text)
{
    int const n = text.GetLength();
    int i = 0;
    bool negative = false;
    if (i < n && text[i] == '-')
    {
        negative = true;
        ++i;
    }
    // Accumulates in 64 bits and caps at 2^40 after each digit, so the next multiplication by 10
    // cannot overflow however long the text is. For example "-12x" stops at the x and gives -12,
    // while twenty nines stay at 2^40 until the final clamp.
    long long v = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (text[i] - '0'), 1ll << 40);
    v = negative ? -v : v;
    // Only here does the value narrow to int: the 2^40 cap is still beyond the int range, so
    // without the clamp the conversion would not keep the value.
    return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Writes an index read from an older document straight into the stored value and marks it changed.
// EnsureRange has to come last, because the index is whatever the document held and may lie
// outside the list.
void SetLegacyIndex(NParameterStringList& p, int index)
{
    p.value.changed = true;
    if (*p.value.value != index)
        *p.value.value = index;
    p.value.EnsureRange();
}
} // namespace

// The defaults and bounds here are given again by the NParameterRange calls in
// InitializePluginFeatures, so change both together. Panorama is the exception: it has no bounds
// here and gets -1 to 1 only there.
NDelayPlugin::NTapParameters::NTapParameters()
    : Feedback(NParameterStorage(0.4), 0.0, 1.0),
      Gain(NParameterStorage(0.707106781186), 0.0, 1.0),
      Panorama(NParameterStorage(0.0)),
      Delay(NParameterStorage(0.1), 0.0, 10.0),
      LeftOffset(NParameterStorage(0.0), -0.1, 0.1),
      RightOffset(NParameterStorage(0.0), -0.1, 0.1),
      Mode(modenames, 3, NTypeStorage<int, int>()),
      Shuffle(NParameterStorage(0.0), -2.0, 2.0),
      Algorithm(algorithmnames, 2, NTypeStorage<int, int>())
{
}

NDelayPlugin::NDelayPlugin(NPluginCreateParams& params)
    : NAudioPlugin(params),
      DelayMode(delaymodenames, 2, NTypeStorage<int, int>()),
      FilterMode(bandpassmodenames, 2, NTypeStorage<int, int>()),
      Dry(NParameterStorage(1.0), 0.0, 1.0),
      Resonance(NParameterStorage(0.5), 0.0, 1.0),
      Saturation(NParameterStorage(0.0), 0.0, 1.0)
{
    InitializePluginID(NStringT<60>("Delay"), NStringT<60>("Delay"));
    // The marker the multiband form sets too; nothing here depends on it.
    compatibilityA = true;
}

NDelayPlugin::~NDelayPlugin()
{
    // Called here, while the parameters, Voice and the other members still exist; by the time the
    // base destructor runs they are already destroyed.
    Clear();
}

// Names each parameter and gives it its id, range, help text and handlers. The base goes first,
// and the sync parameters are added after those of both taps.
void NDelayPlugin::InitializePluginFeatures()
{
    NAudioPlugin::InitializePluginFeatures();
    // Null outside voice mode, which turns every modulate call below into a no-op; parameters are
    // attached to the modulation manager only when voices run separately.
    NModulationManager* modulation = IsPerVoiceMode() ? &GetModulationManager() : nullptr;
    auto modulate = [modulation](NParameterDoubleBase& p) {
        if (modulation != nullptr)
            p.EnableModulation(*modulation);
    };

    NParameterRange(Dry, 0.0, 1.0, 1.0);
    Dry.SetD(this, "Dry", "",
             "<name>Dry</name> controls the amount of the dry signal in the output. Use <reference>Gain</reference> to "
             "control each of the tap outputs, thus the amount of wet signal.");
    Dry.version = 61;
    modulate(Dry);

    DelayMode.SetE(this, "Delay mode", "DelayMode",
                   "<name>Delay mode</name> defines how the separate taps are processed. <value>Serial</value> mode "
                   "produces a higher density of echoes when both tap are used, because it makes the second tap "
                   "process the signal output from the first one.",
                   0);
    NParameterNotifyOwner(DelayMode, false);

    FilterMode.SetE(this, "Filter mode", "FilterMode",
                    "<name>Mode</name> determines which signal is being processed by the band-pass, if enabled. "
                    "<value>Input filter</value> makes the filter process the input directly. <value>Feedback "
                    "filter</value> performs processing in the feedback loop, which processes every echo again. This "
                    "results in the typical tape sound, where the echoes become less and less similar to the original "
                    "sound due to imperfections of the tape.",
                    0);
    FilterMode.version = 5;

    // Only a default is given for the two frequencies, here and below; neither this method nor the
    // constructor sets bounds, so these come from the parameter types.
    NParameterDefault(MinFrequency, 20.0);
    MinFrequency.SetD(this, "Min frequency", "MinFrequency",
                      "<name>Min frequency</name> defines the minimal frequency passed into the delay taps.");
    MinFrequency.shortName = "Min";
    MinFrequency.version = 1;
    MinFrequency.SetFlag(NParameterFlags::SubBlockAutomation, true);
    MinFrequency.color = kFilterColor;
    modulate(MinFrequency);

    NParameterDefault(MaxFrequency, 20000.0);
    MaxFrequency.SetD(this, "Max frequency", "MaxFrequency",
                      "<name>Max frequency</name> defines the maximal frequency passed into the delay taps.");
    MaxFrequency.shortName = "Max";
    MaxFrequency.version = 1;
    MaxFrequency.SetFlag(NParameterFlags::SubBlockAutomation, true);
    MaxFrequency.color = kFilterColor;
    modulate(MaxFrequency);

    NParameterRange(Resonance, 0.0, 1.0, 0.5);
    Resonance.SetD(this, "Resonance", "", "<name>Resonance</name> defines the bandpass filter resonance.");
    Resonance.version = 5;
    Resonance.SetFlag(NParameterFlags::SubBlockAutomation, true);
    Resonance.color = kFilterColor;
    modulate(Resonance);

    NParameterRange(Saturation, 0.0, 1.0, 0.0);
    Saturation.SetD(this, "Saturation", "",
                    "<name>Saturation</name> defines the amount of saturation applied to the delayed signal. Please "
                    "note that it is applied in the feedback, therefore the signal is saturated more and more on each "
                    "echo.");
    Saturation.version = 73;
    Saturation.color = kSaturationColor;
    modulate(Saturation);

    for (int t = 0; t < 2; ++t)
    {
        NTapParameters& tap = Taps[t];
        // The first tap's ids have no suffix and the second's end in "1", giving "feedback" and
        // "feedback1", while the panels are shown as "Tap 1" and "Tap 2". InitSync counts
        // differently: its suffixes are "1" and "2".
        NStringT<60> const suffix(t == 0 ? "" : "1");
        auto id = [&suffix](char const* base) {
            NStringT<60> s(base);
            s << suffix;
            return s;
        };
        NStringT<60> name("Tap ");
        name << (t == 0 ? "1" : "2");
        tap.Panel.SetG(this, name, id("tap"), "<name>Tap panel</name> determines the properties of one delay tap.", 0,
                       t == 0 ? 1 : 0);

        NParameterRange(tap.Feedback, 0.0, 1.0, 0.4);
        tap.Feedback.SetD(this, "Feedback", id("feedback"),
                          "<name>Feedback</name> determines how much of the signal is returned to the input after the "
                          "delay time.");
        NParameterNotifyOwner(tap.Feedback, false);
        modulate(tap.Feedback);

        // Gain and Feedback hold the root of the level, as the kernels receive them squared: the
        // default 0.7071 becomes a factor of 0.5, and a Feedback of 0.4 becomes 0.16.
        NParameterRange(tap.Gain, 0.0, 1.0, 0.707106781186);
        tap.Gain.SetD(this, "Gain", id("gain"),
                      "<name>Gain</name> defines the amount of signal created by particular tap. It affects only the "
                      "volume of the delayed signal.");
        NParameterNotifyOwner(tap.Gain, false);
        modulate(tap.Gain);

        NParameterRange(tap.Panorama, -1.0, 1.0, 0.0);
        tap.Panorama.SetD(this, "Panorama", id("panorama"), "<name>Panorama</name> determines the tap panorama.");
        NParameterNotifyOwner(tap.Panorama, false);
        tap.Panorama.color = kPanoramaColor;
        modulate(tap.Panorama);

        NParameterRange(tap.Delay, 0.0, 10.0, 0.1);
        tap.Delay.SetD(this, "Delay", id("delay"),
                       "<name>Delay</name> determines how long it takes to pass the signal from the output back to the "
                       "input, thus how long it takes to the sound to be played again.");
        NParameterNotifyOwner(tap.Delay, false);
        modulate(tap.Delay);

        NParameterRange(tap.LeftOffset, -0.1, 0.1, 0.0);
        tap.LeftOffset.SetD(this, "Left offset", id("LeftOffset"),
                            "<name>Left offset</name> determines the predelay of the left channel. When negative, the "
                            "predelay is applied to the right channel similarly. This effect can be useful for "
                            "controlling stereo spread. It can also be used to make the delay \"slightly off-sync\". "
                            "Please note that this is actually applied to stereo signals only.");
        tap.LeftOffset.shortName = "Left";
        tap.LeftOffset.version = 74;
        tap.LeftOffset.SetFlag(NParameterFlags::SubBlockAutomation, true);

        NParameterRange(tap.RightOffset, -0.1, 0.1, 0.0);
        tap.RightOffset.SetD(this, "Right offset", id("RightOffset"),
                             "<name>Right offset</name> determines the predelay of the right channel. When negative, "
                             "the predelay is applied to the left channel similarly. This effect can be useful for "
                             "controlling stereo spread. It can also be used to make the delay \"slightly "
                             "off-sync\". Please note that this is actually applied to stereo signals only.");
        tap.RightOffset.shortName = "Right";
        tap.RightOffset.version = 1;
        tap.RightOffset.SetFlag(NParameterFlags::SubBlockAutomation, true);

        tap.Algorithm.SetE(this, "Algorithm", id("Algorithm"),
                           "<name>Algorithm</name> controls the way the delay handles changing the delay time. By "
                           "default <value>Tape</value> algorithm is used, which causes pitch changes typically for "
                           "tapes changing the playback speed. <value>Modern</value> algorithm performs a purely "
                           "digital processing, which avoids the pitch changing effect.",
                           0);
        tap.Algorithm.version = 110400;
        NParameterNotifyOwner(tap.Algorithm, false);

        tap.Mode.SetE(this, "Mode", id("mode"),
                      "<name>Mode</name> determines way the delay works. <value>Default</value> mode makes the first "
                      "echo dependent on the feedback. Conversely <value>classic</value> mode makes the first echo "
                      "independent on the feedback setting. Finally <value>ping-pong</value> mode is similar to "
                      "classic mode, but it switches between the channels in stereo, so you can use it to get the "
                      "typical left-right Ping-Pong echoes with nonzero panorama.",
                      1);
        NParameterNotifyOwner(tap.Mode, false);

        tap.Freeze.SetB(this, "Freeze", id("Freeze"),
                        "<name>Freeze</name> switch enables the freeze mode, which stops changing the delay buffer "
                        "completely, so that it is played over and over again. On its own it is useless, but it may "
                        "be creatively useful if you automate or modulate it.",
                        0, NParameterButtonType::Enum(1), 0);
        tap.Freeze.version = 73;
        NParameterNotifyOwner(tap.Freeze, false);

        tap.Silence.SetB(this, "Silence", id("Silence"),
                         "<name>Silence</name> switch makes the contents of the delay feedback buffer silent whenever "
                         "enabled. While it isn't too useful manually, it may be handy for creating rhythmical "
                         "effects via modulators or automation.",
                         0, NParameterButtonType::Enum(1), 0);
        tap.Silence.version = 120000;
        NParameterNotifyOwner(tap.Silence, false);

        NParameterRange(tap.Shuffle, -2.0, 2.0, 0.0);
        tap.Shuffle.SetD(this, "Shuffle", id("Shuffle"),
                         "<name>Shuffle</name> simulates shuffling using 2 delays. The default 0% means no shuffling "
                         "is performed and the processing can be considerably faster.");
        tap.Shuffle.version = 110300;
        NParameterNotifyOwner(tap.Shuffle, false);

        // Works as a trigger, not as a setting: both taps use the same id "X", and the Stored and
        // InPresets flags are cleared below.
        tap.SetDelayBySync.SetB(this, "Set delay by sync", "X", "", 0, NParameterButtonType::Plain, 0);
        tap.SetDelayBySync.version = 140000;
        NParameterNotifyOwner(tap.SetDelayBySync, false);
        tap.SetDelayBySync.SetFlag(NParameterFlags::Stored, false);
        tap.SetDelayBySync.SetFlag(NParameterFlags::InPresets, false);
        // Each tap needs its own handler because the handlers take nothing from their argument, so
        // the tap number has to be fixed in the function itself.
        if (t == 0)
            tap.SetDelayBySync.OnChange.Add(this, &NDelayPlugin::OnSetDelay0);
        else
            tap.SetDelayBySync.OnChange.Add(this, &NDelayPlugin::OnSetDelay1);

        // Line storage follows the settings that set a tap's delay, off the audio thread.
        tap.Delay.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
        // Shuffle matters for storage because it decides how a delay is split between the main and
        // the second line, even when the total stays the same.
        tap.Shuffle.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
        tap.Algorithm.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
        // Switching a tap on can need storage by itself: GrowStorage leaves out the main and
        // second lines of a tap that TapReached rejects.
        tap.Panel.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
        tap.LeftOffset.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
        tap.RightOffset.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
    }
    InitSync(0);
    InitSync(1);
}

// Sets up the tempo sync of one tap. All five settings subscribed below can alter the synced
// length, so each leads to the same storage check as the tap's own Delay.
void NDelayPlugin::InitSync(int tap)
{
    NAudioPluginHostSync& sync = HostSyncs[tap];
    sync.options = NAudioPluginHostSync::kCount | NAudioPluginHostSync::kModify | NAudioPluginHostSync::kHalfLengthNames;
    sync.keySuffix = NStringT<60>(tap == 0 ? "1" : "2");
    sync.InitParameters(this);
    sync.enabled.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
    sync.length.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
    sync.type.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
    sync.modify.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
    sync.count.OnChange.Add(this, &NDelayPlugin::OnTimingChange);
}

// Both syncs are updated in either mode, and before the voice, so what follows sees their current
// state. In voice mode it stops there, since the settings are then not applied to the member
// Voice.
void NDelayPlugin::AnyChangeNotify()
{
    HostSyncs[0].Update();
    HostSyncs[1].Update();
    if (IsPerVoiceMode())
        return;
    Voice.UpdateDelays(*this);
    Voice.UpdateBandPass(*this, MinFrequency.GetProcessing(), MaxFrequency.GetProcessing(), Resonance.GetProcessing());
}

void NDelayPlugin::Store(NXmlStore& store)
{
    NAudioPlugin::Store(store);
    // Everything below concerns loading only and runs after the base, so a key from an older
    // document overrides the value the base has just set.
    if (!store.IsLoading())
        return;
    NXmlItem* item = store.GetItem();
    if (item == nullptr)
        return;
    // The second tap's old key is looked at only when the first tap's is present. GetAttribute
    // refers to the attribute the preceding HasAttribute found, so each pair has to stay together.
    if (item->HasAttribute(NStringAndHashT<24>("parameterclassicmode")))
    {
        SetLegacyIndex(Taps[0].Mode, item->GetAttribute().GetInt32());
        // Without the second key the text has no digits and parses to 0, so the second tap becomes
        // "Default" whatever the first tap was given.
        NStringT<60> text;
        if (item->HasAttribute(NStringAndHashT<24>("parameterclassicmode1")))
            text = item->GetAttribute().GetString();
        SetLegacyIndex(Taps[1].Mode, ParseLegacyInteger(text));
    }
    if (item->HasAttribute(NStringAndHashT<24>("parameterserialmode")))
        SetLegacyIndex(DelayMode, item->GetAttribute().GetInt32());
}

// Base, scratch and voice are set up in that order. The pending delays go back to -1, meaning
// none, because a length handed over earlier was counted in samples at the rate in force then.
void NDelayPlugin::SetupBasicPlugin()
{
    NAudioPlugin::SetupBasicPlugin();
    PrepareScratch();
    Voice.Setup(*this);
    pendingVoiceDelay[0].store(-1, std::memory_order_relaxed);
    pendingVoiceDelay[1].store(-1, std::memory_order_relaxed);
}

void NDelayPlugin::ReleaseAudioStorage()
{
    Voice.Release();
    // voiceValues and inputScratch are plain pointers into this shared block, so they are nulled
    // along with it and the frame count drops to 0; otherwise they could outlive the memory.
    blockScratch.reset();
    voiceValues = nullptr;
    inputScratch = nullptr;
    scratchFrames = 0;
    NAudioPlugin::ReleaseAudioStorage();
}

// Adds up the main and second lines of both taps, taking the first line of each set to stand for
// its tap. The sum covers Serial mode, where the second tap delays the output of the first. With a
// single line of 4410 samples the result is 2 * 4410 + 8 = 8828.
int NDelayPlugin::GetSilenceDetectionSamples()
{
    int32_t total = 0;
    for (int t = 0; t < 2; ++t)
    {
        if (!Voice.Lines[t].empty())
            total += Voice.Lines[t][0].Count;
        if (!Voice.ShuffleLines[t].empty())
            total += Voice.ShuffleLines[t][0].Count;
    }
    return 2 * total + 8;
}

int NDelayPlugin::SyncedDelaySamples(int tap, NMIDIState const& state) const noexcept
{
    if (!HostSyncs[tap].IsEnabled())
        return 0;
    double const rate = Rate();
    int const synced = HostSyncs[tap].ProcessNoPhase(state, rate);
    // The length from the sync is halved below, so anything under 2 would come out as 0 samples
    // and is reported as no synced length instead.
    if (synced < 2)
        return 0;
    // Bounded by the longest Delay, the bound "Set delay by sync" applies too.
    double const longest = std::floor(Taps[tap].Delay.Maximum() * rate);
    return int(std::min(double(synced / 2), std::max(longest, 1.0)));
}

// A valid synced length wins; otherwise the Delay value is used, so a sync without a usable tempo
// falls back to it. At 48000 Hz a Delay of 0.1 s gives 4800 samples. The result is at least 1.
int NDelayPlugin::TapDelaySamples(int tap, double delaySeconds, NMIDIState const& state) const noexcept
{
    int const synced = SyncedDelaySamples(tap, state);
    if (synced >= 1)
        return synced;
    double const rate = Rate();
    double const d = std::trunc(delaySeconds * rate);
    // Written as a negation so that a NaN, which fails every comparison, also ends up at 1 sample
    // together with zero and negative values.
    if (!(d >= 1.0))
        return 1;
    // The cap keeps the value inside the int range, where the conversion is defined.
    return int(std::min(d, 1e9));
}

// Acts only when the button's state is on, so the change back to off writes nothing.
void NDelayPlugin::OnSetDelay0(NOnNotifyParams&)
{
    if (Taps[0].SetDelayBySync.GetState())
        SetDelay(0);
}

void NDelayPlugin::OnSetDelay1(NOnNotifyParams&)
{
    if (Taps[1].SetDelayBySync.GetState())
        SetDelay(1);
}

// Writes a length in samples back into the tap's Delay. Outside voice mode it reads what the lines
// currently hold; in voice mode there is no single running line to read, so it works from the
// synced length and also hands that to the voices.
void NDelayPlugin::SetDelay(int tap)
{
    double const rate = Rate();
    // Synced, but the tempo gives no length: the tap runs at its Delay, which stays as it is.
    int const d = SyncedDelaySamples(tap, midiState);
    // A d of 0 has two meanings, not synced or synced without a length, so the enabled state is
    // tested too; an unsynced tap may go on.
    if (HostSyncs[tap].IsEnabled() && d < 1)
        return;
    int n = 0;
    if (IsPerVoiceMode())
    {
        if (!HostSyncs[tap].IsEnabled())
            return;
        // Storage is grown before the length is published, and the locks are taken only when
        // growth is needed. The release store then makes d visible after the work done here.
        if (Voice.NeedsReserve(*this, tap, d))
            NStorageGrowth::Exclusive(*this, [&] { Voice.Reserve(*this, tap, d); });
        // The audio thread applies it at the next voice block; the lines are its own.
        pendingVoiceDelay[tap].store(d, std::memory_order_release);
        // Delay is set to the total of both parts as the split gives them, not to d directly, so
        // it matches the lengths the lines will be given.
        int first = 0, second = 0;
        NVoice::SplitDelay(d, Taps[tap].Shuffle.GetProcessing(), first, second);
        n = first + second;
    }
    else
    {
        if (!Voice.Lines[tap].empty())
        {
            n = Voice.Lines[tap][0].Count;
            // The second line counts only while shuffle is active; its length is not part of the
            // tap's delay otherwise.
            if (Voice.ShuffleActive[tap] && !Voice.ShuffleLines[tap].empty())
                n += Voice.ShuffleLines[tap][0].Count;
        }
    }
    NParameterDoubleT<NValueScalePowerT<NValueTimeMS, 4>, double>& delay = Taps[tap].Delay;
    // A rate of 0 would divide by zero, so it gives 0 seconds. With 24000 samples at 48000 Hz the
    // value is 0.5 s, and the clamp after it keeps the result within Delay's range.
    double const x = rate > 0.0 ? double(n) / rate : 0.0;
    double const v = std::max(std::min(x, delay.Maximum()), delay.Minimum());
    *delay.processing = v;
    // The processing value and the stored value are both written, each with its own changed mark.
    // The notification comes last, so listeners find the two already in agreement.
    delay.processingChanged = true;
    delay.value.changed = true;
    if (*delay.value.value != v)
        *delay.value.value = v;
    delay.NotifyChanged(1, 0, 1);
}

void NDelayPlugin::RequestGrowth() noexcept
{
    growth.Request();
}

// An NException from the base is swallowed so that the growth request is still served in this
// heartbeat; exceptions of other types pass through and skip it.
void NDelayPlugin::ProcessUpdate()
{
    try
    {
        NAudioPlugin::ProcessUpdate();
    }
    catch (NException const&)
    {
    }
    ServiceGrowth();
}

void NDelayPlugin::ServiceGrowth()
{
    growth.Serve([this](bool requested) { GrowStorage(requested); });
}

void NDelayPlugin::OnTimingChange(NOnNotifyParams&)
{
    // Taking the request along lets this pass also serve what a block asked for, instead of
    // leaving it for the next heartbeat.
    GrowStorage(growth.Take());
}

// Matches the edited parameter by address, so a null pointer simply matches nothing. One match is
// enough, because GrowStorage looks at both taps.
void NDelayPlugin::ParameterEdited(int index)
{
    NAudioPlugin::ParameterEdited(index);
    NParameter const* p = GetParameter(index);
    for (NTapParameters const& tap : Taps)
        if (p == &tap.LeftOffset || p == &tap.RightOffset || p == &tap.Panel)
        {
            GrowStorage(growth.Take());
            return;
        }
}

bool NDelayPlugin::TapReached(int tap)
{
    return Taps[tap].Panel.GetState() || NStorageGrowth::Driven(*this, Taps[tap].Panel);
}

// Compares what the current settings need with what the lines hold, and takes the locks only if
// something is short or a block has asked. Edited values are used, so storage follows the setting
// as the user has just left it.
void NDelayPlugin::GrowStorage(bool requested)
{
    NMIDIState state = midiState;
    // The tempo is the last one a block saw. Before any block it is 0, which gives no synced
    // length, so a synced tap is measured by its Delay until then.
    state.tempo = lastTempo.load(std::memory_order_relaxed);
    int wanted[2];
    bool reached[2];
    for (int t = 0; t < 2; ++t)
    {
        // The sync has to be updated before TapDelaySamples reads it, or the wanted length would
        // come from the previous settings.
        HostSyncs[t].Update();
        wanted[t] = TapDelaySamples(t, Taps[t].Delay.GetEdited(), state);
        reached[t] = TapReached(t);
    }
    // Only this thread grows the storage, so it may look without the lock; it takes the locks
    // (and makes a running block pass dry) only when something must grow.
    auto offsetsGrow = [this] {
        for (int t = 0; t < 2; ++t)
            if (Voice.NeedsOffsetReserve(*this, t, Taps[t].LeftOffset.GetEdited(), Taps[t].RightOffset.GetEdited()))
                return true;
        return false;
    };
    // A request skips these checks, because the length a line asked for in a block may differ from
    // the one the settings give here. The offset lines are checked for both taps, including one
    // that is not reached.
    if (!requested && !(reached[0] && Voice.NeedsReserve(*this, 0, wanted[0])) &&
        !(reached[1] && Voice.NeedsReserve(*this, 1, wanted[1])) && !offsetsGrow())
        return;
    // Storage grows only under the exclusive locks, while no block runs.
    NStorageGrowth::Exclusive(*this, [&] {
        bool offsets = false;
        for (int t = 0; t < 2; ++t)
        {
            if (reached[t])
                Voice.Reserve(*this, t, wanted[t]);
            // The call stands to the left of || on purpose: with the operands swapped, growth in
            // the first tap would short-circuit the second tap's reservation. The same holds for
            // ReserveRequested below.
            offsets = Voice.ReserveOffsets(*this, t, Taps[t].LeftOffset.GetEdited(), Taps[t].RightOffset.GetEdited()) ||
                      offsets;
        }
        offsets = Voice.ReserveRequested() || offsets;
        // The offset lines take their lengths only when a setting changes: a length the storage
        // clamped is taken again now that it fits.
        if (offsets && !IsPerVoiceMode() && GetChannelCount() == 2)
            for (int t = 0; t < 2; ++t)
                Voice.ApplyOffsets(*this, t);
    });
}

// Marks the instance as basic before anyone else sees it. The object is allocated with new and no
// pointer is kept here, so whoever receives the reference is responsible for its lifetime.
NAudioPlugin& NDelayPluginBasicInterface_Create(NPluginCreateParams& params)
{
    NDelayPluginBasic* plugin = new NDelayPluginBasic(params);
    plugin->SetBasic(true);
    return *plugin;
}

NAudioPlugin& NDelayMBPluginInterface_Create(NPluginCreateParams& params)
{
    return *new NDelayMBPlugin(params);
}

void NRegisterDelayModules()
{
// The list in the .inc file is expanded with the registering macro, so a kind added there is
// registered without touching this function. The macro is undefined afterwards so the list can be
// included again with another meaning.
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/delay/NDelayKinds.inc"
#undef ZN_MODULE_KIND
}
