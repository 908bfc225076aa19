#pragma once

#include <string>
#include <vector>

#include "platform/layers/sdk/vst3/ZnVst3Controller.h"

// Host-side objects a test passes to the VST3 face. They live on the stack:
// reference counts are not kept. Events and points have fixed room so that a
// block's host side allocates nothing.
namespace vst3test
{

using namespace Steinberg;
using namespace Steinberg::Vst;

template <class I>
class Stack : public I
{
public:
    tresult queryInterface(TUID const _iid, void** obj) override
    {
        if (I::iid.Equals(_iid) || FUnknown::iid.Equals(_iid))
        {
            *obj = static_cast<I*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    // Appended after the interface's slots, so hosts still see its vtable.
    virtual ~Stack() = default;
};

class HostApp : public Stack<IHostApplication>
{
public:
    explicit HostApp(char const* hostName) : name(hostName) {}
    tresult getName(String128 out) override
    {
        ZnCopyAscii(out, 128, name);
        return kResultOk;
    }
    tresult createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    char const* name;
};

class Handler : public Stack<IComponentHandler>
{
public:
    tresult beginEdit(ParamID id) override
    {
        calls.push_back("begin " + std::to_string(id));
        return kResultOk;
    }
    tresult performEdit(ParamID id, ParamValue v) override
    {
        calls.push_back("perform " + std::to_string(id) + " " + std::to_string(v));
        return kResultOk;
    }
    tresult endEdit(ParamID id) override
    {
        calls.push_back("end " + std::to_string(id));
        return kResultOk;
    }
    tresult restartComponent(int32 flags) override
    {
        calls.push_back("restart " + std::to_string(flags));
        return kResultOk;
    }
    std::vector<std::string> calls;
};

class Queue : public Stack<IParamValueQueue>
{
public:
    ParamID id = 0;
    int32 count = 0;
    int32 offsets[16] = {};
    ParamValue values[16] = {};
    ParamID getParameterId() override { return id; }
    int32 getPointCount() override { return count; }
    tresult getPoint(int32 i, int32& offset, ParamValue& value) override
    {
        if (i < 0 || i >= count)
            return kResultFalse;
        offset = offsets[i];
        value = values[i];
        return kResultOk;
    }
    tresult addPoint(int32 offset, ParamValue value, int32& index) override
    {
        if (count >= 16)
            return kResultFalse;
        offsets[count] = offset;
        values[count] = value;
        index = count++;
        return kResultOk;
    }
};

class Changes : public Stack<IParameterChanges>
{
public:
    Queue queues[8];
    int32 count = 0;
    int32 getParameterCount() override { return count; }
    IParamValueQueue* getParameterData(int32 i) override { return i >= 0 && i < count ? &queues[i] : nullptr; }
    IParamValueQueue* addParameterData(ParamID const& id, int32& index) override
    {
        if (count >= 8)
            return nullptr;
        queues[count] = Queue();
        queues[count].id = id;
        index = count;
        return &queues[count++];
    }
    void Add(ParamID id, int32 offset, double value)
    {
        int32 index = 0;
        for (int32 i = 0; i < count; ++i)
            if (queues[i].id == id)
            {
                queues[i].addPoint(offset, value, index);
                return;
            }
        addParameterData(id, index)->addPoint(offset, value, index);
    }
};

class Events : public Stack<IEventList>
{
public:
    Event events[64] = {};
    int32 count = 0;
    int32 getEventCount() override { return count; }
    tresult getEvent(int32 i, Event& e) override
    {
        if (i < 0 || i >= count)
            return kResultFalse;
        e = events[i];
        return kResultOk;
    }
    tresult addEvent(Event& e) override
    {
        if (count >= 64)
            return kResultFalse;
        events[count++] = e;
        return kResultOk;
    }
};

} // namespace vst3test
