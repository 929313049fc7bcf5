// Which recordings stay on disk, and the second names that keep an encoder's output, over real
// files in a temporary folder.
#include "platform/OutputFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void writeBytes(const std::string& path, size_t bytes, char fill = 'a') {
    std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeepRecordedFile, Table) {
    TempDir dir("tessivox-output");
    writeBytes(dir.file("written.mp3"), 5000);
    writeBytes(dir.file("stub.mp3"), 834);
    writeBytes(dir.file("empty.flac"), 0);
    fs::create_directory(dir.file("folder.ogg"));
    const struct {
        const char* name;
        uint64_t blocks;
        bool keep;
    } cases[] = {
        {"written.mp3", 1, true},                           // a failed encoder's file keeps what was written
        {"written.mp3", 900, true}, {"stub.mp3", 0, false}, // no block ever reached the sink: a stub
        {"empty.flac", 50, false},                          // the disk was full from the start
        {"missing.ogg", 50, false}, {"folder.ogg", 50, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepRecordedFile(dir.file(c.name), c.blocks), c.keep) << c.name << " " << c.blocks;
}

// An encoder that deletes its output when it fails: the second name brings the data back.
TEST(KeptOutput, SurvivesTheEncodersDelete) {
    TempDir dir("tessivox-output");
    const std::string out = dir.file("record007.flac");
    EXPECT_FALSE(linkKeptOutput(out)); // nothing to link before the encoder creates it
    writeBytes(out, 3000, 'f');
    ASSERT_TRUE(linkKeptOutput(out));
    EXPECT_EQ(keptLinkPath(out), dir.file(".record007.flac.kept"));
    writeBytes(out, 6000, 'g'); // the encoder goes on writing through its own name
    ::unlink(out.c_str());
    EXPECT_TRUE(restoreKeptOutput(out));
    EXPECT_EQ(readText(out), std::string(6000, 'g'));
    EXPECT_FALSE(fs::exists(keptLinkPath(out)));

    // A second name that belongs to another file is never replaced.
    writeBytes(keptLinkPath(out), 10, 'x');
    EXPECT_FALSE(linkKeptOutput(out));
    EXPECT_EQ(readText(keptLinkPath(out)), std::string(10, 'x'));
    ::unlink(keptLinkPath(out).c_str());

    // An encoder that ends well: the second name just goes.
    ASSERT_TRUE(linkKeptOutput(out));
    EXPECT_FALSE(restoreKeptOutput(out));
    EXPECT_EQ(fs::file_size(out), 6000u);
    EXPECT_FALSE(fs::exists(keptLinkPath(out)));
}

// Second names left by a program that died: restored where the recording's name is free, removed
// where they are the same file, left where another file took the name.
TEST(KeptOutput, StartUpPassOverAFolder) {
    TempDir dir("tessivox-output");
    writeBytes(dir.file(".record001.flac.kept"), 4000, '1'); // the encoder deleted record001.flac
    writeBytes(dir.file("record002.flac"), 4000, '2');
    ASSERT_EQ(::link(dir.file("record002.flac").c_str(), dir.file(".record002.flac.kept").c_str()), 0);
    writeBytes(dir.file("record003.mp3"), 100, 'n');
    writeBytes(dir.file(".record003.mp3.kept"), 4000, 'o');
    writeBytes(dir.file(".record004.ogg.kept"), 0);
    writeBytes(dir.file(".hidden"), 10);

    EXPECT_EQ(restoreKeptOutputs(dir.path()), 1);
    EXPECT_EQ(readText(dir.file("record001.flac")), std::string(4000, '1'));
    EXPECT_FALSE(fs::exists(dir.file(".record001.flac.kept")));
    EXPECT_EQ(readText(dir.file("record002.flac")), std::string(4000, '2'));
    EXPECT_FALSE(fs::exists(dir.file(".record002.flac.kept")));
    EXPECT_EQ(readText(dir.file(".record003.mp3.kept")), std::string(4000, 'o'));
    EXPECT_EQ(readText(dir.file("record003.mp3")), std::string(100, 'n'));
    EXPECT_FALSE(fs::exists(dir.file(".record004.ogg.kept")));
    EXPECT_FALSE(fs::exists(dir.file("record004.ogg")));
    EXPECT_TRUE(fs::exists(dir.file(".hidden")));
}

TEST(FileSystemFull, RoomyFolderIsNotFull) {
    TempDir dir("tessivox-output");
    EXPECT_EQ(fileSystemFullText(dir.file("not-yet-created.mp3")), "");
}

} // namespace
