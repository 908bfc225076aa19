#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testhost/NTestHostGuiScript.h"

// zn-host's screenshot run through a built plug-in under a display: the library loaded by
// the VST3 or VST2 test host, its editor embedded in an X11 window zn-host creates, driven
// by zn-host's own run loop (poll() on the descriptors the view registers and its timers;
// effEditIdle for VST2), the GUI script sent as X input events to the plug-in's windows as
// the server routes a user's, and the screen over the host's window grabbed. Main thread.
struct NTestHostEmbedOptions
{
    // Exactly one of the two.
    std::string vst3;
    std::string vst2;
    std::string out;
    // The editor's size in pixels; 0: its own.
    int width = 0;
    int height = 0;
    // Where the host's window sits on the screen; parentY -1: its bottom on the screen's
    // bottom row, where the headless editor sits.
    int parentX = 0;
    int parentY = -1;
    std::vector<NTestHostGuiEvent> events;
    // Where the trace goes; empty: nowhere. The loaded library appends its own lines there;
    // the plug-in's calls back on its host (gestures among them) are "host CALL" lines.
    std::string logPath;
    // Writes rows top-down of RGBA pixels (alpha 255) as PNG; the tool gives the encoder.
    std::function<bool(std::string const& path, int width, int height, std::vector<uint8_t> const& rgba)> writePng;
};

// One embedded editor: zn-host's window with the plug-in's editor in it, its loop and the
// script's input. Several may run in one process (each its own connection and window).
class NTestHostEmbeddedEditor
{
public:
    // Keeps a reference to the options; times count from here.
    explicit NTestHostEmbeddedEditor(NTestHostEmbedOptions const& options);
    ~NTestHostEmbeddedEditor();
    NTestHostEmbeddedEditor(NTestHostEmbeddedEditor const&) = delete;
    NTestHostEmbeddedEditor& operator=(NTestHostEmbeddedEditor const&) = delete;

    // Connects, makes the window, loads the library, embeds its editor and fits the window.
    bool Open(std::string& error);
    // Milliseconds since construction; the host's loop runs until the time.
    int64_t Now() const;
    void RunUntil(int64_t ms);
    // The options' script as a user plays it (its times from the editor's opening, as in
    // the headless run), on a thread of its own while this one runs
    // the host's loop (a menu or dialog of the plug-in holds this thread in its modal loop),
    // then the final picture with what is open; the loops still open are closed as Escape
    // would close them, and one that Escape does not end ends the process.
    bool PlayScript(std::string& error);
    // Grabs what the screen shows over the host's window as PNG.
    bool Shot(std::string const& path, std::string& error);
    // removed (VST3) or effEditClose (VST2); logs what is left in the host's window.
    void CloseEditor();
    unsigned long ParentWindow() const;
    unsigned long EditorWindow() const;
    // Our window's children, as the server has them now.
    size_t WindowsLeft();
    // Calls the host made: descriptor handlers, timers, effEditIdle.
    int DescriptorCalls() const;
    int TimerCalls() const;
    int IdleCalls() const;
    // A line of the log, on the run's clock.
    void Note(std::string const& text);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// The whole run: open, the script, the final picture, close.
bool NTestHostEmbeddedScreenshot(NTestHostEmbedOptions const& options, std::string& error);

// The X key symbol of a framework key code (0 when none) and whether it needs Shift.
unsigned long NTestHostKeySym(int key, bool& shifted) noexcept;

// The environment the loaded library reads at its start to append its input trace to the
// log: the file's path and the monotonic millisecond the times count from.
extern char const kNTestHostTraceFileVariable[];
extern char const kNTestHostTraceEpochVariable[];
