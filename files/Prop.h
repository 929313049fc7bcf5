#pragma once
// In this file: `FileProperties` and `PropertiesReader`.
// File properties: sample rate, channels, sample width and bit rate of the current file, partly
// from the decoder and partly from the file's own headers, and their one-line summary. Window
// thread; the Ogg tool's run lets pending window events run about every 100 ms.
#include "config/Edition.h"
#include "platform/MediaInfo.h"
#include "platform/Result.h"
#include "session/UserPort.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FileProps {
    int32_t SampleRate = 0; // Hz
    uint16_t Channels = 0;
    uint16_t Bits = 0;       // sample width
    int32_t BitRate = 0;     // kbit/s
    bool VBR = false;        // MP3: the first three frames differ in bit rate
    std::string ChannelText; // "mono", "stereo"; for MP3 also "joint stereo", "dual channel"
};

// The summary of an unreadable file.
inline constexpr const char* kPropertiesUnreadable = QT_TRANSLATE_NOOP("FileProps", "无法读取");
inline constexpr size_t kMpegReadBytes = 3105;

// The sample width of a canonical PCM WAV header (RIFF, WAVE, "fmt " at 12, format tag 1) in
// its first 50 bytes; other files leave props.Bits as it is.
void ReadWavBits(const std::string& path, FileProps& props);
// The MPEG audio walk over the first bytes of an MP3 file (at most kMpegReadBytes): sample
// rate, channel mode and the bit rates of the first three frames; never reads outside `bytes`.
void ParseMpegHeader(const uint8_t* bytes, size_t size, FileProps& props);
// Reads the file's first bytes after any ID3v2 tag and runs the walk; a file under 1000 bytes gives a sample
// rate of 0. The file's ID3v1 tag is read by the tag editor, its one owner.
void ParseMpegFile(const std::string& path, FileProps& props);
// The value of the last "Nominal bitrate" line from the second line on, rounded; `fallback`
// when there is none.
int32_t NominalBitrate(const std::vector<std::string>& lines, int32_t fallback = 0);

// An edition's own way to read a file's properties from the file's headers, instead of the media
// library and the Ogg tool.
class PropertiesReader {
public:
    virtual ~PropertiesReader() = default;
    // Fills props and text for the file at path; media is there for formats without headers of
    // their own. Leaves both as they are for a file it cannot read.
    virtual void read(const std::string& path, MediaInfo& media, FileProps& props,
                      std::string& text) const = 0;
    // Whether reading the file takes the player's stream (a decoding stream opens in its place).
    virtual bool takesPlayerStream(const std::string& path) const = 0;
};

class FileProperties {
public:
    FileProperties(MediaInfo& media, UserPort& user);

    // Fills Props and PropertiesText.
    void ComputeProperties(const std::string& path);
    // Whether reading the file's properties takes the player's stream: WMA files read from their
    // headers are opened by a decoding stream in the player's place.
    bool TakesPlayerStream(const std::string& path) const;

    FileProps Props;
    std::string PropertiesText;
    // The collected output of the Ogg information tool; it only grows.
    std::vector<std::string> CaptureText{"M", "e", "m", "o", "1"};

    // Runs the Ogg information tool on a file and appends its output; the program's own
    // version starts ogginfo. Tests replace it to stand for a missing tool.
    std::function<Result(const std::string& path, std::string& output)> runOggInfo;

    // The edition's own reader, when it reads the files' headers; none: the decoder and the Ogg
    // tool.
    std::shared_ptr<const PropertiesReader> reader;

private:
    void appendCapture(const std::string& output);

    MediaInfo& m_media;
    UserPort& m_user;
};
