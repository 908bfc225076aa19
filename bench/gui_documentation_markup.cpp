// The help mark-up as HTML: a 20 kB help text of paragraphs with name, value, shortcut,
// control and range spans, headings, line breaks and inline icons, through the tag table
// and then the icon pass, as the manual converts each control's text; in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "base/strings/NString.h"
#include "gui/styles/documentation/NDocumentationMarkup.h"

namespace
{
std::string HelpText()
{
    std::string text;
    char const* const section =
        "<l1>Delay</l1><p><name>Time</name> sets the delay in <value>milliseconds</value> "
        "(<range>1 to 2000</range>). <img icon=sync> lets you lock it to the host's tempo; "
        "<img icon=link> Links both channels.</p>\n"
        "<p>Hold <shortcut>Shift</shortcut> while dragging the <control>Time</control> knob for "
        "fine steps, or <shortcutnop>double-click</shortcutnop> it to type a value. "
        "See <reference>Feedback</reference> and the <module>Filter</module> module.</p>\n"
        "<header2>Tips</header2><p><cred>Red</cred>, <cgreen>green</cgreen> and "
        "<cblue>blue</cblue> marks show the state; <example>try 375 ms at 120 BPM</example>. "
        "The <symbol>%</symbol> value is the wet share.</p>\n";
    // Whole sections are appended until the text has at least 20480 bytes, so it never ends inside
    // a tag and overshoots by less than one section.
    while (text.size() < 20480)
        text += section;
    return text;
}

NStringT<60> Source()
{
    std::string const source = HelpText();
    NStringT<60> text;
    // The std::string dies on return, so the text is built by appending instead of being
    // constructed from the pointer.
    text.AppendString(source.c_str(), int(source.size()));
    return text;
}

// Both steps in the order the manual needs: the tag table returns a new text, then the icon pass
// edits that text in place.
void BM_MarkupPass(benchmark::State& state)
{
    NStringT<60> const text = Source();
    for (auto _ : state)
    {
        NStringT<60> html = ProcessDocumentationString(text);
        ReplaceImgWithThis(html);
        benchmark::DoNotOptimize(html.GetLength());
    }
    // Counts the source text, not the longer or shorter HTML, so this rate and BM_TagTable's share
    // one base and can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.GetLength()));
}
BENCHMARK(BM_MarkupPass)->Unit(benchmark::kMicrosecond);

// The first step alone; the time it lacks against BM_MarkupPass is roughly the icon pass.
void BM_TagTable(benchmark::State& state)
{
    NStringT<60> const text = Source();
    for (auto _ : state)
    {
        NStringT<60> html = ProcessDocumentationString(text);
        benchmark::DoNotOptimize(html.GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.GetLength()));
}
BENCHMARK(BM_TagTable)->Unit(benchmark::kMicrosecond);

void BM_IconTags(benchmark::State& state)
{
    // Converted once, outside the timing, so the loop starts from what the icon pass receives in
    // BM_MarkupPass.
    NStringT<60> const text = ProcessDocumentationString(Source());
    for (auto _ : state)
    {
        // ReplaceImgWithThis changes its argument, so each iteration needs its own copy; without
        // it, later iterations would find the icons already replaced. The copy is part of the
        // measured time.
        NStringT<60> html = text;
        ReplaceImgWithThis(html);
        benchmark::DoNotOptimize(html.GetLength());
    }
    // The length here is that of the converted text, a different base from the other two rates.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.GetLength()));
}
BENCHMARK(BM_IconTags)->Unit(benchmark::kMicrosecond);
} // namespace
