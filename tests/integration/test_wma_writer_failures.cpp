// The WMA writer when the program dies or the disk fills: the file on disk is never more than
// about a second behind what was written, and the first write the disk refuses is reported.
#include "platform/WmaWriter.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

namespace {

constexpr int kRateHz = 44100;
constexpr size_t kBlockFrames = 4410;

std::vector<int16_t> toneBlock(int index) {
    std::vector<int16_t> samples(kBlockFrames * 2);
    for (size_t i = 0; i < kBlockFrames; ++i) {
        const double t = double(index * kBlockFrames + i) / kRateHz;
        samples[2 * i] = samples[2 * i + 1] = int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    return samples;
}

// Seconds that decode from a copy of the file taken as it is now, as a killed program leaves it.
double secondsOnDisk(const std::string& file, const TempDir& dir) {
    const std::string copy = dir.file("copy.wma");
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const ProcessOutput raw =
        runProcess({"ffmpeg", "-nostdin", "-v", "quiet", "-i", copy, "-f", "s16le", "-"});
    return double(raw.output.size()) / 4 / kRateHz;
}

TEST(WmaWriterOnDisk, FileKeepsUpWithTheWrites) {
    if (!programInPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    TempDir dir("tessivox-wma");
    const std::string file = dir.file("record001.wma");
    auto writer = createWmaWriter();
    ASSERT_TRUE(writer->open(file, kRateHz, 2, 128000));
    int blocks = 0;
    for (const int seconds : {2, 5, 9}) {
        for (; blocks < seconds * 10; ++blocks)
            ASSERT_TRUE(writer->write(toneBlock(blocks).data(), kBlockFrames));
        EXPECT_GE(secondsOnDisk(file, dir), seconds - 1.0) << "after " << seconds << " s written";
    }
    ASSERT_TRUE(writer->close());
    EXPECT_NEAR(secondsOnDisk(file, dir), 9.0, 0.1);
}

TEST(WmaWriterOnDisk, FullDiskFailsTheFirstRefusedWrite) {
    TempDir dir("tessivox-wma");
    const std::string folder = dir.file("disk");
    SmallDisk disk(folder, "64k"); // 4 s at 128 kbit/s
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    auto writer = createWmaWriter();
    ASSERT_TRUE(writer->open(folder + "/record001.wma", kRateHz, 2, 128000));
    Result r;
    int blocks = 0;
    for (; blocks < 300 && r; ++blocks)
        r = writer->write(toneBlock(blocks).data(), kBlockFrames);
    ASSERT_FALSE(r) << "30 s went onto a disk of 4 s";
    EXPECT_NE(r.message().find("No space left on device"), std::string::npos) << r.message();
    EXPECT_LE(blocks, 55) << "the failure came " << blocks / 10.0 << " s into a disk that holds 4 s";
    EXPECT_FALSE(writer->close());
    EXPECT_GT(fs::file_size(folder + "/record001.wma"), 32u * 1024); // what fitted stays
}

} // namespace
