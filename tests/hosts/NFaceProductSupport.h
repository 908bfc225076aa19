#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NAudioPlugin.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostFace.h"
#include "testhost/NTestHostScript.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NModuleChecks.h"
#include "tests/support/NSanitizerBudget.h"
#include "tests/support/NTestData.h"

// The product as NAudioPlugin::CreatePlugin builds it, with the registry's
// modules in place.
inline NAudioPlugin* NFaceProduct()
{
    NRegisterModules();
    NPluginCreateParams params(NStringT<60>("Zentrave"), NStringT<60>());
    return &NAudioPlugin::CreatePlugin(params);
}

// Suite-wide set-up and tear-down run outside a test's own globals switch:
// this scope switches them on as NPluginTest does and runs what is queued.
class NFaceGlobalsScope
{
public:
    NFaceGlobalsScope() : was(NGlobalsInitialized.exchange(1)) {}
    ~NFaceGlobalsScope()
    {
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(was);
    }
    NFaceGlobalsScope(NFaceGlobalsScope const&) = delete;
    NFaceGlobalsScope& operator=(NFaceGlobalsScope const&) = delete;

private:
    char was;
};

// 0.8 s of stereo noise at 48 kHz: long enough for the echo to come back.
inline NTestHostAudio NFaceProductInput()
{
    NTestHostAudio in;
    in.rate = 48000.0;
    in.channels = {zntest::Noise(38400, 11), zntest::Noise(38400, 12)};
    return in;
}

// Host blocks of 5000 and 8192 in turn: above the 4096 samples the product
// processes at once, so every large block is split inside the plug-in.
inline std::vector<int> NFaceLargeBlocks()
{
    return {5000, 8192};
}

// Gain, panorama and the echo's macros automated, notes and transport, with
// changes and notes beyond the first 4096 samples of large host blocks (sample
// offsets, as VST3 plays them, and between blocks, as VST2 cuts them).
inline std::vector<NTestHostEvent> NFaceLargeBlockScript()
{
    std::vector<NTestHostEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseScript("0 tempo 120\n0 play on\n301 set #0 0.9\n4500 set #1 0.3\n"
                                     "4700 midi 90 3C 64\n9200 set #0 0.4\n12000 midi 80 3C 00\n"
                                     "12100 set #34 0.8\n14000 set #40 0.7\n19000 midi 90 40 50\n"
                                     "20000 play off\n31000 midi 80 40 00\n38000 set #0 0.6\n",
                                     events, error))
        << error;
    return events;
}

// The large-block script through a face and through the product called
// directly under that face's rules: the same bits.
inline void NFaceExpectLargeBlocksAsDirect(NTestHostFace& face, NTestHostDirectFace::Rules rules)
{
    NTestHostAudio const in = NFaceProductInput();
    std::vector<NTestHostEvent> const events = NFaceLargeBlockScript();
    NTestHostOptions options;
    options.blocks = NFaceLargeBlocks();
    options.tailSeconds = 0.01;
    std::string error;
    NTestHostAudio direct;
    {
        NTestHost host(NFaceProduct());
        NTestHostDirectFace reference(host, rules);
        ASSERT_TRUE(NTestHostRenderFace(reference, in, events, options, direct, error)) << error;
    }
    NTestHostAudio through;
    ASSERT_TRUE(NTestHostRenderFace(face, in, events, options, through, error)) << error;
    EXPECT_TRUE(zntest::SameBits(direct, through));
}

// One face around the product for a whole test file: building the product
// takes seconds, and gigabytes under a sanitizer (nothing is built under the
// thread sanitizer). Derived::Attach opens the face; Derived::Detach, run
// after the face is gone, releases what Attach made besides it.
template <class Derived, class Face>
class NFaceProductSuite : public NPluginTest
{
protected:
    static void SetUpTestSuite()
    {
        if (zntest::kThreadSanitized)
            return;
        NFaceGlobalsScope globals;
        face = new Face;
        Derived::Attach(*face);
    }
    static void TearDownTestSuite()
    {
        if (face == nullptr)
            return;
        NFaceGlobalsScope globals;
        delete face;
        face = nullptr;
        Derived::Detach();
    }
    static void Detach() {}

    static inline Face* face = nullptr;
};
