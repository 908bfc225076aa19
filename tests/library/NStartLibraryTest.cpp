// The start function as the exported entries run it: nothing registered at load, then once per
// process whatever entry comes first, in any order and from eight threads at once. The checks on
// a fresh process run in a child: this executable again, with a filter and ZN_LIBRARY_CHILD set.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <latch>
#include <fstream>
#include <limits.h>
#include <new>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/core/NVariant.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NControlHooks.h"
#include "library/NLibraryAUWindowSystem.h"
#include "library/NLibraryEntry.h"
#include "library/NLibraryExports.h"
#include "library/NLibraryWindowLayer.h"
#include "platform/layers/appkit/ZnEventTrace.h"
#include "library/NStartLibrary.h"
#include "params/values/NContent.h"
#include "params/values/NValueEditorPanels.h"
#include "plugin/core/NAUWindowSystem.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"
#include "plugin/product/NCustomPluginImages.h"
#include "plugin/product/NProductEditorHooks.h"
#include "system/module/NGlobals.h"
#include "system/module/NMessageBox.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/support/NFatalReports.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{

// One call of each entry a host starts with; none builds a plug-in instance.
struct Entry
{
    char const* name;
    void (*call)();
};

Entry const kEntries[] = {
    {"GetPluginFactory",
     [] {
         if (Steinberg::IPluginFactory* factory = GetPluginFactory())
             factory->release();
         ModuleExit();
     }},
    // A null host callback gets no effect, after the start has run.
    {"VSTPluginMain", [] { EXPECT_EQ(VSTPluginMain(nullptr), nullptr); }},
    {"NAudioPluginAUAdapterFactory",
     [] {
         zn::audiotoolbox::AudioComponentPlugInInterface* block = NAudioPluginAUAdapterFactory(nullptr);
         ASSERT_NE(block, nullptr);
         block->Close(block);
     }},
    {"NAudioPluginAUAdapterEntry", [] { EXPECT_NE(NAudioPluginAUAdapterEntry(nullptr, nullptr), 0); }},
    {"GetEffectDescriptions", [] { EXPECT_EQ(GetEffectDescriptions(nullptr), AAX_ERROR_NULL_OBJECT); }},
};

Entry const* FindEntry(std::string const& name)
{
    for (Entry const& e : kEntries)
        if (name == e.name)
            return &e;
    return nullptr;
}

// Whether content reads its layout keys: only through the reader the GUI registers.
bool ContentReadsLayoutKeys()
{
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>(NStringT<60>("bordery")), NVariant(NStringT<60>("3")));
    NContent content;
    content.LoadDefinition(item);
    return content.GetData() != nullptr && content.GetData()->borderY == 3;
}

// The editor layers the start registers, each with whether it is there now.
std::vector<std::pair<char const*, bool>> EditorLayers()
{
    return {
        {"content painter", ContentReadsLayoutKeys()},
        {"message windows", NControlHooks::askYesNo != nullptr},
        {"control-loader factory", NGetGlobals().controlXmlLoaderFactory != nullptr},
        {"time panel", NGetValueEditorPanels().addTimePanel != nullptr},
        {"frequency piano panel", NGetValueEditorPanels().addFrequencyPiano != nullptr},
        {"MIDI-note piano panel", NGetValueEditorPanels().addMIDINotePiano != nullptr},
        {"editor-buttons hook", NAudioPluginMB::EditorButtonsHook != nullptr},
        {"product editor hooks", NProductEditorHooks::Get() != nullptr},
        {"message-box presenter", NGetMessageBoxPresenter() != nullptr},
        {"window layer", NPluginWindowLayer::Get() == &NLibraryWindowLayer::Get()},
        {"Audio Unit view slot", dynamic_cast<NLibraryAUWindowSystem*>(&NAUWindowSystem::Get()) != nullptr},
        {"product images",
         NGetGlobals().bitmapRepository != nullptr && NGetBitmapRepository().GetCount() == kProductImageCount},
    };
}

void ExpectAllRegistered(std::string const& after)
{
    for (auto const& [layer, there] : EditorLayers())
        EXPECT_TRUE(there) << layer << " missing after " << after;
}

std::vector<std::string> Split(std::string const& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool InChild()
{
    return std::getenv("ZN_LIBRARY_CHILD") != nullptr;
}

std::string SelfPath()
{
    char path[PATH_MAX];
    ssize_t const n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    return path;
}

// Runs one LibraryChild case in a fresh process and fails unless it ran and passed.
void RunChild(char const* test, std::string const& order = std::string())
{
    tooltest::ScopedEnv child("ZN_LIBRARY_CHILD", "1");
    tooltest::ScopedEnv entries("ZN_LIBRARY_ORDER", order.empty() ? nullptr : order.c_str());
    std::string const name = std::string("LibraryChild.") + test;
    tooltest::ToolResult const run = tooltest::CaptureTool({SelfPath(), "--gtest_filter=" + name});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("[       OK ] " + name), std::string::npos) << run.output;
}

} // namespace

// ---- the cases that run in a fresh child process ----

namespace
{

void NothingIsRegisteredAtLoad()
{
    EXPECT_EQ(NStartLibraryCount(), 0);
    for (auto const& [layer, there] : EditorLayers())
        EXPECT_FALSE(there) << layer << " registered at load";
    EXPECT_EQ(NPluginWindowLayer::Get(), nullptr) << "window layer registered at load";
}

void EntriesInOrder()
{
    char const* order = std::getenv("ZN_LIBRARY_ORDER");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(NStartLibraryCount(), 0);
    for (std::string const& name : Split(order))
    {
        Entry const* entry = FindEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        entry->call();
        EXPECT_EQ(NStartLibraryCount(), 1) << "after " << name;
        ExpectAllRegistered(name);
    }
}

void EightThreadsAtOnce()
{
    constexpr int kThreads = 8;
    std::latch go(kThreads);
    std::atomic<int> sawCount[kThreads] = {};
    std::atomic<bool> sawLayers[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            kEntries[size_t(t) % std::size(kEntries)].call();
            // What an entry sees once it forwards: the start done, every layer there.
            sawCount[t] = NStartLibraryCount();
            auto const layers = EditorLayers();
            sawLayers[t] = std::all_of(layers.begin(), layers.end(), [](auto const& l) { return l.second; });
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(sawCount[t].load(), 1) << "thread " << t;
        EXPECT_TRUE(sawLayers[t].load()) << "thread " << t;
    }
    EXPECT_EQ(NStartLibraryCount(), 1);
    ExpectAllRegistered("eight threads");
}

Vst2::VstIntPtr Master(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

// Every allocation fails while the first entries run: none lets a failure reach its C
// caller (the child would end), and a start that failed is made by the next entry.
void EntriesUnderFailingAllocationsReturn()
{
    bool answered[6] = {};
    {
        // Nothing in here may allocate but the entries.
        zntest::AllocationScope counting;
        zntest::InjectAllocationFailures(1 << 30);
        answered[0] = (GetPluginFactory(), true);
        answered[1] = (ModuleEntry(nullptr), true);
        answered[2] = (VSTPluginMain(&Master), true);
        answered[3] = (NAudioPluginAUAdapterFactory(nullptr), true);
        answered[4] = (NAudioPluginAUAdapterEntry(nullptr, nullptr), true);
        answered[5] = (NVST3DispatchCreateInstance(nullptr, "Zentrave", ""), true);
    }
    for (bool a : answered)
        EXPECT_TRUE(a);
    EXPECT_LE(NStartLibraryCount(), 1);
    if (Steinberg::IPluginFactory* const factory = GetPluginFactory())
        factory->release();
    EXPECT_EQ(NStartLibraryCount(), 1);
    EXPECT_EQ(NPluginWindowLayer::Get(), &NLibraryWindowLayer::Get());
    ModuleExit();
}

// The host log named in the environment is appended to only when it is a regular file that
// already exists; the parent says which kind it made and checks the file afterwards.
void TraceGoesOnlyToAnExistingRegularFile()
{
    GetPluginFactory()->release();
    zn::appkit::ZnTraceEvent("probe %d", 7);
    ModuleExit();
}

class ChildCase : public testing::Test
{
public:
    explicit ChildCase(void (*body_)()) : body(body_) {}
    void TestBody() override { body(); }

private:
    void (*body)();
};

// Only a child has these cases, so the parent's list (and ctest's) never holds them.
bool RegisterChildCases()
{
    std::pair<char const*, void (*)()> const cases[] = {
        {"NothingIsRegisteredAtLoad", &NothingIsRegisteredAtLoad},
        {"EntriesInOrder", &EntriesInOrder},
        {"EightThreadsAtOnce", &EightThreadsAtOnce},
        {"EntriesUnderFailingAllocationsReturn", &EntriesUnderFailingAllocationsReturn},
        {"TraceGoesOnlyToAnExistingRegularFile", &TraceGoesOnlyToAnExistingRegularFile}};
    for (auto const& [name, body] : cases)
        testing::RegisterTest("LibraryChild", name, nullptr, nullptr, __FILE__, __LINE__,
                              [body = body]() -> testing::Test* { return new ChildCase(body); });
    return true;
}

[[maybe_unused]] bool const childCases = InChild() && RegisterChildCases();

} // namespace

// ---- the parents ----

TEST(LibraryStart, NothingIsRegisteredAtLoad)
{
    RunChild("NothingIsRegisteredAtLoad");
}

// Each entry first once, then the rest in turn; and all five backwards.
TEST(LibraryStart, AnyEntryFirstStartsOnce)
{
    std::vector<std::string> names;
    for (Entry const& e : kEntries)
        names.emplace_back(e.name);
    std::vector<std::vector<std::string>> orders;
    for (size_t first = 0; first < names.size(); ++first)
    {
        std::vector<std::string> order = names;
        std::rotate(order.begin(), order.begin() + long(first), order.end());
        orders.push_back(order);
    }
    orders.emplace_back(names.rbegin(), names.rend());
    for (auto const& order : orders)
    {
        std::string joined;
        for (auto const& n : order)
            joined += (joined.empty() ? "" : ",") + n;
        SCOPED_TRACE(joined);
        RunChild("EntriesInOrder", joined);
    }
}

TEST(LibraryStart, EightThreadsStartOnce)
{
    RunChild("EightThreadsAtOnce");
}

// The repository holds the product's images, as the files they are embedded from, once: later
// entries and editors register nothing again.
TEST(LibraryStart, ProductImagesAreRegisteredOnce)
{
    std::filesystem::path const folder = zntest::SourcePath("resources/images");
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "no folder " << folder;
    std::vector<std::filesystem::path> files;
    for (auto const& item : std::filesystem::directory_iterator(folder))
        if (item.path().extension() == ".nimg")
            files.push_back(item.path());
    ASSERT_EQ(files.size(), 55u);

    for (Entry const& e : kEntries)
        e.call();
    NBitmapRepository& repository = NGetBitmapRepository();
    ASSERT_EQ(repository.GetCount(), int(files.size()));
    std::vector<NBitmapOnDemand*> first;
    for (auto const& file : files)
    {
        std::string const name = file.stem().string();
        NBitmapOnDemand* image = repository.Get(NStringT<60>(name.c_str()));
        ASSERT_NE(image, nullptr) << name;
        tooltest::Bytes const bytes = tooltest::ReadFile(file.string());
        ASSERT_EQ(image->memorySize, int32_t(bytes.size())) << name;
        EXPECT_EQ(std::memcmp(image->memoryData, bytes.data(), bytes.size()), 0) << name;
        EXPECT_FALSE(image->loaded) << name << " decoded before use";
        first.push_back(image);
    }

    for (Entry const& e : kEntries)
        e.call();
    NStartLibrary();
    EXPECT_EQ(NStartLibraryCount(), 1);
    ASSERT_EQ(repository.GetCount(), int(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(repository.Get(NStringT<60>(files[i].stem().string().c_str())), first[i]) << files[i];
}

TEST(LibraryStart, EntriesUnderFailingAllocationsReturn)
{
    RunChild("EntriesUnderFailingAllocationsReturn");
}

// Mended: an exception of the start or of a face went through the exported C entry into the
// host. Each format's failure answer comes back instead, and the start is tried again by the
// next entry (std::call_once leaves a start that threw undone).
TEST(LibraryEntry, AFailureOfTheStartOrTheFaceGivesTheFormatsFailureAnswer)
{
    // Reports go to the fatal-report hook while no window layer is registered.
    NPluginWindowLayer* const layer = NPluginWindowLayer::Get();
    NPluginWindowLayer::Register(nullptr);
    tooltest::FatalReports reports;
    static int starts = 0;
    starts = 0;
    auto throwing = [] {
        ++starts;
        throw std::runtime_error("start failed");
    };
    auto fine = [] { ++starts; };
    int faces = 0;
    auto face = [&] {
        ++faces;
        return 7;
    };
    auto failingFace = [&]() -> int { throw std::bad_alloc(); };
    struct Case
    {
        char const* what;
        void (*start)();
        bool faceThrows;
        int answer;
        int facesRun;
    } const cases[] = {
        {"the start throws", +throwing, false, -1, 0},
        {"the face throws", +fine, true, -1, 0},
        {"both run", +fine, false, 7, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        faces = 0;
        reports.messages.clear();
        int const answer = c.faceThrows ? NLibraryEntryWith(c.start, "GetPluginFactory", -1, failingFace)
                                        : NLibraryEntryWith(c.start, "GetPluginFactory", -1, face);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(faces, c.facesRun);
        EXPECT_EQ(reports.messages, c.answer == -1 ? std::vector<std::string>{"SYSTEM EXCEPTION! GetPluginFactory"}
                                                   : std::vector<std::string>{});
    }
    EXPECT_EQ(starts, 3);
    // Pointers and flags, as the exports answer.
    EXPECT_EQ(NLibraryEntryWith<void*>(+throwing, "x", nullptr, [] { return (void*)&starts; }), nullptr);
    EXPECT_FALSE(NLibraryEntryWith(+throwing, "x", false, [] { return true; }));
    NPluginWindowLayer::Register(layer);
}

namespace
{
std::string Contents(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Mended: the library opened whatever the environment named (a FIFO without a reader blocked
// the host's first entry; a symbolic link was followed).
TEST(LibraryStart, TheHostLogTraceGoesOnlyToAnExistingRegularFile)
{
    std::string const dir = testing::TempDir() + "/zn-trace-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string const regular = dir + "/log.txt";
    std::string const missing = dir + "/missing.txt";
    std::string const fifo = dir + "/fifo";
    std::string const link = dir + "/link.txt";
    std::string const target = dir + "/target.txt";
    {
        std::ofstream(regular) << "tool line\n";
    }
    {
        std::ofstream(target) << "kept\n";
    }
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(target, link);
    tooltest::ScopedEnv epoch("ZN_EVENT_TRACE_EPOCH", "0");
    struct Case
    {
        char const* what;
        std::string path;
    } const cases[] = {{"regular", regular}, {"missing", missing}, {"fifo", fifo}, {"link", link}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        tooltest::ScopedEnv file("ZN_EVENT_TRACE_FILE", c.path.c_str());
        // A FIFO without a reader would hold the child forever; the test's timeout shows it.
        RunChild("TraceGoesOnlyToAnExistingRegularFile");
    }
    std::string const log = Contents(regular);
    EXPECT_EQ(log.rfind("tool line\n", 0), 0u) << log;
    EXPECT_NE(log.find(" probe 7\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(missing)) << "nothing is created";
    EXPECT_EQ(Contents(target), "kept\n") << "a link is not followed";
    std::filesystem::remove_all(dir);
}
