// Help-text clean-up: a 10 kB text of paragraphs with line breaks, bold and
// italic pairs, entities and non-breaking spaces, in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "base/strings/NString.h"

namespace
{
std::string HelpText()
{
    std::string text;
    char const* const paragraph =
        "<p>Turn <b>Mix</b> to blend the dry &amp; wet signals.<br />Hold <control>Ctrl</control> "
        "for&nbsp;fine steps; <i>double-click</i> resets to the default &lt;0 dB&gt;.</p>\n";
    while (text.size() < 10240)
        text += paragraph;
    return text;
}

void BM_CutOffHTMLTags(benchmark::State& state)
{
    std::string const source = HelpText();
    NStringT<60> text;
    text.AppendString(source.c_str(), int(source.size()));
    for (auto _ : state)
    {
        NStringT<60> copy = text;
        copy.CutOffHTMLTags();
        benchmark::DoNotOptimize(copy.GetLength());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_CutOffHTMLTags);
} // namespace
