/*
 * Plays the host's side of a VST3 session with plain objects that a plug-in reaches through
 * interface pointers. Small tables carry parameter points and events into a process call, a byte
 * vector stands behind state streams, and the edit handler and view frame turn what the plug-in
 * calls back into text logs and counters that a test can read. A shared base answers the interface
 * queries, so the other classes hold only their own behaviour. The owner must keep each object
 * alive for as long as the plug-in may hold a pointer to it, since releasing one never destroys
 * it.
 */
#pragma once

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/layers/sdk/vst3/ZnVst3Controller.h"

// Host-side objects the test host and tests pass to a VST3 face. They live
// on the stack or inside the host: reference counts are not kept. Events and
// points have fixed room so that a block's host side allocates nothing.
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
    // Constant answers: release never reports 0 and nothing is deleted, so unbalanced calls from a
    // plug-in can't free an object that lives on the stack.
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    // Appended after the interface's slots, so hosts still see its vtable.
    virtual ~Stack() = default;
};

class HostApp : public Stack<IHostApplication>
{
public:
    // Keeps the pointer, not a copy, so the text must outlive this object; a string literal does.
    explicit HostApp(char const* hostName) : name(hostName) {}
    tresult getName(String128 out) override
    {
        ZnCopyAscii(out, 128, name);
        return kResultOk;
    }
    // The host makes no objects for the plug-in, so a plug-in that asks for a message or attribute
    // list gets null and kNoInterface.
    tresult createInstance(TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    char const* name;
};

// Keeps one line of text per call, in the order of arrival, so a test can compare a whole gesture.
// Editing parameter 7 to 0.5 gives "begin 7", "perform 7 0.500000", "end 7"; std::to_string prints
// six decimals, so smaller differences don't show.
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

// Points stay in the order they were added; offsets are not sorted, so the caller adds them in
// rising order, as the VST3 interface expects. Only the first `count` entries mean anything.
template <int32 Room>
class QueueT : public Stack<IParamValueQueue>
{
public:
    ParamID id = 0;
    int32 count = 0;
    static constexpr int32 kRoom = Room;
    int32 offsets[kRoom] = {};
    ParamValue values[kRoom] = {};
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
        // A full queue refuses the point and leaves `index` untouched; with Room 16 the
        // seventeenth point is refused.
        if (count >= kRoom)
            return kResultFalse;
        offsets[count] = offset;
        values[count] = value;
        index = count++;
        return kResultOk;
    }
};

template <int32 Room, int32 PointRoom>
class ChangesT : public Stack<IParameterChanges>
{
public:
    using Queue = QueueT<PointRoom>;
    static constexpr int32 kRoom = Room;
    Queue queues[kRoom];
    int32 count = 0;
    int32 getParameterCount() override { return count; }
    IParamValueQueue* getParameterData(int32 i) override { return i >= 0 && i < count ? &queues[i] : nullptr; }
    IParamValueQueue* addParameterData(ParamID const& id, int32& index) override
    {
        if (count >= kRoom)
            return nullptr;
        // Clears what an earlier block left in the slot. Thus setting the table's `count` to 0 is
        // enough to empty it: the old points go when the slot is next handed out.
        queues[count] = Queue();
        queues[count].id = id;
        index = count;
        return &queues[count++];
    }
    // Puts all points of one parameter in one queue: adding (5, 0, 0.1), (9, 0, 0.3) and (5, 64,
    // 0.2) leaves two queues, the first with two points. A point that finds no room, in the table
    // or in its queue, is dropped without notice.
    void Add(ParamID id, int32 offset, double value)
    {
        int32 index = 0;
        for (int32 i = 0; i < count; ++i)
            if (queues[i].id == id)
            {
                queues[i].addPoint(offset, value, index);
                return;
            }
        if (IParamValueQueue* queue = addParameterData(id, index))
            queue->addPoint(offset, value, index);
    }
};

template <int32 Room>
class EventsT : public Stack<IEventList>
{
public:
    static constexpr int32 kRoom = Room;
    Event events[kRoom] = {};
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
        if (count >= kRoom)
            return kResultFalse;
        // Copies the struct only. An event that points at outside data, such as a data event's
        // bytes, needs that data kept alive until the plug-in has read it.
        events[count++] = e;
        return kResultOk;
    }
};

// Room as tests have always had it.
using Queue = QueueT<16>;
using Changes = ChangesT<8, 16>;
using Events = EventsT<64>;

// A host's view frame with a Linux run loop: it keeps the timers a view
// registers (holding a reference to each, as hosts do) and fires them when
// told. Resize requests are counted. Without `offersRunLoop` it is a plain frame.
class RunLoopFrame : public Stack<IPlugFrame>, public Linux::IRunLoop
{
public:
    tresult queryInterface(TUID const _iid, void** obj) override
    {
        // The run loop is a second base at another address, so the pointer must be cast to that
        // base before it goes out as void*. Everything else, FUnknown included, is answered from
        // the IPlugFrame side, which gives the same identity whichever interface was asked.
        if (offersRunLoop && Linux::IRunLoop::iid.Equals(_iid))
        {
            *obj = static_cast<Linux::IRunLoop*>(this);
            ++runLoopQueries;
            return kResultOk;
        }
        return Stack<IPlugFrame>::queryInterface(_iid, obj);
    }
    // These override the counts of both bases, as IRunLoop brings its own pair of slots.
    uint32 addRef() override { return 2; }
    uint32 release() override { return 1; }
    tresult resizeView(IPlugView*, ViewRect*) override
    {
        // Only counted: the view's onSize is not called from here.
        ++resizeRequests;
        return kResultOk;
    }
    tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr || fd < 0)
            return kInvalidArgument;
        if (!watchesDescriptors)
            return kNotImplemented;
        // The reference taken here is given back by unregisterEventHandler, or by the destructor
        // if the view never unregisters.
        handler->addRef();
        handlers.push_back({handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        bool found = false;
        // Removes every descriptor of this handler, with one release for each. Walking from the
        // end keeps the indices still to be visited right after an erase.
        for (size_t i = handlers.size(); i-- > 0;)
            if (handlers[i].handler == handler)
            {
                handlers.erase(handlers.begin() + long(i));
                handler->release();
                found = true;
            }
        return found ? kResultOk : kInvalidArgument;
    }
    // Calls the handler of every watched descriptor that is readable now, as the host's
    // loop would after its poll; returns how many were called.
    int FireReady()
    {
        // Works on a copy, because a callback may register or unregister and so change `handlers`
        // during the loop.
        std::vector<Handler> const now = handlers;
        int called = 0;
        for (Handler const& h : now)
        {
            pollfd p{h.fd, POLLIN, 0};
            // A timeout of 0 makes poll return at once, so a descriptor with nothing to read is
            // passed over without waiting.
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0)
            {
                h.handler->onFDIsSet(h.fd);
                ++called;
            }
        }
        return called;
    }
    tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        handler->addRef();
        timers.push_back({handler, ms});
        log.push_back("register " + std::to_string(ms));
        return kResultOk;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override
    {
        // Removes the first match only, unlike the event handlers: a handler registered twice
        // needs two calls. The entry leaves the list before the release, which may destroy the
        // handler.
        for (size_t i = 0; i < timers.size(); ++i)
            if (timers[i].handler == handler)
            {
                timers.erase(timers.begin() + long(i));
                log.push_back("unregister");
                handler->release();
                return kResultOk;
            }
        log.push_back("unregister unknown");
        return kInvalidArgument;
    }
    // One tick of every registered timer, as the host's loop would fire them.
    void Fire()
    {
        // A copy for the same reason as in FireReady. The interval is not looked at, so a 16 ms
        // and a 500 ms timer both tick once per call.
        std::vector<Timer> const now = timers;
        for (Timer const& t : now)
            t.handler->onTimer();
    }
    ~RunLoopFrame() override
    {
        for (Timer const& t : timers)
            t.handler->release();
        for (Handler const& h : handlers)
            h.handler->release();
    }
    // Inside this class the name hides the namespace's Handler, the one that records edits.
    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };
    // Without it the frame's loop watches no descriptors, as some hosts' do not.
    bool watchesDescriptors = true;
    std::vector<Handler> handlers;
    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval ms;
    };
    bool offersRunLoop = true;
    std::vector<Timer> timers;
    std::vector<std::string> log;
    int runLoopQueries = 0;
    int resizeRequests = 0;
};

// A host stream over a byte vector.
class Bytes : public Stack<IBStream>
{
public:
    std::vector<uint8_t> data;
    // Never beyond data.size() as long as only these methods change it, which keeps the
    // subtraction in read from wrapping.
    size_t position = 0;
    tresult read(void* buffer, int32 n, int32* got) override
    {
        // Reads what is left when less than n remains: at position 6 of 10 bytes, a request for 8
        // gives 4. The result is still kResultOk, so the end shows only in `got`. A negative n
        // counts as 0.
        size_t const k = std::min(size_t(n < 0 ? 0 : n), data.size() - position);
        if (k > 0)
            std::memcpy(buffer, data.data() + position, k);
        position += k;
        if (got)
            *got = int32(k);
        return kResultOk;
    }
    tresult write(void* buffer, int32 n, int32* written) override
    {
        auto const* b = static_cast<uint8_t const*>(buffer);
        // Appends at the end whatever the position is, and doesn't move it. After writing to a new
        // stream the position is still 0, so reading starts at the first byte.
        if (n > 0)
            data.insert(data.end(), b, b + n);
        if (written)
            *written = n < 0 ? 0 : n;
        return kResultOk;
    }
    tresult seek(int64 pos, int32 mode, int64* result) override
    {
        // Mode 0 counts from the start, 1 from the position, and any other value from the end:
        // with 10 bytes, -4 from the end lands on 6. A target outside 0 to the size is refused and
        // the position stays.
        int64 const base = mode == 0 ? 0 : mode == 1 ? int64(position) : int64(data.size());
        int64 const to = base + pos;
        if (to < 0 || to > int64(data.size()))
            return kResultFalse;
        position = size_t(to);
        if (result)
            *result = to;
        return kResultOk;
    }
    tresult tell(int64* pos) override
    {
        if (pos)
            *pos = int64(position);
        return kResultOk;
    }
};

} // namespace vst3test
