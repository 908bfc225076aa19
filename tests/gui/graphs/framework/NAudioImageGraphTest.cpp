// The audio image graph: what it hands the picture renderers for the view, when it rebuilds
// its picture, how it paints it and the length text. Its waveform and spectrogram pictures
// are compared with golden PNGs; regenerate them after a reviewed change with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='AudioImageGraph*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "graphics/NAudioBufferBitmap.h"
#include "graphics/NBitmap.h"
#include "gui/graphs/framework/NAudioImageGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/graphics/NTextTestSupport.h"
#include "tests/gui/graphs/NGraphPaintRig.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using Vi = NVector2DT<int>;
using grapheditortest::Canvas;
using grapheditortest::Rig;

// The edges are inclusive: columns 10 to 209 make 200 and rows 8 to 107 make 100. Pictures for
// this field are therefore expected at 200 x 100, and a 220 x 120 canvas leaves a margin on all
// four sides.
NRectT<int> const kField(10, 8, 209, 107); // 200 x 100

// The software drawer with a real font that also keeps every text it is asked to write.
class TextCanvas : public Canvas
{
public:
    // The recorder draws with the style and into the bitmap that the base class has already built,
    // and it holds a reference to texts.
    TextCanvas(int w, int h) : Canvas(w, h), recorder(&style, &bitmap, texts)
    {
        // The font system is started before the font is loaded; the destructor undoes both in
        // reverse order.
        NFont::Init();
        texttest::LoadFont(style.font, texttest::kDejaVuSans, 12);
    }
    ~TextCanvas()
    {
        // The style belongs to the base class and is destroyed only after this body has run, so
        // its font is cleared by hand while the font system is still up.
        style.font.Clear();
        NFont::Close();
    }

    class Recorder : public NDrawerUsingStyle<NDrawerToNBitmap>
    {
    public:
        Recorder(NStyleLookup* lookup, NBitmap* into, std::vector<std::string>& seen)
            : NDrawerUsingStyle<NDrawerToNBitmap>(nullptr, lookup, into), kept(seen)
        {
        }
        // Keeps the text, then forwards the call unchanged, so the letters still reach the bitmap
        // and become part of the golden pictures.
        void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment,
                                NColor color, NColorOp::Enum op) override
        {
            kept.push_back(Narrow(text));
            NDrawerUsingStyle<NDrawerToNBitmap>::AlignedTextOutCore(font, r, text, alignment, color, op);
        }
        std::vector<std::string>& kept;
    };

    // Grows with each text written and is never cleared, so a test case that checks the exact list
    // needs a canvas of its own.
    std::vector<std::string> texts;
    Recorder recorder;
};

// A repeatable test signal: a sine with a little noise on top. Channel 0 has amplitude 0.8 and a
// period of about 3142 frames, channel 1 has 0.4 and half that period, so mixing up the channels
// changes the picture.
std::unique_ptr<NAudioBuffer> MakeBuffer(int channels, int frames, double rate)
{
    auto buffer = std::make_unique<NAudioBuffer>();
    buffer->Create(channels, rate, frames, 1);
    // At most 200000 noise values are made; a longer buffer repeats them through the modulo below.
    std::vector<float> const noise = zntest::Noise(frames > 200000 ? 200000 : frames, 21);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer->channelData[c][i] =
                float((c == 0 ? 0.8 : 0.4) * std::sin(i * 0.002 * (c + 1))) + 0.1f * noise[size_t(i) % noise.size()];
    return buffer;
}

// The sizes are compared before the memory, since memcmp reads width x height x 4 bytes from both.
// A picture without pixels equals nothing, so two empty ones do not pass as a match.
bool SamePixels(NBitmap const& a, NBitmap const& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetPixels() != nullptr &&
           std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 4) == 0;
}

// Transparent white, the ground a waveform is drawn on. The colour matters even at alpha 0,
// because SamePixels compares all four bytes.
NBitmap Blank(int w, int h)
{
    NBitmap b(Vi(w, h));
    b.Fill(NColor(255, 255, 255, 0));
    return b;
}

struct LengthCase
{
    char const* name;
    int frames;
    double rate;
    char const* text;
};

TEST(AudioImageGraph, WritesTheBufferLengthInSecondsAndMilliseconds)
{
    // The text is frames / rate with three decimals: 44099 / 44100 = 0.99998 rounds up to 1.000, 1
    // / 48000 = 0.00002 rounds down to 0.000, and 50400 / 48000 keeps its zeros as 1.050.
    LengthCase const cases[] = {
        {"a second at 44.1 kHz", 44100, 44100.0, "1.000"},
        {"three minutes at 48 kHz", 180 * 48000, 48000.0, "180.000"},
        {"half a second", 22050, 44100.0, "0.500"},
        {"rounded to the nearest millisecond", 44099, 44100.0, "1.000"},
        {"one frame", 1, 48000.0, "0.000"},
        {"milliseconds keep three digits", 48000 + 2400, 48000.0, "1.050"},
    };
    for (LengthCase const& c : cases)
    {
        NAudioBuffer buffer;
        buffer.Create(1, c.rate, c.frames, 1);
        Rig rig(kField);
        NAudioImageGraph graph;
        graph.buffer = &buffer;
        graph.imageFlags |= NAudioImageGraph::kShowLength;
        TextCanvas canvas(220, 120);
        graph.Paint(rig.editor, canvas.recorder);
        // Comparing whole lists also checks that the length is written exactly once.
        EXPECT_EQ(canvas.texts, std::vector<std::string>{c.text}) << c.name;
    }
    // Without the flag nothing is written.
    NAudioBuffer buffer;
    buffer.Create(1, 44100.0, 44100, 1);
    Rig rig(kField);
    NAudioImageGraph graph;
    graph.buffer = &buffer;
    TextCanvas canvas(220, 120);
    graph.Paint(rig.editor, canvas.recorder);
    EXPECT_TRUE(canvas.texts.empty());
}

TEST(AudioImageGraph, RebuildsThePictureOncePerZoomOrFieldChange)
{
    auto buffer = MakeBuffer(1, 20000, 48000.0);
    Rig rig(kField);
    NAudioImageGraph graph;
    graph.buffer = buffer.get();
    Canvas canvas(220, 120);
    // A marked pixel survives repaints that only stretch the kept picture.
    auto mark = [&] { graph.bitmap.Pixel(3, 3) = NColor(1, 2, 3, 4); };
    auto marked = [&] {
        NColor const p = graph.bitmap.Pixel(3, 3);
        return p.r == 1 && p.g == 2 && p.b == 3 && p.a == 4;
    };
    // The first paint builds the picture, so it has to come before any mark(), which needs a pixel
    // to write to.
    graph.Paint(rig.editor, canvas.drawer);
    ASSERT_EQ(graph.bitmap.GetSize(), Vi(200, 100));
    // A flag still set here would make the plain repaints below rebuild.
    EXPECT_EQ(graph.imageFlags & NAudioImageGraph::kRebuild, 0);
    struct
    {
        char const* name;
        // The steps run in order on one graph and editor, and each starts from the state the last
        // one left: "the same field again" means the enlarged field of the step before.
        std::function<void()> change;
        bool rebuilds;
    } const steps[] = {
        {"a plain repaint", [] {}, false},
        {"another plain repaint", [] {}, false},
        {"a zoom", [&] { graph.Zoomed(rig.editor); }, true},
        {"the repaint after it", [] {}, false},
        {"a view change with its zoom call",
         [&] {
             rig.editor.ViewMinX.Get() = 0.25;
             graph.Zoomed(rig.editor);
         },
         true},
        {"a larger field", [&] { rig.editor.FieldRect = NRectT<int>(10, 8, 219, 107); }, true},
        {"the same field again", [] {}, false},
    };
    for (auto const& s : steps)
    {
        // Set anew for each step, because a rebuild in the step before has wiped it.
        mark();
        s.change();
        graph.Paint(rig.editor, canvas.drawer);
        EXPECT_EQ(!marked(), s.rebuilds) << s.name;
    }
}

// Each case renders the expected picture directly with the sample and value range the view should
// give, then compares it byte for byte with the graph's own.
TEST(AudioImageGraph, HandsTheViewAndChannelToTheWaveform)
{
    auto buffer = MakeBuffer(2, 50000, 48000.0);
    int const n = buffer->length;
    // An own colour with alpha above 0 draws the channel in that colour instead of a hue for each
    // channel.
    NColor const own(200, 100, 50, 255);
    struct
    {
        char const* name;
        double minX, maxX, minY, maxY;
        int channel;
        NAudioBuffer::BitmapTransformation::Enum transformation;
        // Both sample indices are inclusive. With n = 50000 a view from 0.1 to 0.2 gives 5000 to
        // 10000, while an end at 1 or beyond stops at 49999.
        int first, last;
        // Without a transformation the Y view 0..1 is spread over -1..1, so 0.25..0.75 becomes
        // -0.5..0.5. With Abs it is passed on as it is.
        double low, high;
    } const cases[] = {
        {"the whole buffer", 0, 1, 0, 1, 0, NAudioBuffer::BitmapTransformation::None, 0, n - 1, -1, 1},
        {"the right half starts at n / 2", 0.5, 1, 0, 1, 0, NAudioBuffer::BitmapTransformation::None, n / 2, n - 1, -1,
         1},
        {"a view past both ends is clamped", -0.5, 1.5, 0.25, 0.75, 0, NAudioBuffer::BitmapTransformation::None, 0,
         n - 1, -0.5, 0.5},
        {"a transformation keeps the Y view", 0.1, 0.2, 0, 0.5, 1, NAudioBuffer::BitmapTransformation::Abs, n / 10,
         n / 5, 0, 0.5},
    };
    for (auto const& c : cases)
    {
        Rig rig(kField);
        rig.editor.ViewMinX.Get() = c.minX, rig.editor.ViewMaxX.Get() = c.maxX;
        rig.editor.ViewMinY.Get() = c.minY, rig.editor.ViewMaxY.Get() = c.maxY;
        NAudioImageGraph graph;
        graph.buffer = buffer.get();
        graph.OwnColor = own;
        graph.channel = c.channel;
        graph.transformation = c.transformation;
        Canvas canvas(220, 120);
        graph.Paint(rig.editor, canvas.drawer);

        // Presents the chosen channel as a buffer with a single channel, so the expected picture
        // cannot contain anything of the other one.
        NAudioBuffer one;
        float* channel[1] = {buffer->channelData[c.channel]};
        one.Attach(channel, 1, n, 0);
        NBitmap expected = Blank(200, 100);
        NAudioBufferCreateBitmap(one, expected, 0, c.first, c.last, c.low, c.high, own, NColor(0, 0, 0, 255),
                                 c.transformation);
        EXPECT_TRUE(SamePixels(graph.bitmap, expected)) << c.name;
    }
}

TEST(AudioImageGraph, ColoursTheChannelsByHueWithoutAnOwnColour)
{
    auto buffer = MakeBuffer(2, 1000, 48000.0);
    Rig rig(kField);
    // Sample 500 fills the whole width, so each channel is a level line and any column would do
    // for the check.
    rig.editor.ViewMinX.Get() = 0.5, rig.editor.ViewMaxX.Get() = 0.5; // one sample: a line per channel
    NAudioImageGraph graph;
    graph.buffer = buffer.get();
    Canvas canvas(220, 120);
    graph.Paint(rig.editor, canvas.drawer);
    NColor c = graph.GetColorValue(rig.editor, canvas.drawer);
    unsigned char h, s, v;
    c.GetHSV(h, s, v);
    for (int ch = 0; ch < 2; ++ch)
    {
        NColor expected = c;
        // Hue and saturation are fixed for each channel; only the brightness comes from the graph
        // colour, with 64 as its floor so that a dark colour still shows.
        expected.SetHSV(uint8_t(ch == 0 ? 0 : 96), 255, std::max<unsigned char>(v, 64));
        // Value 1 lies at row 0 and value 0 at row 50 of the 100. Before noise, channel 0 is 0.8 *
        // sin(1) = 0.67, which gives row 16, and channel 1 is 0.4 * sin(2) = 0.36, which gives row
        // 31.
        int const row = int(std::trunc((1.0 - buffer->channelData[ch][500]) * 50.0));
        NColor const p = graph.bitmap.Pixel(100, row);
        EXPECT_TRUE(p.r == expected.r && p.g == expected.g && p.b == expected.b && p.a == 255)
            << "channel " << ch << ": " << int(p.r) << ", " << int(p.g) << ", " << int(p.b);
    }
}

TEST(AudioImageGraph, StretchesThePictureAtTheGraphColoursAlpha)
{
    auto buffer = MakeBuffer(1, 5000, 48000.0);
    Rig rig(kField);
    NAudioImageGraph graph;
    graph.buffer = buffer.get();
    Canvas canvas(220, 120);
    graph.Paint(rig.editor, canvas.drawer);
    unsigned const alpha = graph.GetColorValue(rig.editor, canvas.drawer).a;
    EXPECT_EQ(alpha, 191u); // AlphaFactor 0.75 of an opaque colour
    int drawn = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
        {
            NColor const p = graph.bitmap.Pixel(x, y);
            // The picture's alpha is scaled by the graph's. The + 1 lets an opaque pixel keep the
            // full value, 191 * 256 >> 8 = 191, while a transparent one gives 191 >> 8 = 0 and
            // leaves the backdrop.
            NColor const expected = grapheditortest::BlendOver(
                grapheditortest::kBackdrop, NColor(p.r, p.g, p.b, uint8_t((alpha * (unsigned(p.a) + 1u)) >> 8)));
            // Field and picture have the same size, so the stretch is one to one and only the
            // field's corner has to be added.
            NColor const got = canvas.At(kField.left + x, kField.top + y);
            ASSERT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b) << x << ", " << y;
            drawn += p.a != 0 ? 1 : 0;
        }
    // Guards against an empty picture, for which the loop above would pass by finding only
    // backdrop.
    EXPECT_GT(drawn, 200);
    // Outside the field the canvas stays.
    NColor const outside = canvas.At(5, 5);
    EXPECT_TRUE(outside.r == grapheditortest::kBackdrop.r && outside.b == grapheditortest::kBackdrop.b);
}

TEST(AudioImageGraph, ShowsNothingForMissingChannelsFramesOrField)
{
    auto stereo = MakeBuffer(2, 1000, 48000.0);
    // It has two channels but a length of 0, so a check of the channel count alone would let it
    // through.
    NAudioBuffer framesless;
    framesless.Create(2, 48000.0, 0, 1);
    struct
    {
        char const* name;
        NAudioBuffer* buffer;
        int channel;
        // With inclusive edges, left 10 and right 9 make 0 columns, and top 8 with bottom 2 makes
        // -5 rows.
        NRectT<int> field;
        bool spectrogram;
    } const cases[] = {
        {"channel 2 of a stereo buffer", stereo.get(), 2, kField, false},
        {"no buffer", nullptr, -1, kField, false},
        {"channels without frames", &framesless, -1, kField, false},
        {"channels without frames, spectrogram", &framesless, -1, kField, true},
        {"an empty field", stereo.get(), -1, NRectT<int>(10, 8, 9, 107), false},
        {"an inverted field", stereo.get(), -1, NRectT<int>(10, 8, 209, 2), true},
    };
    for (auto const& c : cases)
    {
        Rig rig(c.field);
        NAudioImageGraph graph;
        graph.buffer = c.buffer;
        graph.channel = c.channel;
        if (c.spectrogram)
            graph.imageFlags |= NAudioImageGraph::kSpectrogram;
        graph.imageFlags |= NAudioImageGraph::kShowLength;
        TextCanvas canvas(220, 120);
        NBitmap const before = canvas.bitmap;
        graph.Paint(rig.editor, canvas.recorder);
        EXPECT_TRUE(graph.bitmap.IsEmpty()) << c.name;
        // A buffer of frames still has its length written; one without frames is none.
        EXPECT_EQ(canvas.texts.size(), c.buffer == stereo.get() ? 1u : 0u) << c.name;
        // The stereo cases are left out because their length text changes the canvas.
        if (c.buffer != stereo.get())
        {
            EXPECT_TRUE(SamePixels(canvas.bitmap, before)) << c.name;
        }
    }
}

TEST(AudioImageGraph, HandsTheViewToTheSpectrogram)
{
    auto buffer = MakeBuffer(1, 96000, 48000.0);
    for (bool transposed : {false, true})
    {
        Rig rig(kField);
        rig.editor.ViewMinX.Get() = 0.2, rig.editor.ViewMaxX.Get() = 0.9;
        rig.editor.ViewMinY.Get() = 0.1, rig.editor.ViewMaxY.Get() = 0.7;
        NAudioImageGraph graph;
        graph.buffer = buffer.get();
        graph.imageFlags |= NAudioImageGraph::kSpectrogram;
        if (transposed)
            graph.imageFlags |= NAudioImageGraph::kTransposed;
        // Only the lower level is set; the comparison expects the upper one to be 0 by default.
        graph.spectrogramLevels[0] = -80.0;
        Canvas canvas(220, 120);
        graph.Paint(rig.editor, canvas.drawer);

        NAudioBufferSpectrumBitmapGenerator generator;
        generator.vertical = transposed;
        // Time runs along X, or along Y when transposed, and frequency takes the other axis. The
        // two views differ, so swapped axes show up in the picture.
        double const t0 = transposed ? 0.1 : 0.2, t1 = transposed ? 0.7 : 0.9;
        // Horizontally this gives samples 19200 to 86400 of the 96000, transposed 9600 to 67200.
        generator.firstSample = int(t0 * 96000), generator.lastSample = int(t1 * 96000);
        generator.frequencyView[0] = transposed ? 0.2 : 0.1, generator.frequencyView[1] = transposed ? 0.9 : 0.7;
        generator.levelRange[0] = -80.0, generator.levelRange[1] = 0.0;
        NBitmap expected(Vi(200, 100));
        generator.GenerateBitmap(*buffer, expected);
        EXPECT_TRUE(SamePixels(graph.bitmap, expected)) << (transposed ? "transposed" : "horizontal");
    }
}

// ---- pictures ----

std::string Golden(std::string const& name)
{
    // The path lies in the source tree, so an update overwrites the files kept there.
    return zntest::SourceDir() + "/tests/gui/graphs/framework/pictures/" + name;
}

// The picture against its golden PNG with ImageMagick's compare: not one pixel may differ.
void CheckPicture(NBitmap const& picture, std::string const& name)
{
    std::string const folder = tooltest::MakeTempFolder("zn_audio_image");
    std::string const path = folder + "/" + name;
    picture.SavePNG(NStringT<60>(path.c_str()));
    std::string const golden = Golden(name);
    if (std::getenv("ZN_UPDATE_GOLDEN") != nullptr)
    {
        // Copied before the comparison, which then still runs and confirms that the new golden
        // file can be read.
        tooltest::ToolResult const copy = tooltest::CaptureTool({"/bin/cp", path, golden});
        EXPECT_EQ(copy.status, 0) << copy.output;
    }
    // AE counts the differing pixels and "null:" discards the difference image. The status is 0
    // only for equal pictures, so a missing golden file or a different size fails as well.
    tooltest::ToolResult const cmp = tooltest::CaptureTool({"compare", "-metric", "AE", path, golden, "null:"});
    EXPECT_EQ(cmp.status, 0) << name << ": " << cmp.output;
    // The checks above are EXPECTs, so the folder is removed even when the pictures differ.
    tooltest::RemoveTree(folder);
}

TEST(AudioImageGraph, PaintsWaveformAndSpectrogramOfASoundFile)
{
    std::string const folder = tooltest::MakeTempFolder("zn_audio_image_sound");
    std::string const path = folder + "/sweep.wav";
    // Left: a falling-amplitude sweep; right: a quieter tone with a tremolo.
    // Float samples and sox's fixed random numbers: the same file on every run.
    std::vector<std::string> const synth{
        "sox", "-R",    "-n",  "-r",      "44100",     "-c",   "2",   "-b",    "32", "-e",    "floating-point",
        path,  "synth", "2",   "sine",    "100-12000", "sine", "440", "remix", "1",  "2v0.3", "fade",
        "0",   "2",     "1.5", "tremolo", "3",         "60"};
    // The remix scales the second channel to 0.3; the fade over the last 1.5 seconds and the
    // tremolo that follow it act on both channels.
    tooltest::RunTool(synth);
    NAudioBuffer buffer;
    buffer.Load(NStringT<60>(path.c_str()));
    // Removed before the ASSERTs, which would otherwise leave the folder behind on failure.
    tooltest::RemoveTree(folder);
    ASSERT_EQ(buffer.channelCount, 2);
    // 2 seconds at 44100 frames each, hence the text "2.000" below.
    ASSERT_EQ(buffer.length, 88200);
    struct
    {
        char const* name;
        uint8_t flags;
        NAudioBuffer::BitmapTransformation::Enum transformation;
    } const cases[] = {
        {"audio_image_waveform.png", 0, NAudioBuffer::BitmapTransformation::None},
        {"audio_image_waveform_db.png", 0, NAudioBuffer::BitmapTransformation::dBLR1},
        {"audio_image_spectrogram.png", NAudioImageGraph::kSpectrogram, NAudioBuffer::BitmapTransformation::None},
    };
    for (auto const& c : cases)
    {
        // The field covers the whole 400 x 150 canvas, so the golden pictures have no margin.
        Rig rig(NRectT<int>(0, 0, 399, 149));
        NAudioImageGraph graph;
        graph.buffer = &buffer;
        graph.imageFlags |= c.flags;
        graph.transformation = c.transformation;
        graph.imageFlags |= NAudioImageGraph::kShowLength;
        TextCanvas canvas(400, 150);
        graph.Paint(rig.editor, canvas.recorder);
        EXPECT_EQ(canvas.texts, std::vector<std::string>{"2.000"});
        // Compares the canvas rather than the graph's bitmap, so the golden picture also covers
        // the blending over the backdrop and the length text.
        CheckPicture(canvas.bitmap, c.name);
    }
}
} // namespace
