#include "app/Main.h"

#include "app/EditionWindows.h"
#include "app/LevelView.h"
#include "app/OutputFolder.h"
#include "app/QtText.h"
#include "app/QtUserPort.h"
#include "app/RecordingSchedule.h"
#include "app/RemoteControl.h"
#include "app/SliderMath.h"
#include "app/ThresholdHandle.h"
#include "app/WindowDock.h"
#include "app/Windows.h"
#include "config/Mode.h"
#include "config/RecordingOptionsDialog.h"
#include "config/boosting.h"
#include "engine/OutputFormats.h"
#include "player/Player.h"
#include "ui/About.h"
#include "ui/DialogPlacement.h"
#include "ui/Graph.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"
#include "ui/SkinPalette.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

TForm1::TForm1(ProgramContext& context, Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_ctx(context), m_windows(windows) {
    setObjectName("Form1");
    setWindowTitle("Tessivox");
    setWindowIcon(programIcon());
    setMouseTracking(true);
    resize(432, 358); // the designed outer size; the first paint shrinks it to the picture
    FormCreate();
}

// The keys are given back by RemoteControl as it goes; the sound server connection lives on in
// the program context.
TForm1::~TForm1() {
    stopTimers();
}

void TForm1::FormCreate() {
    auto& s = m_ctx.AppSettings;
    // Minimising is noticed in changeEvent; the pictures come from the image store.
    QPalette p = palette();
    p.setColor(QPalette::Window, kSkinBackColor);
    setPalette(p);
    setAutoFillBackground(true);
    s.BoostFactor = 3.0f;
    createControls();
    LoadSettings(s, m_ctx.settingsLocation.readPath, *m_ctx.edition.settings);
    InitLevelDisplay();

    connect(&TimerRec, &QTimer::timeout, this, [this] { TimerRecTimer(); });
    // The status tick runs from the event loop rather than inside the timer's own call: a message
    // that opens during the tick would otherwise hold this timer back until it is closed, and with
    // it the device checks that reconnect to a returning sound server and reopen the capture.
    connect(&TimerStatus, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (TimerStatus.isActive()) TimerStatusTimer();
            },
            Qt::QueuedConnection);
    });
    TimerRec.start(100);
    TimerStatus.start(500);
    connectEngine();
    createScheduler();

    m_remote = new RemoteControl(m_ctx, *this, this);
    m_remote->listen();

    // Without an output folder the window shows where the toolkit puts it, but nothing is bound
    // or captured, and Record is refused with the same error.
    const EditionTexts& texts = m_ctx.edition.texts;
    if (Result folder = EnsureOutputFolder(s, EditionText(texts.cannotCreateFolder)); !folder) {
        m_folder = std::move(folder);
        m_ctx.user.showError(m_folder, MessageLook::Critical);
        setFixedSize(400, 300);
        return;
    }
    m_status.deviceBound = true; // the device follows the default source and completes its text
    if (const std::string unavailable = UnavailableFolderText(s); !unavailable.empty())
        showError(unavailable, {});
    // Before anything lists the folder: files an earlier run could not complete are mended.
    if (const std::string repaired = RepairedWavText(RecoverOutputFolder(s.Folder)); !repaired.empty())
        showError(repaired, {});
    m_lastFolder = s.Folder;
    QDir::setCurrent(qs(s.Folder));
    m_remote->grabKeys();
    m_created = true;
    centreWindow();
    if (m_ctx.edition.features.recordingOptions) m_scheduler->restore();
}

void TForm1::createScheduler() {
    m_scheduler = new RecordingScheduler(m_ctx.AppSettings, m_ctx.RecorderState, this);
    // A message box leaves the settings alone: a due start records under it. A dialog that may
    // change them (the format, the boost, a folder chooser, the options) is waited for.
    m_scheduler->settingsDialogOpen = [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && !IsUserPortMessage(modal);
    };
    connect(m_scheduler, &RecordingScheduler::startDue, this, [this] { StartRecording(); });
    connect(m_scheduler, &RecordingScheduler::stopDue, this, [this] { StopCommand(); });
    connect(m_scheduler, &RecordingScheduler::told, this, [this](const QString& text) {
        // Told from the event loop: the tick or command that decided it goes on first. What the
        // start-up finds waits until the window is on the screen, so the message stands over it.
        if (!m_ctx.RecorderState.MainPainted) {
            m_noticesAfterPaint.push_back(text.toStdString());
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, text] { showNotice(text.toStdString()); }, Qt::QueuedConnection);
    });
    connect(m_scheduler, &RecordingScheduler::changed, this, [this] {
        showSchedule();
        // Kept at once, so an armed schedule survives the program's end however it comes; a
        // failure is told by the save at the end of the session.
        std::string error;
        static_cast<void>(
            SaveSettings(m_ctx.AppSettings, m_ctx.settingsLocation, error, *m_ctx.edition.settings));
    });
}

void TForm1::showSchedule() {
    const QString text = m_scheduler->text();
    if (ui.LabSchedule->text() != text) ui.LabSchedule->setText(text);
    ui.LabSchedule->setVisible(!text.isEmpty());
}

void TForm1::OpenRecordingOptions() {
    RecordingOptionsDialog dialog(m_ctx.AppSettings, *m_scheduler, m_ctx.RecorderState.OpenedDeviceName,
                                  this);
    CentreOnClientArea(dialog, *this);
    dialog.exec();
}

// The sound server, the device table and the capture: after the window's first paint, or sooner
// when a command or the status tick needs them, so a slow sound server never delays the window.
void TForm1::startSound() {
    if (!m_created || m_soundStarted) return;
    m_soundStarted = true;
    static_cast<void>(m_ctx.server->connect()); // a missing server shows as "no recording device"
    m_ctx.device->RefreshDeviceTable();
    if (m_ctx.device->deviceCount() > 0) {
        m_ctx.device->InitRecordingDevice();
        reportUnusableSource();
    } else {
        showError(EditionText(m_ctx.edition.texts.noSource), {});
        m_desktop.openSoundSettings();
    }
}

// What the engine reports reaches the window here; the transport takes the recorded blocks
// itself.
void TForm1::connectEngine() {
    connect(m_ctx.capture.get(), &CaptureEngine::error, this, &TForm1::showError);
    connect(m_ctx.transport.get(), &Transport::timeReset, this, [this] { showTime(); });
    connect(m_ctx.transport.get(), &Transport::error, this, &TForm1::showError);
    connect(m_ctx.device.get(), &RecordingDevice::defaultSourceChanged, this, [this] { restartProgram(); });
    // Told in the middle of the device checks: the message opens from the event loop, after them
    // and after any tick or command that ran them.
    const auto later = [this](const std::string& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { showNotice(text); }, Qt::QueuedConnection);
    };
    connect(m_ctx.device.get(), &RecordingDevice::chosenSourceMissing, this, later);
    connect(m_ctx.device.get(), &RecordingDevice::mixPartStopped, this, later);
}

void TForm1::centreWindow() {
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    const int left = (screen.width() - 432) / 2;
    int top = (screen.height() - 300 - 299) / 2;
    if (top < 0) top = 0;
    move(left, top);
    // Centred with the designed outer size; the client area is then exactly the background picture.
    setFixedSize(400, 300);
}

void TForm1::InitLevelDisplay() {
    m_thresholdMarkerX = ThresholdMarkerXFor(m_ctx.AppSettings.ThresholdLevel);
    new LevelView(m_ctx, *this, [this] { return m_thresholdMarkerX; });
    m_thresholdHandle = new ThresholdHandle(
        this, [this] { return m_thresholdMarkerX; },
        [this](int x) {
            m_thresholdMarkerX = std::clamp(x, kThresholdMarkerMin, kThresholdMarkerMax);
            m_ctx.AppSettings.ThresholdLevel = ThresholdLevelFor(m_thresholdMarkerX);
        },
        [this] { return m_ctx.AppSettings.ThresholdLevel; });
    setTabOrder(ui.ImageVol, m_thresholdHandle);
    setTabOrder(m_thresholdHandle, ui.ImageBoost);
    followThresholdMode();
    ui.ImageVolLine->resize(0, 5);
}

void TForm1::windowsCreated() {
    // Done by the image store's creation in the original order: pictures and the file list.
    ResetMainSkin();
    ui.ImageControl->setPictures("ImageControl1", "ImageControl2");
    ui.ImagePath->setPixmap(
        Form4().pixmap("ImageFolder1").scaled(15, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_ctx.AppSettings.FileListVisible) {
        ui.ImageShowHide->setPictures("ImageHide1", "ImageHide2");
        ui.ImageShowHide->showHover();
        m_windows.dock().showFileList();
    }
    ShowFormatDescription();
    placeKnob(SliderMath::kKnobMin);
}

// ---- painting ----

void TForm1::paintEvent(QPaintEvent*) {
    auto& st = m_ctx.RecorderState;
    QPainter painter(this);
    const QPixmap background = Form4().pixmap("ImageForm1");
    painter.drawPixmap(0, 0, background);
    if (!st.MainPainted) {
        ShowFormatDescription();
        ResetMainSkin();
        st.MainPainted = true;
        // The sound and then the dialogs and the player start once the window is on the screen.
        QTimer::singleShot(0, this, [this] {
            startSound();
            m_windows.createDialogs();
            for (const std::string& notice : std::exchange(m_noticesAfterPaint, {}))
                showNotice(notice);
        });
    }
}

void TForm1::ShowFormatDescription() {
    m_ctx.edition.windows->showFormat(ui, m_ctx.AppSettings);
}

// The buttons' own reset, plus the two pictures that depend on the state: the level knob and
// the show/hide button, whose pair follows the file list's visibility.
void TForm1::ResetMainSkin() {
    if (!SkinResetPending) return;
    const bool listShown = m_ctx.AppSettings.FileListVisible;
    ui.ImageShowHide->setPictures(listShown ? "ImageHide1" : "ImageShow1",
                                  listShown ? "ImageHide2" : "ImageShow2");
    ui.ImageVol->setPixmap(Form4().pixmap("ImageHandle1"));
    resetSkin({{ui.ImageFolder, ui.ImageFolder->normalName()},
               {ui.ImageSetting, ui.ImageSetting->normalName()},
               {ui.ImageHelp, ui.ImageHelp->normalName()},
               {ui.ImageInfo, ui.ImageInfo->normalName()},
               {ui.ImageMin, ui.ImageMin->normalName()},
               {ui.ImageClose, ui.ImageClose->normalName()},
               {ui.ImageBoost, ui.ImageBoost->normalName()},
               {ui.ImageControl, ui.ImageControl->normalName()},
               {ui.ImageRecord, ui.ImageRecord->normalName()},
               {ui.ImagePause, ui.ImagePause->normalName()},
               {ui.ImageStop, ui.ImageStop->normalName()},
               {ui.ImagePlay, ui.ImagePlay->normalName()},
               {ui.ImageShowHide, ui.ImageShowHide->normalName()}});
}

// ---- timers ----

void TForm1::TimerRecTimer() {
    // After a change event the device checks run from the event loop, for the same reason as the
    // status tick: a message they open must not stop the capture from draining.
    if (m_ctx.device->takeServerChange() && m_soundStarted)
        QMetaObject::invokeMethod(
            this, [this] { m_ctx.device->DeviceChecks(); }, Qt::QueuedConnection);
    m_inCaptureTick = true;
    m_ctx.capture->DrainCapture();
    m_ctx.transport->RecordTick();
    m_inCaptureTick = false;
    if (m_displayShown) showTime();
}

void TForm1::showTime() {
    const float seconds = m_ctx.RecorderState.ElapsedSeconds;
    const QString t = qs(m_ctx.edition.elapsedText(seconds));
    ui.LabTime->setText(t);
    ui.LabTime0->setText(t);
}

void TForm1::TimerStatusTimer() {
    RefreshStatus();
    showSchedule(); // "today" may have become another day
    const QPoint cursor = QCursor::pos();
    const QRect r = frameGeometry();
    const bool inside = cursor.x() >= r.left() && cursor.x() <= r.left() + r.width() &&
                        cursor.y() >= r.top() && cursor.y() <= r.top() + r.height();
    if (m_ctx.RecorderState.MainPainted && !inside) ResetMainSkin();
}

void TForm1::RefreshStatus() {
    auto& st = m_ctx.RecorderState;
    const QString title = qs(WindowTitle(st, m_ctx.edition));
    if (windowTitle() != title) setWindowTitle(title);
    startSound(); // a window that was never painted (started minimised) starts it here
    if (m_soundStarted) m_ctx.device->DeviceChecks();
    refreshSlider();
    followThresholdMode();
    st.StatusBlink = m_status.show(true).nextBlink;
}

void TForm1::followThresholdMode() {
    m_thresholdHandle->follow(m_ctx.edition.features.thresholdMode && m_ctx.AppSettings.ThresholdOn);
}

void TForm1::refreshSlider() {
    if (m_volDragging) return;
    placeKnob(
        SliderMath::knobLeftFor(m_ctx.RecorderState.InputLevel, m_ctx.edition.features.percentLevelSlider));
}

void TForm1::placeKnob(int knobLeft) {
    knobLeft = SliderMath::clampKnob(knobLeft);
    ui.ImageVol->move(knobLeft, SliderMath::kKnobTop);
    ui.ImageVolLine->resize(SliderMath::lineWidthForKnob(knobLeft), 5);
    if (ui.ImageVol->pixmap().isNull()) ui.ImageVol->setPixmap(Form4().pixmap("ImageHandle1"));
}

// ---- transport ----

void TForm1::StartRecording() {
    startSound();
    if (!m_created) {
        m_ctx.user.showError(m_folder, MessageLook::Critical);
        return;
    }
    m_ctx.transport->StartRecording();
    m_status.show(false);
}

void TForm1::StopCommand() {
    m_ctx.transport->StopCommand();
    m_status.show(false);
}

void TForm1::OpenFormatSettings() {
    auto& st = m_ctx.RecorderState;
    if (st.Recording || st.PlayerOpen) return;
    startSound();
    CentreOnClientArea(*m_windows.formatDialog(), *this);
    m_windows.formatDialog()->exec();
    if (m_closing) return; // the dialog ended the program
    ShowFormatDescription();
    m_ctx.capture->CloseCapture();
    QCoreApplication::processEvents();
    m_ctx.capture->OpenCapture();
}

void TForm1::OpenAndPlay() {
    m_windows.player().ShowAndPlay();
}

void TForm1::PlayButton() {
    const auto& st = m_ctx.RecorderState;
    if (st.Recording || st.Paused || st.CurrentFile.empty()) return;
    OpenAndPlay();
}

void TForm1::ShowHideFileList() {
    bool& visible = m_ctx.AppSettings.FileListVisible;
    visible = !visible;
    ui.ImageShowHide->setPictures(visible ? "ImageHide1" : "ImageShow1",
                                  visible ? "ImageHide2" : "ImageShow2");
    ui.ImageShowHide->showHover();
    visible ? m_windows.dock().showFileList() : m_windows.dock().hideFileList();
}

void TForm1::BrowseOutputFolder() {
    auto& s = m_ctx.AppSettings;
    auto& st = m_ctx.RecorderState;
    if (st.Recording) return;
    m_lastFolder = s.Folder;
    const std::string chosen =
        m_ctx.user.chooseFolder(EditionText(m_ctx.edition.texts.folderDialogTitle), s.Folder);
    // A cancelled dialog returns an empty text and changes nothing.
    if (!chosen.empty()) s.Folder = QDir::cleanPath(qs(chosen)).toStdString();
    ResetMainSkin();
    if (s.Folder != m_lastFolder && !s.Folder.empty()) {
        QDir::setCurrent(qs(s.Folder));
        m_ctx.transport->FolderChanged();
    }
    m_status.show(false);
}

// ---- the sound system's own windows ----

void TForm1::showError(const std::string& text, const std::string& details) {
    if (m_inCaptureTick || m_inCommand) {
        // A message opened inside the capture tick would stop the draining while it is up (Qt
        // fires no timer again while its call runs): a full disk must not also cost the sound
        // of a recording started meanwhile. It is shown from the event loop instead.
        QMetaObject::invokeMethod(
            this, [this, text, details] { showError(text, details); }, Qt::QueuedConnection);
        return;
    }
    // Texts the engine marks for translation are translated here; others show as they are.
    const std::string shown = QCoreApplication::translate("Transport", text.c_str()).toStdString();
    m_ctx.user.showError(shown, details);
}

void TForm1::showNotice(const std::string& text) {
    if (m_inCaptureTick || m_inCommand) {
        QMetaObject::invokeMethod(
            this, [this, text] { showNotice(text); }, Qt::QueuedConnection);
        return;
    }
    m_ctx.user.showMessage(text);
}

void TForm1::OpenAbout() {
    m_windows.about().setLinkAction([this] { m_desktop.openHelp(); });
    m_windows.about().exec();
}

void TForm1::OpenBoost() {
    CentreOnClientArea(m_windows.boost(), *this);
    m_windows.boost().exec();
}

void TForm1::OpenRecMode() {
    m_windows.mode().showBeside(frameGeometry());
}

// ---- window state, closing and restart ----

void TForm1::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        auto& st = m_ctx.RecorderState;
        if (isMinimized() && hidesToTray) {
            // Hidden after the minimising has run its course; hidden, it is made normal again so
            // that showing it from the tray restores it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isMinimized() && hidesToTray()) setWindowState(windowState() & ~Qt::WindowMinimized);
                },
                Qt::QueuedConnection);
        }
        if (isMinimized()) {
            st.AppMinimized = true;
        } else if (st.AppMinimized) {
            st.AppMinimized = false;
            setWindowTitle("Tessivox");
        }
        followVisibility();
    }
    QWidget::changeEvent(e);
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    followVisibility();
}

void TForm1::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    followVisibility();
}

void TForm1::followVisibility() {
    const bool shown = isVisible() && !isMinimized();
    if (shown == m_displayShown) return;
    m_displayShown = shown;
    if (shown) showTime();
    m_ctx.capture->setDisplayShown(shown);
}

bool TForm1::closeQuery() {
    auto& st = m_ctx.RecorderState;
    if (st.Recording && !m_ctx.user.confirm(EditionText(m_ctx.edition.texts.stopQuestion))) return false;
    // The user ends a scheduled recording: the next start does not take it up again.
    if (st.Recording) m_scheduler->recordingClosedByUser();
    // A conversion runs inside the list's handler: it is cancelled here, so that its dialog lets
    // the program close and its partial file goes as the handler returns.
    if (m_windows.converting() &&
        !m_ctx.user.confirm(
            QCoreApplication::translate("TForm1", "正在转换文件。您确定要取消转换并退出吗?").toStdString()))
        return false;
    m_windows.cancelConversion();
    if (const Result ended = m_ctx.endSession(); !ended) {
        // The recording is complete either way; only the settings would be lost by closing.
        if (m_ctx.user.confirm(errorMessage(ended.error, ended.details) +
                               "\n\nClose without saving the settings?"))
            return true;
        // The window stays open and in use: capture goes on as before the close request.
        m_ctx.capture->OpenCapture();
        return false;
    }
    return true;
}

void TForm1::Terminate() {
    m_windows.cancelConversion();
    static_cast<void>(m_ctx.endSession()); // no one is left to tell
    m_closing = true;
    stopTimers();
    QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_closing) return e->accept();
    if (hidesToTray && hidesToTray()) {
        e->ignore();
        return;
    }
    if (!closeQuery()) {
        e->ignore();
        return;
    }
    m_closing = true;
    stopTimers();
    e->accept();
    QCoreApplication::quit();
}

void TForm1::restartProgram() {
    stopTimers();
    if (const char* notice = m_ctx.edition.texts.restartNotice; *notice)
        m_ctx.user.showMessage(EditionText(notice));
    // The running file is completed first.
    if (const Result ended = m_ctx.endSession(); !ended) showError(ended.error, ended.details);
    m_remote->releaseKeys();
    const Result restarted = m_ctx.shell->restart(m_ctx.programPath, m_ctx.arguments);
    // Only reached when the program file cannot be started again: carry on in this process,
    // bound to the new default source, so that the next check does not try again.
    showError(restarted.error, restarted.details);
    m_remote->regrabKeys();
    m_ctx.device->InitRecordingDevice();
    reportUnusableSource();
    TimerRec.start(100);
    TimerStatus.start(500);
}

// Monitoring stays closed on a source that cannot give 16-bit stereo at 44.1 kHz; an edition
// with a text for it says so.
void TForm1::reportUnusableSource() {
    const std::string text = m_ctx.transport->UnusableSourceText();
    if (!text.empty()) m_ctx.user.showMessage(text);
}

void TForm1::stopTimers() {
    TimerRec.stop();
    TimerStatus.stop();
}
