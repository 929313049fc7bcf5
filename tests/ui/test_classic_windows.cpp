// The earlier edition's windows as its program builds them, offscreen, over a private PulseAudio
// daemon: the main window's format labels and missing boost, its format dialog, and the player's
// total-time label and lack of keys.
#include "app/Main.h"
#include "app/Windows.h"
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecSettings.h"
#include "classic/ClassicWindows.h"
#include "files/Filelist.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ToneFiles.h"
#include "ui/SkinButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

class ClassicWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication("ui_test_classic_windows");
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        m_boxes.start();
        static char name[] = "velqoron-classic";
        static char* argv[] = {name, nullptr};
        m_windows = std::make_unique<Windows>(1, argv, ClassicProgramEdition());
        // Both members of settingsLocation point at the one INI in the temporary folder, so
        // whatever the windows read or write as settings stays inside this test's directory.
        const std::string ini = m_dir.file("velqoron-classic.INI");
        m_windows->context.settingsLocation = {ini, ini};
        // The INI is written before createAll because the windows read their settings while they
        // are built; its Chinese section and key names are the ones the classic edition reads.
        // MP3=1 and 比特率=192 are what the first test sees as "MP3" and "192 kbps", and 模式=3 gives
        // the stereo label "单音".
        std::ofstream(ini) << "[文件夹]\n名称=" << folder() << "\n[录制设置]\nMP3=1\n比特率=192\n模式=3\n";
        // Files must exist before createAll, since the files test expects the scan made at start
        // to have found and cleared them.
        prepareFolder();
        m_windows->createAll();
        // The missing-folder fixture expects exactly one box at start and checks it in its own
        // test, so it turns this check off.
        if (startsCleanly()) {
            ASSERT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
        }
    }
    virtual std::string folder() const { return m_dir.path(); }
    virtual void prepareFolder() {}
    virtual bool startsCleanly() const { return true; }
    // The windows are destroyed while the answerer still runs, so a box shown as they close still
    // gets an answer instead of blocking.
    void TearDown() override {
        m_windows.reset();
        m_boxes.stop();
    }

    TForm1& main() { return *m_windows->Form1; }

    // Members are destroyed in reverse order, so m_windows goes first and the private daemon
    // outlives every window that talks to it.
    PrivatePulse m_pulse;
    TempDir m_dir;
    MessageBoxAnswerer m_boxes;
    std::unique_ptr<Windows> m_windows;
};

TEST_F(ClassicWindowsTest, MainWindowShowsTheFormatsValuesAndHasNoBoostOrMode) {
    EXPECT_EQ(main().ui.LabFormat->text(), "MP3");
    EXPECT_EQ(main().ui.LabRate->text(), "192 kbps");
    // For MP3 the bits label has no value, so it is hidden rather than left empty.
    EXPECT_FALSE(main().ui.LabBits->isVisibleTo(&main()));
    EXPECT_EQ(main().ui.LabStereo->text(), "单音");
    EXPECT_FALSE(main().ui.ImageBoost->isVisibleTo(&main()));
    for (const char* name : {"PmenuRecMode", "PmenuBoost"}) {
        const auto* action = main().ui.PMenu->findChild<QAction*>(name);
        // A missing action stops this round before the pointer is used.
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->isVisible()) << name;
    }
    // Its format dialog is the one with the radio group.
    EXPECT_TRUE(dynamic_cast<TFormClassicSettings*>(m_windows->formatDialog()));
    // The tag editor's genre reads "风格" and may be typed.
    EXPECT_EQ(m_windows->FormTag->LabGenre->text(), "风格");
    EXPECT_TRUE(m_windows->FormTag->CmbBoxGenre->isEditable());
}

// The format line's labels never overlap, whatever the format's words, and keep their order.
TEST_F(ClassicWindowsTest, FormatLabelsNeverOverlap) {
    // A reference to the live settings: each case writes into it, and ShowFormatDescription then
    // rebuilds the four labels from it.
    AppSettingsData& s = m_windows->context.AppSettings;
    const struct {
        const char* name;
        OutputFormat format;
        int mp3Mode;
        bool vbr;
        int sampleRate, bits, channels;
    } cases[] = {
        {"MP3 joint stereo", OutputFormat::Mp3, 1, false, 44100, 16, 2},
        {"MP3 dual channel", OutputFormat::Mp3, 2, false, 44100, 16, 2},
        {"MP3 VBR joint stereo", OutputFormat::Mp3, 1, true, 44100, 16, 2},
        {"MP3 stereo", OutputFormat::Mp3, 0, false, 44100, 16, 2},
        {"WAV 44100 16 bit stereo", OutputFormat::Wav, 0, false, 44100, 16, 2},
        {"WAV 96000 8 bit mono", OutputFormat::Wav, 0, false, 96000, 8, 1},
        {"WMA", OutputFormat::Wma, 0, false, 44100, 16, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.Format = c.format;
        s.Mp3Mode = c.mp3Mode;
        s.Mp3BitRate = 192;
        s.Mp3Vbr = c.vbr;
        s.SampleRate = c.sampleRate;
        s.BitsPerSample = c.bits;
        s.Channels = c.channels;
        main().ShowFormatDescription();
        // Only visible labels take part, because a hidden one (the bits label for MP3) has no
        // place on the line.
        std::vector<QLabel*> shown;
        for (QLabel* label : {main().ui.LabFormat, main().ui.LabRate, main().ui.LabBits, main().ui.LabStereo})
            if (label->isVisibleTo(&main())) shown.push_back(label);
        for (size_t i = 1; i < shown.size(); ++i) {
            const QRect before = shown[i - 1]->geometry(), label = shown[i]->geometry();
            // QRect::right() is left + width - 1, so a strict greater-than means the two labels
            // share no pixel column.
            EXPECT_GT(label.left(), before.right())
                << shown[i - 1]->text().toStdString() << " | " << shown[i]->text().toStdString();
        }
        // The last shown label must also end inside the window's width.
        EXPECT_LE(shown.back()->geometry().right(), main().width());
    }
}

TEST_F(ClassicWindowsTest, PlayerShowsTheTotalTimeInOneLabelAndTakesNoKeys) {
    const std::string file = m_dir.file("录制001.wav");
    ASSERT_EQ(makeToneFile(file, {2.0, 1000, 0.5, 44100, 2}), "");
    // OpenAndPlay plays the transport's current file, so the file is set first.
    m_windows->context.transport->SetCurrentFile(file);
    main().OpenAndPlay();
    TFormPlayer& player = *m_windows->FormPlayer;
    EXPECT_FALSE(player.LabLength->isVisibleTo(&player));
    // The tone file lasts 2.0 seconds, which shows as 00:00:02.
    EXPECT_EQ(player.LabTotalTime->text(), "持续时间 - 00:00:02");
    EXPECT_EQ(player.LabTotalTime->pos(), QPoint(55, 246));
    EXPECT_EQ(player.TimerStatus.interval(), 500); // the position shows twice a second
    EXPECT_TRUE(player.TimerStatus.isActive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once, so the visibility check on the next line already reflects how
    // Escape was handled.
    QApplication::sendEvent(&player, &escape);
    EXPECT_TRUE(player.isVisible()); // Escape closes the first edition's player, not this one
    // Playback is stopped here so that it does not run on into TearDown.
    player.ClosePlayer();
}

// Builds a mouse event at a point local to target, with its global position taken from mapToGlobal
// so both coordinates agree, and delivers it at once.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The level slider counts whole percents over 130 pixels: the right end sets 99 %, and 99 %
// stands at the right end.
TEST_F(ClassicWindowsTest, LevelSliderMovesInWholePercentsOver130Pixels) {
    QLabel* knob = main().ui.ImageVol;
    const RecorderStateData& state = m_windows->context.RecorderState;
    const QPoint grip(5, 10);
    // Dragging 300 pixels left pins the knob at its left limit, x = 26, which is the zero of the
    // scale.
    sendMouse(knob, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(knob, QEvent::MouseMove, grip - QPoint(300, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(knob->x(), 26);
    const struct {
        int pixels, knobLeft;
        float level;
    } drags[] = {{500, 155, 0.99f}, {-39, 116, 0.69f}, {-25, 91, 0.5f}};
    for (const auto& d : drags) {
        sendMouse(knob, QEvent::MouseMove, grip + QPoint(d.pixels, 0), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(knob->x(), d.knobLeft);
        EXPECT_FLOAT_EQ(state.InputLevel, d.level) << d.knobLeft;
    }
    sendMouse(knob, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);

    // The reverse direction: the source volume is set to 99 % through pactl, and RefreshStatus
    // reads it back and places the knob at 155, the same spot the drag gave for 0.99.
    ASSERT_EQ(m_pulse.pactl({"set-source-volume", PrivatePulse::kSourceName, "99%"}).exitCode, 0);
    main().RefreshStatus();
    EXPECT_EQ(knob->x(), 155);
}

// The first scan, made as the program starts, lists only the edition's own three kinds and clears
// out only those of them under 50 bytes; other recordings in the folder are no business of its.
class ClassicWindowsWithFilesTest : public ClassicWindowsTest {
protected:
    // kept says whether the file still exists after start, and listed says whether the list shows
    // it.
    struct File {
        const char* name;
        size_t bytes;
        bool kept, listed;
    };
    // Ogg and FLAC are neither listed nor deleted at any size. WAV, MP3 and WMA match whatever the
    // case of the extension (short.MP3, long.WMA) and are deleted below 50 bytes. exactly50.wav
    // survives, so the cut is strictly under 50.
    static constexpr File kFiles[] = {
        {"short.ogg", 10, true, false},    {"short.flac", 49, true, false}, {"long.ogg", 2000, true, false},
        {"long.flac", 2000, true, false},  {"short.wav", 10, false, false}, {"short.MP3", 49, false, false},
        {"short.wma", 0, false, false},    {"long.mp3", 2000, true, true},  {"long.WMA", 2000, true, true},
        {"exactly50.wav", 50, true, true},
    };
    void prepareFolder() override {
        for (const File& f : kFiles)
            std::ofstream(m_dir.file(f.name)) << std::string(f.bytes, 'x');
    }
};

TEST_F(ClassicWindowsWithFilesTest, FirstScanListsAndClearsOutOnlyItsOwnKinds) {
    const FileListModel& list = m_windows->Form2->model();
    std::set<std::string> listed;
    // Rows are read from 1, so row 0 never enters the set of listed paths.
    for (int row = 1; row < list.rowCount(); ++row)
        listed.insert(list.RowPath(row));
    for (const File& f : kFiles) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(std::filesystem::exists(m_dir.file(f.name)), f.kept);
        EXPECT_EQ(listed.count(m_dir.file(f.name)), f.listed ? 1u : 0u);
    }
}

// The main window's hints and messages are the earlier edition's words.
class RefusingShell : public ShellServices {
public:
    bool hasSoundSettings() const override { return false; }
    Result openSoundSettings() override { return Result::success(); }
    void closeSoundSettings() override {}
    Result openLocation(const std::string&, std::function<void()>) override { return Result::success(); }
    Result restart(const std::string&, const std::vector<std::string>&) override {
        ++restarts;
        return Result::failure("no restart here");
    }
    int restarts = 0;
};

TEST_F(ClassicWindowsTest, MainWindowHintsAndRestartNoticeAreTheEditionsWords) {
    main().RefreshStatus();
    EXPECT_TRUE(main().ui.LabSource_->toolTip().startsWith("录制音频源 (设备) :\n"))
        << main().ui.LabSource_->toolTip().toStdString();
    const QString folderHint = "输出文件夹: \n" + QString::fromStdString(m_dir.path());
    EXPECT_EQ(main().ui.LabFolder->toolTip(), folderHint);
    EXPECT_EQ(main().ui.ImagePath->toolTip(), folderHint);

    // A new default source: the notice comes before the program tries to start again.
    auto shell = std::make_unique<RefusingShell>();
    RefusingShell& refusing = *shell;
    m_windows->context.shell = std::move(shell);
    emit m_windows->context.device->defaultSourceChanged();
    EXPECT_EQ(refusing.restarts, 1);
    // Index 0 must be the restart notice and index 1 the failure text, which is the order the test
    // requires.
    ASSERT_EQ(m_boxes.messages.size(), 2);
    EXPECT_EQ(m_boxes.messages[0], "你必须重启程序让设置生效.");
    EXPECT_TRUE(m_boxes.messages[1].startsWith("no restart here")) << m_boxes.messages[1].toStdString();
}

// An output folder that cannot be made is named after "无法创建".
class ClassicWindowsWithoutFolderTest : public ClassicWindowsTest {
protected:
    // HOME is also pointed into the missing tree, and the expected message names HOME's Music
    // folder, so the failure reported is the creation of that folder, not of the INI's "out".
    std::string folder() const override { return m_missing + "/out"; }
    bool startsCleanly() const override { return false; }
    // Declared before the two ScopedEnv members, so it is built before they use it. All three are
    // set up when the fixture is constructed, before SetUp runs createAll.
    const std::string m_missing = m_dir.file("missing");
    ScopedEnv m_home{"HOME", m_missing + "/home"};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_missing + "/config"};
};

TEST_F(ClassicWindowsWithoutFolderTest, CannotCreateTheFolder) {
    EXPECT_EQ(m_boxes.messages, QStringList{QString::fromStdString("无法创建" + m_missing + "/home/Music")});
    EXPECT_FALSE(m_windows->context.RecorderState.CaptureOpen);
}

} // namespace
