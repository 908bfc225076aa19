#pragma once

// The analyser's graph editor: log-frequency X axis from 20 Hz to 20 kHz, the dB axis, and
// the analyser's graphs, paint hook and settings connected. Main thread, allocates.

#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

class NControl;
class NGraphEditor;

// A child "Analyzer" of parentControl; the analyser may be destroyed before or after it.
NGraphEditor* MakeSpectralAnalyzerEditor(NControl& parentControl, NSpectralAnalyzerAdvancedT<float, 1024>& analyzer);
