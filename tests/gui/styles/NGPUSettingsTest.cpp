// "GPU.xml" in the private per-user data folder of the test program: read into the window
// manager's switches, written back with the keys at their defaults left out. The files are
// written here as plain text and read back with Python's own XML parser.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "base/core/NException.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/saturation/NSaturation.h"
#include "gui/styles/NWindows.h"
#include "system/files/NFile.h"
#include "system/files/NFilePrivate.h"
#include "system/timers/NTimer.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
// The values the switches hold before any file is read.
void SetBuiltIn()
{
    // The switches are statics shared by the whole program, so each is set here. Graphics,
    // keyboard, memory limit and sample folder differ from what a file without keys gives, which
    // lets a test tell "nothing read" from "defaults applied": 2 stays 2 after a failed read but
    // becomes 1 after an empty item.
    NWindows::EnableGPU = 2;
    NWindows::EnableHDPI = 1;
    NWindows::FPS = 40;
    NWindows::EnablePluginKeyboardInput = 0;
    NWindows::PluginSleepOnSilence = true;
    NWindows::CheckForUpdates = 1;
    NWindows::SaturationAntialiasing = 1;
    NWindows::SamplePreloadingLength = 1;
    NWindows::SampleMaxMemory = 10000;
    NWindows::SampleMinimizeSize = 1;
    NXmlItem::DisableNBX = 0;
    NWindows::ParallelLoadingThreads = 4;
    NWindows::SampleRoot = NStringT<60>();
    NWindows::EnableTabletMode = 0;
}

// The values a file without keys gives.
void SetDefaults()
{
    // Starts from the built-in values because only the four below differ.
    SetBuiltIn();
    NWindows::EnableGPU = 1;
    NWindows::EnablePluginKeyboardInput = 1;
    NWindows::SampleMaxMemory = 4000;
    NWindows::SampleRoot = NWindows::GetSampleRootDefault();
}

std::string Path()
{
    return Utf8(NWindows::GetGPUSettingsPath());
}

std::string DefaultRoot()
{
    return Utf8(NWindows::GetSampleRootDefault());
}

// Root tag and sorted attributes as Python's parser sees the file.
std::string ParsedByPython(std::string const& path)
{
    // Sorting makes the text independent of the attribute order; the test that checks the order
    // prints the list unsorted instead.
    tooltest::ToolResult const r = tooltest::RunPython("import sys, xml.etree.ElementTree as E\n"
                                                       "r = E.parse(sys.argv[1]).getroot()\n"
                                                       "print(r.tag, sorted(r.attrib.items()))\n",
                                                       {path});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// What the program had set (the test programs present in software: "Enable" 0), put back
// after each test.
struct Switches
{
    // Takes the values at construction, so it must exist before a test changes a switch.
    Switches()
        : enableGPU(NWindows::EnableGPU),
          enableHDPI(NWindows::EnableHDPI),
          fps(NWindows::FPS),
          keyboard(NWindows::EnablePluginKeyboardInput),
          sleep(NWindows::PluginSleepOnSilence.load()),
          updates(NWindows::CheckForUpdates),
          antialiasing(NWindows::SaturationAntialiasing.load()),
          preloading(NWindows::SamplePreloadingLength),
          maxMemory(NWindows::SampleMaxMemory),
          minimize(NWindows::SampleMinimizeSize),
          disableNBX(NXmlItem::DisableNBX),
          threads(NWindows::ParallelLoadingThreads),
          sampleRoot(NWindows::SampleRoot),
          tablet(NWindows::EnableTabletMode)
    {
    }
    ~Switches()
    {
        NWindows::EnableGPU = enableGPU;
        NWindows::EnableHDPI = enableHDPI;
        NWindows::FPS = fps;
        NWindows::EnablePluginKeyboardInput = keyboard;
        NWindows::PluginSleepOnSilence = sleep;
        NWindows::CheckForUpdates = updates;
        NWindows::SaturationAntialiasing = antialiasing;
        NWindows::SamplePreloadingLength = preloading;
        NWindows::SampleMaxMemory = maxMemory;
        NWindows::SampleMinimizeSize = minimize;
        NXmlItem::DisableNBX = disableNBX;
        NWindows::ParallelLoadingThreads = threads;
        NWindows::SampleRoot = sampleRoot;
        NWindows::EnableTabletMode = tablet;
    }
    // A copy would put the switches back a second time, at the end of its own life.
    Switches(Switches const&) = delete;
    Switches& operator=(Switches const&) = delete;

    int32_t enableGPU;
    uint8_t enableHDPI;
    int32_t fps;
    uint8_t keyboard;
    bool sleep;
    uint8_t updates;
    uint8_t antialiasing;
    int32_t preloading;
    int32_t maxMemory;
    uint8_t minimize;
    char disableNBX;
    int32_t threads;
    NStringT<60> sampleRoot;
    uint8_t tablet;
};

// The members are built before SetUp overwrites the switches and destroyed after TearDown, so the
// saved values are the program's own and come back last. Each test starts with no settings file.
class GPUSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::remove(Path().c_str());
        SetBuiltIn();
    }
    void TearDown() override { std::remove(Path().c_str()); }

    Switches const switches;
    tooltest::TempFolder folder{"zn_gpu"};
};

TEST_F(GPUSettingsTest, ReadingTheFileSetsTheSwitches)
{
    // A sample folder is taken from the file only if it exists as a folder, so this one is really
    // made; the missing one and the plain file in the table fall back to the default.
    std::string const existing = folder.File("samples");
    ASSERT_EQ(::mkdir(existing.c_str(), 0755), 0);
    struct Case
    {
        char const* name;
        // No value means that the file is absent, while an empty string makes a file of zero
        // length. Both leave the switches as they were.
        std::optional<std::string> file; // none: no file at all
        int32_t enableGPU;
        int32_t sampleMaxMemory;
        uint8_t keyboard;
        std::string sampleRoot; // "<default>" for the documents folder + "Samples"
        int32_t fps;
        uint8_t antialiasing;
    };
    // Cut off inside the second attribute. The first one is complete, yet it must not be applied:
    // the expected value stays 2 and does not become 0.
    std::string const truncated = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GPU Enable=\"0\" SampleMaxMem";
    std::string garbage;
    // 131 is odd, so the first 256 steps give each byte value once, zero included: 7, 138, 13 and
    // so on.
    for (int i = 0; i < 300; ++i)
        garbage += char((i * 131 + 7) & 255);
    Case const cases[] = {
        {"no file", std::nullopt, 2, 10000, 0, "", 40, 1},
        {"empty item", "<GPU/>", 1, 4000, 1, "<default>", 40, 1},
        {"every key",
         "<GPU Enable=\"0\" FPS=\"60\" SampleMaxMemory=\"123\" EnablePluginKeyboardInput=\"0\" "
         "SaturationAntialiasing=\"0\" SampleRoot=\"" +
             existing + "\"/>",
         0, 123, 0, existing, 60, 0},
        {"truncated", truncated, 2, 10000, 0, "", 40, 1},
        {"binary garbage", garbage, 2, 10000, 0, "", 40, 1},
        {"empty file", "", 2, 10000, 0, "", 40, 1},
        // 1000 / FPS would divide by zero or give a negative period.
        {"FPS 0", "<GPU FPS=\"0\"/>", 1, 4000, 1, "<default>", 40, 1},
        {"negative FPS", "<GPU FPS=\"-25\"/>", 1, 4000, 1, "<default>", 40, 1},
        {"missing sample folder", "<GPU SampleRoot=\"" + folder.File("none") + "\"/>", 1, 4000, 1, "<default>", 40, 1},
        {"sample root a file", "<GPU SampleRoot=\"" + folder.File("plain") + "\"/>", 1, 4000, 1, "<default>", 40, 1},
    };
    // The table holds only the path; the file has to be there before the loop reads the case that
    // names it.
    tooltest::WriteText(folder.File("plain"), "x");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this reset, a case that expects the built-in values would see those of the case
        // before it.
        SetBuiltIn();
        std::remove(Path().c_str());
        if (c.file)
            tooltest::WriteText(Path(), *c.file);
        // A damaged file must not throw here either, since nothing in the loop catches it.
        NWindows::LoadGPUSettings();
        EXPECT_EQ(NWindows::EnableGPU, c.enableGPU);
        EXPECT_EQ(NWindows::SampleMaxMemory, c.sampleMaxMemory);
        EXPECT_EQ(NWindows::EnablePluginKeyboardInput, c.keyboard);
        EXPECT_EQ(Utf8(NWindows::SampleRoot), c.sampleRoot == "<default>" ? DefaultRoot() : c.sampleRoot);
        EXPECT_EQ(NWindows::FPS, c.fps);
        EXPECT_EQ(NWindows::SaturationAntialiasing.load(), c.antialiasing);
    }
}

TEST_F(GPUSettingsTest, TheDefaultSampleFolderIsTheDocumentsFolderWithSamples)
{
    std::string const documents = Utf8(NSystemPathPeek(NFile::SystemPath::Documents));
    // With an empty documents path the comparison below could pass on "/Samples" alone.
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(DefaultRoot(), documents + "/Samples");
}

TEST_F(GPUSettingsTest, SampleRootWithTildeIsCorrectedToTheHomeFolder)
{
    std::string const home = folder.File("home");
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((home + "/Loops").c_str(), 0755), 0);
    // HOME points to the temporary folder until the test ends, so the tilde leads to a folder
    // known to hold "Loops".
    tooltest::ScopedEnv env("HOME", home.c_str());
    tooltest::WriteText(Path(), "<GPU SampleRoot=\"~/Loops\"/>");
    NWindows::LoadGPUSettings();
    EXPECT_EQ(Utf8(NWindows::SampleRoot), home + "/Loops");
}

TEST_F(GPUSettingsTest, SavingDefaultsLeavesOutEveryKeyAndKeepsUnknownAttributes)
{
    // The three known keys differ from the defaults set next, so saving has to remove them from
    // the existing file, while the unknown "Theme" stays.
    tooltest::WriteText(Path(), "<GPU Enable=\"0\" FPS=\"60\" Theme=\"dark\" TabletMode=\"1\"/>");
    SetDefaults();
    // Any other spelling of the default folder counts as the default.
    NStringT<60> root = NWindows::GetSampleRootDefault();
    // The folder is compared without regard to case, so the capitals still count as the default
    // and "SampleRoot" is left out.
    root.UpperCase();
    NWindows::SampleRoot = root;
    NWindows::StoreGPUSettings();
    EXPECT_EQ(ParsedByPython(Path()), "GPU [('Theme', 'dark')]\n");
}

TEST_F(GPUSettingsTest, SavingWritesTextXmlWithTheChangedKeysInTableOrderAndReadsBack)
{
    std::string const samples = folder.File("samples");
    ASSERT_EQ(::mkdir(samples.c_str(), 0755), 0);
    SetDefaults();
    NWindows::EnableHDPI = 7; // a bool with default true: any non-zero value is the default
    NWindows::EnableTabletMode = 1;
    NWindows::SampleRoot = NStringT<60>(samples.c_str());
    NWindows::SampleMaxMemory = 5;
    NWindows::SaturationAntialiasing = 0;
    NWindows::PluginSleepOnSilence = false;
    NWindows::EnableGPU = 0;
    NWindows::StoreGPUSettings();

    // The list is not sorted, so it shows the order in the file. "TabletMode" is set early above
    // but comes last, so the order does not follow the assignments.
    tooltest::ToolResult const r = tooltest::RunPython("import sys, xml.etree.ElementTree as E\n"
                                                       "r = E.parse(sys.argv[1]).getroot()\n"
                                                       "print(r.tag, list(r.attrib.items()))\n",
                                                       {Path()});
    EXPECT_EQ(r.output, "GPU [('Enable', '0'), ('PluginSleepOnSilence', '0'), ('SaturationAntialiasing', '0'), "
                        "('SampleMaxMemory', '5'), ('SampleRoot', '" +
                            samples + "'), ('TabletMode', '1')]\n");

    // Puts the switches back to other values, so those checked below must come from the file.
    SetBuiltIn();
    NWindows::LoadGPUSettings();
    EXPECT_EQ(NWindows::EnableGPU, 0);
    // The 7 was not written because it counts as the default, so it comes back as plain 1.
    EXPECT_EQ(NWindows::EnableHDPI, 1);
    EXPECT_EQ(NWindows::EnableTabletMode, 1);
    EXPECT_EQ(NWindows::SampleMaxMemory, 5);
    EXPECT_EQ(NWindows::SaturationAntialiasing.load(), 0);
    EXPECT_FALSE(NWindows::PluginSleepOnSilence.load());
    EXPECT_EQ(Utf8(NWindows::SampleRoot), samples);
}

// As root, folder permissions stop nothing: a file-size limit makes the write fail.
TEST_F(GPUSettingsTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    std::string const old = "<GPU Theme=\"dark\"/>";
    tooltest::WriteText(Path(), old);
    SetDefaults();
    // One switch off its default gives the save a key to write.
    NWindows::EnableGPU = 0;
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that the program can report.
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so that the process may raise it again without privileges. 8
    // bytes are too few even for the root tag with its one attribute.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept in a flag so that the limit and the handler are restored before any
    // check runs.
    bool raised = false;
    try
    {
        NWindows::StoreGPUSettings();
    }
    catch (NException const&)
    {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(raised) << "the failure reaches the caller";
    // The old text is longer than the limit, so a save that had opened the file itself for writing
    // would have left it cut short or empty.
    EXPECT_EQ(tooltest::ReadText(Path()), old);
    NStringList names;
    NStringT<60> const dataFolder = NPathFormat<0>::ExtractPath(NWindows::GetGPUSettingsPath());
    // Lists the folder of the settings file, to find a temporary file left beside it.
    NFile::GetFileList(0, 1, dataFolder, dataFolder, 0, names, nullptr, nullptr);
    for (int i = 0; i < names.GetCount(); ++i)
        EXPECT_EQ(Utf8(names[i]).find(".tmp"), std::string::npos) << Utf8(names[i]);
}

// The saturation curves take their anti-aliased forms only while the file allows them.
TEST_F(GPUSettingsTest, SaturationAntialiasingOffGivesThePlainCurves)
{
    for (bool const off : {false, true})
    {
        SCOPED_TRACE(off ? "SaturationAntialiasing 0" : "key absent");
        tooltest::WriteText(Path(), off ? "<GPU SaturationAntialiasing=\"0\"/>" : "<GPU/>");
        NWindows::LoadGPUSettings();
        for (int const mode : {0, 3})
        {
            // Asks for the anti-aliased form with the last argument, while the other object
            // declines it. With the switch off both must end up the same.
            NSaturation asked;
            asked.Initialize(mode, 0.0, 1, 1);
            NSaturation plain;
            plain.Initialize(mode, 0.0, 1, 0);
            EXPECT_EQ(asked.antialiased, !off) << "mode " << mode;
            // With the switch on, the two forms may differ, so only the flag is compared.
            if (!off)
                continue;
            // Each object has its own state, because a shared one would carry one curve's history
            // into the other.
            NSaturationState a, p;
            for (int i = -40; i <= 40; ++i)
            {
                float const x = float(i) * 0.1f;
                // Compared exactly, with no tolerance, since both should run the same calculation.
                // The 81 inputs go from -4.0 to 4.0 in steps of 0.1.
                EXPECT_EQ(asked.ProcessSample(a, x), plain.ProcessSample(p, x)) << "mode " << mode << " x " << x;
            }
        }
    }
}
// Time in milliseconds, moved only by the test, so that beats fall on exact values without
// waiting.
int64_t virtualNow = 0;
int64_t VirtualClock()
{
    return virtualNow;
}

// The manager made the way the first window module makes it reads the file, then beats at
// its rate; saving the settings restarts the beat at the rate saved.
TEST_F(GPUSettingsTest, TheManagerReadsTheFileThenBeatsAtItsRateAndSavingRestartsTheBeat)
{
    tooltest::WriteText(Path(), "<GPU FPS=\"60\" SampleMaxMemory=\"77\"/>");
    // The clock is replaced before the manager exists, so its timer counts from the virtual 1000.
    NTimer::SetClock(&VirtualClock);
    virtualNow = 1000;
    {
        struct Counter : NEventTarget
        {
            // Clears the connections while this object is still a whole Counter. It is declared
            // before the manager and so outlives it.
            ~Counter() override { Clear(); }
            void On(NOnNotifyParams&) { ++beats; }
            int beats = 0;
        } counter;
        // Construction alone reads the file and starts the beat; the test does not call the load
        // itself.
        NWindows windows;
        windows.GetHeartbeatEvent().Add(&counter, &Counter::On);
        EXPECT_EQ(NWindows::FPS, 60);
        EXPECT_EQ(NWindows::SampleMaxMemory, 77);
        ASSERT_TRUE(windows.IsHeartbeatRunning());
        // 1000 / 60 is 16 in whole milliseconds, so at 15 elapsed no beat is due yet.
        virtualNow = 1015;
        NTimer::Pump();
        EXPECT_EQ(counter.beats, 0);
        virtualNow = 1016;
        NTimer::Pump();
        EXPECT_EQ(counter.beats, 1) << "16 ms at 60 frames a second";

        NWindows::FPS = 20;
        // Saved at 1016 with 1000 / 20 = 50, so the next beat is due at 1066.
        NWindows::StoreGPUSettings();
        virtualNow = 1065;
        NTimer::Pump();
        // At the old rate a beat would have been due at 1032, so the count still being 1 shows
        // that the save restarted the timer.
        EXPECT_EQ(counter.beats, 1);
        virtualNow = 1066;
        NTimer::Pump();
        EXPECT_EQ(counter.beats, 2) << "50 ms from the save";
    }
    // Takes the virtual clock away only after the block has destroyed the manager that used it.
    NTimer::SetClock(nullptr);
}
} // namespace
