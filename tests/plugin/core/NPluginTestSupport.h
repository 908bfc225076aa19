/*
 * Provides the plug-in, the fixture and the XML helpers that plug-in tests build on. NTestPlugin
 * sets up its parameters over small value types, registers them with the base class and records
 * the automation it is told to send instead of passing it on. NPluginTest brackets a test with the
 * global initialised flag and a last run of the event queue. The save and load helpers run the
 * plug-in's own store routine against an XML item, and NTestThroughNBX carries such an item
 * through a memory stream, so the three can be chained into a full round trip.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/modulation/NModulationProcessor.h"
#include "params/parameters/NParameterBool.h"
#include "params/parameters/NParameterDouble.h"
#include "params/parameters/NParameterEnum.h"
#include "params/parameters/NParameterGain.h"
#include "params/parameters/NParameterInt.h"
#include "params/values/NValueGain.h"
#include "params/values/NValueList.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NParamLock.h"
#include "system/module/NGlobals.h"
#include "base/streams/NMemoryStream.h"

// Places a plug-in under another (or back at the top level) without the
// attach path: the parent link alone, as some tests need it.
struct NTestPluginLinks : NAudioPlugin
{
    // Naming the member through the derived struct satisfies protected access, while the resulting
    // pointer to member belongs to the base and so applies to any NAudioPlugin. Only this link is
    // written, so the caller must keep the parent alive for as long as the link is used.
    static void SetParent(NAudioPlugin& plugin, NAudioPlugin* parent) noexcept
    {
        plugin.*(&NTestPluginLinks::parent) = parent;
    }
};
inline void NTestSetParent(NAudioPlugin& plugin, NAudioPlugin* parent) noexcept
{
    NTestPluginLinks::SetParent(plugin, parent);
}

class NTestLinear : public NValueNumber<double, double, 0, 0>
{
public:
    // The base takes the initial value first, wrapped in its storage type, and then the limits, so
    // the argument order differs from the one callers use here.
    NTestLinear(double minimum_, double maximum_, double initial)
        : NValueNumber<double, double, 0, 0>(NTypeStorage<double, double>(initial), minimum_, maximum_)
    {
    }
};

class NTestInt : public NValueNumber<int, int, 1, 0>
{
public:
    NTestInt(int minimum_, int maximum_, int initial)
        : NValueNumber<int, int, 1, 0>(NTypeStorage<int, int>(initial), minimum_, maximum_)
    {
    }
};

inline char const* const kTestPluginModes[] = {"Tape", "Modern", "Ping-pong", "Reverse"};

class NTestModes : public NValueStaticStringList
{
public:
    // The 4 must match the length of kTestPluginModes, because the array is passed as a bare
    // pointer without its size.
    NTestModes() : NValueStaticStringList(kTestPluginModes, 4, NTypeStorage<int, int>()) {}
};

// A plug-in with one parameter of every kind, all registered with an empty
// section in declaration order; "Tone" and "Page" are internal (not host-facing).
class NTestPlugin : public NAudioPlugin
{
public:
    // The order matters: each parameter gets its names and flags first, then the loop registers
    // it, and InitializeParameters runs once the list is complete.
    NTestPlugin()
    {
        mix.SetD(this, "Mix", "Mix", "Dry/wet mix");
        gain.SetD(this, "Gain", "Gain", "Output gain");
        depth.SetD(this, "Depth", "Depth", "Modulation depth");
        // The manager is declared before the parameters, so it already exists here and is
        // destroyed after them.
        depth.EnableModulation(modulation);
        count.SetI(this, "Count", "Count", "Voices", 4);
        mode.SetE(this, "Mode", "Mode", "Algorithm", 0);
        active.SetB(this, "Active", "Active", "Effect on", 1, NParameterButtonType::Plain, 0);
        filter.SetG(this, "Filter", "Filter", "Filter section", 0, 1);
        cutoff.SetD(this, "Cutoff", "Cutoff", "Cutoff frequency");
        tone.SetD(this, "Tone", "Tone", "Tone");
        tone.SetFlag(NParameterFlags::HostVisible, false);
        page.Initialize(this, "Page", "Page", "Editor page");
        page.SetFlag(NParameterFlags::HostVisible, false);
        for (NParameter* p : all())
            AddParameter(*p, NStringT<60>());
        InitializeParameters(0);
    }
    // Clear must run here, because the registered parameters are members of this class and are
    // gone by the time the base destructor starts.
    ~NTestPlugin() override { Clear(); }

    // The position in this list is the registration order: count is entry 3 and page is entry 9.
    // Inserting a parameter shifts the ones behind it.
    std::vector<NParameter*> all() { return {&mix, &gain, &depth, &count, &mode, &active, &filter, &cutoff, &tone, &page}; }

    void SendAutomation(int index, double ratio) override { sent.push_back({index, ratio}); }

    struct Sent
    {
        int index;
        double ratio;
    };
    std::vector<Sent> sent;

    NModulationManager modulation;
    NParameterDoubleT<NTestLinear> mix{0.0, 100.0, 50.0};
    NParameterGainT<NValueGain> gain;
    NParameterDoubleT<NTestLinear> depth{0.0, 1.0, 0.0};
    NParameterIntT<NTestInt> count{1, 16, 4};
    NParameterEnumBaseT<NTestModes> mode;
    NParameterBool active;
    NParameterGroup filter;
    NParameterDoubleT<NTestLinear> cutoff{20.0, 20000.0, 1000.0};
    NParameterDoubleT<NTestLinear> tone{-1.0, 1.0, 0.0};
    NParameterTab page;
};

// Runs with the event lock live, as initialised globals have it, and drains
// whatever a test leaves queued.
class NPluginTest : public ::testing::Test
{
protected:
    // The exchange raises the flag and hands back its old value in one step, for TearDown to
    // restore.
    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override
    {
        // The queue is run before the flag is restored, so the remaining events still execute
        // under the conditions they were queued in.
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(wasInitialized);
    }
    char wasInitialized = 0;
};

// Counts the deliveries of one event.
struct NTestListener : NEventTarget
{
    ~NTestListener() override { Clear(); }
    void On(NOnNotifyParams&) { ++count; }
    int count = 0;
};

// Attribute as text, "<none>" when missing.
inline std::string NTestAttributeText(NXmlItem& item, char const* key)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    if (!item.HasAttribute(k))
        return "<none>";
    // GetAttribute takes no key: it returns the attribute that the HasAttribute call above found,
    // so the two calls must stay together.
    NBuffer bytes = item.GetAttribute().GetString().GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

inline void NTestSetAttribute(NXmlItem& item, char const* key, NVariant const& v)
{
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>(key)), v);
}

// The item written as compressed NBX and read back by the form-detecting loader.
inline void NTestThroughNBX(NXmlItem const& source, NXmlItem& target)
{
    NMemoryStream stream;
    source.SaveNBX(stream, 1);
    // Writing leaves the stream position behind the last byte; without the seek the loader would
    // start reading at the end.
    stream.Seek(0, NStream::FromBeginning);
    target.Load(stream);
}

inline void NTestSave(NAudioPlugin& plugin, NXmlItem& item)
{
    // The constructor flag alone selects the direction: kStoring writes into the item, while the 0
    // in NTestLoad reads from it through the same plug-in call.
    NXmlStore store(&item, NXmlStore::kStoring);
    plugin.PerformStoreAndUpdate(store, 0, 0);
}

inline void NTestLoad(NAudioPlugin& plugin, NXmlItem& item)
{
    NXmlStore store(&item, 0);
    plugin.PerformStoreAndUpdate(store, 0, 0);
}
