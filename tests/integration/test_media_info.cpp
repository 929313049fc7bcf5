// Lengths and stream parameters from the decoder, for files of the five kinds made by the real
// encoders: the stored duration where the file has one (lame's tag frame for a variable-rate
// MP3), a probe of the stream where it has none.
#include "platform/MediaInfo.h"
#include "platform/PcmFileReader.h"
#include "platform/PlaybackDecoder.h"
#include "platform/WavLength.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaInfo, LengthsOfTheFiveKinds) {
    TempDir dir;
    const std::string wav = dir.file("noise.wav");
    ASSERT_TRUE(encode({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.3:d=6",
                        "-ac", "2", "-ar", "44100", wav}));
    const struct {
        const char* name;
        std::vector<std::string> command; // "IN" and "OUT" stand for the paths
        double tolerance;
    } cases[] = {
        {"cbr.mp3", {"lame", "--quiet", "-b", "128", "IN", "OUT"}, 0.06},
        {"vbr.mp3", {"lame", "--quiet", "-V", "2", "IN", "OUT"}, 0.06},
        // Without lame's tag frame no length is stored; the probe estimates it from the bit rate.
        {"untagged.mp3", {"lame", "--quiet", "-t", "-V", "2", "IN", "OUT"}, 0.9},
        {"a.ogg", {"oggenc", "-Q", "-o", "OUT", "IN"}, 0.01},
        {"a.flac", {"flac", "-s", "-f", "-o", "OUT", "IN"}, 0.01},
        {"a.wma", {"ffmpeg", "-v", "error", "-y", "-i", "IN", "-c:a", "wmav2", "OUT"}, 0.1},
    };
    auto media = createFfmpegMediaInfo();
    EXPECT_DOUBLE_EQ(media->lengthSeconds(wav), 6.0);
    PlaybackDecoder decoder; // the WAV's length from its header agrees with the decoder's
    ASSERT_TRUE(decoder.open(wav));
    EXPECT_DOUBLE_EQ(PcmWavSeconds(wav), static_cast<double>(decoder.lengthFrames()) / decoder.rateHz());
    for (const auto& c : cases) {
        std::vector<std::string> command = c.command;
        for (auto& arg : command)
            arg = arg == "IN" ? wav : arg == "OUT" ? dir.file(c.name) : arg;
        ASSERT_TRUE(encode(command)) << c.name;
        EXPECT_NEAR(media->lengthSeconds(dir.file(c.name)), 6.0, c.tolerance) << c.name;
        StreamInfo info;
        ASSERT_TRUE(media->streamInfo(dir.file(c.name), info)) << c.name;
        EXPECT_EQ(info.rateHz, 44100) << c.name;
        EXPECT_EQ(info.channels, 2) << c.name;
        EXPECT_FALSE(info.pcmWav) << c.name;
    }
}

TEST(MediaInfo, WavParametersAndUnreadableFiles) {
    TempDir dir;
    ASSERT_TRUE(writeToneWav(dir.file("u8.wav"), 22050, 1, 8, 22050));
    auto media = createFfmpegMediaInfo();
    StreamInfo info;
    ASSERT_TRUE(media->streamInfo(dir.file("u8.wav"), info));
    EXPECT_EQ(info.rateHz, 22050);
    EXPECT_EQ(info.channels, 1);
    EXPECT_TRUE(info.eightBit);
    EXPECT_TRUE(info.pcmWav);
    EXPECT_EQ(info.fileBytes, 44 + 22050);

    const std::string floats = dir.file("float.wav");
    ASSERT_TRUE(encode(
        {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-c:a", "pcm_f32le", floats}));
    ASSERT_TRUE(media->streamInfo(floats, info));
    EXPECT_TRUE(info.floatSamples);
    EXPECT_FALSE(info.pcmWav);

    ASSERT_TRUE(writeFileOfSize(dir.file("text.mp3"), 3000));
    for (const std::string& path : {dir.file("text.mp3"), dir.file("missing.wav")}) {
        EXPECT_EQ(media->lengthSeconds(path), -1) << path;
        StreamInfo untouched;
        untouched.rateHz = 7;
        EXPECT_FALSE(media->streamInfo(path, untouched)) << path;
        EXPECT_EQ(untouched.rateHz, 7);
    }
}

TEST(PcmFileReader, DeliversWholeFramesInTheAskedSizeAndItsProgress) {
    TempDir dir;
    ASSERT_TRUE(writeToneWav(dir.file("tone.wav"), 44100, 2, 16, 44100));
    auto reader = createFfmpegPcmFileReader();
    ASSERT_TRUE(reader->open(dir.file("tone.wav")));
    EXPECT_EQ(reader->lengthBytes(), 176400u);
    std::vector<uint8_t> block(10000);
    uint64_t total = 0;
    size_t n;
    while ((n = reader->read(block.data(), block.size())) > 0) {
        EXPECT_EQ(n % 4, 0u);
        total += n;
        EXPECT_EQ(reader->positionBytes(), total);
    }
    EXPECT_EQ(total, 176400u);
    EXPECT_EQ(reader->errorText(), "");
    EXPECT_FALSE(createFfmpegPcmFileReader()->open(dir.file("missing.wav")));
}

} // namespace
