#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testhost/NTestHostGuiScript.h"

class NControl;

// zn-host's screenshot run: the plug-in's editor opened through the core's window layer,
// the GUI script played into the native event queue on the run loop's virtual clock, and
// the back buffer written as PNG through the layer's screenshot slot. Main thread.
struct NTestHostScreenshotOptions
{
    // Module kind; empty: the product.
    std::string kind;
    // Where the picture goes; empty: no picture.
    std::string out;
    // The editor's size in pixels; 0: its own.
    int width = 0;
    int height = 0;
    std::vector<NTestHostGuiEvent> events;
    // Where the trace goes; empty: nowhere.
    std::string logPath;
    // What the engine cannot ask the window layer, given by the caller above the editor
    // layers. The window's pixel size as the window system has it (the row a script's y
    // names is counted from its bottom); unset or false: the layer's geometry.
    std::function<bool(NControl& window, int& width, int& height)> windowPixels;
    // Files dropped at a window pixel; true when a control took them. Unset: drop fails.
    std::function<bool(NControl& window, int x, int y, std::vector<std::string> const& paths)> dropFiles;
    // Run on the shown editor once the script has played, before the picture is saved;
    // false ends the run with its error. Unset: nothing.
    std::function<bool(NControl& window, std::string& error)> beforeSave;
};

// The trace's lines ("MS what ..."), in order; also written to options.logPath.
bool NTestHostScreenshot(NTestHostScreenshotOptions const& options, std::vector<std::string>& trace,
                         std::string& error);

// Script coordinates (device pixels, y downwards) as a native event's location (points, y
// upwards from the bottom, at the pixel's centre) in a view of that height and scale.
void NTestHostPixelToPoint(int x, int y, int heightPixels, double scale, double& px, double& py) noexcept;
// A framework key code as the native key character the view turns back into it.
char16_t NTestHostNativeKey(int key) noexcept;
// A typed character as the native event's characters (a surrogate pair above U+FFFF);
// returns how many were written (1 or 2).
int NTestHostTypedCharacters(char32_t c, char16_t (&out)[4]) noexcept;
