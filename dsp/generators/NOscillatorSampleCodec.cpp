/*
 * Holds the process-wide codec pointer without owning it; release and acquire ordering make a
 * codec's set-up visible to readers.
 */
#include "dsp/generators/NOscillatorSampleCodec.h"

#include <atomic>

namespace
{
std::atomic<NOscillatorSampleCodec*> registered{nullptr};
}

void NOscillatorSampleCodec::Register(NOscillatorSampleCodec* codec) noexcept
{
    registered.store(codec, std::memory_order_release);
}

NOscillatorSampleCodec* NOscillatorSampleCodec::Get() noexcept { return registered.load(std::memory_order_acquire); }
