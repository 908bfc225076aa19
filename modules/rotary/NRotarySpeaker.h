#pragma once

#include <cstdint>
#include <vector>

#include "base/strings/NString.h"
#include "dsp/filters/NFilter.h"
#include "modules/rotary/NMultiConvolution.h"
#include "modules/rotary/convolution/NRotarySpeakerConvolution.h"

// One rotating loudspeaker heard by two microphones: a simulator share (the
// bank of responses chosen by rotor angle) blended with a mathematical share
// (direct path and three image reflections with Doppler delay and distance
// level, then the cabinet convolutions) by the algorithm amount.
class NRotarySpeaker
{
public:
    using ConvolutionProcessorType = NRotarySpeakerConvolution;

    struct NVibratoMode
    {
        enum Enum : int32_t
        {
            Basic = 0,
            Enhanced = 1,
            Extreme = 2,
            Count = 3,
        };
        static char const* const Names[3];
    };
    struct NZipperProtectionMode
    {
        enum Enum : int32_t
        {
            Disabled = 0,
            Interpolated = 1,
            Filtered = 2,
            Count = 3,
        };
        static char const* const Names[3];
    };

    // A power-of-two delay ring read with a 4-point cubic or 36-tap sinc.
    struct Line
    {
        std::vector<float> buffer;
        int32_t mask = 0;
        int32_t write = 0;
        int32_t taps = 5;
        int32_t origin = 0;
        bool sinc = false;

        // d <= 0 reaches into the past; d = 0 is the newest fully readable position.
        float Get(double d) const noexcept;
        float GetSinc(double d) const noexcept;
        // As GetSinc for the sample whose write position was writeAt.
        float GetSincAt(int writeAt, double d) const noexcept;
        // out[k] = levels[k] × Get(delays[k]) for the sample written at write0 + k.
        void ReadCubic(int write0, float const* delays, float const* levels, float* out, int n) const noexcept;
        void Push(float x) noexcept
        {
            buffer[size_t(write)] = x;
            write = (write + 1) & mask;
        }
    };

    static constexpr int kMaxBlock = 256;

    NRotarySpeaker();
    // Processors stop their builds before anything else goes.
    ~NRotarySpeaker();
    NRotarySpeaker(NRotarySpeaker const&) = delete;
    NRotarySpeaker& operator=(NRotarySpeaker const&) = delete;

    // Set-up thread; allocates and builds the processors' responses now. Without withLines the
    // delay lines hold nothing until SizeLines (a speaker of a band not in use).
    void Initialize(int channelCount, double rate, bool withLines = true);
    // Set-up or under the owner's exclusive locks: the delay lines for the longest delay at the
    // rate Initialize set, silent, and the bank's rings (ReserveBank). Allocates.
    void SizeLines();
    // Whether the delay lines hold their storage. Audio-safe.
    bool HasLines() const noexcept { return linesSized; }
    // Set-up thread; allocates: room in the bank states for a whole response, once the speaker
    // has its lines (a band not in use holds none).
    void ReserveBank();
    // Audio thread; no allocation. n at most 256; two channels; with add the
    // result is added to the outputs. in and out may be the same buffers.
    void ProcessSamples(float** in, float** out, int n, bool add) noexcept;

    // Main thread (under the module's exclusive locks). Each acts only when the
    // name (ignoring case and diacritics) or an amount changed; with regenerate
    // the responses are built there and fade in from the next block.
    void SetConvolutionFilter(NStringT<60> const& filterName, bool regenerate, double filterAirAmount,
                              double absorptionAmount);
    void SetConvolutionMaterial(NStringT<60> const& materialName, bool regenerate, double materialAirAmount);
    void UpdateConvolutionIDs();

    Line lines[2];
    double sampleRate = 44100.0;
    int32_t channels = 2;
    ConvolutionProcessorType front;
    ConvolutionProcessorType back;
    ConvolutionProcessorType reflections;
    ConvolutionProcessorType backWall;
    NStringT<60> filterName;
    NStringT<60> materialName;
    NStringT<60> thirdName;
    double filterAir = 1.0;
    double materialAir = 1.0;
    double thirdAir = 1.0;
    NFilter zipperFilter;
    NFilterState zipperStates[8];
    float lastDelays[8] = {};
    NMultiConvolution multiConvolution;
    NMultiConvolution::State bankStates[2];
    double angle = 0.0;
    int32_t maxDelay = 0;
    bool linesSized = false;

    // Written by the module before every block.
    double speed = 1.0;
    double distance = 1.0;
    double width = 1.0;
    bool reverse = false;
    double radius = 0.5;
    double cabinetDepth = 1.5;
    double time = 0.3;
    int32_t timeMode = 1;
    double tremolo = 0.5;
    double filterAmount = 0.5;
    double closeLevel = 0.8;
    double distantLevel = 0.65;
    double backLevel = 0.5;
    bool highQuality = false;
    bool filterReflections = true;
    float gain = 1.0f;
    int32_t zipperMode = 2;
    double zipperDepth = 0.0;
    float algorithm = 1.0f;

private:
    double DopplerDepth() const noexcept;
    void ProcessMath(float** in, float** out, int n, bool written, double const* angles) noexcept;
};
