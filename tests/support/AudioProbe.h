#pragma once
// What ffprobe and ffmpeg make of an audio file: its stream parameters, its duration as ffprobe
// prints it, the number of frames ffmpeg decodes from it, a digest of the decoded samples, and
// the tags ffprobe reads.
#include <cstdint>
#include <map>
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

// The MD5 digest of the first audio stream decoded to PCM as ffmpeg prints it ("MD5=..."), or
// ffmpeg's error text.
std::string decodedAudioDigest(const std::string& path);

// The file's and its streams' tags as ffprobe reads them, keys in lower case; a key of several
// streams keeps its first value. Empty when ffprobe fails.
std::map<std::string, std::string> probeTags(const std::string& path);
