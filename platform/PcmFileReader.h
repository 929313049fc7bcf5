#pragma once
// Decodes an audio file to interleaved 16-bit PCM at its own rate and channel count, in reads
// of a caller-chosen size. Used by the WAV-to-MP3 conversion; window thread.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PcmFileReader {
public:
    virtual ~PcmFileReader() = default;
    virtual Result open(const std::string& path) = 0;
    // Fills up to `bytes` bytes (whole frames); 0 at the end of the file or on a decoding error.
    virtual size_t read(uint8_t* buffer, size_t bytes) = 0;
    // Decoded bytes delivered so far, and the whole decoded length (0 when not known).
    virtual uint64_t positionBytes() const = 0;
    virtual uint64_t lengthBytes() const = 0;
    virtual int rateHz() const = 0;
    virtual int channels() const = 0;
    // The error that ended reading early, or "" after a clean end.
    virtual std::string errorText() const = 0;
};

std::unique_ptr<PcmFileReader> createFfmpegPcmFileReader();
