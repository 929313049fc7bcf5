#pragma once
// WMA (wmav2 in ASF) writer over FFmpeg, fed 16-bit interleaved PCM blocks.
// Window thread only; open/write/close may block on the disk briefly.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WmaWriter {
public:
    virtual ~WmaWriter() = default;
    virtual Result open(const std::string& path, int rateHz, int channels, int bitRate) = 0;
    virtual Result write(const int16_t* samples, size_t frames) = 0;
    virtual Result close() = 0;
    virtual bool isOpen() const = 0;
};

std::unique_ptr<WmaWriter> createWmaWriter();

// The bit rates (bit/s) the encoder accepts at rateHz with this channel count, taken from the
// candidates in their order; empty when it accepts none.
std::vector<int> wmaSupportedBitRates(int rateHz, int channels, const std::vector<int>& candidates);
