#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

// Least bodies: the settings' storage is filled by its own work.

void NSpectralAnalyzerAdvancedT<float, 1024>::Store(NXmlStore&)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::NAppearance::Store(NXmlStore&)
{
}
