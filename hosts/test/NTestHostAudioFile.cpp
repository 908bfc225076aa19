/*
 * Reads an audio file into one float vector per channel and writes such audio back as float WAV.
 * libsndfile deals in interleaved frames, so both directions pass through a temporary buffer in
 * which channel c of frame i sits at i * channels + c. Failures return false with a reason in
 * error.
 */
#include "hosts/test/NTestHostAudioFile.h"

#include <sndfile.h>

bool NTestHostReadAudio(std::string const& path, NTestHostAudio& audio, std::string& error)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    bool ok = false;
    // The header's figures size the buffers below, so they are bounded before anything is
    // allocated.
    if (info.channels < 1 || info.channels > 64)
        error = path + ": unsupported channel count " + std::to_string(info.channels);
    else if (info.samplerate < 1 || info.samplerate > 1000000)
        error = path + ": unsupported sample rate " + std::to_string(info.samplerate);
    else if (info.frames < 0 || info.frames > (sf_count_t(1) << 31))
        error = path + ": unsupported length";
    else
    {
        std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
        // An empty file skips the read: got is 0, equals info.frames, and the result is channels
        // of length zero rather than an error.
        sf_count_t const got = info.frames > 0 ? sf_readf_float(file, interleaved.data(), info.frames) : 0;
        if (got != info.frames)
            error = path + ": the file ends early";
        else
        {
            // The caller's audio is touched only once the whole file has been read, so a refused
            // file leaves it as it was.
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
    SF_INFO info{};
    info.channels = int(audio.channels.size());
    // Adding a half before the truncating cast rounds to the nearest rate: 44099.7 becomes 44100.
    info.samplerate = int(audio.rate + 0.5);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (info.channels < 1)
    {
        error = "nothing to write";
        return false;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // The first channel sets the length, so the others must hold at least as many samples.
    long long const frames = audio.Frames();
    std::vector<float> interleaved(size_t(frames) * size_t(info.channels));
    for (long long i = 0; i < frames; ++i)
        for (int c = 0; c < info.channels; ++c)
            interleaved[size_t(i) * size_t(info.channels) + size_t(c)] = audio.channels[size_t(c)][size_t(i)];
    sf_count_t const written = sf_writef_float(file, interleaved.data(), frames);
    // Closing can still flush data, so its result counts towards success as well as the frame
    // count.
    int const closed = sf_close(file);
    if (written != frames || closed != 0)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
