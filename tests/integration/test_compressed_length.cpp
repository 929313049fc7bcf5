// Lengths, rates and channel counts of MP3, FLAC and Ogg Vorbis files read from their own
// headers, for files made by the real encoders, against ffprobe reading the whole stream; cut
// and damaged files; and a folder of such recordings listed without loading FFmpeg.
#include "files/FileListModel.h"
#include "platform/CompressedLength.h"
#include "platform/FfmpegLibrary.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

struct Probed {
    double seconds = -1; // the end of the last packet
    int rateHz = 0;
    int channels = 0;
};

// ffprobe's reading of the first audio stream, its length from the packets of the whole stream
// (the stored duration of an untagged MP3 would be an estimate from the bit rate).
Probed probe(const std::string& path) {
    Probed p;
    const ProcessOutput params =
        runProcess({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                    "stream=sample_rate,channels", "-of", "csv=p=0", path});
    std::sscanf(params.output.c_str(), "%d,%d", &p.rateHz, &p.channels);
    const ProcessOutput packets =
        runProcess({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                    "packet=pts_time,duration_time", "-of", "csv=p=0", path});
    std::istringstream lines(packets.output);
    for (std::string line; std::getline(lines, line);) {
        double pts = 0, duration = 0;
        if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration) == 2) p.seconds = pts + duration;
    }
    return p;
}

// The encoders' outputs from pink noise: 44.1 kHz stereo (MPEG-1 layer III), 22.05 kHz mono
// (MPEG-2) and 8 kHz mono (MPEG-2.5).
class EncodedFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        for (const auto& [name, rate, channels] : {std::tuple("stereo.wav", "44100", "2"),
                                                   {"mono22.wav", "22050", "1"},
                                                   {"mono8.wav", "8000", "1"}})
            ASSERT_TRUE(
                encode({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.3:d=6.3",
                        "-ac", channels, "-ar", rate, "-fflags", "+bitexact", dir->file(name)}));
        for (const auto& c : kCases) {
            std::vector<std::string> command = c.command;
            for (auto& arg : command)
                arg = arg == "IN" ? dir->file(c.source) : arg == "OUT" ? dir->file(c.name) : arg;
            ASSERT_TRUE(encode(command)) << c.name;
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> command; // "IN" and "OUT" stand for the paths
        int frameSamples;                 // the longest frame of the format: the allowed difference
    };
    static inline const std::vector<Case> kCases = {
        {"cbr.mp3", "stereo.wav", {"lame", "--quiet", "-b", "128", "IN", "OUT"}, 1152},
        {"vbr.mp3", "stereo.wav", {"lame", "--quiet", "-V", "2", "IN", "OUT"}, 1152},
        // Without the encoder's tag frame the frames are counted.
        {"untagged.mp3", "stereo.wav", {"lame", "--quiet", "-t", "-V", "2", "IN", "OUT"}, 1152},
        // Title tags at both ends around untagged frames.
        {"id3.mp3",
         "stereo.wav",
         {"lame", "--quiet", "-t", "-b", "96", "--tt", "Lecture", "--add-id3v2", "--pad-id3v2", "IN", "OUT"},
         1152},
        {"mpeg2.mp3", "mono22.wav", {"lame", "--quiet", "-t", "-b", "32", "IN", "OUT"}, 576},
        {"mpeg25.mp3", "mono8.wav", {"lame", "--quiet", "-V", "5", "IN", "OUT"}, 576},
        {"stereo.ogg", "stereo.wav", {"oggenc", "-Q", "-o", "OUT", "IN"}, 2048},
        {"mono.ogg", "mono22.wav", {"oggenc", "-Q", "-o", "OUT", "IN"}, 2048},
        {"stereo.flac", "stereo.wav", {"flac", "-s", "-f", "-o", "OUT", "IN"}, 4608},
        {"mono.flac", "mono8.wav", {"flac", "-s", "-f", "-o", "OUT", "IN"}, 4608},
    };
    static inline TempDir* dir = nullptr;
};

TEST_F(EncodedFiles, LengthRateAndChannelsAgreeWithTheWholeStream) {
    for (const auto& c : kCases) {
        const std::string path = dir->file(c.name);
        const Probed expected = probe(path);
        ASSERT_GT(expected.seconds, 6.0) << c.name;
        CompressedAudioHeader header;
        ASSERT_TRUE(ReadCompressedAudioHeader(path, header)) << c.name;
        EXPECT_NEAR(header.seconds, expected.seconds, static_cast<double>(c.frameSamples) / expected.rateHz)
            << c.name;
        EXPECT_EQ(header.rateHz, expected.rateHz) << c.name;
        EXPECT_EQ(header.channels, expected.channels) << c.name;
    }
}

// A folder of recordings of every kind but WMA: the list shows every length and FFmpeg stays
// unloaded (nothing else in this test process loads it).
TEST_F(EncodedFiles, ListingTheFolderLeavesFfmpegUnloaded) {
    AppSettingsData settings;
    settings.Folder = dir->path();
    RecorderStateData state;
    RecordingUserPort user;
    auto media = createFfmpegMediaInfo();
    FileListModel model(settings, state, *media, user);
    model.RefreshFileList();
    ASSERT_EQ(model.entries().size(), kCases.size() + 3); // the three WAV sources too
    for (const auto& e : model.entries())
        EXPECT_EQ(e.duration, "0:00:06") << e.name;
    StreamInfo info;
    ASSERT_TRUE(media->streamInfo(dir->file("vbr.mp3"), info));
    EXPECT_EQ(std::tuple(info.rateHz, info.channels, info.pcmWav), std::tuple(44100, 2, false));
    EXPECT_EQ(info.fileBytes, static_cast<int64_t>(std::filesystem::file_size(dir->file("vbr.mp3"))));
    EXPECT_FALSE(sharedFfmpegLoaded());
}

// Cut and damaged files give no length or one of the audio that is there, never one of audio
// that is gone, and never a crash.
TEST_F(EncodedFiles, CutAndDamagedFilesGiveNoLengthOrTheAudioThatIsThere) {
    TempDir out;
    const std::string damaged = out.file("damaged");
    // The first `keep` bytes of a file, with `zeroBytes` zero bytes from `zeroFrom` on.
    const auto copyWith = [&](const std::string& from, size_t keep, size_t zeroFrom, size_t zeroBytes) {
        std::vector<uint8_t> bytes = readBytes(dir->file(from));
        bytes.resize(std::min(keep, bytes.size()));
        for (size_t i = zeroFrom; i < zeroFrom + zeroBytes && i < bytes.size(); ++i)
            bytes[i] = 0;
        return writeBytes(damaged, bytes);
    };
    const auto half = [](const char* name) { return std::filesystem::file_size(dir->file(name)) / 2; };
    const struct {
        const char* what;
        const char* from;
        size_t keep;
        size_t zeroFrom, zeroBytes;
        double minSeconds, maxSeconds; // the length when one is given
    } cases[] = {
        // The tag frame counts the bytes of the whole file: the frames that are left are counted.
        {"tagged VBR cut in half", "vbr.mp3", half("vbr.mp3"), 0, 0, 1.5, 4.5},
        {"untagged cut inside a frame", "untagged.mp3", half("untagged.mp3") + 7, 0, 0, 1.5, 4.5},
        // Longer than any frame, so a frame header is among them.
        {"zeros over the middle", "untagged.mp3", SIZE_MAX, half("untagged.mp3"), 2000, 1.5, 4.5},
        {"Ogg cut in half", "stereo.ogg", half("stereo.ogg"), 0, 0, 1.5, 4.5},
        {"Ogg cut inside its first page", "stereo.ogg", 40, 0, 0, -1, -1},
        {"MP3 header alone", "cbr.mp3", 4, 0, 0, -1, -1},
        {"FLAC cut inside STREAMINFO", "stereo.flac", 20, 0, 0, -1, -1},
        {"ID3v2 tag cut short", "id3.mp3", 60, 0, 0, -1, -1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(copyWith(c.from, c.keep, c.zeroFrom, c.zeroBytes)) << c.what;
        CompressedAudioHeader header;
        if (!ReadCompressedAudioHeader(damaged, header)) {
            EXPECT_LT(c.minSeconds, 0) << c.what << ": no length read";
            continue;
        }
        EXPECT_GE(header.seconds, c.minSeconds) << c.what;
        EXPECT_LE(header.seconds, c.maxSeconds) << c.what;
    }
}

} // namespace
