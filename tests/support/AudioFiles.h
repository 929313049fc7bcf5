#pragma once
// Real audio files for tests: canonical WAV files written directly, and MP3/OGG/FLAC files made
// by the real encoders from such a WAV.
#include "tests/support/SpawnProcess.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A canonical PCM WAV (44-byte header) of `frames` frames: a 440 Hz tone at a third of full scale.
inline bool writeToneWav(const std::string& path, int rateHz, int channels, int bits, int64_t frames) {
    const int bytesPerSample = bits / 8;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bytesPerSample);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rateHz), 4);
    putLe(out, static_cast<uint32_t>(rateHz * channels * bytesPerSample), 4);
    putLe(out, static_cast<uint32_t>(channels * bytesPerSample), 2);
    putLe(out, static_cast<uint32_t>(bits), 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    for (int64_t f = 0; f < frames; ++f) {
        const double v = std::sin(2 * M_PI * 440.0 * static_cast<double>(f) / rateHz) / 3;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                out.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
            else if (bits == 24)
                putLe(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 8388607))), 3);
            else
                putLe(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// A WAV whose length in seconds is `seconds` at 1 sample per second, 8-bit mono: a length of
// hours in a few kilobytes.
inline bool writeLongWav(const std::string& path, int64_t seconds) {
    return writeToneWav(path, 1, 1, 8, seconds);
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline bool writeFileOfSize(const std::string& path, size_t size) {
    return writeBytes(path, std::vector<uint8_t>(size, 'x'));
}

// Runs an encoder or ffmpeg; true when it exited with 0.
inline bool encode(const std::vector<std::string>& args) {
    return runProcess(args).exitCode == 0;
}
