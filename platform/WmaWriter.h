#pragma once
// WMA (wmav2 in ASF) writer over FFmpeg, fed 16-bit interleaved PCM blocks.
// Window thread only; open/write/close may block on the disk briefly. Every failure carries
// FFmpeg's own text (av_strerror) after a fixed part that names the step.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WmaWriter {
public:
    // Completes an open file, as close() would, and drops what close() reports.
    virtual ~WmaWriter() = default;
    // Creates path and writes the ASF header for rateHz, 1 or 2 channels and bitRate in bit/s.
    // Fails when already open, when the encoder refuses the rate, channels or bit rate (see
    // wmaSupportedBitRates) or when the file cannot be created; the writer is closed again then.
    virtual Result open(const std::string& path, int rateHz, int channels, int bitRate) = 0;
    // Encodes frames interleaved frames of the open file's channel count. Samples short of a
    // whole encoder frame wait for the next call or for close(). Fails when not open or when the
    // encoder or the disk refuse; the file stays open for close().
    virtual Result write(const int16_t* samples, size_t frames) = 0;
    // Encodes the waiting samples (padded to a frame), writes the trailer and closes the file.
    // The writer is closed afterwards whatever the result; closing a closed writer succeeds.
    virtual Result close() = 0;
    virtual bool isOpen() const = 0;
};

std::unique_ptr<WmaWriter> createWmaWriter();

// The bit rates (bit/s) the encoder accepts at rateHz with this channel count, taken from the
// candidates in their order; empty when it accepts none.
std::vector<int> wmaSupportedBitRates(int rateHz, int channels, const std::vector<int>& candidates);
