// Render scripts: every verb, ordering, comments and refused lines.
#include <gtest/gtest.h>

#include "testhost/NTestHostScript.h"

TEST(NTestHostScriptTest, EveryVerbParsesAndEventsComeInSampleOrder)
{
    std::string const script = "# a comment line\n"
                               "2000 text Gain -6 dB   # trailing comment\n"
                               "1000 set #1 0.25\n"
                               "1234 midi 90 3C 64\n"
                               "0 tempo 98.5\n"
                               "0 play on\n"
                               "5 bypass off\n"
                               "96000 save /tmp/state.bin\n"
                               "96000 load /tmp/state.bin\n"
                               "\r\n"
                               "7 panic\r\n"
                               "1000 set Mix 1\n";
    std::vector<NTestHostEvent> events;
    std::string error;
    ASSERT_TRUE(NTestHostParseScript(script, events, error)) << error;
    // Twelve lines, of which the comment and the blank one with its carriage return give no event.
    ASSERT_EQ(events.size(), 10u);
    std::vector<int64_t> samples;
    for (auto const& e : events)
        samples.push_back(e.sample);
    EXPECT_EQ(samples, (std::vector<int64_t>{0, 0, 5, 7, 1000, 1000, 1234, 2000, 96000, 96000}));
    EXPECT_EQ(events[0].verb, NTestHostEvent::Verb::Tempo);
    EXPECT_DOUBLE_EQ(events[0].number, 98.5);
    EXPECT_EQ(events[4].target, "#1") << "equal samples keep line order";
    EXPECT_EQ(events[5].target, "Mix");
    EXPECT_EQ(events[6].bytes[0], 0x90);
    EXPECT_EQ(events[6].bytes[1], 0x3C);
    EXPECT_EQ(events[6].bytes[2], 0x64);
    // A text value runs to the end of the line, spaces within it included, but without the
    // trailing comment and the blanks before it.
    EXPECT_EQ(events[7].text, "-6 dB");
    // Save and load share sample 96000, so line order decides: swapped, the load would look for a
    // file not yet saved.
    EXPECT_EQ(events[8].verb, NTestHostEvent::Verb::Save);
    EXPECT_EQ(events[8].text, "/tmp/state.bin");
}

TEST(NTestHostScriptTest, RefusedLinesNameTheirLine)
{
    // The MIDI rows differ in what is wrong: 3C is below 80 and so no status byte, F0 is a system
    // message without a channel, and the data byte 80 exceeds 7F. A byte that is not hexadecimal,
    // or one too few, gets the usage line instead.
    struct Case
    {
        char const* line;
        char const* reason;
    } const cases[] = {
        {"abc set Mix 0.5", "bad sample position"},
        {"-5 set Mix 0.5", "bad sample position"},
        {"10 set Mix 1.5", "usage: set"},
        {"10 set Mix nan", "usage: set"},
        {"10 set Mix", "usage: set"},
        {"10 midi 90 3C", "usage: midi"},
        {"10 midi 3C 3C 3C", "not a channel message"},
        {"10 midi F0 01 02", "not a channel message"},
        {"10 midi 90 80 00", "not a channel message"},
        {"10 midi 90 zz 00", "usage: midi"},
        {"10 tempo 0", "usage: tempo"},
        {"10 play maybe", "usage: play"},
        {"10 bypass", "usage: bypass"},
        {"10 save", "usage: save"},
        {"10 panic now", "usage: panic"},
        {"10 jump 3", "unknown verb"},
        {"10", "expected SAMPLE VERB ARGS"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<NTestHostEvent> events;
        std::string error;
        EXPECT_FALSE(NTestHostParseScript(std::string("0 play on\n") + c.line + "\n", events, error));
        EXPECT_NE(error.find("line 2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(events.empty());
    }
}
