// The real program windows, offscreen, over a private PulseAudio daemon: the threshold handle and
// its hint, the recording level slider in both directions, and a close whose settings cannot be
// written.
#include "app/Main.h"
#include "app/RecorderTray.h"
#include "app/RemoteControl.h"
#include "app/SliderMath.h"
#include "app/Windows.h"
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "config/RecSettings.h"
#include "engine/Capture.h"
#include "files/Filelist.h"
#include "platform/EncoderProcess.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Wait.h"
#include "ui/Graph.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"
#include "ui/SkinPalette.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

QApplication& application() {
    return testApplication("ui_test_main_window");
}

long pactlVolume(const PrivatePulse& pulse) {
    const ProcessOutput out = pulse.pactl({"get-source-volume", PrivatePulse::kSourceName});
    std::smatch m;
    if (out.exitCode != 0 || !std::regex_search(out.output, m, std::regex(R"(:\s*(\d+)\s*/)"))) return -1;
    return std::stol(m[1]);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        m_boxes.answer = QMessageBox::No; // to a question, unless the test chooses otherwise
        m_boxes.start();
        static char name[] = "velqoron";
        static char* argv[] = {name, nullptr};
        m_windows = std::make_unique<Windows>(1, argv);
        m_windows->context.settingsLocation = {iniPath(), iniPath()};
        prepareSettings();
        createWindows();
        ASSERT_NE(form(), nullptr);
        if (!startsCleanly()) return;
        ASSERT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
        if (opensCaptureAtOnce()) {
            ASSERT_TRUE(state().CaptureOpen);
        }
    }
    void TearDown() override {
        chmod(iniPath().c_str(), 0644);
        m_windows.reset();
        m_boxes.stop();
    }

    virtual void createWindows() { m_windows->createAll(); }
    virtual bool opensCaptureAtOnce() const { return true; }
    // Runs before the windows are created: a test may write the settings file here.
    virtual void prepareSettings() {}
    // False for a fixture whose start is meant to fail and to tell the user.
    virtual bool startsCleanly() const { return true; }
    std::string iniPath() const { return m_dir.file("velqoron.ini"); }
    TForm1* form() { return m_windows->Form1.get(); }
    TFormHint* hint() { return m_windows->FormHint.get(); }
    RecorderStateData& state() { return m_windows->context.RecorderState; }
    AppSettingsData& settings() { return m_windows->context.AppSettings; }
    QPoint handle() { return {14 + form()->thresholdMarkerX(), 245}; }

    PrivatePulse m_pulse;
    TempDir m_dir{"tessivox-main-window"};
    MessageBoxAnswerer m_boxes;
    std::unique_ptr<Windows> m_windows;
};

TEST_F(MainWindowTest, ThresholdHandleDragsBetweenTheStripEndsWithItsHint) {
    ASSERT_EQ(form()->thresholdMarkerX(), 187); // the default threshold of 50
    sendMouse(form(), QEvent::MouseButtonPress, handle(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(hint()->isVisible());

    // The hint shows while the pointer stays within the handle's reach: past a strip end, where
    // the marker stops, or above the strip it closes, and it opens again on the way back.
    struct Step {
        int x, y;
        int markerX;
        float level;
        const char* hint; // nullptr: closed
    };
    const Step steps[] = {
        {14 + 14, 245, 14, 0.0f, "Threshold Level -  0.0%"},
        {0, 245, 14, 0.0f, nullptr},
        {14 + 360, 245, 360, 100.0f, "Threshold Level -  100.0%"},
        {399, 245, 360, 100.0f, nullptr},
        {14 + 187, 200, 187, 50.0f, nullptr},
        {14 + 187, 245, 187, 50.0f, "Threshold Level -  50.0%"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        sendMouse(form(), QEvent::MouseMove, {s.x, s.y}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(form()->thresholdMarkerX(), s.markerX);
        EXPECT_FLOAT_EQ(settings().ThresholdLevel, s.level);
        EXPECT_EQ(hint()->isVisible(), s.hint != nullptr);
        if (!s.hint) continue;
        EXPECT_EQ(hint()->LabHint->text(), s.hint);
        // The hint follows the pointer, 16 pixels below it.
        EXPECT_EQ(hint()->pos(), form()->mapToGlobal(QPoint(s.x, s.y + 16)));
    }
    sendMouse(form(), QEvent::MouseButtonRelease, {14 + 187, 245}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(hint()->isVisible());
    // Moving after the release changes nothing.
    sendMouse(form(), QEvent::MouseMove, {0, 245}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form()->thresholdMarkerX(), 187);
}

// A command that raises a message (a stop that reports lost sound) answers its client first; the
// message opens afterwards from the event loop, so the client never waits for the user.
TEST_F(MainWindowTest, CommandAnswersBeforeItsMessageOpens) {
    Transport* transport = m_windows->context.transport.get();
    QObject::connect(transport, &Transport::timeReset, transport, [transport] {
        emit transport->error("Some sound was lost during the recording", "a test");
    });
    const QString answer = form()->remote().HandleCommand("stop");
    EXPECT_TRUE(answer.startsWith("Recording=0")) << answer.toStdString();
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << "the message opened before the answer went out";
    ASSERT_TRUE(runEventsUntil([this] { return !m_boxes.messages.isEmpty(); }));
    EXPECT_TRUE(m_boxes.messages.front().contains("Some sound was lost during the recording"));
    m_boxes.messages.clear();
}

TEST_F(MainWindowTest, ThresholdHandleIsReachedOnlyWithinThreePixels) {
    struct Press {
        int dx, y;
        Qt::MouseButton button;
        bool drags;
    };
    const Press presses[] = {
        {-3, 245, Qt::LeftButton, true},  {3, 231, Qt::LeftButton, true},    {3, 259, Qt::LeftButton, true},
        {-4, 245, Qt::LeftButton, false}, {4, 245, Qt::LeftButton, false},   {0, 230, Qt::LeftButton, false},
        {0, 260, Qt::LeftButton, false},  {0, 245, Qt::MiddleButton, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << p.dx << "," << p.y);
        const QPoint at(handle().x() + p.dx, p.y);
        sendMouse(form(), QEvent::MouseButtonPress, at, p.button, p.button);
        sendMouse(form(), QEvent::MouseMove, {at.x() + 50, p.y}, Qt::NoButton, p.button);
        EXPECT_EQ(form()->thresholdMarkerX() != 187, p.drags);
        sendMouse(form(), QEvent::MouseButtonRelease, {at.x() + 50, p.y}, p.button, Qt::NoButton);
        EXPECT_FALSE(hint()->isVisible());
        // Put the marker back for the next press.
        sendMouse(form(), QEvent::MouseButtonPress, handle(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(form(), QEvent::MouseMove, {14 + 187, 245}, Qt::NoButton, Qt::LeftButton);
        sendMouse(form(), QEvent::MouseButtonRelease, {14 + 187, 245}, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(form()->thresholdMarkerX(), 187);
    }
}

TEST_F(MainWindowTest, LevelSliderWritesTheSourceVolumeAndFollowsIt) {
    QLabel* knob = form()->ui.ImageVol;
    QLabel* line = form()->ui.ImageVolLine;
    form()->RefreshStatus();
    EXPECT_EQ(knob->x(), 155); // the pipe source starts at 100 %
    EXPECT_EQ(line->width(), 126);
    EXPECT_EQ(form()->ui.LabSource_->text(), "Test_Pipe_Source)");

    // A muted source is switched on by the drag.
    ASSERT_EQ(m_pulse.pactl({"set-source-mute", PrivatePulse::kSourceName, "1"}).exitCode, 0);
    const QPoint grip(5, 10);
    sendMouse(knob, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(knob, QEvent::MouseMove, grip - QPoint(300, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(knob->x(), 26);
    EXPECT_EQ(m_pulse.pactl({"get-source-mute", PrivatePulse::kSourceName}).output, "Mute: no\n");
    EXPECT_EQ(line->width(), 0);
    EXPECT_EQ(pactlVolume(m_pulse), 0);
    // 65 pixels to the right of the left end, from the knob's new place.
    sendMouse(knob, QEvent::MouseMove, grip + QPoint(65, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(knob->x(), 91);
    EXPECT_EQ(line->width(), 62);
    EXPECT_EQ(pactlVolume(m_pulse), std::lround(SliderMath::levelForKnob(91) * 65536.0));
    sendMouse(knob, QEvent::MouseMove, grip + QPoint(500, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(knob->x(), 155);
    EXPECT_FLOAT_EQ(state().InputLevel, 1.0f);
    EXPECT_EQ(pactlVolume(m_pulse), 65536);
    sendMouse(knob, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);

    // A change made with pactl reaches the knob at the next status refresh.
    ASSERT_EQ(m_pulse.pactl({"set-source-volume", PrivatePulse::kSourceName, "50%"}).exitCode, 0);
    form()->RefreshStatus();
    EXPECT_FLOAT_EQ(state().InputLevel, 0.5f);
    EXPECT_EQ(knob->x(), 91);
    EXPECT_EQ(line->width(), 62);
}

// The bar left of the knob is painted in its own colour; right of the knob the background shows.
TEST_F(MainWindowTest, LevelSliderBarIsPainted) {
    form()->RefreshStatus();
    ASSERT_EQ(form()->ui.ImageVolLine->width(), 126);
    const QImage shot = form()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(29 + 60, 279)), kVolumeLine);
    EXPECT_NE(QColor(shot.pixel(170, 279)), kVolumeLine);
}

// A full-scale block lights the clip lamp; losing the device resets the display but the lamp stays
// lit, to fade with the blocks that follow.
TEST_F(MainWindowTest, ClipLampOutlastsADeviceReset) {
    std::vector<int16_t> loud(2 * 4410 * 3, 32767);
    ASSERT_TRUE(m_pulse.writeFrames(loud.data(), loud.size() / 2));
    const BlockValues& values = m_windows->context.capture->values();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return values.LeftClipHold > 0;
    }));
    form()->TimerRec.stop(); // no further block may lower the hold
    const QPoint lamp = kLevelMeterPos + QPoint(365, 5);
    const QColor lit = form()->grab().toImage().pixel(lamp);
    ASSERT_EQ(lit.green(), 0);
    emit m_windows->context.device->deviceLost();
    EXPECT_GT(values.LeftClipHold, 0);
    EXPECT_EQ(QColor(form()->grab().toImage().pixel(lamp)), lit);
}

// Settings that cannot be written: the message offers to close without saving. Declined, the
// window stays open and capturing; accepted, it closes.
TEST_F(MainWindowTest, UnwritableSettingsOfferToCloseWithoutSaving) {
    std::ofstream(iniPath()) << "[Folder]\n";
    ASSERT_EQ(chmod(iniPath().c_str(), 0444), 0);
    ASSERT_FALSE(PathIsWritable(iniPath()));
    const std::string expected = "Unable to write to " + iniPath() + "\n\nClose without saving the settings?";

    m_boxes.answer = QMessageBox::No;
    EXPECT_FALSE(form()->close());
    EXPECT_TRUE(form()->isVisible());
    ASSERT_EQ(m_boxes.messages.size(), 1);
    EXPECT_EQ(m_boxes.messages[0].toStdString(), expected);
    EXPECT_TRUE(state().CaptureOpen); // the window stays in use

    m_boxes.answer = QMessageBox::Yes;
    EXPECT_TRUE(form()->close());
    ASSERT_EQ(m_boxes.messages.size(), 2);
    EXPECT_EQ(m_boxes.messages[1].toStdString(), expected);
    EXPECT_FALSE(form()->isVisible());
}

// The recording options come after every earlier item of the popup menu, so none of those
// moves; the schedule's label is hidden while nothing is scheduled.
TEST_F(MainWindowTest, RecordingOptionsFollowEveryEarlierMenuItem) {
    QStringList names;
    for (QAction* a : form()->ui.PMenu->actions())
        if (!a->isSeparator()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
    const QStringList earlier{"PmenuFolder",     "pmenuRecordSettings", "pmenuDevice",
                              "pmenuRecControl", "PmenuRecMode",        "PmenuBoost"};
    ASSERT_GE(names.size(), earlier.size() + 4);
    EXPECT_EQ(names.mid(0, earlier.size()), earlier);
    EXPECT_EQ(names.mid(names.size() - 4),
              (QStringList{"PmenuHelp", "PmenuAbout", "PmenuExit", "PmenuRecOptions"}));
    EXPECT_FALSE(form()->ui.LabSchedule->isVisible());
}

TEST_F(MainWindowTest, RecordingControlWithoutPavucontrolSaysWhatToInstall) {
    if (!resolveProgram("pavucontrol").empty()) GTEST_SKIP() << "pavucontrol is installed here";
    QAction* control = form()->ui.PMenu->findChild<QAction*>("pmenuRecControl");
    ASSERT_NE(control, nullptr);
    control->trigger();
    ASSERT_EQ(m_boxes.messages.size(), 1);
    EXPECT_TRUE(m_boxes.messages[0].contains("pavucontrol")) << m_boxes.messages[0].toStdString();
    EXPECT_TRUE(m_boxes.messages[0].contains("apt-get install pavucontrol"))
        << m_boxes.messages[0].toStdString();
    // While recording it opens nothing.
    state().Recording = true;
    control->trigger();
    state().Recording = false;
    EXPECT_EQ(m_boxes.messages.size(), 1);
}

// The popup menu's source menu offers the server's sources; choosing the null sink's sound moves
// the capture there and the source label says so. While recording no source can be chosen.
TEST_F(MainWindowTest, TheSourceMenuOffersTheSourcesAndAChoiceMovesTheCapture) {
    QLabel* source = form()->ui.LabSource_;
    QMenu* menu = form()->ui.PmenuSource;
    ASSERT_TRUE(form()->ui.PMenu->actions().contains(menu->menuAction()));
    menu->popup(source->mapToGlobal(QPoint(2, 2)));
    ASSERT_TRUE(menu->isVisible());
    QAction* sinkSound = nullptr;
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        if (a->text().contains("Test_Sink") && !a->text().contains(" + ")) sinkSound = a;
    }
    EXPECT_TRUE(texts.contains("Test_Pipe_Source")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("Test_Pipe_Source + " + (sinkSound ? sinkSound->text() : QString())))
        << texts.join("|").toStdString();
    ASSERT_NE(sinkSound, nullptr) << texts.join("|").toStdString();
    sinkSound->trigger();
    menu->close();
    EXPECT_EQ(settings().RecordingSource, "testsink.monitor");
    EXPECT_TRUE(state().CaptureOpen);
    form()->RefreshStatus();
    EXPECT_TRUE(source->text().contains("Test_Sink")) << source->text().toStdString();
    EXPECT_TRUE(m_boxes.messages.isEmpty());

    state().Recording = true;
    menu->popup(source->mapToGlobal(QPoint(2, 2)));
    for (QAction* a : menu->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator() && !a->menu()) << a->text().toStdString();
    menu->close();
    state().Recording = false;
}

} // namespace

// The picture buttons of the main window: hover and reset, buttons out of use while recording,
// and an action refused while the player is open.
TEST_F(MainWindowTest, HoveredButtonReturnsToItsNormalPictureOverTheBackground) {
    SkinButton* close = form()->ui.ImageClose;
    sendMouse(close, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(close->currentPicture(), "ImageClose2");
    EXPECT_TRUE(SkinResetPending);
    sendMouse(form(), QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(close->currentPicture(), "ImageClose1");
    EXPECT_FALSE(SkinResetPending);
    // A second move over the background has nothing left to reset.
    close->showHover();
    sendMouse(form(), QEvent::MouseMove, {210, 150}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(close->currentPicture(), "ImageClose2");
}

TEST_F(MainWindowTest, ButtonsOutOfUseWhileRecordingIgnoreHoverAndClicks) {
    state().Recording = true; // as if a recording ran; the buttons only read the flag
    for (SkinButton* b : {form()->ui.ImageRecord, form()->ui.ImageFolder, form()->ui.ImageSetting,
                          form()->ui.ImageControl, form()->ui.ImagePlay}) {
        SCOPED_TRACE(b->objectName().toStdString());
        const QPoint before = b->pos();
        const QString picture = b->currentPicture();
        sendMouse(b, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
        sendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(b->pos(), before);
        sendMouse(b, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(b->pos(), before);
        EXPECT_EQ(b->currentPicture(), picture);
    }
    EXPECT_TRUE(state().CurrentFile.empty()) << "no recording was started";
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
    state().Recording = false;
}

TEST_F(MainWindowTest, FormatButtonWhilePlayerIsOpenMovesBackAndOpensNothing) {
    state().PlayerOpen = true;
    bool opened = false;
    QTimer dialogCloser; // should the dialog open after all, close it so the test ends
    QObject::connect(&dialogCloser, &QTimer::timeout, [&] {
        if (m_windows->FormatDialog->isVisible()) {
            opened = true;
            m_windows->FormatDialog->done(0);
        }
    });
    dialogCloser.start(20);
    SkinButton* setting = form()->ui.ImageSetting;
    const QPoint before = setting->pos();
    sendMouse(setting, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(setting->pos(), before + QPoint(1, 1));
    sendMouse(setting, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(setting->pos(), before);
    EXPECT_FALSE(opened);
    state().PlayerOpen = false;
}

// A shell whose opener, as the test chooses, opens the location, is missing, or starts and then
// finds no program for it, which it says from a thread of its own as the real one does.
class HelpOpeningShell : public ShellServices {
public:
    enum class Outcome { Opens, OpenerMissing, NothingOpensIt };
    explicit HelpOpeningShell(Outcome outcome) : m_outcome(outcome) {}
    ~HelpOpeningShell() override {
        if (m_reporter.joinable()) m_reporter.join();
    }
    bool hasSoundSettings() const override { return false; }
    Result openSoundSettings() override { return Result::success(); }
    void closeSoundSettings() override {}
    Result openLocation(const std::string& location, std::function<void()> nothingOpensIt) override {
        opened.push_back(location);
        if (m_outcome == Outcome::OpenerMissing)
            return Result::failure("Could not start xdg-open", "program not found");
        if (m_outcome == Outcome::NothingOpensIt) m_reporter = std::thread(std::move(nothingOpensIt));
        return Result::success();
    }
    Result restart(const std::string&, const std::vector<std::string>&) override {
        return Result::failure("no restart here");
    }
    std::vector<std::string> opened;

private:
    Outcome m_outcome;
    std::thread m_reporter;
};

TEST_F(MainWindowTest, HelpOpensThePageOfTheLanguageOrSaysWhyNot) {
    using Outcome = HelpOpeningShell::Outcome;
    const std::string bin = std::getenv("TESSIVOX_BIN");
    struct Case {
        std::string folder;
        UiLanguage language;
        Outcome outcome;
        std::string page;    // what the opener is given; empty: nothing
        const char* message; // the start of the message; nullptr: none
    };
    const Case cases[] = {
        {bin, UiLanguage::English, Outcome::Opens, bin + "/velqoron_en.html", nullptr},
        {bin, UiLanguage::Chinese, Outcome::Opens, bin + "/velqoron.html", nullptr},
        {bin, UiLanguage::English, Outcome::OpenerMissing, bin + "/velqoron_en.html",
         "没有能打开帮助页的程序"},
        {bin, UiLanguage::Chinese, Outcome::NothingOpensIt, bin + "/velqoron.html", "没有能打开帮助页的程序"},
        {m_dir.path(), UiLanguage::English, Outcome::Opens, "", "找不到帮助页"},
    };
    QAction* help = form()->ui.PMenu->findChild<QAction*>("PmenuHelp");
    ASSERT_NE(help, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.empty() ? c.folder : c.page);
        m_boxes.messages.clear();
        auto shell = std::make_unique<HelpOpeningShell>(c.outcome);
        HelpOpeningShell& opener = *shell;
        m_windows->context.shell = std::move(shell);
        m_windows->context.programFolder = c.folder;
        m_windows->context.language = c.language;
        help->trigger();
        EXPECT_EQ(opener.opened,
                  c.page.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.page});
        if (!c.message) {
            EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
            continue;
        }
        ASSERT_TRUE(runEventsUntil([&] { return !m_boxes.messages.isEmpty(); }));
        const QString message = m_boxes.messages[0];
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
        // The page is named, so it can be opened by hand.
        if (!c.page.empty()) {
            EXPECT_TRUE(message.endsWith(QString::fromStdString(": " + c.page))) << message.toStdString();
        }
    }
}

class MainWindowWithFileListTest : public MainWindowTest {
protected:
    void prepareSettings() override { std::ofstream(iniPath()) << "[Settings]\nFileList=1\n"; }
};

// A settings file without the [Desktop] section: no tray icon, no notifications, and closing
// and minimising do what they always did.
TEST_F(MainWindowTest, WithoutTheDesktopSectionThereIsNoTrayAndNoNotifications) {
    EXPECT_EQ(m_windows->Tray, nullptr);
    EXPECT_EQ(m_windows->Notifier, nullptr);
    EXPECT_FALSE(form()->hidesToTray);
}

// The tray's commands drive the recorder; with "Keep Recording In Tray", closing or minimising
// while recording hides the windows into the tray, and Show brings them back.
class MainWindowInTrayTest : public MainWindowTest {
protected:
    void prepareSettings() override {
        std::ofstream(iniPath()) << "[Settings]\nFileList=1\n[Desktop]\nKeep Recording In Tray=1\n";
    }
    void createWindows() override {
        MainWindowTest::createWindows();
        ASSERT_NE(m_windows->Tray, nullptr);
        m_windows->Tray->trayAvailable = [] { return true; }; // no tray under offscreen
    }
};

TEST_F(MainWindowInTrayTest, TrayCommandsRecordAndTheWindowsWaitInTheTray) {
    RecorderTray& tray = *m_windows->Tray;
    TForm2& list = *m_windows->Form2;
    ASSERT_TRUE(list.isVisible());
    tray.record->trigger();
    ASSERT_TRUE(state().Recording);
    tray.refresh();
    EXPECT_EQ(tray.look(), RecorderTray::Look::Recording);
    tray.pause->trigger();
    EXPECT_TRUE(state().Paused);
    tray.pause->trigger();
    EXPECT_FALSE(state().Paused);

    form()->close();
    EXPECT_TRUE(state().Recording);
    EXPECT_FALSE(form()->isVisible());
    EXPECT_FALSE(list.isVisible());
    tray.show->trigger();
    EXPECT_TRUE(form()->isVisible());
    EXPECT_TRUE(list.isVisible());

    form()->showMinimized();
    ASSERT_TRUE(runEventsUntil([&] { return !form()->isVisible(); }));
    EXPECT_TRUE(state().Recording);
    tray.show->trigger();
    EXPECT_TRUE(form()->isVisible());
    EXPECT_FALSE(form()->isMinimized());

    tray.stop->trigger();
    EXPECT_FALSE(state().Recording);
    // Not recording, a minimised window stays in the task bar as before.
    form()->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form()->isVisible());
    form()->showNormal();
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
}

// The program's own order: the main window shows first; the sound, the dialogs and the player
// follow its first paint.
class MainWindowShownFirstTest : public MainWindowTest {
protected:
    void createWindows() override { m_windows->createMainWindows(); }
    bool opensCaptureAtOnce() const override { return false; }
};

TEST_F(MainWindowShownFirstTest, SoundAndDialogsStartAfterTheFirstPaint) {
    EXPECT_TRUE(form()->isVisible());
    EXPECT_FALSE(state().CaptureOpen);
    EXPECT_EQ(m_windows->FormPlayer, nullptr);
    EXPECT_EQ(m_windows->FormAbout, nullptr);
    runEventsUntil([this] { return m_windows->FormPlayer != nullptr; });
    EXPECT_TRUE(state().MainPainted);
    EXPECT_TRUE(state().CaptureOpen);
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
    ASSERT_NE(m_windows->FormPlayer, nullptr);
    EXPECT_NE(m_windows->FormTag, nullptr);
    EXPECT_NE(m_windows->formatDialog(), nullptr);
    EXPECT_EQ(m_windows->Form2->peers.convertForm, m_windows->FormConvert.get());
}

TEST_F(MainWindowShownFirstTest, ACommandBeforeThatStartsTheSound) {
    ASSERT_FALSE(state().CaptureOpen);
    EXPECT_TRUE(form()->remote().HandleCommand("state").contains("CaptureOpen=1"));
    form()->remote().HandleCommand("record");
    EXPECT_TRUE(state().Recording);
    form()->remote().HandleCommand("stop");
    EXPECT_FALSE(state().Recording);
}

TEST_F(MainWindowShownFirstTest, ADialogNeededBeforeThatIsMadeThen) {
    // The file list asks for the tag editor and the player when a file is selected.
    ASSERT_EQ(m_windows->FormTag, nullptr);
    emit m_windows->Form2->fileSelected();
    EXPECT_NE(m_windows->FormTag, nullptr);
    EXPECT_NE(m_windows->FormPlayer, nullptr);
    EXPECT_EQ(&m_windows->about(), m_windows->FormAbout.get());
}

TEST_F(MainWindowWithFileListTest, FileListOpensRightUnderTheMainWindow) {
    ASSERT_TRUE(m_windows->Form2->isVisible());
    EXPECT_EQ(m_windows->Form2->pos(), QPoint(form()->x(), form()->y() + form()->height()));
    EXPECT_EQ(form()->ui.ImageShowHide->currentPicture(), "ImageHide2");
    EXPECT_TRUE(state().FileListFollows);
}

// The folder dialog: a cancel or the same folder changes nothing and reloads nothing; a new folder
// becomes the output folder and the current directory, forgets the last file and reloads the list.
TEST_F(MainWindowTest, FolderDialogChangesTheFolderOnlyWhenANewOneIsChosen) {
    TempDir other("tessivox-other-folder");
    const std::string start = settings().Folder;
    state().CurrentFile = start + "/record001.mp3";
    int reloads = 0;
    QObject::connect(m_windows->context.transport.get(), &Transport::fileListStale,
                     [&reloads] { ++reloads; });
    QAction* item = form()->ui.PMenu->findChild<QAction*>("PmenuFolder");
    ASSERT_NE(item, nullptr);

    struct Case {
        QString chosen;
        std::string folder;
        int reloads;
        bool fileKept;
    };
    const Case cases[] = {
        {"", start, 0, true},                                           // cancelled
        {QString::fromStdString(start), start, 0, true},                // the same folder again
        {QString::fromStdString(other.path()), other.path(), 1, false}, // a new folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        m_boxes.folder = c.chosen;
        item->trigger();
        EXPECT_EQ(settings().Folder, c.folder);
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_EQ(state().CurrentFile.empty(), !c.fileKept);
    }
    EXPECT_EQ(QDir::currentPath().toStdString(), other.path());
    EXPECT_NE(form()->ui.LabFolder->text().indexOf(QString::fromStdString(other.path()).left(10)), -1);
}

// The output folder cannot be created (its parent does not exist): the error box says so, the
// rest of the start is skipped, and the status ticks that follow leave the source text, the
// device flag and the window's place alone; Record is refused with the same error.
class MainWindowWithoutFolderTest : public MainWindowTest {
protected:
    void prepareSettings() override {
        std::ofstream(iniPath()) << "[Folder]\nName=" << m_missing << "/out\n";
    }
    bool startsCleanly() const override { return false; }
    const std::string m_missing = m_dir.file("missing");
    ScopedEnv m_home{"HOME", m_missing + "/home"};
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_missing + "/config"};
};

TEST_F(MainWindowWithoutFolderTest, ErrorBoxThenNothingIsBoundOrCompleted) {
    const QString cannot = QString::fromStdString("Can not create " + m_missing + "/home/Music");
    ASSERT_EQ(m_boxes.messages, QStringList{cannot});
    EXPECT_EQ(m_boxes.icons.value(0), QMessageBox::Critical);
    EXPECT_FALSE(state().CaptureOpen);
    const QPoint placed = form()->pos();
    const std::string source = state().SourceText;
    for (int tick = 0; tick < 3; ++tick)
        form()->RefreshStatus();
    EXPECT_EQ(state().SourceText, source);
    EXPECT_EQ(form()->ui.LabSource_->text(), QString::fromStdString(source));
    EXPECT_EQ(form()->pos(), placed);
    const QRect screen = form()->screen()->geometry();
    EXPECT_NE(placed.x(), (screen.width() - 432) / 2) << "the window was centred";

    EXPECT_EQ(form()->remote().HandleCommand("record").left(11), "Recording=0");
    EXPECT_FALSE(state().Recording);
    EXPECT_TRUE(state().CurrentFile.empty());
    EXPECT_EQ(m_boxes.messages, (QStringList{cannot, cannot}));
}

// No block ever arrives here: the level panels still show their empty layout, not a plain fill.
TEST_F(MainWindowWithoutFolderTest, LevelPanelsShowTheirLayoutBeforeAnyBlock) {
    const QImage shot = form()->grab().toImage();
    for (const QRect panel :
         {QRect(kOscilloscopePos, QSize(100, 100)), QRect(kLevelMeterPos, QSize(360, 28))}) {
        SCOPED_TRACE(testing::Message() << panel.x() << "," << panel.y());
        QSet<QRgb> colours;
        for (int y = panel.top(); y <= panel.bottom(); ++y)
            for (int x = panel.left(); x <= panel.right(); ++x)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 1) << "the panel is one plain colour";
    }
}

// The time sits on an opaque patch of the background of its own; it must look exactly as the
// time and its shadow drawn straight onto the window's background.
TEST_F(MainWindowWithoutFolderTest, TimeLooksAsDrawnOnTheBackground) {
    const QString time = "12:34:56";
    form()->ui.LabTime->setText(time);
    form()->ui.LabTime0->setText(time);
    const QImage shot = form()->grab().toImage();

    QLabel reference;
    reference.setPixmap(Form4().pixmap("ImageForm1"));
    reference.setFixedSize(400, 300);
    for (const auto& [x, y, colour] :
         {std::tuple{294, 53, kTimeShadowIdle}, std::tuple{293, 52, kStatusLight}}) {
        auto* label = new QLabel(time, &reference);
        label->setFont(skinFont(21));
        label->setAttribute(Qt::WA_TranslucentBackground);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        label->setGeometry(x, y, 88, 24);
    }
    const QImage expected = reference.grab().toImage();
    int differing = 0, text = 0;
    for (int y = 48; y < 82; ++y)
        for (int x = 288; x < 384; ++x) {
            if (shot.pixel(x, y) != expected.pixel(x, y)) ++differing;
            if (QColor(shot.pixel(x, y)) == kStatusLight) ++text;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(text, 0) << "no time drawn";
}

// Record, Stop and the folder dialog show the new state in the labels, but leave the blink phase,
// the device checks and the slider to the status tick.
class MainWindowRecordingTest : public MainWindowTest {
protected:
    void prepareSettings() override {
        std::ofstream(iniPath()) << "[Folder]\nName=" << m_out.path()
                                 << "\n[WAV Settings]\nWav=1\n[MP3 Settings]\nMP3=0\n";
    }
    TempDir m_out{"tessivox-main-recordings"};
};

// A message that opens during a timer's tick must not hold that timer back: when the recording
// device goes away and comes back while its message is still up, the capture opens again then,
// whichever tick noticed the loss.
TEST_F(MainWindowRecordingTest, DeviceComesBackWhileItsLossIsStillShown) {
    m_boxes.stop(); // the holder below answers instead
    // Holds the first box of a case open until the capture is open again (or 6 s have passed),
    // bringing the device back when it appears; any other box is accepted at once.
    bool armed = false, openedWhileShown = false;
    QString shown;
    QStringList others;
    std::chrono::steady_clock::time_point since;
    QTimer holder;
    QObject::connect(&holder, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!armed) {
            others << box->text();
            box->accept();
            return;
        }
        if (shown.isEmpty()) {
            shown = box->text();
            since = std::chrono::steady_clock::now();
            m_pulse.loadPipeSource(); // the device comes back while the message is up
        }
        openedWhileShown = openedWhileShown || state().CaptureOpen;
        if (openedWhileShown || std::chrono::steady_clock::now() - since > std::chrono::seconds(6)) {
            armed = false;
            box->accept();
        }
    });
    holder.start(20);

    for (QTimer* stopped : {&form()->TimerRec, &form()->TimerStatus}) {
        SCOPED_TRACE(stopped == &form()->TimerRec ? "status ticks only" : "capture ticks only");
        // Open, and the status tick has seen the device again.
        ASSERT_TRUE(runEventsUntil([&] { return state().CaptureOpen && !state().NoDevice; }))
            << others.join("; ").toStdString();
        form()->remote().HandleCommand("record");
        ASSERT_TRUE(state().Recording);
        stopped->stop();
        armed = true;
        openedWhileShown = false;
        shown.clear();
        // No source at all is left: the pipe source and the null sink's monitor both go.
        ASSERT_TRUE(m_pulse.unloadPipeSource());
        m_pulse.pactl({"unload-module", "module-null-sink"});

        runEventsUntil([&] { return !armed; }, std::chrono::seconds(15));
        EXPECT_FALSE(state().Recording);
        EXPECT_FALSE(shown.isEmpty()) << "no message about the lost device";
        EXPECT_TRUE(openedWhileShown) << "the capture opened only after the message was closed";
        stopped->start();
    }
    EXPECT_TRUE(others.isEmpty()) << others.join("; ").toStdString();
}

// A write that fails during the capture tick (the disk is full) is told from the event loop:
// while its message is up the capture goes on draining, so a recording started meanwhile loses
// nothing.
TEST_F(MainWindowRecordingTest, CaptureDrainsWhileAFullDiskIsShown) {
    const std::string folder = m_out.file("disk");
    SmallDisk disk(folder, "64k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.error();
    settings().Folder = folder;
    m_boxes.stop(); // the holder below answers instead

    QString shown;
    bool boxUp = false;
    int drainedWhileShown = 0;
    std::chrono::steady_clock::time_point since;
    QObject::connect(m_windows->context.capture.get(), &CaptureEngine::blockShown, [&] {
        if (boxUp) ++drainedWhileShown;
    });
    QTimer holder;
    QObject::connect(&holder, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!boxUp && shown.isEmpty()) {
            shown = box->text();
            since = std::chrono::steady_clock::now();
            boxUp = true;
        }
        if (box->text() != shown || drainedWhileShown >= 10 ||
            std::chrono::steady_clock::now() - since > std::chrono::seconds(5)) {
            boxUp = false;
            box->accept();
        }
    });
    holder.start(20);

    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        const std::vector<int16_t> tone(2 * 4410, 8000); // 0.1 s at a steady level
        while (feeding && m_pulse.writeFrames(tone.data(), tone.size() / 2))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    form()->remote().HandleCommand("record");
    EXPECT_TRUE(state().Recording);
    runEventsUntil([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); },
                   std::chrono::seconds(15));
    feeding = false;
    feeder.join();

    EXPECT_FALSE(state().Recording);
    EXPECT_TRUE(shown.contains("No space left on device")) << shown.toStdString();
    EXPECT_GE(drainedWhileShown, 10) << "the capture stood still while the message was up";
}

// A minimised window is not drawn while it records: no spectrum, no display, no time label; the
// recording goes on, and the first frame after the window comes back shows the display and the
// time as they are then.
TEST_F(MainWindowRecordingTest, AMinimisedWindowDrawsNothingWhileRecordingAndIsWholeWhenRestored) {
    form()->show();
    int drawn = 0;
    QObject::connect(m_windows->context.capture.get(), &CaptureEngine::blockShown, [&] { ++drawn; });
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        const std::vector<int16_t> tone(2 * 4410, 8000);
        while (feeding && m_pulse.writeFrames(tone.data(), tone.size() / 2))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    form()->remote().HandleCommand("record");
    ASSERT_TRUE(state().Recording);
    form()->setWindowState(Qt::WindowMinimized);
    const QString timeWhenMinimised = form()->ui.LabTime->text();
    drawn = 0;
    const bool recorded =
        runEventsUntil([&] { return state().ElapsedSeconds >= 1.0f; }, std::chrono::seconds(15));
    EXPECT_TRUE(recorded);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(form()->ui.LabTime->text(), timeWhenMinimised);

    form()->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(drawn, 1); // at once, before the next block
    EXPECT_EQ(form()->ui.LabTime->text(),
              QString::fromStdString(m_windows->context.edition.elapsedText(state().ElapsedSeconds)));
    runEventsUntil([&] { return drawn >= 3; }, std::chrono::seconds(5));
    EXPECT_GE(drawn, 3);
    feeding = false;
    feeder.join();
    form()->remote().HandleCommand("stop");
    EXPECT_FALSE(state().Recording);
}

TEST_F(MainWindowRecordingTest, TransportCommandsUpdateOnlyTheLabels) {
    form()->TimerStatus.stop(); // the ticks are run by hand here
    form()->RefreshStatus();
    const QString source = form()->ui.LabSource_->text();
    ASSERT_EQ(source, "Test_Pipe_Source)");
    struct Command {
        const char* name;
        std::function<void()> run;
        bool recording;
    };
    const Command commands[] = {
        {"record", [this] { form()->remote().HandleCommand("record"); }, true},
        {"stop", [this] { form()->remote().HandleCommand("stop"); }, false},
        {"folder dialog",
         [this] {
             m_boxes.folder.clear();
             form()->ui.PMenu->findChild<QAction*>("PmenuFolder")->trigger();
         },
         false},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        // A volume change made elsewhere moves the knob at the next tick only.
        ASSERT_EQ(m_pulse.pactl({"set-source-volume", PrivatePulse::kSourceName, "50%"}).exitCode, 0);
        const bool blink = state().StatusBlink;
        const int knob = form()->ui.ImageVol->x();
        c.run();
        EXPECT_EQ(state().Recording, c.recording);
        EXPECT_EQ(form()->ui.LabStatus->text(),
                  QString::fromStdString(m_windows->context.transport->StatusWord()));
        EXPECT_EQ(state().StatusBlink, blink);
        EXPECT_EQ(form()->ui.ImageVol->x(), knob);
        EXPECT_EQ(form()->ui.LabSource_->text(), source);
    }
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
}

// A recording that went on in another file says which file of the recording it is, and why.
TEST_F(MainWindowRecordingTest, TheFileLabelSaysWhichFileOfTheRecordingItIs) {
    form()->TimerStatus.stop(); // the ticks are run by hand here
    form()->remote().HandleCommand("record");
    ASSERT_TRUE(state().Recording);
    form()->RefreshStatus();
    EXPECT_EQ(form()->ui.LabFile->text(), "record001.wav");
    EXPECT_TRUE(form()->ui.LabFile->toolTip().isEmpty());

    // What the transport sets when the first file reached the WAV format's limit.
    state().CurrentFile = m_out.file("record002.wav");
    state().FilePart = 2;
    state().PartReason = FilePartReason::WavLimit;
    form()->RefreshStatus();
    EXPECT_EQ(form()->ui.LabFile->text(), QString::fromUtf8("record002.wav（第 2 个文件）"));
    EXPECT_EQ(form()->ui.LabFile->toolTip(),
              QString::fromUtf8("WAV 文件最大为 4 GB，录音在下一个文件中继续"));
    form()->remote().HandleCommand("stop");
    EXPECT_TRUE(form()->ui.LabFile->toolTip().isEmpty());
}

// ---- keyboard and screen readers ----

namespace {

QAccessibleInterface* accessible(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w);
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

class MainWindowKeyboardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        form()->show();
        form()->activateWindow();
        ASSERT_TRUE(runEventsUntil([this] { return QApplication::activeWindow() == form(); }));
    }
    // Tab from the window's focus (or the window) and the widget it lands on.
    QWidget* tab(int key = Qt::Key_Tab) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : form();
        sendKey(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    }
    void tabTo(QWidget* target) {
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
            tab();
        ASSERT_EQ(QApplication::focusWidget(), target);
    }
};

} // namespace

TEST_F(MainWindowTest, ControlsTellScreenReadersTheirRoleNameAndValue) {
    form()->RefreshStatus();
    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        QString name;  // the start of the name
        QString value; // empty: none read out
    };
    const Form1Widgets& ui = form()->ui;
    const Case cases[] = {
        {ui.ImageRecord, QAccessible::Button, "录制", ""},
        {ui.ImagePause, QAccessible::Button, "暂停/恢复", ""},
        {ui.ImageStop, QAccessible::Button, "停止", ""},
        {ui.ImagePlay, QAccessible::Button, "播放", ""},
        {ui.ImageShowHide, QAccessible::Button, "显示/隐藏文件列表", ""},
        {ui.ImageClose, QAccessible::Button, "关闭", ""},
        {ui.LabTime, QAccessible::Clock, "录制时间 " + ui.LabTime->text(), ui.LabTime->text()},
        {ui.LabStatus, QAccessible::StatusBar, "程序状态 " + ui.LabStatus->text(), ui.LabStatus->text()},
        {ui.ImageVol, QAccessible::Slider, "录制音量", "100%"}, // the pipe source starts at 100 %
        {form()->findChild<QWidget*>("LevelMeter"), QAccessible::ProgressBar, "输入电平", ""},
        {form()->findChild<QWidget*>("Spectrum"), QAccessible::Graphic, "频谱", ""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.widget, nullptr);
        SCOPED_TRACE(c.widget->objectName().toStdString());
        QAccessibleInterface* a = accessible(c.widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_TRUE(a->text(QAccessible::Name).startsWith(c.name))
            << a->text(QAccessible::Name).toStdString();
        if (!c.value.isEmpty()) {
            EXPECT_EQ(a->text(QAccessible::Value), c.value);
        }
        EXPECT_FALSE(a->state().invisible);
    }
    // Every picture button has a name, and its hint (with its key) as the description.
    for (SkinButton* b : form()->findChildren<SkinButton*>()) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(accessible(b)->role(), QAccessible::Button);
        EXPECT_FALSE(accessible(b)->text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(accessible(ui.ImageStop)->text(QAccessible::Description), "停止 F9");
    // Shadows repeat their label and are not read out.
    for (QWidget* shadow : {static_cast<QWidget*>(ui.LabTime0), static_cast<QWidget*>(ui.LabStatus0)})
        EXPECT_TRUE(accessible(shadow)->state().invisible);
}

TEST_F(MainWindowTest, MeterAndSliderGiveTheirValuesThroughTheValueInterface) {
    QAccessibleValueInterface* meter =
        accessible(form()->findChild<QWidget*>("LevelMeter"))->valueInterface();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->minimumValue().toDouble(), 0);
    EXPECT_EQ(meter->maximumValue().toDouble(), 100);
    // The private source plays silence or a tone: whatever it is, the meter agrees with the block.
    const BlockValues& v = m_windows->context.capture->values();
    EXPECT_EQ(meter->currentValue().toDouble(),
              std::round(std::max(v.LeftPeak, v.RightPeak) * 100.0 / 32767));

    QAccessibleValueInterface* slider = accessible(form()->ui.ImageVol)->valueInterface();
    ASSERT_NE(slider, nullptr);
    struct Set {
        double percent;
        int knob;
        long pactl; // the source's volume as the server reports it
    };
    const Set sets[] = {{0, 26, 0}, {50, 91, 32768}, {100, 155, 65536}, {150, 155, 65536}, {-5, 26, 0}};
    for (const Set& s : sets) {
        SCOPED_TRACE(s.percent);
        slider->setCurrentValue(s.percent);
        EXPECT_EQ(form()->ui.ImageVol->x(), s.knob);
        EXPECT_NEAR(pactlVolume(m_pulse), s.pactl, 400);
        EXPECT_EQ(slider->currentValue().toDouble(), std::clamp(s.percent, 0.0, 100.0));
    }
}

TEST_F(MainWindowTest, ButtonPressedThroughItsAccessibleActionRunsAsAClick) {
    QAccessibleActionInterface* record = accessible(form()->ui.ImageRecord)->actionInterface();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->actionNames().contains(QAccessibleActionInterface::pressAction()));
    record->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(state().Recording); // the press runs once the reader has its answer
    ASSERT_TRUE(runEventsUntil([&] { return state().Recording; }));
    // While recording, Record is out of use and says so.
    EXPECT_TRUE(accessible(form()->ui.ImageRecord)->state().disabled);
    EXPECT_FALSE(accessible(form()->ui.ImageStop)->state().disabled);
    accessible(form()->ui.ImageStop)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(runEventsUntil([&] { return !state().Recording; }));
    EXPECT_FALSE(accessible(form()->ui.ImageRecord)->state().disabled);
    EXPECT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
}

TEST_F(MainWindowKeyboardTest, TabRunsThroughTheControlsInOrderBothWays) {
    const Form1Widgets& ui = form()->ui;
    QList<QWidget*> order = {ui.ImageRecord, ui.ImagePause, ui.ImageStop,    ui.ImagePlay,   ui.ImageShowHide,
                             ui.ImageVol,    ui.ImageBoost, ui.ImageControl, ui.ImageFolder, ui.ImageSetting,
                             ui.ImageHelp,   ui.ImageInfo,  ui.ImageMin,     ui.ImageClose};
    order.removeIf([](QWidget* w) { return !w->isVisible(); }); // the boost is the edition's
    tabTo(order.front());
    for (qsizetype i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->objectName().toStdString());
        EXPECT_EQ(tab(), order[i]);
    }
    EXPECT_EQ(tab(), order.front()) << "round again";
    EXPECT_EQ(tab(Qt::Key_Backtab), order.back());
}

TEST_F(MainWindowKeyboardTest, FocusedButtonShowsItsMarkAndActsOnSpaceAndEnter) {
    SkinButton* showHide = form()->ui.ImageShowHide;
    tabTo(showHide);
    EXPECT_TRUE(showHide->showsFocusMark());
    const QImage marked = showHide->grab().toImage();
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool acts;
    };
    const Press presses[] = {
        {Qt::Key_Space, Qt::NoModifier, true},     {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_Space, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},        {Qt::Key_Return, Qt::AltModifier, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << p.key << " " << p.modifiers);
        const bool listShown = settings().FileListVisible;
        sendKey(showHide, p.key, p.modifiers);
        EXPECT_EQ(settings().FileListVisible != listShown, p.acts);
    }
    // The mark is drawn over the picture only while the button has the focus.
    tab();
    EXPECT_FALSE(showHide->showsFocusMark());
    EXPECT_NE(showHide->grab().toImage(), marked);
}

TEST_F(MainWindowKeyboardTest, ButtonFocusedWithoutTheKeyboardShowsNoMarkAndIgnoresKeys) {
    SkinButton* showHide = form()->ui.ImageShowHide;
    const QImage unmarked = showHide->grab().toImage();
    showHide->setFocus(Qt::ActiveWindowFocusReason); // as the window's first activation does
    ASSERT_TRUE(showHide->hasFocus());
    EXPECT_FALSE(showHide->showsFocusMark());
    EXPECT_EQ(showHide->grab().toImage(), unmarked);
    const bool listShown = settings().FileListVisible;
    sendKey(showHide, Qt::Key_Space);
    EXPECT_EQ(settings().FileListVisible, listShown);
    // A click never takes the focus.
    showHide->clearFocus();
    sendMouse(showHide, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(showHide, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(showHide->hasFocus());
}

TEST_F(MainWindowKeyboardTest, SliderMovesWithTheArrowPageHomeAndEndKeys) {
    QLabel* knob = form()->ui.ImageVol;
    tabTo(knob);
    struct Step {
        int key;
        int knobX;
    };
    const Step steps[] = {{Qt::Key_Home, 26},     {Qt::Key_Right, 27}, {Qt::Key_Up, 28},
                          {Qt::Key_PageUp, 38},   {Qt::Key_Left, 37},  {Qt::Key_Down, 36},
                          {Qt::Key_PageDown, 26}, {Qt::Key_Left, 26},  {Qt::Key_End, 155},
                          {Qt::Key_Right, 155}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        sendKey(knob, s.key);
        EXPECT_EQ(knob->x(), s.knobX);
        EXPECT_NEAR(pactlVolume(m_pulse), std::lround(SliderMath::levelForKnob(s.knobX) * 65536), 400);
    }
}

// In threshold mode the handle in the level meter is a Tab stop after the level slider: the keys
// move it as the mouse's drag does, and a screen reader reads and sets the threshold level.
// Without the mode it is no stop at all.
TEST_F(MainWindowKeyboardTest, ThresholdHandleMovesFromTheKeyboardInThresholdMode) {
    auto* handle = form()->findChild<QWidget*>("ThresholdHandle");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isVisible());
    tabTo(form()->ui.ImageVol);
    EXPECT_EQ(tab(), form()->ui.ImageBoost);

    settings().ThresholdOn = true;
    settings().ThresholdLevel = 50;
    form()->RefreshStatus(); // the status tick notices the mode
    ASSERT_TRUE(handle->isVisible());
    tabTo(form()->ui.ImageVol);
    ASSERT_EQ(tab(), handle);
    struct Step {
        int key;
        int markerX;
    };
    const int start = form()->thresholdMarkerX();
    const Step steps[] = {{Qt::Key_Right, start + 1}, {Qt::Key_PageDown, start - 9},
                          {Qt::Key_Home, 14},         {Qt::Key_Left, 14},
                          {Qt::Key_End, 360},         {Qt::Key_Up, 360}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        sendKey(handle, s.key);
        EXPECT_EQ(form()->thresholdMarkerX(), s.markerX);
        EXPECT_NEAR(settings().ThresholdLevel, (s.markerX - 14) * 100.0f / 346, 0.01f);
        EXPECT_EQ(handle->x(), 14 + s.markerX - 3); // over the handle the mouse drags
    }
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(handle);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Slider);
    EXPECT_EQ(access->text(QAccessible::Name), "阈值电平");
    access->valueInterface()->setCurrentValue(25.0);
    EXPECT_NEAR(settings().ThresholdLevel, 25.0f, 0.3f);
    EXPECT_NEAR(access->valueInterface()->currentValue().toDouble(), 25.0, 0.3);
}

TEST_F(MainWindowKeyboardTest, PopupMenuOpensWithTheMenuKeyAndShiftF10) {
    struct Press {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    const Press presses[] = {{Qt::Key_Menu, Qt::NoModifier, true},
                             {Qt::Key_F10, Qt::ShiftModifier, true},
                             {Qt::Key_F10, Qt::NoModifier, false}};
    for (QWidget* focus : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(form()->ui.ImageStop)}) {
        if (focus) tabTo(focus);
        for (const Press& p : presses) {
            SCOPED_TRACE(testing::Message() << p.key << (focus ? " on Stop" : " on the window"));
            sendKey(QApplication::focusWidget() ? QApplication::focusWidget() : form(), p.key, p.modifiers);
            EXPECT_EQ(form()->ui.PMenu->isVisible(), p.opens);
            form()->ui.PMenu->hide();
        }
    }
}
