// The services the host faces share: host values waiting for a block, MIDI
// waiting for the host, and 8-bit host text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/core/NFaceServices.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NStringTestUtil.h"

namespace
{

// Holds a lock on another thread until released, as a host thread reading
// edited values or filling the queue would.
class NLockHolder
{
public:
    // Returns only when the other thread has the lock, so a test can rely on the lock being busy
    // from the next line on. The future is fetched before the promise moves into the thread's
    // lambda, which is mutable because set_value changes the promise.
    explicit NLockHolder(NLock& lock)
    {
        std::promise<void> held;
        auto heldNow = held.get_future();
        thread = std::thread([&lock, this, held = std::move(held)]() mutable {
            lock.Enter(true, 0, false);
            held.set_value();
            release.get_future().wait();
            // Entering and leaving happen on the same thread, which is why the thread waits here
            // for the signal instead of letting Release call Exit.
            lock.Exit(0);
        });
        heldNow.wait();
    }
    // Releasing on destruction lets the end of a scope free the lock. The lock must outlive the
    // holder.
    ~NLockHolder() { Release(); }
    void Release()
    {
        // Makes a second call harmless: after the join the thread is no longer joinable, and
        // setting the promise twice would throw.
        if (!thread.joinable())
            return;
        release.set_value();
        thread.join();
    }

private:
    std::promise<void> release;
    std::thread thread;
};

// A copy of a host value that can be compared. The values are compared exactly, which works
// because the queue hands them on without calculating.
struct Taken
{
    uint32_t id;
    int32_t offset;
    double value;
    bool flag;
    bool operator==(Taken const&) const = default;
};

std::vector<Taken> TakeAll(NHostValueQueue& queue)
{
    std::vector<Taken> out;
    // True is expected of an empty queue as well: false means that the lock was busy, not that
    // there was nothing to take.
    EXPECT_TRUE(queue.TryTake([&](NHostValue const& v) { out.push_back({v.id, v.offset, v.value, v.flag}); }));
    return out;
}

// ---- host values ----

TEST(NHostValueQueueTest, KeepsArrivalOrderAndCoalescesOrAppendsByRule)
{
    using Rule = NHostValueQueue::Rule;
    std::vector<NHostValue> const arrivals = {
        {7, 10, 0.1, false}, {3, 20, 0.2, false}, {7, 30, 0.3, true}, {9, 40, 0.4, false}, {3, 50, 0.5, false}};
    struct Case
    {
        char const* name;
        Rule rule;
        std::vector<Taken> expected;
    };
    Case const cases[] = {
        // One entry per ID where it first came; the later value replaces the
        // whole entry, the face's flag too.
        {"coalesce", Rule::kCoalesce, {{7, 30, 0.3, true}, {3, 50, 0.5, false}, {9, 40, 0.4, false}}},
        {"append",
         Rule::kAppend,
         {{7, 10, 0.1, false}, {3, 20, 0.2, false}, {7, 30, 0.3, true}, {9, 40, 0.4, false}, {3, 50, 0.5, false}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Room for 16 with five arrivals, so the results come from the rule and not from a full
        // queue.
        NHostValueQueue queue(16, c.rule);
        for (NHostValue const& v : arrivals)
            EXPECT_TRUE(queue.Put(v, true));
        EXPECT_EQ(queue.GetCount(), int(c.expected.size()));
        EXPECT_EQ(TakeAll(queue), c.expected);
        EXPECT_EQ(queue.GetCount(), 0);
        EXPECT_TRUE(TakeAll(queue).empty());
    }
}

TEST(NHostValueQueueTest, FindAnswersTheLatestValueOfAnIdOrNothing)
{
    NHostValueQueue queue(8, NHostValueQueue::Rule::kCoalesce);
    double value = -1.0;
    EXPECT_FALSE(queue.Find(5, value));
    queue.Put({5, 0, 0.25, false}, true);
    // A Put that only tries is as good as a waiting one while nobody holds the lock.
    queue.Put({6, 0, 0.5, false}, false);
    queue.Put({5, 0, 0.75, false}, true);
    EXPECT_TRUE(queue.Find(5, value));
    EXPECT_EQ(value, 0.75);
    EXPECT_TRUE(queue.Find(6, value));
    EXPECT_EQ(value, 0.5);
    EXPECT_FALSE(queue.Find(4, value));
    EXPECT_TRUE(queue.TryClear());
    EXPECT_FALSE(queue.Find(5, value));
}

TEST(NHostValueQueueTest, AFullQueueLosesNewValuesButStillReplacesWaitingOnes)
{
    constexpr int kCapacity = 4;
    struct Case
    {
        char const* name;
        NHostValueQueue::Rule rule;
        bool replaces;
    };
    Case const cases[] = {{"coalesce", NHostValueQueue::Rule::kCoalesce, true},
                          {"append", NHostValueQueue::Rule::kAppend, false}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NHostValueQueue queue(kCapacity, c.rule);
        EXPECT_EQ(queue.GetCapacity(), kCapacity);
        for (uint32_t id = 0; id < kCapacity; ++id)
            EXPECT_TRUE(queue.Put({id, 0, double(id), false}, true)) << id;
        // Every place is taken, the last one too.
        EXPECT_EQ(queue.GetCount(), kCapacity);
        // A new ID finds no place under either rule.
        EXPECT_FALSE(queue.Put({99, 0, 9.0, false}, true));
        // ID 1 is already waiting. Coalescing overwrites its entry and needs no place, so it works
        // in a full queue; appending needs a fifth place and is refused. Afterwards ID 1 holds
        // 10.0 in the first case and still 1.0 in the second.
        EXPECT_EQ(queue.Put({1, 0, 10.0, false}, true), c.replaces);
        std::vector<Taken> const taken = TakeAll(queue);
        ASSERT_EQ(taken.size(), size_t(kCapacity));
        for (int i = 0; i < kCapacity; ++i)
        {
            EXPECT_EQ(taken[size_t(i)].id, uint32_t(i));
            EXPECT_EQ(taken[size_t(i)].value, i == 1 && c.replaces ? 10.0 : double(i));
        }
        // Emptied, it takes values again.
        EXPECT_TRUE(queue.Put({99, 0, 9.0, false}, true));
    }
}

TEST(NHostValueQueueTest, TheAudioSideOnlyTriesTheLockAndABusyLockKeepsOrLosesAsTheFacesDid)
{
    NHostValueQueue queue(8, NHostValueQueue::Rule::kCoalesce);
    ASSERT_TRUE(queue.Put({1, 0, 0.5, false}, true));
    {
        NLockHolder reader(queue.GetLock());
        // A busy lock: the block leaves the values for the next one, and a
        // value only tried is lost.
        bool called = false;
        EXPECT_FALSE(queue.TryTake([&](NHostValue const&) { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_FALSE(queue.TryClear());
        EXPECT_FALSE(queue.Put({2, 0, 0.25, false}, false));
        // GetCount answers while another thread holds the lock, so it does not wait for it;
        // otherwise this line would hang.
        EXPECT_EQ(queue.GetCount(), 1);
    }
    EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{1, 0, 0.5, false}}));

    // A waiting Put gets in once the reader lets go.
    auto reader = std::make_unique<NLockHolder>(queue.GetLock());
    std::atomic<bool> put{false};
    std::thread writer([&] {
        queue.Put({3, 0, 0.75, false}, true);
        put = true;
    });
    // Gives the writer time to reach the lock. A slow writer has not put anything either, so a
    // busy machine cannot make the next check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(put.load());
    reader.reset();
    writer.join();
    EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{3, 0, 0.75, false}}));
}

TEST(NHostValueQueueTest, AnApplyThatThrowsLeavesTheValuesAndTheLockFree)
{
    NHostValueQueue queue(8, NHostValueQueue::Rule::kAppend);
    queue.Put({1, 0, 0.1, false}, true);
    queue.Put({2, 0, 0.2, false}, true);
    // The first value has already been handed out when the second throws, yet both stay in the
    // queue: it is emptied only after the whole hand-over. The caller will therefore see ID 1
    // again at the next take.
    EXPECT_THROW(queue.TryTake([](NHostValue const& v) {
        if (v.id == 2)
            throw std::runtime_error("refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(queue.GetCount(), 2);
    // Put with false does not wait, so its success shows that the throw did not leave the lock
    // held.
    EXPECT_TRUE(queue.Put({3, 0, 0.3, false}, false));
    EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{1, 0, 0.1, false}, {2, 0, 0.2, false}, {3, 0, 0.3, false}}));
}

TEST(NFaceServicesTest, NothingAllocatesAfterConstruction)
{
    NHostValueQueue queue(64, NHostValueQueue::Rule::kCoalesce);
    NHostValueList list(64, NHostValueList::Rule::kAppend);
    NMIDIOutQueue midi(64);
    uint8_t const note[4] = {0x90, 60, 100, 0};
    // Has to come after the three containers, whose constructors are allowed to allocate.
    zntest::AllocationScope scope;
    double sum = 0.0;
    for (int round = 0; round < 3; ++round)
    {
        for (uint32_t id = 0; id < 80; ++id)
        {
            // The 80 puts use 40 IDs, so the second half replaces the first and IDs 0 to 39 end
            // with the values 40 to 79. Their sum is 2380 in each round.
            queue.Put({id % 40, 0, double(id), false}, id % 2 == 0);
            // Appending 80 values to 64 places refuses the last 16, as happens in the MIDI queue
            // below, so running full is covered by the allocation count too.
            list.Put({id, 0, double(id), false});
            midi.Add(int32_t(id), note);
        }
        double found = 0.0;
        queue.Find(7, found);
        queue.TryTake([&](NHostValue const& v) { sum += v.value; });
        list.Clear();
        midi.TryTake([&](NMIDIOutQueue::Event const* events, int n) { sum += n > 0 ? events[0].offset : 0; });
    }
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_GT(sum, 0.0);
}

// The list has the queue's two rules, but its Put takes no argument about waiting.
TEST(NHostValueListTest, CoalescesInPlaceAndRefusesBeyondItsRoom)
{
    NHostValueList list(3, NHostValueList::Rule::kCoalesce);
    EXPECT_TRUE(list.Put({10, 0, 1.0, false}));
    EXPECT_TRUE(list.Put({11, 0, 2.0, false}));
    EXPECT_TRUE(list.Put({10, 0, 3.0, false}));
    EXPECT_TRUE(list.Put({12, 0, 4.0, false}));
    // Three IDs fill the three places, because the second value for ID 10 went into the first one.
    // A fourth ID is refused and the list stays as it was.
    EXPECT_FALSE(list.Put({13, 0, 5.0, false}));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].id, 10u);
    EXPECT_EQ(list[0].value, 3.0);
    EXPECT_EQ(list[1].id, 11u);
    EXPECT_EQ(list[2].id, 12u);
    double v = 0.0;
    EXPECT_TRUE(list.Find(12, v));
    EXPECT_EQ(v, 4.0);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Find(12, v));
}

// ---- MIDI to the host ----

struct Sent
{
    int32_t offset;
    uint8_t status;
    uint8_t data1;
    bool operator==(Sent const&) const = default;
};

std::vector<Sent> TakeAll(NMIDIOutQueue& queue)
{
    std::vector<Sent> out;
    EXPECT_TRUE(queue.TryTake([&](NMIDIOutQueue::Event const* events, int n) {
        // Copied one by one, because the events belong to the queue and may be overwritten once
        // new ones are added.
        for (int i = 0; i < n; ++i)
            out.push_back({events[i].offset, events[i].bytes[0], events[i].bytes[1]});
    }));
    return out;
}

bool Add(NMIDIOutQueue& queue, int32_t offset, uint8_t status, uint8_t data1, uint8_t data2 = 64)
{
    uint8_t const bytes[4] = {status, data1, data2, 0};
    return queue.Add(offset, bytes);
}

TEST(NMIDIOutQueueTest, HandsEventsOverInOrderWithTheirBytes)
{
    NMIDIOutQueue queue(8);
    uint8_t const sysexLike[4] = {0xF0, 0x7E, 0x7F, 0xF7};
    EXPECT_TRUE(Add(queue, 5, 0x90, 60));
    EXPECT_TRUE(queue.Add(3, sysexLike));
    EXPECT_TRUE(Add(queue, 9, 0xB1, 7));
    // Null bytes are refused and take no place, so the count below is still 3.
    EXPECT_FALSE(queue.Add(1, nullptr));
    EXPECT_EQ(queue.GetCount(), 3);
    uint8_t const* kept = nullptr;
    EXPECT_TRUE(queue.TryTake([&](NMIDIOutQueue::Event const* events, int n) {
        // Inside a lambda ASSERT leaves just the lambda. kept then stays null, and the assertion
        // after the take ends the test.
        ASSERT_EQ(n, 3);
        EXPECT_EQ(std::memcmp(events[1].bytes, sysexLike, 4), 0);
        kept = events[1].bytes;
    }));
    EXPECT_EQ(queue.GetCount(), 0);
    // The bytes a host was pointed at stay until the next event comes.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept, sysexLike, 4), 0);
    EXPECT_TRUE(TakeAll(queue).empty());
}

TEST(NMIDIOutQueueTest, AFullQueueDropsNewEventsButANoteOffTakesTheOldestOtherPlace)
{
    constexpr int kCapacity = 4;
    struct Case
    {
        char const* name;
        std::vector<Sent> fill; // kCapacity events
        Sent extra;
        uint8_t extraVelocity;
        bool kept;
        std::vector<Sent> expected;
    };
    std::vector<Sent> const notes = {{0, 0x90, 60}, {1, 0xB0, 1}, {2, 0x90, 62}, {3, 0x90, 64}};
    // The status 0x81 here and 0x8F below show that a note-off counts on whatever channel it is.
    std::vector<Sent> const offs = {{0, 0x80, 60}, {1, 0x81, 61}, {2, 0x80, 62}, {3, 0x80, 63}};
    Case const cases[] = {
        {"note-on dropped", notes, {4, 0x90, 65}, 64, false, notes},
        {"controller dropped", notes, {4, 0xB0, 7}, 64, false, notes},
        // A note-on of velocity 0 is not taken for a note-off here.
        {"silent note-on dropped", notes, {4, 0x90, 66}, 0, false, notes},
        {"note-off replaces the oldest",
         notes,
         {4, 0x80, 60},
         64,
         true,
         {{1, 0xB0, 1}, {2, 0x90, 62}, {3, 0x90, 64}, {4, 0x80, 60}}},
        {"note-off passes over note-offs",
         {{0, 0x80, 50}, {1, 0x90, 51}, {2, 0x80, 52}, {3, 0x90, 53}},
         {4, 0x8F, 51},
         64,
         true,
         {{0, 0x80, 50}, {2, 0x80, 52}, {3, 0x90, 53}, {4, 0x8F, 51}}},
        {"note-off dropped among note-offs", offs, {4, 0x80, 64}, 64, false, offs},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NMIDIOutQueue queue(kCapacity);
        EXPECT_EQ(queue.GetCapacity(), kCapacity);
        for (Sent const& s : c.fill)
            EXPECT_TRUE(Add(queue, s.offset, s.status, s.data1));
        // Every place is taken, the last one too.
        EXPECT_EQ(queue.GetCount(), kCapacity);
        // A lost note-off would leave a note sounding, so it may push out another event. In the
        // fifth case entry 0 is a note-off and is passed over, entry 1 goes, and the new event
        // joins at the end, giving the offsets 0, 2, 3, 4.
        EXPECT_EQ(Add(queue, c.extra.offset, c.extra.status, c.extra.data1, c.extraVelocity), c.kept);
        // Replacing takes out one event for the one that comes in, so the queue stays exactly
        // full.
        EXPECT_EQ(queue.GetCount(), kCapacity);
        EXPECT_EQ(TakeAll(queue), c.expected);
    }
}

TEST(NMIDIOutQueueTest, WhileTheBlockHandsEventsOverAnotherThreadNeitherAddsNorTakes)
{
    NMIDIOutQueue queue(4);
    ASSERT_TRUE(Add(queue, 0, 0x90, 60));
    // Both start as true, so false afterwards shows that the other thread ran and was turned away.
    bool otherAdded = true;
    bool otherTook = true;
    EXPECT_TRUE(queue.TryTake([&](NMIDIOutQueue::Event const*, int n) {
        EXPECT_EQ(n, 1);
        std::thread other([&] {
            otherAdded = Add(queue, 1, 0x80, 60);
            otherTook = queue.TryTake([](NMIDIOutQueue::Event const*, int) {});
        });
        // Joining inside the callback works because Add and TryTake give up on a busy lock. If
        // either waited, the two threads would wait for each other for good.
        other.join();
    }));
    EXPECT_FALSE(otherAdded);
    EXPECT_FALSE(otherTook);
    // The refused note-off was not kept for later, so nothing is left once the hand-over ends.
    EXPECT_EQ(queue.GetCount(), 0);
}

// ---- 8-bit host text ----

TEST(NHostTextTest, LatinOneStaysAsItsBytesAndOtherLettersLoseTheirDiacritics)
{
    struct Case
    {
        char16_t in;
        uint8_t out;
    };
    // Above Latin-1 the base letters are Unicode's canonical decompositions
    // (Python's unicodedata.normalize("NFD", ...)).
    Case const cases[] = {
        {u'A', 'A'},    {u'~', '~'},    {u'\u00E9', 0xE9}, {u'\u00DC', 0xDC}, {u'\u00F1', 0xF1},
        {u'\u00C5', 0xC5}, {u'\u00FF', 0xFF}, {u'\u0101', 'a'}, {u'\u010C', 'C'}, {u'\u0151', 'o'},
        {u'\u015F', 's'}, {u'\u017D', 'Z'}, {u'\u01CE', 'a'}, {u'\u0171', 'u'}, {u'\u1EBD', 'e'},
        // No base form: the low byte, as every face wrote it.
        {u'\u20AC', 0xAC}, {u'\u2192', 0x92}, {u'\u03A9', 0xA9},
        // A Greek letter's base is Greek: its low byte too.
        {u'\u03CE', 0xC9},
    };
    // Up to U+00FF a letter keeps its byte, even where it could be decomposed: U+00E9 stays 0xE9.
    // Above that the base letter counts, so U+0101 becomes 'a'. If what remains is still above
    // U+00FF, its low byte is written: U+20AC gives 0xAC, and U+03CE gives 0xC9 by way of its base
    // U+03C9.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(c.in));
        EXPECT_EQ(uint8_t(NHostTextCharacter(NChar(uint16_t(c.in)))), c.out);
        // Filled with 'x' so that the terminator behind the single letter can be told from memory
        // nobody wrote to.
        char field[4] = {'x', 'x', 'x', 'x'};
        NToHostText(Wide(std::u16string(1, c.in)), field, 4);
        EXPECT_EQ(uint8_t(field[0]), c.out);
        EXPECT_EQ(field[1], 0);
    }
}

TEST(NHostTextTest, FieldsAreCutToTheirSizeAndAlwaysTerminated)
{
    NStringT<60> const text = Wide(u"Ko\u0161 \u00E9t\u00E9");
    struct Case
    {
        int size;
        std::string expected;
    };
    // The size includes the terminator: 4 leaves room for "Kos". The whole text is 7 characters
    // and needs 8, so 9 and 32 give the same result.
    Case const cases[] = {
        {1, ""}, {2, "K"}, {4, "Kos"}, {9, "Kos \xE9t\xE9"}, {32, "Kos \xE9t\xE9"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.size);
        // One byte longer than the size passed on; that last 'x' must survive.
        std::vector<char> field(size_t(c.size) + 1, 'x');
        NToHostText(text, field.data(), c.size);
        EXPECT_EQ(std::string(field.data()), c.expected);
        EXPECT_EQ(field[size_t(c.size)], 'x') << "written past the field";
    }
    // No room, no field: nothing written.
    char untouched = 'x';
    NToHostText(text, &untouched, 0);
    EXPECT_EQ(untouched, 'x');
    // A null field is accepted even with a size above 0; returning without a crash is the whole
    // check.
    NToHostText(text, nullptr, 8);
}

} // namespace
