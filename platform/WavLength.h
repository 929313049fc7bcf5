#pragma once
// A PCM WAV file's length and format read from its header alone, without the audio decoder: the
// file list shows the lengths of the recordings in the folder and the properties of the one
// just recorded, and reading them should not load FFmpeg.
#include <cstdint>
#include <string>

struct PcmWavHeader {
    int rateHz = 0;
    int channels = 0;
    int bits = 0;       // 8, 16, 24 or 32
    double seconds = 0; // the whole frames of the data chunk over the rate
};

// Reads a RIFF/WAVE file with integer PCM ("fmt " format tag 1, 8 to 32 bits) whose data chunk
// lies wholly inside the file. False for anything else (another format, a damaged or truncated
// header), which the decoder then reads.
bool ReadPcmWavHeader(const std::string& path, PcmWavHeader& header);

// The length in seconds of such a file; -1 for anything else.
double PcmWavSeconds(const std::string& path);
