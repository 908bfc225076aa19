/*
 * Turns a GUI script of one timed event per line into a list of events sorted by time.
 * NTestHostParseGuiScript cuts comments, skips blank lines and hands the rest to ParseLine, which
 * splits a line into words and checks them against the rules of its verb. Small helpers read
 * numbers, keys, modifiers, UTF-8 text and paths; they report failure by returning false.
 * Arguments that may hold blanks are taken from the raw line again, since splitting loses the
 * spacing. The first bad line ends the parse with its number and a reason, and leaves no events.
 */
#include "testhost/NTestHostGuiScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace
{
using Verb = NTestHostGuiEvent::Verb;

struct VerbName
{
    char const* name;
    Verb verb;
};
// Read both ways: ParseLine goes from name to verb, NTestHostGuiVerbName from verb to name. Names
// match exactly, case included.
constexpr VerbName kVerbs[] = {
    {"move", Verb::Move},   {"press", Verb::Press},   {"release", Verb::Release}, {"dblclick", Verb::DblClick},
    {"wheel", Verb::Wheel}, {"key", Verb::Key},       {"keyup", Verb::KeyUp},     {"type", Verb::Type},
    {"drop", Verb::Drop},   {"resize", Verb::Resize}, {"shot", Verb::Shot},       {"answer", Verb::Answer},
};

struct KeyName
{
    char const* name;
    int code;
};
// The framework's own key codes.
constexpr KeyName kKeys[] = {
    {"home", 1},   {"end", 4},     {"backspace", 8}, {"tab", 9},      {"pageup", 11}, {"pagedown", 12},
    {"enter", 13}, {"return", 13}, {"escape", 27},   {"esc", 27},     {"left", 28},   {"right", 29},
    {"up", 30},    {"down", 31},   {"space", 32},    {"delete", 127},
};

// What the words are split by (std::isspace in the C locale), so the rest of a line starts
// where its words say.
constexpr char kBlanks[] = " \t\n\v\f\r";

// The whole word must be a decimal number within lo..hi, both ends allowed: "12px" fails at the
// 'p'. `out` may be written even on failure, so callers use it only after true.
bool Integer(std::string const& word, long lo, long hi, long& out)
{
    if (word.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && out >= lo && out <= hi;
}

// Reads "+cmd+shift" into or-ed flags, in any order. An unknown or empty part fails
// ("+cmd++shift"), and so does a lone "+", which sets no flag.
bool Modifiers(std::string const& word, int& out)
{
    out = 0;
    if (word.empty() || word[0] != '+')
        return false;
    std::stringstream parts(word.substr(1));
    std::string part;
    while (std::getline(parts, part, '+'))
    {
        if (part == "cmd")
            out |= kGuiModCommand;
        else if (part == "opt")
            out |= kGuiModOption;
        else if (part == "shift")
            out |= kGuiModShift;
        else
            return false;
    }
    return out != 0;
}

// Tries names first, then f1 to f12, then a single character, then a plain number. The order
// decides what a lone digit means: "5" is the character (53), while "13" is code 13.
bool Key(std::string const& word, int& out)
{
    std::string lower = word;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (KeyName const& k : kKeys)
        if (lower == k.name)
            return (out = k.code), true;
    if (lower.size() >= 2 && lower[0] == 'f')
    {
        long n = 0;
        // "f5" gives 304. A lone "f" is too short for this branch and falls through to the
        // character case.
        if (Integer(lower.substr(1), 1, 12, n))
            return (out = int(299 + n)), true;
    }
    // Uses the word as typed, not the lowered copy, so "A" gives 65 and "a" gives 97.
    if (word.size() == 1 && (unsigned char)word[0] > 32 && (unsigned char)word[0] < 127)
        return (out = word[0]), true;
    long n = 0;
    if (Integer(word, 0, 0x10FFFF, n))
        return (out = int(n)), true;
    return false;
}

// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences.
bool DecodeUtf8(std::string const& text, std::u32string& out, size_t& badAt)
{
    out.clear();
    for (size_t i = 0; i < text.size();)
    {
        unsigned char const b = (unsigned char)text[i];
        // Sequence length from the lead byte; 0 marks a byte that cannot start one, such as a
        // stray continuation byte.
        size_t const n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        badAt = i;
        // The length is checked before the continuation bytes are read, so a sequence cut off by
        // the end of the text fails here. badAt then holds the offset of its first byte.
        if (n == 0 || i + n > text.size())
            return false;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < n; ++k)
        {
            unsigned char const t = (unsigned char)text[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (t & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by n. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(c);
        i += n;
    }
    return true;
}

// Blank-separated paths; a double-quoted one keeps its blanks, with \" and \\ inside.
bool SplitPaths(std::string const& text, std::vector<std::string>& out, std::string& why)
{
    out.clear();
    size_t i = 0;
    while (true)
    {
        i = text.find_first_not_of(kBlanks, i);
        if (i == std::string::npos)
            return !out.empty() || ((why = "drop needs X Y PATH..."), false);
        std::string path;
        if (text[i] == '"')
        {
            for (++i;; ++i)
            {
                if (i >= text.size())
                    return (why = "drop: a quoted path has no closing quote"), false;
                if (text[i] == '"')
                    break;
                if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                    ++i;
                path += text[i];
            }
            ++i;
            // Refuses "a"b rather than reading it as two paths.
            if (i < text.size() && std::string_view(kBlanks).find(text[i]) == std::string_view::npos)
                return (why = "drop: a blank must follow a quoted path"), false;
            if (path.empty())
                return (why = "drop: an empty path"), false;
        }
        else
        {
            // An unquoted path runs to the next blank; quotes and backslashes inside it are
            // ordinary characters.
            size_t const end = text.find_first_of(kBlanks, i);
            path = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end;
        }
        out.push_back(std::move(path));
    }
}

// The rest of the line after the verb's words, leading blanks skipped.
std::string Rest(std::string const& line, size_t wordsBefore)
{
    size_t pos = 0;
    for (size_t w = 0; w < wordsBefore; ++w)
    {
        pos = line.find_first_not_of(kBlanks, pos);
        pos = line.find_first_of(kBlanks, pos);
        if (pos == std::string::npos)
            return "";
    }
    pos = line.find_first_not_of(kBlanks, pos);
    return pos == std::string::npos ? "" : line.substr(pos);
}

// Needs a line with at least one word, which the caller checks, as words[0] is read without a
// test. On failure `e` may be half filled and must be dropped.
bool ParseLine(std::string line, NTestHostGuiEvent& e, std::string& why)
{
    std::vector<std::string> words;
    {
        std::stringstream in(line);
        std::string w;
        while (in >> w)
            words.push_back(w);
    }
    long ms = 0;
    if (!Integer(words[0], 0, 24L * 3600 * 1000, ms))
        return (why = "time must be milliseconds (0..86400000)"), false;
    e.ms = ms;
    if (words.size() < 2)
        return (why = "missing verb"), false;
    bool known = false;
    for (VerbName const& v : kVerbs)
        if (words[1] == v.name)
            e.verb = v.verb, known = true;
    if (!known)
        return (why = "unknown verb \"" + words[1] + "\""), false;
    // Reads X and Y from words at and at + 1, and sets the event only when both are good.
    auto point = [&](size_t at) {
        long x = 0, y = 0;
        if (words.size() <= at + 1 || !Integer(words[at], -100000, 100000, x) ||
            !Integer(words[at + 1], -100000, 100000, y))
            return false;
        e.x = int(x);
        e.y = int(y);
        return true;
    };
    size_t const n = words.size();
    switch (e.verb)
    {
    case Verb::Move:
        if (n != 4 || !point(2))
            return (why = "move needs X Y"), false;
        return true;
    case Verb::Press:
    case Verb::Release:
    case Verb::DblClick:
        // The word count comes first, so the later tests can index words[2] and words[5]. The
        // position in "LRM" becomes the button: L 0, R 1, M 2.
        if (n < 5 || n > 6 || words[2].size() != 1 || std::string("LRM").find(words[2][0]) == std::string::npos ||
            !point(3) || (n == 6 && !Modifiers(words[5], e.modifiers)))
            return (why = words[1] + " needs L|R|M X Y [+cmd+opt+shift]"), false;
        e.button = int(std::string("LRM").find(words[2][0]));
        return true;
    case Verb::Wheel:
    {
        char* end = nullptr;
        // The range test is written as a negation so that "nan", which strtod accepts, fails it
        // too.
        if (n != 5 || !point(2) || (e.delta = std::strtod(words[4].c_str(), &end), *end != '\0') ||
            !(e.delta >= -1000.0 && e.delta <= 1000.0))
            return (why = "wheel needs X Y DELTA (-1000..1000)"), false;
        return true;
    }
    case Verb::Key:
        if (n < 3 || n > 4 || !Key(words[2], e.key) || (n == 4 && !Modifiers(words[3], e.modifiers)))
            return (why = "key needs CODE [+cmd+opt+shift]"), false;
        return true;
    case Verb::KeyUp:
        if (n != 3 || !Key(words[2], e.key))
            return (why = "keyup needs CODE"), false;
        return true;
    case Verb::Type:
    {
        e.text = Rest(line, 2);
        if (e.text.empty())
            return (why = "type needs TEXT"), false;
        size_t bad = 0;
        if (!DecodeUtf8(e.text, e.chars, bad))
            return (why = "type: bad UTF-8 at byte " + std::to_string(bad + 1) + " of the text"), false;
        return true;
    }
    case Verb::Drop:
        if (n < 5 || !point(2))
            return (why = "drop needs X Y PATH..."), false;
        // Skips time, verb, X and Y, then splits the raw text, since a quoted path may span
        // several words.
        return SplitPaths(Rest(line, 4), e.paths, why);
    case Verb::Resize:
    {
        long w = 0, h = 0;
        if (n != 4 || !Integer(words[2], 1, 16384, w) || !Integer(words[3], 1, 16384, h))
            return (why = "resize needs W H (1..16384)"), false;
        // Width and height travel in the event's x and y.
        e.x = int(w);
        e.y = int(h);
        return true;
    }
    case Verb::Shot:
        e.text = Rest(line, 2);
        if (e.text.empty())
            return (why = "shot needs FILE"), false;
        return true;
    case Verb::Answer:
        // "answer" alone cancels the next panel.
        e.text = Rest(line, 2);
        return true;
    }
    return false;
}
} // namespace

bool NTestHostParseGuiScript(std::string const& text, std::vector<NTestHostGuiEvent>& events, std::string& error)
{
    events.clear();
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // getline splits at '\n' only; with CRLF endings the '\r' would otherwise end up in typed
        // text or file names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' starts a comment unless it belongs to a text or path argument.
        std::string probe = line;
        {
            std::stringstream words(line);
            std::string t, verb;
            words >> t >> verb;
            bool const freeText = verb == "type" || verb == "drop" || verb == "shot" || verb == "answer";
            size_t const hash = line.find('#');
            // "10 move 5 5 # go" loses its tail, while "10 type a#b" keeps its text. The second
            // test catches a comment such as "# type this", whose second word looks like a
            // free-text verb.
            if (hash != std::string::npos && (!freeText || line.find_first_not_of(kBlanks) == hash))
                probe = line.substr(0, hash);
        }
        // Blank by the same rule the words are split by (a vertical tab is white space too).
        std::string first;
        if (!(std::stringstream(probe) >> first))
            continue;
        NTestHostGuiEvent e;
        e.line = number;
        std::string why;
        if (!ParseLine(probe, e, why))
        {
            error = "line " + std::to_string(number) + ": " + why;
            events.clear();
            return false;
        }
        events.push_back(std::move(e));
    }
    // Script lines need not be in time order; a stable sort keeps events with the same time in the
    // order they were written.
    std::stable_sort(events.begin(), events.end(),
                     [](NTestHostGuiEvent const& a, NTestHostGuiEvent const& b) { return a.ms < b.ms; });
    return true;
}

char const* NTestHostGuiVerbName(NTestHostGuiEvent::Verb verb) noexcept
{
    for (VerbName const& v : kVerbs)
        if (v.verb == verb)
            return v.name;
    return "?";
}
