// Seven hours of 44.1 kHz 16-bit stereo go to WAV at the format's real size limit: the transport
// hands the blocks to the real sinks as fast as it can take them, and the recording goes on in a
// second file before the first would pass 4 GB. The input is a pattern computed from each frame's
// number, checked against both files as they are read back, so nothing of the 4.4 GB is kept in
// memory.
#include "app/Transport.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kBlockBytes = 17640; // 0.1 s
constexpr int kFramesPerBlock = kBlockBytes / 4;
constexpr uint64_t kBlocks = 7ull * 3600 * 10;
// The largest data length a WAV header holds (its RIFF length is data + 36 in 32 bits), in
// whole blocks.
constexpr uint64_t kFirstFileBlocks = (0xFFFFFFFFull - 36) / kBlockBytes;

// Both samples of frame n: different on each channel and for every frame within 2^32.
void patternFrame(uint64_t n, int16_t& left, int16_t& right) {
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u;
    x ^= x >> 15;
    left = static_cast<int16_t>(x & 0xFFFF);
    right = static_cast<int16_t>((x >> 16) ^ static_cast<uint32_t>(n >> 8));
}

void fillPattern(uint64_t firstFrame, size_t frames, int16_t* samples) {
    for (size_t i = 0; i < frames; ++i)
        patternFrame(firstFrame + i, samples[2 * i], samples[2 * i + 1]);
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Compares the file's data with the pattern from frame firstFrame on; returns the frames it held,
// or -1 at the first difference (reported).
int64_t checkAgainstPattern(const std::string& path, uint64_t firstFrame) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return -1;
    }
    uint8_t header[44];
    EXPECT_EQ(std::fread(header, 1, 44, f), 44u);
    const uint64_t size = fs::file_size(path);
    EXPECT_EQ(le32(header + 40), size - 44) << path << ": data length";
    EXPECT_EQ(le32(header + 4), size - 8) << path << ": RIFF length";
    std::vector<int16_t> got(kFramesPerBlock * 2 * 64), want(got.size());
    uint64_t frames = 0;
    for (;;) {
        const size_t read = std::fread(got.data(), 4, got.size() / 2, f);
        if (read == 0) break;
        fillPattern(firstFrame + frames, read, want.data());
        if (std::memcmp(got.data(), want.data(), read * 4) != 0) {
            ADD_FAILURE() << path << " differs from the input within frames " << frames << ".."
                          << frames + read;
            std::fclose(f);
            return -1;
        }
        frames += read;
    }
    std::fclose(f);
    return static_cast<int64_t>(frames);
}

TEST(WavPastFourGigabytes, SevenHoursGoOnInASecondFileWithEveryFrame) {
    TempDir dir("tessivox-4gb");
    ASSERT_FALSE(dir.path().empty());
    const fs::space_info space = fs::space(dir.path());
    if (space.available < kBlocks * kBlockBytes + (1ull << 30))
        GTEST_SKIP() << "needs 4.5 GB of free disk space";

    AppSettingsData settings;
    settings.Folder = dir.path();
    settings.Format = OutputFormat::Wav;
    settings.BoostFactor = 1.0f;
    RecorderStateData state;
    QueueFakeWaveIn waveIn;
    RecordingUserPort user;
    CaptureEngine capture(settings, state, waveIn);
    capture.setDeviceFormatMask(0xFFFFF);
    capture.OpenCapture();
    ASSERT_TRUE(state.CaptureOpen);
    ASSERT_EQ(capture.params().OutputBlockBytes, kBlockBytes);
    Sinks sinks(settings, state);
    Transport transport(settings, state, capture, sinks, user);
    user.showErrorsOf(transport);

    transport.StartRecording();
    ASSERT_TRUE(state.Recording);
    std::vector<int16_t> block(kFramesPerBlock * 2);
    for (uint64_t b = 0; b < kBlocks && state.Recording; ++b) {
        fillPattern(b * kFramesPerBlock, kFramesPerBlock, block.data());
        // What the capture engine hands on for each converted block while recording.
        emit capture.blockRecorded(reinterpret_cast<const uint8_t*>(block.data()), kBlockBytes);
        if (b % 600 == 0) transport.RecordTick();
    }
    transport.RecordTick();
    EXPECT_TRUE(state.Recording) << "the recording stopped";
    EXPECT_EQ(state.FilePart, 2);
    EXPECT_EQ(state.PartReason, FilePartReason::WavLimit);
    transport.StopRecording();
    EXPECT_TRUE(user.messages.empty()) << user.messages.front();

    const std::string first = dir.file("record001.wav"), second = dir.file("record002.wav");
    ASSERT_TRUE(fs::exists(first) && fs::exists(second));
    EXPECT_FALSE(fs::exists(dir.file("record003.wav")));
    const int64_t firstFrames = checkAgainstPattern(first, 0);
    EXPECT_EQ(firstFrames, static_cast<int64_t>(kFirstFileBlocks * kFramesPerBlock));
    fs::remove(first); // half the space back before the second is read
    if (firstFrames < 0) return;
    const int64_t secondFrames = checkAgainstPattern(second, static_cast<uint64_t>(firstFrames));
    EXPECT_EQ(firstFrames + secondFrames, static_cast<int64_t>(kBlocks * kFramesPerBlock));
}

} // namespace
