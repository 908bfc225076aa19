/*
 * Describes the plug-in to the host and creates its instances and editors. For the description a
 * temporary plug-in is created, its bus counts, channel range and MIDI flags are copied out, and
 * it is destroyed; one algorithm component is then described for each layout. The description also
 * carries pointers to two creation functions, through which the host later gets an adapter around
 * a new plug-in and a GUI object. The extern "C" functions let no exception out: they answer an
 * error code or null.
 */
#include <cstdio>
#include <string>

#include "base/core/NException.h"
#include "hosts/aax/NAudioPluginAAXAdapter.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginFlags.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "system/files/NCompany.h"
#include "system/module/NModule.h"

namespace
{

char const kProductName[] = "Zentrave";
uint32_t const kPackageVersion = 0x10800;

// Maps a channel count to the host's stem format. Four channels are Ambi1 when ambisonic and Quad
// otherwise; six plain channels are S5_1. A count without a format gives None.
AAX_EStemFormat StemFormat(int channels, bool ambisonic, bool output)
{
    using namespace AAX_StemFormat;
    if (ambisonic)
        return channels == 4 ? Ambi1 : channels == 9 ? Ambi2 : channels == 16 ? Ambi3 : None;
    static AAX_EStemFormat const plain[] = {None, Mono, Stereo, LCR, Quad, S5_0, S5_1, S7_0, S7_1};
    // Keeps the index inside the table, whose nine entries stand for 0 to 8 channels.
    if (channels < (output ? 0 : 1) || channels > 8)
        return None;
    return plain[channels];
}

// A null text becomes an empty name. The cast is there because the string's constructor is given a
// char*.
NStringT<60> Name(char const* text)
{
    return NStringT<60>(const_cast<char*>(text ? text : ""));
}

// For error paths, where another exception must not get out. The two steps have a try block each,
// so the object is still deleted when DestroyPlugin throws. Null is allowed.
void DestroyQuietly(NAudioPlugin* plugin) noexcept
{
    if (plugin == nullptr)
        return;
    try
    {
        plugin->DestroyPlugin();
    }
    catch (...)
    {
    }
    try
    {
        delete plugin;
    }
    catch (...)
    {
    }
}

// The host's creation function takes no arguments, so the product name is supplied here.
AAX_CEffectParameters* NAAXCreateInstance()
{
    return NAAXDispatchCreateInstanceFace(kProductName, "");
}

AAX_CEffectGUI* NAAXCreateGUI()
{
    return NAAXDispatchCreateGUIFace(kProductName);
}

} // namespace

// ---- descriptions ----

void NAAXDescribeAlgorithmComponent(AAX_IEffectDescriptor& effect, NAAXPluginInformation const& info, int inputs,
                                    int outputs, int offset, char ambisonic)
{
    // The component describes one layout: which fields the process callback gets, then the
    // properties, then the callback itself. The optional fields follow the plug-in's information,
    // so they are the same for every layout.
    AAX_IComponentDescriptor* component = effect.NewComponentDescriptor();
    if (component == nullptr)
        return;
    component->AddAudioIn(NAAXField::Inputs);
    // The second input bus is the side chain; with one bus the field is not declared.
    if (info.inputBusCount >= 2)
        component->AddSideChainIn(NAAXField::SideChain);
    component->AddAudioOut(NAAXField::Outputs);
    // Bus 1 is the main output added above, so the extra stems count from 2: three output buses
    // add "Output 2" and "Output 3".
    for (int bus = 2; bus <= info.outputBusCount; ++bus)
        component->AddAuxOutputStem(0, AAX_StemFormat::Stereo, ("Output " + std::to_string(bus)).c_str());
    component->AddAudioBufferLength(NAAXField::BufferLength);
    component->AddAudioInCount(NAAXField::InputCount);
    component->AddDataInPort(NAAXField::Bypass, 4, 1);
    component->AddPrivateData(NAAXField::PrivateData, 8, 0);
    if (info.midiInput)
        component->AddMIDINode(NAAXField::MIDIIn, AAX_MIDINode_LocalInput, kProductName, 0xFFFF);
    if (info.midiOutput)
        component->AddMIDINode(NAAXField::MIDIOut, AAX_MIDINode_LocalOutput, "Zentrave Out", 0xFFFF);

    // The input and output formats are mapped separately, since a layout may have different counts
    // on its two sides.
    AAX_EStemFormat const in = StemFormat(inputs, ambisonic != 0, false);
    AAX_EStemFormat const out = StemFormat(outputs, ambisonic != 0, true);
    uint32_t const manufacturer = ZnAaxFourCC('T', 's', 'y', 'n');
    AAX_IPropertyMap* properties = component->NewPropertyMap();
    if (properties != nullptr)
    {
        properties->AddProperty(11, int32_t(manufacturer));
        properties->AddProperty(12, int32_t(ZnAaxFourCC('Z', 'e', 'n', 't')));
        properties->AddProperty(60, 1);
        properties->AddProperty(51, int32_t(in));
        properties->AddProperty(52, int32_t(out));
        // This value and the next move with the layout's offset, so layouts with different offsets
        // get different values: offset 3 makes each 3 higher than its base. The values without the
        // offset are shared by all layouts.
        properties->AddProperty(13, int32_t(manufacturer + uint32_t(offset)));
        properties->AddProperty(14, int32_t(0x32353F2Bu + uint32_t(offset)));
        properties->AddProperty(304, 1);
        properties->AddProperty(308, 1);
    }
    component->AddProcessProc_Native(&NAAXProcessCallback, properties, nullptr, nullptr, nullptr);
    effect.AddComponent(component);
}

// Asks for the plug-in's information first; if that fails, its error is returned and nothing has
// been added to the effect.
AAX_Result NAAXGetPlugInDescription(AAX_IEffectDescriptor& effect)
{
    NAAXPluginInformation info;
    AAX_Result const r = NAAXDispatchGetPluginInformationFace(kProductName, "", &info);
    if (r != AAX_SUCCESS)
        return r;
    effect.AddName(kProductName);
    effect.AddProcPtr(reinterpret_cast<void*>(&NAAXCreateInstance), AAX_ProcPtrID_Create_EffectParameters);
    effect.AddProcPtr(reinterpret_cast<void*>(&NAAXCreateGUI), AAX_ProcPtrID_Create_EffectGUI);
    // One component for each layout that is visited between the smallest and the largest channel
    // count; k is the offset that tells their ids apart.
    NAAXForEachLayout(info.minChannels, info.maxChannels,
                      [&](int i, int o, int k, char a) { NAAXDescribeAlgorithmComponent(effect, info, i, o, k, a); });
    return AAX_SUCCESS;
}

// The entry for the host's description call. The effect is added to the collection only once it is
// fully described, so a failure does not register half an effect.
extern "C" AAX_Result NAAXGetEffectDescriptionsFace(AAX_ICollection* collection)
{
    try
    {
        if (collection == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        AAX_IEffectDescriptor* effect = collection->NewDescriptor();
        if (effect == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        AAX_Result const r = NAAXGetPlugInDescription(*effect);
        if (r != AAX_SUCCESS)
            return r;
        collection->AddEffect(kProductName, effect);
        collection->SetManufacturerName(NCompany);
        collection->AddPackageName(kProductName);
        collection->SetPackageVersion(kPackageVersion);
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("AAX Plugin main");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// ---- information and creation ----

AAX_Result NAAXReadPluginInformation(NAudioPlugin* plugin, NAAXPluginInformation& info)
{
    // Takes over the plug-in: it is destroyed here on success and on failure, and the caller must
    // not use it afterwards.
    try
    {
        if (plugin == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        plugin->InitializePlugin();
        // Collected in a local first, so that info is written only after the plug-in was destroyed
        // without an exception.
        NAAXPluginInformation filled;
        filled.inputBusCount = plugin->inputBusCount;
        filled.outputBusCount = plugin->outputBusCount;
        filled.minChannels = plugin->minChannels;
        filled.maxChannels = plugin->maxChannels;
        // The flag words are reduced to yes or no, which decide whether the MIDI nodes are
        // declared.
        filled.midiInput = (plugin->featureFlags & NPluginFeatureFlags::MIDIInput) != 0;
        filled.midiOutput = (plugin->featureFlags & NPluginFeatureFlags::MIDIOutput) != 0;
        NAudioPlugin* done = plugin;
        // Cleared before the teardown: if DestroyPlugin throws, DestroyQuietly below gets null and
        // does not destroy the same plug-in a second time.
        plugin = nullptr;
        done->DestroyPlugin();
        delete done;
        info = filled;
        return AAX_SUCCESS;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("AAX Plugin main");
    }
    // The host's description call must not see the exception.
    DestroyQuietly(plugin);
    return AAX_ERROR_NULL_OBJECT;
}

extern "C" AAX_Result NAAXDispatchGetPluginInformationFace(char const* name, char const* subName,
                                                           NAAXPluginInformation* info)
{
    try
    {
        if (info == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        NRegisterModules();
        NStringT<60> const moduleName = Name(name);
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, Name(subName));
        // This instance exists only to be asked; NAAXReadPluginInformation destroys it.
        return NAAXReadPluginInformation(&NAudioPlugin::CreatePlugin(params), *info);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("AAX Plugin main");
    }
    return AAX_ERROR_NULL_OBJECT;
}

// Takes over the plug-in and wraps it in an adapter. Null means the adapter was made but is not
// valid; an exception from making it is passed on to the caller.
NAudioPluginAAXAdapter* NAAXCreateAdapter(NAudioPlugin& plugin)
{
    NAudioPluginAAXAdapter* adapter = nullptr;
    try
    {
        adapter = new NAudioPluginAAXAdapter(plugin);
    }
    catch (...)
    {
        // No adapter exists to own the plug-in yet, so it is destroyed here before the exception
        // goes on.
        DestroyQuietly(&plugin);
        throw;
    }
    if (!adapter->Valid())
    {
        // An instance whose plug-in failed would answer every later call
        // from a half-built plug-in: none at all is the sound answer.
        delete adapter;
        return nullptr;
    }
    return adapter;
}

// Creates a plug-in and the adapter the host works with. Null tells the host that there is no
// instance, whether the plug-in threw or its adapter was not valid.
extern "C" NAudioPluginAAXAdapter* NAAXDispatchCreateInstanceFace(char const* name, char const* subName)
{
    try
    {
        NRegisterModules();
        NStringT<60> const moduleName = Name(name);
        NDLLEXPORTENTER(moduleName);
        NPluginCreateParams params(moduleName, Name(subName));
        return NAAXCreateAdapter(NAudioPlugin::CreatePlugin(params));
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("AAX Plugin main");
    }
    return nullptr;
}

// The GUI starts without an effect; it finds its adapter when the host has its view contents or
// container created.
extern "C" NAAXGUI* NAAXDispatchCreateGUIFace(char const* name)
{
    try
    {
        NDLLEXPORTENTER(Name(name));
        return new NAAXGUI;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAAXGUI::Create");
    }
    return nullptr;
}
