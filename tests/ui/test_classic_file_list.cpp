// The file list and the conversion as the earlier edition has them, under offscreen: only WAV, MP3
// and WMA are listed, properties come from the files' own headers in its texts, any 16-bit WAV
// may be converted, and the conversion runs through the encoder library with its progress and
// Cancel.
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecording.h"
#include "classic/ClassicWindows.h"
#include "files/Filelist.h"
#include "files/convert.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ToneFiles.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<int16_t> toneSamples(int frames, int channels) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(6000 * std::sin(i * 0.05)));
    return samples;
}

// Where the encoder library was built: the programs' folder.
std::string programsFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : "";
}

class ClassicFileListTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        settings = ClassicSettingsLayout().defaults;
        settings.Folder = dir.path();
        user.onProcessEvents = [this] {
            QCoreApplication::processEvents();
            if (convert.Converting && cancelAtPercent >= 0 &&
                convert.ProgressBar1->value() >= cancelAtPercent)
                convert.BtnCancelClick();
        };
        ASSERT_TRUE(std::getenv("TESSIVOX_BIN")) << "TESSIVOX_BIN names the folder of the encoder library";
    }

    TForm2& open() {
        form = std::make_unique<TForm2>(
            settings, state, state, [this](const std::string& path) { state.CurrentFile = path; }, user,
            *media, ClassicEdition());
        // The delete question (under its own title) is answered No, the others as the test says.
        user.onConfirm = [this](const std::string& text, const std::string& title) {
            asked.push_back(QString::fromStdString(text));
            return title.empty() && confirmAnswer;
        };
        user.onAskText = [this](const std::string&, const std::string&, const std::string&) {
            return answerText.toStdString();
        };
        QObject::connect(form.get(), &TForm2::releasePlayerStreamRequested, [this] { ++playerReleases; });
        form->peers.convertForm = &convert;
        form->show();
        form->RefreshFileList();
        return *form;
    }

    int rowOf(const std::string& name) {
        for (int r = 1; r < form->model().rowCount(); ++r)
            if (form->model().RowPath(r) == dir.file(name)) return r;
        return -1;
    }

    // Clicks the middle of a data row (1-based) as the user does.
    void clickRow(int row, Qt::KeyboardModifiers mods) {
        QWidget* viewport = form->SGridFiles->viewport();
        const QPoint at = form->SGridFiles->visualRect(form->SGridFiles->model()->index(row - 1, 0)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
            QApplication::sendEvent(viewport, &e);
        }
    }

    void select(const std::string& name) {
        state.CurrentFile = dir.file(name);
        form->SelectFile();
        form->PMenuPopup();
    }

    QApplication& app = testApplication("ui_test_classic_file_list"); // before the first window
    TempDir dir;
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    std::unique_ptr<MediaInfo> media = createFfmpegMediaInfo();
    TFormConvert convert{settings, user, std::make_unique<EncoderLibraryRun>(programsFolder())};
    std::unique_ptr<TForm2> form;
    int cancelAtPercent = -1;
    std::vector<QString> asked;
    QString answerText;
    int playerReleases = 0;
    bool confirmAnswer = true;
};

TEST_F(ClassicFileListTest, ListsItsThreeFormatsAndLeavesTheOthersAlone) {
    ASSERT_TRUE(makePcmWav(dir.file("录制001.wav"), 44100, 2, toneSamples(4410, 2)));
    for (const char* name : {"录制002.WMA", "录制003.mp3", "record001.ogg", "record002.flac", "notes.txt"})
        std::ofstream(dir.file(name)) << std::string(2000, 'x');
    open();
    std::vector<std::string> names;
    for (const auto& e : form->model().entries())
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"录制001.wav", "录制002.WMA", "录制003.mp3"}));
    EXPECT_TRUE(fs::exists(dir.file("record001.ogg"))); // not its file: not listed, not touched

    // The grid takes no keys: Delete deletes nothing.
    state.CurrentFile = dir.file("录制001.wav");
    form->SelectFile();
    EXPECT_FALSE(form->SGridFilesKeyDown(Qt::Key_Delete));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(fs::exists(dir.file("录制001.wav")));
}

TEST_F(ClassicFileListTest, PropertiesAndTheConvertItemFollowTheWavHeader) {
    struct Case {
        const char* name;
        int rateHz, channels, bits;
        const char* text;
        bool convertible;
    };
    const Case cases[] = {{"a.wav", 22050, 1, 16, "22 kHz 16bit 单音", true},
                          {"b.wav", 44100, 2, 16, "44 kHz 16bit 立体声", true},
                          {"c.wav", 11025, 2, 8, "11 kHz 8bit 立体声", false}};
    for (const Case& c : cases)
        ASSERT_TRUE(writeToneWav(dir.file(c.name), c.rateHz, c.channels, c.bits, 2000));
    settings.Mp3Vbr = true;
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.name);
        EXPECT_EQ(form->properties().PropertiesText, c.text);
        EXPECT_EQ(form->pmWav2MP3->isVisible(), c.convertible);
        EXPECT_EQ(form->pmWav2MP3->text(), "转换为 MP3 (32-320 kbps)");
    }
}

TEST_F(ClassicFileListTest, ConversionThroughTheLibraryKeepsTheLengthAndCancelKeepsTheOldFile) {
    constexpr int kFrames = 22050 * 3;
    ASSERT_TRUE(makePcmWav(dir.file("录制001.wav"), 22050, 1, toneSamples(kFrames, 1)));
    open();
    select("录制001.wav");
    ASSERT_TRUE(form->pmWav2MP3->isVisible());
    form->pmWav2MP3->trigger();
    const DecodedAudio decoded = decodeAudio(dir.file("录制001.mp3"));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.rateHz, 22050);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_GE(decoded.frames, kFrames);
    EXPECT_LE(decoded.frames, kFrames + 2 * 1152);
    EXPECT_EQ(convert.ProgressBar1->value(), 100);
    EXPECT_TRUE(convert.LabSource->text().endsWith("录制001.wav"));
    EXPECT_TRUE(convert.LabTarget->text().endsWith("录制001.mp3"));
    EXPECT_TRUE(user.messages.empty());

    // Cancelled half way: the part converted so far is deleted and the MP3 it would have
    // replaced comes back as it was.
    const auto firstMp3Size = fs::file_size(dir.file("录制001.mp3"));
    cancelAtPercent = 50;
    select("录制001.wav");
    form->pmWav2MP3->trigger();
    EXPECT_EQ(asked, std::vector<QString>{QString::fromStdString(dir.file("录制001.mp3")) +
                                          " 已经存在.\r你要覆盖它么?"});
    ASSERT_TRUE(fs::exists(dir.file("录制001.mp3")));
    EXPECT_EQ(fs::file_size(dir.file("录制001.mp3")), firstMp3Size);
    EXPECT_FALSE(fs::exists(dir.file(".录制001.mp3.replaced")));
    EXPECT_FALSE(convert.Converting);
    EXPECT_TRUE(user.messages.empty());
}

// One row at a time, its questions in the edition's words, and a selection that leaves the
// player alone unless the file's properties need the player's stream (WMA).
TEST_F(ClassicFileListTest, OneRowQuestionsAndThePlayerOnSelection) {
    for (const char* name : {"录制001.wav", "录制002.wav", "录制003.WMA"})
        ASSERT_TRUE(writeToneWav(dir.file(name), 22050, 1, 16, 1000));
    open();
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        int releases; // of the player's stream
    };
    const Case cases[] = {
        {"录制002.wav", Qt::NoModifier, 0},
        {"录制001.wav", Qt::ShiftModifier, 0}, // no range: the one row clicked
        {"录制003.WMA", Qt::NoModifier, 1},
        {"录制001.wav", Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playerReleases = 0;
        clickRow(rowOf(c.name), c.mods);
        EXPECT_EQ(state.CurrentFile, dir.file(c.name));
        EXPECT_EQ(form->SGridFiles->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(playerReleases, c.releases);
    }

    // The rename onto an existing name and the delete ask in the edition's words; No keeps both.
    answerText = "录制002";
    confirmAnswer = false;
    form->PMenuPopup();
    form->pmRename->trigger();
    form->pmDelete->trigger();
    EXPECT_EQ(asked, (std::vector<QString>{"录制002 已经存在.\r是否替换它?", "你确定要删除录制001.wav?"}));
    EXPECT_TRUE(fs::exists(dir.file("录制001.wav")));
    EXPECT_TRUE(fs::exists(dir.file("录制002.wav")));
}

} // namespace
