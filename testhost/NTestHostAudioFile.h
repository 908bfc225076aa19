#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Audio of a render: channels of float samples at a rate.
struct NTestHostAudio
{
    double rate = 48000.0;
    std::vector<std::vector<float>> channels;
    long long Frames() const { return channels.empty() ? 0 : (long long)channels[0].size(); }
};

// Any file libsndfile reads. Refuses (false, reason) no channels, more
// than 64, a rate outside 1 Hz..1 MHz or more than 2^31 frames, and short reads.
bool NTestHostReadAudio(std::string const& path, NTestHostAudio& audio, std::string& error);
// 32-bit float WAV, written as NTestHostFileSink writes it.
bool NTestHostWriteWAV(std::string const& path, NTestHostAudio const& audio, std::string& error);

// Audio a render reads block by block: its channel count, rate and length,
// and the next frames into one buffer per channel.
class NTestHostSource
{
public:
    virtual ~NTestHostSource() = default;
    virtual int Channels() const = 0;
    virtual double Rate() const = 0;
    virtual long long Frames() const = 0;
    // Fills n frames (fewer at the end, the rest left alone); returns how many.
    virtual long long Read(float* const* channels, long long n) = 0;
};

// Where a render puts its output, block by block. False on a write failure.
class NTestHostSink
{
public:
    virtual ~NTestHostSink() = default;
    virtual bool Start(int channels, double rate, long long frames) = 0;
    virtual bool Write(float const* const* channels, long long n) = 0;
    virtual bool Finish(std::string& error) = 0;
};

// One block of several channels for a render: its buffers and their pointers.
struct NTestHostBlockBuffers
{
    NTestHostBlockBuffers(int channels, int frames);
    // n frames of the source from frame pos, silence past its end; the
    // source has as many channels as the buffers.
    void Read(NTestHostSource& source, long long pos, long long n);

    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
};

// Whole buffers in memory.
class NTestHostMemorySource : public NTestHostSource
{
public:
    explicit NTestHostMemorySource(NTestHostAudio const& audio_) : audio(audio_) {}
    int Channels() const override { return int(audio.channels.size()); }
    double Rate() const override { return audio.rate; }
    long long Frames() const override { return audio.Frames(); }
    long long Read(float* const* channels, long long n) override;

    NTestHostAudio const& audio;
    long long position = 0;
};

class NTestHostMemorySink : public NTestHostSink
{
public:
    explicit NTestHostMemorySink(NTestHostAudio& audio_) : audio(audio_) {}
    bool Start(int channels, double rate, long long frames) override;
    bool Write(float const* const* channels, long long n) override;
    bool Finish(std::string&) override { return true; }

    NTestHostAudio& audio;
    long long position = 0;
};

// Files streamed: any file libsndfile reads in; 32-bit float WAV out, with the
// 18-byte IEEE-float format chunk and the 'fact' chunk such a file needs (what
// libsndfile writes lacks the format's extension, and sox warns of it).
// Both sides move chunks of about kTestHostChunkSamples interleaved samples, so a
// render of small blocks costs few library calls and system calls.
constexpr long long kTestHostChunkSamples = 1 << 16;

class NTestHostFileSource : public NTestHostSource
{
public:
    ~NTestHostFileSource() override;
    // The same checks as NTestHostReadAudio, on the header.
    bool Open(std::string const& path, std::string& error);
    int Channels() const override { return channels; }
    double Rate() const override { return rate; }
    long long Frames() const override { return frames; }
    long long Read(float* const* out, long long n) override;

private:
    void* file = nullptr;
    int channels = 0;
    double rate = 0.0;
    long long frames = 0;
    // Frames [used, held) of the chunk are still to be read.
    std::vector<float> interleaved;
    long long held = 0;
    long long used = 0;
};

class NTestHostFileSink : public NTestHostSink
{
public:
    explicit NTestHostFileSink(std::string path_) : path(std::move(path_)) {}
    ~NTestHostFileSink() override;
    bool Start(int channels, double rate, long long frames) override;
    bool Write(float const* const* channels, long long n) override;
    bool Finish(std::string& error) override;

private:
    bool Flush();
    // The header for `frames` frames; rewritten with the true count at the end.
    bool WriteHeader(long long frames);
    // What the 32-bit sizes of the file allow.
    long long MaxFrames() const;

    static constexpr int kWavHeaderBytes = 58;
    static constexpr int kMaxWavChannels = 16383;

    std::string path;
    std::FILE* file = nullptr;
    int channels = 0;
    double rate = 0.0;
    long long written = 0;
    bool failed = false;
    // The first held frames of chunk wait to be written.
    std::vector<float> interleaved;
    long long chunk = 1;
    long long held = 0;
};
