/*
 * Builds an adapter around a plug-in without a host, so that tests can call it directly. The
 * instance record points to a platform whose notify call writes each event into `events`. The
 * record is linked before the adapter is constructed with its address.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosts/au/NAudioPluginAUAdapter.h"
#include "tests/support/NFacePluginSupport.h"

// An adapter in-process with its own instance record, and the calls the
// unit makes back to its host.
struct NAUTestUnit
{
    // For an adapter class derived from NAudioPluginAUAdapter. The caller owns the returned unit.
    template <class Adapter = NAudioPluginAUAdapter>
    static NAUTestUnit* Make(NAudioPlugin* p)
    {
        auto* unit = new NAUTestUnit();
        unit->adapter = std::make_unique<Adapter>(*p, 0, int(NAudioPluginAUAdapter::kSubType),
                                                  &NCreateAudioUnitCocoaViewInfo, &unit->instance);
        unit->adapter->PostConstructor();
        return unit;
    }
    explicit NAUTestUnit(NAudioPlugin* p) : NAUTestUnit()
    {
        adapter = std::make_unique<NAudioPluginAUAdapter>(*p, 0, int(NAudioPluginAUAdapter::kSubType),
                                                          &NCreateAudioUnitCocoaViewInfo, &instance);
        adapter->PostConstructor();
    }
    // `context` and `platform` hold addresses inside this object, so it has to stay where it was
    // built.
    NAUTestUnit()
    {
        platform.notifyEvent = &Notify;
        platform.context = this;
        instance.platform = &platform;
    }
    static void Notify(void* context, zn::audiotoolbox::AudioUnitEvent const* e)
    {
        // One line per event, the type and then the parameter: type 1 for parameter 3 gives "1 3".
        static_cast<NAUTestUnit*>(context)->events.push_back(
            std::to_string(e->mEventType) + " " + std::to_string(e->mArgument.mParameter.mParameterID));
    }
    NAudioPluginAUAdapter& operator*() { return *adapter; }
    NAudioPluginAUAdapter* operator->() { return adapter.get(); }

    zn::audiotoolbox::ZnAudioComponentPlatform platform{};
    zn::audiotoolbox::OpaqueAudioComponentInstance instance;
    // Declared after `instance` and so destroyed before it, because the adapter was given its
    // address.
    std::unique_ptr<NAudioPluginAUAdapter> adapter;
    std::vector<std::string> events;
};

// Sets an element's format.
inline zn::audiotoolbox::OSStatus NAUSetFormat(NAudioPluginAUAdapter& a, zn::audiotoolbox::AudioUnitScope scope,
                                               unsigned element,
                                               zn::audiotoolbox::AudioStreamBasicDescription const& f)
{
    return a.DispatchSetProperty(zn::audiotoolbox::kAudioUnitProperty_StreamFormat, scope, element, &f, sizeof f);
}
