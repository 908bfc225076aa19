// The test host driving a deterministic plug-in in-process: block sizes and
// rates, event timing, state across processes, the log and the files.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "testhost/NTestHost.h"
#include "tests/plugin/core/NGainTestPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// Renders noise through a simple gain plug-in, whose output can be worked out by hand, and checks
// samples, log lines, files and errors. Most tests go through Render, which parses the script,
// builds a new host and plug-in and returns the audio; SameBits then compares two results. Since
// no host is used twice, whatever passes from one render to another goes through a state file. The
// file tests use sox and scipy as independent judges of what the host reads and writes.
class NTestHostTest : public NPluginTest
{
};

// The channels get neighbouring seeds and so differ, which lets a swap of left and right show. The
// same arguments are meant to give the same noise again.
NTestHostAudio Input(double rate, long long frames, uint64_t seed = 7)
{
    NTestHostAudio a;
    a.rate = rate;
    a.channels.push_back(zntest::Noise(int(frames), seed));
    a.channels.push_back(zntest::Noise(int(frames), seed + 1));
    return a;
}

std::vector<NTestHostEvent> Script(std::string const& text)
{
    std::vector<NTestHostEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseScript(text, events, error)) << error;
    return events;
}

// The log belongs to the host, which ends with this call, so it is copied out for a caller that
// asks. A failed render marks the test but still returns, perhaps with empty audio; callers that
// index the result rely on it having succeeded.
NTestHostAudio Render(NTestHostAudio const& in, std::string const& script, NTestHostOptions options = {},
                      std::vector<std::string>* log = nullptr)
{
    NTestHost host(new NGainTestPlugin);
    NTestHostAudio out;
    std::string error;
    EXPECT_TRUE(host.Render(in, Script(script), options, out, error)) << error;
    if (log != nullptr)
        *log = host.log;
    return out;
}

// Compares a with the part of b that starts at frame fromB. The lengths must add up, so a match
// reaches to the very end of b: 96000 frames from 96000 on fit a b of 192000. Bits are compared,
// not values.
bool SameBits(NTestHostAudio const& a, NTestHostAudio const& b, long long fromB = 0)
{
    if (a.channels.size() != b.channels.size())
        return false;
    for (size_t c = 0; c < a.channels.size(); ++c)
    {
        if ((long long)a.channels[c].size() + fromB != (long long)b.channels[c].size())
            return false;
        if (std::memcmp(a.channels[c].data(), b.channels[c].data() + fromB, a.channels[c].size() * sizeof(float)) != 0)
            return false;
    }
    return true;
}

// In the reference's blocks of 4096, the events from 1000 to 7777 fall inside the first and second
// block. A host that applied events at block starts alone would move them there, and differ from
// the run with one-frame blocks.
char const kScript[] = "0 set Gain 0.75\n"
                       "1000 set Gain 1\n"
                       "1234 midi 90 3C 64\n"
                       "3001 set Offset 0.6\n"
                       "5000 text Gain 0.25\n"
                       "7777 midi 90 40 40\n";
} // namespace

TEST_F(NTestHostTest, BitIdenticalForEveryBlockPatternAtEachRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        NTestHostAudio const in = Input(rate, 12000);
        NTestHostOptions reference;
        // 12000 frames are two whole blocks and a rest of 3808, so the reference also covers a
        // short last block.
        reference.blocks = {4096};
        NTestHostAudio const expected = Render(in, kScript, reference);
        for (std::vector<int> blocks : std::vector<std::vector<int>>{{1}, {7}, {64}, {1, 7, 64, 513}})
        {
            SCOPED_TRACE(blocks.size() == 1 ? std::to_string(blocks[0]) : std::string("1,7,64,513"));
            NTestHostOptions options;
            options.blocks = blocks;
            EXPECT_TRUE(SameBits(Render(in, kScript, options), expected));
        }
    }
}

TEST_F(NTestHostTest, AutomationAndMIDIArriveAtTheirSample)
{
    NTestHostAudio const in = Input(48000.0, 4000);
    NTestHostOptions options;
    // In blocks of 512, sample 1000 is offset 488 of the second block and 1234 offset 210 of the
    // third, so both events have to split a block.
    options.blocks = {512};
    NTestHostAudio const out = Render(in, "0 set Gain 0.5\n1000 set Gain 1\n1234 midi 90 3C 64\n", options);
    auto residual = [&](int i) { return double(out.channels[0][size_t(i)]) - double(in.channels[0][size_t(i)]); };
    // Offset 0.5 adds nothing; before 1000 the gain is 0.5, from 1000 on 1.
    EXPECT_NEAR(out.channels[0][999], in.channels[0][999] * 0.5f, 1e-7);
    EXPECT_NEAR(residual(1000), 0.0, 1e-7);
    EXPECT_NEAR(residual(1233), 0.0, 1e-7);
    // The note adds 1 to a single sample, and the neighbours on both sides show that it is neither
    // early nor late. Near 1 a float moves in steps of about 1.2e-7, so the tolerance is wider
    // than for them.
    EXPECT_NEAR(residual(1234), 1.0, 1e-6) << "the note reaches the plug-in at offset 1234";
    EXPECT_NEAR(residual(1235), 0.0, 1e-7);
}

TEST_F(NTestHostTest, SavingMidwayAndRenderingTheRestFromTheStateEqualsOneWholeRun)
{
    tooltest::TempFolder dir("zn_host_state");
    double const rate = 48000.0;
    NTestHostAudio const in = Input(rate, 4 * 48000);
    std::string const state = dir.File("state.bin");
    // Both changes come before the save at 96000, half of the 192000 frames. The second render has
    // no script, so the gain and the offset can reach it through the state alone.
    std::string const script = "100 set Gain 0.9\n50000 text Offset 0.7\n96000 save " + state + "\n";
    NTestHostAudio const whole = Render(in, script);

    NTestHostAudio tail;
    tail.rate = rate;
    for (auto const& c : in.channels)
        tail.channels.emplace_back(c.begin() + 96000, c.end());
    NTestHostOptions options;
    options.stateIn = state;
    // A block size that does not divide the 96000 frames, so the rest is rendered along other
    // block edges than a multiple would give.
    options.blocks = {333};
    NTestHostAudio const rest = Render(tail, "", options);
    EXPECT_TRUE(SameBits(rest, whole, 96000));
}

TEST_F(NTestHostTest, LogHoldsGesturesAndLatencyWithSamplePositions)
{
    NTestHostAudio const in = Input(48000.0, 3 * 48000);
    std::vector<std::string> log;
    NTestHostOptions options;
    // 480 frames are 10 ms at this rate, so the sample positions 4800 and 57600 both fall on block
    // edges.
    options.blocks = {480};
    Render(in, "4800 text Gain 0.25\n", options, &log);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "0 latency 0") << "set-up reports the latency";
    EXPECT_EQ(log[1], "4800 start Gain");
    // A search from position 0 tests how the line begins and leaves open what follows the value.
    EXPECT_EQ(log[2].rfind("4800 perform Gain 0.25", 0), 0u);
    // Touched at 100 ms; ticks every 100 ms; more than a second idle at 1.2 s.
    ASSERT_EQ(log.size(), 4u);
    // The touch at 4800 is 0.1 s. The tick at 1.1 s finds exactly one second idle, which is not
    // yet more than a second; the next one, at 1.2 * 48000 = 57600, ends the gesture.
    EXPECT_EQ(log[3], "57600 finish Gain");
}

TEST_F(NTestHostTest, FilesRoundTripThroughSoxAndBrokenFilesAreRefused)
{
    tooltest::TempFolder dir("zn_host_files");
    // sox writes 24-bit; our reader must give what sox gives as float.
    tooltest::RunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "24", dir.File("in.wav"), "synth", "0.5",
                       "sine", "440", "sine", "660"});
    NTestHostAudio audio;
    std::string error;
    ASSERT_TRUE(NTestHostReadAudio(dir.File("in.wav"), audio, error)) << error;
    EXPECT_EQ(audio.rate, 44100.0);
    ASSERT_EQ(audio.channels.size(), 2u);
    // Half a second at 44100.
    EXPECT_EQ(audio.Frames(), 22050);
    tooltest::RunTool({"sox", dir.File("in.wav"), "-t", "f32", "-e", "floating-point", dir.File("sox.f32")});
    tooltest::Bytes const raw = tooltest::ReadFile(dir.File("sox.f32"));
    ASSERT_EQ(raw.size(), size_t(22050 * 2 * 4));
    // A stereo frame of floats is 8 bytes, so frame i starts at i * 8. The step of 1001 picks 23
    // frames from 0 to 22022.
    for (size_t i = 0; i < 22050; i += 1001)
    {
        float f[2];
        std::memcpy(f, raw.data() + i * 8, 8);
        // Exact equality is fair, as a 24-bit sample fits a float's significand without rounding.
        EXPECT_EQ(audio.channels[0][i], f[0]);
        EXPECT_EQ(audio.channels[1][i], f[1]);
    }

    // What we write, sox reads as 32-bit float with the same samples.
    ASSERT_TRUE(NTestHostWriteWAV(dir.File("out.wav"), audio, error)) << error;
    tooltest::ToolResult const info = tooltest::CaptureTool({"soxi", dir.File("out.wav")});
    EXPECT_NE(info.output.find("32-bit Floating Point PCM"), std::string::npos) << info.output;
    tooltest::RunTool({"sox", dir.File("out.wav"), "-t", "f32", dir.File("back.f32")});
    // The whole stream is compared here, so the frames the sampling above skipped are covered as
    // well.
    EXPECT_EQ(tooltest::ReadFile(dir.File("back.f32")), raw);
    // A float WAV's format chunk has its (empty) extension, so sox reads it
    // without a warning; scipy reads it too, warnings raised as errors.
    for (std::vector<std::string> const& command :
         {std::vector<std::string>{"sox", "--i", dir.File("out.wav")},
          std::vector<std::string>{"sox", dir.File("out.wav"), "-n", "stat"}})
    {
        tooltest::ToolResult const r = tooltest::CaptureTool(command);
        EXPECT_EQ(r.status, 0) << r.output;
        // sox can warn and still end with status 0, so its output has to be searched too.
        EXPECT_EQ(r.output.find("WARN"), std::string::npos) << command[1] << ": " << r.output;
    }
    tooltest::ToolResult const scipy = tooltest::RunPython(
        "import sys, warnings\nwarnings.simplefilter('error')\nfrom scipy.io import wavfile\n"
        "rate, x = wavfile.read(sys.argv[1])\nprint(rate, x.dtype, x.shape[0], x.shape[1])\n",
        {dir.File("out.wav")});
    EXPECT_EQ(scipy.status, 0) << scipy.output;
    EXPECT_EQ(scipy.output, "44100 float32 22050 2\n");

    // Cut inside the header.
    tooltest::Bytes wav = tooltest::ReadFile(dir.File("out.wav"));
    // A WAV header takes at least 44 bytes, so 30 leave no sample data at all.
    wav.resize(30);
    tooltest::WriteFile(dir.File("short.wav"), wav);
    NTestHostAudio broken;
    EXPECT_FALSE(NTestHostReadAudio(dir.File("short.wav"), broken, error));
    // Long enough for a header, but equal bytes cannot spell the RIFF mark.
    tooltest::WriteFile(dir.File("junk.wav"), tooltest::Bytes(100, 0x42));
    EXPECT_FALSE(NTestHostReadAudio(dir.File("junk.wav"), broken, error));
    EXPECT_FALSE(error.empty());
}

// Files move in chunks of many blocks: streaming one through blocks that
// straddle the chunk edges gives back every frame, for the mono, stereo and
// any-count paths, and the source ends cleanly.
TEST_F(NTestHostTest, StreamedFilesKeepEveryFrameAcrossChunkEdges)
{
    tooltest::TempFolder dir("zn_host_stream");
    long long const frames = kTestHostChunkSamples + 4099; // past one chunk for every channel count
    // The sizes are used in turn. Three blocks of a third plus 5 overshoot a chunk, so reads and
    // writes do not settle into step with its edges.
    std::vector<long long> const blocks{1, 7, 4096, kTestHostChunkSamples / 3 + 5, 513};
    for (int channels : {1, 2, 3})
    {
        SCOPED_TRACE(channels);
        std::string const in = dir.File("in" + std::to_string(channels) + ".wav");
        std::string const out = dir.File("out" + std::to_string(channels) + ".wav");
        // The "s" after the number makes sox count samples; without it the length would be in
        // seconds.
        tooltest::RunTool({"sox", "-n", "-r", "48000", "-c", std::to_string(channels), "-b", "24", in, "synth",
                           std::to_string(frames) + "s", "pinknoise", "vol", "0.5"});
        NTestHostFileSource source;
        std::string error;
        ASSERT_TRUE(source.Open(in, error)) << error;
        ASSERT_EQ(source.Frames(), frames);
        NTestHostFileSink sink(out);
        ASSERT_TRUE(sink.Start(channels, 48000.0, frames));
        // Each channel's buffer has room for the largest block. The pointers are taken once, so
        // the buffers must not be resized after this.
        long long const biggest = *std::max_element(blocks.begin(), blocks.end());
        std::vector<std::vector<float>> block(size_t(channels), std::vector<float>(static_cast<size_t>(biggest)));
        std::vector<float*> pointers;
        for (auto& b : block)
            pointers.push_back(b.data());
        long long pos = 0;
        for (size_t i = 0; pos < frames; ++i)
        {
            // The last block is cut to what is left, so a full count can be demanded of every
            // read, and the end is probed separately after the loop.
            long long const want = std::min(blocks[i % blocks.size()], frames - pos);
            ASSERT_EQ(source.Read(pointers.data(), want), want) << pos;
            ASSERT_TRUE(sink.Write(pointers.data(), want));
            pos += want;
        }
        // At the end a read gives 0 frames, which is how a caller learns that the source is used
        // up.
        EXPECT_EQ(source.Read(pointers.data(), 10), 0);
        // The sink has to be finished before the file is read back below.
        ASSERT_TRUE(sink.Finish(error)) << error;

        NTestHostAudio expected, got;
        ASSERT_TRUE(NTestHostReadAudio(in, expected, error)) << error;
        ASSERT_TRUE(NTestHostReadAudio(out, got, error)) << error;
        EXPECT_TRUE(SameBits(expected, got));
    }
}

TEST_F(NTestHostTest, UnknownParametersAndRefusedStatesFailTheRender)
{
    tooltest::TempFolder dir("zn_host_fail");
    tooltest::WriteFile(dir.File("bad.bin"), tooltest::Bytes(10, 0x78));
    // The scripts are well formed and pass the parser; what is wrong in them shows when the host
    // looks up the parameter or loads the file. The last case has no script and fails on the state
    // it should start from.
    struct Case
    {
        std::string script;
        std::string stateIn;
        char const* message;
    } const cases[] = {
        {"10 set Nothing 0.5\n", "", "line 1: unknown parameter Nothing"},
        {"10 set #99 0.5\n", "", "unknown parameter #99"},
        {"10 load " + dir.File("bad.bin") + "\n", "", "Error loading plugin settings"},
        {"", dir.File("missing.bin"), "cannot read"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.script + c.stateIn);
        NTestHost host(new NGainTestPlugin);
        NTestHostOptions options;
        options.stateIn = c.stateIn;
        NTestHostAudio out;
        std::string error;
        EXPECT_FALSE(host.Render(Input(48000.0, 100), Script(c.script), options, out, error));
        // A part of the message is enough, as the text around it may hold more, such as a line
        // number.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

namespace
{
class ArpGainPlugin : public NGainTestPlugin
{
public:
    // Set in the constructor, so the feature is on before the host gets the plug-in.
    ArpGainPlugin() { arpFeature = true; }
};
} // namespace

TEST_F(NTestHostTest, ArpeggiatorNotesGoOutToTheLogAtTheirSamples)
{
    for (std::vector<int> blocks : std::vector<std::vector<int>>{{480}, {1, 7, 64, 513}})
    {
        NTestHost host(new ArpGainPlugin);
        NTestHostOptions options;
        options.blocks = blocks;
        NTestHostAudio out;
        std::string error;
        ASSERT_TRUE(host.Render(Input(48000.0, 13000), Script("0 tempo 120\n100 midi 90 3C 64\n100 midi 90 40 64\n"),
                                options, out, error))
            << error;
        std::vector<std::string> midi;
        // The log holds other lines too, such as the latency, which are left out.
        for (auto const& line : host.log)
            if (line.find(" midi ") != std::string::npos)
                midi.push_back(line);
        // At 120 beats a minute a beat is 24000 samples, and the notes come a quarter of that
        // apart: 100, 6100, 12100. The two held keys take turns, and the off of the old note
        // stands before the on of the new at the same sample. The next step, 18100, lies past the
        // 13000 frames. The second key's own press at 100 is not logged, so these lines are the
        // arpeggiator's.
        std::vector<std::string> const expected = {"100 midi 90 3C 64",  "6100 midi 80 3C 00", "6100 midi 90 40 64",
                                                   "12100 midi 80 40 00", "12100 midi 90 3C 64"};
        EXPECT_EQ(midi, expected);
    }
}

// The streamed table is the one-string table, handed on in whole lines: the
// header, then one piece per registered parameter.
TEST_F(NTestHostTest, ParameterTableStreamsLineByLine)
{
    NTestHost host(new NGainTestPlugin);
    ASSERT_TRUE(host.initialized);
    std::vector<std::string> pieces;
    host.WriteParameterTable([&pieces](std::string const& lines) { pieces.push_back(lines); });
    std::string joined;
    for (std::string const& piece : pieces)
    {
        // Checked before back() is called, which an empty string does not allow.
        ASSERT_FALSE(piece.empty());
        EXPECT_EQ(piece.back(), '\n');
        joined += piece;
    }
    EXPECT_EQ(joined, host.ParameterTable());
    // One piece more than there are parameters, for the header, which holds the latency line and
    // the column names together.
    EXPECT_EQ(pieces.size(), size_t(host.plugin->GetRegisteredCount()) + 1);
    EXPECT_EQ(pieces.front().rfind("latency\t", 0), 0u);
    EXPECT_NE(pieces.front().find("index\tidentifier\tname\tvalue\thost\n"), std::string::npos);
    // A single line break in the last piece shows that a parameter's row comes by itself, not
    // bundled with others.
    EXPECT_EQ(std::count(pieces.back().begin(), pieces.back().end(), '\n'), 1);
}
