#pragma once

// Signals for the tuner tests: made by sox into a temporary WAV file and read back with the
// project's WAV reader, so every test frequency is sox's, not a formula of ours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "tests/support/NToolTestSupport.h"

namespace tunertest
{
// The first channel of a WAV file, as the project reads it.
inline std::vector<float> ReadWav(std::string const& path, double* rate = nullptr)
{
    NAudioBuffer buffer;
    buffer.LoadWAV(NStringT<60>(path.c_str()));
    if (rate != nullptr)
        *rate = buffer.sampleRate;
    if (buffer.channelCount < 1 || buffer.length < 1)
        return {};
    float const* x = buffer.channelData[0];
    return std::vector<float>(x, x + buffer.length);
}

// A mono 32-bit float file made by sox at the rate: "-n -r rate -c 1 -b 32 -e floating-point
// out.wav" followed by the effects (synth ... and so on), read back.
inline std::vector<float> Sox(double rate, std::vector<std::string> const& effects)
{
    tooltest::TempFolder folder("zn_tuner");
    std::string const path = folder.File("signal.wav");
    std::vector<std::string> argv = {"sox", "-R", "-n", "-r", std::to_string(int(rate)), "-c",
                                     "1",   "-b", "32", "-e", "floating-point",          path};
    argv.insert(argv.end(), effects.begin(), effects.end());
    tooltest::RunTool(argv);
    double read = 0.0;
    std::vector<float> x = ReadWav(path, &read);
    EXPECT_EQ(read, rate) << "sox wrote another rate";
    return x;
}

// The six strings of a guitar (E2 A2 D3 G3 B3 E4) as sawtooth waves, semitones from A4 as sox
// counts them, each raised by its cents, mixed to mono and normalised to -3 dB.
inline std::vector<float> Chord(double rate, double seconds, double const cents[6])
{
    static int const semitones[6] = {-29, -24, -19, -14, -10, -5};
    tooltest::TempFolder folder("zn_chord");
    std::string const path = folder.File("chord.wav");
    std::vector<std::string> argv = {"sox",
                                     "-R",
                                     "-n",
                                     "-r",
                                     std::to_string(int(rate)),
                                     "-c",
                                     "6",
                                     "-b",
                                     "32",
                                     "-e",
                                     "floating-point",
                                     path,
                                     "synth",
                                     std::to_string(seconds)};
    for (int s = 0; s < 6; ++s)
    {
        argv.push_back("sawtooth");
        argv.push_back("%" + std::to_string(semitones[s] + cents[s] / 100.0));
    }
    for (char const* e : {"remix", "-", "norm", "-3"})
        argv.push_back(e);
    tooltest::RunTool(argv);
    return ReadWav(path);
}
} // namespace tunertest
