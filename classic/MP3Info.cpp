/*
 * Reads WAV and MP3 properties straight from the files' bytes and formats their one-line texts;
 * WMA goes through the media library. WAV reading takes the first 50 bytes. MP3 reading finds
 * where any ID3v2 tag ends, reads up to 3104 bytes from there plus the last 128 bytes, and scans
 * the former for a frame header. The properties reader picks the path by upper-cased extension and
 * writes props and text only when a read succeeds.
 */
#include "classic/MP3Info.h"

#include "files/FileListModel.h"
#include "platform/Id3v2.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr size_t kWavHeadBytes = 50;
constexpr size_t kMp3MinFileBytes = 1000;
constexpr size_t kMp3HeadBytes = 3104;
// Each tried position reads four header bytes, so 3101 positions fit exactly in the 3104 bytes
// read.
constexpr size_t kMp3SearchPositions = 3101;

const char* channelWord(int channels) {
    return channels == 1 ? "单音" : "立体声";
}

// Whole kilohertz, halves to the even neighbour: 22050 Hz is 22 kHz.
long kiloHertz(int rateHz) {
    return std::lrint(rateHz / 1000.0);
}

// Example: the bytes 44 AC 00 00 with size 4 give 0xAC44, which is 44100.
uint32_t le(std::span<const uint8_t> b, size_t at, size_t size) {
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

bool has(std::span<const uint8_t> b, size_t at, const char* text) {
    return std::memcmp(b.data() + at, text, std::strlen(text)) == 0;
}

// MPEG-1 Layer III bit rates by index; 0 and 15 give 0.
constexpr int kBitRates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kSampleRates[4] = {44100, 48000, 32000, 0};
constexpr const char* kModeNames[4] = {"立体声", "联合立体声", "双声道", "单音"};

// A halved or quartered MPEG-1 rate moved to a rate the lower versions have.
int correctedBitRate(int kbps) {
    struct Range {
        int low, high, to;
    };
    static constexpr Range kRanges[] = {{49, 56, 64}, {41, 48, 56}, {33, 40, 48},
                                        {29, 32, 40}, {11, 28, 32}, {9, 16, 16}};
    // The ranges run from high to low, and each one moves a value up or keeps it, so no value
    // changes twice. For example, 40 becomes 48 and 16 stays 16.
    for (const Range& r : kRanges)
        if (kbps >= r.low && kbps <= r.high) kbps = r.to;
    return kbps;
}

std::vector<uint8_t> readRange(std::ifstream& in, std::streamoff at, size_t bytes) {
    std::vector<uint8_t> data(bytes);
    in.seekg(at);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(bytes));
    data.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    // Clearing the state after a short read keeps the next seek and read on this stream working.
    in.clear();
    return data;
}

} // namespace

std::optional<ClassicWavInfo> ReadClassicWavInfo(std::span<const uint8_t> head) {
    if (head.size() < kWavHeadBytes) return std::nullopt;
    // Only format tag 1 at offset 20 passes; channels, rate and bits then come from offsets 22, 24
    // and 34.
    if (!has(head, 0, "RIFF") || !has(head, 8, "WAVE") || !has(head, 12, "fmt ") || le(head, 20, 2) != 1)
        return std::nullopt;
    ClassicWavInfo info;
    info.channels = static_cast<int>(le(head, 22, 2));
    info.sampleRateHz = static_cast<int>(le(head, 24, 4));
    info.bitsPerSample = static_cast<int>(le(head, 34, 2));
    info.text = std::to_string(kiloHertz(info.sampleRateHz)) + " kHz " + std::to_string(info.bitsPerSample) +
                "bit " + channelWord(info.channels);
    return info;
}

std::optional<ClassicMp3Info> ParseClassicMp3Header(std::span<const uint8_t> head) {
    // When head has fewer than four bytes, no position is tried; otherwise i + 3 always stays
    // inside head.
    const size_t positions = std::min(kMp3SearchPositions, head.size() >= 4 ? head.size() - 3 : 0);
    for (size_t i = 0; i < positions; ++i) {
        if (head[i] != 0xFF || head[i + 1] < 0xE0) continue;
        const int versionBits = (head[i + 1] >> 3) & 3;
        // Version bits 0 divide the MPEG-1 table values by 4, bits 2 divide them by 2, and bits 1
        // or 3 leave them unchanged.
        const int divisor = versionBits == 0 ? 4 : versionBits == 2 ? 2 : 1;
        ClassicMp3Info info;
        // Example: FF FB 90 44 has version bits 3, bit-rate index 9 (128 kbps), rate index 0
        // (44100 Hz) and mode 1, giving "128 kbps 44 kHz" followed by kModeNames[1].
        info.bitRateKbps = kBitRates[head[i + 2] >> 4] / divisor;
        // Only divided rates are corrected. For example, index 9 under divisor 4 gives 32, which
        // the ranges move to 40.
        if (divisor > 1) info.bitRateKbps = correctedBitRate(info.bitRateKbps);
        info.sampleRateHz = kSampleRates[(head[i + 2] >> 2) & 3] / divisor;
        const int mode = head[i + 3] >> 6;
        info.channels = mode == 3 ? 1 : 2;
        info.text = std::to_string(info.bitRateKbps) + " kbps " +
                    std::to_string(kiloHertz(info.sampleRateHz)) + " kHz " + kModeNames[mode];
        return info;
    }
    return std::nullopt;
}

std::optional<ClassicMp3File> ReadClassicMp3File(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < static_cast<std::streamoff>(kMp3MinFileBytes)) return std::nullopt;
    // The search for the first frame starts after any ID3v2 tag.
    const uint64_t start = Id3v2TagsEnd([&in](uint64_t offset, uint8_t* out) {
        const std::vector<uint8_t> header = readRange(in, static_cast<std::streamoff>(offset), 10);
        if (header.size() == 10) std::memcpy(out, header.data(), 10);
        return header.size() == 10;
    });
    const std::vector<uint8_t> head = readRange(in, static_cast<std::streamoff>(start), kMp3HeadBytes);
    // At least 1000 bytes are known to exist here, so the tail starts inside the file.
    const std::vector<uint8_t> tail = readRange(in, size - 128, 128);
    const std::optional<ClassicMp3Info> info = ParseClassicMp3Header(head);
    // A file with no frame header among the scanned bytes fails even when its tail holds an ID3v1
    // tag.
    if (!info || tail.size() != 128) return std::nullopt;
    ClassicMp3File file;
    file.info = *info;
    std::memcpy(file.tail.data(), tail.data(), 128);
    file.hasTag = std::memcmp(tail.data(), "TAG", 3) == 0;
    return file;
}

std::optional<ClassicWavInfo> ReadClassicWavFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return ReadClassicWavInfo(readRange(in, 0, kWavHeadBytes));
}

std::string ClassicWmaText(int frequencyHz, int channels) {
    return std::to_string(frequencyHz) + " Hz, " + channelWord(channels);
}

void ClassicPropertiesReader::read(const std::string& path, MediaInfo& media, FileProps& props,
                                   std::string& text) const {
    // Other extensions, and files whose read fails, leave props and text as they came in.
    const std::string ext = UpperExtension(path);
    if (ext == ".WAV") {
        if (const auto wav = ReadClassicWavFile(path)) {
            props.SampleRate = wav->sampleRateHz;
            props.Channels = static_cast<uint16_t>(wav->channels);
            props.Bits = static_cast<uint16_t>(wav->bitsPerSample);
            text = wav->text;
        }
    } else if (ext == ".MP3") {
        if (const auto mp3 = ReadClassicMp3File(path)) {
            props.SampleRate = mp3->info.sampleRateHz;
            props.Channels = static_cast<uint16_t>(mp3->info.channels);
            props.BitRate = mp3->info.bitRateKbps;
            text = mp3->info.text;
        }
    } else if (ext == ".WMA") {
        StreamInfo info;
        // Only this branch uses the media library, which is why takesPlayerStream is true for WMA
        // alone.
        if (media.streamInfo(path, info)) {
            props.SampleRate = info.rateHz;
            props.Channels = static_cast<uint16_t>(info.channels);
            text = ClassicWmaText(info.rateHz, info.channels);
        }
    }
}

bool ClassicPropertiesReader::takesPlayerStream(const std::string& path) const {
    return UpperExtension(path) == ".WMA";
}
