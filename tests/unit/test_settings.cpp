// Settings loading and saving over real files in a temporary folder.
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "config/SettingsLocation.h"
#include "engine/OutputFormats.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder, with the settings file path inside it; the file itself
// exists only once a test writes or saves it.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means the temporary folder was not made, and the fatal assertion stops the
        // test before it touches any file.
        ASSERT_FALSE(m_tmp.path().empty());
        m_ini = (m_dir / "velqoron.ini").string();
    }
    // The stream truncates any earlier content and writes the bytes unchanged, so line endings
    // stay exactly as the test gives them.
    void writeFile(const std::string& text) const { std::ofstream(m_ini, std::ios::binary) << text; }
    std::string readFile() const { return readText(m_ini); }
    // Loading starts from a default-constructed record, so any key the file lacks keeps its
    // default.
    AppSettingsData load() const {
        AppSettingsData s;
        LoadSettings(s, m_ini);
        return s;
    }

    // m_dir is declared after m_tmp, so it is built from a folder that already exists; members are
    // initialised in declaration order.
    TempDir m_tmp{"tessivox-settings"};
    fs::path m_dir{m_tmp.path()};
    std::string m_ini;
};

struct LoadCase {
    const char* name;
    const char* ini; // nullptr: no file at all
    // Runs the case's expectations against the settings loaded from that case's file.
    std::function<void(const AppSettingsData&)> check;
};

// Each case writes one file, or none, and checks the loaded fields. Together they show clamping,
// number parsing, case-insensitive names, section scoping and which format flag wins.
const LoadCase kLoadCases[] = {
    {"no file gives the defaults of a fresh installation", nullptr,
     [](const AppSettingsData& s) {
         EXPECT_EQ(s.Folder, "");
         EXPECT_EQ(s.Format, OutputFormat::Mp3);
         EXPECT_EQ(s.Mp3BitRate, 128);
         EXPECT_FALSE(s.Mp3Vbr);
         EXPECT_EQ(s.Mp3Mode, 0);
         EXPECT_EQ(s.Channels, 2);
         EXPECT_EQ(s.SampleRate, 44100);
         EXPECT_EQ(s.BitsPerSample, 16);
         EXPECT_FALSE(s.ThresholdOn);
         EXPECT_FLOAT_EQ(s.ThresholdLevel, 50);
         EXPECT_EQ(s.ThresholdAction, 1);
         EXPECT_FLOAT_EQ(s.ReleaseTime, 1);
         EXPECT_EQ(s.BoostDb, 0);
         EXPECT_FLOAT_EQ(s.BoostFactor, 1.0f);
         EXPECT_FALSE(s.FileListVisible);
         EXPECT_EQ(s.SortOrder, 1);
         // The volume is kept as a fraction of the percent in the file, so the default 0.01 is
         // saved as Volume=1, as the fresh save below shows.
         EXPECT_FLOAT_EQ(s.PlayerVolume, 0.01f);
         EXPECT_EQ(DescribeFormat(s).text, "MP3 128 kbps stereo");
         EXPECT_FALSE(s.TagRecordings);    // a file of an earlier version has no [Tags] section
         EXPECT_EQ(s.RecordingSource, ""); // nor a [Recording Source]: the default is followed
         EXPECT_EQ(s.MixedSource, "");
     }},
    {"a mix without its source follows the default; levels stay in 0..100",
     "[Recording Source]\nMixed With=speakers.monitor\nSource Level=250\nMixed Level=-5\n",
     [](const AppSettingsData& s) {
         // Without a Source key the mixed source is dropped. The levels are percents kept as
         // fractions and limited to 0..100, so 250 becomes 1.0 and -5 becomes 0.0.
         EXPECT_EQ(s.MixedSource, "");
         EXPECT_FLOAT_EQ(s.SourceMixLevel, 1.0f);
         EXPECT_FLOAT_EQ(s.MixedMixLevel, 0.0f);
     }},
    {"recordings are tagged when the file says so", "[Tags]\nTag Recordings=1\n",
     [](const AppSettingsData& s) { EXPECT_TRUE(s.TagRecordings); }},
    {"volume above 100 is limited to 1", "[Settings]\nVolume=250\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.PlayerVolume, 1.0f); }},
    {"negative volume is limited to 0", "[Settings]\nVolume=-5\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.PlayerVolume, 0.0f); }},
    {"threshold level above 100", "[Threshold]\nLevel=150\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.ThresholdLevel, 100); }},
    {"negative threshold level", "[Threshold]\nLevel=-3\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.ThresholdLevel, 0); }},
    {"boost not in the table keeps the starting factor", "[Settings]\nSound Boost=5\n",
     [](const AppSettingsData& s) {
         // The table has only even values from 0 to 20 dB. With 5 dB there is no entry, so the
         // factor the load started with stays, and this case expects it to be 3.0.
         EXPECT_EQ(s.BoostDb, 5);
         EXPECT_FLOAT_EQ(s.BoostFactor, 3.0f);
     }},
    {"boost above the table keeps the starting factor", "[Settings]\nSound Boost=22\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.BoostFactor, 3.0f); }},
    {"boost 6 dB is the stored 1.99", "[Settings]\nSound Boost=6\n",
     [](const AppSettingsData& s) { EXPECT_FLOAT_EQ(s.BoostFactor, 1.99f); }},
    {"hexadecimal integer", "[MP3 Settings]\nBitRate=0x10\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Mp3BitRate, 16); }},
    {"upper-case hexadecimal prefix", "[WAV Settings]\nSamplePerSecond=0XAC44\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.SampleRate, 44100); }},
    {"bare 0x is no number", "[MP3 Settings]\nBitRate=0x\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Mp3BitRate, 128); }},
    {"text that is no number gives the default", "[MP3 Settings]\nBitRate=fast\nMinBitRate=12abc\n",
     [](const AppSettingsData& s) {
         // A value with trailing text is refused as a whole, not read up to the junk, so 12abc
         // gives the default 96.
         EXPECT_EQ(s.Mp3BitRate, 128);
         EXPECT_EQ(s.Mp3MinBitRate, 96);
     }},
    {"empty value gives the default", "[Threshold]\nMode=\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.ThresholdAction, 1); }},
    {"sample width keeps the low 16 bits", "[WAV Settings]\nBitPerSample=65544\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.BitsPerSample, 8); }},
    {"sections and keys match without regard to case", "[mp3 settings]\nbitrate = 192 \nvbr=1\n",
     [](const AppSettingsData& s) {
         // Blanks around the key and the value are trimmed, so "bitrate = 192 " reads as 192.
         EXPECT_EQ(s.Mp3BitRate, 192);
         EXPECT_TRUE(s.Mp3Vbr);
     }},
    {"a key of another section does not count", "[Threshold]\nBitRate=64\n[MP3 Settings]\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Mp3BitRate, 128); }},
    {"Mode means different things in two sections", "[MP3 Settings]\nMode=3\n[Threshold]\nMode=2\n",
     [](const AppSettingsData& s) {
         // Mode is read separately under each section, so the same key name sets two different
         // fields.
         EXPECT_EQ(s.Mp3Mode, 3);
         EXPECT_EQ(s.ThresholdAction, 2);
     }},
    {"a boolean is true for any non-zero number", "[Settings]\nFileList=7\n[Threshold]\nValue=0\n",
     [](const AppSettingsData& s) {
         // Any non-zero integer is true, so 7 turns the file list on and 0 leaves the threshold
         // off.
         EXPECT_TRUE(s.FileListVisible);
         EXPECT_FALSE(s.ThresholdOn);
     }},
    {"folder text with blanks and UTF-8", "[Folder]\nName=/home/u/录音 files\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Folder, "/home/u/录音 files"); }},
    {"WAV and OGG both set: OGG wins",
     "[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[OGG Settings]\nOGG=1\nOggRate=96\n",
     [](const AppSettingsData& s) {
         // The loaded flags are consistent with a fixed order WAV, FLAC, MP3, WMA, OGG, where the
         // last set flag wins and MP3 is used when none is set; here OGG comes after WAV.
         EXPECT_EQ(s.Format, OutputFormat::Ogg);
         // OggRate gives the kbps in the description when the Ogg quality mode is off.
         EXPECT_EQ(DescribeFormat(s).text, "OGG 96 kbps stereo");
         EXPECT_EQ(DescribeFormat(s).iconName, "ImageOgg");
     }},
    {"FLAC follows WAV, MP3 follows FLAC", "[WAV Settings]\nWav=1\n[FLAC Settings]\nFLAC=1\n",
     [](const AppSettingsData& s) {
         // MP3 defaults to true, so MP3 is later than WAV and FLAC
         EXPECT_EQ(s.Format, OutputFormat::Mp3);
         EXPECT_EQ(DescribeFormat(s).iconName, "ImageMP3");
     }},
    {"WAV and FLAC without MP3: FLAC wins",
     "[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n[FLAC Settings]\nFLAC=1\n",
     [](const AppSettingsData& s) {
         EXPECT_EQ(s.Format, OutputFormat::Flac);
         // The FLAC description shows the sample rate and width, not a bit rate.
         EXPECT_EQ(DescribeFormat(s).text, "FLAC 44100Hz 16bit stereo");
     }},
    {"WAV and MP3 both set: MP3 wins",
     "[WAV Settings]\nWav=1\nSamplePerSecond=48000\n[MP3 Settings]\nMP3=1\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Format, OutputFormat::Mp3); }},
    {"MP3 and WMA both set: WMA wins", "[MP3 Settings]\nMP3=1\n[WMA Settings]\nWMA=1\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Format, OutputFormat::Wma); }},
    {"every flag set: OGG wins",
     "[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=1\n[WMA Settings]\nWMA=1\n[OGG Settings]\nOGG=1\n"
     "[FLAC Settings]\nFLAC=1\n",
     [](const AppSettingsData& s) { EXPECT_EQ(s.Format, OutputFormat::Ogg); }},
    {"no flag set means MP3",
     "[WAV Settings]\nWav=0\n[MP3 Settings]\nMP3=0\n[WMA Settings]\nWMA=0\n[OGG Settings]\nOGG=0\n"
     "[FLAC Settings]\nFLAC=0\n",
     [](const AppSettingsData& s) {
         // Turning every flag off gives the same MP3 default as having no file.
         EXPECT_EQ(s.Format, OutputFormat::Mp3);
         EXPECT_EQ(DescribeFormat(s).text, "MP3 128 kbps stereo");
     }},
};

// The parameter gives each case a fresh fixture, and with it a fresh temporary file.
class LoadTable : public SettingsFiles, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTable, Loads) {
    SCOPED_TRACE(GetParam().name);
    // A null ini writes nothing, so the load sees no file at all.
    if (GetParam().ini) writeFile(GetParam().ini);
    GetParam().check(load());
}

// ValuesIn makes one test instance for each element of kLoadCases.
INSTANTIATE_TEST_SUITE_P(Settings, LoadTable, ::testing::ValuesIn(kLoadCases));

// The limit counts characters, not bytes, so a multi-byte character is never split.
TEST_F(SettingsFiles, LongValuesAreCutTo2047Characters) {
    const std::string longText(3000, 'a');
    const std::string chinese = "录"; // three bytes, one character
    std::string longChinese;
    for (int i = 0; i < 2100; ++i)
        longChinese += chinese;
    writeFile("[Folder]\nName=" + longText + "\n[Other]\nKey=" + longChinese + "\n");
    // The 3000-letter folder name keeps its first 2047 letters.
    EXPECT_EQ(load().Folder, std::string(2047, 'a'));
    // The raw reader applies the same cut to a section that AppSettingsData does not use; "other"
    // and "key" match the file's Other and Key regardless of case.
    const std::string other = IniFile(m_ini).readString("other", "key", "");
    // 2047 characters of three bytes each is 6141 bytes, well under the 6300 bytes that were
    // written.
    EXPECT_EQ(other.size(), 2047 * chinese.size());
}

struct DescriptionCase {
    std::function<void(AppSettingsData&)> set;
    const char* text;
    const char* icon;
};

// An MP3 description comes from Mp3Mode 0 to 3 (stereo, joint stereo, dual channel, mono). A mode
// outside that range falls back on Channels, so 9 with one channel is mono. VBR drops the bit rate
// from the text, even 320, and spaces VBR as shown. In quality mode OGG shows the quality number
// instead of a rate.
TEST(FormatDescription, Table) {
    const DescriptionCase cases[] = {
        {[](AppSettingsData&) {}, "MP3 128 kbps stereo", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Mode = 1; }, "MP3 128 kbps joint stereo", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Mode = 2; }, "MP3 128 kbps dual channel", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Mode = 3; }, "MP3 128 kbps mono", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Mode = 9, s.Channels = 1; }, "MP3 128 kbps mono", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Vbr = true, s.Mp3Mode = 1, s.Mp3BitRate = 320; },
         "MP3   VBR  joint stereo", "ImageMP3"},
        {[](AppSettingsData& s) { s.Mp3Vbr = true, s.Mp3Mode = 3; }, "MP3   VBR  mono", "ImageMP3"},
        {[](AppSettingsData& s) { s.Format = OutputFormat::Wav; }, "WAV 44100Hz 16bit stereo", "ImageWav"},
        {[](AppSettingsData& s) {
             // The comma operator sets all four fields in one expression statement.
             s.Format = OutputFormat::Wav, s.SampleRate = 11025, s.BitsPerSample = 8, s.Channels = 1;
         },
         "WAV 11025Hz 8bit mono", "ImageWav"},
        {[](AppSettingsData& s) { s.Format = OutputFormat::Flac, s.SampleRate = 96000; },
         "FLAC 96000Hz 16bit stereo", "ImageFlac"},
        {[](AppSettingsData& s) { s.Format = OutputFormat::Wma, s.WmaBitRate = 64, s.Channels = 1; },
         "WMA 64 kbps mono", "ImageWMA"},
        {[](AppSettingsData& s) { s.Format = OutputFormat::Ogg, s.OggQualityMode = true, s.OggQuality = 5; },
         "OGG Quality - 5 stereo", "ImageOgg"},
        {[](AppSettingsData& s) { s.Format = OutputFormat::Ogg, s.OggBitRate = 160; }, "OGG 160 kbps stereo",
         "ImageOgg"},
    };
    for (const DescriptionCase& c : cases) {
        AppSettingsData s;
        c.set(s);
        const FormatDescription d = DescribeFormat(s);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.iconName, c.icon) << c.text;
    }
}

// The first loop checks each table entry. The second checks decibel values with no entry: -2, odd
// values and values above 20.
TEST(BoostTable, FactorsAndUnknownValues) {
    const std::pair<int, float> table[] = {{0, 1.0f},   {2, 1.26f},  {4, 1.58f},  {6, 1.99f},
                                           {8, 2.51f},  {10, 3.16f}, {12, 3.98f}, {14, 5.01f},
                                           {16, 6.31f}, {18, 7.94f}, {20, 10.0f}};
    for (const auto& [db, factor] : table) {
        AppSettingsData s;
        s.BoostDb = db;
        // BoostFactorFor writes its result into s.BoostFactor; it returns nothing the test reads.
        BoostFactorFor(s);
        EXPECT_FLOAT_EQ(s.BoostFactor, factor) << db;
    }
    for (int db : {-2, 1, 7, 21, 22}) {
        AppSettingsData s;
        s.BoostDb = db;
        s.BoostFactor = 2.51f;
        BoostFactorFor(s);
        EXPECT_FLOAT_EQ(s.BoostFactor, 2.51f) << db;
        // 2.51 is kept but 12.0 is not, so a factor without a table entry survives only within the
        // range the table covers, whose top is 10.0.
        s.BoostFactor = 12.0f; // out of range without a table value: back to 1
        BoostFactorFor(s);
        EXPECT_FLOAT_EQ(s.BoostFactor, 1.0f) << db;
    }
}

// A save over no file writes every section and key in a fixed order, with '\n' endings and no
// blank lines. Fractions go out as percents, so the volume 0.01 is Volume=1 and the mix levels of
// 1.0 are 100. No [Recording], [Schedule] or [Desktop] section appears while their values are at
// the defaults.
TEST_F(SettingsFiles, FreshSaveWritesEveryKeyInOrder) {
    std::string error;
    ASSERT_TRUE(SaveSettings(AppSettingsData{}, m_ini, error)) << error;
    EXPECT_EQ(readFile(), "[Folder]\nName=\n"
                          "[WAV Settings]\nWav=0\nSamplePerSecond=44100\nBitPerSample=16\n"
                          "[MP3 Settings]\nMP3=1\nBitRate=128\nMode=0\nVBR=0\nMinBitRate=96\nMaxBitRate=256\n"
                          "MP3Quality=4\n"
                          "[WMA Settings]\nWMA=0\nWMARate=128\n"
                          "[OGG Settings]\nOGG=0\nOggRate=128\nQuality Mode=0\nOggQuality=0\n"
                          "[FLAC Settings]\nFLAC=0\nCompression=0\n"
                          "[Settings]\nChannels=2\nSort=1\nVolume=1\nFileList=0\nSound Boost=0\n"
                          "[Threshold]\nValue=0\nLevel=50\nMode=1\nRelease=1\n"
                          "[Tags]\nTag Recordings=0\n"
                          "[Recording Source]\nSource=\nMixed With=\nSource Level=100\nMixed Level=100\n");
}

// The name template and the schedule are written once they are set, and from then on also when
// emptied again; a file that never had them saves as it always did (FreshSaveWritesEveryKeyInOrder).
TEST_F(SettingsFiles, TemplateAndScheduleKeysAreWrittenOnceSet) {
    const std::string before = "[Folder]\nName=/srv/a\n";
    writeFile(before);
    AppSettingsData s = load();
    std::string error;
    ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
    // A load and save of an older file changes nothing else, so neither new section is added.
    EXPECT_EQ(readFile().find("[Recording]"), std::string::npos);
    EXPECT_EQ(readFile().find("[Schedule]"), std::string::npos);

    s.ScheduleStop = "2026-12-14 21:00:00";
    ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
    // Only the key that was set is written; the empty start gets no Start line.
    EXPECT_NE(readFile().find("[Schedule]\nStop=2026-12-14 21:00:00\n"), std::string::npos);
    EXPECT_EQ(readFile().find("Start="), std::string::npos);
    EXPECT_EQ(readFile().find("[Recording]"), std::string::npos);

    s.ScheduleStop.clear(); // cancelled: the key stays, empty, so the file says so
    ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
    // The emptied key stays in the file with an empty value and reads back as empty.
    EXPECT_NE(readFile().find("[Schedule]\nStop=\n"), std::string::npos);
    EXPECT_EQ(load().ScheduleStop, "");
}

TEST_F(SettingsFiles, RoundTripKeepsEveryValue) {
    AppSettingsData s;
    s.Folder = "/srv/录音/a b";
    // Comma expressions set several fields per statement; every field is changed from its default
    // so that a field the save dropped would show.
    s.Format = OutputFormat::Ogg, s.OggQualityMode = true, s.OggQuality = 7;
    s.SampleRate = 48000, s.BitsPerSample = 8, s.Mp3Mode = 2, s.Mp3Vbr = true, s.Mp3MinBitRate = 32;
    s.Mp3MaxBitRate = 320, s.Mp3Quality = 0, s.WmaBitRate = 64, s.OggBitRate = 256, s.FlacCompression = 8;
    s.Channels = 1, s.SortOrder = 6, s.PlayerVolume = 0.37f, s.FileListVisible = true, s.BoostDb = 12;
    s.ThresholdOn = true, s.ThresholdLevel = 73, s.ThresholdAction = 3, s.ReleaseTime = 9;
    s.TagRecordings = true;
    s.RecordingSource = "alsa_input.usb-Mic-00.analog-stereo", s.MixedSource = "alsa_output.pci.monitor";
    s.SourceMixLevel = 0.75f, s.MixedMixLevel = 0.25f;
    s.PreRollSeconds = 1.5f, s.SplitMinutes = 45, s.SplitMegabytes = 0.1f;
    s.NameTemplate = "{date} 讲座 {n}", s.ScheduleStart = "2026-12-14 20:00:00",
    s.ScheduleStop = "2026-12-14 21:00:00";
    std::string error;
    ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
    const AppSettingsData r = load();
    EXPECT_FLOAT_EQ(r.PreRollSeconds, 1.5f);
    EXPECT_FLOAT_EQ(r.SplitMinutes, 45);
    EXPECT_FLOAT_EQ(r.SplitMegabytes, 0.1f);
    EXPECT_EQ(r.NameTemplate, s.NameTemplate);
    EXPECT_EQ(r.ScheduleStart, s.ScheduleStart);
    EXPECT_EQ(r.ScheduleStop, s.ScheduleStop);
    EXPECT_EQ(r.Folder, s.Folder);
    EXPECT_EQ(r.Format, OutputFormat::Ogg);
    EXPECT_TRUE(r.OggQualityMode);
    EXPECT_FLOAT_EQ(r.OggQuality, 7);
    EXPECT_EQ(r.SampleRate, 48000);
    EXPECT_EQ(r.BitsPerSample, 8);
    EXPECT_EQ(r.Mp3Mode, 2);
    EXPECT_TRUE(r.Mp3Vbr);
    EXPECT_EQ(r.Mp3MinBitRate, 32);
    EXPECT_EQ(r.Mp3MaxBitRate, 320);
    EXPECT_EQ(r.Mp3Quality, 0);
    EXPECT_EQ(r.WmaBitRate, 64);
    EXPECT_EQ(r.OggBitRate, 256);
    EXPECT_EQ(r.FlacCompression, 8);
    EXPECT_EQ(r.Channels, 1);
    EXPECT_EQ(r.SortOrder, 6);
    // 0.37 is saved as Volume=37 and read back as 0.37.
    EXPECT_FLOAT_EQ(r.PlayerVolume, 0.37f);
    EXPECT_TRUE(r.FileListVisible);
    EXPECT_EQ(r.BoostDb, 12);
    // BoostFactor is not compared with s, whose factor is still the default 1.0. The load derives
    // it from BoostDb 12 through the table, giving 3.98.
    EXPECT_FLOAT_EQ(r.BoostFactor, 3.98f);
    EXPECT_TRUE(r.ThresholdOn);
    EXPECT_FLOAT_EQ(r.ThresholdLevel, 73);
    EXPECT_EQ(r.ThresholdAction, 3);
    EXPECT_FLOAT_EQ(r.ReleaseTime, 9);
    EXPECT_TRUE(r.TagRecordings);
    EXPECT_EQ(r.RecordingSource, "alsa_input.usb-Mic-00.analog-stereo");
    EXPECT_EQ(r.MixedSource, "alsa_output.pci.monitor");
    EXPECT_FLOAT_EQ(r.SourceMixLevel, 0.75f);
    EXPECT_FLOAT_EQ(r.MixedMixLevel, 0.25f);
}

// The [Recording] keys are new: a file written before them is saved without them until one of
// them differs from its default, and a key the file holds is kept even when it returns to it.
TEST_F(SettingsFiles, RecordingKeysAreWrittenOnlyOnceSet) {
    struct Case {
        const char* name;
        const char* stored; // the file before the load
        std::function<void(AppSettingsData&)> change;
        const char* section; // the saved file's [Recording] section, "" for none
    };
    // Only a value that differs from its default adds a [Recording] key, and only that key is
    // written. A key the file already held stays even when set back to its default.
    const Case cases[] = {
        {"an older file stays as it was", "[Threshold]\nValue=1\n", [](AppSettingsData&) {}, ""},
        {"a pre-roll set is written alone", "[Threshold]\nValue=1\n",
         [](AppSettingsData& s) { s.PreRollSeconds = 2.5f; }, "[Recording]\nPre-roll=2.5\n"},
        {"a size split set", "", [](AppSettingsData& s) { s.SplitMegabytes = 0.1f; },
         "[Recording]\nSplit MB=0.1\n"},
        {"a key back at its default is kept", "[Recording]\nPre-roll=3\nSplit Minutes=30\n",
         [](AppSettingsData& s) { s.PreRollSeconds = 0, s.SplitMinutes = 0; },
         "[Recording]\nPre-roll=0\nSplit Minutes=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.stored);
        AppSettingsData s = load();
        c.change(s);
        std::string error;
        ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
        const std::string text = readFile();
        // The section runs from its header to the next header. If [Recording] is the last section,
        // everything after the header is kept.
        const size_t at = text.find("[Recording]\n");
        std::string section = at == std::string::npos ? std::string() : text.substr(at);
        // Resizing to next + 1 keeps the newline that ends the section's last key and cuts off the
        // next header.
        if (const size_t next = section.find("\n["); next != std::string::npos) section.resize(next + 1);
        EXPECT_EQ(section, c.section);
    }
}

// The pre-roll is limited to 0..10 seconds. The split values are limited to zero or more, can hold
// fractions, and have no upper limit shown (4000 MB stays).
TEST_F(SettingsFiles, RecordingKeysAreReadWithinTheirRange) {
    struct Case {
        const char* text;
        float preRoll, minutes, megabytes;
    };
    // 0.7 becomes 0.5, a whole number of half seconds. A leading + is accepted. A comma decimal, a
    // word or an exponent is not a number and gives the default 0.
    const Case cases[] = {
        {"Pre-roll=1.5\nSplit Minutes=0.05\nSplit MB=0.1", 1.5f, 0.05f, 0.1f},
        {"Pre-roll=0.7\nSplit Minutes=-3\nSplit MB=-0.5", 0.5f, 0, 0}, // half seconds; no negative split
        {"Pre-roll=12", 10, 0, 0},
        {"Pre-roll=-1", 0, 0, 0},
        {"Pre-roll=1,5\nSplit Minutes=ten\nSplit MB=1e3", 0, 0, 0}, // not a number: the default
        {"Pre-roll=+2\nSplit MB=4000", 2, 0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(std::string("[Recording]\n") + c.text + "\n");
        const AppSettingsData s = load();
        EXPECT_FLOAT_EQ(s.PreRollSeconds, c.preRoll);
        EXPECT_FLOAT_EQ(s.SplitMinutes, c.minutes);
        EXPECT_FLOAT_EQ(s.SplitMegabytes, c.megabytes);
    }
}

// Reals are saved as integers rounded half to even. OGG quality 2.5 becomes 2, level 3.5 becomes 4
// and release 0.5 becomes 0. The volumes 0.125 and 0.375 are 12.5 and 37.5 percent, which become
// 12 and 38.
TEST_F(SettingsFiles, RealsAreWrittenRoundedHalfToEven) {
    struct Case {
        float ogg, level, release, volume;
        const char *oggText, *levelText, *releaseText, *volumeText;
    };
    const Case cases[] = {
        {2.5f, 3.5f, 0.5f, 0.125f, "OggQuality=2", "Level=4", "Release=0", "Volume=12"},
        {2.6f, 49.4f, 1.5f, 0.375f, "OggQuality=3", "Level=49", "Release=2", "Volume=38"},
    };
    for (const Case& c : cases) {
        AppSettingsData s;
        s.OggQuality = c.ogg, s.ThresholdLevel = c.level, s.ReleaseTime = c.release,
        s.PlayerVolume = c.volume;
        std::string error;
        ASSERT_TRUE(SaveSettings(s, m_ini, error));
        const std::string text = readFile();
        for (const char* line : {c.oggText, c.levelText, c.releaseText, c.volumeText})
            EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << text;
    }
}

// A volume clamped on load is saved back as its percent: 250 becomes 1.0 and is written as 100,
// and -5 is written as 0.
TEST_F(SettingsFiles, LimitedVolumeIsWrittenBackAsPercent) {
    for (const auto& [stored, written] : {std::pair{"250", "Volume=100\n"}, std::pair{"-5", "Volume=0\n"}}) {
        writeFile(std::string("[Settings]\nVolume=") + stored + "\n");
        AppSettingsData s = load();
        std::string error;
        ASSERT_TRUE(SaveSettings(s, m_ini, error));
        EXPECT_NE(readFile().find(written), std::string::npos) << stored;
    }
}

// The save keeps comments, blank lines, unknown sections and unknown keys. It rewrites the value
// of each known key on its own line and keeps the file's spelling of the section and key names.
TEST_F(SettingsFiles, SaveKeepsForeignLinesAndUpdatesKeysInPlace) {
    writeFile("; written by hand\n"
              "[Extra]\n"
              "foo=bar\n"
              "\n"
              "[mp3 settings]\n"
              "bitrate=64\n"
              "Unknown=x\n"
              "# trailing note\n"
              "\n"
              "[Settings]\n"
              "SOUND BOOST = 4\n");
    AppSettingsData s = load();
    EXPECT_EQ(s.Mp3BitRate, 64);
    s.Mp3BitRate = 192;
    s.BoostDb = 10;
    std::string error;
    ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
    const std::string text = readFile();

    // rfind with position 0 returns 0 only when the text starts with that prefix, so the lines
    // before the changed key stay exactly as written.
    EXPECT_EQ(text.rfind("; written by hand\n[Extra]\nfoo=bar\n\n[mp3 settings]\nbitrate=192\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("Unknown=x\n"), std::string::npos);
    EXPECT_NE(text.find("# trailing note\n"), std::string::npos);
    // The key name keeps its case and the blank before '=', while the new value goes in with no
    // blank.
    EXPECT_NE(text.find("SOUND BOOST =10\n"), std::string::npos) << text;
    // Each key once, whatever its case.
    EXPECT_EQ(text.find("\nBitRate="), std::string::npos);
    EXPECT_EQ(text.find("\nSound Boost="), std::string::npos);
    // The lower-case header counts as the MP3 section, so no second MP3 section is added.
    EXPECT_EQ(text.find("[MP3 Settings]"), std::string::npos);
    // Missing keys of an existing section join that section, before its trailing comment.
    const size_t mp3Section = text.find("[mp3 settings]");
    const size_t quality = text.find("MP3Quality=4\n");
    EXPECT_GT(quality, mp3Section);
    // A key missing from an existing section is inserted into that section, ahead of the comment
    // that ends it.
    EXPECT_LT(quality, text.find("# trailing note"));
    EXPECT_EQ(load().Mp3BitRate, 192);
    EXPECT_EQ(load().BoostDb, 10);
}

// The file's "\r\n" endings are used for every line the save writes, including the new ones.
TEST_F(SettingsFiles, WindowsLineEndingsAreKept) {
    writeFile("[MP3 Settings]\r\nBitRate=64\r\n");
    EXPECT_EQ(load().Mp3BitRate, 64);
    std::string error;
    ASSERT_TRUE(SaveSettings(AppSettingsData{}, m_ini, error));
    const std::string text = readFile();
    // BitRate is updated in place and the first missing MP3 key follows it with the same ending.
    EXPECT_EQ(text.rfind("[MP3 Settings]\r\nBitRate=128\r\nMP3=1\r\n", 0), 0u) << text;
    // No line ends in a bare "\n", since that would leave "\n\n" wherever an empty line follows.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    // The first '\r' sits just before the first '\n', so the first line ends in "\r\n".
    EXPECT_EQ(text.find_first_of("\n") - 1, text.find_first_of("\r"));
}

// Permissions 0444 make the file read-only. The save fails with the message shown and leaves the
// old content in place.
TEST_F(SettingsFiles, ReadOnlyFileReportsTheFailureAndKeepsTheFile) {
    const std::string original = "[MP3 Settings]\nBitRate=64\n";
    writeFile(original);
    ::chmod(m_ini.c_str(), 0444);
    AppSettingsData s;
    s.Mp3BitRate = 320;
    std::string error;
    EXPECT_FALSE(SaveSettings(s, m_ini, error));
    EXPECT_EQ(error, "Unable to write to " + m_ini);
    EXPECT_EQ(readFile(), original);
}

// Permissions 0555 make the folder read-only, so no file can be created there. The save reports
// the same message and leaves no file behind.
TEST_F(SettingsFiles, ReadOnlyFolderWithoutFileReportsTheFailure) {
    ::chmod(m_dir.c_str(), 0555);
    std::string error;
    EXPECT_FALSE(SaveSettings(AppSettingsData{}, m_ini, error));
    EXPECT_EQ(error, "Unable to write to " + m_ini);
    EXPECT_FALSE(fs::exists(m_ini));
}

// With the file still writable, the save succeeds in a read-only folder by rewriting the existing
// file rather than creating a new one beside it.
TEST_F(SettingsFiles, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
    writeFile("[MP3 Settings]\nBitRate=64\n");
    ::chmod(m_dir.c_str(), 0555);
    std::string error;
    EXPECT_TRUE(SaveSettings(AppSettingsData{}, m_ini, error)) << error;
    EXPECT_EQ(load().Mp3BitRate, 128);
}

// writeString refuses a value with a line break, which would otherwise inject a section. It
// returns false and keeps the earlier value both in memory and on disk.
TEST_F(SettingsFiles, IniWriteRejectsLineBreaksAndKeepsState) {
    IniFile ini(m_ini);
    ASSERT_TRUE(ini.writeString("Folder", "Name", "/a"));
    EXPECT_FALSE(ini.writeString("Folder", "Name", "/a\n[Evil]\nx=1"));
    // Section and key names match whatever their case.
    EXPECT_EQ(ini.readString("FOLDER", "name", "?"), "/a");
    // A fresh IniFile on the same path shows that the first write reached the file.
    EXPECT_EQ(IniFile(m_ini).readString("Folder", "Name", "?"), "/a");
    // A key that is not present gives the default the caller passes.
    EXPECT_EQ(ini.readString("Folder", "Missing", "dflt"), "dflt");
}

// When the program folder is writable, the settings file sits beside the program and is named
// after the name passed in.
TEST_F(SettingsFiles, SettingsFileBesideAWritableProgram) {
    EXPECT_EQ(ChooseSettingsLocation(m_dir.string(), "velqoron").writePath,
              (m_dir / "velqoron.ini").string());
}

// When the program folder is read-only, the path moves under XDG_CONFIG_HOME/<name>/<name>.ini,
// and the folder is created.
TEST_F(SettingsFiles, SettingsFileUnderConfigHomeWhenProgramFolderIsReadOnly) {
    const fs::path program = m_dir / "bin";
    fs::create_directory(program);
    ::chmod(program.c_str(), 0555);
    // The old value, or its absence, is saved first so it can be restored and later tests see the
    // environment they started with.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (m_dir / "cfg").c_str(), 1);
    // The path is read before the variable is restored, since the choice depends on it.
    const std::string path = ChooseSettingsLocation(program.string(), "velqoron").writePath;
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(path, (m_dir / "cfg" / "velqoron" / "velqoron.ini").string());
    EXPECT_TRUE(fs::is_directory(m_dir / "cfg" / "velqoron"));
}

// Decimal integers take an optional sign. Hexadecimal takes 0x or 0X with up to 32 bits, read as a
// two's-complement int32, so 0xFFFFFFFF is -1. Any trailing text, a fraction, a decimal above
// 2147483647 or more than 32 hex bits gives the fallback -99.
TEST(IniInteger, Parsing) {
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"0x10", 16},
        {"0X1f", 31},
        {"0xFFFFFFFF", -1},
        {"0x", -99},
        {"0x1G", -99},
        {"", -99},
        {"12abc", -99},
        {"abc", -99},
        {"-", -99},
        {"2147483647", 2147483647},
        {"2147483648", -99},
        {"1.5", -99},
        {"0x123456789", -99},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseIniInteger(text, -99), expected) << text;
}

// The [Desktop] keys: all off without them (a flag is any number but 0), and never added to a
// file by a save unless one is set, so a file without the section saves as it always did; a
// key the file has is kept, also at 0.
TEST_F(SettingsFiles, TheDesktopKeysAreReadAndWrittenOnlyWhenSet) {
    struct Case {
        const char* ini; // nullptr: no file at all
        bool tray, keep, notify;
    };
    // Section and key names match regardless of case, and 2 counts as on. "yes" is not a number,
    // so Notifications stays off.
    const Case cases[] = {
        {nullptr, false, false, false},
        {"[Settings]\nSort=2\n", false, false, false},
        {"[desktop]\ntray icon=1\n", true, false, false},
        {"[Desktop]\nTray Icon=0\nKeep Recording In Tray=2\nNotifications=1\n", false, true, true},
        {"[Desktop]\nNotifications=yes\n", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        fs::remove(m_ini);
        if (c.ini) writeFile(c.ini);
        const AppSettingsData d = load();
        EXPECT_EQ(d.TrayIcon, c.tray);
        EXPECT_EQ(d.KeepRecordingInTray, c.keep);
        EXPECT_EQ(d.DesktopNotifications, c.notify);
    }

    struct SaveCase {
        const char* before;
        bool tray, keep, notify;
        const char* desktopAfter; // the file's [Desktop] section after the save; "" none
    };
    // A file without [Desktop] gains the section only when a flag is on, and then only the keys
    // that are on. Keys the file already has stay even at 0.
    const SaveCase saves[] = {
        {"[Settings]\nSort=2\n", false, false, false, ""},
        {"[Desktop]\nTray Icon=0\nNotifications=1\n", false, false, true,
         "[Desktop]\nTray Icon=0\nNotifications=1\n"},
        {"[Settings]\nSort=2\n", false, true, false, "[Desktop]\nKeep Recording In Tray=1\n"},
        {"", true, false, true, "[Desktop]\nTray Icon=1\nNotifications=1\n"},
    };
    for (const SaveCase& c : saves) {
        SCOPED_TRACE(c.before);
        writeFile(c.before);
        AppSettingsData s = load();
        s.TrayIcon = c.tray, s.KeepRecordingInTray = c.keep, s.DesktopNotifications = c.notify;
        std::string error;
        ASSERT_TRUE(SaveSettings(s, m_ini, error)) << error;
        const std::string after = readFile();
        std::string desktop;
        // The section text runs from its header up to the next header, keeping the newline that
        // ends its last key.
        if (const auto at = after.find("[Desktop]"); at != std::string::npos)
            desktop = after.substr(at, after.find("\n[", at) - at + 1);
        EXPECT_EQ(desktop, c.desktopAfter) << after;
        // Loading the saved file again must give back the flags that were set.
        const AppSettingsData r = load();
        EXPECT_EQ(r.TrayIcon, c.tray);
        EXPECT_EQ(r.KeepRecordingInTray, c.keep);
        EXPECT_EQ(r.DesktopNotifications, c.notify);
    }
}

} // namespace
