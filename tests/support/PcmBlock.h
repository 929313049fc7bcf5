/*
 * Packs left and right samples into 4-byte little-endian stereo frames and reads one 16-bit value
 * back. pcmBlock sizes a buffer of frames × 4 bytes, and writePcmFrames asks the source once for
 * each frame index, in order.
 */
#pragma once
// Builds captured blocks: 16-bit little-endian stereo frames from a per-frame sample source.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using FrameSource = std::function<std::pair<int16_t, int16_t>(int frame)>;

inline void writePcmFrames(uint8_t* out, int frames, const FrameSource& source) {
    for (int i = 0; i < frames; ++i) {
        const auto [left, right] = source(i);
        // The cast to unsigned keeps the two's-complement bits, so -2 becomes 0xFFFE and is
        // written as FE then FF.
        const auto l = static_cast<uint16_t>(left);
        const auto r = static_cast<uint16_t>(right);
        out[4 * i] = static_cast<uint8_t>(l & 0xFF);
        out[4 * i + 1] = static_cast<uint8_t>(l >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(r & 0xFF);
        out[4 * i + 3] = static_cast<uint8_t>(r >> 8);
    }
}

inline std::vector<uint8_t> pcmBlock(int frames, const FrameSource& source) {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 4);
    writePcmFrames(bytes.data(), frames, source);
    return bytes;
}

inline int16_t readLe16(const uint8_t* p) {
    // Reverses the packing: bytes FE, FF give 0xFFFE, which the signed cast turns back into -2.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
