// Whole-process measurement of the static equaliser: an 8-band peaking equaliser over a
// 32-bit float or 16-bit PCM WAV file, written as a 32-bit float WAV file.
//   eq_file_process <in.wav> <out.wav>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp/eq/NEqualizerProcessor.h"

namespace
{
// Audio of one file, held as float whichever format it came in. Sample k of channel c is samples[k
// * channels + c]. A channel count of 0 means that no format chunk has been read yet.
struct Wav
{
    int channels = 0;
    int rate = 0;
    std::vector<float> samples; // interleaved
};

// Loads the whole file, then walks its RIFF chunks from byte 12 and returns true at the first data
// chunk that follows a format chunk. It returns false if the file cannot be opened, the header
// does not match, the sample format is not one of the two handled, or the chunks run out. Fields
// are copied as they lie, which relies on a little-endian host.
bool Read(char const* path, Wav& wav)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<uint8_t> data;
    uint8_t buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    int format = 0, bits = 0;
    for (size_t p = 12; p + 8 <= data.size();)
    {
        uint32_t size;
        std::memcpy(&size, data.data() + p + 4, 4);
        // A chunk that claims more than the file holds is cut to the bytes present, which keeps
        // the copies below inside the data and lets a truncated recording load.
        if (p + 8 + size > data.size())
            size = uint32_t(data.size() - p - 8);
        uint8_t const* body = data.data() + p + 8;
        if (std::memcmp(data.data() + p, "fmt ", 4) == 0 && size >= 16)
        {
            uint16_t fmt, ch, bps;
            uint32_t rate;
            std::memcpy(&fmt, body, 2);
            std::memcpy(&ch, body + 2, 2);
            std::memcpy(&rate, body + 4, 4);
            std::memcpy(&bps, body + 14, 2);
            // 0xFFFE marks the extensible format, where the actual format code opens the
            // sub-format field at byte 24; hence the check for 26 bytes.
            format = fmt == 0xFFFE && size >= 26 ? body[24] : fmt;
            wav.channels = ch;
            wav.rate = int(rate);
            bits = bps;
        }
        else if (std::memcmp(data.data() + p, "data", 4) == 0 && wav.channels > 0)
        {
            if (format == 3 && bits == 32)
            {
                // The division drops an incomplete last sample: 10 bytes give 2 floats.
                wav.samples.resize(size / 4);
                std::memcpy(wav.samples.data(), body, wav.samples.size() * 4);
            }
            else if (format == 1 && bits == 16)
            {
                wav.samples.resize(size / 2);
                for (size_t i = 0; i < wav.samples.size(); ++i)
                {
                    int16_t v;
                    std::memcpy(&v, body + 2 * i, 2);
                    // Maps -32768 to -1.0 and 32767 to just under 1.0.
                    wav.samples[i] = float(v) / 32768.0f;
                }
            }
            else
                return false;
            return true;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body moves p on by 8 + 5 + 1 =
        // 14.
        p += 8 + size + (size & 1);
    }
    return false;
}

bool Write(char const* path, Wav const& wav)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const uint32_t dataBytes = uint32_t(wav.samples.size() * 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36.
    const uint32_t riff = 36 + dataBytes;
    const uint16_t fmt = 3, ch = uint16_t(wav.channels), align = uint16_t(4 * wav.channels), bits = 32;
    const uint32_t rate = uint32_t(wav.rate), byteRate = rate * align, fmtSize = 16;
    std::fwrite("RIFF", 1, 4, f);
    std::fwrite(&riff, 4, 1, f);
    std::fwrite("WAVEfmt ", 1, 8, f);
    std::fwrite(&fmtSize, 4, 1, f);
    std::fwrite(&fmt, 2, 1, f);
    std::fwrite(&ch, 2, 1, f);
    std::fwrite(&rate, 4, 1, f);
    std::fwrite(&byteRate, 4, 1, f);
    std::fwrite(&align, 2, 1, f);
    std::fwrite(&bits, 2, 1, f);
    std::fwrite("data", 1, 4, f);
    std::fwrite(&dataBytes, 4, 1, f);
    std::fwrite(wav.samples.data(), 4, wav.samples.size(), f);
    return std::fclose(f) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: eq_file_process <in.wav> <out.wav>\n");
        return 2;
    }
    // The clock runs from before the read until after the write, so the printed time includes file
    // access and filter setup.
    const auto start = std::chrono::steady_clock::now();
    Wav wav;
    if (!Read(argv[1], wav) || wav.channels < 1)
    {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 8, 0);
    const double hz[8] = {60, 150, 400, 1000, 2500, 5000, 9000, 14000};
    for (int i = 0; i < 8; ++i)
    {
        auto& b = eq.bands[i];
        b.Enabled = true;
        b.type = 0;
        // X is the base-10 logarithm of the frequency, so 1000 Hz is stored as 3. Y alternates,
        // starting with +4 at 60 Hz and -4 at 150 Hz.
        b.X = std::log10(hz[i]);
        b.Y = i % 2 ? -4.0 : 4.0;
        b.width = 0.8;
    }
    eq.Setup(wav.channels, wav.rate);
    eq.Initialize();
    // One state per channel, kept outside the block loop, so each channel's filter history carries
    // over from block to block and does not mix with another's.
    std::vector<NEqualizerProcessor<0>::State> states(size_t(wav.channels));
    const int frames = int(wav.samples.size() / size_t(wav.channels));
    constexpr int kBlock = 1024;
    std::vector<float> block(kBlock);
    // Each channel is gathered from the interleaved samples, filtered in place and scattered back.
    // The last block may be short: 2500 frames run as 1024, 1024 and 452.
    for (int offset = 0; offset < frames; offset += kBlock)
    {
        const int n = std::min(kBlock, frames - offset);
        for (int c = 0; c < wav.channels; ++c)
        {
            float* s = wav.samples.data() + size_t(offset) * size_t(wav.channels) + size_t(c);
            for (int k = 0; k < n; ++k)
                block[size_t(k)] = s[size_t(k) * size_t(wav.channels)];
            eq.ProcessSamples(c, states[size_t(c)], block.data(), block.data(), n);
            for (int k = 0; k < n; ++k)
                s[size_t(k) * size_t(wav.channels)] = block[size_t(k)];
        }
    }
    if (!Write(argv[2], wav))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%d frames, %d channels, %.3f s\n", frames, wav.channels, seconds);
    return 0;
}
