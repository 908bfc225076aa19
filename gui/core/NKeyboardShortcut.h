#pragma once

// Keyboard shortcuts: handlers keyed by a key and its modifiers, matched before the key
// goes down to the focused control (phase 1) or after no control took it (phase 0). A
// match is queued and its handlers run on the GUI heartbeat.

#include <atomic>
#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"

class NControl;

// The object a shortcut owns when its user value is NKeyboardShortcut::kOwnsObject. It is
// counted because handler lists copy their handlers, and a dispatch may still read an
// old list after the handler is gone; the last copy deletes it (for an event's first
// handler, whose copy the event keeps in place, at the latest when the event goes).
class NKeyboardShortcutObject
{
public:
    NKeyboardShortcutObject() noexcept = default;
    NKeyboardShortcutObject(NKeyboardShortcutObject const&) = delete;
    NKeyboardShortcutObject& operator=(NKeyboardShortcutObject const&) = delete;
    virtual ~NKeyboardShortcutObject() = default;

private:
    friend struct NKeyboardShortcut;
    std::atomic<int32_t> holders{0};
};

// The key of a shortcut handler.
struct NKeyboardShortcut
{
    // Modifier bits among the event flags (the buttons left out).
    static constexpr uint8_t kModifierMask = 248;
    // With this user value the 64-bit value is an NKeyboardShortcutObject* that the
    // handler owns.
    static constexpr int32_t kOwnsObject = 2;

    NKeyboardShortcut() noexcept = default;
    NKeyboardShortcut(int32_t key_, uint8_t modifiers_, uint8_t moreModifiersAllowed_, uint8_t phase_,
                      int32_t userValue_ = 0, uint64_t userData_ = 0) noexcept
        : key(key_),
          modifiers(modifiers_),
          moreModifiersAllowed(moreModifiersAllowed_),
          phase(phase_),
          userValue(userValue_),
          userData(userData_)
    {
        Hold();
    }
    // Takes ownership of the object (null: none).
    NKeyboardShortcut(int32_t key_, uint8_t modifiers_, uint8_t moreModifiersAllowed_, uint8_t phase_,
                      NKeyboardShortcutObject* object) noexcept
        : NKeyboardShortcut(key_, modifiers_, moreModifiersAllowed_, phase_, kOwnsObject,
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)))
    {
    }
    NKeyboardShortcut(NKeyboardShortcut const& other) noexcept
        : key(other.key),
          modifiers(other.modifiers),
          moreModifiersAllowed(other.moreModifiersAllowed),
          phase(other.phase),
          userValue(other.userValue),
          userData(other.userData)
    {
        Hold();
    }
    NKeyboardShortcut& operator=(NKeyboardShortcut const& other) noexcept
    {
        if (this != &other)
        {
            Drop();
            key = other.key;
            modifiers = other.modifiers;
            moreModifiersAllowed = other.moreModifiersAllowed;
            phase = other.phase;
            userValue = other.userValue;
            userData = other.userData;
            Hold();
        }
        return *this;
    }
    ~NKeyboardShortcut() { Drop(); }

    // The owned object, or null.
    NKeyboardShortcutObject* GetObject() const noexcept
    {
        return userValue == kOwnsObject ? reinterpret_cast<NKeyboardShortcutObject*>(static_cast<uintptr_t>(userData))
                                        : nullptr;
    }
    // Any thread. The event's modifiers are flags & kModifierMask.
    bool Matches(int32_t eventKey, uint8_t eventModifiers, uint8_t askedPhase) const noexcept
    {
        if (phase != askedPhase || key != eventKey)
            return false;
        if (moreModifiersAllowed != 0)
            return (modifiers & eventModifiers) == modifiers;
        return modifiers == eventModifiers;
    }

    int32_t key = 0;
    uint8_t modifiers = 0;
    // The event may hold modifiers beyond the shortcut's.
    uint8_t moreModifiersAllowed = 0;
    // 1: before the key goes down to the focused control; 0: after none handled it.
    uint8_t phase = 0;
    int32_t userValue = 0;
    uint64_t userData = 0;

private:
    void Hold() const noexcept
    {
        if (NKeyboardShortcutObject* object = GetObject())
            object->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Drop() const noexcept
    {
        NKeyboardShortcutObject* object = GetObject();
        if (object != nullptr && object->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete object;
    }
};

struct NOnKeyboardShortcutParams : NEventParams
{
    NControl* control = nullptr;
    intptr_t detail = 0;
    int32_t key = 0;
    uint8_t modifiers = 0;
    uint8_t phase = 0;
    NVector2DT<int> position;
    // The matching handler's values.
    int32_t userValue = 0;
    uint64_t userData = 0;
};

using NOnKeyboardShortcut = NEvent<NOnKeyboardShortcutParams, NKeyboardShortcut>;

// Queues the record only when a handler matches its key, modifiers and phase; the
// modifiers are reduced to the event's modifier bits first.
template <>
bool NEvent<NOnKeyboardShortcutParams, NKeyboardShortcut>::Execute(NEventProcessor& processor,
                                                                   NOnKeyboardShortcutParams record);
// Calls every matching handler, each with the record completed with its own values.
template <>
void NEvent<NOnKeyboardShortcutParams, NKeyboardShortcut>::ExecutePendingRecord(void const* stored);

// Any thread; takes the event lock. True when a handler of the phase matches.
bool NMatchesKeyboardShortcut(NOnKeyboardShortcut const& event, int32_t key, uint8_t modifiers, uint8_t phase);
