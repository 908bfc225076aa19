#pragma once

#include <cstdint>
#include <memory>

// Base of objects a tag slot of kind 2 owns; deleted through this destructor.
class NTagObject
{
public:
    virtual ~NTagObject() = default;
};

// Fixed set of tagged slots. Users set and read the slots directly.
// Not synchronised.
template <int N>
class NTagSet
{
public:
    struct Slot
    {
        int32_t tag;  // -1: free
        int32_t kind; // 2: the slot owns object
        union
        {
            NTagObject* object;
            int64_t value;
        };
    };

    NTagSet() noexcept
    {
        for (Slot& s : slots)
        {
            s.tag = -1;
            s.kind = 0;
            s.value = 0;
        }
    }
    NTagSet(NTagSet const&) = delete;
    NTagSet& operator=(NTagSet const&) = delete;
    // Deletes the objects of kind-2 slots; other kinds are left alone.
    ~NTagSet()
    {
        for (Slot& s : slots)
        {
            if (s.tag == -1)
                continue;
            s.tag = -1;
            if (s.kind == 2 && s.object != nullptr)
                delete s.object;
            s.kind = 0;
        }
    }

    // The plain value under the tag, or the fallback when no plain slot has it.
    int64_t GetValue(int32_t tag, int64_t fallback = 0) const noexcept
    {
        for (Slot const& s : slots)
            if (s.tag == tag && s.kind == 1)
                return s.value;
        return fallback;
    }
    // Stores a plain value in the tag's slot (deleting an object it owned), else in the
    // first free slot. False when the set is full. Never allocates.
    bool SetValue(int32_t tag, int64_t value) noexcept
    {
        Slot* target = nullptr;
        for (Slot& s : slots)
            if (s.tag == tag)
            {
                target = &s;
                break;
            }
        if (target == nullptr)
            for (Slot& s : slots)
                if (s.tag == -1)
                {
                    target = &s;
                    break;
                }
        if (target == nullptr)
            return false;
        if (target->tag == tag && target->kind == 2 && target->object != nullptr)
            delete target->object;
        target->tag = tag;
        target->kind = 1;
        target->value = value;
        return true;
    }

    Slot slots[N];
};

// A tag set made on first use, for owners that mostly never tag anything.
// Not synchronised: made and read on the thread that owns it.
template <int N>
class NTagSetOnDemandT
{
public:
    // Allocates the first time.
    NTagSet<N>& Get()
    {
        if (!set)
            set = std::make_unique<NTagSet<N>>();
        return *set;
    }
    // Null until the first Get.
    NTagSet<N>* Find() const noexcept { return set.get(); }

private:
    std::unique_ptr<NTagSet<N>> set;
};
