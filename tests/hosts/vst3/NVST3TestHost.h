#pragma once

// The host-side VST3 objects live beside the test host's engine.
#include "hosts/test/NTestHostVST3Objects.h"
