#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of a render script: "SAMPLE VERB ARGS".
struct NTestHostEvent
{
    enum class Verb
    {
        Set,    // host automation: target, ratio
        Text,   // an editor's text entry between blocks: target, text
        MIDI,   // three bytes
        Tempo,  // bpm
        Play,   // on
        Bypass, // on
        Save,   // file
        Load,   // file
        Panic,
    };
    int64_t sample = 0;
    Verb verb = Verb::Panic;
    // A parameter: its identifier, or "#N" for host index N.
    std::string target;
    double number = 0.0;
    std::string text;
    uint8_t bytes[3] = {};
    bool on = false;
    int line = 0;
};

// Parses a whole script: one event a line, '#' starts a comment (outside
// a target), blank lines skipped. Events come back in sample order (equal
// samples in line order). False with "line N: reason" on the first fault.
bool NTestHostParseScript(std::string const& text, std::vector<NTestHostEvent>& events, std::string& error);
