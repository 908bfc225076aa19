/*
 * Binds the control to an oscillator it points at without owning.
 */
#include "gui/graphs/NOscillatorViewer.h"

NOscillatorViewer::NOscillatorViewer(NControl& parent_, NStringT<60> const& id_, NOscillator& shown)
    : NControl(parent_, id_), oscillator(&shown)
{
}

NOscillatorViewer::~NOscillatorViewer() = default;
