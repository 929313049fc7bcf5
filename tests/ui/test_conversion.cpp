// WAV-to-MP3 conversion end to end under offscreen: the popup item of the list window, the real
// decoder and the real lame, the progress dialog with its Cancel, and the overwrite question.
#include "files/Filelist.h"
#include "files/convert.h"
#include "platform/PcmFileReader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The bytes of 16-bit PCM that a file decodes to.
uint64_t decodedBytes(const std::string& path) {
    // Reads the whole file in 64 KiB blocks and returns the reader's final byte position, or 0
    // when the file cannot be opened. The loop body is empty because only the count matters.
    auto reader = createFfmpegPcmFileReader();
    if (!reader->open(path)) return 0;
    std::vector<uint8_t> block(65536);
    while (reader->read(block.data(), block.size()) > 0) {
    }
    return reader->positionBytes();
}

class ConversionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        settings.Folder = dir.path();
        // The port calls this whenever the code under test lets events run. Each pass during a
        // conversion is counted, records whether the file grid was ever enabled, and runs
        // onConverting so a test can act partway through.
        user.onProcessEvents = [this] {
            QCoreApplication::processEvents();
            if (convert.Converting) {
                ++passesWhileConverting;
                gridEnabledWhileConverting = gridEnabledWhileConverting || form->SGridFiles->isEnabled();
                if (onConverting) onConverting();
            }
        };
    }

    void openList() {
        // A fresh list window; it reports the chosen file by writing state.CurrentFile.
        form = std::make_unique<TForm2>(
            settings, state, state, [this](const std::string& path) { state.CurrentFile = path; }, user,
            *media);
        // Every confirmation question is recorded and answered with answerYes at the moment it is
        // asked.
        user.onConfirm = [this](const std::string& text, const std::string&) {
            asked.push_back(QString::fromStdString(text));
            return answerYes;
        };
        // Links the list window to the convert form, so the menu item can reach it.
        form->peers.convertForm = &convert;
        form->show();
    }

    // Selects the file through the list and chooses the convert item, as the user does.
    void convertThroughMenu(const std::string& name) {
        state.CurrentFile = dir.file(name);
        form->SelectFile();
        form->PMenuPopup();
        // The popup shows the convert item only for a suitable file; the assertion stops the test
        // before trigger is called on a hidden item.
        ASSERT_TRUE(form->pmWav2MP3->isVisible());
        form->pmWav2MP3->trigger();
    }

    bool listed(const std::string& name) const {
        // A linear search by name through the model's current entries.
        for (const auto& e : form->model().entries())
            if (e.name == name) return true;
        return false;
    }

    QApplication& app = testApplication("test_conversion"); // before the first window
    TempDir dir;
    AppSettingsData settings;
    RecorderStateData state;
    RecordingUserPort user;
    // The encoder run gets the factory for the ffmpeg PCM reader, the same decoder that
    // decodedBytes uses.
    TFormConvert convert{settings, user, std::make_unique<EncoderProgramRun>(createFfmpegPcmFileReader)};
    std::unique_ptr<MediaInfo> media = createFfmpegMediaInfo();
    std::unique_ptr<TForm2> form;
    std::vector<QString> asked;
    bool answerYes = true;
    int passesWhileConverting = 0;
    bool gridEnabledWhileConverting = false;
    std::function<void()> onConverting;
};

TEST_F(ConversionTest, WavBecomesAnMp3OfTheSameLength) {
    // 8 seconds of 16-bit stereo at 44100 Hz.
    ASSERT_TRUE(writeToneWav(dir.file("record001.wav"), 44100, 2, 16, 44100 * 8));
    openList();
    // The close box and Esc do nothing while converting; Cancel is the way to stop.
    const struct {
        const char* way;
        std::function<void()> tryToClose;
    } closings[] = {
        {"close box", [this] { convert.close(); }},
        {"Esc",
         [this] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&convert, &esc);
         }},
    };
    std::vector<std::string> refused;
    onConverting = [&] {
        // The close attempts run once progress has reached 10 %. After both have been refused, the
        // guard stops further attempts.
        if (refused.size() == std::size(closings) || convert.ProgressBar1->value() < 10) return;
        for (const auto& closing : closings) {
            closing.tryToClose();
            // A way counts as refused only if the window is still shown and the conversion still
            // runs right after the attempt.
            if (convert.isVisible() && convert.Converting) refused.push_back(closing.way);
        }
    };
    convertThroughMenu("record001.wav");

    EXPECT_EQ(refused, (std::vector<std::string>{"close box", "Esc"}));
    EXPECT_FALSE(gridEnabledWhileConverting);
    EXPECT_GT(passesWhileConverting, 20); // window events ran between the blocks
    EXPECT_FALSE(convert.Converting);
    EXPECT_FALSE(convert.isVisible());
    EXPECT_TRUE(form->SGridFiles->isEnabled());
    EXPECT_EQ(convert.LabSource->text(), "Source: record001.wav");
    // The two blanks after "Target:" are part of the label's text.
    EXPECT_EQ(convert.LabTarget->text(), "Target:  record001.mp3");
    EXPECT_EQ(convert.Label1->text(), "Converting file ...100%");

    const std::string mp3 = dir.file("record001.mp3");
    ASSERT_TRUE(fs::exists(mp3));
    // lame's tag tells the decoder its delay and padding: the MP3 decodes to every sample of
    // the WAV, no more.
    EXPECT_EQ(decodedBytes(mp3), 44100u * 8 * 4);
    // The recording's MP3 settings (128 kbps, stereo) decided the result.
    FileProperties props(*media, user);
    props.ComputeProperties(mp3);
    EXPECT_EQ(props.PropertiesText, "128 kbps, 44100 Hz, stereo");
    // The list shows the new file; the current file stays the WAV.
    EXPECT_TRUE(listed("record001.mp3"));
    EXPECT_EQ(state.CurrentFile, dir.file("record001.wav"));
    EXPECT_EQ(form->LabFile->text(), "record001.wav");
}

TEST_F(ConversionTest, CancelAtFortyPercentLeavesNoMp3) {
    // A 40-second file advances in small steps, so a pass lands between 40 % and 50 %. The upper
    // bound checks that no step jumps 10 points.
    ASSERT_TRUE(writeToneWav(dir.file("record001.wav"), 44100, 2, 16, 44100 * 40));
    openList();
    int percentAtCancel = -1;
    onConverting = [&] {
        // percentAtCancel doubles as a flag, so Cancel is clicked only once.
        if (percentAtCancel < 0 && convert.ProgressBar1->value() >= 40) {
            percentAtCancel = convert.ProgressBar1->value();
            convert.BtnCancel->click();
        }
    };
    convertThroughMenu("record001.wav");
    EXPECT_GE(percentAtCancel, 40);
    EXPECT_LT(percentAtCancel, 50);
    EXPECT_FALSE(fs::exists(dir.file("record001.mp3")));
    EXPECT_FALSE(listed("record001.mp3"));
    EXPECT_TRUE(fs::exists(dir.file("record001.wav")));
    EXPECT_FALSE(convert.isVisible());
}

TEST_F(ConversionTest, AnExistingMp3IsReplacedOnlyWhenTheUserSaysYes) {
    // One second of 16-bit mono, which decodes to 44100 × 2 bytes.
    ASSERT_TRUE(writeToneWav(dir.file("record001.wav"), 44100, 1, 16, 44100));
    ASSERT_TRUE(writeFileOfSize(dir.file("record001.mp3"), 777));
    openList();
    answerYes = false;
    convertThroughMenu("record001.wav");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QString::fromStdString(dir.file("record001.mp3")) +
                            " already exists.\rDo you want to overwrite it?");
    // With No as the answer no conversion starts, so no event pass happens while converting.
    EXPECT_EQ(passesWhileConverting, 0);
    EXPECT_EQ(fs::file_size(dir.file("record001.mp3")), 777u);
    EXPECT_TRUE(fs::exists(dir.file("record001.wav")));

    answerYes = true;
    // The WAV chosen earlier is still current, so triggering the item again converts it, and now
    // the answer is Yes.
    form->pmWav2MP3->trigger();
    EXPECT_EQ(decodedBytes(dir.file("record001.mp3")), 44100u * 2);
}

// An MP3 the user agreed to replace stays until its replacement is complete: a cancelled or failed
// conversion gives it back unchanged, and nothing set aside is left behind.
TEST_F(ConversionTest, AReplacedMp3ComesBackWhenTheConversionDoesNotComplete) {
    ASSERT_TRUE(writeToneWav(dir.file("record001.wav"), 44100, 2, 16, 44100 * 40));
    const struct {
        const char* name;
        bool cancel;
        bool encoderMissing;
    } cases[] = {{"cancelled", true, false}, {"encoder missing", false, true}};
    // Each round writes the 777-byte MP3 again and builds a new list window, so the rounds do not
    // see each other's results.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileOfSize(dir.file("record001.mp3"), 777));
        openList();
        answerYes = true;
        onConverting = [&] {
            if (c.cancel && convert.ProgressBar1->value() >= 10) convert.BtnCancel->click();
        };
        TempDir emptyPath;
        std::optional<ScopedEnv> path;
        // The encoder is made unreachable only in its case, by a PATH that holds just an empty
        // folder.
        if (c.encoderMissing) path.emplace("PATH", emptyPath.path());
        convertThroughMenu("record001.wav");
        ASSERT_TRUE(fs::exists(dir.file("record001.mp3")));
        EXPECT_EQ(fs::file_size(dir.file("record001.mp3")), 777u);
        // The name checked is the one the set-aside MP3 would have; it must be gone after either
        // ending.
        EXPECT_FALSE(fs::exists(dir.file(".record001.mp3.replaced")));
        EXPECT_TRUE(listed("record001.mp3"));
    }
}

TEST_F(ConversionTest, MissingEncoderSaysSoAndLeavesNoFile) {
    ASSERT_TRUE(writeToneWav(dir.file("record001.wav"), 48000, 2, 16, 48000));
    openList();
    TempDir emptyPath;
    // With an empty PATH the encoder cannot be started, so the error comes from the start and not
    // from the WAV.
    ScopedEnv path("PATH", emptyPath.path());
    convertThroughMenu("record001.wav");
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0], "Could not start encoding");
    EXPECT_EQ(user.shown[0].look, MessageLook::Plain); // a plain box, no mark
    EXPECT_FALSE(fs::exists(dir.file("record001.mp3")));
    EXPECT_FALSE(listed("record001.mp3"));
    EXPECT_FALSE(convert.Converting);
}

TEST_F(ConversionTest, AWavTheDecoderCannotReadStartsNoEncoder) {
    // 4000 bytes that are not a WAV. ConvertToMp3 is called directly, skipping the menu.
    ASSERT_TRUE(writeFileOfSize(dir.file("damaged.wav"), 4000));
    openList();
    state.CurrentFile = dir.file("damaged.wav");
    form->ConvertToMp3();
    ASSERT_EQ(user.messages.size(), 1u);
    // rfind with position 0 returning 0 is a starts-with check; the rest of the message is the
    // decoder's reason.
    EXPECT_EQ(user.messages[0].rfind("Could not read damaged.wav: ", 0), 0u) << user.messages[0];
    EXPECT_FALSE(fs::exists(dir.file("damaged.mp3")));
    EXPECT_TRUE(form->SGridFiles->isEnabled());
}

} // namespace
