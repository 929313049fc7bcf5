#pragma once
// Real audio files for playback tests: a sine tone written by sox as 16-bit WAV and encoded to the
// other kinds by the real encoders (lame, oggenc, flac; ffmpeg for WMA), and a sparse WAV of any
// length that reads as silence without taking disk space.
#include <cstdint>
#include <string>
#include <vector>

struct ToneSpec {
    double seconds = 1.0;
    double frequencyHz = 1000.0;
    double amplitude = 0.5; // of full scale
    int rateHz = 44100;
    int channels = 2;
};

// Writes the tone to path in the kind its extension names (.wav, .mp3, .ogg, .flac, .wma); an empty
// result on success, otherwise the tool's output.
std::string makeToneFile(const std::string& path, const ToneSpec& tone);

// A 16-bit PCM WAV holding exactly these interleaved samples.
bool makePcmWav(const std::string& path, int rateHz, int channels, const std::vector<int16_t>& samples);

// A 16-bit PCM WAV whose data chunk holds dataBytes of zero samples, made sparse with ftruncate.
bool makeSparseWav(const std::string& path, int rateHz, int channels, uint32_t dataBytes);
