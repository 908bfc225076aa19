/*
 * Feeds audio blocks to a spectrum analyser and shows the result in a graph editor. The
 * constructor sets options and alpha, LoadSettings runs a stored XML document over them, and
 * CreatePlainEditor connects an editor to the analyser's display. ProcessAnalysis hands its block
 * straight on, and UpdateDisplay merely invalidates the editors, so drawing is left to their own
 * painting.
 */
#include "gui/custom/NCustomSpectrumAnalyzer.h"

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/graphs/framework/NGraphEditor.h"

NCustomSpectrumAnalyzer::NCustomSpectrumAnalyzer()
{
    // The other option bits keep their value: 19 (1 + 2 + 16) becomes 1 after the mask and 37
    // after the or.
    analyzer.options = uint8_t((analyzer.options & ~uint8_t(2 | 16)) | uint8_t(4 | 32));
    analyzer.source = 2;
    analyzer.alpha = 0.75f;
    analyzer.alphaDefault = 0.75f;
}

void NCustomSpectrumAnalyzer::LoadSettings(NStringT<60> const& base64)
{
    NMemoryStream stream;
    stream.WriteBinarizedBASE64String(base64, 0);
    // Writing leaves the stream position behind the decoded bytes, so it goes back to the start
    // before Load reads.
    stream.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    item.Load(stream);
    NXmlStore store(&item, 0);
    analyzer.Store(store);
}

NGraphEditor* NCustomSpectrumAnalyzer::CreatePlainEditor(NControl& parent)
{
    auto* editor = new NGraphEditor(parent, NStringT<60>("Graph"));
    editor->controlType = NControlType::kNobackground;
    // Cleared before ConfigureGraphEditor below, so the display is set up with this bit off
    // whatever its earlier value was.
    analyzer.options = uint8_t(analyzer.options & ~kOptionPlainEditor);
    editor->MakePlain();
    graphEditor = editor;
    // The whole display: graphs, paint hook, axes and settings.
    if (Analyzer::CreateDisplay == nullptr)
        NRegisterSpectralAnalyzerDisplay();
    analyzer.ConfigureGraphEditor(editor);
    return editor;
}

void NCustomSpectrumAnalyzer::ProcessAnalysis(float* const* input, float* const* output, float* const* sideChain, int n,
                                              int channels)
{
    analyzer.ProcessInput(const_cast<float**>(input), const_cast<float**>(sideChain), n, channels);
    analyzer.ProcessOutput(const_cast<float**>(output), n, channels);
}

void NCustomSpectrumAnalyzer::InitializeAnalysis(NSynchronizer* lock, double sampleRate)
{
    analyzer.lock = lock;
    // Reinitialising: the states and processors are rebuilt for the new rate and settings.
    analyzer.Initialize(sampleRate, 1);
}

void NCustomSpectrumAnalyzer::UpdateDisplay()
{
    // Only the editors the display still holds: a destroyed one has left its list.
    if (auto* shown = dynamic_cast<NSpectralAnalyzerDisplay*>(analyzer.GetDisplay()))
        for (NGraphEditor* editor : shown->editors)
            editor->Invalidate();
}
