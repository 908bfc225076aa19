#pragma once

// The plug-in root class lives with the plug-in core.
#include "plugin/core/NPlugin.h"
