#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// Least bodies: the four processors are filled by their own work.

std::unique_ptr<NSpectralAnalyzerT<float, 1024>::BlockProcessor>
NSpectralAnalyzerT<float, 1024>::CreateBlockProcessor(NSpectralAnalyzerBlockProcessorType::Enum)
{
    return nullptr;
}
