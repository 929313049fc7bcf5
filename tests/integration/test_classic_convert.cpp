// WAV to MP3 through the in-process encoder library: real WAV files in, MP3 files decoded by
// ffmpeg out; progress, cancel and the failures that leave no file.
#include "classic/Mp3Convert.h"
#include "engine/WavRecord.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

std::string programFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : "";
}

// A 16-bit WAV file of `frames` frames from `sample(frame, channel)`.
void writeWav(const std::string& path, int rateHz, int channels, int frames,
              const std::function<int16_t(int, int)>& sample) {
    const int align = 2 * channels;
    const auto header = WavHeader(uint32_t(frames * align), channels, rateHz, 16, rateHz * align, align);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t v = sample(i, c);
            out.put(char(v & 0xFF)).put(char((v >> 8) & 0xFF));
        }
}

int16_t sine(int frame, int) {
    return int16_t(9000 * std::sin(2 * M_PI * 440.0 * frame / 44100.0));
}

// The chunk the library asks for at 44100 Hz stereo, in frames.
constexpr int kChunkFrames = 4 * 1152;

class ClassicConvert : public ::testing::Test {
protected:
    ConvertResult convert(const ConvertProgress& progress = {}) {
        return ConvertWavToMp3(source, target, {}, programFolder(), progress);
    }
    TempDir dir{"tessivox-convert"};
    std::string source = dir.file("录制001.wav");
    std::string target = dir.file("录制001.mp3");
};

TEST_F(ClassicConvert, DataOfWholeChunksEndsWithAFullLastChunk) {
    const int frames = 10 * kChunkFrames;
    writeWav(source, 44100, 2, frames, sine);
    std::vector<int> percents;
    const ConvertResult result = convert([&](int p) {
        percents.push_back(p);
        return true;
    });
    ASSERT_EQ(result.outcome, ConvertOutcome::Converted) << result.message;
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(percents, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    const DecodedAudio audio = decodeAudio(target);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.rateHz, 44100);
    EXPECT_EQ(audio.channels, 2);
    // Every sample went in (a lost last chunk would leave 4608 fewer), plus the encoder's delay
    // and padding of less than three frames.
    EXPECT_GE(audio.frames, frames);
    EXPECT_LT(audio.frames, frames + 3 * 1152);
}

TEST_F(ClassicConvert, MonoFileAtItsOwnRateWithAShortLastChunk) {
    const int frames = 22050 + 100;
    writeWav(source, 22050, 1, frames, sine);
    ASSERT_EQ(convert().outcome, ConvertOutcome::Converted);
    const DecodedAudio audio = decodeAudio(target);
    ASSERT_TRUE(audio.ok) << audio.error;
    EXPECT_EQ(audio.rateHz, 22050);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_GE(audio.frames, frames);
    EXPECT_LT(audio.frames, frames + 3 * 576);
}

// The MP3 file keeps the WAV file's rate at any bit rate (a low one made the encoder halve it);
// a rate MPEG audio cannot carry becomes the highest one below it.
TEST_F(ClassicConvert, TargetKeepsTheSourceRateAtLowBitRates) {
    struct Case {
        int wavRateHz, channels, kbps, mp3RateHz;
    } const cases[] = {{44100, 2, 64, 44100}, {44100, 2, 32, 44100}, {44100, 1, 32, 44100},
                       {48000, 2, 64, 48000}, {22050, 2, 32, 22050}, {11025, 1, 32, 11025},
                       {96000, 2, 64, 48000}, {96000, 1, 32, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wavRateHz) + " Hz " + std::to_string(c.channels) + " ch " +
                     std::to_string(c.kbps) + " kbps");
        writeWav(source, c.wavRateHz, c.channels, c.wavRateHz / 2, sine);
        fs::remove(target);
        const ConvertResult result =
            ConvertWavToMp3(source, target, Mp3EncoderOptions{.bitRateKbps = c.kbps}, programFolder(), {});
        ASSERT_EQ(result.outcome, ConvertOutcome::Converted) << result.message;
        const DecodedAudio audio = decodeAudio(target);
        ASSERT_TRUE(audio.ok) << audio.error;
        EXPECT_EQ(audio.rateHz, c.mp3RateHz);
        EXPECT_EQ(audio.channels, c.channels);
    }
}

// The header is no sound: silence converts to silence, without a click at the start.
TEST_F(ClassicConvert, HeaderIsNotEncodedAsSamples) {
    writeWav(source, 44100, 2, 44100, [](int, int) { return int16_t(0); });
    ASSERT_EQ(convert().outcome, ConvertOutcome::Converted);
    TempDir out("tessivox-pcm");
    const std::string raw = out.file("pcm.raw");
    const ProcessOutput decoded =
        runProcess({"ffmpeg", "-v", "error", "-i", target, "-f", "s16le", "-y", raw});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.output;
    std::ifstream in(raw, std::ios::binary);
    int peak = 0;
    for (int16_t v; in.read(reinterpret_cast<char*>(&v), 2);)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_LE(peak, 2);
}

TEST_F(ClassicConvert, CancelLeavesNoFile) {
    writeWav(source, 44100, 2, 20 * kChunkFrames, sine);
    int calls = 0;
    const ConvertResult result = convert([&](int p) {
        ++calls;
        return p < 50;
    });
    EXPECT_EQ(result.outcome, ConvertOutcome::Cancelled);
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(ClassicConvert, FailuresLeaveNoFile) {
    writeWav(source, 44100, 2, 1000, sine);
    TempDir noLibrary("tessivox-nolame");
    ConvertResult result = ConvertWavToMp3(source, target, {}, noLibrary.path(), {});
    EXPECT_EQ(result.outcome, ConvertOutcome::Failed);
    EXPECT_EQ(result.message, "找不到 liblame_enc.so");
    EXPECT_FALSE(fs::exists(target));

    // Not a 16-bit PCM WAV file, or no file at all: no message, no target.
    for (const std::string& bad :
         {std::string("plain text, no RIFF header at all ........................"), std::string()}) {
        if (bad.empty())
            fs::remove(source);
        else
            std::ofstream(source, std::ios::binary) << bad;
        result = convert();
        EXPECT_EQ(result.outcome, ConvertOutcome::Failed);
        EXPECT_EQ(result.message, "");
        EXPECT_FALSE(fs::exists(target));
    }
}

// A header that declares 2147483647 Hz over a few hundred frames: the conversion takes memory
// for what the file holds, not for a tenth of a second at that rate (1.2 GB).
TEST_F(ClassicConvert, HugeDeclaredRateTakesMemoryForWhatTheFileHolds) {
    writeWav(source, 44100, 2, 600, sine);
    {
        std::fstream patch(source, std::ios::binary | std::ios::in | std::ios::out);
        patch.seekp(24);
        const char rate[8] = {'\xFF', '\xFF', '\xFF', '\x7F', '\xFC', '\xFF', '\xFF', '\xFF'};
        patch.write(rate, sizeof rate);
    }
    const ConvertResult result = convert();
    EXPECT_NE(result.outcome, ConvertOutcome::Cancelled) << result.message;
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300L * 1024) << "peak resident kilobytes";
    EXPECT_TRUE(result.outcome == ConvertOutcome::Converted || !fs::exists(target));
}

} // namespace
