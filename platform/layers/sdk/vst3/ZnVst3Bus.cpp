#include "platform/layers/sdk/vst3/ZnVst3Bus.h"

#include <cstring>

namespace Steinberg::Vst
{

Bus::Bus(TChar const* n, BusType type, int32 f) : busType(type), flags(f)
{
    ZnCopyUtf16(name, 128, n);
    active = (f & BusInfo::kDefaultActive) != 0;
}

bool Bus::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "Vst::Bus") == 0)
        return true;
    return askBaseClass && FObject::isTypeOf(s, true);
}

bool Bus::getInfo(BusInfo& info)
{
    ZnCopyUtf16(info.name, 128, name);
    info.busType = busType;
    info.flags = static_cast<uint32>(flags);
    return true;
}

AudioBus::AudioBus(TChar const* n, BusType type, int32 f, SpeakerArrangement arr) : Bus(n, type, f), speakerArr(arr) {}

bool AudioBus::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "Vst::AudioBus") == 0)
        return true;
    return askBaseClass && Bus::isTypeOf(s, true);
}

bool AudioBus::getInfo(BusInfo& info)
{
    info.channelCount = SpeakerArr::getChannelCount(speakerArr);
    return Bus::getInfo(info);
}

EventBus::EventBus(TChar const* n, BusType type, int32 f, int32 channels) : Bus(n, type, f), channelCount(channels) {}

bool EventBus::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "Vst::EventBus") == 0)
        return true;
    return askBaseClass && Bus::isTypeOf(s, true);
}

bool EventBus::getInfo(BusInfo& info)
{
    info.channelCount = channelCount;
    return Bus::getInfo(info);
}

void BusList::clear()
{
    for (Bus* bus : buses)
        bus->release();
    buses.clear();
}

} // namespace Steinberg::Vst
