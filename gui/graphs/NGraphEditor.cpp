#include "gui/graphs/NGraphEditor.h"

#include <cmath>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "gui/graphs/NGraph.h"

NStringT<60> NGraphEditor::NumberUnitNameCallback(double number)
{
    NStringT<60> text;
    text.InitializeFloat(number, 2);
    return text;
}

NStringT<60> NGraphEditor::VolumeUnitNameCallback(double number)
{
    return NVOLUMETOSTRING(number * number);
}

NStringT<60> NGraphEditor::PercentsUnitNameCallback(double number)
{
    return Locale.PercentsToString(number);
}

NStringT<60> NGraphEditor::LogFrequencyUnitNameCallback(NGraphEditor*, double value)
{
    return NFREQUENCYTOSTRING(std::exp(value * 2.302585092994046));
}

NStringT<60> NGraphEditor::GainUnitNameCallback(NGraphEditor*, double value)
{
    NStringFormatter text(NStringT<60>("{+0.2} dB"));
    text.arg(value);
    return text.GetString();
}

NGraphEditor::~NGraphEditor()
{
    for (NGraph* g : graphs)
        g->linkedEditor = nullptr;
}

void NGraphEditor::AddGraph(NGraph& graph, char front)
{
    if (graph.linkedEditor)
        graph.linkedEditor->RemoveGraph(graph);
    if (front)
        graphs.insert(graphs.begin(), &graph);
    else
        graphs.push_back(&graph);
    graph.linkedEditor = this;
}

void NGraphEditor::RemoveGraph(NGraph& graph)
{
    std::erase(graphs, &graph);
    if (graph.linkedEditor == this)
        graph.linkedEditor = nullptr;
}

int NGraphEditor::Event(NSystemEventParams const& event)
{
    for (NGraph* g : graphs)
        if ((g->options & 3u) == 3u && g->Event(*this, event) != 0)
            return 1;
    return 0;
}

void NGraphEditor::Paint(NDrawer& drawer)
{
    for (NGraph* g : graphs)
        g->Paint(*this, drawer);
}

void NGraphEditor::PaintCursorText(NDrawer&, NStringT<60>& labelText, NColor labelColor)
{
    cursorText = labelText;
    cursorColor = labelColor;
}
