#pragma once

#include <string>
#include <vector>

#include "hosts/test/NTestHostGuiScript.h"

// zn-host's screenshot run: the plug-in's editor opened through the core's window layer,
// the GUI script played into the native event queue on the run loop's virtual clock, and
// the back buffer written as PNG through the layer's screenshot slot. Main thread.
struct NTestHostScreenshotOptions
{
    // Module kind; empty: the product.
    std::string kind;
    std::string out;
    // The editor's size in pixels; 0: its own.
    int width = 0;
    int height = 0;
    std::vector<NTestHostGuiEvent> events;
    // Where the trace goes; empty: nowhere.
    std::string logPath;
};

// The trace's lines ("MS what ..."), in order; also written to options.logPath.
bool NTestHostScreenshot(NTestHostScreenshotOptions const& options, std::vector<std::string>& trace,
                         std::string& error);

// Script coordinates (device pixels, y downwards) as a native event's location (points, y
// upwards from the bottom, at the pixel's centre) in a view of that height and scale.
void NTestHostPixelToPoint(int x, int y, int heightPixels, double scale, double& px, double& py) noexcept;
// A framework key code as the native key character the view turns back into it.
char16_t NTestHostNativeKey(int key) noexcept;
