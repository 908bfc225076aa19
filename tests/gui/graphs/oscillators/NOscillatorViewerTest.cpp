// The oscillator viewer painted into a bitmap: the curve of the sine shape against numpy,
// the play-position marker, the custom-sample note and the narrow-area rule; and the
// read-out it uses, whose single amount serves every sample (limited to 0..1, as the
// transforms blow up beyond it).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/generators/NOscillatorReadout.h"
#include "dsp/generators/NOscillatorTransformation.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/graphs/oscillators/NOscillatorViewer.h"
#include "tests/gui/graphs/oscillators/NOscillatorEditorTestDesk.h"

namespace
{
using oscillatoreditortest::Desk;

// The viewer painted over opaque black into a bitmap of its client size.
struct ViewerRig
{
    // The viewer is handed the rig's own oscillator and keeps pointers into this object, so a rig
    // is built in place and stays there while it is used.
    explicit ViewerRig(Desk& d, int width = 400, int height = 170)
        : viewer(*d.window, NStringT<60>("Viewer"), oscillator), w(width), h(height)
    {
        // Right and bottom are inclusive here, so a 400 x 170 rig gets the rectangle 0, 0, 399,
        // 169 and the viewer can reach each pixel of the bitmap.
        viewer.clientRect = NRectT<int>(0, 0, width - 1, height - 1);
        // The phase is read through a pointer to the edited settings, so it has to point at the
        // oscillator of this rig and not at a temporary.
        viewer.phase = &oscillator.edited.Phase;
        style = d.window->GetWindowStyle();
    }
    // Each call starts from a new black bitmap. Two calls on one rig therefore differ only by what
    // was changed on the oscillator between them, and a pixel of intensity 0 shows no visible
    // drawing.
    NBitmap Paint()
    {
        NBitmap picture(NVector2DT<int>(w, h));
        picture.Fill(NColor(0, 0, 0, 255));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&viewer, style, &picture);
        viewer.Paint(drawer);
        return picture;
    }
    // Declared before the viewer because members are built in declaration order and the viewer's
    // constructor takes the oscillator. Destruction runs the other way round, so the viewer goes
    // first.
    NOscillator oscillator;
    NOscillatorViewer viewer;
    NStyle* style = nullptr;
    int w, h;
};

// Sum of the three channels, 0 to 765. Alpha is left out, and two different colours with equal
// sums count as the same.
int Intensity(NColor c)
{
    return int(c.r) + int(c.g) + int(c.b);
}

// Returns the columns in rising order and each one once, as the inner loop stops at the first
// differing row. Both pictures must have the same size, because b is read at the coordinates of a.
std::vector<int> DifferingColumns(NBitmap const& a, NBitmap const& b)
{
    std::vector<int> columns;
    for (int x = 0; x < a.GetWidth(); ++x)
        for (int y = 0; y < a.GetHeight(); ++y)
            if (Intensity(a.Pixel(x, y)) != Intensity(b.Pixel(x, y)))
            {
                columns.push_back(x);
                break;
            }
    return columns;
}

// Rows as the viewer's centre and half-height give them, checked against numpy's sine.
char const* const kSineCheck = R"(import sys
import numpy as np
lines = sys.stdin.read().split()
columns, count, half, centre = int(lines[0]), int(lines[1]), int(lines[2]), int(lines[3])
rows = np.array([float(v) for v in lines[4:]])
if rows.size != columns or columns < 100:
    print('%d columns measured, %d expected' % (rows.size, columns))
    sys.exit(1)
expected = centre - np.sin(2.0 * np.pi * np.arange(columns) / count) * half
worst = np.max(np.abs(rows - expected))
if worst > 1.0:
    j = int(np.argmax(np.abs(rows - expected)))
    print('column %d: row %.2f, numpy %.2f' % (j, rows[j], expected[j]))
    sys.exit(1)
print('checked %d columns, worst %.3f' % (columns, worst))
)";
} // namespace

// The test measures the painted row of the curve in each column and lets numpy judge it. Column j
// should lie at centre - sin(2 * pi * j / count) * half, and one row of deviation is allowed for
// rounding and antialiasing.
TEST(OscillatorViewer, TheSineCurveLiesOnNumpysSineInEveryColumn)
{
    Desk d;
    ViewerRig rig(d);
    rig.oscillator.edited.Shape = NOscillator::Sine;
    NBitmap const picture = rig.Paint();
    // The client rectangle's right and bottom are inclusive: W = right - left - 2.
    int const w = rig.w - 1 - 2, h = rig.h - 1 - 2;
    // With the default 400 x 170 these give w = 397, h = 167, count = 390, half = 80 and centre =
    // 84, so the full sine swings between rows 4 and 164. All of it is integer arithmetic.
    int const count = w - 7, half = (h - 7) / 2, centre = rig.h - 1 - 1 - 4 - half;
    // The brightest pixel of the whole picture sets the scale for the threshold below, so the test
    // does not depend on the colours of the style.
    int brightest = 0;
    for (int y = 0; y < rig.h; ++y)
        for (int x = 0; x < rig.w; ++x)
            brightest = std::max(brightest, Intensity(picture.Pixel(x, y)));
    std::ostringstream measured;
    // The outline ends at its last vertex: the columns before it are measured.
    int const measuredCount = count - 1;
    // The four numbers of the first line are read by position in the script, followed by one row
    // per column. Their order must match the script's.
    measured << measuredCount << " " << count << " " << half << " " << centre << "\n";
    for (int j = 0; j < measuredCount; ++j)
    {
        // The outline is brighter than the fill and the centre line together: the middle
        // of the column's run above that is the curve.
        int const x = 5 + j;
        // A steep or thick outline covers several rows of a column. The mean of these rows is
        // taken as its position, for example rows 40, 41 and 42 give 41.
        double sum = 0.0;
        int n = 0;
        // At least 65 percent of the brightest pixel, compared in integers: with a brightest of
        // 600, a pixel needs 390.
        for (int y = 0; y < rig.h; ++y)
            if (Intensity(picture.Pixel(x, y)) * 100 >= brightest * 65)
            {
                sum += y;
                ++n;
            }
        // Has to end the test, since the next line divides by n.
        ASSERT_GT(n, 0) << "column " << x;
        measured << sum / n << "\n";
    }
    std::string const input = measured.str();
    // The script exits with 1 on a wrong column count or a deviation above one row, and its
    // printed line names the worst column, which is why the output goes into the failure message.
    tooltest::ToolResult const check = tooltest::RunPython(kSineCheck, {}, tooltest::Bytes(input.begin(), input.end()));
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(OscillatorViewer, MarkerTextAndNarrowAreas)
{
    Desk d;
    // The flag is shared by all oscillators, so it is put back at its former value further down.
    // Only EXPECT checks stand in between, so a failed one does not return early and leave the
    // flag changed for other tests.
    bool const savedShow = NOscillator::ShowHighlightPosition;
    NOscillator::ShowHighlightPosition = true;
    struct Row
    {
        char const* name;
        double position;
        // The columns that may differ once the marker is drawn. Position 0.5 gives 5 + 0.5 * 390 =
        // 200, and an empty list means that both pictures are equal.
        std::vector<int> columns;
    } const rows[] = {
        // x = 5 + 0.25 * (399 - 9) = 102.5, rounded to 103.
        {"2.25 is drawn at a quarter", 2.25, {103}},
        {"0.5 is drawn in the middle", 0.5, {200}},
        {"a negative position draws nothing", -1.0, {}},
    };
    for (Row const& r : rows)
    {
        ViewerRig rig(d);
        // The picture without a marker comes from the same rig, so the curve, fill and centre line
        // cancel out in the comparison.
        rig.oscillator.PlayPosition = -1.0;
        NBitmap const without = rig.Paint();
        rig.oscillator.PlayPosition = r.position;
        NBitmap const with = rig.Paint();
        EXPECT_EQ(DifferingColumns(without, with), r.columns) << r.name;
    }
    NOscillator::ShowHighlightPosition = false;
    {
        // Position 0.5 would change column 200 if the global switch were ignored.
        ViewerRig rig(d);
        rig.oscillator.PlayPosition = 0.5;
        NBitmap const hidden = rig.Paint();
        rig.oscillator.PlayPosition = -1.0;
        EXPECT_TRUE(DifferingColumns(hidden, rig.Paint()).empty()) << "switched off globally";
    }
    NOscillator::ShowHighlightPosition = savedShow;

    // The custom sample's note is red, at the top.
    {
        ViewerRig rig(d);
        // A rising ramp as the custom sample: index 0 gives -1, index 4096 gives 0 and the last
        // one just under 1.
        std::vector<float> sample(8192);
        for (size_t i = 0; i < sample.size(); ++i)
            sample[i] = float(i) / 4096.0f - 1.0f;
        rig.oscillator.LoadCustomSample(sample.data(), int(sample.size()));
        // Painted before the depth is set. The red of the second picture can then be put down to
        // the depth alone and not to the loaded sample.
        NBitmap const plain = rig.Paint();
        rig.oscillator.edited.CustomSampleDepth = 0.5;
        NBitmap const noted = rig.Paint();
        int red = 0, lowest = 0;
        for (int y = 0; y < rig.h; ++y)
            for (int x = 0; x < rig.w; ++x)
            {
                NColor const b = noted.Pixel(x, y);
                // Reddish means that red exceeds both green and blue by more than 40, so grey and
                // white pixels do not count however bright they are.
                if (int(b.r) > int(b.g) + 40 && int(b.r) > int(b.b) + 40)
                {
                    ++red;
                    lowest = std::max(lowest, y);
                }
                NColor const a = plain.Pixel(x, y);
                EXPECT_FALSE(int(a.r) > int(a.g) + 40 && int(a.r) > int(a.b) + 40) << "red without the note";
            }
        // The count is checked along with the position below, because lowest stays 0 and would
        // pass by itself if no red pixel were found.
        EXPECT_GT(red, 20) << "changed pixels up to row " << lowest;
        EXPECT_LT(lowest, rig.h / 2) << "the note stands at the top";
    }

    // Narrower than 10 or lower than 11 pixels: only the centre line.
    struct Narrow
    {
        int w, h;
    } const narrow[] = {{9, 170}, {400, 10}};
    for (Narrow const& n : narrow)
    {
        ViewerRig rig(d, n.w, n.h);
        NBitmap const picture = rig.Paint();
        // The centre row from the inclusive client rectangle: height 170 gives 169 / 2 = 84 and
        // height 10 gives 9 / 2 = 4. Each row but this one must have stayed black.
        int const mid = (1 + n.h - 2) / 2;
        for (int y = 0; y < n.h; ++y)
            for (int x = 0; x < n.w; ++x)
            {
                if (y != mid)
                {
                    EXPECT_EQ(Intensity(picture.Pixel(x, y)), 0) << n.w << "x" << n.h << " at " << x << "," << y;
                }
            }
    }
}

namespace
{
// A wave table with wrapped guard points around it: one before the first point and two after the
// last. The interpolator points into the array of this same object, so a copy would still refer to
// the original's array.
struct ReadoutTable
{
    ReadoutTable()
    {
        for (int i = 0; i < NOscillator::kPoints; ++i)
            t[i + 1] = float(std::sin(2.0 * M_PI * i / NOscillator::kPoints) + 0.3 * std::cos(6.0 * M_PI * i / 8192.0));
        // The guards are copied after the loop has filled the points. Seen from in.table, index -1
        // equals the last point, and indices kPoints and kPoints + 1 equal points 0 and 1, so
        // neighbours can be read across the seam.
        t[0] = t[NOscillator::kPoints];
        t[NOscillator::kPoints + 1] = t[1];
        t[NOscillator::kPoints + 2] = t[2];
        in.table = t + 1;
    }
    float t[NOscillator::kPoints + 3];
    NOscillatorInterpolator in;
};
} // namespace

TEST(OscillatorViewer, ReadoutUsesOneLimitedAmountForEverySample)
{
    ReadoutTable table;
    // The increment is 1/391, so 7 samples stay within one period, 391 make one full period and
    // 1500 run through almost four, which takes the phase over the wrap several times.
    for (int count : {7, 391, 1500})
    {
        double const phase = 0.3, increment = 1.0 / 391.0;
        std::vector<float> plain(count), viaType0(count);
        double const e0 = NOsc_GetFrom01(table.in, plain.data(), phase, increment, count);
        // Kind 0 must ignore the amount of 0.7 and match the plain read-out bit for bit, in the
        // samples and in the returned value.
        double const e1 = NOscillatorTransformation::ProcessSamples(table.in, 0, viaType0.data(), phase, increment, 0.7,
                                                                    0.0, count, 0);
        EXPECT_EQ(plain, viaType0) << count;
        EXPECT_EQ(e0, e1) << count;

        std::vector<float> positions(count);
        // The positions are the common input of the direct calls below, and the returned end is
        // what ProcessSamples must also return for the other kinds, within 1e-6.
        double const end = NOsc_GeneratePositions(positions.data(), phase, increment, count);
        for (int kind = 1; kind < NOscillatorTransformation::kKindCount; ++kind)
            for (float amount : {1.5f, -0.25f, 0.4f})
            {
                // The tolerance is 2e-3 for values up to 1 and grows with larger ones: a direct
                // value of 5 allows 0.01.
                std::vector<float> out(count), direct(count);
                double const e = NOscillatorTransformation::ProcessSamples(table.in, kind, out.data(), phase, increment,
                                                                           amount, 0.0, count, 0);
                // 1.5 becomes 1, -0.25 becomes 0 and 0.4 stays. The read-out gets the raw amount
                // and must arrive at the same result by its own limiting.
                float const limited = std::clamp(amount, 0.0f, 1.0f);
                // The amount pointer covers a single float here and goes with the argument 30. The
                // ramp further down passes 0 with one amount per sample, so the two must not be
                // mixed.
                NOscillatorTransformation::ProcessSamplesByIndices(table.in, kind, direct.data(), positions.data(),
                                                                   &limited, 30, count, 0);
                // The read-out makes its positions in blocks from a double phase: float noise apart.
                for (int i = 0; i < count; ++i)
                    ASSERT_NEAR(out[i], direct[i], 2e-3 * std::max(1.0, std::fabs(double(direct[i]))))
                        << "kind " << kind << " amount " << amount << " at " << i;
                EXPECT_NEAR(e, end, 1e-6);
            }

        // A ramp's amounts are limited to 0..1 one by one.
        std::vector<float> ramp(count), rampDirect(count), amounts(count);
        // The ramp starts and ends outside the range. For 7 samples the raw values run from -0.5
        // in steps of 2/7 to about 1.21, so the first two are limited to 0 and the last to 1.
        for (int i = 0; i < count; ++i)
            amounts[i] = std::clamp(float(-0.5 + i * (2.0 / count)), 0.0f, 1.0f);
        // Start and step go in unlimited. Limiting only the start would give 0 + i * step and
        // raise the amounts too early.
        NOscillatorTransformation::ProcessSamples(table.in, 11, ramp.data(), phase, increment, -0.5, 2.0 / count, count,
                                                  0);
        NOscillatorTransformation::ProcessSamplesByIndices(table.in, 11, rampDirect.data(), positions.data(),
                                                           amounts.data(), 0, count, 0);
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(ramp[i], rampDirect[i], 1e-4f) << i;
    }
}
