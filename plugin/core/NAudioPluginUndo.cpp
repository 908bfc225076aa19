#include <algorithm>
#include <new>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginUndo.h"
#include "system/timers/NTimer.h"


namespace
{
struct NGuard
{
    explicit NGuard(int32_t& c) noexcept : counter(c) { ++counter; }
    ~NGuard() { --counter; }
    int32_t& counter;
};

struct NAtomicGuard
{
    explicit NAtomicGuard(std::atomic<int32_t>& c) noexcept : counter(c) { counter.fetch_add(1); }
    ~NAtomicGuard() { counter.fetch_sub(1); }
    std::atomic<int32_t>& counter;
};

bool SameBytes(NMemoryStream const& a, NMemoryStream const& b)
{
    return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData()));
}
} // namespace

void NAudioPlugin::InitializeParameters(char reinitialize)
{
    NAudioPluginBase::InitializeParameters(reinitialize);
    // A new parameter set starts a new history; an undo's own load keeps it.
    if (UndoInProgress.load() == 0 && undoStoreGuard == 0 && !avoidInitializeParameters)
    {
        UndoClear();
        UndoStoreSettings(0);
    }
}

void NAudioPlugin::ParameterEdited(int index)
{
    UndoStoreSettings(1, index);
}

int64_t NAudioPlugin::GetUndoBytes() const noexcept
{
    int64_t bytes = 0;
    for (auto const& step : undoSteps)
        bytes += step->state->GetSize();
    return bytes;
}

void NAudioPlugin::UndoClear()
{
    undoSteps.clear();
    undoPosition = -1;
}

void NAudioPlugin::UndoStoreSettings(char join, int index)
{
    if (undoStoreGuard > 0 || UndoInProgress.load() > 0 || undoSuppress.load() > 0 || loadInProgress.load() > 0)
        return;
    NGuard guard(undoStoreGuard);
    auto step = std::make_unique<NUndoStep>();
    {
        NXmlItem root;
        NXmlStore store(&root, NXmlStore::kStoring);
        StorePluginSettings(store);
        root.SaveNBX(*step->state, 0);
    }
    int64_t const now = NTimer::Now();
    step->time = now;
    if (index >= 0)
        step->parameters.push_back(index);
    // A change after undo drops the steps that were undone.
    if (undoPosition + 1 < int(undoSteps.size()))
        undoSteps.erase(undoSteps.begin() + (undoPosition + 1), undoSteps.end());
    if (undoPosition >= 0 && SameBytes(*undoSteps[undoPosition]->state, *step->state))
    {
        // Nothing changed; an edit still refreshes the join window.
        if (join != 0 && undoPosition > 0)
            undoSteps[undoPosition]->time = now;
        return;
    }
    // The first entry is the starting state: nothing joins it.
    if (join != 0 && undoPosition > 0)
    {
        NUndoStep& last = *undoSteps[undoPosition];
        int64_t const age = now - last.time;
        if (age < kUndoJoinMs || (age < kUndoJoinSameMs && index >= 0 && last.Holds(index)))
        {
            std::swap(last.state, step->state);
            last.time = now;
            if (index >= 0 && !last.Holds(index))
                last.parameters.push_back(index);
            return;
        }
    }
    undoSteps.push_back(std::move(step));
    undoPosition = int(undoSteps.size()) - 1;
    // Bounded in count and bytes; the oldest go first, the current stays.
    while (undoSteps.size() > 1 && (int(undoSteps.size()) > kUndoMaxSteps || GetUndoBytes() > kUndoMaxBytes))
    {
        undoSteps.erase(undoSteps.begin());
        --undoPosition;
    }
}

bool NAudioPlugin::Undo()
{
    if (undoPosition <= 0 || undoPosition >= int(undoSteps.size()))
        return false;
    NAtomicGuard applying(UndoInProgress);
    NUndoStep& target = *undoSteps[undoPosition - 1];
    NXmlItem root;
    target.state->Seek(0, NStream::FromBeginning);
    root.Load(*target.state);
    NXmlStore store(&root, 0);
    PerformStoreAndUpdate(store, 1, 1);
    --undoPosition;
    return true;
}

bool NAudioPlugin::Redo()
{
    if (undoPosition < 0 || undoPosition + 1 >= int(undoSteps.size()))
        return false;
    NAtomicGuard applying(UndoInProgress);
    NUndoStep& target = *undoSteps[undoPosition + 1];
    NXmlItem root;
    target.state->Seek(0, NStream::FromBeginning);
    root.Load(*target.state);
    NXmlStore store(&root, 0);
    PerformStoreAndUpdate(store, 1, 1);
    ++undoPosition;
    return true;
}
