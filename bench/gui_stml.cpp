// Rich text: parsing a help document of about 2 kB (tag sets, headers, a table,
// bullets, an indicator and a line) and copying the parsed document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gui/core/NSTML.h"

namespace
{
std::string HelpText()
{
    std::string text = "<tagset name=name><b><cblue></tagset><tagset name=shortcut><p><cgreen></tagset>"
                       "<tagset name=control><i></tagset><tagset name=value><b></tagset>"
                       "<header1>Gain</header1><center><name>Output gain</name></center>"
                       "<p>Sets the level of the processed signal before it leaves the plug-in. "
                       "Drag the <control>knob</control> or type a <value>value</value> in decibels.</p>"
                       "<shortcut>Ctrl+click resets the value.</shortcut>";
    for (int i = 0; i < 6; ++i)
        text +=
            "<li size=1>Bullet item with <b>bold</b> and <i>italic</i> words number " + std::to_string(i) + ".</li>";
    text += "<tr padding=0 cellspaces=2 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
            "padding=3><center><img icon=help></center></td><td valign=center autosize=1><left><b>Help</b><p>"
            "<alpha value=128>Displays information about the control.</td></tr>"
            "<indicator value=0.3 min=0 max=1 middle=0.5 width=80% height=10>"
            "<hline size=1 color=shape alpha=200>";
    while (text.size() < 2048)
        text += "<p>More text of the help page with a <c color=FF8000>coloured</c> word and <s>small</s> print.";
    return text;
}

NStringT<60> const& Help()
{
    static NStringT<60> const text = [] {
        std::string const bytes = HelpText();
        NStringT<60> t;
        t.AppendString(bytes.data(), int(bytes.size()));
        return t;
    }();
    return text;
}

void BM_STMLLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        NSTML document;
        document.Load(Help());
        benchmark::DoNotOptimize(document.items.GetCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Help().GetLength());
}
BENCHMARK(BM_STMLLoad);

void BM_STMLDuplicate(benchmark::State& state)
{
    NSTML document;
    document.Load(Help());
    for (auto _ : state)
    {
        std::unique_ptr<NSTMLItem> copy(document.Duplicate());
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_STMLDuplicate);
} // namespace
