/*
 * Keeps undo as snapshots of the plug-in's state. UndoStoreSettings writes the state into a memory
 * stream and hands it to undoHistory, while Undo and Redo fetch a stream from there, load it
 * through ApplyUndoState and then move the position. Counters raised during storing, loading and
 * applying stop these actions from recording steps of their own.
 */
#include <algorithm>
#include <new>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginUndo.h"
#include "plugin/core/NEditorChange.h"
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

void NAudioPlugin::UndoClear()
{
    if (undoHistory)
        undoHistory->Clear();
}

void NAudioPlugin::UndoStoreSettings(char join, int index)
{
    // UndoInProgress matters most here: applying a step may set parameters, and recording those
    // would alter the history being walked.
    if (undoStoreGuard > 0 || UndoInProgress.load() > 0 || undoSuppress.load() > 0 || loadInProgress.load() > 0)
        return;
    if (!undoHistory)
    {
        // Only the top of a tree keeps undo.
        if (parent != nullptr)
            return;
        undoHistory = std::make_unique<NUndoHistory>();
    }
    // A nested call made while the state is being stored meets this counter at the top and
    // returns.
    NGuard guard(undoStoreGuard);
    auto state = std::make_unique<NMemoryStream>();
    {
        NXmlItem root;
        NXmlStore store(&root, NXmlStore::kStoring);
        StorePluginSettings(store);
        root.SaveNBX(*state, 0);
    }
    undoHistory->Record(std::move(state), NTimer::Now(), join != 0, index);
}

void NAudioPlugin::ApplyUndoState(NMemoryStream& state)
{
    NEditorChange const change(*this);
    NAtomicGuard applying(UndoInProgress);
    NXmlItem root;
    // The stream's position is wherever the last write or read left it, and the same step can be
    // applied repeatedly.
    state.Seek(0, NStream::FromBeginning);
    root.Load(state);
    NXmlStore store(&root, 0);
    // The editor's size is no step of its own: a step taken before a resize keeps the new size.
    int32_t const width = editorWidth;
    int32_t const height = editorHeight;
    PerformStoreAndUpdate(store, 1, 1);
    editorWidth = width;
    editorHeight = height;
}

bool NAudioPlugin::Undo()
{
    // The history keeps ownership of this stream. It stays valid during the load because
    // UndoInProgress keeps InitializeParameters from clearing the history.
    NMemoryStream* const state = undoHistory ? undoHistory->GetUndoState() : nullptr;
    if (state == nullptr)
        return false;
    ApplyUndoState(*state);
    // Moves only after the state is in place, so an exception from the load leaves the position
    // unchanged.
    undoHistory->StepBack();
    return true;
}

bool NAudioPlugin::Redo()
{
    NMemoryStream* const state = undoHistory ? undoHistory->GetRedoState() : nullptr;
    if (state == nullptr)
        return false;
    ApplyUndoState(*state);
    undoHistory->StepForward();
    return true;
}
