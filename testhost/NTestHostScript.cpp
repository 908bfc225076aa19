/*
 * Turns the text of a render script into a list of events sorted by sample. NTestHostParseScript
 * takes the text line by line, strips the comment, splits the rest into words and lets the verb
 * decide how many arguments there must be and how they are read. The small parsers above it accept
 * a word only as a whole and leave their output alone when they refuse it. The first fault ends
 * the parse with an empty list.
 */
#include "testhost/NTestHostScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace
{
// Takes decimal digits up to the end of the word: "12" passes, "12x", "1.5" and "-3" do not.
bool ParseInt64(std::string const& s, int64_t& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never resets it, so it is cleared first.
    errno = 0;
    long long const x = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || x < 0)
        return false;
    v = x;
    return true;
}

bool ParseNumber(std::string const& s, double& v)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    double const x = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan"; the range checks of the callers cannot catch a nan, so it
    // is refused here.
    if (*end != '\0' || !std::isfinite(x))
        return false;
    v = x;
    return true;
}

bool ParseByte(std::string const& s, uint8_t& b)
{
    // At most two hexadecimal digits: "7F" gives 127, while "07F" is refused for its length.
    if (s.empty() || s.size() > 2)
        return false;
    char* end = nullptr;
    long const x = std::strtol(s.c_str(), &end, 16);
    if (*end != '\0' || x < 0 || x > 255)
        return false;
    b = uint8_t(x);
    return true;
}

bool ParseOnOff(std::string const& s, bool& on)
{
    if (s == "on")
        on = true;
    else if (s == "off")
        on = false;
    else
        return false;
    return true;
}

// Strips a comment: '#' at the start of a word that is not a "#N" target.
std::string StripComment(std::string const& line)
{
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] != '#')
            continue;
        bool const wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        // "#3" is host index 3 and stays; "# note" is cut. A comment therefore needs something
        // other than a digit right after its '#'.
        bool const index = i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9';
        if (wordStart && !index)
            return line.substr(0, i);
    }
    return line;
}
} // namespace

bool NTestHostParseScript(std::string const& text, std::vector<NTestHostEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw))
    {
        ++number;
        // getline leaves the carriage return of a CRLF line in place.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::istringstream words(StripComment(raw));
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        // Also empties the list, so a caller never sees the events before the fault.
        auto fail = [&](std::string const& why) {
            error = "line " + std::to_string(number) + ": " + why;
            events.clear();
            return false;
        };
        if (w.size() < 2)
            return fail("expected SAMPLE VERB ARGS");
        NTestHostEvent e;
        e.line = number;
        if (!ParseInt64(w[0], e.sample))
            return fail("bad sample position '" + w[0] + "'");
        std::string const& verb = w[1];
        // Counts the arguments after the sample and the verb: "set ID 0.5" has four words with its
        // sample, so args(2) holds.
        auto args = [&](size_t n) { return w.size() == n + 2; };
        if (verb == "set")
        {
            if (!args(2) || !ParseNumber(w[3], e.number) || e.number < 0.0 || e.number > 1.0)
                return fail("usage: set ID RATIO (RATIO 0..1)");
            e.verb = NTestHostEvent::Verb::Set;
            e.target = w[2];
        }
        else if (verb == "text")
        {
            if (w.size() < 4)
                return fail("usage: text ID VALUE");
            e.verb = NTestHostEvent::Verb::Text;
            e.target = w[2];
            // The value is put together again with single blanks, so a run of blanks inside it
            // shrinks to one.
            for (size_t i = 3; i < w.size(); ++i)
                e.text += (i > 3 ? " " : "") + w[i];
        }
        else if (verb == "midi")
        {
            if (!args(3) || !ParseByte(w[2], e.bytes[0]) || !ParseByte(w[3], e.bytes[1]) || !ParseByte(w[4], e.bytes[2]))
                return fail("usage: midi B0 B1 B2 (hexadecimal bytes)");
            // The status byte must lie in 80 to EF and both data bytes below 80: "90 3C 64"
            // passes, "F8 00 00" does not. Messages that are shorter on the wire still need three
            // bytes here.
            if ((e.bytes[0] & 0x80) == 0 || (e.bytes[0] & 0xF0) == 0xF0 || (e.bytes[1] & 0x80) != 0 ||
                (e.bytes[2] & 0x80) != 0)
                return fail("not a channel message");
            e.verb = NTestHostEvent::Verb::MIDI;
        }
        else if (verb == "tempo")
        {
            if (!args(1) || !ParseNumber(w[2], e.number) || e.number <= 0.0 || e.number > 10000.0)
                return fail("usage: tempo BPM (above 0)");
            e.verb = NTestHostEvent::Verb::Tempo;
        }
        else if (verb == "play" || verb == "bypass")
        {
            if (!args(1) || !ParseOnOff(w[2], e.on))
                return fail("usage: " + verb + " on|off");
            e.verb = verb == "play" ? NTestHostEvent::Verb::Play : NTestHostEvent::Verb::Bypass;
        }
        else if (verb == "save" || verb == "load")
        {
            if (!args(1))
                return fail("usage: " + verb + " FILE");
            e.verb = verb == "save" ? NTestHostEvent::Verb::Save : NTestHostEvent::Verb::Load;
            e.text = w[2];
        }
        else if (verb == "panic")
        {
            if (!args(0))
                return fail("usage: panic");
            e.verb = NTestHostEvent::Verb::Panic;
        }
        else
            return fail("unknown verb '" + verb + "'");
        events.push_back(e);
    }
    // Must be stable: events on the same sample keep the order of their lines, such as a load
    // followed by a set.
    std::stable_sort(events.begin(), events.end(),
                     [](NTestHostEvent const& a, NTestHostEvent const& b) { return a.sample < b.sample; });
    return true;
}
