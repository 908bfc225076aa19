/*
 * Convolves a signal with a circular bank of impulse responses, picking the response for each
 * input sample from a rotating phase. Loading fills the bank first and then one gain per response.
 * Reserve must follow, because processing does not allocate and copies input to output until a
 * state's ring has room. Both process methods turn phase, counted in rotations, into a bank
 * position and share Run, which keeps pending output in the ring between blocks.
 */
#include "modules/rotary/NMultiConvolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NStream.h"
#include "base/strings/NStringFormatter.h"

namespace
{
NException InvalidBank()
{
    return NException(NStringT<60>("NMultiConvolution::Load"), NStringT<60>("Invalid file contents."), 256);
}

int32_t ReadInt(NStream& stream)
{
    int32_t v = 0;
    if (stream.Read(&v, 4) != 4)
        NStream::ThrowOperatorError();
    return v;
}

void ReadFloats(NStream& stream, float* data, int64_t count)
{
    long long const bytes = (long long)(count) * 4;
    if (count > 0 && stream.Read(data, bytes) != bytes)
        NStream::ThrowOperatorError();
}

NStringT<60> RateText(double rate)
{
    return NStringT<60>::Format("{0}").arg((long long)std::llround(rate));
}
} // namespace

void NMultiConvolution::State::Reset()
{
    ringPosition = 0;
    // Swapping with an empty vector also gives up the capacity, so Reserve is needed again before
    // Run will convolve.
    std::vector<float>().swap(ring);
    phase = 0.0;
    increment = 0.0;
    lengthLimit = 2147483647;
}

// Prefers a bank stored for this rate and on an NException falls back to the 44100 one, which the
// stream overload resamples. An error in the fallback reaches the caller, while an NException from
// the gains only sets them to 1.
void NMultiConvolution::Load(NLargeResourceLibrary::NResourceMapper& mapper, NStringT<60> const& name, double rate)
{
    sampleRate = rate;
    try
    {
        NStream& stream = mapper.Get(NStringT<60>(name) << RateText(rate));
        Load(stream, rate, 1);
        mapper.ReleaseResource();
    }
    catch (NException const&)
    {
        mapper.ReleaseResource();
        NStream& stream = mapper.Get(NStringT<60>(name) << "44100");
        Load(stream, rate, 1);
        mapper.ReleaseResource();
    }
    try
    {
        LoadGains(mapper.Get(NStringT<60>(name) << "Gain"));
        mapper.ReleaseResource();
    }
    catch (NException const&)
    {
        mapper.ReleaseResource();
        factors.assign(size_t(std::max(count, 0)), 1.0f);
    }
}

// This overload changes members only after the whole bank is read, so a refused stream leaves the
// previous bank in place.
void NMultiConvolution::Load(NStream& stream, double rate, char resample)
{
    int32_t const storedRate = ReadInt(stream);
    int32_t const L = ReadInt(stream);
    int32_t const K = ReadInt(stream);
    ReadInt(stream); // reserved
    int32_t const N = ReadInt(stream);
    // A bank is refused unless its words agree and stay within sane bounds:
    // the samples are then read into a list of exactly K·L values.
    if (storedRate < 1000 || storedRate > 1000000 || L < 1 || L > kMaxLength || K < 1 || K > kMaxCount
        || int64_t(K) * L > kMaxSamples || int64_t(N) != int64_t(K) * L)
        throw InvalidBank();
    std::vector<float> data;
    int newLength = L;
    if (storedRate == int32_t(std::llround(rate)))
    {
        data.resize(size_t(N));
        ReadFloats(stream, data.data(), N);
    }
    else
    {
        // Keeps the duration: 441 samples stored at 44100 become 480 at 48000.
        newLength = int(std::trunc(rate * double(L) / double(storedRate)));
        if (newLength < 1 || newLength > kMaxLength || int64_t(newLength) * K > kMaxSamples)
            throw InvalidBank();
        data.resize(size_t(K) * size_t(newLength));
        NAudioBuffer scratch;
        std::vector<float> one(static_cast<size_t>(L));
        // Responses are resampled one at a time so that none bleeds into its neighbour. If a
        // result comes out short, its tail stays zero from the resize.
        for (int k = 0; k < K; ++k)
        {
            ReadFloats(stream, one.data(), L);
            scratch.Create(1, double(storedRate), L, 1);
            std::memcpy(scratch.channelData[0], one.data(), size_t(L) * sizeof(float));
            scratch.ResampleToLength(newLength, 1, resample);
            int const got = std::min<int>(scratch.length, newLength);
            std::memcpy(data.data() + size_t(k) * size_t(newLength), scratch.channelData[0],
                        size_t(got) * sizeof(float));
        }
    }
    responses = std::make_shared<std::vector<float> const>(std::move(data));
    length = newLength;
    count = K;
    sampleRate = rate;
    factors.assign(size_t(K), 1.0f);
}

// Needs the bank loaded first, because count decides how many gains are kept; missing ones stay 1.
void NMultiConvolution::LoadGains(NStream& stream)
{
    int32_t const M = ReadInt(stream);
    if (M < 0 || M > kMaxCount)
        throw InvalidBank();
    std::vector<float> read(static_cast<size_t>(M));
    ReadFloats(stream, read.data(), M);
    int const K = std::max(count, 0);
    int const used = std::min<int>(M, K);
    std::vector<float> result(static_cast<size_t>(K), 1.0f);
    if (used > 0)
    {
        auto const [lo, hi] = std::minmax_element(read.begin(), read.begin() + used);
        double const sum = double(*lo) + double(*hi);
        // Scales the midpoint of the smallest and largest gain to 1: gains 1 and 3 give a scale of
        // 0.5 and become 0.5 and 1.5. A tiny, negative or non-finite sum leaves them as read.
        double const scale = std::isfinite(sum) && sum > 1e-20 ? 2.0 / sum : 1.0;
        for (int i = 0; i < used; ++i)
            result[size_t(i)] = float(double(read[size_t(i)]) * scale);
    }
    factors.swap(result);
}

void NMultiConvolution::Reserve(State& state) const
{
    state.ring.reserve(size_t(std::max(length, 1)));
}

// Each input sample adds its whole weighted response into the ring from w on, so its tail keeps
// that response even when the position moves on. The position callback runs once per sample in
// rising order, which ProcessSamples relies on.
template <class Position>
void NMultiConvolution::Run(State& state, float const* in, float* out, int n, Position position) noexcept
{
    if (n < 1)
        return;
    int const K = count;
    if (K < 1 || !responses || int(factors.size()) < K || int64_t(responses->size()) < int64_t(K) * length)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    int const E = std::max(1, std::min(state.lengthLimit, length));
    // A changed limit starts from a silent ring: sums made for another length
    // would otherwise play back when it grows again.
    if (int(state.ring.size()) != E)
    {
        if (int(state.ring.capacity()) < E)
        {
            // Not reserved: pass through rather than allocate here.
            if (in != out)
                std::memmove(out, in, size_t(n) * sizeof(float));
            return;
        }
        state.ring.assign(size_t(E), 0.0f);
        state.ringPosition = 0;
    }
    float* const ring = state.ring.data();
    float const* const bank = responses->data();
    float const* const level = factors.data();
    int const L = length;
    float const g = float(1.0 - dynamics);
    // At a higher rate a response has more samples to sum, so the input is scaled down to hold the
    // level: 0.5 at 88200.
    float const c = float(44100.0 / sampleRate);
    int w = state.ringPosition % E;
    int const mode = interpolation;

    // The ring wraps, so a response is added in two runs: with E 4 and w 3, r[0] goes to ring[3]
    // and r[1] to r[3] go to ring[0] to ring[2].
    auto add = [&](int index, float weight) {
        float const* __restrict r = bank + size_t(index) * size_t(L);
        int const first = E - w;
        float* __restrict a = ring + w;
        for (int j = 0; j < first; ++j)
            a[j] += weight * r[j];
        float* __restrict b = ring;
        float const* __restrict rest = r + first;
        for (int j = 0; j < E - first; ++j)
            b[j] += weight * rest[j];
    };
    // A dynamics of 0 applies the gain fully and 1 ignores it; 0.5 turns a gain of 1.5 into 1.25.
    auto weightOf = [&](int index, float s) { return s * (1.0f + g * (level[index] - 1.0f)); };

    for (int t = 0; t < n; ++t)
    {
        float const s = in[t] * c;
        double const p = position(t);
        double const whole = std::floor(p);
        int i = int(std::fmod(whole, double(K)));
        if (i < 0)
            i += K;
        float const f = float(p - whole);
        if (mode == 0)
            add(i, weightOf(i, s));
        else if (mode == 1)
        {
            int const i1 = (i + 1) % K;
            add(i, weightOf(i, s) * (1.0f - f));
            add(i1, weightOf(i1, s) * f);
        }
        else
        {
            int const im = (i + K - 1) % K;
            int const i1 = (i + 1) % K;
            int const i2 = (i + 2) % K;
            float const f2 = f * f;
            float const f3 = f2 * f;
            // The four cubic weights sum to 1; for f 0.5 they are -0.125, 0.625, 0.625 and -0.125,
            // and for f 0 only response i remains.
            add(im, weightOf(im, s) * (-f + 2.0f * f2 - f3));
            add(i, weightOf(i, s) * (1.0f - 2.0f * f2 + f3));
            add(i1, weightOf(i1, s) * (f + f2 - f3));
            add(i2, weightOf(i2, s) * (f3 - f2));
        }
        out[t] = ring[w];
        // Cleared once read, because the next sample's response ends in this slot.
        ring[w] = 0.0f;
        w = w + 1 == E ? 0 : w + 1;
    }
    state.ringPosition = w;
}

void NMultiConvolution::ProcessSamples(State& state, float const* in, float* out, int n) noexcept
{
    double const K = double(count);
    // Adding n whole rotations selects the same responses but keeps positions from going negative
    // while the phase turns backwards by up to one rotation a sample.
    double const start = (state.phase + double(n)) * K;
    double const step = state.increment * K;
    double p = start;
    // p advances by one step a sample, as the sum the positions always were.
    Run(state, in, out, n, [&p, step, start](int t) {
        if (t == 0)
            p = start;
        else
            p += step;
        return p;
    });
    // The captured p still holds the last sample's position, so one step more starts the next
    // block; floor wraps backward turns too, -0.25 becoming 0.75.
    double const rotations = (p + step) / K;
    state.phase = rotations - std::floor(rotations);
}

void NMultiConvolution::ProcessSamplesAtPhases(State& state, float const* in, float* out, int n,
                                               double const* phases) noexcept
{
    double const K = double(count);
    // Two extra rotations keep phases down to -2 from giving negative positions and select the
    // same responses.
    Run(state, in, out, n, [phases, K](int t) { return (phases[t] + 2.0) * K; });
    if (n > 0)
    {
        double const rotations = phases[n - 1] + state.increment;
        state.phase = rotations - std::floor(rotations);
    }
}
