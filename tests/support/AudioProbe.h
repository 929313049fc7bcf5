#pragma once
// What ffprobe and ffmpeg make of an audio file: its stream parameters, its duration as ffprobe
// prints it, and the number of frames ffmpeg decodes from it.
#include <cstdint>
#include <string>

struct DecodedAudio {
    bool ok = false;
    int rateHz = 0;
    int channels = 0;
    int64_t frames = 0;   // frames decoded to 16-bit PCM at the file's own rate and channels
    std::string duration; // ffprobe's format duration, e.g. "1.500000"
    std::string error;
};

DecodedAudio decodeAudio(const std::string& path);
