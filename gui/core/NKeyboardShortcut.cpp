/*
 * Matches a key against the shortcut handlers twice: once when the event is raised, to decide
 * whether anything is queued, and again when the queued entry runs, to choose the handlers to
 * call. In between, the record travels as raw bytes in the processor's entry. The return value of
 * the first step tells the caller whether a handler matched.
 */
#include "gui/core/NKeyboardShortcut.h"

#include <cstring>

namespace
{
// What waits in the processor's entry: the handlers' values are added when it runs.
struct PendingShortcut
{
    NEventProcessor* processor;
    NControl* control;
    NVector2DT<int> position;
    int32_t key;
    uint8_t modifiers;
    uint8_t phase;
};
static_assert(sizeof(PendingShortcut) <= NEventProcessor::kRecordRoom, "a pending shortcut fits a processor's entry");
} // namespace

bool NMatchesKeyboardShortcut(NOnKeyboardShortcut const& event, int32_t key, uint8_t modifiers, uint8_t phase)
{
    // Flags outside the modifier mask would make an exact comparison fail, so they are removed
    // first.
    uint8_t const m = modifiers & NKeyboardShortcut::kModifierMask;
    return event.AnyHandler([&](NKeyboardShortcut const& s) { return s.Matches(key, m, phase); });
}

template <>
bool NEvent<NOnKeyboardShortcutParams, NKeyboardShortcut>::Execute(NEventProcessor& processor,
                                                                   NOnKeyboardShortcutParams record)
{
    NEventSynchronizer sync;
    if (GetHandlerCount() == 0)
        return false;
    record.processor = &processor;
    record.modifiers &= NKeyboardShortcut::kModifierMask;
    if (!NMatchesKeyboardShortcut(*this, record.key, record.modifiers, record.phase))
        return false;
    PendingShortcut const pending{&processor, record.control,   record.position,
                                  record.key, record.modifiers, record.phase};
    processor.ExecuteEvent(*this, &pending, sizeof(pending));
    return true;
}

template <>
void NEvent<NOnKeyboardShortcutParams, NKeyboardShortcut>::ExecutePendingRecord(void const* stored)
{
    PendingShortcut pending;
    // Copied out because the stored bytes need not be aligned for the struct.
    std::memcpy(&pending, stored, sizeof(pending));
    NOnKeyboardShortcutParams record;
    record.processor = pending.processor;
    record.control = pending.control;
    record.key = pending.key;
    record.modifiers = pending.modifiers;
    record.phase = pending.phase;
    record.position = pending.position;
    Dispatch(record, "NEvent::ExecutePendingEvent", [](NKeyboardShortcut const& s, NOnKeyboardShortcutParams& r) {
        // One match was enough to queue the entry, but the list also holds handlers for other
        // keys, so each is tested again. The values are set per handler.
        if (!s.Matches(r.key, r.modifiers, r.phase))
            return false;
        r.userValue = s.userValue;
        r.userData = s.userData;
        return true;
    });
}
