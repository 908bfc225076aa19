#pragma once

#include <FLAC/stream_encoder.h>

#include <exception>

class NStream;

// Client data of the encoder callbacks: the target stream, and an exception other than
// NException that a callback caught so that it never unwinds through libFLAC; SaveFLAC
// raises it again once the library call has returned.
struct NFLACWriteState
{
    NStream* stream = nullptr;
    std::exception_ptr pending;
};

// Encoder callbacks over an NStream; called by libFLAC on the thread running SaveFLAC.
// A write of 0 bytes is fatal; NException from the stream becomes the fatal (write) or
// unsupported (seek) status. Tell is always OK; metadata is ignored.
FLAC__StreamEncoderWriteStatus NFLAC_write(FLAC__StreamEncoder const* encoder, FLAC__byte const buffer[],
                                           size_t bytes, uint32_t samples, uint32_t currentFrame, void* clientData);
FLAC__StreamEncoderSeekStatus NFLAC_writeseek(FLAC__StreamEncoder const* encoder, FLAC__uint64 absoluteByteOffset,
                                              void* clientData);
FLAC__StreamEncoderTellStatus NFLAC_writetell(FLAC__StreamEncoder const* encoder, FLAC__uint64* absoluteByteOffset,
                                              void* clientData);
void NFLAC_writemetadata(FLAC__StreamEncoder const* encoder, FLAC__StreamMetadata const* metadata, void* clientData);
