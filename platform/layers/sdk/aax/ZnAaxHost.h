#pragma once

#include "platform/layers/sdk/aax/ZnAaxTypes.h"

// What an AAX host implements and an effect calls: the description objects
// (collection, effect, component, property map) and, per instance, the
// controller, the automation delegate, the transport, the MIDI nodes and the
// editor's view container. The host owns every object it hands out.

class AAX_CEffectParameters;
class AAX_CEffectGUI;

// The native processing procedure: a run of context-record pointers.
using AAX_CProcessProc = void (*)(void* const* first, void* const* last);
using AAX_CCreateEffectParameters = AAX_CEffectParameters* (*)();
using AAX_CCreateEffectGUI = AAX_CEffectGUI* (*)();

class AAX_IPropertyMap
{
public:
    virtual AAX_Result AddProperty(uint32_t property, int32_t value) = 0;
    // False when the property is absent.
    virtual bool GetProperty(uint32_t property, int32_t* value) const = 0;

public:
    virtual ~AAX_IPropertyMap() = default;
};

class AAX_IComponentDescriptor
{
public:
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    // The number of entries of the host's input pointer array.
    virtual AAX_Result AddAudioInCount(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, char const* name) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, int32_t portType) = 0;
    virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size, int32_t options) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, char const* name, uint32_t channelMask) = 0;
    // Null when the host has none to give.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties, void* instanceInit,
                                             void* background, int32_t* procID) = 0;

public:
    virtual ~AAX_IComponentDescriptor() = default;
};

class AAX_IEffectDescriptor
{
public:
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
    virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddName(char const* name) = 0;
    // procID 0 makes the effect parameters, 1 the effect GUI.
    virtual AAX_Result AddProcPtr(void* proc, int32_t procID) = 0;

public:
    virtual ~AAX_IEffectDescriptor() = default;
};

class AAX_ICollection
{
public:
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(char const* effectID, AAX_IEffectDescriptor* effect) = 0;
    virtual AAX_Result SetManufacturerName(char const* name) = 0;
    virtual AAX_Result AddPackageName(char const* name) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t version) = 0;

public:
    virtual ~AAX_ICollection() = default;
};

// The host's side of one instance.
class AAX_IController
{
public:
    virtual AAX_Result GetSampleRate(float* rate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    // A packet for a data-in port of the instance's context.
    virtual AAX_Result PostPacket(AAX_CFieldIndex port, void const* data, uint32_t size) = 0;

public:
    virtual ~AAX_IController() = default;
};

class AAX_IAutomationDelegate
{
public:
    virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
    virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
    // The effect asks the host to set a value; the host answers with an update.
    virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) = 0;

public:
    virtual ~AAX_IAutomationDelegate() = default;
};

class AAX_ITransport
{
public:
    virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;
    virtual AAX_Result GetCurrentTempo(double* bpm) const = 0;
    virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;

public:
    virtual ~AAX_ITransport() = default;
};

class AAX_IMIDINode
{
public:
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;

public:
    virtual ~AAX_IMIDINode() = default;
};

// The platform view an editor lives in; type 1 is this platform's native view.
class AAX_IViewContainer
{
public:
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    virtual AAX_Result GetModifiers(uint32_t* modifiers) = 0;
    virtual AAX_Result SetViewSize(AAX_Point const& size) = 0;
    virtual AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) = 0;
    virtual AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) = 0;

public:
    virtual ~AAX_IViewContainer() = default;
};

// The effect's view of the host's transport: without one every call fails.
class AAX_VTransport
{
public:
    explicit AAX_VTransport(AAX_ITransport* host = nullptr) : transport(host) {}
    void Attach(AAX_ITransport* host) noexcept { transport = host; }
    bool Attached() const noexcept { return transport != nullptr; }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* v) const
    {
        return transport ? transport->GetCurrentNativeSampleLocation(v) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result GetCurrentTempo(double* v) const
    {
        return transport ? transport->GetCurrentTempo(v) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result GetCurrentTickPosition(int64_t* v) const
    {
        return transport ? transport->GetCurrentTickPosition(v) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result GetCurrentMeter(int32_t* n, int32_t* d) const
    {
        return transport ? transport->GetCurrentMeter(n, d) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const
    {
        return transport ? transport->GetCurrentLoopPosition(looping, start, end) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result IsTransportPlaying(bool* v) const
    {
        return transport ? transport->IsTransportPlaying(v) : AAX_ERROR_NULL_OBJECT;
    }

private:
    AAX_ITransport* transport;
};

// The editor's view of the host's container: without one every call fails.
class AAX_VViewContainer
{
public:
    explicit AAX_VViewContainer(AAX_IViewContainer* host = nullptr) : container(host) {}
    void Attach(AAX_IViewContainer* host) noexcept { container = host; }
    AAX_IViewContainer* Get() const noexcept { return container; }
    int32_t GetType() const { return container ? container->GetType() : 0; }
    void* GetPtr() const { return container ? container->GetPtr() : nullptr; }
    AAX_Result GetModifiers(uint32_t* m) const
    {
        return container ? container->GetModifiers(m) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result SetViewSize(AAX_Point const& size) const
    {
        return container ? container->SetViewSize(size) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t m) const
    {
        return container ? container->HandleParameterMouseDown(id, m) : AAX_ERROR_NULL_OBJECT;
    }
    AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t m) const
    {
        return container ? container->HandleParameterMouseUp(id, m) : AAX_ERROR_NULL_OBJECT;
    }

private:
    AAX_IViewContainer* container;
};
