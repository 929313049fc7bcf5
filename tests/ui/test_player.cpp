// The player window inside the real program, offscreen, over a private PulseAudio daemon whose null
// sink is the default output: opening from the main window, the timers' display, the knobs, the
// buttons and keys, the end of a file, a file beyond 2^31 bytes of PCM and a file that cannot play,
// and the window driven from the keyboard and read by a screen reader.
#include "app/Main.h"
#include "app/Windows.h"
#include "files/Filelist.h"
#include "player/Player.h"
#include "player/PlayerTimeText.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ToneFiles.h"
#include "tests/support/Wait.h"
#include "ui/ContrastPreference.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"
#include "ui/SkinPalette.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

// The control Tab moves to from w: the next in the focus chain that takes focus by Tab.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) return next;
    return nullptr;
}

constexpr int64_t kBytesPerSecond = 44100 * 4;

void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* button) {
    sendMouse(button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
}

// Drags a knob by dx pixels: press at x = 5 inside it, move, release.
void drag(QWidget* knob, int dx, bool release = true) {
    sendMouse(knob, QEvent::MouseButtonPress, {5, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(knob, QEvent::MouseMove, {5 + dx, 10}, Qt::NoButton, Qt::LeftButton);
    if (release) sendMouse(knob, QEvent::MouseButtonRelease, {5 + dx, 10}, Qt::LeftButton, Qt::NoButton);
}

void key(QWidget* target, int code) {
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication("ui_test_player");
        ASSERT_TRUE(m_pulse.started()) << m_pulse.error();
        m_boxes.start();
        static char name[] = "velqoron";
        static char* argv[] = {name, nullptr};
        m_windows = std::make_unique<Windows>(1, argv);
        const std::string ini = m_dir.file("velqoron.ini");
        m_windows->context.settingsLocation = {ini, ini};
        std::ofstream(ini) << "[Settings]\nVolume=100\nFolder=" << m_dir.path() << "\n";
        m_windows->createAll();
        ASSERT_TRUE(m_boxes.messages.isEmpty()) << m_boxes.messages.join("; ").toStdString();
    }
    void TearDown() override {
        m_windows.reset();
        m_boxes.stop();
    }

    std::string tone(const std::string& name, double seconds) {
        const std::string path = m_dir.file(name);
        EXPECT_EQ(makeToneFile(path, {seconds, 1000, 0.5, 44100, 2}), "");
        return path;
    }
    // The main window's Play button with `CurrentFile` set.
    void playFromMainWindow(const std::string& path) {
        state().CurrentFile = path;
        click(main()->ui.ImagePlay);
    }
    bool knobMoved() { return player()->ImagePP->x() > TFormPlayer::kPosLeft; }

    TForm1* main() { return m_windows->Form1.get(); }
    TFormPlayer* player() { return m_windows->FormPlayer.get(); }
    RecorderStateData& state() { return m_windows->context.RecorderState; }
    AppSettingsData& settings() { return m_windows->context.AppSettings; }

    PrivatePulse m_pulse;
    TempDir m_dir{"tessivox-player"};
    MessageBoxAnswerer m_boxes;
    std::unique_ptr<Windows> m_windows;
};

// The contrast ratio of two colours as readers of a screen need it (1:1 to 21:1).
double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where the desktop asks for high contrast, the length's caption and the properties line are
// readable on the skin; otherwise they keep the skin's colours.
TEST_F(PlayerTest, HighContrastMakesTheCaptionAndThePropertiesReadable) {
    QLabel* caption = player()->LabLength;
    QLabel* properties = player()->findChild<QLabel*>("LabProp");
    ASSERT_NE(properties, nullptr);
    const auto textOf = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    const QColor skinCaption = textOf(caption), skinProperties = textOf(properties);
    EXPECT_LT(contrastRatio(skinCaption, kSkinBackColor), 2.0);

    ASSERT_NE(m_windows->Contrast, nullptr);
    emit m_windows->Contrast->changed(true);
    EXPECT_GE(contrastRatio(textOf(caption), kSkinBackColor), 7.0);
    EXPECT_GE(contrastRatio(textOf(properties), kSkinBackColor), 7.0);
    emit m_windows->Contrast->changed(false);
    EXPECT_EQ(textOf(caption), skinCaption);
    EXPECT_EQ(textOf(properties), skinProperties);
}

} // namespace

TEST_F(PlayerTest, PlaysFromTheMainWindowToTheEndAndPlaysAgain) {
    // A player not yet opened runs no timers: it would wake the window thread for nothing.
    EXPECT_FALSE(player()->Timer1.isActive() || player()->TimerStatus.isActive());
    playFromMainWindow(tone("tone.wav", 3));
    EXPECT_TRUE(player()->isVisible());
    EXPECT_TRUE(player()->Timer1.isActive() && player()->TimerStatus.isActive());
    EXPECT_TRUE(state().PlayerOpen);
    EXPECT_FALSE(main()->isEnabled());
    EXPECT_EQ(player()->pos(), main()->pos() + QPoint(35, 15));
    EXPECT_EQ(player()->size(), QSize(332, 269));
    EXPECT_EQ(player()->LabTotalTime->text(), "00:00:03");
    EXPECT_EQ(player()->LabFile->text(), "tone.wav");
    EXPECT_TRUE(state().Playing);

    // The position advances on the knob and in the time; the spectrum shows bars.
    ASSERT_TRUE(runEventsUntil([&] {
        const QString time = player()->LabTime->text();
        return (time == "00:00:01" || time == "00:00:02") && knobMoved();
    }));
    const QImage& screen = player()->PaintScreen->image;
    bool bars = false;
    for (int y = 0; y < 108 && !bars; ++y)
        for (int x = 5; x < 279 && !bars; ++x)
            bars = screen.pixelColor(x, y) == QColor(165, 195, 255);
    EXPECT_TRUE(bars);

    // The end: knob back at the left, "00:00:00", not playing, the window still open.
    ASSERT_TRUE(runEventsUntil([&] { return !state().Playing; }));
    EXPECT_EQ(player()->ImagePP->x(), TFormPlayer::kPosLeft);
    EXPECT_EQ(player()->ImagePos->width(), 0);
    EXPECT_EQ(player()->LabTime->text(), "00:00:00");
    EXPECT_TRUE(player()->isVisible());

    // Play starts the same file again from its beginning.
    const Stopwatch sincePlay;
    click(player()->ImagePlay);
    EXPECT_TRUE(state().Playing);
    EXPECT_EQ(player()->stream()->isActive(), kPlaybackPlaying);
    EXPECT_LE(player()->stream()->positionBytes(),
              kBytesPerSecond * (sincePlay.seconds() + kServerClockSlack));
    ASSERT_TRUE(runEventsUntil([&] { return knobMoved(); }));
}

TEST_F(PlayerTest, PauseShowsPauseOnTheMainWindowAndEscapeClosesUnpaused) {
    playFromMainWindow(tone("tone.wav", 5));
    ASSERT_TRUE(runEventsUntil([&] { return knobMoved(); }));
    click(player()->ImagePause);
    EXPECT_TRUE(state().Paused);
    EXPECT_EQ(player()->stream()->isActive(), kPlaybackPaused);
    main()->RefreshStatus();
    EXPECT_EQ(main()->ui.LabStatus->text(), "Pause");

    click(player()->ImagePause);
    EXPECT_FALSE(state().Paused);
    EXPECT_EQ(player()->stream()->isActive(), kPlaybackPlaying);
    main()->RefreshStatus();
    EXPECT_NE(main()->ui.LabStatus->text(), "Pause");

    // Stop keeps the window; the next tick resets the display.
    click(player()->ImageStop);
    EXPECT_EQ(player()->stream()->isActive(), kPlaybackStopped);
    ASSERT_TRUE(runEventsUntil([&] { return !state().Playing; }));
    EXPECT_EQ(player()->LabTime->text(), "00:00:00");

    click(player()->ImagePause); // paused again, then closed by Esc
    EXPECT_TRUE(state().Paused);
    key(player(), Qt::Key_Escape);
    EXPECT_FALSE(player()->isVisible());
    EXPECT_FALSE(state().Paused);
    EXPECT_FALSE(state().PlayerOpen);
    EXPECT_TRUE(main()->isEnabled());
    EXPECT_EQ(player()->stream(), nullptr);
    EXPECT_FALSE(player()->Timer1.isActive() || player()->TimerStatus.isActive());
}

TEST_F(PlayerTest, PositionKnobSeeksWhereItStandsAndStopsAtItsBounds) {
    playFromMainWindow(tone("long.wav", 10));
    ASSERT_TRUE(runEventsUntil([&] { return knobMoved(); }));
    PlaybackStream* stream = player()->stream();
    const int64_t length = stream->lengthBytes();
    ASSERT_EQ(length, 10 * 44100 * 4);

    // Dragged past either end, the knob stops at the bound.
    drag(player()->ImagePP, -400, false);
    EXPECT_EQ(player()->ImagePP->x(), TFormPlayer::kPosLeft);
    EXPECT_EQ(player()->pendingSeek(), 0);
    EXPECT_EQ(m_windows->FormHint->LabHint->text(), "Position - 00:00:00");
    sendMouse(player()->ImagePP, QEvent::MouseMove, {5 + 400, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(player()->ImagePP->x(), TFormPlayer::kPosRight);
    EXPECT_EQ(player()->pendingSeek(), length);

    // Half-way along the track is half the length.
    const int half = (TFormPlayer::kPosLeft + TFormPlayer::kPosRight) / 2;
    sendMouse(player()->ImagePP, QEvent::MouseMove, {5 + half - TFormPlayer::kPosRight, 10}, Qt::NoButton,
              Qt::LeftButton);
    EXPECT_EQ(player()->ImagePP->x(), half);
    EXPECT_EQ(player()->pendingSeek(), length / 2);
    EXPECT_EQ(m_windows->FormHint->LabHint->text(), "Position - 00:00:05");
    // The whole time fits in the hint window.
    EXPECT_LE(m_windows->FormHint->LabHint->geometry().right(), m_windows->FormHint->width());
    EXPECT_LE(QFontMetrics(m_windows->FormHint->LabHint->font()).horizontalAdvance("Position - 00:03:19"),
              m_windows->FormHint->width());
    sendMouse(player()->ImagePP, QEvent::MouseButtonRelease, {5, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(player()->pendingSeek(), -1);
    EXPECT_EQ(stream->positionBytes(), length / 2);
    // Playing goes on from there: the time passes 6 s (any later second counts on a slow machine).
    ASSERT_TRUE(runEventsUntil([&] {
        const QString time = player()->LabTime->text();
        return time >= "00:00:06" && time <= "00:00:09";
    }));
    EXPECT_GE(player()->ImagePP->x(), half);

    // Released while paused: the position moves and playback stays paused.
    click(player()->ImagePause);
    drag(player()->ImagePP, -40);
    EXPECT_EQ(player()->stream()->isActive(), kPlaybackPaused);
    EXPECT_TRUE(state().Paused);
    const int64_t target = player()->stream()->positionBytes();
    EXPECT_LT(target, length / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(player()->stream()->positionBytes(), target);

    // Pressed and released without moving: seeks to the position read at the press.
    click(player()->ImagePause);
    sendMouse(player()->ImagePP, QEvent::MouseButtonPress, {5, 10}, Qt::LeftButton, Qt::LeftButton);
    const int64_t atPress = player()->pendingSeek();
    EXPECT_GE(atPress, target);
    const Stopwatch sinceRelease;
    sendMouse(player()->ImagePP, QEvent::MouseButtonRelease, {5, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_GE(player()->stream()->positionBytes(), atPress - 4);
    EXPECT_LE(player()->stream()->positionBytes(),
              atPress + kBytesPerSecond * (sinceRelease.seconds() + kServerClockSlack));
}

TEST_F(PlayerTest, VolumeKnobRunsFromSilentToFullAndIsKept) {
    playFromMainWindow(tone("tone.wav", 3));
    EXPECT_EQ(player()->ImagePV->x(), TFormPlayer::kVolRight); // Volume=100 in the settings
    drag(player()->ImagePV, -500);
    EXPECT_EQ(player()->ImagePV->x(), TFormPlayer::kVolLeft);
    EXPECT_EQ(settings().PlayerVolume, 0.0f);
    EXPECT_EQ(player()->ImageVol->width(), TFormPlayer::kVolLeft - 211 < 0 ? 0 : TFormPlayer::kVolLeft - 211);
    drag(player()->ImagePV, 43);
    EXPECT_EQ(player()->ImagePV->x(), TFormPlayer::kVolLeft + 43);
    EXPECT_FLOAT_EQ(settings().PlayerVolume, 0.5f);
    drag(player()->ImagePV, 500);
    EXPECT_EQ(player()->ImagePV->x(), TFormPlayer::kVolRight);
    EXPECT_EQ(settings().PlayerVolume, 1.0f);
    EXPECT_EQ(player()->ImageVol->width(), TFormPlayer::kVolRight - 211);
}

TEST_F(PlayerTest, FileBeyondTwoGigabytesShowsItsLengthAndSeeksNearItsEnd) {
    // 3.5 hours of 48 kHz stereo: 2 419 200 000 bytes of PCM, more than 2^31.
    const std::string path = m_dir.file("long.wav");
    ASSERT_TRUE(makeSparseWav(path, 48000, 2, 12600u * 48000u * 4u));
    playFromMainWindow(path);
    EXPECT_EQ(player()->LabTotalTime->text(), "03:30:00");
    drag(player()->ImagePP, 157, false);
    EXPECT_EQ(player()->ImagePP->x(), TFormPlayer::kPosRight - 1);
    const int64_t expected = std::llround(157 * (2419200000.0 / 158));
    EXPECT_EQ(player()->pendingSeek(), expected);
    sendMouse(player()->ImagePP, QEvent::MouseButtonRelease, {5, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(player()->stream()->positionBytes(), expected / 4 * 4);
    ASSERT_TRUE(runEventsUntil([&] { return player()->LabTime->text().startsWith("03:28:4"); }));
    EXPECT_GE(player()->ImagePP->x(), TFormPlayer::kPosRight - 1);
    m_windows.reset(); // closes the stream before the file goes
    std::filesystem::remove(path);
}

TEST_F(PlayerTest, FileThatCannotPlayShowsZeroAndNothingPlays) {
    const std::string path = m_dir.file("broken.mp3");
    std::ofstream(path) << "this is no audio\n";
    playFromMainWindow(path);
    EXPECT_TRUE(player()->isVisible());
    EXPECT_EQ(player()->stream(), nullptr);
    EXPECT_EQ(player()->LabTotalTime->text(), "00:00:00");
    EXPECT_FALSE(player()->LabTotalTime->toolTip().isEmpty());
    ASSERT_TRUE(runEventsUntil([&] { return !state().Playing; }));
    click(player()->ImagePlay);
    click(player()->ImagePause);
    click(player()->ImageStop);
    EXPECT_EQ(player()->LabTime->text(), "00:00:00");
    EXPECT_TRUE(m_boxes.messages.isEmpty());
}

// An MP3 cut short states its whole length in its encoder's tag; the player shows, as the list
// does, the length of the frames it holds, which is what is heard.
TEST_F(PlayerTest, Mp3CutShortShowsTheLengthThatIsHeardAsTheListDoes) {
    const std::string whole = tone("whole.mp3", 8);
    const std::string cut = m_dir.file("cut.mp3");
    std::filesystem::copy_file(whole, cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
    settings().Folder = m_dir.path();
    m_windows->Form2->RefreshFileList();
    std::string listed;
    for (const auto& entry : m_windows->Form2->model().entries())
        if (entry.name == "cut.mp3") listed = entry.duration;
    EXPECT_EQ(listed, "0:00:04");
    playFromMainWindow(cut);
    EXPECT_EQ(player()->LabTotalTime->text(), "00:00:04");
}

TEST_F(PlayerTest, FilePictureIsThatOfTheFilesKind) {
    const struct {
        const char* name;
        const char* picture;
    } cases[] = {
        {"a.mp3", "ImageMP3"}, {"b.ogg", "ImageOgg"}, {"c.flac", "ImageFlac"}, {"d.wav", "ImageWav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playFromMainWindow(tone(c.name, 0.5));
        EXPECT_EQ(player()->ImageFileProp->pixmap().toImage(), Form4().pixmap(c.picture).toImage());
        key(player(), Qt::Key_Escape);
    }
}

TEST_F(PlayerTest, FileLineCutsLongNamesAndFitsTheSummaryAfterShortOnes) {
    player()->setPropertiesText("128 kbit/s, 44100 Hz, Stereo, and much more text here");
    const std::string shortName = tone("a.wav", 0.5);
    playFromMainWindow(shortName);
    const QFontMetrics fm(player()->font());
    EXPECT_EQ(player()->LabFile->text(), "a.wav");
    EXPECT_TRUE(player()->LabProp->text().startsWith("  [128 kbit/s"));
    EXPECT_LE(fm.horizontalAdvance(player()->LabFile->text()) +
                  fm.horizontalAdvance(player()->LabProp->text()),
              260);
    EXPECT_EQ(player()->LabProp->x(), player()->LabFile->x() + fm.horizontalAdvance("a.wav"));

    const std::string longName = tone(std::string(60, 'n') + ".wav", 0.5);
    state().CurrentFile = longName;
    key(player(), Qt::Key_Return); // Enter reopens and plays the current file
    EXPECT_TRUE(player()->LabProp->text().isEmpty());
    EXPECT_LE(fm.horizontalAdvance(player()->LabFile->text()), 260);
    EXPECT_TRUE(std::string(60, 'n').starts_with(player()->LabFile->text().toStdString()));

    // Delete closes the player, then runs the file list's delete operation.
    bool deleted = false;
    QObject::connect(player(), &TFormPlayer::deleteRequested, [&] { deleted = !player()->isVisible(); });
    key(player(), Qt::Key_Delete);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(state().PlayerOpen);
}

// The player without a mouse: Tab goes Play, Pause, Stop, position, volume, the two close
// buttons; the knobs move with the keys and through a screen reader's value interface, which
// reads their names and values; the labels tell their name and text.
TEST_F(PlayerTest, KnobsWorkFromTheKeyboardAndTellAScreenReaderTheirValues) {
    playFromMainWindow(tone("long.wav", 10));
    ASSERT_TRUE(runEventsUntil([&] { return knobMoved(); }));
    TFormPlayer* p = player();

    std::vector<QWidget*> order{p->ImagePlay, p->ImagePause,  p->ImageStop, p->ImagePP,
                                p->ImagePV,   p->ImageCloseP, p->ImageClose};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();

    const struct {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    } described[] = {
        {p->ImagePP, QAccessible::Slider, "播放位置"},
        {p->ImagePV, QAccessible::Slider, "播放音量"},
        {p->LabFile, QAccessible::StaticText, "文件"},
        {p->LabTotalTime, QAccessible::StaticText, "文件长度"},
        {p->LabTime, QAccessible::StaticText, "播放位置"},
    };
    for (const auto& c : described) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->role(), c.role) << c.widget->objectName().toStdString();
        EXPECT_TRUE(access->text(QAccessible::Name).startsWith(c.name))
            << access->text(QAccessible::Name).toStdString();
    }
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(p->LabFile)->text(QAccessible::Name).contains("long.wav"));

    // Volume: End, Home, arrows and Page keys, then a screen reader sets 50 %.
    const struct {
        int key;
        int knobX;
    } volumeKeys[] = {
        {Qt::Key_Home, TFormPlayer::kVolLeft},        {Qt::Key_Right, TFormPlayer::kVolLeft + 1},
        {Qt::Key_PageUp, TFormPlayer::kVolLeft + 11}, {Qt::Key_Down, TFormPlayer::kVolLeft + 10},
        {Qt::Key_End, TFormPlayer::kVolRight},        {Qt::Key_Right, TFormPlayer::kVolRight}};
    for (const auto& c : volumeKeys) {
        key(p->ImagePV, c.key);
        EXPECT_EQ(p->ImagePV->x(), c.knobX) << c.key;
    }
    EXPECT_EQ(settings().PlayerVolume, 1.0f);
    QAccessibleInterface* volume = QAccessible::queryAccessibleInterface(p->ImagePV);
    volume->valueInterface()->setCurrentValue(50.0);
    EXPECT_NEAR(settings().PlayerVolume, 0.5f, 0.01f);
    EXPECT_NEAR(volume->valueInterface()->currentValue().toDouble(), 50.0, 1.0);

    // Position: Home seeks to the start, End to the end; half-way through the value interface.
    click(p->ImagePause);
    key(p->ImagePP, Qt::Key_Home);
    EXPECT_EQ(p->ImagePP->x(), TFormPlayer::kPosLeft);
    EXPECT_EQ(p->stream()->positionBytes(), 0);
    QAccessibleInterface* position = QAccessible::queryAccessibleInterface(p->ImagePP);
    position->valueInterface()->setCurrentValue(50.0);
    EXPECT_EQ(p->ImagePP->x(), (TFormPlayer::kPosLeft + TFormPlayer::kPosRight) / 2);
    EXPECT_NEAR(static_cast<double>(p->stream()->positionBytes()), 5.0 * kBytesPerSecond,
                0.05 * kBytesPerSecond);
    EXPECT_TRUE(position->text(QAccessible::Value).contains("00:00:05"))
        << position->text(QAccessible::Value).toStdString();
    key(p->ImagePP, Qt::Key_PageDown);
    EXPECT_EQ(p->ImagePP->x(), (TFormPlayer::kPosLeft + TFormPlayer::kPosRight) / 2 - 10);
    EXPECT_TRUE(state().Paused); // keys seek, they never start playback
}
