#include "plugin/multiband/NSpectralAnalyzerAdvancedT.h"

// Least bodies: the analyser's set-up, routing and display push are filled by their own work.

NSpectralAnalyzerAdvancedT<float, 1024>::NSpectralAnalyzerAdvancedT() = default;

NSpectralAnalyzerAdvancedT<float, 1024>::~NSpectralAnalyzerAdvancedT() = default;

void NSpectralAnalyzerAdvancedT<float, 1024>::Initialize(double rate, char)
{
    if (rate >= 1.0)
        sampleRate = rate;
}

void NSpectralAnalyzerAdvancedT<float, 1024>::InitializeSubSystems(char)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::UpdateSmoothness()
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::UpdateGraphEditorSettings()
{
}

NSpectralAnalyzerAdvancedT<float, 1024>::Display* NSpectralAnalyzerAdvancedT<float, 1024>::GetDisplay()
{
    if (display == nullptr && CreateDisplay != nullptr)
        display.reset(CreateDisplay(*this));
    return display.get();
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ConfigureGraphEditor(NGraphEditor* editor)
{
    if (editor == nullptr)
        return;
    if (Display* d = GetDisplay())
        d->ConfigureGraphEditor(*editor);
}

int NSpectralAnalyzerAdvancedT<float, 1024>::GetRealSource() const noexcept
{
    return 1;
}

void NSpectralAnalyzerAdvancedT<float, 1024>::Process(float**, float**, float**, int, int)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessInput(float**, float**, int, int)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessOutput(float**, int, int)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::ProcessChannels(float**, int, int, int)
{
}

void NSpectralAnalyzerAdvancedT<float, 1024>::PostProcessResults(Spectrum&)
{
}
