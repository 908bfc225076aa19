/*
 * Keeps whole-state snapshots in a list with a current position. Undo and redo only hand out a
 * neighbouring snapshot; the caller applies it and then moves the position. Record is where the
 * list grows: it cuts the redo tail, then ignores, joins or appends the state, and trims from the
 * front after an append.
 */
#include "plugin/core/NUndoHistory.h"

#include <algorithm>
#include <utility>

#include "base/streams/NMemoryStream.h"
#include "plugin/core/NAudioPluginUndo.h"

namespace
{
bool SameBytes(NMemoryStream const& a, NMemoryStream const& b)
{
    // The size test comes first so that the comparison cannot read past the end of b.
    return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData()));
}
} // namespace

NUndoHistory::NUndoHistory() = default;
NUndoHistory::~NUndoHistory() = default;

int64_t NUndoHistory::GetBytes() const noexcept
{
    int64_t bytes = 0;
    for (auto const& step : steps)
        bytes += step->state->GetSize();
    return bytes;
}

void NUndoHistory::Clear() noexcept
{
    steps.clear();
    position = -1;
}

NMemoryStream* NUndoHistory::GetUndoState() const noexcept
{
    if (position <= 0 || position >= int(steps.size()))
        return nullptr;
    // The history still owns the state: the pointer is good only until Record or Clear drops that
    // step.
    return steps[size_t(position - 1)]->state.get();
}

NMemoryStream* NUndoHistory::GetRedoState() const noexcept
{
    if (position < 0 || position + 1 >= int(steps.size()))
        return nullptr;
    return steps[size_t(position + 1)]->state.get();
}

void NUndoHistory::Record(std::unique_ptr<NMemoryStream> state, int64_t now, bool join, int index)
{
    auto step = std::make_unique<NUndoStep>();
    step->state = std::move(state);
    step->time = now;
    if (index >= 0)
        step->parameters.push_back(index);
    // A change after undo drops the steps that were undone.
    if (position + 1 < int(steps.size()))
        steps.erase(steps.begin() + (position + 1), steps.end());
    if (position >= 0 && SameBytes(*steps[size_t(position)]->state, *step->state))
    {
        // Nothing changed; an edit still refreshes the join window.
        if (join && position > 0)
            steps[size_t(position)]->time = now;
        return;
    }
    // The first entry is the starting state: nothing joins it.
    if (join && position > 0)
    {
        NUndoStep& last = *steps[size_t(position)];
        int64_t const age = now - last.time;
        if (age < kJoinMs || (age < kJoinSameMs && index >= 0 && last.Holds(index)))
        {
            // The replaced state dies with the local step, so one undo takes back all joined
            // edits. Parameter 5 edited at 1000, 1150 and 3000 ms stays one step (gaps 150 and
            // 1850).
            std::swap(last.state, step->state);
            last.time = now;
            if (index >= 0 && !last.Holds(index))
                last.parameters.push_back(index);
            return;
        }
    }
    steps.push_back(std::move(step));
    position = int(steps.size()) - 1;
    // Bounded in count and bytes; the oldest go first, the current stays.
    while (steps.size() > 1 && (int(steps.size()) > kMaxSteps || GetBytes() > kMaxBytes))
    {
        // Indexes shift down by one, so the position follows. A single state above the byte limit
        // is kept.
        steps.erase(steps.begin());
        --position;
    }
}
