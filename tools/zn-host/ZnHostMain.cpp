// zn-host: renders an audio file through the plug-in object as a host would,
// or through a built VST3 bundle or VST2 library by its entry points, or
// lists what it offers. Everything but the command line lives in the
// test host library (testhost/), where tests drive it in-process.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "testhost/NTestHost.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostAU.h"
#include "testhost/NTestHostAAX.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "tools/zn-host/ZnHostGraph.h"
#include "tools/zn-host/ZnHostManual.h"
#include "tools/zn-host/ZnHostScreenshot.h"
#include "tools/zn-host/ZnHostSupport.h"
#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "library/NStartLibrary.h"
#include "plugin/core/NAudioPlugin.h"

namespace
{
// The first part of the usage text. Usage prints the parts of the other three commands straight
// after it, with nothing in between, so this one has to end with its own newline.
char const kUsage[] =
    "usage: zn-host render IN.wav OUT.wav [--module KIND] [--block N | --blocks N1,N2,...]\n"
    "                      [--script FILE] [--state-in FILE] [--state-out FILE] [--tail SECONDS]\n"
    "                      [--offline] [--log FILE] [--outputs N] [--input2 FILE | --sidechain FILE]\n"
    "                      [--vst3 BUNDLE | --vst2 LIB]\n"
    "                      [--au LIB [--au-open factory|manager] | --aax LIB [--instances N]]\n"
    "       zn-host params [--module KIND [--outputs N] | --vst3 BUNDLE | --vst2 LIB | --au LIB [--au-open ...] |\n"
    "                       --aax LIB]\n"
    "--outputs N (1..6): write N output buses, N x C channels, bus b channel c at b*C + c\n"
    "--input2 FILE, --sidechain FILE: the second input bus (same channels, rate and length as IN)\n"
    "--au - with --module KIND: the Audio Unit face in-process around the module\n"
    "Script lines: SAMPLE set ID RATIO | text ID VALUE | midi B0 B1 B2 | tempo BPM | play on|off |\n"
    "              bypass on|off | save FILE | load FILE | panic   ('#' comments; ID or #index)\n";

// Prints the problem, then the whole usage, and hands back exit code 2, so that main can leave
// with "return Usage(...)". Failures of the work itself go through ZnHostFail and end with 1.
int Usage(std::string const& problem)
{
    std::fprintf(stderr, "zn-host: %s\n%s%s%s%s", problem.c_str(), kUsage, kZnHostScreenshotUsage, kZnHostManualUsage,
                 kZnHostGraphUsage);
    return 2;
}

// Splits the text at its commas: "64,128,1" gives three sizes. The list is cleared first, so a
// repeated option replaces the earlier one instead of adding to it. On false the list may hold the
// sizes read so far; main stops there and does not use them.
bool ParseBlocks(std::string const& text, std::vector<int>& blocks)
{
    blocks.clear();
    size_t start = 0;
    // The "<=" lets an empty last item be seen. In "64," the start moves to 3, which is the
    // length, the item is empty and the text is refused; with "<" the loop would end and accept
    // it.
    while (start <= text.size())
    {
        size_t const comma = text.find(',', start);
        std::string const item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long const n = std::strtol(item.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "64x" is caught by the test of the
        // end pointer. A number too large for long comes back as the largest long and falls to the
        // upper limit of 1048576.
        if (item.empty() || *end != '\0' || n < 1 || n > (1 << 20))
            return false;
        blocks.push_back(int(n));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !blocks.empty();
}

// A long render's progress on a terminal: percentage and real-time factor on
// one line rewritten in place. Updated at most four times a second (and once
// at the end), so writing it costs the render nothing it could measure.
class ProgressLine
{
public:
    using Clock = std::chrono::steady_clock;

    // The last refresh counts from the start as well, so the 250 ms pause also holds before the
    // first line.
    explicit ProgressLine(double rate) : sampleRate(rate), start(Clock::now()), shown(start) {}
    // A copy would end the line a second time in its destructor, and the callback that
    // WatchProgress installs holds the address of this one object.
    ProgressLine(ProgressLine const&) = delete;
    ProgressLine& operator=(ProgressLine const&) = delete;
    // Ends the line, so what follows (an error) starts on its own.
    ~ProgressLine()
    {
        if (written)
            std::fputc('\n', stderr);
    }

    // The two early returns both ask for done < total, so the call that reports the end always
    // gets through and the line finishes at 100%.
    void Update(long long done, long long total)
    {
        Clock::time_point const now = Clock::now();
        // The first second of audio holds the start-up's slow blocks: the
        // line starts after it, so its factor says something.
        if (done < total && double(done) < sampleRate)
            return;
        if (done < total && now - shown < std::chrono::milliseconds(250))
            return;
        shown = now;
        // The factor is audio time over elapsed time: 480000 frames at 48000 Hz are 10 s of audio,
        // and rendered in 2 s they show as 5.0x. The test for seconds > 0 below keeps that
        // division from running on a clock that has not moved yet.
        double const seconds = std::chrono::duration<double>(now - start).count();
        // Multiplied before dividing, since this is integer arithmetic: 48000 of 96000 frames is
        // 4800000 / 96000 = 50, while dividing first would give 0 until the end. A total of 0
        // counts as finished.
        int const percent = total > 0 ? int(100 * done / total) : 100;
        // Fixed widths: a shorter text would leave the end of the longer one behind.
        if (seconds > 0.0)
            std::fprintf(stderr, "\rzn-host: %3d%% rendered, %8.1fx real time", percent,
                         double(done) / sampleRate / seconds);
        else
            std::fprintf(stderr, "\rzn-host: %3d%% rendered", percent);
        // The text has no newline, so a buffered stream would hold it back.
        std::fflush(stderr);
        // The destructor ends the line only if there is one; a short render leaves stderr
        // untouched.
        written = true;
    }

private:
    // Frames per second of the input, which turns frame counts into seconds.
    double const sampleRate;
    Clock::time_point const start;
    // When the line was last written, not when Update was last called.
    Clock::time_point shown;
    bool written = false;
};

// Progress only for a person watching: stderr a terminal, more than 10 s of input.
std::unique_ptr<ProgressLine> WatchProgress(NTestHostSource const& in, NTestHostOptions& options)
{
    // At 48000 Hz the input must have more than 480000 frames. On null no callback is set, and the
    // caller's reset of the null pointer does nothing.
    if (isatty(STDERR_FILENO) == 0 || !(double(in.Frames()) > 10.0 * in.Rate()))
        return nullptr;
    auto line = std::make_unique<ProgressLine>(in.Rate());
    // The options keep a plain pointer to the line while the caller owns it. The caller must hold
    // the returned pointer until rendering has returned.
    options.progress = [shown = line.get()](long long done, long long total) { shown->Update(done, total); };
    return line;
}

// Reads the whole file as bytes, line ends unchanged. False means that it could not be opened; an
// empty file gives an empty text and true.
bool ReadText(std::string const& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

// The screenshot, manual and graph commands parse their own options. The others, render and
// params, share the option loop below and then part ways by target: a built library or the Audio
// Unit face runs through an NTestHostFace, a module on its own through NTestHost.
int main(int argc, char** argv)
{
    NStartLibrary();
    // The program's name is dropped, so args[0] is the command, as the other commands' entry
    // functions expect.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage("missing command");
    std::string const command = args[0];
    if (command == "screenshot")
        return ZnHostScreenshotMain(args);
    if (command == "manual")
        return ZnHostManualMain(args);
    if (command == "graph")
        return ZnHostGraphMain(args);
    std::vector<std::string> positional;
    std::string module, scriptPath, logPath, vst3Path, vst2Path, auPath, auOpen = "factory", aaxPath, input2Path;
    long instances = 1;
    // 0 stands for "not given", which no accepted --outputs can produce. Render then writes one
    // bus, while params on a module connects the largest number.
    long outputs = 0;
    NTestHostOptions options;
    for (size_t i = 1; i < args.size(); ++i)
    {
        std::string const& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. Whatever follows is taken, even with a leading dash, which is what lets "--au -"
        // through.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--module")
        {
            if (!value(module))
                return Usage("--module needs KIND");
        }
        else if (a == "--block" || a == "--blocks")
        {
            // Both spellings share one parser, and --block then insists on a single size: "--block
            // 64,128" is refused, "--blocks 64" is not.
            if (!value(v) || !ParseBlocks(v, options.blocks) || (a == "--block" && options.blocks.size() != 1))
                return Usage(a + " needs positive sizes");
        }
        else if (a == "--script")
        {
            if (!value(scriptPath))
                return Usage("--script needs FILE");
        }
        else if (a == "--state-in")
        {
            if (!value(options.stateIn))
                return Usage("--state-in needs FILE");
        }
        else if (a == "--state-out")
        {
            if (!value(options.stateOut))
                return Usage("--state-out needs FILE");
        }
        else if (a == "--tail")
        {
            char* end = nullptr;
            // The comma operator stores the number first and then yields the test for trailing
            // characters, all in one condition. The range is written as a negated "inside" test
            // because strtod also reads "nan", which fails every comparison and so is refused
            // here.
            if (!value(v) || (options.tailSeconds = std::strtod(v.c_str(), &end), *end != '\0') ||
                !(options.tailSeconds >= 0.0 && options.tailSeconds <= 3600.0))
                return Usage("--tail needs SECONDS (0..3600)");
        }
        else if (a == "--outputs")
        {
            char* end = nullptr;
            if (!value(v) || (outputs = std::strtol(v.c_str(), &end, 10), *end != '\0') || outputs < 1 ||
                outputs > kTestHostMaxOutputBuses)
                return Usage("--outputs needs N (1.." + std::to_string(kTestHostMaxOutputBuses) + ")");
        }
        else if (a == "--input2" || a == "--sidechain")
        {
            if (!value(input2Path))
                return Usage(a + " needs FILE");
        }
        else if (a == "--vst3")
        {
            if (!value(vst3Path))
                return Usage("--vst3 needs BUNDLE");
        }
        else if (a == "--vst2")
        {
            if (!value(vst2Path))
                return Usage("--vst2 needs LIB");
        }
        else if (a == "--au")
        {
            if (!value(auPath))
                return Usage("--au needs LIB");
        }
        else if (a == "--au-open")
        {
            if (!value(auOpen) || (auOpen != "factory" && auOpen != "manager"))
                return Usage("--au-open needs factory or manager");
        }
        else if (a == "--aax")
        {
            if (!value(aaxPath))
                return Usage("--aax needs LIB");
        }
        else if (a == "--instances")
        {
            char* end = nullptr;
            if (!value(v) || (instances = std::strtol(v.c_str(), &end, 10), *end != '\0') || instances < 1 ||
                instances > 16)
                return Usage("--instances needs N (1..16)");
        }
        else if (a == "--offline")
            options.offline = true;
        else if (a == "--log")
        {
            if (!value(logPath))
                return Usage("--log needs FILE");
        }
        else if (!a.empty() && a[0] == '-')
            return Usage("unknown option " + a);
        else
            positional.push_back(a);
    }

    // File names are counted only after the loop, because options may stand before, between or
    // after them.
    if (command == "params")
    {
        if (!positional.empty() || !input2Path.empty())
            return Usage("params takes no files");
    }
    else if (command == "render")
    {
        if (positional.size() != 2)
            return Usage("render needs IN and OUT");
    }
    else
        return Usage("unknown command " + command);

    // With "-" as its library, --au wraps the module given by --module, so the two belong together
    // instead of competing.
    bool const auInProcess = auPath == "-";
    // Counts the chosen targets. "--module K --au -" counts 1 and passes, "--module K --au LIB"
    // counts 2 and is refused. A count of 0 is allowed and goes on with an empty module kind.
    if (int(!module.empty() && !auInProcess) + int(!vst3Path.empty()) + int(!vst2Path.empty()) + int(!auPath.empty()) +
            int(!aaxPath.empty()) >
        1)
        return Usage("--module, --vst3, --vst2, --au and --aax exclude each other");
    if (instances != 1 && aaxPath.empty())
        return Usage("--instances needs --aax");
    options.outputBuses = outputs > 0 ? int(outputs) : 1;
    // The second input streams beside the first.
    NTestHostFileSource input2;
    if (!input2Path.empty())
    {
        std::string error;
        if (!input2.Open(input2Path, error))
            return ZnHostFail(error);
        // Only the address goes into the options, so input2 is declared at the level of main and
        // outlives the rendering on either path.
        options.input2 = &input2;
    }
    std::vector<NTestHostEvent> events;
    // The script is read and parsed before any plug-in is created or loaded, so a mistake in it is
    // reported first. Without a script the event list stays empty.
    if (command == "render" && !scriptPath.empty())
    {
        std::string text, error;
        if (!ReadText(scriptPath, text))
            return ZnHostFail("cannot read " + scriptPath);
        if (!NTestHostParseScript(text, events, error))
            return ZnHostFail(scriptPath + ": " + error);
    }

    // Each path through this block returns; the code after it serves only a module without a face.
    if (!vst3Path.empty() || !vst2Path.empty() || !auPath.empty() || !aaxPath.empty())
    {
        // Through the built library's entry points, as a host loads it.
        std::unique_ptr<NTestHostFace> face;
        std::string error;
        if (!vst3Path.empty())
        {
            // Load is called on the concrete type, and the object becomes the common face only
            // once that has worked. On a failure the unique_ptr destroys it on the way out.
            auto vst3 = std::make_unique<NTestHostVST3>();
            if (!vst3->Load(vst3Path, error))
                return ZnHostFail(error);
            face = std::move(vst3);
        }
        else if (!auPath.empty())
        {
            auto au = std::make_unique<NTestHostAU>();
            NTestHostAU::Way const way =
                auOpen == "manager" ? NTestHostAU::Way::ComponentManager : NTestHostAU::Way::Factory;
            if (auInProcess)
            {
                NAudioPlugin* made = nullptr;
                try
                {
                    // Creation can fail in two ways with two messages: an exception, or a null
                    // pointer for a kind that is not known.
                    made = NTestHostCreatePlugin(module);
                }
                catch (...)
                {
                    return ZnHostFail("could not create the plug-in");
                }
                if (made == nullptr)
                    return ZnHostFail("unknown module kind " + module);
                if (!au->AttachPlugin(made, way, error))
                    return ZnHostFail(error);
            }
            else if (!au->Load(auPath, way, error))
                return ZnHostFail(error);
            face = std::move(au);
        }
        else if (!aaxPath.empty())
        {
            auto aax = std::make_unique<NTestHostAAX>();
            aax->instanceCount = int(instances);
            aax->openEditor = true;
            if (!aax->Load(aaxPath, error))
                return ZnHostFail(error);
            face = std::move(aax);
        }
        else
        {
            // Only the VST2 path can be set here: the outer condition wants one of the four, and
            // the other three have been ruled out.
            auto vst2 = std::make_unique<NTestHostVST2>();
            if (!vst2->Load(vst2Path, error))
                return ZnHostFail(error);
            face = std::move(vst2);
        }
        if (command == "params")
        {
            // The table is printed only after a successful Start, at a fixed 48000 Hz, and no
            // audio file is opened for it.
            if (!face->Start(48000.0, 2, 512, false, error))
                return ZnHostFail(error);
            std::fputs(face->Announcement().c_str(), stdout);
            return 0;
        }
        NTestHostFileSource in;
        NTestHostFileSink out(positional[1]);
        if (!in.Open(positional[0], error))
            return ZnHostFail(error);
        std::unique_ptr<ProgressLine> progress = WatchProgress(in, options);
        bool const rendered = NTestHostRenderFace(*face, in, events, options, out, error);
        // Destroying the line writes its newline, so an error printed below starts on a line of
        // its own. The callback in the options now points to nothing, and this must stay after the
        // last use of it.
        progress.reset();
        // Written even if rendering failed, so the calls up to the failure can be read. If the log
        // fails too, its message is the one shown.
        if (!logPath.empty())
        {
            std::ofstream log(logPath, std::ios::trunc);
            for (std::string const& line : face->calls)
                log << line << "\n";
            // A stream stays failed once it has failed, so one test covers both the opening and
            // the lines written.
            if (!log)
                return ZnHostFail("cannot write " + logPath);
        }
        return rendered ? 0 : ZnHostFail(error);
    }

    NAudioPlugin* plugin = nullptr;
    try
    {
        plugin = NTestHostCreatePlugin(module);
    }
    catch (NException const& e)
    {
        // The message is taken by its size, so nothing depends on a terminating zero in the
        // buffer.
        NBuffer const text = e.message.GetUTF8(0);
        return ZnHostFail("could not create the plug-in: " +
                    std::string(reinterpret_cast<char const*>(text.data), size_t(text.size)));
    }
    catch (...)
    {
        return ZnHostFail("could not create the plug-in");
    }
    if (plugin == nullptr)
        return ZnHostFail("unknown module kind " + module);
    // Buses connected as a grid would: params shows the most a kind takes.
    if (command == "params")
        NTestHostConnectBuses(*plugin, module, NAudioPluginInterface::kMaxBuses,
                              outputs > 0 ? int(outputs) : kTestHostMaxOutputBuses);
    else
        NTestHostConnectBuses(*plugin, module, input2Path.empty() ? 1 : 2, options.outputBuses);
    // Comes after the buses are connected. A constructor has no result to return, so success is
    // read from the initialized flag.
    NTestHost host(plugin);
    if (!host.initialized)
        return ZnHostFail("the plug-in could not be initialised");

    if (command == "params")
    {
        host.SetSampleRate(48000.0);
        host.Setup(false);
        // The text is written by length as the callback receives it, with no copy of the table
        // gathered here.
        host.WriteParameterTable([](std::string const& lines) { std::fwrite(lines.data(), 1, lines.size(), stdout); });
        return 0;
    }

    // Streamed block by block: the whole file is never in memory.
    NTestHostFileSource in;
    NTestHostFileSink out(positional[1]);
    std::string error;
    if (!in.Open(positional[0], error))
        return ZnHostFail(error);
    std::unique_ptr<ProgressLine> progress = WatchProgress(in, options);
    bool const rendered = host.Render(in, events, options, out, error);
    progress.reset();
    // Here a failed render returns before the log is written, unlike the path through a face
    // above.
    if (!rendered)
        return ZnHostFail(error);
    if (!logPath.empty())
    {
        std::ofstream log(logPath, std::ios::trunc);
        for (std::string const& line : host.log)
            log << line << "\n";
        if (!log)
            return ZnHostFail("cannot write " + logPath);
    }
    return 0;
}
