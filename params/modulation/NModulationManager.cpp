/*
 * Gives each voice a buffer per modulation source and fills it at most once per block where the
 * source allows sharing. Prepare does the allocating and has to run first; BeginBlock then opens
 * each block by marking the streams unfilled, and GetStream fills or reuses them. The active bits
 * decide whether a source is computed or replaced by silence. Drift states are handed out in call
 * order and kept from block to block.
 */
#include "params/modulation/NModulationManager.h"

#include <cstring>
#include <new>

#include "base/core/NException.h"

namespace {

// Rounds up to a power of two, so 100 gives 128; values below 3 are returned as they are.
int32_t StreamCapacityFor(int n)
{
    if (n < 3)
        return n;
    int32_t c = 1;
    while (c < n)
        c <<= 1;
    return c;
}

[[noreturn]] void ThrowOutOfMemory()
{
    throw NException(NStringT<60>(""), NStringT<60>("Out of memory."), 0);
}

} // namespace

NModulationManagerVoice::~NModulationManagerVoice() = default;

// Grows and never shrinks: existing records, larger buffers and active bits survive a call with
// smaller numbers. An allocation failure leaves as NException.
void NModulationManagerVoice::Prepare(int sourceCount, int maxBlock, int driftStateCount)
{
    if (sourceCount < 0)
        sourceCount = 0;
    if (maxBlock < 1)
        maxBlock = 1;
    int32_t const capacity = StreamCapacityFor(maxBlock);
    try
    {
        records.AllocateUp(sourceCount);
        while (records.GetCount() < sourceCount)
            records.Add(new NModulationStreamRecord());
        for (int i = 0; i < records.GetCount(); ++i)
        {
            NModulationStreamRecord* r = records[i];
            if (r->capacity >= capacity)
                continue;
            // Allocated before the old buffer is deleted, so a failure leaves the record with a
            // valid one. The old samples are not carried over.
            float* b = new float[size_t(capacity)];
            std::memset(b, 0, sizeof(float) * size_t(capacity));
            delete[] r->buffer;
            r->buffer = b;
            r->capacity = capacity;
        }
        // One bit per source, rounded up to whole bytes: 9 sources need 2.
        int const bytes = (sourceCount + 7) / 8;
        while (activeSources.GetCount() < bytes)
            activeSources.Add(uint8_t(0));
        driftStates.AllocateUp(driftStateCount < 16 ? 16 : driftStateCount);
    }
    catch (std::bad_alloc const&)
    {
        ThrowOutOfMemory();
    }
}

// Restarting the drift counter gives callers that ask in the same order the same states as in the
// block before.
void NModulationManagerVoice::BeginBlock(int n) noexcept
{
    for (int i = 0; i < records.GetCount(); ++i)
        records[i]->filled = 0;
    nextDriftState = 0;
    blockLength = n > 0 ? n : 0;
}

// Source 10 is bit 2 of byte 1. An index outside the prepared bytes is ignored.
void NModulationManagerVoice::SetSourceActive(int source, bool active) noexcept
{
    if (source < 0 || source / 8 >= activeSources.GetCount())
        return;
    uint8_t const bit = uint8_t(1u << (source % 8));
    if (active)
        activeSources[source / 8] |= bit;
    else
        activeSources[source / 8] &= uint8_t(~bit);
}

bool NModulationManagerVoice::IsSourceActive(int source) const noexcept
{
    if (source < 0 || source / 8 >= activeSources.GetCount())
        return false;
    return (activeSources[source / 8] & (1u << (source % 8))) != 0;
}

// The n-th call in a block gets the n-th state. A state is randomised when first reached and
// reused afterwards; null means no voice data or no room left.
NAnalogDriftState* NModulationManagerVoice::GetNextAnalogDriftState(NVoiceInfo& voice) noexcept
{
    if (voice.modulationVoice == nullptr)
        return nullptr;
    NModulationManagerVoice& v = *voice.modulationVoice;
    int const i = v.nextDriftState;
    if (i >= v.driftStates.GetCount())
    {
        // Growing past the prepared room would allocate on the audio thread.
        if (v.driftStates.GetCount() >= v.driftStates.capacity && v.driftStates.capacity >= 16)
            return nullptr;
        NAnalogDriftState s;
        s.p0 = float(NVoiceRandom01(voice));
        s.p1 = float(NVoiceRandom01(voice));
        s.p2 = float(NVoiceRandom01(voice));
        s.p3 = float(NVoiceRandom01(voice));
        s.phase = 0.0;
        v.driftStates.Add(s);
    }
    v.nextDriftState = i + 1;
    return &v.driftStates[i];
}

int NModulationManager::AddSource(NModulationSource& source)
{
    return sources.Add(&source);
}

void NModulationManager::ClearSources()
{
    sources.Clear();
}

// Tries the exact name first, then retries without a leading "Note " and with the next letter
// capitalised: "Note velocity" finds "Velocity". Returns -1 when both fail.
int NModulationManager::GetSourceByName(NStringT<60> const& name) const
{
    auto find = [this](NStringT<60> const& key) {
        for (int i = 0; i < sources.GetCount(); ++i)
        {
            NStringT<60> const& n = sources[i]->name;
            // The lengths are compared as well, since CompareStrings looks at no more than the
            // key's length and would accept a longer name.
            if (n.GetLength() == key.GetLength() && NStringT<60>::CompareStrings(key, 0, n, 0, key.GetLength()) == 0)
                return i;
        }
        return -1;
    };
    int const found = find(name);
    if (found >= 0)
        return found;
    if (name.GetLength() >= 6 && NStringT<60>::CompareStrings(name, 0, NStringT<60>("Note "), 0, 5) == 0)
    {
        NStringT<60> rest = name.GetSubString(5, name.GetLength() - 5);
        NChar const c = rest[0];
        if (c >= 'a' && c <= 'z')
        {
            NStringT<60> capital;
            capital.AppendCharacters(NChar(c - 32), 1);
            capital << rest.GetSubString(1, rest.GetLength() - 1);
            rest = capital;
        }
        return find(rest);
    }
    return -1;
}

float* NModulationManager::GetStream(NVoiceInfo& voice, NParameter* parameter, int s, int n) noexcept
{
    NModulationSource* source = GetSource(s);
    if (source == nullptr || voice.modulationVoice == nullptr || n < 0)
        return nullptr;
    NModulationManagerVoice& v = *voice.modulationVoice;
    if (s >= v.records.GetCount())
        return nullptr;
    NModulationStreamRecord* rec = v.records[s];
    // A request beyond the prepared capacity is refused, because this path does not allocate.
    if (n > rec->capacity)
        return nullptr;
    if (v.IsSourceActive(s))
    {
        // A longer earlier fill serves a shorter request: 64 then 32 reuses, 32 then 64 fills
        // again. Zeros written while the source was inactive count as a fill too, so switching it
        // on may show only after the next BeginBlock.
        if (rec->filled != 0 && rec->filled >= n && !source->NeedsOwnStream(voice, parameter, s, n))
            return rec->buffer;
        rec->filled = n;
        if (n > rec->size)
            rec->size = n;
        source->FillStream(voice, rec->hasState ? rec->state : nullptr, parameter, rec->buffer, n);
        return rec->buffer;
    }
    // An inactive source yields zeros rather than null, so callers can apply the stream without a
    // special case.
    rec->filled = n;
    if (n > rec->size)
        rec->size = n;
    if (n > 0)
        std::memset(rec->buffer, 0, sizeof(float) * size_t(n));
    return rec->buffer;
}
