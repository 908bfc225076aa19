#pragma once

// The window in which the user picks a style package, a size and colours, and sees every
// open window change live.

#include "gui/styles/NTexturedStyle.h"
