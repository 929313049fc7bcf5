// What the two editions do differently where it is decided by the edition description: which
// files the list shows, where an installed program keeps its settings, and what the earlier
// edition's MP3 settings put into the encoder's configuration record.
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecording.h"
#include "config/Edition.h"
#include "session/StatusView.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The standard edition lists wav, mp3, wma, ogg and flac, while the earlier edition lists only
// wav, mp3 and wma. Extension case is ignored, and only the final extension counts:
// "录制001.mp3.part" is not listed, and neither is "dir.wav/name", whose last component has no
// extension.
TEST(Edition, ListedFilesFollowTheEditionsFormats) {
    struct Case {
        const char* name;
        bool standard, classic;
    };
    const Case cases[] = {
        {"record001.wav", true, true},  {"录制001.MP3", true, true},    {"a.Wma", true, true},
        {"record002.ogg", true, false}, {"x.FLAC", true, false},        {"notes.txt", false, false},
        {"no-extension", false, false}, {"dir.wav/name", false, false}, {"录制001.mp3.part", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEditionFile(StandardEdition(), c.name), c.standard);
        EXPECT_EQ(IsEditionFile(ClassicEdition(), c.name), c.classic);
    }
}

TEST(Edition, InstalledProgramsKeepTheirOwnFileUnderTheConfigurationHome) {
    TempDir dir;
    // Pointing XDG_CONFIG_HOME into the temporary folder keeps the test away from the user's real
    // configuration.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.file("config"));
    struct Case {
        const Edition& edition;
        const char* file;
    };
    for (const Case& c :
         {Case{StandardEdition(), "velqoron.ini"}, Case{ClassicEdition(), "velqoron-classic.INI"}}) {
        SCOPED_TRACE(c.file);
        // Passing true asks for the installed program's location. Both editions share the
        // "velqoron" folder under the configuration home, each with its own file name taken as
        // written, ".INI" included. The read and write paths are the same.
        const SettingsLocation installed = EditionSettingsLocation(c.edition, dir.file("bin"), true);
        EXPECT_EQ(installed.readPath, dir.file("config") + "/velqoron/" + c.file);
        EXPECT_EQ(installed.writePath, installed.readPath);
        // The folder must exist after the call, so EditionSettingsLocation creates it.
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("config") + "/velqoron"));
    }
}

// The MP3 mode values are the encoder's; one it does not know records stereo rather than
// handing the encoder a mode it refuses.
TEST(ClassicMp3Settings, ModeAndRatesReachTheConfigurationRecord) {
    struct Case {
        int mode;
        bool vbr;
        int32_t recordMode;
        uint32_t bitRate, maxBitRate;
    };
    // Modes 7 and -1 are outside 0 to 3 and fall back to stereo.
    const Case cases[] = {
        {0, false, kBeModeStereo, 160, 256},      {1, false, kBeModeJointStereo, 160, 256},
        {2, false, kBeModeDualChannel, 160, 256}, {3, false, kBeModeMono, 160, 256},
        {7, false, kBeModeStereo, 160, 256},      {-1, false, kBeModeStereo, 160, 256},
        {1, true, kBeModeJointStereo, 64, 256}, // with VBR the minimum is the bit rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.vbr ? " VBR" : ""));
        // Starting from the earlier edition's defaults means only the fields set below vary
        // between cases.
        AppSettingsData s = ClassicSettingsLayout().defaults;
        s.Mp3Mode = c.mode;
        s.Mp3Vbr = c.vbr;
        s.Mp3BitRate = 160;
        s.Mp3MinBitRate = 64;
        s.Mp3MaxBitRate = 256;
        s.Mp3Copyright = true;
        // Without VBR the record's bit rate is Mp3BitRate (160). With VBR it is Mp3MinBitRate
        // (64). The maximum is 256 either way.
        const BeConfig record = MakeBeConfig(ClassicMp3Options(s), 44100, ClassicMp3Mode(s));
        EXPECT_EQ(record.nMode, c.recordMode);
        EXPECT_EQ(record.dwBitrate, c.bitRate);
        EXPECT_EQ(record.dwMaxBitrate, c.maxBitRate);
        EXPECT_EQ(record.bEnableVBR, c.vbr ? 0xFFFFFFFFu : 0u);
        EXPECT_EQ(record.bCopyright, 0xFFFFFFFFu);
        EXPECT_EQ(record.bOriginal, 0u);
        EXPECT_EQ(record.dwSampleRate, 44100u);
    }
}

TEST(Edition, StatusAndMinimisedTitleInTheEditionsWords) {
    struct Case {
        bool recording, paused, playing;
        float elapsed;
        const char *standardWord, *standardTitle, *classicWord, *classicTitle;
    };
    // For 3725.4 s (1 h 2 min 5.4 s), the standard edition writes "1:02:05.4" with unpadded hours
    // and tenths. The earlier edition writes "01:02:05". For 59.96 s, rounding to tenths carries
    // the standard title up to "0:01:00.0", while truncation keeps the earlier edition at 59.
    // Playing changes only the minimised title, and pausing overrides the recording time in both.
    const Case cases[] = {
        {false, false, false, 0, "Monitoring", "Monitoring", "监视", "监视"},
        {false, false, true, 0, "Monitoring", "Playing", "监视", "播放中"},
        {true, false, false, 3725.4f, "Recording", "1:02:05.4 Stop-F9", "录制", "01:02:05 停止-F9"},
        {true, true, false, 59.99f, "Pause", "Pause", "暂停", "暂停"},
        // The earlier edition truncates to whole seconds; the first rounds to tenths.
        {true, false, false, 59.96f, "Recording", "0:01:00.0 Stop-F9", "录制", "00:00:59 停止-F9"},
    };
    // The settings stay at their defaults for every case. Only the recorder state varies.
    AppSettingsData s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standardTitle);
        RecorderStateData st;
        st.Recording = c.recording;
        st.Paused = c.paused;
        st.Playing = c.playing;
        st.ElapsedSeconds = c.elapsed;
        EXPECT_EQ(StatusWord(st, s, StandardEdition()), c.standardWord);
        EXPECT_EQ(MinimizedTitle(st, StandardEdition()), c.standardTitle);
        EXPECT_EQ(StatusWord(st, s, ClassicEdition()), c.classicWord);
        EXPECT_EQ(MinimizedTitle(st, ClassicEdition()), c.classicTitle);
    }
}

} // namespace
