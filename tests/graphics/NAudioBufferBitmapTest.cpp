/*
 * Checks how audio buffers become pictures, going from single level transformations and the pixel
 * operation of the waveform trace up to whole waveforms and spectrograms. The waveform tests build
 * a buffer from a sample function, draw into a bitmap filled with a fully transparent colour and
 * read back which rows of a column were drawn, so alpha alone separates drawn from undrawn pixels.
 * Expected rows are computed again in the tests from the samples, using the same truncation to
 * whole rows. The tone test instead compares colours with levels that numpy computes from a file
 * made by sox, so it needs both tools at run time. The remaining spectrogram tests compare
 * pictures with each other or with full transparency.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "dsp/spectral/NLogScaleConvertor.h"
#include "graphics/NAudioBufferBitmap.h"
#include "graphics/NBitmap.h"
#include "graphics/NCompoundProcessor.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Vi = NVector2DT<int>;
using Transformation = NAudioBuffer::BitmapTransformation;

// What the graph fills its picture with before drawing.
NColor const kClear(255, 255, 255, 0);
// The two channel colours are opaque and differ in all three colour components, so a swapped
// colour or a mix of both shows in a pixel comparison. Their average is (120, 120, 70).
NColor const kEven(200, 40, 40, 255);
NColor const kOdd(40, 200, 100, 255);

// Fills the buffer channel by channel through sample(channel, frame). The callback runs only
// inside this call, so callers may pass lambdas that capture locals by reference.
std::unique_ptr<NAudioBuffer> MakeBuffer(int channels, int frames, double rate,
                                         std::function<float(int, int)> const& sample)
{
    auto buffer = std::make_unique<NAudioBuffer>();
    buffer->Create(channels, rate, frames, 1);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer->channelData[c][i] = sample(c, i);
    return buffer;
}

// Gives a bitmap whose pixels all have alpha 0, the state that Drawn and DrawnRows take as
// undrawn. A background with any other alpha would make each row count as drawn.
NBitmap Blank(int w, int h)
{
    NBitmap b(Vi(w, h));
    b.Fill(kClear);
    return b;
}

// Looks at alpha only, because the background is white rather than black and its colour components
// say nothing about drawing.
bool Drawn(NColor c)
{
    return c.a != 0;
}

bool SameColour(NColor a, NColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The casts to int make the stream print numbers; 8-bit components would otherwise come out as
// characters.
std::string Text(NColor c)
{
    std::ostringstream s;
    s << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return s.str();
}

// The sizes are compared first and the && stops there when they differ, so memcmp reads the same
// number of bytes from both bitmaps, four for each pixel.
bool SamePixels(NBitmap const& a, NBitmap const& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

// The drawn rows of column x, top to bottom.
std::vector<int> DrawnRows(NBitmap const& b, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < b.GetHeight(); ++y)
        if (Drawn(b.Pixel(x, y)))
            rows.push_back(y);
    return rows;
}

// Both ends are included, to match the inclusive top and bottom rows in the cases. With from
// greater than to the result is empty, the same as a column with nothing drawn.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

// ---- level transformations ----

struct TransformCase
{
    char const* name;
    double (*transform)(double);
    double x;
    double expected;
};

// The decibel rows follow 1 + 20 * log10(|x|) / range, cut off at 0. For x = 0.1 that is -20 dB,
// so the 80 dB scale gives 1 - 20 / 80 = 0.75, and x = 0.001 on the 120 dB scale gives 1 - 60 /
// 120 = 0.5. Zero has no finite logarithm and has to come out as 0 as well.
TEST(AudioSampleTransforms, MapLevelsAsTheirScalesSay)
{
    TransformCase const cases[] = {
        {"none keeps the sign", AudioSampleTransformNone, -0.25, -0.25},
        {"abs", AudioSampleTransformAbs, -0.5, 0.5},
        {"sqr", AudioSampleTransformSqr, -0.5, 0.25},
        {"80 dB: full scale", AudioSampleTransformdBLR1, 1.0, 1.0},
        {"80 dB: -20 dB is three quarters", AudioSampleTransformdBLR1, 0.1, 0.75},
        {"80 dB: negative -20 dB", AudioSampleTransformdBLR1, -0.1, 0.75},
        {"80 dB: -80 dB is the floor", AudioSampleTransformdBLR1, 1e-4, 0.0},
        {"80 dB: below the floor", AudioSampleTransformdBLR1, 5e-5, 0.0},
        {"80 dB: silence", AudioSampleTransformdBLR1, 0.0, 0.0},
        {"120 dB: -60 dB is half", AudioSampleTransformdBLR0, 1e-3, 0.5},
        {"120 dB: -120 dB is the floor", AudioSampleTransformdBLR0, 1e-6, 0.0},
        {"120 dB: below the floor", AudioSampleTransformdBLR0, 5e-7, 0.0},
    };
    for (TransformCase const& c : cases)
        EXPECT_NEAR(c.transform(c.x), c.expected, 1e-12) << c.name;
}

// ---- the waveform's pixel rule and trace line ----

struct PixelCase
{
    char const* name;
    NColor pixel, colour;
    int coverage;
    NColor expected;
};

// Colour moves from the pixel towards the average of pixel and colour, weighted by coverage and by
// the colour's alpha. With red 100 and 200 the average is 150; a colour alpha of 100 gives 100 +
// 50 * 100 / 255 = 119 after truncation. Alpha follows a different path: in that same row it rises
// from 200 to 240, the operand of Max, although the colour's alpha is only 100. A pixel with alpha
// 0 has no colour worth mixing, so it takes the new colour unmixed.
TEST(WaveformProcessor, AveragesColourAndKeepsTheLargerAlpha)
{
    PixelCase const cases[] = {
        {"transparent pixel takes the colour", {10, 20, 30, 0}, {200, 100, 50, 255}, 255, {200, 100, 50, 255}},
        {"full weight halves the sum", {100, 100, 100, 128}, {200, 0, 50, 255}, 255, {150, 50, 75, 240}},
        {"half coverage blends towards the average", {100, 100, 100, 128}, {200, 0, 50, 255}, 128, {124, 74, 87, 128}},
        {"colour alpha 100 weighs 100", {100, 100, 100, 200}, {200, 0, 50, 100}, 255, {119, 80, 89, 240}},
        {"coverage 0 leaves the pixel", {100, 100, 100, 250}, {0, 0, 0, 255}, 0, {100, 100, 100, 250}},
        {"partly covered transparent pixel", {1, 2, 3, 0}, {90, 80, 70, 255}, 100, {90, 80, 70, 100}},
    };
    for (PixelCase const& c : cases)
    {
        NBitmap b(Vi(1, 1));
        // Each case starts from its own one-pixel bitmap, since the result depends on what the
        // pixel held before.
        b.Pixel(0, 0) = c.pixel;
        NWaveformProcessor const op{NColorOp::AverageOp{c.colour}, NAlphaOp::Max{240}};
        op.ProcessShapePixel(b, 0, 0, (unsigned char)c.coverage, 0);
        EXPECT_TRUE(SameColour(b.Pixel(0, 0), c.expected))
            << c.name << ": " << Text(b.Pixel(0, 0)) << ", expected " << Text(c.expected);
    }
}

struct LineCase
{
    char const* name;
    Vi a, b;
};

// On a transparent bitmap an opaque colour leaves each pixel's coverage in its alpha.
TEST(WaveformProcessor, TraceLineSplitsEachStepBetweenTwoPixelsAroundTheIdealLine)
{
    // The cases cover both major axes, both directions along each and the diagonal, where neither
    // axis is longer.
    LineCase const cases[] = {
        {"horizontal", {2, 5}, {30, 5}},      {"shallow right", {0, 0}, {20, 7}}, {"shallow left", {20, 7}, {0, 0}},
        {"shallow rising", {1, 25}, {38, 3}}, {"steep down", {5, 2}, {9, 25}},    {"steep up", {30, 28}, {22, 1}},
        {"diagonal", {3, 3}, {15, 15}},
    };
    for (LineCase const& c : cases)
    {
        NBitmap b(Vi(40, 30));
        b.Fill(NColor(0, 0, 0, 0));
        b.Line(c.a, c.b, NWaveformProcessor{NColorOp::AverageOp{kEven}, NAlphaOp::Max{240}});
        int const dx = c.b.x - c.a.x, dy = c.b.y - c.a.y;
        // The major axis is the longer one and advances one pixel a step. Equal lengths count as
        // horizontal, which makes no difference to the ideal position on a diagonal.
        bool const majorX = std::abs(dx) >= std::abs(dy);
        int const length = std::max(std::abs(dx), std::abs(dy));
        // The end point is checked here because the loop below stops one step before it.
        EXPECT_EQ(b.Pixel(c.b.x, c.b.y).a, 255) << c.name << ": the end point";
        for (int i = 0; i < length; ++i)
        {
            double const t = double(i) / length;
            // The step follows the sign of the line's direction, so step i lies i pixels from a
            // even when b is to the left or above.
            int const major = majorX ? c.a.x + (dx > 0 ? i : -i) : c.a.y + (dy > 0 ? i : -i);
            double const ideal = majorX ? c.a.y + t * dy : c.a.x + t * dx;
            int sum = 0;
            double weighted = 0.0;
            for (int m = 0; m < (majorX ? 30 : 40); ++m)
            {
                NColor const p = majorX ? b.Pixel(major, m) : b.Pixel(m, major);
                if (p.a == 0)
                    continue;
                EXPECT_LE(std::fabs(m - ideal), 1.0) << c.name << " step " << i << ": pixel " << m;
                sum += p.a;
                weighted += double(m) * p.a;
            }
            // For the shallow line from (0, 0) to (20, 7), step 1 has its ideal row at 0.35. A
            // split of 166 on row 0 and 89 on row 1 adds up to 255 and has its centre at 89 / 255
            // = 0.349, inside the tolerance of one coverage unit. The fixed sum keeps the line
            // equally strong along its whole length.
            EXPECT_EQ(sum, 255) << c.name << " step " << i;
            EXPECT_NEAR(weighted / 255.0, ideal, 1.0 / 255.0 + 1e-9) << c.name << " step " << i;
        }
    }
}

// The clip rectangle includes its right and bottom edges, hence the <= in the check. The first
// line runs through the rectangle from side to side, the second lies wholly to its left and must
// add nothing.
TEST(WaveformProcessor, TraceLineStaysInsideTheClipRectangle)
{
    NBitmap b(Vi(40, 30));
    b.Fill(NColor(0, 0, 0, 0));
    b.SetClipRect(NRectT<int>(5, 4, 30, 20));
    NWaveformProcessor const op{NColorOp::AverageOp{kEven}, NAlphaOp::Max{240}};
    b.Line(Vi(-10, 2), Vi(60, 25), op);
    b.Line(Vi(-10, 40), Vi(-5, 50), op);
    int inside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (b.Pixel(x, y).a != 0)
            {
                EXPECT_TRUE(x >= 5 && x <= 30 && y >= 4 && y <= 20) << x << ", " << y;
                ++inside;
            }
    // The first line crosses all 26 columns from 5 to 30 at rows of about 7 to 15, so at least one
    // pixel a column is expected and 25 would already mean a gap.
    EXPECT_GT(inside, 25);
}

// ---- the waveform ----

enum class Kind
{
    MinMax,
    Polyline,
    Straight,
};

// Both first and last are included in the range, and they may lie outside the buffer; the test
// clamps them itself before it computes what to expect.
struct WaveCase
{
    char const* name;
    int frames;
    int first, last;
    Kind kind;
};

// Where a value lands on the value axis for the range -1..1 over the rows.
int Position(double v, int rows)
{
    // With 100 rows a value of 0.25 gives 0.75 * 50 = 37.5 and so row 37. The value -1 gives 100,
    // one past the last row, which is why callers limit the lower end to height - 1.
    return int(std::trunc((1.0 - v) * (double(rows) / 2.0)));
}

// All cases share one picture width, so the number of samples in the range decides the way of
// drawing: 100 samples a pixel give columns, half a sample a pixel gives a polyline. Both colours
// passed are the same, as only channel 0 exists.
TEST(AudioBufferCreateBitmap, ChoosesColumnsPolylineOrLineByTheSamplesPerPixel)
{
    int const width = 1000, height = 200;
    WaveCase const cases[] = {
        {"100000 samples: min/max columns", 100000, 0, 99999, Kind::MinMax},
        {"500 samples: a polyline", 100000, 1000, 1499, Kind::Polyline},
        {"one sample: a straight line", 100000, 777, 777, Kind::Straight},
        {"a range past both ends is clamped", 100000, -5000, 5000000, Kind::MinMax},
        {"a buffer shorter than the picture", 300, 0, 299, Kind::Polyline},
    };
    std::vector<float> const noise = zntest::Noise(100000, 7);
    for (WaveCase const& c : cases)
    {
        auto buffer = MakeBuffer(1, c.frames, 48000.0, [&](int, int i) { return 0.9f * noise[size_t(i)]; });
        float const* s = buffer->channelData[0];
        NBitmap b = Blank(width, height);
        NAudioBufferCreateBitmap(*buffer, b, 0, c.first, c.last, -1.0, 1.0, kEven, kEven, Transformation::None);
        // A range past the ends must look like the clamped one, so the expectation is built from
        // the clamped indices only.
        int const first = std::clamp(c.first, 0, c.frames - 1), last = std::clamp(c.last, 0, c.frames - 1);
        long long const n = last - first;
        if (c.kind == Kind::Straight)
        {
            // One sample has one level, so each column may hold exactly one drawn row, and it is
            // the same row across the picture.
            int const row = Position(s[first], height);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(DrawnRows(b, x), std::vector<int>{row}) << c.name << ": column " << x;
            continue;
        }
        if (c.kind == Kind::MinMax)
        {
            // The running span starts at level 0, as if a silent column came before the first.
            // Without this start value column 0 would be expected to be shorter than it is drawn.
            double lo = 0.0, hi = 0.0;
            for (int x = 0; x < width; ++x)
            {
                // Each column owns the samples from s0 up to but not including s1. With 100000
                // samples on 1000 columns, column 0 takes 0 to 99 and column 1 takes 100 to 199,
                // so no sample is left out or used twice.
                long long const s0 = first + x * (n + 1) / width, s1 = first + (x + 1) * (n + 1) / width;
                double const mn = *std::min_element(s + s0, s + s1), mx = *std::max_element(s + s0, s + s1);
                // A column stretches until it touches the one before it, so the trace has no
                // vertical gaps. Both new limits need the old ones, so they are computed before lo
                // and hi are assigned. After a span of 0 to 0.125, a column whose samples are all
                // 0.625 covers 0.125 to 0.625.
                double const newLo = std::min(mn, hi), newHi = std::max(mx, lo);
                lo = newLo, hi = newHi;
                std::vector<int> const rows = DrawnRows(b, x);
                ASSERT_EQ(rows, Range(Position(hi, height), std::min(Position(lo, height), height - 1)))
                    << c.name << ": column " << x;
                for (int y : rows)
                    ASSERT_EQ(b.Pixel(x, y).a, 255) << c.name << ": column " << x << " row " << y;
            }
            continue;
        }
        // The polyline starts at the middle of the left edge and passes every sample's point.
        std::vector<Vi> points{Vi(0, height / 2)};
        // The last sample is placed at x = width, just outside the picture. The position
        // multiplies by the reciprocal instead of dividing by n: the two can differ in the last
        // bit, and truncation would turn that into a whole column.
        for (long long i = 0; i <= n; ++i)
            points.push_back(
                Vi(int(std::trunc(double(i) * width * (1.0 / double(n)))), Position(s[first + i], height)));
        // Index 0 is the starting point on the left edge and no sample, so the loop begins at 1
        // and the message prints k - 1 as the sample's index in the range. The last point is left
        // out because it falls on the right border.
        for (size_t k = 1; k + 1 < points.size(); ++k)
            if (points[k].x < width)
            {
                EXPECT_EQ(b.Pixel(points[k].x, points[k].y).a, 255) << c.name << ": point " << k - 1;
            }
        int partial = 0;
        for (int x = 0; x < width; ++x)
            for (int y : DrawnRows(b, x))
            {
                partial += b.Pixel(x, y).a < 255 ? 1 : 0;
                // Every drawn pixel lies within a pixel of some segment.
                bool near = false;
                for (size_t k = 1; k < points.size() && !near; ++k)
                {
                    Vi const p = points[k - 1], q = points[k];
                    // Skips segments more than a pixel away in x before doing the distance
                    // computation, which runs for every drawn pixel.
                    if (x < std::min(p.x, q.x) - 1 || x > std::max(p.x, q.x) + 1)
                        continue;
                    double const ex = q.x - p.x, ey = q.y - p.y, len = std::hypot(ex, ey);
                    // Projects the pixel onto the segment and clamps to its ends. A first sample
                    // in the middle row makes the opening segment a single point, and t = 0 then
                    // avoids a division by zero.
                    double const t =
                        len > 0 ? std::clamp(((x - p.x) * ex + (y - p.y) * ey) / (len * len), 0.0, 1.0) : 0.0;
                    near = std::hypot(p.x + t * ex - x, p.y + t * ey - y) <= 1.5;
                }
                ASSERT_TRUE(near) << c.name << ": stray pixel " << x << ", " << y;
            }
        EXPECT_GT(partial, 0) << c.name << ": a polyline is antialiased";
    }
}

// Each range is drawn twice, once as given and once already clamped, and the bytes must agree. The
// extreme int values would overflow in a plain last - first + 1, and a range wholly behind the
// buffer collapses to its final sample, 4999.
TEST(AudioBufferCreateBitmap, ClampsTheSampleRangeIntoTheBuffer)
{
    std::vector<float> const noise = zntest::Noise(5000, 3);
    auto buffer = MakeBuffer(1, 5000, 48000.0, [&](int, int i) { return noise[size_t(i)]; });
    struct
    {
        int first, last, clampedFirst, clampedLast;
    } const cases[] = {{-100, 100000, 0, 4999},
                       {4000, 2147483647, 4000, 4999},
                       {-2147483647 - 1, 3000, 0, 3000},
                       {6000, 7000, 4999, 4999}};
    for (auto const& c : cases)
    {
        NBitmap a = Blank(300, 80), b = Blank(300, 80);
        NAudioBufferCreateBitmap(*buffer, a, 0, c.first, c.last, -1.0, 1.0, kEven, kOdd, Transformation::None);
        NAudioBufferCreateBitmap(*buffer, b, 0, c.clampedFirst, c.clampedLast, -1.0, 1.0, kEven, kOdd,
                                 Transformation::None);
        EXPECT_TRUE(SamePixels(a, b)) << c.first << ".." << c.last;
    }
}

// Describes a picture with two samples a column and the rows expected in one of its columns. The
// transformation field has the enum type so that a value outside the named ones can be passed.
struct SpanCase
{
    char const* name;
    std::vector<std::pair<float, float>> columns; // the two samples of each column
    Transformation::Enum transformation;
    double min, max;
    int height;
    int column;
    int top, bottom;
};

TEST(AudioBufferCreateBitmap, ColumnSpansFollowTransformationAndTheirNeighbours)
{
    SpanCase const cases[] = {
        {"abs: -0.5 and 0.25 reach the bottom from 0.5", {{-0.5f, 0.25f}}, Transformation::Abs, 0, 1, 100, 0, 50, 99},
        {"none: -0.5 and 0.25 span between them", {{-0.5f, 0.25f}}, Transformation::None, -1, 1, 100, 0, 37, 75},
        {"sqr: from 0.25", {{-0.5f, 0.25f}}, Transformation::Sqr, 0, 1, 100, 0, 75, 99},
        {"80 dB: from -6 dB", {{-0.5f, 0.25f}}, Transformation::dBLR1, 0, 1, 100, 0, 7, 99},
        {"an unknown transformation is none", {{-0.5f, 0.25f}}, Transformation::Enum(9), -1, 1, 100, 0, 37, 75},
        {"abs without a crossing", {{0.25f, 0.375f}}, Transformation::Abs, 0, 1, 100, 0, 62, 99},
        {"above the previous column reaches its top",
         {{0.125f, 0.125f}, {0.625f, 0.625f}},
         Transformation::None,
         -1,
         1,
         200,
         1,
         37,
         87},
        {"below the previous column reaches its bottom",
         {{-0.25f, 0.5f}, {-0.75f, -0.625f}},
         Transformation::None,
         -1,
         1,
         200,
         1,
         125,
         175},
        {"a NaN sample is passed over", {{std::nanf(""), 0.25f}}, Transformation::None, -1, 1, 100, 0, 37, 50},
        {"a column of NaN is silence",
         {{0.5f, 0.5f}, {std::nanf(""), std::nanf("")}},
         Transformation::None,
         -1,
         1,
         100,
         1,
         50,
         50},
        {"levels beyond full scale are clamped", {{-3.0f, 2.0f}}, Transformation::None, -1, 1, 100, 0, 0, 99},
    };
    for (SpanCase const& c : cases)
    {
        int const width = int(c.columns.size());
        // The buffer holds exactly two frames a column, so frame i belongs to column i / 2 and the
        // even frames carry the first value of the pair.
        auto buffer = MakeBuffer(1, 2 * width, 44100.0, [&](int, int i) {
            auto const& p = c.columns[size_t(i / 2)];
            return i % 2 == 0 ? p.first : p.second;
        });
        NBitmap b = Blank(width, c.height);
        NAudioBufferCreateBitmap(*buffer, b, 0, 0, 2 * width - 1, c.min, c.max, kEven, kOdd, c.transformation);
        EXPECT_EQ(DrawnRows(b, c.column), Range(c.top, c.bottom)) << c.name;
    }
}

// A range of one sample turns each channel into one flat line, which makes the colours easy to
// read: levels 0.5, 0 and -0.5 lie on rows 25, 50 and 75. Channel 3 repeats the level of channel 0
// and so shows how an odd channel mixes with an even one on the same pixels.
TEST(AudioBufferCreateBitmap, ChannelsAlternateTheEvenAndOddColours)
{
    auto buffer = MakeBuffer(4, 10, 48000.0, [](int c, int) { return c == 3 ? 0.5f : 0.5f - 0.5f * float(c); });
    NBitmap b = Blank(50, 100);
    NAudioBufferCreateBitmap(*buffer, b, 0, 4, 4, -1.0, 1.0, kEven, kOdd, Transformation::None);
    NColor const average(uint8_t((kEven.r + kOdd.r) / 2), uint8_t((kEven.g + kOdd.g) / 2),
                         uint8_t((kEven.b + kOdd.b) / 2), 255);
    struct
    {
        char const* name;
        int row;
        NColor colour;
    } const cases[] = {
        {"channel 0 (and 3 over it) at 0.5", 25, average},
        {"channel 1 at 0", 50, kOdd},
        {"channel 2 at -0.5 takes the even colour again", 75, kEven},
    };
    for (auto const& c : cases)
        for (int x = 0; x < 50; ++x)
            ASSERT_TRUE(SameColour(b.Pixel(x, c.row), c.colour)) << c.name << ": " << Text(b.Pixel(x, c.row));
    EXPECT_EQ(DrawnRows(b, 10), (std::vector<int>{25, 50, 75}));
}

// The vertical picture is the horizontal one turned a quarter: time runs from the bottom up and
// the highest level lies at the left. Pixel (0, 0) of the horizontal picture is found at (0, 149)
// of the vertical one. Both are square here, so one loop covers them.
TEST(AudioBufferCreateBitmap, VerticalDrawingTurnsTheHorizontalPicture)
{
    std::vector<float> const noise = zntest::Noise(20000, 11);
    auto buffer =
        MakeBuffer(2, 20000, 48000.0, [&](int c, int i) { return (c == 0 ? 0.8f : -0.4f) * noise[size_t(i)]; });
    for (auto const t : {Transformation::None, Transformation::Abs})
    {
        double const lo = t == Transformation::None ? -1.0 : 0.0;
        NBitmap h = Blank(150, 150), v = Blank(150, 150);
        NAudioBufferCreateBitmap(*buffer, h, 0, 100, 19000, lo, 1.0, kEven, kOdd, t);
        NAudioBufferCreateBitmap(*buffer, v, 1, 100, 19000, lo, 1.0, kEven, kOdd, t);
        int drawn = 0;
        for (int x = 0; x < 150; ++x)
            for (int y = 0; y < 150; ++y)
            {
                ASSERT_TRUE(SameColour(h.Pixel(x, y), v.Pixel(y, 149 - x))) << x << ", " << y;
                drawn += Drawn(h.Pixel(x, y)) ? 1 : 0;
            }
        // Two blank pictures would also agree, so more than one drawn pixel a column on average is
        // required.
        EXPECT_GT(drawn, 150);
    }
    // One sample: a vertical line along the whole height at the sample's level.
    NBitmap v = Blank(100, 60);
    NAudioBufferCreateBitmap(*buffer, v, 1, 5, 5, -1.0, 1.0, kEven, kOdd, Transformation::None);
    // In a vertical picture the value axis spans the width, so 100 columns for the range -1 to 1
    // give the factor 50. Only the line of channel 0 is looked up; channel 1 may lie elsewhere.
    int const column = int(std::trunc((1.0 - buffer->channelData[0][5]) * 50.0));
    for (int y = 0; y < 60; ++y)
        EXPECT_TRUE(Drawn(v.Pixel(column, y))) << y;
}

// Two kinds of emptiness are covered: a buffer that was never created, and one with channels but
// no frames. The assertion on channelCount makes sure the second really has channels to loop over.
TEST(AudioBufferCreateBitmap, EmptyBuffersDrawNothingAndEmptyBitmapsFail)
{
    NAudioBuffer none;
    NAudioBuffer framesless;
    framesless.Create(2, 48000.0, 0, 1);
    ASSERT_EQ(framesless.channelCount, 2);
    for (NAudioBuffer* buffer : {&none, &framesless})
    {
        NBitmap b = Blank(20, 10);
        NBitmap const before = b;
        NAudioBufferCreateBitmap(*buffer, b, 0, 0, -1, -1.0, 1.0, kEven, kOdd, Transformation::None);
        EXPECT_TRUE(SamePixels(b, before));
    }
    auto buffer = MakeBuffer(1, 100, 48000.0, [](int, int) { return 0.5f; });
    NBitmap empty;
    tooltest::ExpectError(
        [&] { NAudioBufferCreateBitmap(*buffer, empty, 0, 0, 99, -1.0, 1.0, kEven, kOdd, Transformation::None); },
        "Bitmap is not initialized.", 0);
}

// ---- the spectrogram ----

TEST(AudioBufferSpectrumBitmap, FFTSizeIsThePowerOfTwoNearest85Milliseconds)
{
    // The exact length is rate * 0.085 and the nearest power of two wins, not the next larger one:
    // 8000 Hz gives 680, which is 168 away from 512 and 344 away from 1024. A rate of 0 still
    // gives a size of 2.
    struct
    {
        double rate;
        int size;
    } const cases[] = {{44100, 4096}, {48000, 4096}, {96000, 8192},   {22050, 2048},
                       {8000, 512},   {11025, 1024}, {192000, 16384}, {0, 2}};
    for (auto const& c : cases)
        EXPECT_EQ(NAudioBufferSpectrumBitmapGenerator::FFTSizeForRate(c.rate), c.size) << c.rate;
}

// The colour of a normalised level t in 0..4 on the default colour map.
NColor ColourAt(NColor const* colours, double level)
{
    // The factor 5 spreads the levels 0 to 0.8 over the four gaps between five colours, and all
    // higher levels show the last one. Level 0.5 gives t = 2.5, so colours 2 and 3 are mixed with
    // w = 127.
    float const t = std::max(std::min(5.0f * float(level), 4.0f), 0.0f);
    int const i = std::min(int(t), 3);
    int const w = int((t - float(i)) * 255.0f);
    // The shift by 8 divides by 256 while the weights add up to 255, so mixing at either end would
    // darken a component of 255 to 254. Returning the table colour keeps the ends exact.
    if (w == 255)
        return colours[i + 1];
    if (w == 0)
        return colours[i];
    auto mix = [w](int a, int b) { return uint8_t((w * b + (255 - w) * a) >> 8); };
    NColor const a = colours[i], b = colours[i + 1];
    return NColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

// The normalised level (0..0.8) whose colour lies nearest the pixel.
double LevelOf(NColor const* colours, NColor p)
{
    // Inverts ColourAt by trying levels and keeping the smallest sum of component differences. The
    // step is 1 / 5100, four tries for each of the 255 blend weights, so no weight is skipped.
    // Equal distances keep the lower level, because the comparison is strict.
    double best = 0.0;
    int bestDistance = 1 << 30;
    for (int k = 0; k <= 4 * 1020; ++k)
    {
        double const level = k / (5.0 * 1020.0);
        NColor const c = ColourAt(colours, level);
        int const d = std::abs(c.r - p.r) + std::abs(c.g - p.g) + std::abs(c.b - p.b) + std::abs(c.a - p.a);
        if (d < bestDistance)
            bestDistance = d, best = level;
    }
    return best;
}

// Owns a temporary folder from construction to destruction. Paths returned by Make, and other
// files that a test puts there, are valid only while the object lives, so it is declared before
// anything that reads them.
struct SoundFile
{
    std::string folder = tooltest::MakeTempFolder("zn_spectrogram");
    ~SoundFile() { tooltest::RemoveTree(folder); }
    std::string Make(std::string const& name, std::vector<std::string> const& synth, int rate)
    {
        std::string const path = folder + "/" + name;
        // With -n sox reads no input file; the options in front of the path describe the output,
        // and the effect arguments have to follow the path.
        std::vector<std::string> argv{"sox", "-n", "-r", std::to_string(rate), "-c", "1",
                                      "-b",  "32", "-e", "floating-point",     path};
        argv.insert(argv.end(), synth.begin(), synth.end());
        tooltest::RunTool(argv);
        return path;
    }
};

// Callers assert the length right after loading, so a file of the wrong length stops the test
// before its samples are used.
std::unique_ptr<NAudioBuffer> Load(std::string const& path)
{
    auto buffer = std::make_unique<NAudioBuffer>();
    buffer->Load(NStringT<60>(path.c_str()));
    return buffer;
}

// lo and hi are the ends of the level range in dB, passed to the generator as levelRange.
struct ToneCase
{
    char const* name;
    double lo, hi;
};

// Full scale 3 kHz at 48 kHz: every inner column's rows carry the levels of the Hann-windowed
// frames numpy computes from the file, mapped onto the log axis.
TEST(AudioBufferSpectrumBitmap, ToneRowsShowTheLevelsOfTheWindowedFrames)
{
    SoundFile files;
    std::string const path = files.Make("tone.wav", {"synth", "1", "sine", "3000"}, 48000);
    auto buffer = Load(path);
    ASSERT_EQ(buffer->length, 48000);
    int const columns = 12, rows = 1024, first = 0, last = 47999;
    // At 48000 Hz the size is 4096 and one bin is 11.71875 Hz wide, so 3000 Hz falls exactly on
    // bin 256. The peak is then not spread between two bins and can be checked to 0.01 dB; -6.02
    // dB is a magnitude of one half.
    int const N = NAudioBufferSpectrumBitmapGenerator::FFTSizeForRate(48000);
    std::string const magnitudes = files.folder + "/magnitudes.txt";
    tooltest::ToolResult const r = tooltest::CaptureTool(
        {tooltest::kPython, zntest::SourceDir() + "/tests/graphics/spectrogram_oracle.py", path, std::to_string(N),
         std::to_string(columns), std::to_string(first), std::to_string(last), magnitudes});
    ASSERT_EQ(r.status, 0) << r.output;
    double peakDb = 0;
    int peakBin = 0;
    std::istringstream(r.output) >> peakDb >> peakBin;
    EXPECT_NEAR(peakDb, -6.02, 0.01);
    EXPECT_EQ(peakBin, 256);

    // numpy's magnitudes through the log-axis mapping the picture uses: the level of each row.
    NLogScaleConvertor<float> axis;
    // The axis gets 1024 points, one for each picture row, over the three decades from 20 Hz to 20
    // kHz. One row is therefore 3 / 1023 of a decade, which is the tolerance used for the loudest
    // row further down.
    axis.Initialize(N, 1024, 48000.0, 20.0, 20000.0);
    std::vector<std::vector<double>> expectedDb;
    std::ifstream in(magnitudes);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream s(line);
        std::vector<float> bins;
        for (double v; s >> v;)
            bins.push_back(float(v));
        // The script writes N / 2 values a line. The last one is then repeated, so the array
        // handed to the axis has N / 2 + 1 = 2049 entries.
        ASSERT_EQ(int(bins.size()), N / 2);
        bins.push_back(bins.back());
        std::vector<float> points(1024);
        axis.ConvertMagnitudes(bins.data(), points.data(), 0, 0);
        std::vector<double> dB;
        // The lower limit of 1e-15 equals -300 dB and keeps the logarithm finite for a magnitude
        // of 0.
        for (float p : points)
            dB.push_back(20.0 * std::log10(std::max(double(p), 1e-15)));
        expectedDb.push_back(dB);
    }
    ASSERT_EQ(int(expectedDb.size()), columns);

    // The two ranges put the same tone in different parts of the colour map. From -10 to 0 dB the
    // level is 0.398, inside the gradient, where the colour can be turned back into dB. From -140
    // to 0 dB it is 0.957, above the 0.8 where the last colour begins.
    ToneCase const cases[] = {{"10 dB range: the tone in the gradient", -10.0, 0.0},
                              {"default range: the tone in the top fifth is white", -140.0, 0.0}};
    for (ToneCase const& c : cases)
    {
        NAudioBufferSpectrumBitmapGenerator generator;
        generator.firstSample = first;
        generator.lastSample = last;
        generator.levelRange[0] = c.lo;
        generator.levelRange[1] = c.hi;
        NBitmap b(Vi(columns, rows));
        generator.GenerateBitmap(*buffer, b);
        int checked = 0, white = 0;
        for (int col = 1; col + 1 < columns; ++col)
        {
            int loudest = 0;
            for (int row = 0; row < rows; ++row)
            {
                double const dB = expectedDb[size_t(col)][size_t(row)];
                double const level = (dB - c.lo) / (c.hi - c.lo);
                // Rows of expectedDb start at the lowest frequency while bitmap rows start at the
                // top, hence the reversed index.
                NColor const p = b.Pixel(col, rows - 1 - row);
                // The loudest row is updated before the quiet rows are skipped, so it is found
                // among all rows of the column.
                loudest = dB > expectedDb[size_t(col)][size_t(loudest)] ? row : loudest;
                // Below the float transform's own noise the two disagree, and both are far out of sight.
                if (dB < -100.0)
                    continue;
                // Near the two ends of the gradient a tiny difference in level can fall on the
                // other side of the limit. Levels within 0.01 of an end are therefore accepted
                // with any colour.
                if (level <= 0.0)
                    ASSERT_TRUE(SameColour(p, generator.colours[0]) || level > -0.01) << c.name << " row " << row;
                else if (level >= 0.8)
                {
                    ASSERT_TRUE(SameColour(p, generator.colours[4]) || level < 0.81)
                        << c.name << " row " << row << ": " << Text(p);
                    ++white;
                }
                else
                {
                    // The colour is turned back into a level and then into dB, so the tolerance of
                    // 0.1 dB applies to the level shown and not to single colour components.
                    double const shown = LevelOf(generator.colours, p) * (c.hi - c.lo) + c.lo;
                    ASSERT_NEAR(shown, dB, 0.1) << c.name << " column " << col << " row " << row;
                    ++checked;
                }
            }
            // The loudest row lies at 3 kHz: within one step of the log axis.
            EXPECT_NEAR(std::log10(axis.frequencies[size_t(loudest)] / 3000.0), 0.0, 3.0 / 1023.0) << c.name;
        }
        EXPECT_GT(checked + white, 0) << c.name;
        // At least the row at 3 kHz of every inner column.
        EXPECT_GE(c.lo == -10.0 ? checked : white, columns - 2) << c.name;
    }
}

// Half a second at 44100 Hz is 22050 frames. The comparison covers all four components, so the
// lowest level must be (0, 0, 0, 0) and not just some colour with alpha 0.
TEST(AudioBufferSpectrumBitmap, SilenceIsFullyTransparent)
{
    SoundFile files;
    auto buffer = Load(files.Make("silence.wav", {"trim", "0", "0.5"}, 44100));
    ASSERT_EQ(buffer->length, 22050);
    NAudioBufferSpectrumBitmapGenerator generator;
    NBitmap b(Vi(40, 64));
    generator.GenerateBitmap(*buffer, b);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_TRUE(SameColour(b.Pixel(x, y), NColor(0, 0, 0, 0))) << x << ", " << y;
}

// The phase 100 * t + 2000 * t * t gives a frequency of 100 + 4000 * t Hz, which rises from 100 to
// 8100 Hz over the two seconds. Each moment therefore looks different, and a shifted or mirrored
// time axis shows up.
std::unique_ptr<NAudioBuffer> Chirp()
{
    return MakeBuffer(1, 96000, 48000.0, [](int, int i) {
        double const t = i / 48000.0;
        return float(0.7 * std::sin(2 * std::numbers::pi * (100.0 * t + 2000.0 * t * t)));
    });
}

// The first entry of the list must be 1, as that pass stores the picture the others are compared
// with. The width of 101 is divisible by neither 8 nor 3, so the columns cannot be shared out
// evenly. A new generator for each count keeps state from one run out of the next.
TEST(AudioBufferSpectrumBitmap, TheSameBytesWhateverTheTaskCount)
{
    std::vector<float> const noise = zntest::Noise(96000, 5);
    auto buffer = MakeBuffer(1, 96000, 48000.0, [&](int, int i) { return 0.5f * noise[size_t(i)]; });
    NBitmap reference;
    for (int tasks : {1, 8, 3})
    {
        NAudioBufferSpectrumBitmapGenerator generator;
        generator.SetTaskCount(tasks);
        generator.levelRange[0] = -90.0;
        generator.lastSample = 95999;
        NBitmap b(Vi(101, 80));
        generator.GenerateBitmap(*buffer, b);
        if (tasks == 1)
        {
            reference = b;
            continue;
        }
        EXPECT_TRUE(SamePixels(b, reference)) << tasks << " tasks";
    }
    // A picture that shows something, not just transparency.
    int coloured = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 101; ++x)
            coloured += reference.Pixel(x, y).a != 0 ? 1 : 0;
    EXPECT_GT(coloured, 101 * 40);
}

// One generator draws all three pictures, so whatever it keeps must follow the change of
// orientation and size. In the vertical picture time runs from the bottom up and frequency from
// left to right, which is why both indices are reversed in the comparison.
TEST(AudioBufferSpectrumBitmap, VerticalAndSingleColumnPicturesAgreeWithTheHorizontalOne)
{
    auto buffer = Chirp();
    NAudioBufferSpectrumBitmapGenerator generator;
    generator.levelRange[0] = -90.0;
    generator.firstSample = 0;
    generator.lastSample = 90000;
    NBitmap h(Vi(61, 40));
    generator.GenerateBitmap(*buffer, h);
    generator.vertical = true;
    NBitmap v(Vi(40, 61));
    generator.GenerateBitmap(*buffer, v);
    for (int c = 0; c < 61; ++c)
        for (int r = 0; r < 40; ++r)
            ASSERT_TRUE(SameColour(v.Pixel(r, 60 - c), h.Pixel(c, 39 - r))) << c << ", " << r;
    // A time axis of one pixel shows the first sample: column 30 of 61 shows frame 45000.
    generator.vertical = false;
    // The 61 columns include both ends of the range 0 to 90000, so neighbours lie 1500 frames
    // apart and column 30 stands at 45000.
    generator.firstSample = 45000;
    NBitmap one(Vi(1, 40));
    generator.GenerateBitmap(*buffer, one);
    for (int r = 0; r < 40; ++r)
        ASSERT_TRUE(SameColour(one.Pixel(0, r), h.Pixel(30, r))) << r;
}

TEST(AudioBufferSpectrumBitmap, EmptyBuffersGiveTransparencyAndEmptyBitmapsFail)
{
    NAudioBuffer framesless;
    framesless.Create(2, 48000.0, 0, 1);
    // These buffers hold samples other than zero, so a transparent picture can only come from the
    // rate of 0 or NaN and not from silence.
    auto rateless = MakeBuffer(1, 1000, 0.0, [](int, int i) { return float(i % 7) * 0.1f; });
    auto nanRate = MakeBuffer(1, 1000, std::nan(""), [](int, int i) { return float(i % 7) * 0.1f; });
    NAudioBufferSpectrumBitmapGenerator generator;
    for (NAudioBuffer* empty : {&framesless, rateless.get(), nanRate.get()})
    {
        // The bitmap is not filled first, so the generator itself has to write the transparency.
        NBitmap b(Vi(8, 8));
        generator.GenerateBitmap(*empty, b);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_TRUE(SameColour(b.Pixel(x, y), NColor(0, 0, 0, 0)));
    }
    auto buffer = Chirp();
    NBitmap empty;
    tooltest::ExpectError([&] { generator.GenerateBitmap(*buffer, empty); }, "Bitmap is not initialized.", 0);
}

// The first drawing runs before the counter starts and lets the generator set up what it needs.
// The second keeps the size, rate and task count but moves the first sample, so it has to compute
// a different picture without allocating.
TEST(AudioBufferSpectrumBitmap, ARedrawAllocatesNothing)
{
    auto buffer = Chirp();
    NAudioBufferSpectrumBitmapGenerator generator;
    generator.SetTaskCount(4);
    generator.lastSample = 95999;
    NBitmap b(Vi(200, 100));
    generator.GenerateBitmap(*buffer, b);
    zntest::AllocationScope scope;
    generator.firstSample = 1000;
    generator.GenerateBitmap(*buffer, b);
    EXPECT_EQ(scope.Count(), 0);
}
} // namespace
