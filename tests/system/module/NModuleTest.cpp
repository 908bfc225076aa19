#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "graphics/NFont.h"
#include "gui/loader/NControlXmlLoader.h"
#include "system/threads/NThreadPool.h"
#include "tests/system/module/ModuleTestSupport.h"

using zn_test::Utf8;

namespace {

class ModuleRegistry : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(zn_test::GlobalsAreAtRest()); }
    void TearDown() override
    {
        NModuleResourceBuffer = nullptr;
        NModuleResourceBufferSize = 0;
        EXPECT_TRUE(zn_test::GlobalsAreAtRest()) << "a test left a module or filled globals behind";
    }
};

std::string ProgramFolder()
{
    std::filesystem::path const program = std::filesystem::canonical("/proc/self/exe");
    return program.parent_path().string();
}

} // namespace

TEST_F(ModuleRegistry, IdentifiersDifferingInCaseFindTheSameModule)
{
    NModule& first = NCreateModule(NStringT<60>("Zentrave"));
    NDLLEXPORTENTER(NStringT<60>("ZENTRAVE"));
    NModule& second = NCreateModule(NStringT<60>("zentrave"));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(NGetModuleByID(NStringT<60>("zEnTrAvE")), &first);
    EXPECT_EQ(ModuleInstances().GetCount(), 1);
    EXPECT_EQ(first.referenceCount.load(), 0) << "finding a module must not count it";
    EXPECT_EQ(NGlobalsInitialized.load(), 1);

    // Created but never counted: it stays until released.
    NModuleAddRef(first);
    NModuleDecRef(first);
    EXPECT_EQ(NGetModuleByID(NStringT<60>("Zentrave")), nullptr);
}

TEST_F(ModuleRegistry, FreshModuleFields)
{
    NModule& module = NCreateModule(NStringT<60>("Fields"));
    NModuleAddRef(module);
    EXPECT_EQ(Utf8(module.moduleID), "Fields");
    EXPECT_EQ(Utf8(module.documentationName), "Doc");
    EXPECT_NE(module.mainThread, 0u);
    // The bundle is the folder holding our own code: here the test program's.
    std::string const folder = ProgramFolder();
    EXPECT_EQ(Utf8(module.bundlePath), folder);
    EXPECT_EQ(Utf8(module.moduleName), std::filesystem::path(folder).stem().string());
    EXPECT_EQ(module.Main(), 0);
    NModuleDecRef(module);
}

TEST_F(ModuleRegistry, LastReleaseEmptiesTheGlobalsAndTheNextEntryRebuildsThem)
{
    std::vector<unsigned char> const blob = zn_test::MakeLibraryBlob("hello.txt", "Hello");
    NModuleResourceBuffer = blob.data();
    NModuleResourceBufferSize = int32_t(blob.size());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        NModule& a = NCreateModule(NStringT<60>("A"));
        NModule& b = NCreateModule(NStringT<60>("B"));
        NModuleAddRef(a);
        NModuleAddRef(a);
        NModuleAddRef(b);
        NGlobals& globals = NGetGlobals();
        ASSERT_EQ(globals.resourceLibrary.GetItemCount(), 1);
        EXPECT_TRUE(globals.resourceLibrary.Exists(NStringT<60>("hello.txt")));
        globals.threadPool.Initialize(-1); // as the pool's first user does
        NRegisterControlXmlLoader(globals); // as the editor layer does
        globals.CreateControlXmlLoader();
        NGlobalsOwned* const loader = globals.controlXmlLoader;
        ASSERT_NE(loader, nullptr);
        globals.CreateControlXmlLoader();
        EXPECT_EQ(globals.controlXmlLoader, loader);
        globals.fontProcessors.Add(new NFontProcessor());
        EXPECT_GE(globals.threadPool.GetWorkerCount(), 8);

        NModuleDecRef(a);
        EXPECT_EQ(NGetModuleByID(NStringT<60>("A")), &a) << "released while still counted";
        NModuleDecRef(b);
        EXPECT_EQ(NGetModuleByID(NStringT<60>("B")), nullptr);
        EXPECT_EQ(NGlobalsInitialized.load(), 1) << "emptied while a module remains";
        EXPECT_EQ(globals.resourceLibrary.GetItemCount(), 1);
        NModuleDecRef(a);

        EXPECT_EQ(ModuleInstances().GetCount(), 0);
        EXPECT_EQ(NGlobalsInitialized.load(), 0);
        EXPECT_EQ(globals.resourceLibrary.GetItemCount(), 0);
        EXPECT_EQ(globals.threadPool.GetWorkerCount(), 0);
        EXPECT_EQ(globals.controlXmlLoader, nullptr);
        EXPECT_EQ(globals.fontProcessors.count, 0);
    }
}

// Regression: a task queued on the shared pool when the last module went
// stayed marked queued, so its user waited without end.
TEST_F(ModuleRegistry, TasksQueuedAtShutdownComeToRestCancelled)
{
    struct Held : NThreadPool::Task
    {
        void ProcessTask() override
        {
            isRunning.store(true);
            while (!isOpen.load())
                std::this_thread::yield();
        }
        std::atomic<bool> isRunning{false}, isOpen{false};
    };
    struct Never : NThreadPool::Task
    {
        void ProcessTask() override { ++runs; }
        std::atomic<int> runs{0};
    };
    NModule& module = NCreateModule(NStringT<60>("Pool"));
    NModuleAddRef(module);
    NThreadPool& pool = NGetGlobals().threadPool;
    pool.Initialize(1);
    Held held;
    Never never;
    pool.AddTask(held, 4, 1);
    while (!held.isRunning.load())
        std::this_thread::yield();
    pool.AddTask(never, 2, 1);
    // The gate opens only once the worker was asked to stop, so the queued
    // task can only be dropped, never run.
    NThreadPool::ThreadType* worker = pool.workers.data[0];
    std::thread opener([&] {
        while (!worker->IsStopRequested())
            std::this_thread::yield();
        held.isOpen.store(true);
    });
    NModuleDecRef(module); // stops the worker after its run and drops the queue
    opener.join();
    never.TaskWait(false);
    held.TaskWait(false);
    EXPECT_EQ(never.runs.load(), 0);
    EXPECT_TRUE(never.IsCancelled());
    EXPECT_EQ(never.GetState(), NThreadPool::Task::kIdle);
}

namespace {

struct BundleCase
{
    char const* name;
    char const* libraryPlace; // relative to the temporary folder; null: none
    int expectedItems;
};

class BundleLibrary : public ::testing::TestWithParam<BundleCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zn_test::GlobalsAreAtRest());
    }
    // The folder goes after this, with the globals that used it already gone.
    void TearDown() override { NGetGlobals().Destroy(); }
    tooltest::TempFolder const temp{"zn_module"};
    std::string const folder = temp.path;
};

} // namespace

TEST_P(BundleLibrary, ResourceFileBesideOrInsideTheBundle)
{
    BundleCase const& c = GetParam();
    std::filesystem::create_directories(folder + "/Foo.vst3/Contents/Resources");
    if (c.libraryPlace != nullptr)
    {
        std::vector<unsigned char> blob = zn_test::MakeLibraryBlob("skin.png", "PNG!");
        if (c.expectedItems < 0)
            blob.assign(40, 0xEE); // a broken file is ignored like a missing one
        tooltest::WriteFile(folder + "/" + c.libraryPlace, blob);
    }
    {
        NModule module;
        std::string const bundle = folder + "/Foo.vst3";
        module.bundlePath = NStringT<60>(const_cast<char*>(bundle.c_str()));
        module.Initialize();
        EXPECT_EQ(Utf8(module.moduleName), "Foo");
        EXPECT_EQ(NGetGlobals().resourceLibrary.GetItemCount(), c.expectedItems < 0 ? 0 : c.expectedItems);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, BundleLibrary,
                         ::testing::Values(BundleCase{"beside", "Foo.nrf", 1},
                                           BundleCase{"inside", "Foo.vst3/Contents/Resources/Foo.nrf", 1},
                                           BundleCase{"none", nullptr, 0},
                                           BundleCase{"corrupt", "Foo.nrf", -1}),
                         [](auto const& p) { return std::string(p.param.name); });

// Creation and release from many threads at once: the registry and the
// globals are only touched under the registry lock. Regression: release did
// not take it. Run it under ThreadSanitizer too.
TEST_F(ModuleRegistry, CreateAndReleaseFromManyThreads)
{
    constexpr int kThreads = 8, kRounds = 150;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &failures] {
            std::string const id = "Module" + std::to_string(t);
            for (int round = 0; round < kRounds; ++round)
            {
                // Every round ends with the last release of this module; the
                // globals are emptied whenever all threads are between rounds.
                NModule& module = NCreateModule(NStringT<60>(const_cast<char*>(id.c_str())));
                NModuleAddRef(module);
                if (NGlobalsInitialized.load() != 1)
                    ++failures;
                NModuleDecRef(module);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(ModuleInstances().GetCount(), 0);
}
