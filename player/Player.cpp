/*
 * Builds and runs the player window for the current file. createControls lays out the spectrum
 * screen, the file line, the two knob tracks and the skin buttons, and describeControls gives them
 * screen-reader names and a tab order. OpenAndPlay opens a stream through the injected opener,
 * spreads its byte length over the 158-pixel position track and starts it. While the window shows,
 * Timer1 draws the spectrum and TimerStatus moves the knob and time text from the stream's
 * position. Knob input comes through eventFilter; a position drag only records m_pendingSeek,
 * which pauses those tick moves until the release applies it.
 */
#include "player/Player.h"

#include "player/PlayerTimeText.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"

#include "app/QtText.h"
#include "engine/OutputFormats.h"
#include "ui/NamedWidget.h"
#include "ui/SkinAccess.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Colours of the empty tracks, the filled bars, the frame lines, and the two texts when high
// contrast is not asked for.
const QColor kTrackColor(30, 38, 42);
const QColor kFilledColor(110, 145, 230);
const QColor kFrameColor(95, 115, 122);
const QColor kPropertiesColor(0, 90, 0);
const QColor kLengthCaptionColor(0, 0, 128);
// Both stand out from the skin's background by more than 7:1 where the desktop asks for it.
const QColor kHighContrastProperties(200, 255, 200);
const QColor kHighContrastLengthCaption(255, 255, 255);
constexpr int kTextWidth = 260; // room for the file name and its properties summary
// The position hint's words: short enough that the time fits in the 137-pixel hint window.
const QString kPositionHint = QStringLiteral("Position - ");

// A filled bar is a label painting a solid background; placePositionKnob and placeVolumeKnob
// resize its width so it reaches the knob.
QLabel* makeBar(QWidget* parent, const char* name, QRect rect) {
    auto* bar = new QLabel(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, kFilledColor);
    bar->setPalette(p);
    bar->setGeometry(rect);
    return bar;
}

// Only the WindowText role of the label's palette changes, so its other colours stay as they were.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

// While the image is null the box shows the skin background instead of the spectrum.
void SpectrumScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image.isNull())
        p.fillRect(rect(), kSkinBackColor);
    else
        p.drawImage(0, 0, image);
}

TFormPlayer::TFormPlayer(
    AppSettingsData& settings, const RecorderStateData& state, PlayerState& own, Transport& transport,
    std::function<std::unique_ptr<PlaybackStream>(const std::string&, Result&)> openPlayback,
    QWidget* mainWindow, TFormHint* hint)
    : SkinWindow("FormPlayer", QSize(333, 270), Qt::WindowStaysOnTopHint), m_settings(settings),
      m_state(state), m_own(own), m_transport(transport), m_main(mainWindow), m_hint(hint),
      m_openPlayback(std::move(openPlayback)) {
    setWindowTitle(QCoreApplication::translate("TFormPlayer", "播放器"));
    setFont(skinFont(12));
    setMouseTracking(true);
    // The client area is the background picture less one pixel each way.
    setFixedSize(332, 269);
    createControls();
    // A negative or NaN volume fails the >= test and becomes 0, and the next line caps it at 1.
    // This keeps the knob inside its track: volume 0.5 over 1/86 per pixel gives 43, so x is 251.
    if (!(m_settings.PlayerVolume >= 0.0f)) m_settings.PlayerVolume = 0.0f; // also a NaN
    m_settings.PlayerVolume = std::min(m_settings.PlayerVolume, 1.0f);
    placeVolumeKnob(static_cast<int>(std::nearbyint(m_settings.PlayerVolume / m_volPerPixel)) + kVolLeft);

    // Both timers get only their intervals here; showEvent starts them and ClosePlayer stops them.
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&TimerStatus, &QTimer::timeout, this, [this] { TimerStatusTimer(); });
    // The timers run only while the player is open: closing it ends its stream, and a hidden
    // player would otherwise wake the window thread 40 times a second for nothing.
    Timer1.setInterval(33);
    TimerStatus.setInterval(m_edition->features.playerPositionTickMs);
}

TFormPlayer::~TFormPlayer() = default;

// Places every child at fixed client coordinates that match the painted skin. The screen's image
// starts from Spectrum's back buffer, and Timer1 draws into it.
void TFormPlayer::createControls() {
    PaintScreen = new SpectrumScreen(this);
    PaintScreen->setObjectName("PaintScreen");
    PaintScreen->setGeometry(24, 62, 279, 111);
    PaintScreen->image = Spectrum.BackBuffer;

    const QFont font12 = skinFont(12), font13 = skinFont(13);
    ImageFileProp = skinLabel(this, "ImageFileProp", {28, 34}, font12,
                              QCoreApplication::translate("TFormPlayer", "文件属性"));
    ImageFileProp->setPixmap(Form4().pixmap("ImageWav"));
    ImageFileProp->setFixedSize(15, 19);
    ImageFileProp->setScaledContents(true);
    LabFile =
        skinLabel(this, "LabFile", {44, 35}, font12, QCoreApplication::translate("TFormPlayer", "文件属性"));
    LabProp =
        skinLabel(this, "LabProp", {210, 35}, font12, QCoreApplication::translate("TFormPlayer", "文件属性"));
    setTextColour(LabProp, kPropertiesColor);

    // The position bar starts with zero width at the track's left. The volume bar spans the whole
    // 83-pixel volume track until the knob is placed.
    ImagePos = makeBar(this, "ImagePos", {24, 193, 0, 5});
    ImageVol = makeBar(this, "ImageVol", {211, 193, 83, 5});
    ImagePP = skinLabel(this, "ImagePP", {kPosRight, 185}, font12);
    ImagePV = skinLabel(this, "ImagePV", {kVolRight, 185}, font12,
                        QCoreApplication::translate("TFormPlayer", "播放音量"));
    // Both knobs use the event filter, so eventFilter receives their mouse, key and focus events.
    for (QLabel* knob : {ImagePP, ImagePV}) {
        knob->setPixmap(Form4().pixmap("ImageHandle1"));
        knob->setFixedSize(11, 21);
        knob->setMouseTracking(true);
        knob->installEventFilter(this);
    }
    // The tracks are filtered too, so a move over them puts back the normal pictures.
    ImagePos->setMouseTracking(true);
    ImagePos->installEventFilter(this);
    ImageVol->setMouseTracking(true);
    ImageVol->installEventFilter(this);

    // Each button's pictures are its name plus '1' (normal) and '2' (hover). The hint text is both
    // its tooltip and its accessible name.
    const auto button = [this](const char* name, const char* picture, QPoint pos, const QString& hint,
                               std::function<void()> action) {
        auto* b = new SkinButton(this, QString(picture) + '1', QString(picture) + '2');
        b->setObjectName(QLatin1String(name));
        b->move(pos);
        b->setToolTip(hint);
        b->setAccessName(hint);
        b->setAction(std::move(action));
        return b;
    };
    ImagePlay = button("ImagePlay", "ImagePlay", {18, 210},
                       QCoreApplication::translate("TFormPlayer", "播放"), [this] { ImagePlayMouseUp(); });
    ImagePause =
        button("ImagePause", "ImagePause", {56, 210}, QCoreApplication::translate("TFormPlayer", "暂停/继续"),
               [this] { ImagePauseMouseUp(); });
    ImageStop = button("ImageStop", "ImageStop", {92, 210},
                       QCoreApplication::translate("TFormPlayer", "停止"), [this] { ImageStopMouseUp(); });
    // Both close buttons clear the paused flag and close, and close then runs closeEvent and
    // ClosePlayer.
    ImageCloseP = button("ImageCloseP", "ImageCloseP", {285, 210},
                         QCoreApplication::translate("TFormPlayer", "关闭"), [this] {
                             m_transport.SetPlayerPaused(false);
                             close();
                         });
    ImageClose = button("ImageClose", "ImageClose", {308, 6},
                        QCoreApplication::translate("TFormPlayer", "关闭"), [this] {
                            m_transport.SetPlayerPaused(false);
                            close();
                        });

    LabLength = skinLabel(this, "LabLength", {32, 244}, font13);
    LabLength->setText(QCoreApplication::translate("TFormPlayer", "持续时间:"));
    setTextColour(LabLength, kLengthCaptionColor);
    LabTotalTime = skinLabel(this, "LabTotalTime", {90, 244}, font13,
                             QCoreApplication::translate("TFormPlayer", "文件长度"));
    // Fixed sizes keep the labels from resizing as the time text changes.
    LabTotalTime->setFixedSize(50, 16);
    LabTotalTime->setText("00:00:00");
    LabTime = skinLabel(this, "LabTime", {237, 244}, font13,
                        QCoreApplication::translate("TFormPlayer", "播放位置"));
    LabTime->setFixedSize(50, 16);
    LabTime->setText("00:00:00");
    // Needs every control created above, since it names them and links them into the tab order.
    describeControls();
}

// What a screen reader is told of the window, and the keyboard's way to the two knobs: after
// the buttons, Tab reaches the position and the volume; the arrows move a knob by a pixel, Page
// Up and Down by ten, Home and End to the ends, as the main window's level knob does.
void TFormPlayer::describeControls() {
    // The value text is read from the label each time it is asked for, so a screen reader hears
    // the current text.
    const auto labelAccess = [](QLabel* label, const QString& name) {
        SkinAccess access;
        access.name = name;
        access.valueText = [label] { return label->text(); };
        setSkinAccess(label, std::move(access));
    };
    labelAccess(LabFile, QCoreApplication::translate("TFormPlayer", "文件"));
    labelAccess(LabProp, QCoreApplication::translate("TFormPlayer", "文件属性"));
    labelAccess(LabTotalTime, QCoreApplication::translate("TFormPlayer", "文件长度"));
    labelAccess(LabTime, QCoreApplication::translate("TFormPlayer", "播放位置"));
    // The caption in front of the length, the file's picture and the tracks repeat other controls.
    setSkinAccess(PaintScreen, QAccessible::Graphic, QCoreApplication::translate("TFormPlayer", "频谱"));
    for (QWidget* w : {static_cast<QWidget*>(LabLength), static_cast<QWidget*>(ImageFileProp),
                       static_cast<QWidget*>(ImagePos), static_cast<QWidget*>(ImageVol)})
        hideFromScreenReaders(w);

    SkinAccess position;
    position.role = QAccessible::Slider;
    position.name = QCoreApplication::translate("TFormPlayer", "播放位置");
    // Its value is the share of the file played, in percent; what is read out is the time.
    position.value = [this] {
        return std::round(100.0 * (ImagePP->x() - kPosLeft) / (kPosRight - kPosLeft));
    };
    position.valueText = [this] { return qs(PlayerTimeText(knobSeconds())); };
    // Does nothing without a stream or for a zero-length file. A request for 25 percent gives
    // lround(39.5) = 40, so the knob goes to x 64.
    position.setValue = [this](double percent) {
        if (m_stream && m_bytesPerPixel > 0)
            seekToKnob(kPosLeft + static_cast<int>(std::lround(percent / 100.0 * (kPosRight - kPosLeft))));
    };
    setSkinAccess(ImagePP, std::move(position));

    SkinAccess volume;
    volume.role = QAccessible::Slider;
    volume.name = QCoreApplication::translate("TFormPlayer", "播放音量");
    volume.value = [this] { return std::round(m_settings.PlayerVolume * 100.0); };
    volume.valueText = [this] { return QString("%1%").arg(std::round(m_settings.PlayerVolume * 100.0)); };
    // A request for 50 percent gives 0.5 / (1/86) = 43 pixels, so the knob goes to x 251.
    volume.setValue = [this](double percent) {
        setVolumeKnob(kVolLeft + static_cast<int>(std::lround(percent / 100.0 / m_volPerPixel)));
    };
    setSkinAccess(ImagePV, std::move(volume));

    // Tab focus only, so clicking a knob to drag it does not give it focus.
    for (QLabel* knob : {ImagePP, ImagePV})
        knob->setFocusPolicy(Qt::TabFocus);
    setTabOrder(ImagePlay, ImagePause);
    setTabOrder(ImagePause, ImageStop);
    setTabOrder(ImageStop, ImagePP);
    setTabOrder(ImagePP, ImagePV);
    setTabOrder(ImagePV, ImageCloseP);
    setTabOrder(ImageCloseP, ImageClose);
}

// The knob's pixel offset times bytes per pixel gives a byte position, and the stream turns it
// into seconds. With 10000 bytes per pixel, a knob at x 103 is at byte 790000.
double TFormPlayer::knobSeconds() const {
    if (!m_stream || m_bytesPerPixel <= 0) return 0;
    return m_stream->bytesToSeconds(std::llround((ImagePP->x() - kPosLeft) * m_bytesPerPixel));
}

// placePositionKnob clamps x, so the seek and the announced percent both come from where the knob
// actually stands, not from the argument.
void TFormPlayer::seekToKnob(int x) {
    placePositionKnob(x);
    if (m_stream) m_stream->setPosition(std::llround((ImagePP->x() - kPosLeft) * m_bytesPerPixel));
    QAccessibleValueChangeEvent changed(
        ImagePP, std::round(100.0 * (ImagePP->x() - kPosLeft) / (kPosRight - kPosLeft)));
    QAccessible::updateAccessibility(&changed);
}

// The volume comes from the knob's clamped x. The clamp to 0..1 keeps float rounding at the ends
// inside the range.
void TFormPlayer::setVolumeKnob(int x) {
    placeVolumeKnob(x);
    m_settings.PlayerVolume = std::clamp((ImagePV->x() - kVolLeft) * m_volPerPixel, 0.0f, 1.0f);
    if (m_stream) m_stream->setVolume(m_settings.PlayerVolume);
    QAccessibleValueChangeEvent changed(ImagePV, std::round(m_settings.PlayerVolume * 100.0));
    QAccessible::updateAccessibility(&changed);
}

// A knob's keys; returns whether the key moved it.
bool TFormPlayer::knobKey(QLabel* knob, const QKeyEvent* e) {
    // sliderKeyTarget gives no target for keys it does not handle, and those keys return false so
    // other handling sees them. A position key with no stream or no length is still used up, but
    // moves nothing.
    const bool isPosition = knob == ImagePP;
    const int left = isPosition ? kPosLeft : kVolLeft, right = isPosition ? kPosRight : kVolRight;
    const std::optional<int> moved = sliderKeyTarget(e, knob->x(), left, right);
    if (!moved) return false;
    const int target = *moved;
    if (isPosition) {
        if (m_stream && m_bytesPerPixel > 0) seekToKnob(std::clamp(target, left, right));
    } else {
        setVolumeKnob(target);
    }
    return true;
}

void TFormPlayer::useHighContrast(bool high) {
    setTextColour(LabProp, high ? kHighContrastProperties : kPropertiesColor);
    setTextColour(LabLength, high ? kHighContrastLengthCaption : kLengthCaptionColor);
}

// The skin background: frame, the panel round the spectrum and the two tracks.
void TFormPlayer::paintEvent(QPaintEvent*) {
    // The track rectangles lie under the bars: 24..182 for position and 211..294 for volume.
    QPainter p(this);
    p.fillRect(rect(), kSkinBackColor);
    p.setPen(kFrameColor);
    // Shrunk by one pixel so the outline's right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawRect(QRect(22, 60, 282, 114));
    p.drawLine(18, 29, 313, 29);
    p.fillRect(QRect(24, 193, 158, 5), kTrackColor);
    p.fillRect(QRect(211, 193, 83, 5), kTrackColor);
    p.setPen(kSkinTextColor);
    p.drawText(QPoint(14, 20), windowTitle());
}

// ---- opening and the file line ----

void TFormPlayer::ShowAndPlay() {
    // Showing first lets showEvent disable the main window and start the timers before playback
    // begins.
    if (!m_state.PlayerOpen) show();
    OpenAndPlay();
}

void TFormPlayer::OpenAndPlay() {
    // The old stream is freed before the new one is opened.
    m_stream.reset(); // stops and frees the old stream
    // With an empty CurrentFile the opener is not called, and this message becomes the length's
    // tooltip.
    Result error = Result::failure(QCoreApplication::translate("TFormPlayer", "没有文件").toStdString());
    if (!m_state.CurrentFile.empty()) m_stream = m_openPlayback(m_state.CurrentFile, error);
    // A file that cannot be played: nothing plays, the length reads zero and says why.
    m_length = m_stream ? std::max<int64_t>(0, m_stream->lengthBytes()) : 0;
    // A non-empty edition prefix puts the caption inside the length text and selects the longer
    // hint.
    const std::string prefix = EditionText(m_edition->texts.playerTotalTimePrefix);
    LabTotalTime->setText(qs(prefix + PlayerTimeText(m_stream ? m_stream->bytesToSeconds(m_length) : 0)));
    const QString lengthHint = prefix.empty() ? QCoreApplication::translate("TFormPlayer", "文件长度")
                                              : QCoreApplication::translate("TFormPlayer", "文件持续时间");
    LabTotalTime->setToolTip(m_stream ? lengthHint : qs(error.message()));
    showFileLine();
    RestoreSkin();

    // For example, 1,580,000 bytes over 158 pixels gives 10000 bytes per pixel. A zero length
    // gives 0, and the > 0 checks elsewhere then turn seeking off.
    m_volPerPixel = 1.0f / (kVolRight - kVolLeft);
    m_bytesPerPixel = static_cast<double>(m_length) / (kPosRight - kPosLeft);
    // No drag is pending, so the status tick moves the knob again.
    m_pendingSeek = -1;
    placePositionKnob(kPosLeft);
    placeVolumeKnob(static_cast<int>(std::nearbyint(m_settings.PlayerVolume / m_volPerPixel)) + kVolLeft);
    if (m_stream) {
        m_stream->setVolume(m_settings.PlayerVolume);
        m_stream->play(true);
    }
    // Set even without a stream; the next status tick sees a stopped activity and clears it.
    m_own.Playing = true;
}

void TFormPlayer::showFileLine() {
    // The file's kind, with the picture the list shows it with.
    if (const OutputFormatRow* row = FormatRowOfFile(m_state.CurrentFile))
        ImageFileProp->setPixmap(Form4().pixmap(QString::fromLatin1(row->icon)));
    const QFontMetrics fm(font());
    QString name = qs(std::filesystem::path(m_state.CurrentFile).filename().string());
    QString info = "  [" + qs(m_propertiesText) + "]";
    // A name wider than 260 pixels loses characters from its end and the properties are dropped.
    // Otherwise the properties are cut to the room left: a 200-pixel name leaves 60 pixels.
    if (fm.horizontalAdvance(name) > kTextWidth) {
        while (!name.isEmpty() && fm.horizontalAdvance(name) > kTextWidth)
            name.chop(1);
        info.clear();
    } else {
        const int room = kTextWidth - fm.horizontalAdvance(name);
        while (!info.isEmpty() && fm.horizontalAdvance(info) > room)
            info.chop(1);
    }
    LabFile->setText(name);
    LabFile->adjustSize();
    LabProp->setText(info);
    LabProp->adjustSize();
    // LabProp is placed by the name's text advance, right after the name.
    LabProp->move(LabFile->x() + fm.horizontalAdvance(name), LabProp->y());
}

void TFormPlayer::StopPlayback() {
    // Without a file nothing happens, not even clearing the paused flag.
    if (m_state.CurrentFile.empty()) return;
    if (m_stream) m_stream->stop();
    m_transport.SetPlayerPaused(false);
}

void TFormPlayer::FreeStream() {
    m_stream.reset();
}

// ---- timers ----

void TFormPlayer::Timer1Timer() {
    // activity() reports stopped when there is no stream, so the stream is dereferenced only when
    // one exists.
    if (m_state.CurrentFile.empty() || activity() != kPlaybackPlaying) return;
    m_stream->fftData(std::span<float, PlaybackStream::kFftBins>(m_fft.data(), PlaybackStream::kFftBins));
    Spectrum.Draw(PaintScreen->image, m_fft, 5, -3, m_state.Playing);
    PaintScreen->update();
}

void TFormPlayer::TimerStatusTimer() {
    if (m_state.CurrentFile.empty()) return;
    const int active = activity();
    // A drag holds the display, so the knob is not pulled back to the start under the pointer. In
    // any other state, such as paused, neither branch runs and the display stays as it is.
    if (active == kPlaybackStopped && !m_dragging) {
        // Ended or stopped: the display returns to the start and the bars fall.
        m_own.Playing = false;
        placePositionKnob(kPosLeft);
        LabTime->setText(qs(PlayerTimeText(0)));
        Spectrum.Draw(PaintScreen->image, m_fft, 5, -3, m_state.Playing);
        PaintScreen->update();
    } else if (active == kPlaybackPlaying) {
        const int64_t position = m_stream->positionBytes();
        const QString text = qs(PlayerTimeText(m_stream->bytesToSeconds(position)));
        LabTime->setText(text);
        // During a drag the hint shows the drag target instead.
        if (!m_dragging && m_hint) m_hint->LabHint->setText(kPositionHint + text);
        int x = ImagePP->x();
        // For example, byte 790000 at 10000 bytes per pixel gives 79 + 24 = 103. A pending seek
        // keeps the knob where the drag put it.
        if (m_pendingSeek < 0 && m_bytesPerPixel > 0)
            x = static_cast<int>(std::llround(static_cast<double>(position) / m_bytesPerPixel)) + kPosLeft;
        placePositionKnob(x);
    }
}

// ---- knobs ----

void TFormPlayer::placePositionKnob(int x) {
    x = std::clamp(x, kPosLeft, kPosRight);
    ImagePP->move(x, ImagePP->y());
    // The position bar's width runs from 0 to 158, ending at the knob.
    ImagePos->resize(x - ImagePos->x(), ImagePos->height());
}

void TFormPlayer::placeVolumeKnob(int x) {
    x = std::clamp(x, kVolLeft, kVolRight);
    ImagePV->move(x, ImagePV->y());
    // The volume bar starts at 211 while the knob can reach 208, so the width is kept at zero or
    // more.
    ImageVol->resize(std::max(0, x - ImageVol->x()), ImageVol->height());
}

QString TFormPlayer::positionHint(int64_t bytes) const {
    return kPositionHint + qs(PlayerTimeText(m_stream ? m_stream->bytesToSeconds(bytes) : 0));
}

void TFormPlayer::positionKnobMouse(QEvent::Type type, QMouseEvent* e) {
    // The position is in the knob's own coordinates, since the filter sits on the knob. As the
    // knob moves with the pointer, mouseX - m_grabX is how far the pointer has moved since the
    // press.
    const int mouseX = static_cast<int>(e->position().x());
    if (type == QEvent::MouseButtonPress) {
        m_dragging = e->button() == Qt::LeftButton;
        if (m_dragging) {
            m_grabX = mouseX;
            // Storing the current byte position stops TimerStatus from moving the knob while it is
            // held.
            m_pendingSeek = m_stream ? m_stream->positionBytes() : -1;
        }
    } else if (type == QEvent::MouseMove) {
        // Any move over the knob shows its hover picture and flags it so that RestoreSkin puts the
        // normal one back.
        ImagePP->setPixmap(Form4().pixmap("ImageHandle2"));
        m_hoverShown = true;
        QString text =
            m_hint ? m_hint->LabHint->text() : positionHint(m_stream ? m_stream->positionBytes() : 0);
        if (m_dragging) {
            placePositionKnob(ImagePP->x() + (mouseX - m_grabX));
            // The pending seek follows the clamped knob; it is applied only on release.
            m_pendingSeek = std::llround((ImagePP->x() - kPosLeft) * m_bytesPerPixel);
            text = positionHint(m_pendingSeek);
        }
        if (ImagePP->x() == kPosLeft) text = kPositionHint + qs(PlayerTimeText(0));
        if (m_hint) {
            m_hint->showAt(e->globalPosition().toPoint() + QPoint(16, 16), text);
        } else {
            // Without the hint window the knob's own tooltip follows it.
            ImagePP->setToolTip(text);
            QToolTip::showText(e->globalPosition().toPoint(), text, ImagePP);
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // Any button's release ends the drag. Playing resumes unless paused, then the recorded
        // seek is applied.
        m_dragging = false;
        if (!m_state.Paused && !m_state.CurrentFile.empty()) {
            if (m_stream) m_stream->play(true);
            m_own.Playing = true;
        }
        if (m_pendingSeek >= 0 && m_stream) m_stream->setPosition(m_pendingSeek);
        m_pendingSeek = -1;
    }
}

void TFormPlayer::volumeKnobMouse(QEvent::Type type, QMouseEvent* e) {
    const int mouseX = static_cast<int>(e->position().x());
    if (type == QEvent::MouseButtonPress) {
        // m_dragging and m_grabX are shared by both knobs.
        m_dragging = e->button() == Qt::LeftButton;
        if (m_dragging) m_grabX = mouseX;
    } else if (type == QEvent::MouseMove) {
        ImagePV->setPixmap(Form4().pixmap("ImageHandle2"));
        m_hoverShown = true;
        if (!m_dragging) return;
        placeVolumeKnob(ImagePV->x() + (mouseX - m_grabX));
        // Unlike the position knob, the volume takes effect while the knob is still being dragged.
        m_settings.PlayerVolume = std::clamp((ImagePV->x() - kVolLeft) * m_volPerPixel, 0.0f, 1.0f);
        if (m_stream) m_stream->setVolume(m_settings.PlayerVolume);
    } else if (type == QEvent::MouseButtonRelease) {
        m_dragging = false;
    }
}

bool TFormPlayer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* knob = watched == ImagePP || watched == ImagePV ? static_cast<QLabel*>(watched) : nullptr;
    // A key that did not move the knob goes on to the checks below.
    if (knob && type == QEvent::KeyPress && knobKey(knob, static_cast<QKeyEvent*>(event))) return true;
    // A knob shows its hover picture while it has the focus from the keyboard.
    if (knob && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        const bool byKeyboard = keyboardFocusAfter(static_cast<QFocusEvent*>(event), false);
        // Focus out always restores the normal picture; focus in shows the hover picture only when
        // keyboardFocusAfter reports keyboard focus.
        if (type == QEvent::FocusOut || byKeyboard)
            knob->setPixmap(Form4().pixmap(type == QEvent::FocusIn ? "ImageHandle2" : "ImageHandle1"));
    }
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (!mouse) return SkinWindow::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    // Mouse events on a knob are used up here, so the base class never sees them.
    if (watched == ImagePP) {
        positionKnobMouse(type, e);
        return true;
    }
    if (watched == ImagePV) {
        volumeKnobMouse(type, e);
        return true;
    }
    if ((watched == ImagePos || watched == ImageVol) && type == QEvent::MouseMove) RestoreSkin();
    return SkinWindow::eventFilter(watched, event);
}

// ---- buttons, keys, hover ----

void TFormPlayer::ImagePlayMouseUp() {
    // Clears the paused flag even when there is no file.
    m_transport.SetPlayerPaused(false);
    if (m_state.CurrentFile.empty()) return;
    if (m_stream) m_stream->play(true);
    m_own.Playing = true;
}

void TFormPlayer::ImagePauseMouseUp() {
    if (m_state.CurrentFile.empty()) return;
    // The shared Paused flag decides the toggle; a resume calls play(false).
    if (!m_state.Paused) {
        if (m_stream) m_stream->pause();
        m_transport.SetPlayerPaused(true);
    } else {
        if (m_stream) m_stream->play(false);
        m_transport.SetPlayerPaused(false);
    }
}

void TFormPlayer::ImageStopMouseUp() {
    StopPlayback(); // the next position tick resets the display
}

void TFormPlayer::useEdition(const Edition& edition) {
    m_edition = &edition;
    TimerStatus.setInterval(edition.features.playerPositionTickMs);
    // One label says what the length is, in front of it.
    const bool ownLabel = std::string(edition.texts.playerTotalTimePrefix).empty();
    LabLength->setVisible(ownLabel);
    if (!ownLabel) {
        LabTotalTime->move(55, 246);
        LabTotalTime->setFixedSize(160, 16);
    }
}

void TFormPlayer::keyPressEvent(QKeyEvent* e) {
    // Return, Escape and Delete act only in editions with list keys.
    if (!m_edition->features.listKeys) return SkinWindow::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OpenAndPlay();
        break;
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Delete:
        // The window closes first, freeing the stream, before the list is asked to delete.
        close();
        emit deleteRequested();
        break;
    default:
        SkinWindow::keyPressEvent(e);
    }
}

void TFormPlayer::mouseMoveEvent(QMouseEvent*) {
    RestoreSkin();
}

// Puts back the normal pictures of the buttons and knobs after a hover, and closes the hint.
void TFormPlayer::RestoreSkin() {
    resetSkin({{ImagePlay, "ImagePlay1"},
               {ImagePause, "ImagePause1"},
               {ImageStop, "ImageStop1"},
               {ImageCloseP, "ImageCloseP1"},
               {ImageClose, "ImageClose1"}});
    // The knob pictures are put back only when a hover changed them.
    if (m_hoverShown) {
        ImagePP->setPixmap(Form4().pixmap("ImageHandle1"));
        ImagePV->setPixmap(Form4().pixmap("ImageHandle1"));
        m_hoverShown = false;
    }
    if (m_hint) m_hint->closeHint();
}

// ---- show and close ----

void TFormPlayer::showEvent(QShowEvent* e) {
    SkinWindow::showEvent(e);
    if (m_main) {
        // The main window is disabled while the player shows, and the player is placed 35 and 15
        // pixels from it.
        m_main->setEnabled(false);
        move(m_main->pos() + QPoint(35, 15));
    }
    m_own.PlayerOpen = true;
    ImagePos->resize(0, ImagePos->height());
    RestoreSkin();
    Timer1.start();
    TimerStatus.start();
}

void TFormPlayer::closeEvent(QCloseEvent* e) {
    ClosePlayer();
    e->accept();
}

void TFormPlayer::ClosePlayer() {
    // The timers stop before the stream is freed.
    Timer1.stop();
    TimerStatus.stop();
    m_stream.reset();
    m_transport.SetPlayerPaused(false);
    if (m_main) m_main->setEnabled(true);
    m_own.PlayerOpen = false;
    // Hides only when visible, since closeEvent also comes here while the window is already
    // closing.
    if (isVisible()) hide();
    if (m_hint) m_hint->closeHint();
}
