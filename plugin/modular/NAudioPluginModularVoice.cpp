/*
 * Builds, runs and destroys one voice of the module grid. A voice is a single block of memory: the
 * record, a table of offsets, then one sub-voice per processor. AllocateVoice is called with null
 * to learn the size and again to build. ProcessVoice refuses a voice built for another structure,
 * runs the processors in order, each with its own sub-voice, and then adds the remaining buffers
 * to the outputs. A result of 3 from any processor ends the voice's processing.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/core/NException.h"
#include "plugin/modular/NAudioPluginModular.h"

namespace
{
// Size of the pointer arrays that Processor::ProcessVoice keeps on the stack; a processor with
// more pointers gets result 3.
constexpr int kMaxPointers = 256;

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
constexpr int Align(int size) noexcept
{
    return (size + 7) & ~7;
}

constexpr int HeaderSize() noexcept
{
    return Align(int(sizeof(NAudioPluginModular::NModularVoice)));
}

inline void Zero(float* to, int n) noexcept
{
    if (to != nullptr)
        std::memset(to, 0, size_t(n) * sizeof(float));
}

// A null source leaves the target as it was instead of silencing it. The buffers may overlap,
// hence memmove.
inline void Copy(float const* from, float* to, int n) noexcept
{
    if (from != to && from != nullptr && to != nullptr)
        std::memmove(to, from, size_t(n) * sizeof(float));
}

// Sub-voices start on this boundary: a module's voice may hold vector members
// (the delay's need 32 bytes), and the owner's memory promises only 8.
constexpr int kSubVoiceAlignment = 64;

// Rounds up to a multiple of 64: 100 becomes 128, and 64 stays 64.
constexpr int AlignSubVoice(int size) noexcept
{
    return (size + kSubVoiceAlignment - 1) & ~(kSubVoiceAlignment - 1);
}

// Room a module's sub-voice takes: at least a plain voice record, rounded to
// the boundary so that each sub-voice after an aligned first one is aligned.
int SubVoiceSize(NAudioPlugin& module)
{
    // With null memory the module only reports the size it needs.
    int const asked = module.AllocateVoice(nullptr);
    return AlignSubVoice(std::max(asked, int(sizeof(NVoiceData))));
}
} // namespace

// The sub-voices were built inside the owner's memory, so their destructors are called by hand and
// nothing is freed for them. BuiltCount keeps this to slots that really hold an object.
NAudioPluginModular::NModularVoice::~NModularVoice()
{
    delete VoiceBuffers;
    VoiceBuffers = nullptr;
    for (int i = 0; i < BuiltCount; ++i)
        GetSubVoice(i)->~NVoiceData();
    BuiltCount = 0;
}

void NAudioPluginModular::NModularVoice::Release()
{
    for (int i = 0; i < BuiltCount; ++i)
        GetSubVoice(i)->Release();
}

// The table takes 4 bytes per processor, rounded to 8, so three need 16. The memory passed in must
// have the size measured for the same list of processors.
int NAudioPluginModular::AllocateVoice(NVoiceData* memory)
{
    int const n = int(Processors.size());
    int const table = Align(4 * n);
    // Slack for moving the first sub-voice onto the boundary.
    int size = HeaderSize() + table + (n > 0 ? kSubVoiceAlignment - 1 : 0);
    for (auto const& p : Processors)
        size += SubVoiceSize(*p->Cell->Plugin);
    if (memory == nullptr)
        return size;

    auto* voice = new (memory) NModularVoice();
    voice->plugin = this;
    // Remembers which structure the voice was built for; ProcessVoice compares it on each call.
    voice->Generation = StructureGeneration.load(std::memory_order_acquire);
    voice->ModuleCount = n;
    voice->ModuleDataTable = reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(memory) + HeaderSize());
    voice->VoiceBuffers = nullptr;
    voice->BuiltCount = 0;
    int offset = table;
    // The boundary depends on the real address, so the padding is found at run time: a remainder
    // of 40 adds 24 bytes, and 0 adds none. The 63 spare bytes in the size cover the worst case.
    auto const first = reinterpret_cast<uintptr_t>(voice->ModuleDataTable) + uintptr_t(offset);
    offset += int((kSubVoiceAlignment - first % kSubVoiceAlignment) % kSubVoiceAlignment);
    for (int i = 0; i < n; ++i)
    {
        NAudioPlugin& module = *Processors[size_t(i)]->Cell->Plugin;
        int const room = SubVoiceSize(module);
        NModuleSharedLock lock(module);
        if (!lock.IsHeld())
        {
            // Stale: the rest stays unbuilt and is never touched.
            voice->Generation -= 1;
            return size;
        }
        voice->ModuleDataTable[i] = offset;
        auto* at = reinterpret_cast<NVoiceData*>(reinterpret_cast<uint8_t*>(voice->ModuleDataTable) + offset);
        // A module that throws or builds too little still gets a plain record in its slot, so
        // later calls and the destructor find a valid object there.
        int built = 0;
        try
        {
            built = module.AllocateVoice(at);
        }
        catch (...)
        {
            built = 0;
        }
        if (built < int(sizeof(NVoiceData)))
            new (at) NVoiceData();
        at->plugin = &module;
        offset += room;
        // Raised only when the slot is complete, so cleanup never reaches a half-built one.
        voice->BuiltCount = i + 1;
    }
    return size;
}

bool NAudioPluginModular::IsVoiceEnabledForModule(int index, NVoiceInfo const& info, NVoiceData*)
{
    // Channel 0 accepts every channel. Others count from 1 while the note's channel counts from 0,
    // so 3 matches 2. Both note limits are inclusive.
    NModularSubPlugin const& cell = *Processors[size_t(index)]->Cell;
    if (cell.MIDIChannel != 0 && info.channel != cell.MIDIChannel - 1)
        return false;
    if (info.note < cell.NoteMin || info.note > cell.NoteMax)
        return false;
    return !cell.Plugin->IsBypassed();
}

int NAudioPluginModular::ProcessVoice(NVoiceInfo const& info, NVoiceData* voice, float** in, float** out, int n,
                                      char ownBuffers)
{
    auto* record = static_cast<NModularVoice*>(voice);
    // After a change of structure the sub-voices no longer match the processors, so nothing is
    // run.
    if (record->Generation != StructureGeneration.load(std::memory_order_acquire))
        return 3;
    int const S = std::max(channelStride, 1);
    int const C = std::min(channelCount, S);
    int const I = inputBusCount;
    int const O = outputBusCount;
    NTempBuffers* buffers = &TempBuffers;
    // The voice gets buffers of its own instead of the grid's shared ones. They are created on
    // first use and kept until the voice is destroyed.
    if (ownBuffers != 0)
    {
        if (record->VoiceBuffers == nullptr)
            record->VoiceBuffers = new NTempBuffers();
        // Voices run at the grid's processing rate, as its blocks do.
        int const factor = std::max({int(oversamplingFactor), oversampler.GetMaxFactor(), 1});
        // A block of 512 at factor 4 gives room for 2048 samples; 128 at factor 2 is raised to
        // 1024.
        record->VoiceBuffers->Allocate(LineCount, std::max(C, 2), S, std::max(maxBlockSize * factor, 1024));
        buffers = record->VoiceBuffers;
    }
    if (Processors.empty())
    {
        // An empty grid passes each input bus to the output bus of the same number and silences
        // the rest: with one input and two outputs, the second is zeroed.
        int const both = std::min(I, O);
        for (int b = 0; b < O; ++b)
            for (int k = 0; k < C; ++k)
            {
                if (b < both && in != nullptr)
                    Copy(in[b * S + k], out[b * S + k], n);
                else
                    Zero(out[b * S + k], n);
            }
        return 0;
    }
    // Copied before the processors run, since they may write to the same outputs.
    if (!DryLines.empty() && DryLines[0] != 0 && I >= 1 && in != nullptr)
        for (int k = 0; k < C; ++k)
            Copy(in[k], out[k], n);
    ProcessingParams params{this, in, out, n, C, S, buffers};
    for (int i = 0; i < int(Processors.size()); ++i)
    {
        if (i >= record->BuiltCount)
            return 3;
        // Only 3 stops the loop; a processor that returns 1 was skipped and the next one still
        // runs.
        if (Processors[size_t(i)]->ProcessVoice(info, record->GetSubVoice(i), params, ownBuffers) == 3)
            return 3;
    }
    // Drops what was written directly to the outputs, so that only the copies below are heard.
    if (LatencyActive)
        for (int o = 0; o < O; ++o)
            for (int k = 0; k < C; ++k)
                Zero(out[o * S + k], n);
    for (OutputCopy const& copy : OutputCopies)
    {
        int const bus = O > 0 ? copy.OutputLine % O : 0;
        for (int k = 0; k < C; ++k)
        {
            float const* const from = buffers->Get(copy.SourceLine * S + k, copy.BufferSelect);
            float* const to = out[bus * S + k];
            for (int j = 0; j < n; ++j)
                to[j] += from[j];
        }
    }
    return 0;
}

// Pairs output groups with input groups by number. A group without a matching input, or any group
// of a muted cell, is zeroed.
void NAudioPluginModular::Processor::PassThrough(float** in, float** out, int n, int channels, int stride) noexcept
{
    for (int o = 0; o < OutputGroups; ++o)
        for (int k = 0; k < channels; ++k)
        {
            if (Cell->Mute || InputGroups == 0 || o >= InputGroups)
                Zero(out[o * stride + k], n);
            else
                Copy(in[o * stride + k], out[o * stride + k], n);
        }
}

int NAudioPluginModular::Processor::ProcessVoice(NVoiceInfo const& info, NVoiceData* voice, ProcessingParams& params,
                                                 char ownBuffers) noexcept
{
    NModularSubPlugin& cell = *Cell;
    NAudioPlugin& module = *cell.Plugin;
    bool const bypassed = module.IsBypassed();
    // Here the outputs are left untouched, unlike the other bypass case below, which passes the
    // input through.
    if (cell.DWB && bypassed)
        return 1;
    int const S = params.ChannelStride;
    int const C = params.ChannelCount;
    int const n = params.SampleCount;
    int const inCount = int(InputPointers.size());
    int const outCount = int(OutputPointers.size());
    if (inCount > kMaxPointers || outCount > kMaxPointers)
        return 3;
    float* in[kMaxPointers];
    float* out[kMaxPointers];
    // The prepared pointers are copied because bind changes them for this call; the processor's
    // own lists stay as they are.
    std::copy(InputPointers.begin(), InputPointers.end(), in);
    std::copy(OutputPointers.begin(), OutputPointers.end(), out);
    // The first channel of a group decides for the whole group: a host channel if it has one, else
    // the voice's own buffers, else the prepared pointer. In mono with a wider stride, the second
    // slot repeats the first.
    auto bind = [&](float** slots, std::vector<int32_t> const& host, float** hostArray, std::vector<int32_t> const& record,
                    std::vector<int32_t> const& select, int groups) {
        for (int g = 0; g < groups; ++g)
        {
            int const h = host[size_t(g * S)];
            if (h >= 0)
            {
                if (C == 1)
                {
                    slots[g * S] = hostArray != nullptr ? hostArray[h] : nullptr;
                    if (S > 1)
                        slots[g * S + 1] = slots[g * S];
                }
                else
                    for (int k = 0; k < C; ++k)
                        slots[g * S + k] = hostArray != nullptr ? hostArray[host[size_t(g * S + k)]] : nullptr;
            }
            else if (ownBuffers != 0 && params.BlockBuffers != nullptr && record[size_t(g)] >= 0)
            {
                for (int k = 0; k < C; ++k)
                    slots[g * S + k] = params.BlockBuffers->Get(record[size_t(g)] + k, select[size_t(g)]);
                if (C == 1 && S > 1)
                    slots[g * S + 1] = slots[g * S];
            }
            else if (C == 1 && S > 1)
                slots[g * S + 1] = slots[g * S];
        }
    };
    bind(in, InputHostChannels, params.HostInputs, InputSourceRecord, InputSourceSelect, InputGroups);
    bind(out, OutputHostChannels, params.HostOutputs, OutputTargetRecord, OutputTargetSelect, OutputGroups);
    if (voice->active == 0)
    {
        PassThrough(in, out, n, C, S);
        return 0;
    }
    if (bypassed)
    {
        PassThrough(in, out, n, C, S);
        return 0;
    }
    try
    {
        // The module gets the grid's MIDI state before it processes the voice.
        module.Full_Process_MIDIState(params.Owner->midiState);
        int const result = module.Full_ProcessVoice(info, voice, InputGroups > 0 ? in : nullptr, out, n, ownBuffers);
        // A muted module still runs, so its voice moves on in time; only its output is cleared.
        if (cell.Mute)
            for (int o = 0; o < OutputGroups; ++o)
                for (int k = 0; k < C; ++k)
                    Zero(out[o * S + k], n);
        return result;
    }
    catch (NException const&)
    {
        // The function is noexcept, so failures must end here; 3 makes the grid stop this voice as
        // well.
        return 3;
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginModular::Processor::Process plugin");
        return 3;
    }
}
