// The Audio Unit view-factory class is the start function's to register: a fresh process has
// none until its first entry runs, whichever format's entry that is. Each case runs in a child:
// this executable again, with a filter and ZN_AU_VIEW_CHILD naming the entry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits.h>
#include <string>
#include <unistd.h>

#include "library/NLibraryAUWindowSystem.h"
#include "library/NLibraryExports.h"
#include "library/NStartLibrary.h"
#include "platform/layers/appkit/ZnAppKitViews.h"
#include "plugin/core/NAUWindowSystem.h"
#include "tests/support/NToolTestSupport.h"

namespace
{

struct Entry
{
    char const* name;
    void (*call)();
};

// Null arguments are enough here: the checks are about what the call registers, not about a
// working plug-in.
Entry const kEntries[] = {
    {"NAudioPluginAUAdapterFactory",
     [] {
         zn::audiotoolbox::AudioComponentPlugInInterface* block = NAudioPluginAUAdapterFactory(nullptr);
         // A failure here leaves only the lambda; the caller's checks after the call still run.
         ASSERT_NE(block, nullptr);
         block->Close(block);
     }},
    {"NAudioPluginAUAdapterEntry", [] { EXPECT_NE(NAudioPluginAUAdapterEntry(nullptr, nullptr), 0); }},
    {"VSTPluginMain", [] { EXPECT_EQ(VSTPluginMain(nullptr), nullptr); }},
};

bool ViewClassKnown()
{
    return zn::appkit::ZnLookupViewFactoryClass("ZentraveCocoaView") != nullptr;
}

// Runs in the child only. The variable must be set, as a std::string cannot be made from a null
// pointer.
void FirstEntryRegistersTheViewClass()
{
    std::string const name = std::getenv("ZN_AU_VIEW_CHILD");
    // These three checks must come before the call, which changes what they look at.
    EXPECT_EQ(NStartLibraryCount(), 0);
    EXPECT_FALSE(ViewClassKnown()) << "registered at load";
    EXPECT_EQ(dynamic_cast<NLibraryAUWindowSystem*>(&NAUWindowSystem::Get()), nullptr) << "slot registered at load";
    for (Entry const& e : kEntries)
        if (name == e.name)
        {
            e.call();
            EXPECT_TRUE(ViewClassKnown()) << "after " << name;
            EXPECT_NE(dynamic_cast<NLibraryAUWindowSystem*>(&NAUWindowSystem::Get()), nullptr) << "after " << name;
            return;
        }
    // A name that matches no entry fails, so the child cannot pass without having called one.
    ADD_FAILURE() << "no entry " << name;
}

class ChildCase : public testing::Test
{
public:
    void TestBody() override { FirstEntryRegistersTheViewClass(); }
};

// Initialised before main, so the case is registered before the tests run. Without the variable
// the && stops early and an ordinary run has no such case.
[[maybe_unused]] bool const childCase =
    std::getenv("ZN_AU_VIEW_CHILD") != nullptr &&
    (testing::RegisterTest("AUViewClassChild", "FirstEntry", nullptr, nullptr, __FILE__, __LINE__,
                           []() -> testing::Test* { return new ChildCase; }),
     true);

std::string SelfPath()
{
    char path[PATH_MAX];
    ssize_t const n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminating zero; the byte held back from its size leaves room for it.
    path[n] = 0;
    return path;
}

} // namespace

TEST(LibraryStart, TheAudioUnitViewClassWaitsForTheFirstEntry)
{
    for (Entry const& e : kEntries)
    {
        SCOPED_TRACE(e.name);
        // Set for this pass of the loop, so each child is given one entry's name.
        tooltest::ScopedEnv child("ZN_AU_VIEW_CHILD", e.name);
        tooltest::ToolResult const run =
            tooltest::CaptureTool({SelfPath(), "--gtest_filter=AUViewClassChild.FirstEntry"});
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        // A filter that matches nothing can also exit with 0, so the OK line is what proves the
        // case ran.
        EXPECT_NE(run.output.find("[       OK ] AUViewClassChild.FirstEntry"), std::string::npos) << run.output;
    }
}
