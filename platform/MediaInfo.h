#pragma once
// What the file list and the properties need to know about an audio file: its length in seconds
// and its stream parameters, from the file's own header where its kind allows (PCM WAV, MP3,
// FLAC, Ogg Vorbis), through the audio decoder otherwise. Window thread; every call
// opens the file, reads what it needs and closes it again.
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <string>

struct StreamInfo {
    int rateHz = 0;
    int channels = 0;
    bool eightBit = false;     // samples are 8-bit integers
    bool floatSamples = false; // samples are floating point
    bool pcmWav = false;       // a RIFF/WAVE file holding integer PCM
    double seconds = -1;       // length; -1 when unknown
    int64_t fileBytes = 0;     // the file's size
};

class MediaInfo {
public:
    virtual ~MediaInfo() = default;
    // The length in seconds, from the stream's own stored duration when it has one (cheap),
    // from a probe of the stream otherwise; -1 when the file cannot be opened as audio.
    virtual double lengthSeconds(const std::string& path) = 0;
    // Stream parameters and length of the first audio stream; a failure carries the decoder's
    // own error text and leaves info as it was.
    virtual Result streamInfo(const std::string& path, StreamInfo& info) = 0;
};

std::unique_ptr<MediaInfo> createFfmpegMediaInfo();
