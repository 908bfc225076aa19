#pragma once

#include <cstdint>
#include <vector>

class NAudioBuffer;
class NStream;

// Reader state of one RIFF/WAVE stream: the format, the data chunk's length and the
// stream positioned at the first sample byte. Caller's thread; allocates its read buffer.
class NWAVReader
{
public:
    NWAVReader() = default;
    NWAVReader(NWAVReader const&) = delete;
    NWAVReader& operator=(NWAVReader const&) = delete;

    // Parses the RIFF header and the chunks up to the data. A stream without a "data"
    // chunk leaves the data length at 0. Raises "Invalid file contents. ..." (256), and
    // "Invalid source bitrate." (0) for sample sizes the converter cannot read.
    void Initialize(NStream& stream);
    // Reads the data into a buffer already sized for it (channels and frames); an empty
    // data chunk clears the buffer.
    void Read(NAudioBuffer& buffer);
    // Gives the read buffer back.
    void FreeReadBuffer() noexcept;

    int32_t floatFlag = 0;
    bool isFloat = false;
    int32_t channels = 0;
    int32_t bitsPerSample = 0;
    int32_t dataLength = 0;      // bytes
    int32_t remainingBytes = 0;
    int32_t sampleRate = 0;
    NStream* stream = nullptr;
    std::vector<unsigned char> readBuffer;

private:
    void ReadFormat(NStream& source);
};
