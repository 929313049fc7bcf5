#pragma once
// In this file: `ClassicPropertiesReader`, `ClassicWavInfo` and `ClassicMp3Info`.
// The earlier edition's file properties: the one-line texts for WAV, MP3 and WMA files, read
// from the files' own headers, and the reader that gives them to the file list.
#include "files/Prop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct ClassicWavInfo {
    int channels = 0;
    int sampleRateHz = 0;
    int bitsPerSample = 0;
    std::string text; // e.g. "44 kHz 16bit 立体声"
};
// From the first 50 bytes of a PCM WAV file: "RIFF", "WAVE", "fmt " and format tag 1 at their
// fixed places; nullopt for a shorter or other file.
std::optional<ClassicWavInfo> ReadClassicWavInfo(std::span<const uint8_t> head);

struct ClassicMp3Info {
    int bitRateKbps = 0;
    int sampleRateHz = 0;
    int channels = 0;
    std::string text; // e.g. "128 kbps 44 kHz 联合立体声"
};
// From the first MPEG audio header (0xFF then a byte of 0xE0 or more) among the first 3101
// positions of head; nullopt when there is none.
std::optional<ClassicMp3Info> ParseClassicMp3Header(std::span<const uint8_t> head);

// What an MP3 file yields: its properties (from the first header after any ID3v2 tag) and its last 128 bytes
// (the ID3v1 block when they start with "TAG"). nullopt for a file under 1000 bytes, an unreadable one, or
// one without a header.
struct ClassicMp3File {
    ClassicMp3Info info;
    std::array<uint8_t, 128> tail{};
    bool hasTag = false;
};
std::optional<ClassicMp3File> ReadClassicMp3File(const std::string& path);
std::optional<ClassicWavInfo> ReadClassicWavFile(const std::string& path);

// frequency + " Hz, 单音" for one channel, else frequency + " Hz, 立体声".
std::string ClassicWmaText(int frequencyHz, int channels);

// The file list's properties from the WAV and MPEG headers alone, with the media library only for
// WMA (whose reading takes the player's stream).
class ClassicPropertiesReader : public PropertiesReader {
public:
    void read(const std::string& path, MediaInfo& media, FileProps& props, std::string& text) const override;
    bool takesPlayerStream(const std::string& path) const override;
};
