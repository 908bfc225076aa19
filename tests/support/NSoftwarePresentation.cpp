// Test and fuzz processes present through the software back buffer unless a test turns
// the GPU setting on: the pictures the window tests check are the software drawer's, and
// the OpenGL path has tests of its own.
#include "gui/core/NWindowManager.h"

namespace
{
struct SoftwarePresentation
{
    SoftwarePresentation() { NWindowSwitches::EnableGPU = 0; }
} const softwarePresentation;
} // namespace
