// Placeholder: tests arrive with the code they check.
#include "tests/gui/presets/NPresetWindowFixture.h"
