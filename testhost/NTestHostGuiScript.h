#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a GUI script: "MS VERB ARGS", the time in milliseconds since the editor opened.
struct NTestHostGuiEvent
{
    enum class Verb
    {
        Move,     // x y
        Press,    // button x y mods
        Release,  // button x y mods
        DblClick, // button x y mods
        Wheel,    // x y delta
        Key,      // key mods
        KeyUp,    // key
        Type,     // text (its characters in chars)
        Drop,     // x y paths ("..." keeps blanks)
        Resize,   // width height
        Shot,     // file
        Answer,   // the next file panel's answer: path ("" cancels)
    };
    int64_t ms = 0;
    Verb verb = Verb::Move;
    // 0 left, 1 right, 2 middle.
    int button = 0;
    int x = 0;
    int y = 0;
    // Bits: 1 cmd, 2 opt, 4 shift.
    int modifiers = 0;
    double delta = 0.0;
    // A character's code or a named key's (see the parser's table).
    int key = 0;
    std::string text;
    // A type's characters, decoded from its UTF-8 text.
    std::u32string chars;
    std::vector<std::string> paths;
    int line = 0;
};

constexpr int kGuiModCommand = 1;
constexpr int kGuiModOption = 2;
constexpr int kGuiModShift = 4;

// Parses a whole script: one event a line, '#' starts a comment (except inside a type, drop,
// shot or answer argument), blank lines skipped. A type's text must be valid UTF-8; a drop's
// paths are split on blanks unless in double quotes (\" and \\ inside them). Events come
// back in time order (equal times in line order). False with "line N: reason" on the first
// fault.
bool NTestHostParseGuiScript(std::string const& text, std::vector<NTestHostGuiEvent>& events, std::string& error);

// The verb's name as scripts spell it.
char const* NTestHostGuiVerbName(NTestHostGuiEvent::Verb verb) noexcept;
