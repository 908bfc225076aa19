#include "gui/analysis/NSpectralAnalyzerEditor.h"

#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/graphs/framework/NGraphEditor.h"

NGraphEditor* MakeSpectralAnalyzerEditor(NControl& parentControl, NSpectralAnalyzerAdvancedT<float, 1024>& analyzer)
{
    // A host that never ran the library's start still gets the display.
    if (NSpectralAnalyzerAdvancedT<float, 1024>::CreateDisplay == nullptr)
        NRegisterSpectralAnalyzerDisplay();
    auto* editor = new NGraphEditor(parentControl, NStringT<60>("Analyzer"));
    // The display's axes: frequency by feature bit 3, dB by bits 4 and 5.
    analyzer.ConfigureGraphEditor(editor);
    return editor;
}
