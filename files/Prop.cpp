/*
 * Fills in a file's sample rate, channels, sample width and bit rate, and builds a one-line
 * summary from them. ComputeProperties first clears both, then either hands the file to an
 * edition's reader or asks the media library for the stream's values and derives an average bit
 * rate from size and duration. The file's format row then picks how the summary is finished: the
 * WAV header's sample width, a walk over the first MPEG frames, ogginfo's nominal bit rate, or the
 * decoder's values alone. The file helpers read raw bytes with pread and close the descriptor
 * before any parsing.
 */
#include "files/Prop.h"

#include "engine/OutputFormats.h"
#include "files/FileListModel.h"
#include "platform/ConsoleTool.h"
#include "platform/Id3v2.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kWavHeadBytes = 50;
constexpr off_t kMpegSmallestFile = 1000;

// Bit rates in kbit/s by index 1 to 14.
constexpr int kMpeg1Layer1[15] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
constexpr int kMpeg1Layer2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr int kMpeg1Layer3[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Layer1[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr int kMpeg2Layer23[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// version: 1 for MPEG-1, 2 for MPEG-2 and 2.5, 0 none; layer 1..3, 0 none.
const int* bitRateTable(int version, int layer) {
    // Worked case: header bytes FF FB 90 xx give versionBits 3 and layerBits 1, so version 1 and
    // layer 3, which picks kMpeg1Layer3, where index 9 is 128 kbit/s.
    if (version == 1)
        return layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : layer == 3 ? kMpeg1Layer3 : nullptr;
    if (version == 2) return layer == 1 ? kMpeg2Layer1 : (layer == 2 || layer == 3) ? kMpeg2Layer23 : nullptr;
    return nullptr;
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads up to `size` bytes at `offset`; returns the count read.
size_t readAt(int fd, uint8_t* buffer, size_t size, off_t offset) {
    // Stops at end of file or on a read error, so a short count is normal and callers check it.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Rounded halves to even; a value beyond the range of int32_t (a damaged header, a bit rate of
// 1e+300 in a comment) takes the nearest bound.
int32_t roundHalfEven(double v) {
    // NaN is the one value that is not equal to itself, so a NaN gives 0 before it reaches the
    // clamp.
    if (!(v == v)) return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}

} // namespace

void ReadWavBits(const std::string& path, FileProps& props) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    uint8_t head[kWavHeadBytes];
    const size_t n = readAt(fd, head, sizeof head, 0);
    ::close(fd);
    // A file shorter than the header leaves props.Bits as it was. Offset 20 holds the format tag
    // and offset 34 holds the bits per sample.
    if (n < kWavHeadBytes) return;
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0 &&
        std::memcmp(head + 12, "fmt ", 4) == 0 && le16(head + 20) == 1)
        props.Bits = le16(head + 34);
}

void ParseMpegHeader(const uint8_t* d, size_t size, FileProps& props) {
    props.SampleRate = 0;
    props.VBR = false;
    if (size < 4) return;
    const uint8_t b0 = d[0], b1 = d[1], b2 = d[2], b3 = d[3];
    const int versionBits = (b1 >> 3) & 3; // 0: 2.5, 2: 2, 3: 1, 1: reserved
    const int layerBits = (b1 >> 1) & 3;   // 1: III, 2: II, 3: I, 0: reserved
    // MPEG-2 and 2.5 share one bit-rate table. The reserved version pattern gives 0, so there is
    // no table and every frame rate falls back to 0.
    const int version = versionBits == 3 ? 1 : (versionBits == 2 || versionBits == 0) ? 2 : 0;
    const int layer = layerBits == 0 ? 0 : 4 - layerBits;
    static constexpr int32_t kRates[3][3] = {
        {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    const int rateIndex = (b2 >> 2) & 3;
    const int rateRow = versionBits == 3 ? 0 : versionBits == 2 ? 1 : versionBits == 0 ? 2 : -1;
    // Rate index 3 is reserved, and so is version row -1. Either one leaves SampleRate at 0.
    if (rateRow >= 0 && rateIndex < 3) props.SampleRate = kRates[rateRow][rateIndex];

    static const char* const kModes[4] = {"stereo", "joint stereo", "dual channel", "mono"};
    // mode can only be 0 to 3, so every header byte maps to an entry of kModes.
    const int mode = b3 >> 6;
    props.ChannelText = kModes[mode];
    props.Channels = mode == 3 ? 1 : 2;

    const int* table = bitRateTable(version, layer);
    int frameRates[3] = {0, 0, 0};
    int previous = 0;
    size_t pos = 0;
    uint8_t rateByte = b2;
    bool walkedAll = true;
    for (int k = 0; k < 3; ++k) {
        const int index = rateByte >> 4;
        // Index 0 (free format) and index 15, or a missing table, repeat the previous frame's
        // rate. For the first frame that rate is 0.
        const int rate = (table && index >= 1 && index <= 14) ? table[index] : previous;
        frameRates[k] = previous = rate;
        if (k == 2) break;
        // Frame length is 144000 times kbit/s over the sample rate. The +1 keeps a sample rate of
        // 0 from dividing by zero. Example: 128 kbit/s at 44100 Hz gives 18432000 / 44101 = 417
        // bytes.
        pos += static_cast<size_t>(rate) * 144000u / static_cast<size_t>(props.SampleRate + 1);
        // The next header must lie within the bytes read; beyond them the walk ends as "not VBR".
        if (pos + 3 >= size) {
            walkedAll = false;
            break;
        }
        // When the bytes at the computed offset do not repeat the first header, the frame is taken
        // as padded by one byte. The next header is then read one byte on, without a second check.
        if (d[pos] != b0 || d[pos + 1] != b1 || d[pos + 3] != b3) ++pos; // a padded frame
        if (pos + 3 >= size) {
            walkedAll = false;
            break;
        }
        rateByte = d[pos + 2];
    }
    // A walk cut short by the buffer counts as constant bit rate at the first frame's rate. A VBR
    // result leaves BitRate untouched, so the caller's value stays.
    if (!walkedAll || (frameRates[0] == frameRates[1] && frameRates[1] == frameRates[2]))
        props.BitRate = frameRates[0];
    else
        props.VBR = true;
}

void ParseMpegFile(const std::string& path, FileProps& props) {
    props.SampleRate = 0;
    props.VBR = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A file below kMpegSmallestFile returns with SampleRate 0 and VBR false, and the other fields
    // are left as they were.
    if (::fstat(fd, &st) != 0 || st.st_size < kMpegSmallestFile) {
        ::close(fd);
        return;
    }
    // The walk starts after any ID3v2 tag, where the first frame is.
    const uint64_t start = Id3v2TagsEnd(fd);
    uint8_t head[kMpegReadBytes];
    // When the tag reaches the end of the file, nothing is read. The walk then gets 0 bytes and
    // gives SampleRate 0.
    const uint64_t left =
        start < static_cast<uint64_t>(st.st_size) ? static_cast<uint64_t>(st.st_size) - start : 0;
    const size_t n = readAt(fd, head, static_cast<size_t>(std::min<uint64_t>(sizeof head, left)),
                            static_cast<off_t>(start));
    ::close(fd);
    ParseMpegHeader(head, n, props);
}

int32_t NominalBitrate(const std::vector<std::string>& lines, int32_t fallback) {
    int32_t result = fallback;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The prefix and length checks skip unrelated lines. The first line is never looked at,
        // and later matches override earlier ones.
        if (line.compare(0, 15, "Nominal bitrate") != 0 || line.size() < 18) continue;
        // The value starts after "Nominal bitrate: ". Example: "Nominal bitrate: 112.000000 kb/s"
        // yields "112.00", which strtod reads as 112.0 and which rounds to 112.
        const std::string digits = line.substr(17, 6);
        char* end = nullptr;
        const double value = std::strtod(digits.c_str(), &end);
        if (end == digits.c_str()) continue; // not a number: the line is skipped
        result = roundHalfEven(value);
    }
    return result;
}

FileProperties::FileProperties(MediaInfo& media, UserPort& user) : m_media(media), m_user(user) {
    runOggInfo = [this](const std::string& path, std::string& output) {
        // The tool's run is handed m_user.processEvents as a callback, so window events keep
        // running while ogginfo works.
        return runConsoleTool("ogginfo", {path}, output, [this] { m_user.processEvents(); });
    };
}

void FileProperties::appendCapture(const std::string& output) {
    size_t begin = 0;
    while (begin < output.size()) {
        // Each output line is split off and a trailing CR is removed. Empty lines in the middle
        // are kept, but a final newline adds no empty line because begin then reaches the size.
        size_t end = output.find('\n', begin);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        CaptureText.push_back(std::move(line));
        begin = end + 1;
    }
}

bool FileProperties::TakesPlayerStream(const std::string& path) const {
    return reader && reader->takesPlayerStream(path);
}

void FileProperties::ComputeProperties(const std::string& path) {
    Props = FileProps{};
    PropertiesText.clear();
    if (path.empty()) return;
    // With an edition reader the media library is never asked. A file the reader cannot read keeps
    // the default Props and an empty text.
    if (reader) return reader->read(path, m_media, Props, PropertiesText);
    StreamInfo info;
    if (!m_media.streamInfo(path, info)) {
        // Nothing meaningful can be said about the file; the summary says so.
        PropertiesText = QCoreApplication::translate("FileProps", kPropertiesUnreadable).toStdString();
        return;
    }
    Props.SampleRate = info.rateHz;
    Props.Channels = static_cast<uint16_t>(info.channels);
    // Float samples count as 32 bits, 8-bit samples as 8, and any other format is assumed to be
    // 16.
    Props.Bits = info.floatSamples ? 32 : info.eightBit ? 8 : 16;
    Props.ChannelText = info.channels == 1 ? "mono" : "stereo";
    const double seconds = info.seconds;
    const double bits = static_cast<double>(info.fileBytes) * 8.0;
    // The average includes headers and tags: 1,000,000 bytes over 60 s give 8,000,000 / 60,000 =
    // 133.3, which rounds to 133 kbit/s. A zero duration leaves BitRate at 0.
    if (seconds > 0) Props.BitRate = roundHalfEven(bits / (seconds * 1000.0));

    const OutputFormatRow* row = FormatRowOfFile(path);
    // A file whose format has no row keeps the decoder's Props but gets an empty summary.
    if (!row) return;
    const auto common = [this] {
        return std::to_string(Props.BitRate) + " kbps, " + std::to_string(Props.SampleRate) + " Hz, ";
    };
    switch (row->properties) {
    case FormatProperties::WavHeader:
        // A non-PCM WAV's width is worked out from the file size. Example: 10,584,044 bytes over
        // 60 s at 44100 Hz in stereo give 84,672,352 / 5,292,000 = 16.
        if (info.pcmWav)
            ReadWavBits(path, Props);
        else if (seconds > 0 && Props.SampleRate > 0 && Props.Channels > 0)
            Props.Bits =
                static_cast<uint16_t>(roundHalfEven(bits / (Props.SampleRate * seconds * Props.Channels)));
        PropertiesText = common() + std::to_string(Props.Bits) + " bit " + Props.ChannelText;
        break;
    case FormatProperties::Plain:
        PropertiesText = common() + Props.ChannelText;
        break;
    case FormatProperties::MpegFrames:
        // The frame walk overwrites SampleRate and, for constant bit rate, BitRate, so the summary
        // uses the frame values instead of the decoder's.
        ParseMpegFile(path, Props);
        PropertiesText = (Props.VBR ? "VBR " : "") + common() + Props.ChannelText;
        break;
    case FormatProperties::OggNominal: {
        std::string output;
        // A tool that fails adds nothing. NominalBitrate then scans all lines collected so far and
        // falls back to 0.
        if (runOggInfo && runOggInfo(path, output)) appendCapture(output);
        const int32_t nominal = NominalBitrate(CaptureText);
        // The summary begins with the nominal rate, then a slash and the average rate.
        PropertiesText = std::to_string(nominal) + "/" + common() + Props.ChannelText;
        break;
    }
    case FormatProperties::SampleWidth:
        PropertiesText = common() + std::to_string(Props.Bits) + " bit " + Props.ChannelText;
        break;
    }
}
