#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/core/NRandT.h"
#include "base/encodings/NEncoding.h"
#include "platform/layers/corefoundation/ZnCFModule.h"
#include "base/core/NFileFilter.h"
#include "system/files/NFile.h"
#include "tests/support/NCountingAllocator.h"
#include "tests/system/module/ModuleTestSupport.h"

TEST(CoreStaticTables, CodecNamesFindTheirRecords)
{
    struct Case
    {
        char const* name;
        int record;
    };
    Case const cases[] = {{"latin2", 2}, {"CP1252", 19}, {"ISO-8859-1", 19}, {"hp-roman8", 27},
                          {"ISO 8859-8-I", 8}, {"KOI8-RU", 1}, {"Apple Roman", 26}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* codec = dynamic_cast<NEncoding::TableCodec*>(NEncoding::GetCodec(NStringT<60>(c.name)));
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec->table, &NEncoding::EncodingTables[c.record]);
        EXPECT_EQ(&NEncoding::TableCodecs[c.record], codec);
    }
}

TEST(CoreStaticTables, UpperHalfValues)
{
    struct Case
    {
        int record;
        int byte;
        uint16_t unit;
    };
    Case const cases[] = {
        {19, 0x80, 0x20AC}, // windows-1252: euro sign
        {2, 0x80, 0x0080},  // ISO 8859 pages keep the C1 controls
        {19, 0x81, 0xFFFD}, // undefined in windows-1252
        {26, 0xDB, 0x20AC}, // Apple Roman: euro sign
        {26, 0xF0, 0xF8FF}, // Apple Roman: the logo
    };
    for (Case const& c : cases)
        EXPECT_EQ(NEncoding::EncodingTables[c.record].values[c.byte - 0x80], c.unit)
            << NEncoding::EncodingTables[c.record].names[0] << " byte " << c.byte;
}

TEST(CoreStaticTables, FileFilters)
{
    struct Case
    {
        char const* name;
        NFileFilter const* filter;
        char const* file;
        bool passes;
    };
    Case const cases[] = {
        {"audio aifc", &NFileFilter::Audio, "take.aifc", true},
        {"audio SD2 upper case", &NFileFilter::Audio, "/x/Take.SD2", true},
        {"audio naf", &NFileFilter::Audio, "loop.naf", true},
        {"audio png", &NFileFilter::Audio, "skin.png", false},
        {"images tga", &NFileFilter::Images, "knob.tga", true},
        {"images nimg", &NFileFilter::Images, "knob.nimg", true},
        {"text html", &NFileFilter::Text, "page.html", false},
        {"text pdf", &NFileFilter::Text, "manual.pdf", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.filter->Is(NStringT<60>(c.file)), c.passes) << c.name;

    struct Described
    {
        NFileFilter const* filter;
        char const* description;
        int extensions;
    };
    for (Described const& d : {Described{&NFileFilter::Audio, "Audio files", 16},
                               Described{&NFileFilter::Images, "Image files", 5},
                               Described{&NFileFilter::Text, "Text files", 4}})
    {
        ASSERT_EQ(d.filter->types.count, 1);
        EXPECT_EQ(zn_test::Utf8(d.filter->types.data[0]->description), d.description);
        EXPECT_EQ(d.filter->types.data[0]->extensions.count, d.extensions);
    }
    EXPECT_EQ(zn_test::Utf8(NFile::AudioFileMask), "wav;rf64;naf;aif;aiff;mp3;flac;aifc;m4a;aac;ac3;caf;mp4;snd;au;sd2");
    EXPECT_EQ(zn_test::Utf8(NFile::ImageFileMask), "png;jpg;jpeg;tga;nimg");
    EXPECT_EQ(zn_test::Utf8(NFile::TextFileMask), "txt;rtf;doc;pdf");
}

// The load-time set-up builds the globals and the module registry before
// main. Built on first use instead, reaching them here would allocate (the
// globals own thread pools and maps); already built, it allocates nothing.
// CTest runs each test in a process of its own, so no earlier test built them.
TEST(CoreStaticTables, GlobalsAndRegistryExistBeforeMain)
{
    zntest::AllocationScope scope;
    NGlobals& globals = NGetGlobals();
    NModuleRegistry& registry = ModuleInstances();
    EXPECT_EQ(scope.Count(), 0) << "built on first use, not while the library loaded";
    EXPECT_EQ(&globals, &NGetGlobals());
    EXPECT_EQ(&registry, &ModuleInstances());
}

// Same seed, same sequence: two processes started in the same millisecond
// draw alike. The generator is the C library's 48-bit one: jrand48 on the
// same state gives the same bits (as a signed number).
TEST(CoreStaticTables, RandomGeneratorMatchesTheCLibrarysJrand48)
{
    for (uint64_t seed : {uint64_t(12345), uint64_t(0), uint64_t(0xFFFFFFFFFFFF), uint64_t(0x1234567890AB)})
    {
        SCOPED_TRACE(seed);
        NRandT<NRandBase, unsigned int> a(seed), b(seed);
        unsigned short state[3] = {uint16_t(seed), uint16_t(seed >> 16), uint16_t(seed >> 32)};
        for (int i = 0; i < 1000; ++i)
        {
            unsigned int const expected = unsigned(int32_t(jrand48(state)));
            unsigned int const drawn = a.Get();
            ASSERT_EQ(drawn, expected == 0xFFFFFFFFu ? 0u : expected) << "draw " << i;
            ASSERT_EQ(b.Get(), drawn);
        }
    }
}

TEST(CoreStaticTables, AbsoluteTimeCountsFrom2001)
{
    double const now = zn::corefoundation::CFAbsoluteTimeGetCurrent();
    double const unix = double(time(nullptr));
    EXPECT_NEAR(now, unix - 978307200.0, 2.0);
}
