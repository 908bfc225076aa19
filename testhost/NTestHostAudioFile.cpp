/*
 * Moves audio between files or memory and planar float channels, either whole or block by block.
 * Sources hand out frames in sequence from their own position, and sinks take them in sequence
 * after Start. The file versions stage interleaved samples in a bounded chunk, so a long file is
 * not held in memory. Reading goes through libsndfile, while the WAV sink writes its own float
 * header: provisional at Start, rewritten in Finish with the frames really written. The whole-file
 * writer runs on that same sink, so both produce the same format.
 */
#include "testhost/NTestHostAudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace
{
// Frames in one chunk of a file source or sink: at least one, and no more
// than the file holds (frames < 0: unknown).
long long ChunkFrames(int channels, long long frames)
{
    long long const chunk = std::max(1LL, kTestHostChunkSamples / std::max(1, channels));
    // A known length of 0 still gives a chunk of 1, so the loops that fill or drain it can always
    // advance.
    return frames >= 0 ? std::clamp(frames, 1LL, chunk) : chunk;
}

// Frames of interleaved x into out[c] + at. Mono and stereo, nearly every
// file, get loops of known stride; local pointers keep them vector code.
void Deinterleave(float const* __restrict x, int channels, float* const* out, long long at, long long n)
{
    // One channel interleaved is already planar, so a plain copy does.
    if (channels == 1)
    {
        std::memcpy(out[0] + at, x, sizeof(float) * size_t(n));
        return;
    }
    if (channels == 2)
    {
        float* __restrict a = out[0] + at;
        float* __restrict b = out[1] + at;
        for (long long i = 0; i < n; ++i)
        {
            a[i] = x[2 * i];
            b[i] = x[2 * i + 1];
        }
        return;
    }
    // Sample i of channel c sits at x[i * channels + c]: with 3 channels, frame 2 of channel 1 is
    // x[7]. The restrict pointers require that input and output never overlap.
    for (int c = 0; c < channels; ++c)
    {
        float* __restrict o = out[c] + at;
        float const* __restrict s = x + c;
        for (long long i = 0; i < n; ++i)
            o[i] = s[i * channels];
    }
}

// Frames in[c] + from, into interleaved y.
void Interleave(float const* const* in, int channels, long long from, long long n, float* __restrict y)
{
    if (channels == 1)
    {
        std::memcpy(y, in[0] + from, sizeof(float) * size_t(n));
        return;
    }
    if (channels == 2)
    {
        float const* __restrict a = in[0] + from;
        float const* __restrict b = in[1] + from;
        for (long long i = 0; i < n; ++i)
        {
            y[2 * i] = a[i];
            y[2 * i + 1] = b[i];
        }
        return;
    }
    // The mirror of Deinterleave: each pass fills one channel's slots and leaves the others alone,
    // so y is complete only after the last channel.
    for (int c = 0; c < channels; ++c)
    {
        float const* __restrict s = in[c] + from;
        float* __restrict o = y + c;
        for (long long i = 0; i < n; ++i)
            o[i * channels] = s[i];
    }
}
} // namespace

// Loads the whole file at once. The limits are checked before the sizes are used to allocate, and
// audio is assigned only once every frame has arrived, so a failed read leaves the caller's old
// contents in place.
bool NTestHostReadAudio(std::string const& path, NTestHostAudio& audio, std::string& error)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        // With no handle, sf_strerror reports why the last open failed.
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    bool ok = false;
    if (info.channels < 1 || info.channels > 64)
        error = path + ": unsupported channel count " + std::to_string(info.channels);
    else if (info.samplerate < 1 || info.samplerate > 1000000)
        error = path + ": unsupported sample rate " + std::to_string(info.samplerate);
    else if (info.frames < 0 || info.frames > (sf_count_t(1) << 31))
        error = path + ": unsupported length";
    else
    {
        std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
        sf_count_t const got = info.frames > 0 ? sf_readf_float(file, interleaved.data(), info.frames) : 0;
        if (got != info.frames)
            error = path + ": the file ends early";
        else
        {
            audio.rate = info.samplerate;
            audio.channels.assign(size_t(info.channels), std::vector<float>(size_t(info.frames)));
            for (sf_count_t i = 0; i < info.frames; ++i)
                for (int c = 0; c < info.channels; ++c)
                    audio.channels[size_t(c)][size_t(i)] = interleaved[size_t(i) * size_t(info.channels) + size_t(c)];
            ok = true;
        }
    }
    sf_close(file);
    return ok;
}

bool NTestHostWriteWAV(std::string const& path, NTestHostAudio const& audio, std::string& error)
{
    int const channels = int(audio.channels.size());
    if (channels < 1)
    {
        error = "nothing to write";
        return false;
    }
    NTestHostFileSink sink(path);
    long long const frames = audio.Frames();
    std::vector<float const*> pointers;
    for (auto const& c : audio.channels)
        pointers.push_back(c.data());
    if (!sink.Start(channels, audio.rate, frames) || !sink.Write(pointers.data(), frames))
    {
        // Finish is called here to close the file. Its result does not matter, as the write has
        // already failed.
        sink.Finish(error);
        error = "cannot write " + path;
        return false;
    }
    return sink.Finish(error);
}

NTestHostBlockBuffers::NTestHostBlockBuffers(int channels, int frames)
    : buffers(size_t(std::max(channels, 0)), std::vector<float>(size_t(std::max(frames, 0)), 0.0f))
{
    // These pointers aim into the buffers' own storage, so no buffer may be resized after this.
    for (auto& b : buffers)
        pointers.push_back(b.data());
}

// Fills n frames, padding with silence past the end. With 100 frames in the source, pos 64 and n
// 64, 36 are read and 28 zeroed. pos only tells how much is left; the source reads on from its own
// position, so calls must follow each other in order. n must not exceed the frames given to the
// constructor.
void NTestHostBlockBuffers::Read(NTestHostSource& source, long long pos, long long n)
{
    long long const frames = source.Frames();
    long long const have = pos < frames ? source.Read(pointers.data(), std::min(n, frames - pos)) : 0;
    for (float* p : pointers)
        std::fill(p + have, p + n, 0.0f);
}

long long NTestHostMemorySource::Read(float* const* out, long long n)
{
    // Less than n near the end, then 0 on every later call.
    long long const have = std::max(0LL, std::min(n, Frames() - position));
    for (size_t c = 0; c < audio.channels.size(); ++c)
        std::copy_n(audio.channels[c].data() + position, have, out[c]);
    position += have;
    return have;
}

bool NTestHostMemorySink::Start(int channels, double rate, long long frames)
{
    audio.rate = rate;
    // All storage is made here and Write never grows it, so frames must be the real length, not a
    // negative "unknown".
    audio.channels.assign(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
    position = 0;
    return true;
}

bool NTestHostMemorySink::Write(float const* const* in, long long n)
{
    // A block that does not fit is cut: the part that fits is stored, and the result is false.
    long long const room = std::min(n, audio.Frames() - position);
    for (size_t c = 0; c < audio.channels.size(); ++c)
        std::copy_n(in[c], room, audio.channels[c].data() + position);
    position += room;
    return room == n;
}

NTestHostFileSource::~NTestHostFileSource()
{
    if (file != nullptr)
        sf_close(static_cast<SNDFILE*>(file));
}

bool NTestHostFileSource::Open(std::string const& path, std::string& error)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr)
    {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 64)
        error = path + ": unsupported channel count " + std::to_string(info.channels);
    else if (info.samplerate < 1 || info.samplerate > 1000000)
        error = path + ": unsupported sample rate " + std::to_string(info.samplerate);
    else if (info.frames < 0 || info.frames > (sf_count_t(1) << 31))
        error = path + ": unsupported length";
    else
    {
        // The handle is kept only after every check has passed. A refused file is closed below,
        // and Read then returns 0.
        file = f;
        channels = info.channels;
        rate = info.samplerate;
        frames = info.frames;
        return true;
    }
    sf_close(f);
    return false;
}

long long NTestHostFileSource::Read(float* const* out, long long n)
{
    if (file == nullptr)
        return 0;
    long long done = 0;
    while (done < n)
    {
        // Frames left in the chunk carry over to the next call. With a chunk of 1000 and n of 600,
        // the second call takes the remaining 400, refills, and takes 200 more.
        if (used == held)
        {
            long long const chunk = ChunkFrames(channels, frames);
            interleaved.resize(size_t(chunk) * size_t(channels));
            used = 0;
            // An error count below zero is treated like the end of the file, so the caller just
            // gets fewer frames.
            held = std::max<sf_count_t>(0, sf_readf_float(static_cast<SNDFILE*>(file), interleaved.data(), chunk));
            if (held == 0)
                break;
        }
        long long const k = std::min(n - done, held - used);
        Deinterleave(interleaved.data() + used * channels, channels, out, done, k);
        used += k;
        done += k;
    }
    return done;
}

NTestHostFileSink::~NTestHostFileSink()
{
    std::string ignored;
    if (file != nullptr)
        Finish(ignored);
}

// Writes at the current file position; Start and Finish both call it at offset 0. The fields add
// up to 58 bytes (12 + 26 + 12 + 8), which kWavHeaderBytes must match.
bool NTestHostFileSink::WriteHeader(long long frames)
{
    uint32_t const blockAlign = uint32_t(channels) * 4u;
    uint32_t const dataBytes = uint32_t(frames) * blockAlign;
    uint32_t const sampleRate = uint32_t(rate + 0.5);
    uint8_t header[kWavHeaderBytes];
    uint8_t* at = header;
    auto text = [&](char const* four) {
        std::memcpy(at, four, 4);
        at += 4;
    };
    // Low byte first, whatever the host's order.
    auto u16 = [&](uint32_t v) {
        *at++ = uint8_t(v);
        *at++ = uint8_t(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes. For 48000 stereo frames, blockAlign is 8,
    // dataBytes is 384000 and this field is 384050.
    u32(uint32_t(kWavHeaderBytes - 8) + dataBytes);
    text("WAVE");
    // WAVE_FORMAT_IEEE_FLOAT with its (empty) extension: 18 bytes.
    text("fmt ");
    u32(18);
    u16(3);
    u16(uint32_t(channels));
    u32(sampleRate);
    u32(sampleRate * blockAlign);
    u16(blockAlign);
    u16(32);
    u16(0);
    // Every format but PCM carries the frame count.
    text("fact");
    u32(4);
    u32(uint32_t(frames));
    text("data");
    u32(dataBytes);
    return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

bool NTestHostFileSink::Start(int channels_, double rate_, long long frames)
{
    channels = channels_;
    rate = rate_;
    held = 0;
    written = 0;
    chunk = ChunkFrames(channels, frames);
    // Set before the checks, so that after an early return Write refuses everything.
    failed = true;
    // The block alignment is 16 bits wide and the rate 32.
    if (channels < 1 || channels > kMaxWavChannels || !(rate >= 1.0 && rate < 4294967295.0))
        return false;
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An unknown length goes in as 0, and one too long is capped; Finish puts in the true count.
    failed = !WriteHeader(std::clamp(frames, 0LL, MaxFrames()));
    if (!failed)
        interleaved.assign(size_t(chunk) * size_t(channels), 0.0f);
    return !failed;
}

long long NTestHostFileSink::MaxFrames() const
{
    // Every size field is 32 bits.
    return (0xFFFFFFFFLL - (kWavHeaderBytes - 8)) / (4LL * std::max(1, channels));
}

bool NTestHostFileSink::Write(float const* const* in, long long n)
{
    if (failed || file == nullptr)
        return false;
    // written + held is everything accepted so far. A block that would pass the limit is refused
    // whole, and the sink stays failed from then on.
    if (n > MaxFrames() - written - held)
    {
        failed = true;
        return false;
    }
    long long done = 0;
    while (done < n)
    {
        long long const k = std::min(n - done, chunk - held);
        Interleave(in, channels, done, k, interleaved.data() + held * channels);
        held += k;
        done += k;
        // Flushing as soon as the chunk is full keeps chunk - held above zero for the next round.
        if (held == chunk && !Flush())
            return false;
    }
    return true;
}

bool NTestHostFileSink::Flush()
{
    // Samples go out as raw memory, unlike the header, which is built byte by byte.
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    if (!failed && held > 0)
    {
        size_t const count = size_t(held) * size_t(channels);
        failed = std::fwrite(interleaved.data(), sizeof(float), count, file) != count;
        written += held;
    }
    held = 0;
    return !failed;
}

bool NTestHostFileSink::Finish(std::string& error)
{
    // The flush must come first, since it brings written up to date for the header. After an
    // earlier failure Flush returns false and the header is left as it was.
    bool ok = file != nullptr && Flush();
    // The sizes as written.
    if (ok)
        ok = std::fseek(file, 0, SEEK_SET) == 0 && WriteHeader(written);
    // Buffered data may reach the disk only on closing, so a failure here counts as a failed
    // write.
    if (file != nullptr && std::fclose(file) != 0)
        ok = false;
    // Keeps the destructor from finishing again; a second call to Finish reports failure.
    file = nullptr;
    if (!ok)
        error = "cannot write " + path;
    return ok;
}
