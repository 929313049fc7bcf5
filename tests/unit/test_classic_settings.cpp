// The earlier edition's settings file (Chinese sections and keys, its own defaults), where it
// lives, and its "录制NNN" names over three formats, against real files.
#include "app/OutputFolder.h"
#include "classic/ClassicEdition.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Read in binary so saved bytes, including line ends and UTF-8 keys, compare exactly.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Loads through the classic layout, so the edition's own section and key names and defaults apply.
AppSettingsData loadClassic(const std::string& path) {
    AppSettingsData s;
    LoadSettings(s, path, ClassicSettingsLayout());
    return s;
}

// With no file every field takes the classic defaults, such as MP3 at 128 kbps and sort order 1.
TEST(ClassicSettings, MissingFileGivesTheEditionsDefaults) {
    TempDir dir;
    const AppSettingsData s = loadClassic(dir.file("velqoron-classic.INI"));
    EXPECT_EQ(s.Folder, "");
    EXPECT_EQ(s.Format, OutputFormat::Mp3);
    EXPECT_EQ(s.SampleRate, 44100);
    EXPECT_EQ(s.BitsPerSample, 16);
    EXPECT_EQ(s.Channels, 2);
    EXPECT_EQ(s.Mp3BitRate, 128);
    EXPECT_EQ(s.Mp3Mode, 0);
    EXPECT_FALSE(s.Mp3Vbr);
    EXPECT_EQ(s.Mp3MinBitRate, 32);
    EXPECT_EQ(s.Mp3MaxBitRate, 320);
    EXPECT_EQ(s.Mp3Quality, 0);
    EXPECT_FALSE(s.Mp3Copyright || s.Mp3Original || s.Mp3Private);
    EXPECT_EQ(s.WmaBitRate, 128);
    EXPECT_EQ(s.WmaChannels, 2);
    EXPECT_EQ(s.SortOrder, 1);
}

// Keys under [Settings] and [OGG Settings] are ignored: BoostDb stays 0, and the format comes from
// Wav=1 rather than OGG=1. 专用=-1 reads as true, as any non-zero value does here.
TEST(ClassicSettings, ReadsChineseKeysAndIgnoresTheOtherEditionsKeys) {
    TempDir dir;
    const std::string ini = dir.file("velqoron-classic.INI");
    std::ofstream(ini)
        << "[文件夹]\n名称=/srv/录音\n"
           "[录制设置]\nWav=1\n每秒采样=22050\n比特=8\n声道=1\nMP3=0\n比特率=192\n模式=3\nVBR=1\n"
           "最小比特率=64\n最大比特率=256\nVBR质量=5\n版权=1\n原始=1\n专用=-1\nWMA=0\nWMA速率=96\n"
           "WMA声道=1\n[设置]\n类别=4\n"
           "[Settings]\nSound Boost=6\n[OGG Settings]\nOGG=1\n";
    const AppSettingsData s = loadClassic(ini);
    EXPECT_EQ(s.Folder, "/srv/录音");
    EXPECT_EQ(s.SampleRate, 22050);
    EXPECT_EQ(s.BitsPerSample, 8);
    EXPECT_EQ(s.Channels, 1);
    EXPECT_EQ(s.Mp3BitRate, 192);
    EXPECT_EQ(s.Mp3Mode, 3);
    EXPECT_TRUE(s.Mp3Vbr);
    EXPECT_EQ(s.Mp3MinBitRate, 64);
    EXPECT_EQ(s.Mp3MaxBitRate, 256);
    EXPECT_EQ(s.Mp3Quality, 5);
    EXPECT_TRUE(s.Mp3Copyright && s.Mp3Original && s.Mp3Private);
    EXPECT_EQ(s.WmaBitRate, 96);
    EXPECT_EQ(s.WmaChannels, 1);
    EXPECT_EQ(s.SortOrder, 4);
    EXPECT_EQ(s.BoostDb, 0);
    EXPECT_EQ(s.Format, OutputFormat::Wav); // the other edition's OGG key does not count
}

// Every classic key is written in its fixed section and order. BoostDb has no key and is dropped,
// and 专用 true is saved as 1 and read back as true.
TEST(ClassicSettings, SavesEveryKeyInItsSectionAndOrder) {
    TempDir dir;
    const std::string ini = dir.file("velqoron-classic.INI");
    AppSettingsData s = ClassicSettingsLayout().defaults;
    s.Folder = "/home/u/Music";
    s.Mp3Private = true;
    s.WmaChannels = 1;
    s.BoostDb = 10; // no key in this file
    std::string error;
    ASSERT_TRUE(SaveSettings(s, ini, error, ClassicSettingsLayout())) << error;
    EXPECT_EQ(readText(ini),
              "[文件夹]\n名称=/home/u/Music\n"
              "[录制设置]\nWav=0\n每秒采样=44100\n比特=16\n声道=2\nMP3=1\n比特率=128\n模式=0\n"
              "VBR=0\n最小比特率=32\n最大比特率=320\nVBR质量=0\n版权=0\n原始=0\n专用=1\nWMA=0\n"
              "WMA速率=128\nWMA声道=1\n"
              "[设置]\n类别=1\n");
    EXPECT_EQ(loadClassic(ini).Mp3Private, true);
}

// A writable program folder holds the file for both reading and writing. Once the folder is made
// read-only with 0555, writing moves under XDG_CONFIG_HOME/velqoron, and that folder is created.
// The folder is set back to 0755 so the temporary directory can be removed.
TEST(ClassicSettings, FileBesideTheProgramElseUnderTheConfigFolder) {
    TempDir dir;
    const std::string program = dir.file("bin"), config = dir.file("config");
    fs::create_directories(program);
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    SettingsLocation location = EditionSettingsLocation(ClassicEdition(), program);
    EXPECT_EQ(location.readPath, program + "/velqoron-classic.INI");
    EXPECT_EQ(location.writePath, program + "/velqoron-classic.INI");
    ::chmod(program.c_str(), 0555);
    location = EditionSettingsLocation(ClassicEdition(), program);
    EXPECT_EQ(location.writePath, config + "/velqoron/velqoron-classic.INI");
    EXPECT_TRUE(fs::is_directory(config + "/velqoron"));
    ::chmod(program.c_str(), 0755);

    // Saved there in the edition's own layout.
    std::string error;
    // Saving through the location writes to its writePath in the classic layout, with Chinese
    // section names.
    ASSERT_TRUE(SaveSettings(ClassicSettingsLayout().defaults, location, error, ClassicSettingsLayout()))
        << error;
    EXPECT_NE(readText(location.writePath).find("[录制设置]"), std::string::npos);
}

// NextRecordName picks the lowest free three-digit number: 001, then 002, then 001 again once its
// file is removed.
TEST(ClassicNaming, NumbersOverTheThreeFormats) {
    TempDir dir;
    const RecordNaming& naming = ClassicEdition().naming;
    auto next = [&](OutputFormat format) {
        std::string path;
        EXPECT_TRUE(NextRecordName(dir.path(), naming, format, path));
        return fs::path(path).filename().string();
    };
    EXPECT_EQ(next(OutputFormat::Mp3), "录制001.mp3");
    std::ofstream(dir.file("录制001.mp3")) << "x";
    EXPECT_EQ(next(OutputFormat::Mp3), "录制002.mp3");
    std::ofstream(dir.file("录制002.mp3")) << "x";
    fs::remove(dir.file("录制001.mp3"));
    EXPECT_EQ(next(OutputFormat::Mp3), "录制001.mp3");

    // A number is taken by any of WAV, MP3 and WMA, not by formats this edition does not write.
    std::ofstream(dir.file("录制001.wma")) << "x";
    std::ofstream(dir.file("录制003.ogg")) << "x";
    std::ofstream(dir.file("录制003.flac")) << "x";
    std::ofstream(dir.file("record003.wav")) << "x";
    // 001 is taken by the WMA file and 002 by the MP3 file. The OGG, FLAC and "record" names do
    // not count, so 003 is free.
    EXPECT_EQ(next(OutputFormat::Wav), "录制003.wav");
}

} // namespace
