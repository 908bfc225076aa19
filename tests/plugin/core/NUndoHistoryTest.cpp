// The undo history on its own: join windows, the undone tail, equal states
// and the bounds, with states of a few bytes and explicit times.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/streams/NMemoryStream.h"
#include "plugin/core/NUndoHistory.h"

namespace
{
// Each call makes a new stream, since Record takes ownership of the one it is given.
std::unique_ptr<NMemoryStream> State(std::string const& text)
{
    auto s = std::make_unique<NMemoryStream>();
    s->Write(text.data(), static_cast<long long>(text.size()));
    return s;
}

std::string Text(NMemoryStream const* s)
{
    return s == nullptr ? "<none>" : std::string(reinterpret_cast<char const*>(s->GetData()), size_t(s->GetSize()));
}

// One call to NUndoHistory::Record. The index names the edited parameter, with -1 for a state that
// belongs to none.
struct Record
{
    char const* state;
    int64_t now;
    bool join;
    int index;
};
} // namespace

TEST(NUndoHistoryTest, JoinRulesTable)
{
    // Each row replays its records into an empty history. In the third row b comes 490 after a
    // with another index and makes a step, while c comes 400 after b with the same index and joins
    // it, leaving s, a and c. In the last row the equal state at 1900 adds no step but moves the
    // window, so b at 3800 is only 1900 away and still joins.
    struct Case
    {
        char const* what;
        std::vector<Record> records;
        int steps;
        char const* current;
    } const cases[] = {
        {"the starting state is never joined", {{"s", 0, false, -1}, {"a", 10, true, 0}}, 2, "a"},
        {"young step joins any edit", {{"s", 0, false, -1}, {"a", 10, true, 0}, {"b", 150, true, 1}}, 2, "b"},
        {"older step joins its own parameter only",
         {{"s", 0, false, -1}, {"a", 10, true, 0}, {"b", 500, true, 1}, {"c", 900, true, 1}},
         3,
         "c"},
        {"past the long window nothing joins", {{"s", 0, false, -1}, {"a", 10, true, 0}, {"b", 2100, true, 0}}, 3, "b"},
        {"join 0 always makes a step", {{"s", 0, false, -1}, {"a", 10, true, 0}, {"b", 20, false, 0}}, 3, "b"},
        {"an equal state adds nothing", {{"s", 0, false, -1}, {"s", 10, true, 0}, {"s", 20, false, -1}}, 1, "s"},
        {"an equal state refreshes the join window",
         {{"s", 0, false, -1}, {"a", 0, true, 0}, {"a", 1900, true, 0}, {"b", 3800, true, 0}},
         2,
         "b"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NUndoHistory h;
        for (Record const& r : c.records)
            h.Record(State(r.state), r.now, r.join, r.index);
        EXPECT_EQ(h.GetStepCount(), c.steps);
        EXPECT_EQ(h.GetPosition(), c.steps - 1);
        EXPECT_EQ(Text(h.GetUndoState() == nullptr ? nullptr : h.GetRedoState()), "<none>");
        // Going back and forward must end on the newest step again. With a single step there is
        // nowhere to go, and the position must still be 0 afterwards.
        h.StepBack();
        h.StepForward();
        ASSERT_EQ(h.GetPosition(), c.steps - 1);
        if (c.steps > 1)
        {
            h.StepBack();
            // The newest state can only be read as the redo state from one step back. It shows
            // that joining replaces the stored bytes: the second row must give "b", not the "a"
            // that opened the step.
            EXPECT_EQ(Text(h.GetRedoState()), c.current);
        }
    }
}

// Walks s, a, b by hand: at b the undo state is a, and after two steps back the position is on s
// with a as the redo state.
TEST(NUndoHistoryTest, EndsUndoneTailAndClear)
{
    NUndoHistory h;
    EXPECT_EQ(h.GetUndoState(), nullptr) << "empty";
    EXPECT_EQ(h.GetRedoState(), nullptr);
    h.Record(State("s"), 0, false, -1);
    EXPECT_EQ(h.GetUndoState(), nullptr) << "the starting state has nothing before it";
    h.Record(State("a"), 10, false, -1);
    h.Record(State("b"), 20, false, -1);
    EXPECT_EQ(Text(h.GetUndoState()), "a");
    h.StepBack();
    h.StepBack();
    EXPECT_EQ(h.GetUndoState(), nullptr);
    EXPECT_EQ(Text(h.GetRedoState()), "a");
    // A new state after undo drops the undone steps.
    h.Record(State("c"), 30, false, -1);
    EXPECT_EQ(h.GetStepCount(), 2);
    EXPECT_EQ(h.GetRedoState(), nullptr);
    EXPECT_EQ(Text(h.GetUndoState()), "s");
    // The two remaining states, s and c, are one byte each, so the bytes of the dropped a and b
    // must have been subtracted.
    EXPECT_EQ(h.GetBytes(), 2);
    h.Clear();
    EXPECT_EQ(h.GetStepCount(), 0);
    // An empty history has position -1, consistent with the position being one less than the step
    // count when the newest step is current.
    EXPECT_EQ(h.GetPosition(), -1);
    EXPECT_EQ(h.GetBytes(), 0);
}

TEST(NUndoHistoryTest, BoundedByCountAndBytesKeepingTheCurrent)
{
    NUndoHistory h;
    // Joining is off, so each pass makes its own step and the five above the limit must push out
    // old ones.
    for (int i = 0; i < NUndoHistory::kMaxSteps + 5; ++i)
        h.Record(State(std::to_string(i)), i * 10000, false, -1);
    EXPECT_EQ(h.GetStepCount(), NUndoHistory::kMaxSteps);
    EXPECT_EQ(h.GetPosition(), NUndoHistory::kMaxSteps - 1);

    NUndoHistory big;
    // Each of the two states is half the limit plus one character, so together they exceed
    // kMaxBytes by at least one and the older one has to go.
    std::string const half(size_t(NUndoHistory::kMaxBytes / 2), 'x');
    big.Record(State(half + "1"), 0, false, -1);
    big.Record(State(half + "2"), 10000, false, -1);
    EXPECT_EQ(big.GetStepCount(), 1) << "two halves and more exceed the bytes";
    std::string const huge(size_t(NUndoHistory::kMaxBytes + 1), 'y');
    big.Record(State(huge), 20000, false, -1);
    EXPECT_EQ(big.GetStepCount(), 1) << "the current step stays even when too large";
    // The byte limit is therefore not absolute: a single oversized state is kept and counted in
    // full.
    EXPECT_EQ(big.GetBytes(), NUndoHistory::kMaxBytes + 1);
}
