/*
 * Tests the colour operations one pixel at a time, both through the step that takes a source
 * colour and through the one that takes a coverage. A table of hand-checked values covers single
 * pixels, and FillCase then draws an operation over full ramps, whose MD5 digest is compared with
 * the one a Python script computes for the same ramps. When a digest differs, the script runs
 * again for that case and delivers its raw bytes, so that the first wrong pixel can be named. The
 * ramps here and in the script must be changed together. Dispatch's range and the parsing of names
 * are checked as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "base/streams/NHashStream.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NColorOp.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// One pixel through ProcessPixel: destination d, source colour c, drawer alpha.
template <class Op>
NColor Pixel(NColor d, NColor c, uint8_t alpha)
{
    // A 1 x 1 bitmap is enough, because the step gets the source colour directly; the target also
    // fills the source bitmap's place in the call. The drawer's alpha is separate from the alpha
    // of c, and the table varies both.
    NBitmap target(NVector2DT<int>(1, 1));
    target.Pixel(0, 0) = d;
    Op{NColor(255, 255, 255, alpha)}.ProcessPixel(target, 0, 0, c, target, 0.0f, 0.0f);
    return target.Pixel(0, 0);
}

// One pixel through ProcessShapePixel: destination d, colour k at a coverage.
template <class Op>
NColor Shape(NColor d, NColor k, uint8_t coverage)
{
    // Here no source colour is passed: the operation's own colour k is drawn, its alpha acts as
    // the weight, and the coverage comes on top.
    NBitmap target(NVector2DT<int>(1, 1));
    target.Pixel(0, 0) = d;
    Op{k}.ProcessShapePixel(target, 0, 0, coverage, 0);
    return target.Pixel(0, 0);
}

NColor Grey(uint8_t v, uint8_t a = 255)
{
    return NColor(v, v, v, a);
}

// The same ramps the reference script builds.
void FillCase(NBitmap& target, int op, int weight, int destAlpha, bool shape)
{
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            target.Pixel(x, y) = NColor(uint8_t(x), uint8_t(x + 85), uint8_t(x * 5 + 7), uint8_t(destAlpha));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            // Changes only with y, while the destination changes only with x, so each column and
            // row form one pair of inputs. Row 10 gives (10, 31, 245).
            NColor const c(uint8_t(y), uint8_t(y * 3 + 1), uint8_t(255 - y), 255);
            // For shapes the ramp colour is the operation's own, with the weight as its alpha. For
            // pixels the operation is white with that alpha, and the ramp colour is passed as the
            // opaque source.
            NColorOp::Dispatch(op, shape ? NColor(c.r, c.g, c.b, uint8_t(weight)) : NColor(255, 255, 255, uint8_t(weight)),
                               [&](auto functor) {
                                   // For a fixed y, x ^ y takes each value from 0 to 255 once, so
                                   // every row runs through all coverages.
                                   if (shape)
                                       functor.ProcessShapePixel(target, x, y, uint8_t((x ^ y) & 255), 0);
                                   else
                                       functor.ProcessPixel(target, x, y, c, target, 0.0f, 0.0f);
                               });
        }
}

std::string Md5(NBitmap const& bitmap)
{
    NMD5Stream md5;
    // The cast comes first, so the byte count is multiplied in 64 bits.
    md5.Write(bitmap.pixels, (long long)bitmap.GetWidth() * bitmap.GetHeight() * 4);
    // The hash has to be finished before it is written out, and the stream must go back to its
    // start before the 16 bytes can be read.
    md5.Finalize();
    NMemoryStream out;
    md5.WriteHash(out);
    out.Seek(0, NStream::FromBeginning);
    unsigned char digest[16];
    EXPECT_EQ(out.Read(digest, 16), 16);
    std::string hex;
    char two[3];
    for (unsigned char b : digest)
    {
        // Two digits with a leading zero, so 10 becomes 0a. The result is compared as text with
        // the script's digest, so length and letter case matter.
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

std::string Oracle()
{
    return zntest::SourceDir() + "/tests/graphics/colorops_oracle.py";
}
} // namespace

TEST(NColorOp, TheTablesKnownAnswers)
{
    using namespace NColorOp;
    // The results are computed while the table is built. Some rows pin the rounding: 255 at weight
    // 128 over 0 must give 127, though the exact value is 128. Screen of 128 and 128 is 128 + 128
    // - 64 = 192. Difference is source minus destination held at 0, so 100 against 150 gives 0 and
    // 150 against 100 gives 50.
    struct Case
    {
        char const* name;
        NColor got, expected;
    } const cases[] = {
        {"AlphaBlend 128 over 0", Shape<AlphaBlendOp>(Grey(0), Grey(255, 128), 255), Grey(127)},
        {"AlphaBlend 128 of 0 over 255", Shape<AlphaBlendOp>(Grey(255), Grey(0, 128), 255), Grey(126)},
        {"AlphaBlend opaque copies", Pixel<AlphaBlendOp>(Grey(9, 33), NColor(1, 2, 3, 255), 255), NColor(1, 2, 3, 33)},
        {"Screen", Pixel<ScreenOp>(Grey(128), Grey(128), 255), Grey(192)},
        {"Modulate", Pixel<ModulateOp>(Grey(128), Grey(128), 255), Grey(64)},
        {"Combine over 64", Pixel<CombineOp>(Grey(64), Grey(128), 255), Grey(64)},
        {"Combine over 192", Pixel<CombineOp>(Grey(192), Grey(128), 255), Grey(192)},
        {"Difference 100/150", Pixel<DifferenceOp>(Grey(150), Grey(100), 255), Grey(0)},
        {"Difference 150/100", Pixel<DifferenceOp>(Grey(100), Grey(150), 255), Grey(50)},
        {"IncContrast C 0, 200", Pixel<IncContrastOp>(Grey(200), Grey(0), 255), Grey(255)},
        {"IncContrast C 0, 100", Pixel<IncContrastOp>(Grey(100), Grey(0), 255), Grey(0)},
        {"IncContrast C 255", Pixel<IncContrastOp>(NColor(3, 130, 250, 255), Grey(255), 255), NColor(3, 130, 250, 255)},
        {"DecContrast C 0", Pixel<DecContrastOp>(NColor(3, 130, 250, 255), Grey(0), 255), Grey(127)},
        {"DecContrast C 128", Pixel<DecContrastOp>(Grey(200), Grey(128), 255), Grey(163)},
        {"LightenByContrast full", Pixel<LightenByContrastOp>(Grey(3), Grey(255), 255), Grey(255)},
        {"DarkenByContrast full", Pixel<DarkenByContrastOp>(Grey(250), Grey(0), 255), Grey(0)},
        {"LightenByContrast weight 0", Pixel<LightenByContrastOp>(Grey(77), Grey(255), 0), Grey(77)},
        {"DarkenByContrast weight 0", Pixel<DarkenByContrastOp>(Grey(77), Grey(0), 0), Grey(77)},
        // Source alpha 0: nothing changes, except Copy, and Overlay and Average over alpha 0.
        {"AlphaBlend source alpha 0", Pixel<AlphaBlendOp>(Grey(9, 40), Grey(200, 0), 255), Grey(9, 40)},
        {"Add source alpha 0", Pixel<AddOp>(Grey(9, 40), Grey(200, 0), 255), Grey(9, 40)},
        {"Lighten source alpha 0", Pixel<LightenOp>(Grey(9, 40), Grey(200, 0), 255), Grey(9, 40)},
        {"Copy source alpha 0", Pixel<CopyOp>(Grey(9, 40), NColor(1, 2, 3, 0), 255), NColor(1, 2, 3, 0)},
        {"Overlay over alpha 0", Pixel<OverlayOp>(Grey(9, 0), NColor(1, 2, 3, 0), 255), NColor(1, 2, 3, 0)},
        {"Overlay over alpha 40", Pixel<OverlayOp>(Grey(9, 40), NColor(1, 2, 3, 0), 255), Grey(9, 40)},
        {"Average over alpha 0", Pixel<AverageOp>(Grey(9, 0), NColor(1, 2, 3, 0), 255), NColor(1, 2, 3, 0)},
        {"drawer alpha 0", Pixel<ScreenOp>(Grey(9, 40), Grey(200), 0), Grey(9, 40)},
    };
    for (Case const& c : cases)
    {
        EXPECT_TRUE(c.got == c.expected) << c.name << ": got " << int(c.got.r) << "," << int(c.got.g) << ","
                                         << int(c.got.b) << "," << int(c.got.a);
    }
    // Numbers 0 and 27 lie just outside the range and must be refused without a call; 26 is the
    // last valid one. The count of 1 shows that only it reached the functor.
    int calls = 0;
    EXPECT_FALSE(NColorOp::Dispatch(0, Grey(1), [&](auto) { ++calls; }));
    EXPECT_FALSE(NColorOp::Dispatch(27, Grey(1), [&](auto) { ++calls; }));
    EXPECT_TRUE(NColorOp::Dispatch(26, Grey(1), [&](auto) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(NColorOp, NamesParse)
{
    EXPECT_EQ(NColorOp::ParseString(NStringT<60>("screen")), NColorOp::Screen);
    // Unknown text falls back to AlphaBlend, not to None, which has to be named.
    EXPECT_EQ(NColorOp::ParseString(NStringT<60>("no such op")), NColorOp::AlphaBlend);
    EXPECT_EQ(NColorOp::ParseString(NStringT<60>("None")), NColorOp::None);
    // Each name must lead back to its own number, which also rules out two operations sharing a
    // name.
    for (int op = 0; op < NColorOp::Count; ++op)
        EXPECT_EQ(NColorOp::ParseString(NStringT<60>(NColorOp::Names[op])), op) << NColorOp::Names[op];
}

// Every operation, weight and destination alpha over 256 x 256 ramps of destination and
// operation bytes, both pixel steps, against the independent reference byte for byte.
TEST(NColorOp, EveryOperationEqualsTheReferenceOverRamps)
{
    tooltest::ToolResult const digests = tooltest::CaptureStdout({tooltest::kPython, Oracle(), "digests"});
    ASSERT_EQ(digests.status, 0) << digests.output;
    std::istringstream lines(digests.output);
    int op, weight, destAlpha, cases = 0;
    std::string mode, digest;
    NBitmap target(NVector2DT<int>(256, 256));
    // Reading ends at the first line that does not parse, so broken or empty output leaves the
    // loop silently; the count after it catches that.
    while (lines >> op >> weight >> destAlpha >> mode >> digest)
    {
        ++cases;
        // Every pixel is written again, so one bitmap can serve for all cases.
        FillCase(target, op, weight, destAlpha, mode == "shape");
        if (Md5(target) == digest)
            continue;
        // Show the first pixel that differs.
        tooltest::ToolResult const bytes =
            tooltest::CaptureStdout({tooltest::kPython, Oracle(), "case", std::to_string(op), std::to_string(weight),
                                     std::to_string(destAlpha), mode});
        ASSERT_EQ(bytes.status, 0) << bytes.output;
        ASSERT_EQ(bytes.output.size(), 256u * 256u * 4u);
        auto const* ours = target.pixels;
        size_t i = 0;
        while (i < bytes.output.size() && uint8_t(bytes.output[i]) == ours[i])
            ++i;
        // Records the failure and goes on, so a single run reports every differing case. For i =
        // 1030 the pixel is 257, that is (1, 1), byte 2.
        ADD_FAILURE() << NColorOp::Names[op] << " weight " << weight << " destination alpha " << destAlpha << " "
                      << mode << ": pixel (" << (i / 4) % 256 << ", " << (i / 4) / 256 << ") byte " << i % 4
                      << " is " << int(ours[i]) << ", the reference " << int(uint8_t(bytes.output[i]));
    }
    // 26 operations, 7 weights, 3 destination alphas and 2 steps make 1092 cases. A change to the
    // script's lists needs a change here.
    EXPECT_EQ(cases, 26 * 7 * 3 * 2);
}
