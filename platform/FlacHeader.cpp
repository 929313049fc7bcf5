#include "platform/FlacHeader.h"

#include "platform/Handles.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr size_t kStreamInfoEnd = 42;  // "fLaC", the block header, 34 bytes of STREAMINFO
constexpr size_t kTailBytes = 1 << 20; // far more than one frame of any block size we write

uint8_t crc8(const uint8_t* data, size_t size) {
    uint8_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The frame number of a fixed-block-size frame header at p (at most `size` bytes), checked by its
// CRC-8; -1 when p is not one.
int64_t frameNumberAt(const uint8_t* p, size_t size) {
    if (size < 6 || p[0] != 0xFF || p[1] != 0xF8 || (p[3] & 1) || (p[2] >> 4) == 0 || (p[2] & 15) == 15)
        return -1;
    size_t at = 4;
    const uint8_t first = p[at++];
    int extra = 0;
    uint64_t number = first;
    if (first >= 0x80) {
        if ((first & 0xE0) == 0xC0)
            extra = 1, number = first & 0x1F;
        else if ((first & 0xF0) == 0xE0)
            extra = 2, number = first & 0x0F;
        else if ((first & 0xF8) == 0xF0)
            extra = 3, number = first & 0x07;
        else if ((first & 0xFC) == 0xF8)
            extra = 4, number = first & 0x03;
        else if ((first & 0xFE) == 0xFC)
            extra = 5, number = first & 0x01;
        else
            return -1;
    }
    for (int i = 0; i < extra; ++i) {
        if (at >= size || (p[at] & 0xC0) != 0x80) return -1;
        number = number << 6 | (p[at++] & 0x3F);
    }
    const int blockCode = p[2] >> 4, rateCode = p[2] & 15;
    at += blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    at += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
    if (at >= size || crc8(p, at) != p[at]) return -1;
    return static_cast<int64_t>(number);
}

} // namespace

uint64_t FlacSamplesBeforeLastFrame(const uint8_t* tail, size_t size, uint32_t blockSize) {
    // Audio bytes may look like a header now and then; a header counts once the one before it
    // (its number less one) is found too.
    constexpr size_t kMostCandidates = 64;
    std::vector<int64_t> later; // numbers of the headers found so far, the last in the file first
    for (size_t i = size; i-- > 0 && later.size() < kMostCandidates;) {
        const int64_t number = frameNumberAt(tail + i, size - i);
        if (number < 0) continue;
        for (const int64_t next : later)
            if (next == number + 1) return static_cast<uint64_t>(next) * blockSize;
        later.push_back(number);
    }
    return 0;
}

bool CompleteFlacSampleCount(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    uint8_t head[kStreamInfoEnd];
    if (::pread(fd.get(), head, sizeof head, 0) != ssize_t(sizeof head) ||
        std::memcmp(head, "fLaC", 4) != 0 || (head[4] & 0x7F) != 0)
        return false;
    const uint8_t* info = head + 8;
    const uint32_t minBlock = uint32_t(info[0]) << 8 | info[1], maxBlock = uint32_t(info[2]) << 8 | info[3];
    const bool countIsZero =
        (info[13] & 0x0F) == 0 && info[14] == 0 && info[15] == 0 && info[16] == 0 && info[17] == 0;
    if (minBlock != maxBlock || minBlock == 0 || !countIsZero) return false;

    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    const uint64_t start = fileSize > kStreamInfoEnd + kTailBytes ? fileSize - kTailBytes : kStreamInfoEnd;
    std::vector<uint8_t> tail(fileSize > start ? fileSize - start : 0);
    if (tail.empty() || ::pread(fd.get(), tail.data(), tail.size(), off_t(start)) != ssize_t(tail.size()))
        return false;
    const uint64_t samples = FlacSamplesBeforeLastFrame(tail.data(), tail.size(), minBlock);
    if (samples == 0 || samples >> 36) return false;
    uint8_t count[5] = {uint8_t((info[13] & 0xF0) | (samples >> 32)), uint8_t(samples >> 24),
                        uint8_t(samples >> 16), uint8_t(samples >> 8), uint8_t(samples)};
    return ::pwrite(fd.get(), count, sizeof count, 8 + 13) == ssize_t(sizeof count);
}
