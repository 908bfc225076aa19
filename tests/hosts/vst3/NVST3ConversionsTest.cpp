#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hosts/vst3/NVST3Conversions.h"

using namespace Steinberg::Vst;
using namespace NVST3Conversions;

TEST(NVST3ConversionsTest, PseudoParametersBecomeMIDI)
{
    struct Case
    {
        ParamID id;
        double value;
        unsigned char expected[3];
    };
    Case const cases[] = {
        {10129, 1.0, {0xE0, 127, 127}}, // pitch bend at its top
        {10129, 0.5, {0xE0, 0, 64}},    // rint(8191.5) = 8192
        {10128, 0.5, {0xD0, 64, 0}},    // channel pressure
        {10007, 1.0, {0xB0, 7, 127}},   // controller 7
        {10007, 1.5, {0xB0, 7, 127}},   // clamped
        {10007, -0.2, {0xB0, 7, 0}},
        {10007, std::nan(""), {0xB0, 7, 0}},
        {10000 + 130 * 3 + 1, 0.0, {0xB3, 1, 0}}, // channel 4
    };
    for (auto const& c : cases)
    {
        unsigned char bytes[4] = {};
        ASSERT_TRUE(PseudoParameterToMIDI(c.id, c.value, bytes)) << c.id;
        EXPECT_EQ(bytes[0], c.expected[0]) << c.id << " @ " << c.value;
        EXPECT_EQ(bytes[1], c.expected[1]) << c.id << " @ " << c.value;
        EXPECT_EQ(bytes[2], c.expected[2]) << c.id << " @ " << c.value;
        EXPECT_EQ(bytes[3], 1);
    }
    unsigned char bytes[4];
    for (ParamID id : {0u, 9999u, 32766u, 32767u, 10000u + 130u * 16u})
        EXPECT_FALSE(PseudoParameterToMIDI(id, 0.5, bytes)) << id;
}

TEST(NVST3ConversionsTest, ProgramAndControllerNumbers)
{
    struct Case
    {
        double value;
        int program;
    };
    for (auto const& c : {Case{1.0, 127}, Case{0.5, 64}, Case{0.0, 0}, Case{0.999, 127}, Case{-1.0, 0}, Case{2.0, 127}})
        EXPECT_EQ(ProgramFromValue(c.value), c.program) << c.value;
    EXPECT_EQ(MIDIControllerParameter(3, 7, true), 10007u);
    EXPECT_EQ(MIDIControllerParameter(3, 7, false), 10397u);
    EXPECT_EQ(MIDIControllerParameter(0, 129, true), 10129u);
}

TEST(NVST3ConversionsTest, BarStartFollowsTheDenominator)
{
    struct Case
    {
        double bar;
        int denominator;
        bool valid;
        double expected;
    };
    Case const cases[] = {
        {3.3, 8, true, 3.5},   // 6/8: whole eighths
        {3.3, 4, true, 3.0},   // 4/4: whole quarters
        {3.3, 16, true, 3.25}, // 7/16: whole sixteenths
        {3.3, 8, false, 3.0},  // no signature: quarters
        {3.3, 2, true, 3.0},   // q at least 1
    };
    for (auto const& c : cases)
        EXPECT_DOUBLE_EQ(RoundedBarStart(c.bar, c.denominator, c.valid), c.expected) << c.bar << " " << c.denominator;
}

TEST(NVST3ConversionsTest, InputEventsBecomeMIDI)
{
    unsigned char bytes[4];
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn = {2, 60, 0.0f, 0.0f, 0, -1};
    ASSERT_TRUE(EventToMIDI(on, bytes));
    EXPECT_EQ(bytes[0], 0x82); // velocity 0 is a note-off
    EXPECT_EQ(bytes[2], 0);
    on.noteOn.velocity = 1.0f;
    ASSERT_TRUE(EventToMIDI(on, bytes));
    EXPECT_EQ(bytes[0], 0x92);
    EXPECT_EQ(bytes[2], 127);

    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.polyPressure = {0, 64, 0.5f, -1};
    ASSERT_TRUE(EventToMIDI(pressure, bytes));
    EXPECT_EQ(bytes[0], 0xA0);
    EXPECT_EQ(bytes[2], 64);

    // A data event shorter than four bytes is read only as far as it goes.
    uint8_t const two[2] = {0xC1, 0x05};
    Event data{};
    data.type = Event::kDataEvent;
    data.data = {2, DataEvent::kMidiSysEx, two};
    ASSERT_TRUE(EventToMIDI(data, bytes));
    EXPECT_EQ(bytes[0], 0xC1);
    EXPECT_EQ(bytes[1], 0x05);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 0);
    data.data.size = 0;
    EXPECT_FALSE(EventToMIDI(data, bytes));
    data.data = {4, DataEvent::kMidiSysEx, nullptr};
    EXPECT_FALSE(EventToMIDI(data, bytes));

    Event chord{};
    chord.type = Event::kChordEvent;
    EXPECT_FALSE(EventToMIDI(chord, bytes));
}

TEST(NVST3ConversionsTest, OutputMIDIBecomesEvents)
{
    uint8_t storage[4] = {};
    unsigned char const noteOn[4] = {0x93, 60, 127, 0};
    Event e = MIDIToEvent(5, noteOn, storage);
    EXPECT_EQ(e.type, Event::kNoteOnEvent);
    EXPECT_EQ(e.sampleOffset, 5);
    EXPECT_EQ(e.noteOn.channel, 3);
    EXPECT_FLOAT_EQ(e.noteOn.velocity, 1.0f);
    EXPECT_EQ(e.noteOn.noteId, -1);
    unsigned char const zero[4] = {0x90, 60, 0, 0};
    EXPECT_EQ(MIDIToEvent(0, zero, storage).type, Event::kNoteOnEvent); // stays a note-on
    unsigned char const cc[4] = {0xB1, 7, 100, 3};
    e = MIDIToEvent(0, cc, storage);
    EXPECT_EQ(e.type, Event::kLegacyMIDICCOutEvent);
    EXPECT_EQ(e.midiCCOut.controlNumber, 7);
    EXPECT_EQ(e.midiCCOut.value, 100);
    EXPECT_EQ(e.midiCCOut.value2, 3);
    unsigned char const bend[4] = {0xE0, 1, 64, 0};
    e = MIDIToEvent(0, bend, storage);
    EXPECT_EQ(e.midiCCOut.controlNumber, kPitchBend);
    EXPECT_EQ(e.midiCCOut.value, 1);
    EXPECT_EQ(e.midiCCOut.value2, 64);
    unsigned char const program[4] = {0xC0, 5, 0, 0};
    e = MIDIToEvent(0, program, storage);
    EXPECT_EQ(e.type, Event::kDataEvent);
    EXPECT_EQ(e.data.size, 4u);
    EXPECT_EQ(e.data.bytes, storage);
}
