/*
 * Models audio and event buses as reference-counted objects and keeps them in ordered lists. A bus
 * knows its name, type and flags, but not its media type or direction; those two belong to the
 * BusList that holds it. A complete BusInfo therefore needs both sources: getInfo of the bus for
 * the common fields, and the list for the remaining two.
 */
#pragma once

#include <vector>

#include "platform/layers/sdk/vst3/ZnVst3Objects.h"

// Buses of a component and the lists that hold them.
namespace Steinberg::Vst
{

class Bus : public FObject
{
public:
    Bus(TChar const* name, BusType busType, int32 flags);
    FClassID isA() const override { return "Vst::Bus"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;

    bool isActive() const noexcept { return active; }
    // Any nonzero TBool counts as active, not just 1.
    void setActive(TBool state) noexcept { active = state != 0; }
    TChar const* getName() const noexcept { return name; }
    BusType getBusType() const noexcept { return busType; }
    int32 getFlags() const noexcept { return flags; }
    // Fills everything but the media type and direction.
    virtual bool getInfo(BusInfo& info);

protected:
    // Zero-filled, so it reads as an empty string until text is stored. getName returns this
    // storage itself, so that pointer is valid only as long as the bus.
    String128 name{};
    BusType busType;
    int32 flags;
    bool active = false;
};

class AudioBus : public Bus
{
public:
    AudioBus(TChar const* name, BusType busType, int32 flags, SpeakerArrangement arr);
    FClassID isA() const override { return "Vst::AudioBus"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;
    SpeakerArrangement getArrangement() const noexcept { return speakerArr; }
    void setArrangement(SpeakerArrangement arr) noexcept { speakerArr = arr; }
    bool getInfo(BusInfo& info) override;

private:
    SpeakerArrangement speakerArr;
};

class EventBus : public Bus
{
public:
    EventBus(TChar const* name, BusType busType, int32 flags, int32 channelCount);
    FClassID isA() const override { return "Vst::EventBus"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;
    bool getInfo(BusInfo& info) override;

private:
    int32 channelCount;
};

// An ordered list of buses of one media type and direction; holds one
// reference to each.
class BusList
{
public:
    BusList(MediaType mediaType, BusDirection busDirection) : type(mediaType), direction(busDirection) {}
    ~BusList() { clear(); }
    // A copy would share the one reference held per bus, and both lists would then give it up.
    BusList(BusList const&) = delete;
    BusList& operator=(BusList const&) = delete;

    MediaType getType() const noexcept { return type; }
    BusDirection getDirection() const noexcept { return direction; }
    int32 size() const noexcept { return static_cast<int32>(buses.size()); }
    bool empty() const noexcept { return buses.empty(); }
    // Takes over the caller's reference.
    void append(Bus* bus) { buses.push_back(bus); }
    // The pointer is borrowed: no reference is added for the caller. In a list of two buses,
    // indexes 0 and 1 succeed, while -1 and 2 give null.
    Bus* at(int32 index) const noexcept
    {
        return index >= 0 && index < size() ? buses[static_cast<size_t>(index)] : nullptr;
    }
    void clear();

private:
    MediaType type;
    BusDirection direction;
    std::vector<Bus*> buses;
};

} // namespace Steinberg::Vst
