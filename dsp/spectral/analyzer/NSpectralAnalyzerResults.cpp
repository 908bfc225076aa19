#include "dsp/spectral/analyzer/NSpectralAnalyzerT.h"

// Least bodies: results and post-processing are filled by their own work.

void NSpectralAnalyzerT<float, 1024>::GetResults(State&, Spectrum& out, NSpectralAnalyzerBlockProcessorType::Enum,
                                                 double)
{
    out.Clear();
}

void NSpectralAnalyzerT<float, 1024>::PerformDeharmonize(float*, int, double)
{
}

void NSpectralAnalyzerT<float, 1024>::PerformStageCrossFade(int, Spectrum&)
{
}

void NSpectralAnalyzerT<float, 1024>::PostProcessor::ProcessResultPre(Spectrum&)
{
}

int NSpectralAnalyzerT<float, 1024>::PostProcessor::GetBarGraphCount(int barType) noexcept
{
    return barType == 1 ? 30 : barType == 2 ? 10 : 0;
}

double NSpectralAnalyzerT<float, 1024>::Interpolator::GetValue_Interpolated(double) const noexcept
{
    return 0.0;
}

double NSpectralAnalyzerT<float, 1024>::Interpolator::GetValue_Max(double) const noexcept
{
    return 0.0;
}

double NSpectralAnalyzerT<float, 1024>::Interpolator::GetValue_ArrayMax(double) const noexcept
{
    return 0.0;
}

void NSpectralAnalyzerT<float, 1024>::Interpolator::Choose(double) noexcept
{
}
