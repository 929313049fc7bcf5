// The MP3 encoder library loaded at run time from the programs' folder, as the earlier edition
// loads it: known PCM in, MP3 files out, checked by decoding them with ffmpeg.
#include "classic/LameLibrary.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string programFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : "";
}

// `frames` frames of a 440 Hz sine, interleaved over `channels`.
std::vector<int16_t> sine(int rateHz, int channels, int frames) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rateHz)));
    return samples;
}

// Encodes the samples chunk by chunk into path; the stream is left closed.
::testing::AssertionResult encodeFile(const LameLibrary& library, const BeConfig& config,
                                      const std::vector<int16_t>& samples, const std::string& path) {
    LameStream stream(library);
    if (const Result opened = stream.open(config); !opened)
        return ::testing::AssertionFailure() << opened.error;
    std::ofstream out(path, std::ios::binary);
    std::span<const uint8_t> mp3;
    for (size_t at = 0; at < samples.size(); at += stream.samplesPerChunk()) {
        const auto count =
            static_cast<uint32_t>(std::min<size_t>(stream.samplesPerChunk(), samples.size() - at));
        if (const Result r = stream.encode(samples.data() + at, count, mp3); !r)
            return ::testing::AssertionFailure() << r.error;
        out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    }
    if (const Result r = stream.finish(mp3); !r) return ::testing::AssertionFailure() << r.error;
    out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    if (const Result r = stream.close(); !r) return ::testing::AssertionFailure() << r.error;
    return out ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "write failed";
}

class LameLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = LameLibrary::Load(programFolder());
        ASSERT_TRUE(library) << "liblame_enc.so not found in " << programFolder();
    }
    std::unique_ptr<LameLibrary> library;
    TempDir dir{"tessivox-lame"};
};

struct EncodeCase {
    const char* name;
    int rateHz;
    int32_t mode;
    bool vbr;
    int frames;
};

TEST_F(LameLibraryTest, OutputDecodesToTheInputLengthWithinTheEncoderDelay) {
    const EncodeCase cases[] = {
        {"cbr stereo 44100", 44100, kBeModeJointStereo, false, 66150},
        {"vbr mono 44100", 44100, kBeModeMono, true, 44100},
        {"cbr stereo 22050 (MPEG-2)", 22050, kBeModeStereo, false, 30000},
        {"cbr mono 11025 (MPEG-2.5)", 11025, kBeModeMono, false, 11025},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mp3EncoderOptions options;
        options.vbr = c.vbr;
        options.minBitRateKbps = 32;
        options.maxBitRateKbps = 160;
        const int channels = c.mode == kBeModeMono ? 1 : 2;
        const std::string path =
            dir.file(std::string(c.name).substr(0, 3) + std::to_string(c.rateHz) + ".mp3");
        ASSERT_TRUE(encodeFile(*library, MakeBeConfig(options, uint32_t(c.rateHz), c.mode),
                               sine(c.rateHz, channels, c.frames), path));
        const DecodedAudio audio = decodeAudio(path);
        ASSERT_TRUE(audio.ok) << audio.error;
        EXPECT_EQ(audio.rateHz, c.rateHz);
        EXPECT_EQ(audio.channels, channels);
        // Without a VBR header the decoder keeps the encoder's delay and the last frame's padding:
        // at most two frames (of 1152 or 576 samples) more than went in, never fewer.
        const int frameSize = c.rateHz > 24000 ? 1152 : 576;
        EXPECT_GE(audio.frames, c.frames);
        EXPECT_LE(audio.frames, c.frames + 2 * frameSize + 1152);
    }
}

// ffprobe's sample rate of the file the encoder writes from 44100 Hz input.
int probedRateHz(const std::string& path) {
    const ProcessOutput probe = runProcess({"ffprobe", "-v", "error", "-select_streams", "a:0",
                                            "-show_entries", "stream=sample_rate", "-of", "csv=p=0", path});
    return probe.exitCode == 0 ? std::atoi(probe.output.c_str()) : -1;
}

// A recording runs at 44100 Hz whatever the bit rate, mode or VBR quality: the encoder never
// picks a lower rate for a low bit rate (64 kbit/s stereo would give a 24 kHz file).
TEST_F(LameLibraryTest, RecordingsStayAt44100HzForEveryBitRateModeAndQuality) {
    const int32_t modes[] = {kBeModeStereo, kBeModeJointStereo, kBeModeDualChannel, kBeModeMono};
    const int bitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    struct Case {
        std::string name;
        Mp3EncoderOptions options;
        int32_t mode;
    };
    std::vector<Case> cases;
    for (const int32_t mode : modes) {
        for (const int kbps : bitRates)
            cases.push_back({std::to_string(kbps) + " kbps mode " + std::to_string(mode),
                             Mp3EncoderOptions{.bitRateKbps = kbps}, mode});
        for (int quality = 0; quality <= 8; ++quality)
            cases.push_back(
                {"VBR 32-320 quality " + std::to_string(quality) + " mode " + std::to_string(mode),
                 Mp3EncoderOptions{.vbr = true, .vbrQuality = quality}, mode});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int channels = c.mode == kBeModeMono ? 1 : 2;
        const std::string path = dir.file("rate.mp3");
        ASSERT_TRUE(
            encodeFile(*library, MakeBeConfig(c.options, 44100, c.mode), sine(44100, channels, 11025), path));
        EXPECT_EQ(probedRateHz(path), 44100);
    }
}

TEST_F(LameLibraryTest, VbrHeaderMakesTheDurationExact) {
    Mp3EncoderOptions options;
    options.vbr = true;
    options.minBitRateKbps = 32;
    options.maxBitRateKbps = 320;
    BeConfig config = MakeBeConfig(options, 44100, kBeModeJointStereo);
    config.bWriteVBRHeader = 0xFFFFFFFF;
    const std::string path = dir.file("tagged.mp3");
    ASSERT_TRUE(encodeFile(*library, config, sine(44100, 2, 88200), path));
    ASSERT_NE(library->writeVbrHeader, nullptr);
    ASSERT_EQ(library->writeVbrHeader(path.c_str()), uint32_t(kBeErrSuccessful));

    // The header's frame count gives the duration of every MPEG frame in the file (1152 samples
    // each), and its delay and padding let the decoder return exactly the samples that went in.
    const ProcessOutput packets =
        runProcess({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "a:0", "-show_entries",
                    "stream=nb_read_packets", "-of", "csv=p=0", path});
    ASSERT_EQ(packets.exitCode, 0) << packets.output;
    const int mpegFrames = std::stoi(packets.output);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.6f", mpegFrames * 1152 / 44100.0);
    const DecodedAudio audio = decodeAudio(path);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.duration, expected);
    EXPECT_EQ(audio.frames, 88200);
}

TEST_F(LameLibraryTest, ErrorsCarryTheirCodes) {
    BeConfig wrongKind = MakeBeConfig({}, 44100, kBeModeStereo);
    wrongKind.dwConfig = 0;
    BeConfig badMode = MakeBeConfig({}, 44100, kBeModeStereo);
    badMode.nMode = 7;
    for (const auto& [config, text] :
         {std::pair{wrongKind, "BE_ERR code-1"}, std::pair{badMode, "BE_ERR code-2"}}) {
        LameStream stream(*library);
        const Result opened = stream.open(config);
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.error, text);
        EXPECT_FALSE(stream.isOpen());
    }

    // More samples than a chunk: the error, and the stream is closed.
    LameStream stream(*library);
    ASSERT_TRUE(stream.open(MakeBeConfig({}, 44100, kBeModeStereo)));
    const std::vector<int16_t> tooMany(stream.samplesPerChunk() + 2);
    std::span<const uint8_t> mp3;
    const Result encoded = stream.encode(tooMany.data(), uint32_t(tooMany.size()), mp3);
    EXPECT_EQ(encoded.error, "BE_ERR code-5");
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(library->closeStream(12345), uint32_t(kBeErrInvalidHandle));
}

TEST_F(LameLibraryTest, ChunkIsWholeFramesOfAboutATenthOfASecond) {
    struct Case {
        int rateHz;
        int32_t mode;
        uint32_t samples;
    } const cases[] = {{44100, kBeModeStereo, 4 * 1152 * 2},
                       {44100, kBeModeMono, 4 * 1152},
                       {22050, kBeModeJointStereo, 4 * 576 * 2},
                       {48000, kBeModeStereo, 4 * 1152 * 2}};
    for (const Case& c : cases) {
        LameStream stream(*library);
        ASSERT_TRUE(stream.open(MakeBeConfig({}, uint32_t(c.rateHz), c.mode)));
        EXPECT_EQ(stream.samplesPerChunk(), c.samples) << c.rateHz << " Hz mode " << c.mode;
    }
}

TEST(LameLibraryLoad, MissingLibraryGivesNoLibrary) {
    TempDir empty("tessivox-nolame");
    std::ofstream(empty.file("liblame_enc.so")) << "not a library";
    EXPECT_EQ(LameLibrary::Load(empty.path()), nullptr);
    EXPECT_EQ(LameLibrary::Load(""), nullptr);
    EXPECT_STREQ(kLameMissingText, "找不到 liblame_enc.so");
}

} // namespace
