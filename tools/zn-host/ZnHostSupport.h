#pragma once

#include <string>

#include "base/strings/NString.h"

class NControl;

// What zn-host's commands share: the failure line (exit code 1), text between the command
// line's UTF-8 and the framework's strings, and the headless editor's pixel size.
int ZnHostFail(std::string const& message);
NStringT<60> ZnHostFromUtf8(std::string const& text);
std::string ZnHostToUtf8(NStringT<60> const& text);
// The window's shown size; false while it has none.
bool ZnHostWindowPixels(NControl& window, int& width, int& height);
