/*
 * Carries parameters between the host and the plug-in. EffectInit registers the bypass and then
 * one host parameter per plug-in parameter, identified by its index in decimal, and the later host
 * calls turn that text back into an index with ParameterIndex. A host value reaches the plug-in
 * directly when no block runs or when the call comes on the audio thread; otherwise it waits in
 * parameterIn until ApplyPendingParameters takes it. Gestures go the other way: StartAutomation,
 * PerformAutomation and FinishAutomation tell the host through the SDK's base class, so the value
 * does not pass back through the overrides here.
 */
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NThreadID.h"
#include "base/strings/NChar.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/core/NSystemEvent.h"
#include "plugin/core/NTryAutomationLock.h"

namespace
{

// The host's 8-bit text of at most `limit` characters.
std::string Host8(NStringT<60> const& text, int limit = INT_MAX)
{
    // A negative limit counts as zero and gives an empty string, so a host's odd maximum never
    // becomes a huge size_t below.
    int const n = std::min(text.GetLength(), std::max(0, limit));
    std::string out(size_t(n), '\0');
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = NHostTextCharacter(text.GetCharacter(i));
    return out;
}

// NaN fails both comparisons and comes back unchanged, so a caller that must not pass it on has to
// test for it.
double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v;
}

// A try of the host-value lock, which keeps the reads of edited values apart
// from the block applying the host's values.
class NHostValueTry
{
public:
    // Enter is asked not to wait, so held may be false; code using this class must test the object
    // before it touches what the lock guards.
    explicit NHostValueTry(NLock& l) : lock(l), held(l.Enter(false, 0, false)) {}
    ~NHostValueTry()
    {
        // Exit belongs only to a successful Enter; leaving a lock that was not obtained would
        // release another holder's.
        if (held)
            lock.Exit(0);
    }
    // A copy would call Exit a second time for one Enter.
    NHostValueTry(NHostValueTry const&) = delete;
    NHostValueTry& operator=(NHostValueTry const&) = delete;
    explicit operator bool() const noexcept { return held; }

private:
    NLock& lock;
    bool held;
};

// The inverse of ParameterIndex: index 12 becomes "12", the same text under which EffectInit
// registers the parameter.
std::string Identifier(int index)
{
    return std::to_string(index);
}

} // namespace

// Gives kBypass for the bypass identifier, a number from 0 to INT_MAX for numeric text and -1 for
// the rest. The result is not checked against the plug-in's parameter count; ValidParameter does
// that.
int NAudioPluginAAXAdapter::ParameterIndex(AAX_CParamID id) noexcept
{
    if (id == nullptr)
        return -1;
    if (std::strcmp(id, cDefaultMasterBypassID) == 0)
        return kBypass;
    // Leading digits after optional space and sign, as stored sessions name
    // parameters; text without any digit names none.
    char const* at = id;
    // These are the characters strtol skips in the C locale. The scan only proves that a digit
    // follows; the conversion starts again from id, so " +12abc" gives 12.
    while (*at == ' ' || (*at >= '\t' && *at <= '\r'))
        ++at;
    if (*at == '+' || *at == '-')
        ++at;
    // Without this test strtol would return 0 for text such as "abc", and the call would land on
    // parameter 0.
    if (*at < '0' || *at > '9')
        return -1;
    // strtol sets errno on overflow but does not clear it on success, so an old error would reject
    // a good number. Where long has 32 bits, overflow yields INT_MAX itself and only errno shows
    // it.
    errno = 0;
    long const v = std::strtol(id, nullptr, 10);
    // A minus sign passes the scan above, so "-3" is turned away here, while "-0" counts as 0.
    if (errno != 0 || v < 0 || v > INT_MAX)
        return -1;
    return int(v);
}

// The lookup takes no lock itself. Callers hold the automation lock across both the call and their
// use of the pointer, because the parameter table may change under a rebuild.
NParameter* NAudioPluginAAXAdapter::ValidParameter(int index) const
{
    // The index must lie below both counts, so a parameter that is counted but not yet registered
    // gives null instead of a read past the registered ones.
    if (plugin == nullptr || index < 0 || index >= plugin->GetParameterCount() || index >= plugin->GetRegisteredCount())
        return nullptr;
    return plugin->GetParameter(index);
}

// ---- initialisation ----

AAX_Result NAudioPluginAAXAdapter::EffectInit()
{
    // The order matters: the sample rate is set before Setup, the parameters are registered after
    // it, and PreparePlugin comes last to set the channels and report the latency.
    try
    {
        if (plugin == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        float rate = 0.0f;
        if (Controller() != nullptr)
            Controller()->GetSampleRate(&rate);
        // A host without a rate keeps the construction's.
        if (rate > 0.0f)
            SetSampleRate(double(rate));
        Setup(false);

        // The parameter is handed to the manager as a plain pointer, and nothing here deletes it
        // afterwards.
        auto* bypass =
            new AAX_CParameter<bool>(cDefaultMasterBypassID, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                     AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
        bypass->SetNumberOfSteps(2);
        bypass->SetType(0);
        // The bypass goes in first, so plug-in parameter i sits at position i + 1 in the manager.
        // Lookups in this code go by identifier and are not affected by that shift.
        mParameterManager.AddParameter(bypass);

        int count = 0;
        {
            // The wait for the lock covers only the count; it is released before the loop so that
            // each read below can try it separately.
            NLockerT<1> hold(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        for (int i = 0; i < count; ++i)
        {
            std::string name;
            float initial = 0.0f;
            int values = 0;
            // Each read under its own try: a busy lock leaves the default.
            if (NTryAutomationLock l{*plugin}; l)
                if (ValidParameter(i) != nullptr)
                    // The name the face answers for the parameter, as the other faces name it.
                    name = Host8(plugin->GetParameterIDForHost(i, 0).GetSmartShortened(kNameLength));
            if (NTryAutomationLock l{*plugin}; l)
                if (NParameter* p = ValidParameter(i))
                    initial = float(p->GetParameterEdited());
            if (NTryAutomationLock l{*plugin}; l)
                if (NParameter* p = ValidParameter(i))
                    values = p->GetParameterValueCount();
            // This text is what the host hands back in every later call for the parameter, so it
            // must remain something ParameterIndex can parse to the same i.
            std::string const id = std::to_string(i);
            // The linear taper from 0 to 1 makes the real value equal to the normalized one, which
            // lets the setters below pass normalized values to SetValueWithFloat.
            auto* parameter = new AAX_CParameter<float>(id.c_str(), name.c_str(), initial,
                                                        AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                        AAX_CNumberDisplayDelegate<float, 3u, 0u>(), true);
            // A count of zero, which is also what a busy lock leaves, keeps the parameter without
            // declared steps.
            if (values >= 1)
            {
                parameter->SetNumberOfSteps(uint32_t(values));
                parameter->SetType(0);
            }
            mParameterManager.AddParameter(parameter);
        }
        // Only the bypass gets a packet here; the other parameters reach the plug-in through the
        // value calls further down.
        mPacketDispatcher.RegisterPacket(cDefaultMasterBypassID, NAAXField::Bypass,
                                         &AAX_CPacketDispatcher::GenerateSingleValuePacket);
        PreparePlugin();
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        // NException ends the call quietly, while anything else is reported under the method's
        // name. Both are stopped here so that no exception crosses into the host.
        NReportSystemException("NAudioPluginAAXAdapter::EffectInit");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// Turns the host's stem formats into channel counts, sets the plug-in up for them and reports its
// latency. Process later uses the two stored counts to bound its channel loops.
AAX_Result NAudioPluginAAXAdapter::PreparePlugin()
{
    try
    {
        // None has no channels, so without a controller both counts become zero.
        AAX_EStemFormat in = AAX_StemFormat::None, out = AAX_StemFormat::None;
        if (Controller() != nullptr)
        {
            Controller()->GetInputStemFormat(&in);
            Controller()->GetOutputStemFormat(&out);
        }
        inputChannelCount = AAX_StemFormat::ChannelCount(in);
        outputChannelCount = AAX_StemFormat::ChannelCount(out);
        // The channels must be set before Setup runs, and the latency is asked for only
        // afterwards, so that it is the one of the new arrangement.
        SetChannels(inputChannelCount, outputChannelCount);
        Setup(false);
        if (Controller() == nullptr || plugin == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        return Controller()->SetSignalLatency(plugin->GetLatencyToReportToDAW());
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::PreparePlugin");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// ---- values ----

AAX_Result NAudioPluginAAXAdapter::GetParameterNormalizedValue(AAX_CParamID id, double* value)
{
    try
    {
        if (value == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        // The bypass is not in the plug-in's parameter table; its value is the one held by the
        // SDK's own parameter.
        if (index == kBypass)
            return AAX_CEffectParameters::GetParameterNormalizedValue(id, value);
        *value = 0.0;
        // The parameterIn lock is tried first and the automation lock second, here and in
        // SetParameterNormalizedRelative. As neither try waits, the host's thread is not held up;
        // a busy lock or an unknown index leaves 0.0 with a success result.
        if (plugin != nullptr)
            if (NHostValueTry h{parameterIn.GetLock()}; h)
                if (NTryAutomationLock l{*plugin}; l)
                    if (NParameter* p = ValidParameter(index))
                        *value = p->GetParameterEdited();
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetParameterNormalizedValue");
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value)
{
    try
    {
        if (value == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        *value = 0.0;
        // The bypass keeps the 0.0 set above, which matches the false default it is registered
        // with.
        int const index = ParameterIndex(id);
        // The parameter's own default, not the value in force.
        if (index != kBypass && plugin != nullptr)
            if (NTryAutomationLock l{*plugin}; l)
                if (NParameter* p = ValidParameter(index))
                    *value = Clamp01(p->GetParameterDefaultValue());
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// Sends a host value as an automation request by one of three routes, chosen by whether blocks run
// and which thread calls. HostUpdate makes the same choice but writes the edited and processing
// values itself.
void NAudioPluginAAXAdapter::HostAutomation(int index, double value)
{
    if (plugin == nullptr || index < 0)
        return;
    // Pairs with the release store in Process, which writes audioThread first. Whoever sees true
    // here therefore also sees a valid thread ID in the relaxed load below.
    bool const running = blocksRunning.load(std::memory_order_acquire);
    if (!running)
    {
        plugin->ProcessHostAutomationRequest(kOffsetAtBlockEnd, index, value);
        return;
    }
    // A host may set a parameter from within its audio callback; such a call already owns the
    // schedule and need not go through the list.
    if (audioThread.load(std::memory_order_relaxed) == NCurrentThreadID())
    {
        // Apart from the readers; a busy lock loses the value, as a busy
        // automation lock does.
        if (NHostValueTry h{parameterIn.GetLock()}; h)
            plugin->ProcessHostAutomationRequest(kOffsetAtBlockEnd, index, value);
        return;
    }
    // The schedule belongs to the audio thread while blocks run: the value
    // waits for the next block, which applies it at the same offset.
    Queue(index, value, false);
}

// The update flag decides what ApplyPendingParameters does with the entry: true writes the value
// directly, false makes an automation request. Callers have already refused negative indices, so
// the unsigned cast keeps the number.
void NAudioPluginAAXAdapter::Queue(int index, double value, bool update)
{
    // Only tried: a busy list loses the value.
    parameterIn.Put(NHostValue{static_cast<uint32_t>(index), 0, value, update}, false);
}

// Called on the audio thread only, either directly from HostUpdate or through the list, which is
// why the automation lock is tried and never waited for. The plug-in pointer must already have
// been checked.
void NAudioPluginAAXAdapter::ApplyUpdate(int index, double value)
{
    // The table may change under a graph rebuild: only under its lock.
    if (NTryAutomationLock l{*plugin}; l)
        if (NParameter* p = ValidParameter(index))
            if (p->SetParameterEdited(value))
                p->SetParameterProcessing(value);
}

void NAudioPluginAAXAdapter::HostUpdate(int index, double value)
{
    if (plugin == nullptr || index < 0)
        return;
    if (!blocksRunning.load(std::memory_order_acquire))
    {
        // No block runs: the lock is taken waiting, as a main-thread write may.
        NLockerT<1> hold(plugin->automationLock, true, 0);
        // The processing value follows only when SetParameterEdited returns true, so the two are
        // not written apart from each other.
        if (NParameter* p = ValidParameter(index))
            if (p->SetParameterEdited(value))
                p->SetParameterProcessing(value);
        return;
    }
    if (audioThread.load(std::memory_order_relaxed) == NCurrentThreadID())
    {
        // The parameterIn lock comes first and ApplyUpdate then tries the automation lock, the
        // same order as in the value getter.
        if (NHostValueTry h{parameterIn.GetLock()}; h)
            ApplyUpdate(index, value);
        return;
    }
    // The processing value belongs to the audio thread while blocks run.
    Queue(index, value, true);
}

// Process calls this before it reads the transport or renders, so values queued since the last
// block take part in this one. It does not check the plug-in pointer; Process has done so.
void NAudioPluginAAXAdapter::ApplyPendingParameters()
{
    // Only tried: a host thread filling the list leaves it to the next block.
    parameterIn.TryTake([&](NHostValue const& v) {
        int const index = static_cast<int32_t>(v.id);
        // Both kinds share one list, so an update and an automation request need no ordering
        // between two queues.
        if (v.flag)
            ApplyUpdate(index, v.value);
        else
            plugin->ProcessHostAutomationRequest(kOffsetAtBlockEnd, index, v.value);
    });
}

AAX_Result NAudioPluginAAXAdapter::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
    try
    {
        if (plugin == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        if (index == kBypass)
        {
            // The bypass has two states: 0.5 and above is on, 0.49 is off, and NaN is off because
            // its comparison is false.
            bool const on = value >= 0.5;
            plugin->SetBypass(on ? 1 : 0);
            // The host reads its bypass back from the parameter at once, not
            // only once the plug-in's change notice has run.
            if (AAX_IParameter* p = mParameterManager.GetParameterByID(id))
                p->SetNormalizedValue(on ? 1.0 : 0.0);
            return AAX_SUCCESS;
        }
        // The SDK's parameter is brought into line as well, since the host may read its copy
        // without asking the plug-in.
        if (AAX_IParameter* p = mParameterManager.GetParameterByID(id))
            p->SetValueWithFloat(float(value));
        // Numbers outside the range are pulled in, 1.2 to 1.0 for instance; NaN is handed on as it
        // is.
        HostAutomation(index, std::isnan(value) ? value : Clamp01(value));
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::SetParameterNormalizedValue");
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::SetParameterNormalizedRelative(AAX_CParamID id, double change)
{
    try
    {
        if (plugin == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        // A relative change has no meaning for a switch, so it is accepted without effect.
        if (index == kBypass)
            return AAX_SUCCESS;
        double current = 0.0;
        if (NHostValueTry h{parameterIn.GetLock()}; h)
            if (NTryAutomationLock l{*plugin}; l)
                if (NParameter* p = ValidParameter(index))
                    current = p->GetParameterEdited();
        // The sum is clamped, not the change: 0.9 plus 0.25 gives 1.15 and ends at 1.0.
        double const v = Clamp01(current + change);
        // A NaN change survives the clamp and is dropped here, before it can reach either the
        // plug-in or the SDK's parameter.
        if (std::isnan(v))
            return AAX_SUCCESS;
        HostAutomation(index, v);
        if (AAX_IParameter* p = mParameterManager.GetParameterByID(id))
            p->SetValueWithFloat(float(v));
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::SetParameterNormalizedRelative");
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source)
{
    // The base class goes first so that the SDK's own parameter is updated even when the plug-in
    // is skipped below; its result is what the host normally gets.
    AAX_Result const result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
    try
    {
        // SendBypassAutomation raises this count around its own call, so an update arriving
        // meanwhile is not applied to the plug-in a second time.
        if (plugin == nullptr || plugin->automationInProgress.load() >= 1)
            return AAX_SUCCESS;
        if (std::isnan(value))
            return result;
        double const v = Clamp01(value);
        int const index = ParameterIndex(id);
        if (index == kBypass)
        {
            plugin->SetBypass(v >= 0.5 ? 1 : 0);
            return result;
        }
        HostUpdate(index, v);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::UpdateParameterNormalizedValue");
    }
    return result;
}

// ---- texts ----

AAX_Result NAudioPluginAAXAdapter::GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                               int32_t maxChars)
{
    try
    {
        if (text == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        if (index == kBypass)
        {
            // Only exactly zero reads as off. "Bypassed" is eight characters long, hence the
            // limit; a shorter field gets "Byp".
            text->Set(value == 0.0 ? "Off" : maxChars >= 8 ? "Bypassed" : "Byp");
            return AAX_SUCCESS;
        }
        // The text stays empty when the lock is busy or the index is unknown, and the host then
        // receives an empty string with a success result.
        NStringT<60> s;
        if (plugin != nullptr)
            if (NTryAutomationLock l{*plugin}; l)
                if (NParameter* p = ValidParameter(index))
                    s = p->GetParameterValueTextFrom01(value);
        text->Set(Host8(s, maxChars).c_str());
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetParameterStringFromValue");
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::GetParameterName(AAX_CParamID id, AAX_IString* name)
{
    try
    {
        if (name == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        if (index == kBypass)
        {
            name->Set("Master Bypass");
            return AAX_SUCCESS;
        }
        NStringT<60> s;
        if (plugin != nullptr && index >= 0 && index < plugin->GetParameterCount())
            if (NTryAutomationLock l{*plugin}; l)
                s = plugin->GetParameterIDForHost(index, 0);
        // Shortened with the same kNameLength as in EffectInit, so the host gets the same form of
        // the name from both places.
        name->Set(Host8(s.GetSmartShortened(kNameLength)).c_str());
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetParameterName");
    }
    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result NAudioPluginAAXAdapter::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars)
{
    try
    {
        if (name == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        int const index = ParameterIndex(id);
        if (index == kBypass)
        {
            // Each limit is the length of its text: 13, 8 and 6 characters. A maximum of 10
            // therefore gives "Mast Byp", and anything below 6 gives "MByp".
            name->Set(maxChars >= 13  ? "Master Bypass"
                      : maxChars >= 8 ? "Mast Byp"
                      : maxChars >= 6 ? "MstByp"
                                      : "MByp");
            return AAX_SUCCESS;
        }
        NStringT<60> s;
        if (plugin != nullptr && index >= 0 && index < plugin->GetParameterCount())
            if (NTryAutomationLock l{*plugin}; l)
                s = plugin->GetParameterIDForHost(index, 0);
        // The name is shortened to the host's maximum before conversion, so Host8 needs no limit
        // of its own and does not cut the end off.
        name->Set(Host8(s.GetSmartShortened(maxChars)).c_str());
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::GetParameterNameOfLength");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// ---- gestures ----

void NAudioPluginAAXAdapter::StartAutomation(int index)
{
    // Opens a gesture in the host; FinishAutomation with the same index must follow, or the host
    // goes on treating the parameter as touched.
    TouchParameter(Identifier(index).c_str());
}

void NAudioPluginAAXAdapter::PerformAutomation(int index, double value)
{
    // The call names the base class on purpose: the override above would send the value through
    // HostAutomation back into the plug-in it came from.
    AAX_CEffectParameters::SetParameterNormalizedValue(Identifier(index).c_str(), value);
}

void NAudioPluginAAXAdapter::FinishAutomation(int index)
{
    ReleaseParameter(Identifier(index).c_str());
}

void NAudioPluginAAXAdapter::SendBypassAutomation(char on)
{
    if (plugin == nullptr)
        return;
    // Raised before the host is told, so that UpdateParameterNormalizedValue can recognise the
    // echo of this change. It must come down again on every path, which is why the exceptions are
    // caught before the decrement.
    plugin->automationInProgress.fetch_add(1);
    try
    {
        AAX_CEffectParameters::SetParameterNormalizedValue(cDefaultMasterBypassID, on ? 1.0 : 0.0);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::SendBypassAutomation");
    }
    // fetch_sub returns the count before the subtraction: 1 means it is now 0, while 0 or less
    // means it went negative, and it is set back to zero.
    if (plugin->automationInProgress.fetch_sub(1) <= 0)
        plugin->automationInProgress.store(0);
}

void NAudioPluginAAXAdapter::TouchAutomation(int index, NSystemEvent* event)
{
    try
    {
        if (editorGUI == nullptr || plugin == nullptr || plugin->editor == nullptr)
            return;
        int count = 0;
        {
            NLockerT<1> hold(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        if (index >= count)
            return;
        // No event gives -1, which skips the mouse report but still reaches the base class call at
        // the end.
        int const type = event != nullptr ? event->type : -1;
        if (type >= 0 && type <= 5)
        {
            AAX_VViewContainer const& container = *editorGUI->GetViewContainer();
            uint32_t modifiers = 0;
            container.GetModifiers(&modifiers);
            // Types 1, 2, 4 and 5 add the bit 0x10 to the modifiers the host reports; types 0 and
            // 3 pass them unchanged.
            if (type == 1 || type == 2 || type == 4 || type == 5)
                modifiers |= 0x10u;
            std::string const id = Identifier(index);
            // Types 0 to 2 are reported as a press and 3 to 5 as a release, under the identifier
            // the host knows the parameter by.
            if (type <= 2)
                container.HandleParameterMouseDown(id.c_str(), modifiers);
            else
                container.HandleParameterMouseUp(id.c_str(), modifiers);
        }
        NAudioPluginInterface::TouchAutomation(index, event);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginAAXAdapter::TouchAutomation");
    }
}
