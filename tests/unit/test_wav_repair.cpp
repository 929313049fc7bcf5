// WAV length fields over real files: refreshed while recording, repaired after a crash.
#include "engine/WavRecord.h"
#include "engine/WavRepair.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void append16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void appendId(Bytes& b, const char* id) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(id[i]));
}

// A WAV as a program may leave it: the declared lengths, the sample bytes actually present, and
// optional chunks before and after the data.
struct WavShape {
    uint16_t channels = 2;
    uint16_t bits = 16;
    uint32_t riffBytes = 36; // as declared
    uint32_t dataBytes = 0;  // as declared
    uint32_t present = 0;    // sample bytes in the file
    bool factChunk = false;  // a "fact" chunk between "fmt " and "data"
    bool listAfter = false;  // a "LIST" chunk after the data
    const char* riff = "RIFF";
};

Bytes build(const WavShape& s) {
    Bytes b;
    appendId(b, s.riff);
    append32(b, s.riffBytes);
    appendId(b, "WAVE");
    appendId(b, "fmt ");
    append32(b, 16);
    append16(b, 1);
    append16(b, s.channels);
    append32(b, 44100);
    append32(b, 44100u * s.channels * s.bits / 8);
    append16(b, uint16_t(s.channels * s.bits / 8));
    append16(b, s.bits);
    if (s.factChunk) {
        appendId(b, "fact");
        append32(b, 4);
        append32(b, 0);
    }
    appendId(b, "data");
    append32(b, s.dataBytes);
    for (uint32_t i = 0; i < s.present; ++i)
        b.push_back(uint8_t(i * 37 + 1));
    if (s.listAfter) {
        appendId(b, "LIST");
        append32(b, 4);
        appendId(b, "INFO");
    }
    return b;
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t at32(const Bytes& b, size_t offset) {
    return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
           uint32_t(b[offset + 3]) << 24;
}

struct RepairCase {
    const char* name;
    WavShape shape;
    WavCheck check;
    uint32_t dataBytes; // expected data length afterwards (Intact or Repaired)
};

WavShape shape(uint16_t channels, uint16_t bits, uint32_t riff, uint32_t data, uint32_t present) {
    WavShape s;
    s.channels = channels, s.bits = bits, s.riffBytes = riff, s.dataBytes = data, s.present = present;
    return s;
}

WavShape withFact(WavShape s) {
    s.factChunk = true;
    return s;
}

WavShape withList(WavShape s) {
    s.listAfter = true;
    return s;
}

WavShape asRifx(WavShape s) {
    s.riff = "RIFX";
    return s;
}

const RepairCase kRepairCases[] = {
    {"CrashedWithTheOpeningHeader", shape(2, 16, 36, 0, 4000), WavCheck::Repaired, 4000},
    {"PartialFrameAtTheEndStaysOutside", shape(2, 16, 36, 0, 4003), WavCheck::Repaired, 4000},
    {"EightBitMonoCountsEveryByte", shape(1, 8, 36, 0, 2205), WavCheck::Repaired, 2205},
    {"RefreshedHeaderBehindTheData", shape(2, 16, 36 + 1600, 1600, 4000), WavCheck::Repaired, 4000},
    {"StreamingLengths", shape(2, 16, 0xFFFFFFFF, 0xFFFFFFFF, 4000), WavCheck::Repaired, 4000},
    {"LengthsBeyondATruncatedCopy", shape(1, 16, 36 + 9000, 9000, 4000), WavCheck::Repaired, 4000},
    {"ExtraChunkBeforeTheData", withFact(shape(2, 16, 48, 0, 4000)), WavCheck::Repaired, 4000},
    {"CompleteFile", shape(2, 16, 36 + 4000, 4000, 4000), WavCheck::Intact, 4000},
    {"HeaderOnly", shape(2, 16, 36, 0, 0), WavCheck::Intact, 0},
    {"OnlyAPartialFrameBeyondTheLengths", shape(2, 16, 36 + 4000, 4000, 4002), WavCheck::Intact, 4000},
    {"ChunkAfterTheData", withList(shape(2, 16, 36 + 4000 + 12, 4000, 4000)), WavCheck::Intact, 4000},
    {"NotRiff", asRifx(shape(2, 16, 36, 0, 4000)), WavCheck::NotWav, 0},
};

class WavRepairTable : public testing::TestWithParam<RepairCase> {
protected:
    TempDir m_dir{"tessivox-wavrepair"};
};

TEST_P(WavRepairTable, LengthsDescribeTheWholeFrames) {
    const RepairCase& c = GetParam();
    const std::string path = m_dir.file("record001.wav");
    const Bytes before = build(c.shape);
    writeAll(path, before);

    const WavRepairResult r = RepairWavLengths(path);
    EXPECT_EQ(r.check, c.check);
    EXPECT_EQ(r.dataBytes, c.dataBytes);
    const Bytes after = readAll(path);
    ASSERT_EQ(after.size(), before.size()) << "the repair changed the file's size";
    if (c.check != WavCheck::Repaired) {
        EXPECT_TRUE(after == before);
        return;
    }
    const size_t dataOffset = before.size() - c.shape.present;
    EXPECT_EQ(at32(after, dataOffset - 4), c.dataBytes);
    EXPECT_EQ(at32(after, 4), dataOffset - 8 + c.dataBytes);
    // Only the two length fields changed.
    Bytes expected = before;
    std::memcpy(&expected[4], &after[4], 4);
    std::memcpy(&expected[dataOffset - 4], &after[dataOffset - 4], 4);
    EXPECT_TRUE(after == expected);
    EXPECT_EQ(RepairWavLengths(path).check, WavCheck::Intact); // a second look finds nothing to do
}

INSTANTIATE_TEST_SUITE_P(Cases, WavRepairTable, testing::ValuesIn(kRepairCases),
                         [](const testing::TestParamInfo<RepairCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

TEST(WavRepair, UnreadableAndForeignFilesAreLeftAlone) {
    TempDir dir("tessivox-wavrepair");
    EXPECT_EQ(RepairWavLengths(dir.file("missing.wav")).check, WavCheck::Failed);
    writeAll(dir.file("short.wav"), Bytes{'R', 'I', 'F', 'F'});
    EXPECT_EQ(RepairWavLengths(dir.file("short.wav")).check, WavCheck::NotWav);
    const Bytes mp3(3000, 0xFF);
    writeAll(dir.file("renamed.wav"), mp3);
    EXPECT_EQ(RepairWavLengths(dir.file("renamed.wav")).check, WavCheck::NotWav);
    EXPECT_TRUE(readAll(dir.file("renamed.wav")) == mp3);
}

// The start-up pass over an output folder: only the WAV files this program was recording when it
// died (those with a mark) are repaired, whatever the case of their extension; a WAV file of
// another program stays byte for byte, even when its lengths disagree with its size (a LIST
// chunk after the data that the RIFF length leaves out, trailing bytes). Every mark is cleared.
TEST(WavRepair, FolderPassRepairsOnlyMarkedRecordings) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool marked;
        bool repaired;
    };
    Bytes trailing = build(shape(2, 16, 36 + 400, 400, 400));
    trailing.insert(trailing.end(), 333, uint8_t(7));
    const Case cases[] = {
        {"record001.wav", build(shape(2, 16, 36, 0, 8820)), true, true},
        {"record002.WAV", build(shape(1, 8, 36, 0, 441)), true, true},
        {"record003.wav", build(shape(2, 16, 36 + 400, 400, 400)), true, false},
        {"foreign-list.wav", build(withList(shape(2, 16, 36 + 400, 400, 400))), false, false},
        {"foreign-trailing.wav", trailing, false, false},
        {"foreign-opening.wav", build(shape(2, 16, 36, 0, 8820)), false, false},
        {"record004.mp3", build(shape(2, 16, 36, 0, 400)), true, false},
    };
    TempDir dir("tessivox-wavrepair");
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        writeAll(dir.file(c.name), c.bytes);
        if (c.marked) MarkWavRecording(dir.file(c.name));
        if (c.repaired) expected.push_back(dir.file(c.name));
    }
    MarkWavRecording(dir.file("gone.wav"));
    fs::create_directory(dir.file("sub.wav"));
    MarkWavRecording(dir.file("sub.wav"));

    std::vector<std::string> repaired = RepairWavFolder(dir.path());
    std::sort(repaired.begin(), repaired.end());
    EXPECT_EQ(repaired, expected);
    for (const Case& c : cases)
        EXPECT_TRUE(c.repaired || readAll(dir.file(c.name)) == c.bytes) << c.name;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    // A strict reader now takes the repaired file at its length.
    if (programInPath("sox")) {
        const ProcessOutput info = runProcess({"sox", "--i", "-s", dir.file("record001.wav")});
        EXPECT_EQ(info.output, "2205\n");
    }
}

// Refreshing the lengths while recording: 8 bytes change, the rest stays, and the header is then
// exactly the header the completed recording gets.
TEST(WavRefresh, RewritesOnlyTheTwoLengths) {
    TempDir dir("tessivox-wavrepair");
    const std::string path = dir.file("record001.wav");
    const auto opening = WavHeader(0, 2, 48000, 16, 192000, 4);
    Bytes file(opening.begin(), opening.end());
    for (int i = 0; i < 19200; ++i)
        file.push_back(uint8_t(i));
    writeAll(path, file);

    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 0, SEEK_END), off_t(file.size()));
    ASSERT_TRUE(RefreshWavLengths(fd, 19200));
    const Bytes more(400, 7);
    ASSERT_EQ(::write(fd, more.data(), more.size()), ssize_t(more.size())); // appending goes on
    ::close(fd);

    const auto completed = WavHeader(19200, 2, 48000, 16, 192000, 4);
    const Bytes after = readAll(path);
    ASSERT_EQ(after.size(), 44u + 19200 + 400);
    EXPECT_TRUE(std::equal(completed.begin(), completed.end(), after.begin()));
    EXPECT_TRUE(std::equal(file.begin() + 44, file.end(), after.begin() + 44));

    // Linux's pwrite appends on a descriptor opened for appending: refused rather than done wrong.
    for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND}) {
        const int other = ::open(path.c_str(), flags);
        EXPECT_FALSE(RefreshWavLengths(other, 1)) << flags;
        ::close(other);
    }
    EXPECT_TRUE(readAll(path) == after);
}

} // namespace
