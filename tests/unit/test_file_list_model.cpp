// The file list model over real temporary folders: which files are listed, which empty
// recordings are removed, the six orders with their tie rules, the header toggle, and the
// duration and date texts.
#include "files/FileListModel.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

namespace fs = std::filesystem;

namespace {

class FileListModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        settings.Folder = dir.path();
    }

    // Names of rows 1.. in grid order, without the cells' leading blanks.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (int r = 1; r < model.rowCount(); ++r)
            names.push_back(FileNamePart(model.RowPath(r)));
        return names;
    }

    std::vector<std::string> scanOrder() const {
        std::vector<std::string> names;
        for (const auto& e : model.entries())
            names.push_back(e.name);
        return names;
    }

    void setModified(const std::string& name, std::time_t t) {
        const timeval times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimes(dir.file(name).c_str(), times), 0);
    }

    TempDir dir;
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::unique_ptr<MediaInfo> media = createFfmpegMediaInfo();
    FileListModel model{settings, state, *media, user};
};

TEST_F(FileListModelTest, ListsTheFiveKindsInAnyCaseAndRemovesEmptyRecordings) {
    for (const char* name : {"a.wav", "B.Mp3", "c.FLAC", "d.aiff", "e.wav.txt", "f.Ogg", "g.wma"})
        ASSERT_TRUE(writeFileOfSize(dir.file(name), 100));
    ASSERT_TRUE(writeFileOfSize(dir.file("short.wav"), 49));
    ASSERT_TRUE(writeFileOfSize(dir.file("edge.mp3"), 50));
    ASSERT_TRUE(writeFileOfSize(dir.file("note.txt"), 10));
    ASSERT_TRUE(writeFileOfSize(dir.file(".hidden.wav"), 100));
    fs::create_directory(dir.file("folder.wav"));

    model.RefreshFileList();

    std::vector<std::string> listed = scanOrder();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"B.Mp3", "a.wav", "c.FLAC", "edge.mp3", "f.Ogg", "g.wma"}));
    EXPECT_EQ(model.ListCount(), 6);
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_FALSE(fs::exists(dir.file("short.wav")));
    EXPECT_TRUE(fs::exists(dir.file("edge.mp3")));
    EXPECT_EQ(fs::file_size(dir.file("note.txt")), 10u);
    EXPECT_TRUE(fs::exists(dir.file(".hidden.wav")));
    // Window events run once before each listed file.
    EXPECT_EQ(user.eventPasses, 6);
}

// A recording that goes on in its next file has the list scanned while that file's encoder may
// not have written anything yet: no small file goes while a recording runs or a file is still
// being completed, and the next scan after that removes what is still empty.
TEST_F(FileListModelTest, EmptyRecordingsStayWhileFilesAreInTheMaking) {
    struct Case {
        const char* name;
        bool recording, completing;
    };
    for (const Case c : {Case{"recording", true, false}, Case{"completing", false, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileOfSize(dir.file("record002.ogg"), 0));
        state.Recording = c.recording;
        state.Completing = c.completing;
        model.RefreshFileList();
        EXPECT_TRUE(fs::exists(dir.file("record002.ogg")));
        EXPECT_EQ(scanOrder(), std::vector<std::string>{"record002.ogg"});
        state.Recording = state.Completing = false;
        model.RefreshFileList();
        EXPECT_FALSE(fs::exists(dir.file("record002.ogg")));
    }
}

TEST_F(FileListModelTest, EmptyOrMissingFolderGivesOneEmptyRow) {
    for (const std::string& folder : {dir.path(), dir.file("missing")}) {
        settings.Folder = folder;
        model.RefreshFileList();
        EXPECT_EQ(model.ListCount(), 0);
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.cells(1), (FileListModel::Row{}));
        EXPECT_EQ(model.RowPath(1), "");
    }
}

TEST_F(FileListModelTest, CellsCarryTheirLeadingBlanksAndRealDurations) {
    ASSERT_TRUE(writeToneWav(dir.file("tone.wav"), 8000, 1, 16, 8000 * 187 + 3200)); // 187.4 s
    ASSERT_TRUE(writeFileOfSize(dir.file("broken.mp3"), 500));
    setModified("tone.wav", 1236434709); // 2009-03-07 14:05:09 UTC
    model.RefreshFileList();
    ASSERT_EQ(model.ListCount(), 2);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"broken.mp3", "tone.wav"}));
    EXPECT_EQ(model.cells(2)[0], "        tone.wav");
    EXPECT_EQ(model.cells(2)[1], "    0:03:07");
    EXPECT_EQ(model.cells(2)[2], " " + DateText(PackDosStamp(1236434709)));
    // A file the decoder cannot open is listed with a text that says so, never a made-up time.
    EXPECT_EQ(model.cells(1)[1], "    " + std::string(kDurationUnreadable));
}

TEST_F(FileListModelTest, SixOrdersWithTheirTieRules) {
    // b.wav and A.wav last 10 s; c.mp3 holds a 10-hour WAV (the decoder goes by content) and
    // x.wav a 9-hour one. Modification dates rise from c to x.
    ASSERT_TRUE(writeToneWav(dir.file("b.wav"), 100, 1, 8, 1000));
    ASSERT_TRUE(writeToneWav(dir.file("A.wav"), 100, 1, 8, 1000));
    ASSERT_TRUE(writeLongWav(dir.file("c.mp3"), 36000));
    ASSERT_TRUE(writeLongWav(dir.file("x.wav"), 32400));
    setModified("c.mp3", 1300000000);
    setModified("b.wav", 1300000100);
    setModified("A.wav", 1300000200);
    setModified("x.wav", 1300000300);
    model.ScanFolder();
    ASSERT_EQ(model.ListCount(), 4);

    // The two 0:00:10 files in scan order: the descending order keeps it, the ascending one
    // reverses it.
    std::vector<std::string> tenSeconds;
    for (const auto& e : model.entries())
        if (e.duration == "0:00:10") tenSeconds.push_back(e.name);
    ASSERT_EQ(tenSeconds.size(), 2u);
    const std::string first = tenSeconds[0], second = tenSeconds[1];

    const struct {
        int order;
        std::vector<std::string> rows;
    } cases[] = {
        {1, {"A.wav", "b.wav", "c.mp3", "x.wav"}}, {2, {"x.wav", "c.mp3", "b.wav", "A.wav"}},
        {3, {second, first, "c.mp3", "x.wav"}}, // 10:00:00 above 9:00:00: durations order as text
        {4, {"x.wav", "c.mp3", first, second}},    {5, {"c.mp3", "b.wav", "A.wav", "x.wav"}},
        {6, {"x.wav", "A.wav", "b.wav", "c.mp3"}},
    };
    for (const auto& c : cases) {
        settings.SortOrder = c.order;
        model.FillList();
        EXPECT_EQ(rowNames(), c.rows) << "order " << c.order;
    }
}

TEST_F(FileListModelTest, HeaderClicksToggleAndAnUnknownOrderFillsNothing) {
    ASSERT_TRUE(writeToneWav(dir.file("one.wav"), 100, 1, 8, 1000));
    settings.SortOrder = 7;
    model.RefreshFileList();
    EXPECT_EQ(model.cells(1), (FileListModel::Row{}));

    const struct { int column, order; } clicks[] = {{0, 1}, {0, 2}, {0, 1}, {1, 3}, {2, 5}, {2, 6}, {1, 3}};
    for (const auto& c : clicks) {
        model.ToggleSort(c.column);
        EXPECT_EQ(settings.SortOrder, c.order) << "column " << c.column;
    }
    model.FillList();
    EXPECT_EQ(model.cells(1)[0], "        one.wav");
}

TEST_F(FileListModelTest, SelectsTheRowOfTheCurrentFile) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        ASSERT_TRUE(writeToneWav(dir.file(name), 100, 1, 8, 100));
    state.CurrentFile = dir.file("b.wav");
    settings.SortOrder = 2;
    model.RefreshFileList();
    EXPECT_EQ(model.selectionTop(), 2);
    EXPECT_EQ(model.selectionBottom(), 2);

    // A current file that is not listed leaves the selection where the scan put it.
    state.CurrentFile = dir.file("gone.wav");
    model.RefreshFileList();
    EXPECT_EQ(model.selectionTop(), 1);
}

TEST_F(FileListModelTest, NamesThatAreNotUtf8AreListedWithTheirBytes) {
    const std::string name = "rec\xB2\xE2\xCA\xD4.wav"; // GB2312 bytes, not UTF-8
    ASSERT_TRUE(writeToneWav(dir.file(name), 100, 1, 8, 200));
    model.RefreshFileList();
    ASSERT_EQ(model.ListCount(), 1);
    EXPECT_EQ(model.RowPath(1), dir.file(name));
    EXPECT_EQ(model.cells(1)[1], "    0:00:02");
}

TEST(DurationText, RoundsSecondsHalfToEvenAndCarries) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {187.4, "0:03:07"},
        {3725.6, "1:02:06"},
        {59.5, "0:01:00"},
        {0.5, "0:00:00"},
        {1.5, "0:00:02"},
        {3599.5, "1:00:00"},
        {0, "0:00:00"},
        {36000, "10:00:00"},
        {360000, "100:00:00"}, // the real hours
        {300000000, "83333:20:00"},
        {1e300, "1000000000000:00:00"},
        {HUGE_VAL, "1000000000000:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(DurationText(-1), kDurationUnreadable);
}

TEST(DateText, WritesDayMonthYearAndTimeInTwoSecondSteps) {
    // 7 March 2009, 14:05:08 (seconds field 4).
    const int32_t stamp = (29 << 25) | (3 << 21) | (7 << 16) | (14 << 11) | (5 << 5) | 4;
    EXPECT_EQ(DateText(stamp), "07/03/2009   14:05:08");

    std::tm local{};
    local.tm_year = 2009 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9; // odd seconds fall to the even step below
    local.tm_isdst = -1;
    EXPECT_EQ(PackDosStamp(std::mktime(&local)), stamp);
}

TEST(ListTextOrder, AsciiLettersIgnoreCaseOtherBytesCompareUnsigned) {
    EXPECT_EQ(CompareListText("abc", "ABC"), 0);
    EXPECT_LT(CompareListText("a", "B"), 0);
    EXPECT_GT(CompareListText("\xB0", "z"), 0); // a lead byte of the Chinese code page
    EXPECT_LT(CompareListText("ab", "abc"), 0);
    EXPECT_GT(CompareListText("_", "Z"), 0); // '_' (95) is above 'Z' (90) and compares as itself
}

} // namespace
