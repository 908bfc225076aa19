// GUI scripts of the screenshot verb: every verb, time order, comments inside and outside
// free text, named keys, modifiers, and refused lines.
#include <gtest/gtest.h>

#include "testhost/NTestHostGuiScript.h"

using GuiVerb = NTestHostGuiEvent::Verb;

// Checks verbs, times and line numbers of all events in one table, then the fields that belong to
// each verb by index.
TEST(NTestHostGuiScriptTest, EveryVerbParsesAndEventsComeInTimeOrder)
{
    std::string const script = "# a comment line\n"
                               "40 press L 10 20 +cmd+shift   # trailing comment\n"
                               "0 move 5 6\n"
                               "50 release R 10 20\n"
                               "60 dblclick M 1 2 +opt\n"
                               "70 wheel 3 4 -1.5\n"
                               "80 key up +shift\n"
                               "81 key a\n"
                               "82 key f12\n"
                               "83 keyup Escape\r\n"
                               "90 type 12.5 Hz # kept\n"
                               "100 drop 7 8 /tmp/a.wav /tmp/b#1.wav\n"
                               "110 resize 640 480\n"
                               "120 shot /tmp/x #1.png\n"
                               "130 answer /tmp/Gr\xC3\xBC\xC3\x9F"
                               "e.xml\n"
                               "130 answer\n"
                               "\n"
                               // Found by fuzzing: a line of other white space is blank too.
                               "\x0b \f\n"
                               "40 move 1 1\n";
    std::vector<NTestHostGuiEvent> events;
    std::string error;
    ASSERT_TRUE(NTestHostParseGuiScript(script, events, error)) << error;
    struct Expected
    {
        int64_t ms;
        GuiVerb verb;
        int line;
    } const expected[] = {
        {0, GuiVerb::Move, 3},      {40, GuiVerb::Press, 2},  {40, GuiVerb::Move, 19},    {50, GuiVerb::Release, 4},
        {60, GuiVerb::DblClick, 5}, {70, GuiVerb::Wheel, 6},  {80, GuiVerb::Key, 7},      {81, GuiVerb::Key, 8},
        {82, GuiVerb::Key, 9},      {83, GuiVerb::KeyUp, 10}, {90, GuiVerb::Type, 11},    {100, GuiVerb::Drop, 12},
        {110, GuiVerb::Resize, 13}, {120, GuiVerb::Shot, 14}, {130, GuiVerb::Answer, 15}, {130, GuiVerb::Answer, 16},
    };
    // ASSERT, because the loop and the checks up to events[15] index without a bounds check.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].ms, expected[i].ms);
        EXPECT_EQ(events[i].verb, expected[i].verb);
        EXPECT_EQ(events[i].line, expected[i].line) << "equal times keep line order";
    }
    // Buttons are numbered L 0, R 1, M 2, as this press, the release and the double click show.
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[1].modifiers, kGuiModCommand | kGuiModShift);
    EXPECT_EQ(events[1].x, 10);
    EXPECT_EQ(events[1].y, 20);
    EXPECT_EQ(events[3].button, 1);
    EXPECT_EQ(events[4].button, 2);
    EXPECT_EQ(events[4].modifiers, kGuiModOption);
    EXPECT_DOUBLE_EQ(events[5].delta, -1.5);
    // Named keys get codes of their own, while a single letter is its character code; Escape is
    // 27, as in ASCII.
    EXPECT_EQ(events[6].key, 30);
    EXPECT_EQ(events[6].modifiers, kGuiModShift);
    EXPECT_EQ(events[7].key, 'a');
    EXPECT_EQ(events[8].key, 311);
    EXPECT_EQ(events[9].key, 27);
    // For type, the rest of the line is the text, so blanks and # stay in it, unlike after press.
    EXPECT_EQ(events[10].text, "12.5 Hz # kept");
    EXPECT_EQ(events[11].paths, (std::vector<std::string>{"/tmp/a.wav", "/tmp/b#1.wav"}));
    // A resize has no fields of its own here: width arrives in x, height in y.
    EXPECT_EQ(events[12].x, 640);
    EXPECT_EQ(events[12].y, 480);
    EXPECT_EQ(events[13].text, "/tmp/x #1.png");
    // The literal is split because e is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(events[14].text, "/tmp/Gr\xC3\xBC\xC3\x9F"
                               "e.xml")
        << "UTF-8 paths unchanged";
    EXPECT_EQ(events[15].text, "") << "a bare answer cancels";
}

// Puts one bad line at a time behind a good one and checks both the message and that nothing is
// delivered.
TEST(NTestHostGuiScriptTest, RefusedLinesNameTheirLine)
{
    // The table marks limits as well as typing errors: f13 is refused where f12 parses, nan is no
    // wheel delta, and a time of 99999999999 is too large. For bad UTF-8 the byte count starts at
    // 1 and points to where the bad sequence begins: in ab followed by a lone C3 that is byte 3.
    struct Case
    {
        char const* line;
        char const* reason;
    } const cases[] = {
        {"x move 1 2", "time must be milliseconds"},
        {"-5 move 1 2", "time must be milliseconds"},
        {"10", "missing verb"},
        {"10 jump 1 2", "unknown verb \"jump\""},
        {"10 move 1", "move needs X Y"},
        {"10 move 1 2 3", "move needs X Y"},
        {"10 press X 1 2", "press needs L|R|M"},
        {"10 press L 1 2 +ctrl", "press needs L|R|M"},
        {"10 press L 1 2 shift", "press needs L|R|M"},
        {"10 release LL 1 2", "release needs L|R|M"},
        {"10 wheel 1 2", "wheel needs X Y DELTA"},
        {"10 wheel 1 2 nan", "wheel needs X Y DELTA"},
        {"10 key", "key needs CODE"},
        {"10 key pgup", "key needs CODE"},
        {"10 key f13", "key needs CODE"},
        {"10 keyup a b", "keyup needs CODE"},
        {"10 type", "type needs TEXT"},
        {"10 drop 1 2", "drop needs X Y PATH"},
        {"10 drop 1 2 \"/tmp/a b.wav", "drop: a quoted path has no closing quote"},
        {"10 drop 1 2 \"/tmp/a\"b", "drop: a blank must follow a quoted path"},
        {"10 drop 1 2 \"\"", "drop: an empty path"},
        // Strict UTF-8: a lone continuation byte, a cut sequence, an overlong slash, a
        // surrogate, a code point above U+10FFFF, a byte no sequence starts with.
        {"10 type a\x80", "type: bad UTF-8 at byte 2 of the text"},
        {"10 type ab\xc3", "type: bad UTF-8 at byte 3 of the text"},
        {"10 type \xc0\xaf", "type: bad UTF-8 at byte 1 of the text"},
        {"10 type \xed\xa0\x80", "type: bad UTF-8 at byte 1 of the text"},
        {"10 type \xf4\x90\x80\x80", "type: bad UTF-8 at byte 1 of the text"},
        {"10 type x\xff", "type: bad UTF-8 at byte 2 of the text"},
        {"10 resize 0 10", "resize needs W H"},
        {"10 resize 10 99999", "resize needs W H"},
        {"10 shot", "shot needs FILE"},
        {"99999999999 move 1 2", "time must be milliseconds"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<NTestHostGuiEvent> events;
        std::string error;
        EXPECT_FALSE(NTestHostParseGuiScript(std::string("0 move 1 1\n") + c.line + "\n", events, error));
        // rfind with position 0 can match only at the start, so this tests for a prefix; the
        // message may go on after the reason.
        EXPECT_EQ(error.rfind(std::string("line 2: ") + c.reason, 0), 0u) << error;
        // A refused script yields no events at all, not even the one from the valid line before.
        EXPECT_TRUE(events.empty());
    }
}

TEST(NTestHostGuiScriptTest, TypeDecodesCharactersAndDropKeepsQuotedPaths)
{
    // Both results are compared for every case, so a type line must leave paths empty and a drop
    // line must leave chars empty.
    struct Case
    {
        char const* line;
        // Code points, not bytes: the 12 bytes of the first case, with sequences of one to four
        // bytes, become 6 characters.
        std::u32string chars;
        // Quotes keep blanks inside a path, and a backslash there escapes a quote or another
        // backslash. Unquoted, a blank ends the path, so #1.wav becomes a second path and not a
        // comment; two blanks in a row separate like one.
        std::vector<std::string> paths;
    } const cases[] = {
        {"0 type a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5 z", U"a\u00e9\u20ac\U0001F3B5 z", {}},
        {"0 drop 1 2 /tmp/a.wav", U"", {"/tmp/a.wav"}},
        {"0 drop 1 2 \"/tmp/my songs/a b.wav\"  /tmp/c.wav", U"", {"/tmp/my songs/a b.wav", "/tmp/c.wav"}},
        {"0 drop 1 2 \"/tmp/say \\\"hi\\\".wav\" \"/tmp/back\\\\slash\"",
         U"",
         {"/tmp/say \"hi\".wav", "/tmp/back\\slash"}},
        {"0 drop 1 2 /tmp/caf\xc3\xa9 #1.wav", U"", {"/tmp/caf\xc3\xa9", "#1.wav"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<NTestHostGuiEvent> events;
        std::string error;
        ASSERT_TRUE(NTestHostParseGuiScript(std::string(c.line) + "\n", events, error)) << error;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].chars, c.chars);
        EXPECT_EQ(events[0].paths, c.paths);
    }
}
