/*
 * Reads a PCM WAV file's format and length from its RIFF header with positioned reads, walking the
 * chunks that follow the 12-byte RIFF/WAVE preamble. The "fmt " chunk supplies the rate, channel
 * count, block alignment and bits, which are checked. The first "data" chunk after it ends the
 * walk, and its size becomes seconds. PcmWavSeconds wraps the reader and returns -1 for any
 * failure.
 */
#include "platform/WavLength.h"

#include "platform/Handles.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool readAt(int fd, uint64_t offset, uint8_t* out, size_t bytes) {
    return ::pread(fd, out, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
}

constexpr int kMaxChunks = 64; // chunks before "data" that are looked at

} // namespace

bool ReadPcmWavHeader(const std::string& path, PcmWavHeader& header) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) return false;
    const uint64_t fileBytes = static_cast<uint64_t>(st.st_size);
    uint8_t riff[12];
    if (!readAt(fd.get(), 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    uint32_t rateHz = 0, blockAlign = 0, channels = 0, bits = 0;
    uint64_t at = 12;
    // The walk stops after kMaxChunks chunks, or when no full 8-byte chunk header fits, so a file
    // without a data chunk yields false.
    for (int i = 0; i < kMaxChunks && at + 8 <= fileBytes; ++i) {
        uint8_t chunk[8];
        if (!readAt(fd.get(), at, chunk, sizeof chunk)) return false;
        const uint64_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < sizeof fmt || !readAt(fd.get(), at + 8, fmt, sizeof fmt)) return false;
            if (le16(fmt) != 1) return false; // not integer PCM
            channels = le16(fmt + 2);
            rateHz = le32(fmt + 4);
            // blockAlign must equal channels times bytes per sample: stereo 16-bit gives 4 and
            // mono 24-bit gives 3. Because channels and bits are both nonzero, it is never 0, so
            // the division by it below is defined.
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            // A rate beyond what an int holds is damage, like a rate of 0.
            if (rateHz == 0 || rateHz > INT32_MAX || channels == 0 || blockAlign != channels * (bits / 8) ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that comes before any fmt chunk fails here, because rateHz is still 0.
            if (rateHz == 0 || size == 0 || at + 8 + size > fileBytes) return false;
            // Only whole frames count: 176402 data bytes at block alignment 4 and 44100 Hz give
            // 44100 frames, which is 1.0 s.
            header = {static_cast<int>(rateHz), static_cast<int>(channels), static_cast<int>(bits),
                      static_cast<double>(size / blockAlign) / rateHz};
            return true;
        }
        at += 8 + size + (size & 1); // chunks are padded to even lengths
    }
    return false;
}

double PcmWavSeconds(const std::string& path) {
    PcmWavHeader header;
    return ReadPcmWavHeader(path, header) ? header.seconds : -1;
}
