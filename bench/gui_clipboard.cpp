// A clipboard text round trip of 1 MB (512 Ki UTF-16 units): putting it and
// reading it back through the pasteboard, beside the plain baseline of the
// copies any round trip makes (into the pasteboard and out of it).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/strings/NString.h"
#include "gui/core/NClipboard.h"

namespace
{
constexpr int kUnits = 512 * 1024;

NStringT<60> MakeText()
{
    NStringT<60> text;
    text.PrepareToModifyAndResize(kUnits);
    NChar* units = text.GetUnits();
    for (int i = 0; i < kUnits; ++i)
        units[i] = NChar(uint16_t(0x20 + (i * 31) % 0x2000));
    units[kUnits] = NChar(uint16_t(0));
    text.SetLength(kUnits);
    return text;
}

void BM_ClipboardTextRoundTrip1MB(benchmark::State& state)
{
    NStringT<60> const text = MakeText();
    for (auto _ : state)
    {
        NClipboard::Set(text);
        NStringT<60> const back = NClipboard::Get();
        benchmark::DoNotOptimize(back.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUnits) * 2);
}
BENCHMARK(BM_ClipboardTextRoundTrip1MB);

void BM_PlainCopiesOf1MB(benchmark::State& state)
{
    std::vector<uint16_t> const source(kUnits + 1, 0x41);
    for (auto _ : state)
    {
        std::vector<uint16_t> board(source);
        std::vector<uint16_t> read(board.size() + 1);
        std::memcpy(read.data(), board.data(), board.size() * 2);
        std::vector<uint16_t> back(read.begin(), read.end() - 2);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kUnits) * 2);
}
BENCHMARK(BM_PlainCopiesOf1MB);
} // namespace
