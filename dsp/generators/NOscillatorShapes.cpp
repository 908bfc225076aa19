/*
 * Fills the shared waveform and step-sequencer tables and names the shapes.
 * InitializeEssentialShapes builds everything once per process, and the tables must not be read
 * before it has run. A shape's number is both its row in the table and its index in the name list,
 * so the builders and the lists must keep the same order. GetText describes a fractional shape
 * number as a mix of two neighbouring rows.
 */
#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/strings/NStringFormatter.h"
#include "dsp/generators/NOscillator.h"

// One cycle per row, with values within -1..1.
float NOscillator::Essentials[kShapeCount][kPoints];
float NOscillator::EssentialsRectangleHFO[kPoints];
float NOscillator::StepSequencerShapes[kStepShapeCount][kStepShapePoints];
NFFT<float> NOscillator::FFT;
bool NOscillator::PrecomputationDone = false;
bool NOscillator::ShowHighlightPosition = true;

char const* const NOscillator::TypeNames[kShapeCount] = {
    "Exponential",     "Triangle",   "Sine power 8", "Sine power 4",   "Sine square", "Sine",
    "Harmonics",       "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Rect-saw",        "Saw",        "Noise",        "Mess",
};

NKeywordResolver<NOscillator::kShapeCount, 2, int> NOscillator::KeywordResolver(NOscillator::TypeNames);

// The wobble names occur twice: rows 21 to 24 use the exponent 1.6 and rows 25 to 28 use 0.625, so
// a name alone does not identify a row.
char const* const NOscillator::StepSequencerTypeNames[kStepShapeCount] = {
    "Default",         "Linear up",       "Linear down",     "Sqr up",          "Sqr down",
    "4th up",          "4th down",        "SqrRoot up",      "SqrRoot down",    "1/4th up",
    "1/4th down",      "Sine up",         "Sine down",       "Step left smooth", "Step right smooth",
    "Step left",       "Step right",      "Saw",             "Saw down",        "Sine saw",
    "Sine saw down",   "Wobble 1",        "Wobble 2",        "Wobble 3",        "Wobble 4",
    "Wobble 1",        "Wobble 2",        "Wobble 3",        "Wobble 4",        "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror", "Wobble 4 mirror", "Wobble 1 mirror", "Wobble 2 mirror",
    "Wobble 3 mirror", "Wobble 4 mirror",
};

namespace
{
// A shape from its first quarter f(k), k = 1..2048: odd about the middle, symmetric in each half.
template <class F>
void QuarterWave(float* t, F f)
{
    t[0] = t[4096] = 0.0f;
    for (int k = 1; k <= 2048; ++k)
    {
        // One value of f fills four points: k = 1 sets points 1 and 4095, and its negative goes to
        // 4097 and 8191. f is not called for 0; points 0 and 4096 are set to zero above.
        const float v = f(k);
        t[k] = t[4096 - k] = v;
        t[4096 + k] = t[8192 - k] = -v;
    }
}

void BuildEssentials()
{
    auto& E = NOscillator::Essentials;
    auto s = [](int k) { return std::sin(2.0 * M_PI * k / 8192.0); };
    QuarterWave(E[0], [](int k) {
        const float x = static_cast<float>(k) / 2048.0f;
        return x * x * x * x;
    });
    QuarterWave(E[1], [](int k) { return static_cast<float>(k) / 2048.0f; });
    QuarterWave(E[2], [&](int k) { return static_cast<float>(std::pow(s(k), 8.0)); });
    QuarterWave(E[3], [&](int k) { return static_cast<float>(std::pow(s(k), 4.0)); });
    QuarterWave(E[4], [&](int k) { return static_cast<float>(s(k) * s(k)); });
    QuarterWave(E[5], [&](int k) { return static_cast<float>(s(k)); });
    QuarterWave(E[9], [&](int k) { return static_cast<float>(std::sqrt(s(k))); });
    QuarterWave(E[10], [&](int k) { return static_cast<float>(std::pow(s(k), 0.2)); });

    for (int i = 0; i < 8192; ++i)
    {
        const double phi = 2.0 * M_PI * i / 8192.0;
        const float harmonics = static_cast<float>(0.5 * std::sin(phi) + 0.3 * std::sin(2 * phi) + 0.1 * std::sin(4 * phi));
        E[6][i] = harmonics;
        E[7][i] = static_cast<float>(harmonics + 0.05 * std::sin(8 * phi) + 0.02 * std::sin(16 * phi));
        E[8][i] = static_cast<float>(0.3 * std::sin(phi) +
                                     0.2 * (std::sin(1.1 * phi) + std::sin(1.2 * phi) + std::sin(1.3 * phi)) +
                                     0.1 * std::sin(1.4 * phi));
        // Holds 1 up to point 2048, falls in a straight line to -1 at point 6144 and stays there.
        E[12][i] = static_cast<float>(std::clamp(2.0 - i / 2048.0, -1.0, 1.0));
        E[13][i] = static_cast<float>(1.0 - i / 4096.0);
    }
    // The non-periodic sum fades in and out over 1024 points at each end.
    for (int i = 0; i < 1024; ++i)
    {
        const float g = static_cast<float>(i / 1023.0);
        E[8][i] *= g;
        E[8][8191 - i] *= g;
    }
    // Rectangle with 16-point ramps; the hard-edged form is for audio-rate use.
    for (int i = 0; i < 4096; ++i)
    {
        // The ramp runs from 0 at point 0 to 1 at point 15, and back from 1 at 4080 to 0 at 4095.
        // The negated second half therefore also starts and ends at zero.
        float v = 1.0f;
        if (i < 16)
            v = static_cast<float>(i / 15.0);
        else if (i >= 4080)
            v = static_cast<float>((15 - (i - 4080)) / 15.0);
        E[11][i] = v;
        E[11][4096 + i] = -v;
        NOscillator::EssentialsRectangleHFO[i] = 1.0f;
        NOscillator::EssentialsRectangleHFO[4096 + i] = -1.0f;
    }
    // The fixed start makes the noise identical in every run. The first state is 2531011, which
    // gives r = 38 and a value of about -0.9977.
    uint32_t state = 0;
    for (int i = 0; i < 8192; ++i)
    {
        state = state * 214013u + 2531011u;
        const uint32_t r = (state >> 16) & 0x7FFFu;
        E[14][i] = static_cast<float>((r % 32767u) * 2.0 / 32767.0 - 1.0);
        // Scrambles the index itself and needs no running state: i = 0 leaves 39906 after the
        // modulo, which gives about -0.9202.
        const uint32_t h = (static_cast<uint32_t>(i) * 0x4246859Au) ^ 0xCCDD1122u;
        E[15][i] = static_cast<float>(-1.0 + (h % 1000000u) * 0.000002);
    }
}

void BuildStepShapes()
{
    auto& S = NOscillator::StepSequencerShapes;
    constexpr int N = NOscillator::kStepShapePoints;
    auto reverse = [&](int to, int from) {
        for (int i = 0; i < N; ++i)
            S[to][i] = S[from][N - 1 - i];
    };
    auto complement = [&](int to, int from) {
        for (int i = 0; i < N; ++i)
            S[to][i] = 1.0f - S[from][i];
    };
    for (int i = 0; i < N; ++i)
    {
        const float xf = static_cast<float>(i) / 1023.0f;
        // Dividing by 1023 makes the last point exactly 1, so rising shapes reach their full
        // height.
        const double x = i / 1023.0;
        S[0][i] = 1.0f;
        S[1][i] = xf;
        S[3][i] = xf * xf;
        S[5][i] = xf * xf * xf * xf;
        S[7][i] = std::sqrt(xf);
        S[9][i] = std::sqrt(std::sqrt(xf));
        S[11][i] = static_cast<float>(0.5 + 0.5 * std::sin(M_PI * x - M_PI / 2));
        S[13][i] = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(M_PI * x - M_PI / 2), 8.0));
        S[15][i] = i < 512 ? 0.0f : 1.0f;
        S[17][i] = static_cast<float>(1.0 - std::fabs(2.0 * x - 1.0));
        S[19][i] = static_cast<float>(0.5 + 0.5 * std::sin(2 * M_PI * x - M_PI / 2));
        S[21][i] = static_cast<float>(std::pow(x, 1.6));
        S[25][i] = static_cast<float>(std::pow(x, 0.625));
        for (int n = 2; n <= 4; ++n)
        {
            // Sawtooth phase of n repeats; the factor below lets the height of the repeats grow
            // from 0.8 towards 1. At the last point n * x is whole, so f and the value drop to 0.
            const double f = n * x - std::floor(n * x);
            S[20 + n][i] = static_cast<float>(std::pow(f, 1.6) * (0.8 + 0.2 * x));
            S[24 + n][i] = static_cast<float>(std::pow(f, 0.625) * (0.8 + 0.2 * x));
        }
    }
    // Each even row is the time reversal of the row before it, so the loop above must have filled
    // the odd rows first.
    for (int k : {2, 4, 6, 8, 10, 12, 14, 16})
        reverse(k, k - 1);
    // Rows 17 and 19 rise and fall symmetrically, so reversing them would change nothing; they are
    // flipped in level instead.
    complement(18, 17);
    complement(20, 19);
    for (int k = 0; k < 4; ++k)
    {
        // Rows 29 to 32 mirror 21 to 24, and the next line makes 33 to 36 from 25 to 28.
        reverse(29 + k, 21 + k);
        reverse(33 + k, 25 + k);
    }
}

std::once_flag essentialsOnce;
} // namespace

void NOscillator::InitializeEssentialShapes()
{
    // Built once, before any oscillator can read them; later constructions wait for the first.
    std::call_once(essentialsOnce, [] {
        if (FFT.size != kPoints)
            FFT.SetSize(kPoints);
        FFT.normalise = true;
        BuildEssentials();
        BuildStepShapes();
        // Set last, after both builders have finished. If an exception leaves this block earlier,
        // call_once lets the next call try again.
        PrecomputationDone = true;
    });
}

NStringT<60> NOscillator::GetText(double shape)
{
    // Written as a negation so that NaN is caught along with values above 15.
    if (!(shape <= 15.0))
        shape = 15.0;
    int index = 0;
    double fraction = 0.0;
    if (shape >= 15.0)
    {
        // Stands for shape 15 as 100% of the step from 14, so index + 1 never passes the last
        // name.
        index = 14;
        fraction = 1.0;
    }
    else if (shape > 0.0)
    {
        index = static_cast<int>(shape);
        fraction = shape - index;
    }
    // Shape 2.25 gives p = 25 and the text "75% Sine power 8, 25% Sine power 4"; 2.996 rounds to
    // 100 and gives just "Sine power 4".
    const long p = std::lround(fraction * 100.0);
    if (p >= 100)
        return NStringT<60>(TypeNames[index + 1]);
    if (p <= 0)
        return NStringT<60>(TypeNames[index]);
    return NStringT<60>::Format("{0}% {1}, {2}% {3}")
        .arg(static_cast<long long>(100 - p))
        .arg(NStringT<60>(TypeNames[index]))
        .arg(static_cast<long long>(p))
        .arg(NStringT<60>(TypeNames[index + 1]));
}
