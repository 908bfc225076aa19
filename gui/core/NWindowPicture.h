#pragma once

// The window system's picture of a control's window, at the window's size. Raises
// NException when none can be taken: an empty picture would turn into files and pages
// that look finished. Main thread.

class NBitmap;
class NControl;

void NTakeWindowPicture(NControl& control, NBitmap& bitmap);
