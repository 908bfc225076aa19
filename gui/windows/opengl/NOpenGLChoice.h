#pragma once

// Whether the editor's windows draw through OpenGL while the GPU setting is on. Where
// the only OpenGL is a software rasteriser it is no faster than the software drawer and
// costs its driver's memory (Mesa's llvmpipe and its compiler, 150 MB and more), so the
// windows draw as with the setting off. ZN_GL=force draws through OpenGL whatever the
// renderer (the tests of the OpenGL drawer); ZN_GL=off never does. Main thread.

#include <string>
#include <string_view>

class NOpenGLChoice
{
public:
    // The answer for the next window: the environment first, then the machine's (asked once).
    static bool UseForWindows();
    // The GPU setting on and OpenGL worth it: what every choice between the two drawers asks.
    static bool WindowsDrawThroughGL();

    // True when a render node (/dev/dri/renderD*) or an NVIDIA device lies under the given
    // device folder: without one every OpenGL this machine has is software.
    static bool HasGPUDevice(std::string const& devices = "/dev");
    // A renderer string of a software rasteriser (llvmpipe, softpipe, swrast, ...).
    static bool IsSoftwareRenderer(std::string_view renderer) noexcept;
    // The renderer a headless context names, asked in a child process so that none of the
    // driver is loaded or kept here; empty when none answered within the time.
    static std::string AskRenderer(int timeoutMs = 5000);

    // Forgets the machine's answer (tests).
    static void Forget() noexcept;
};
