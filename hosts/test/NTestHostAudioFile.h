#pragma once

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
// 32-bit float WAV through libsndfile.
bool NTestHostWriteWAV(std::string const& path, NTestHostAudio const& audio, std::string& error);
