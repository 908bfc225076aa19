#pragma once

#include <cstdint>

#include "base/core/NBuffer.h"
#include "base/core/NListT.h"
#include "base/strings/NString.h"

class NStream;
class NEnvelopeComputer;

// Extra chunks kept from the last WAV file read from a path: every chunk other than "fmt " and
// "data", in file order, each stored whole (identifier, padded length, body), plus the decoded
// "inst" and "smpl" headers. Owned by the buffer that read it. Not synchronised.
class NWAVCustomChunks
{
public:
    // Any thread. Empty list, flags clear, every decoded field zero.
    NWAVCustomChunks() noexcept = default;
    NWAVCustomChunks(NWAVCustomChunks const&) = delete;
    NWAVCustomChunks& operator=(NWAVCustomChunks const&) = delete;

    // Caller's thread; allocates. Replaces the kept chunks with those of a WAV stream; raises
    // NException ("Invalid file contents. ...", 256) on a broken header or chunk list.
    void Load(NStream& stream);

    NList<NBuffer, 0> chunks;
    bool hasInst = false;
    bool hasSmpl = false;
    bool hasLoop = false;
    uint8_t inst[7] = {};       // unshifted note, fine tune, gain, low/high note, low/high velocity
    uint32_t smpl[9] = {};      // manufacturer … sampler data length
    uint32_t firstLoop[6] = {}; // cue point id, type, start, end, fraction, play count
};

// Multi-channel 32-bit float audio with its sample rate. Every owned channel is its own C-heap
// block of length * 4 + 16 bytes whose data starts 4 bytes in, so one guard sample sits before
// sample 0 and three after the last; the guards are zero whenever a channel is (re)sized, which
// lets interpolating readers run past the ends without bounds tests.
//
// No lock: one thread (the owner's) changes a buffer; several may read it while it does not
// change. Nothing here is for the audio thread: every operation may allocate or free unless
// its comment says otherwise.
class NAudioBuffer
{
public:
    // The level transformation of a waveform picture (drawn by the graphics layer).
    struct BitmapTransformation
    {
        enum Enum : int32_t
        {
            None = 0,
            Abs = 1,
            Sqr = 2,
            dBLR1 = 3,
            dBLR0 = 4,
        };
    };

    // Any thread. No channels, length 0, 48000 Hz, 32 source bits, source float set.
    NAudioBuffer() noexcept;
    ~NAudioBuffer();
    NAudioBuffer(NAudioBuffer const&) = delete;
    NAudioBuffer& operator=(NAudioBuffer const&) = delete;

    // ---- storage ----

    // Owner's thread; frees. Frees owned blocks, empties both pointer lists, length and
    // allocated length 0, attached and overflowed cleared, custom chunks deleted. Channel
    // count and sample rate stay.
    void Clear();
    // Owner's thread; allocates. Returns at once when both equal the current ones; else
    // clears and allocates every channel. Negative counts count as 0. "Out of memory." (0).
    void Allocate(int channels, int length);
    // Owner's thread; allocates. For readers: like Allocate, but first checks in 64 bits that
    // channels (1 or more) * frames * bytesPerSample fits in the bytes the source really holds
    // and that frames fit the 32-bit length; otherwise raises "Invalid file contents." (256)
    // before anything is allocated.
    void AllocateChecked(int channels, long long frames, long long bytesPresent, int bytesPerSample);
    // Owner's thread; allocates. One channel's block of length * 4 + 16 bytes (sized in
    // 64 bits), data and block pointers set, the four guard samples zeroed.
    void AllocateChannel(int channel, int length);
    // Owner's thread; allocates. Keeps the samples when channels and length are equal and the
    // rate is within 1e-10; else clears, sets the rate and allocates. zero: all samples 0.
    void Create(int channels, double sampleRate, int length, char zero);
    // Owner's thread; may reallocate. New length, zero new samples, wrap mode: in wrap mode a
    // length past the capacity wraps to length - capacity and sets overflowed. Growing an
    // attached buffer past its capacity without wrap raises "Cannot resize attached audio
    // buffer." (0): foreign memory is never reallocated.
    void Resize(int length, char zero, char wrap);
    // Owner's thread; allocates the pointer lists only. Refers to foreign channels (sample 0 of
    // channel c at channels[c] + offset); the memory is never freed by this buffer.
    void Attach(float** channels, int channelCount, int length, int offset);
    // Owner's thread. Refers to another buffer's channels from offset on, at most maxLength
    // frames; the caller keeps offset + length within the source and the source alive.
    void Attach(NAudioBuffer& source, int maxLength, int offset);
    // Owner's thread. Forgets the channel pointers without freeing anything.
    void Detach();

    // ---- resampling ----

    // Owner's thread; allocates. Resamples every channel in place to the new length: cubic
    // stretch, or windowed sinc when highQuality is set; compensateGain scales by
    // old length / new length. Custom chunks and tag are dropped.
    void ResampleToLength(int length, char highQuality, char compensateGain);
    // Owner's thread; never allocates (temporaries of 1024 frames on the stack). Writes count
    // frames from destStart on, read from source at sourcePos + i * step, with gain, pan,
    // width and optional envelope; replaces or adds. Frames the source has no samples for are
    // zeroed (left alone when adding). The caller keeps destStart + count within this buffer.
    // Returns the source position after the last frame.
    double TransferStretch(int destStart, int count, NAudioBuffer& source, double sourcePos, double step, float gain,
                           float pan, float width, NEnvelopeComputer* envelope, char add);

    // ---- reading files (caller's thread; allocate; raise NException on failure) ----

    // Picks the reader by the file's extension and falls back to trying them all.
    void Load(NStringT<60> const& path);
    void LoadWAV(NStringT<60> const& path);
    void LoadWAV(NStream& stream);
    void LoadAIFF(NStringT<60> const& path);
    void LoadAIFF(NStream& stream);
    void LoadNAF(NStringT<60> const& path);
    void LoadNAF(NStream& stream);
    void LoadFLAC(NStringT<60> const& path, int maxFrames);
    void LoadFLAC(NStream& stream, int maxFrames);
    void LoadMP3(NStringT<60> const& path);
    void LoadMP3(NStream& stream);
    void LoadOSX(NStringT<60> const& path);
    // Interleaved little-endian sample bytes into the channels from firstFrame on.
    void Convert(void* data, int byteCount, int bits, int channels, char isFloat, int skipChannels, int firstFrame);

    // ---- writing ----

    // Caller's thread; libFLAC allocates. The whole buffer as one FLAC stream at the stream's
    // position: 16 bits when the source bits are below 24, else 24; samples clamped to ±1.
    void SaveFLAC(NStream& stream);

    // ---- fields ----
    NStaticList<float*, 2> channelData;   // sample 0 of each channel
    NStaticList<float*, 2> channelBlocks; // start of each channel's block (what is freed)
    int32_t length = 0;                   // frames
    double sampleRate = 48000.0;
    int32_t channelCount = 0;
    int32_t allocatedLength = 0;          // capacity in frames; 0 when none
    NWAVCustomChunks* customChunks = nullptr; // owned, may be null
    int32_t sourceBits = 32;
    bool overflowed = false;
    bool attached = false;
    bool sourceFloat = true;
    NStringT<4> tag;
    // The file the buffer holds, empty until a caller that loaded one sets it; kept by Attach.
    NStringT<60> filePath;

private:
    void ZeroGuards(int channel);
};

// The replace-or-add choice of TransferStretch carried into the array kernels. Any thread;
// never allocate.
namespace NArrayOp
{
template <class T>
void MultiplyOrAdd(T* dst, const T* src, int n, T k, char add);
template <class T>
void MultiplyArraysOrAdd(T* dst, const T* a, const T* b, int n, char add);
template <class T>
void Multiply2DstOrAdd(T* dstA, T* dstB, const T* src, int n, T k, char add);
template <class T>
void MultiplyArrays2DstOrAdd(T* dstA, T* dstB, const T* a, const T* b, int n, char add);

template <>
void MultiplyOrAdd<float>(float* dst, const float* src, int n, float k, char add);
template <>
void MultiplyArraysOrAdd<float>(float* dst, const float* a, const float* b, int n, char add);
template <>
void Multiply2DstOrAdd<float>(float* dstA, float* dstB, const float* src, int n, float k, char add);
template <>
void MultiplyArrays2DstOrAdd<float>(float* dstA, float* dstB, const float* a, const float* b, int n, char add);
} // namespace NArrayOp
