#include "app/Main.h"

#include "app/CommandChannel.h"
#include "app/ControlPlacement.h"
#include "app/OutputFolder.h"
#include "app/SliderMath.h"
#include "app/TimeText.h"
#include "app/Windows.h"
#include "config/Mode.h"
#include "config/RecSettings.h"
#include "config/boosting.h"
#include "files/Filelist.h"
#include "platform/Hotkeys.h"
#include "player/Player.h"
#include "player/Tags.h"
#include "ui/About.h"
#include "ui/Hint.h"
#include "ui/Images.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <cmath>
#include <filesystem>

namespace {
constexpr unsigned long kKeyF5 = 0xFFC2, kKeyF7 = 0xFFC4, kKeyF9 = 0xFFC6;
constexpr int kKnobTop = 268;
// The source line sits on the dark skin; a light grey keeps it readable.
const QColor kSourceTextColor(190, 200, 210);

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
// Hints use a carriage return between lines; the toolkit's tooltips break lines at "\n".
QString hintText(const std::string& s) {
    return qs(s).replace('\r', '\n');
}

QLabel* makeLabel(QWidget* parent, const char* name, int x, int y, QFont font, QColor color) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->move(x, y);
    return l;
}

void setTextColor(QLabel* l, QColor color) {
    QPalette p = l->palette();
    if (p.color(QPalette::WindowText) == color) return;
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
}

bool x11Available() {
    if (QGuiApplication::platformName() != "xcb") return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display();
}
} // namespace

TForm1::TForm1(ProgramContext& context, Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_ctx(context), m_windows(windows) {
    setObjectName("Form1");
    setWindowTitle("Tessivox");
    setWindowIcon(programIcon());
    setMouseTracking(true);
    resize(432, 358); // the designed outer size; the first paint shrinks it to the picture
    FormCreate();
}

TForm1::~TForm1() {
    // FormDestroy: release the hotkeys and the sound server connection last.
    TimerRec.stop();
    TimerStatus.stop();
    if (m_hotkeys) m_hotkeys->release();
}

void TForm1::FormCreate() {
    auto& s = m_ctx.AppSettings;
    auto& st = m_ctx.RecorderState;
    // Steps 1-3: minimise notification (changeEvent), display bitmaps, colours, boost factor.
    QPalette p = palette();
    p.setColor(QPalette::Window, kSkinBackColor);
    setPalette(p);
    setAutoFillBackground(true);
    s.BoostFactor = 3.0f;
    createControls();
    LoadSettings(s, m_ctx.iniPath);
    InitLevelDisplay();

    connect(&TimerRec, &QTimer::timeout, this, [this] { TimerRecTimer(); });
    connect(&TimerStatus, &QTimer::timeout, this, [this] { TimerStatusTimer(); });
    TimerRec.start(100);
    TimerStatus.start(500);

    connect(m_ctx.capture.get(), &CaptureEngine::opened, this, [this](const CaptureParams& params) {
        m_levelDisplay.setScales(params.channels, params.CaptureBlockFrames);
    });
    connect(m_ctx.capture.get(), &CaptureEngine::blockShown, this, [this] { drawLevelDisplay(); });
    connect(m_ctx.transport.get(), &Transport::timeReset, this, [this] { showTime(); });
    connect(m_ctx.device.get(), &RecordingDevice::deviceLost, this, [this] {
        clearLevelDisplay();
        resetLevelDisplay();
    });
    connect(m_ctx.device.get(), &RecordingDevice::defaultSourceChanged, this, [this] { restartProgram(); });
    connect(m_ctx.capture.get(), &CaptureEngine::error, this, &TForm1::showError);
    connect(m_ctx.transport.get(), &Transport::error, this, &TForm1::showError);
    ChooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, "浏览文件夹", current);
    };
    // Until the player takes over: the desktop's own program plays the file.
    OpenAndPlay = [this] { openLocation(m_ctx.RecorderState.CurrentFile); };

    m_commands = new CommandChannel(
        "velqoron", [this](const QString& w) { return HandleCommand(w); }, this);
    m_commands->listen();
    m_controlPlacer = new ControlPanelPlacer(this);

    // Step 6: without an output folder the rest of the creation does not run.
    if (const Result folder = EnsureOutputFolder(s); !folder) {
        showError(folder.error, folder.details);
        centreWindow();
        return;
    }
    st.VistaOrLater = true; // the device always follows the default source
    m_lastFolder = s.Folder;
    QDir::setCurrent(qs(s.Folder));
    registerHotkeys();
    static_cast<void>(m_ctx.server->connect()); // a missing server shows as "no recording device"
    m_ctx.device->RefreshDeviceTable();
    if (m_ctx.device->deviceCount() > 0) {
        m_ctx.device->InitRecordingDevice();
    } else {
        showError("请选择并启用音频源！", {});
        openSoundSettings();
    }
    m_created = true;
    centreWindow();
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

void TForm1::createControls() {
    const QColor light(221, 221, 221);
    LabStatus = makeLabel(this, "LabStatus", 22, 56, skinFont(15, true), light);
    LabStatus->setFixedSize(92, 18);
    LabStatus->setToolTip("程序状态");
    LabStatus0 = makeLabel(this, "LabStatus0", 23, 57, skinFont(15, true), QColor(90, 40, 40));
    LabStatus0->setFixedSize(92, 18);
    LabStatus0->stackUnder(LabStatus);
    LabSAR = makeLabel(this, "LabSAR", 22, 50, skinFont(12), Qt::red);
    LabSAR->setText("声音控制");
    LabSAR->setFixedSize(48, 13);
    LabSAR->hide();
    LabTime = makeLabel(this, "LabTime", 293, 52, skinFont(21), light);
    LabTime->setFixedSize(84, 24);
    LabTime->setText("00:00:00");
    LabTime->setToolTip("录制时间");
    LabTime0 = makeLabel(this, "LabTime0", 294, 53, skinFont(21), QColor(128, 128, 128));
    LabTime0->setFixedSize(84, 24);
    LabTime0->setText("00:00:00");
    LabTime0->stackUnder(LabTime);
    LabSource_ = makeLabel(this, "LabSource_", 122, 72, skinFont(12), kSourceTextColor);
    LabSource_->setCursor(Qt::PointingHandCursor);
    LabFolder = makeLabel(this, "LabFolder", 36, 29, skinFont(12), kSkinTextColor);
    LabFolder->setCursor(Qt::PointingHandCursor);
    ImagePath = makeLabel(this, "ImagePath", 18, 27, skinFont(12), kSkinTextColor);
    ImagePath->setFixedSize(15, 16);
    ImagePath->setCursor(Qt::PointingHandCursor);
    LabFile = makeLabel(this, "LabFile", 78, 29, skinFont(12), QColor(155, 0, 0));
    LabFormat = makeLabel(this, "LabFormat", 137, 51, skinFont(12), kSkinTextColor);
    LabFormat->setCursor(Qt::PointingHandCursor);
    ImageFormat = makeLabel(this, "ImageFormat", 120, 50, skinFont(12), kSkinTextColor);
    ImageFormat->setFixedSize(16, 16);
    ImageFormat->setCursor(Qt::PointingHandCursor);
    ImageFormat->setToolTip("格式设置");
    ImageVolLine = makeLabel(this, "ImageVolLine", 29, 277, skinFont(12), kSkinTextColor);
    ImageVolLine->setAutoFillBackground(true);
    ImageVolLine->setAttribute(Qt::WA_TranslucentBackground, false);
    QPalette lineColours = ImageVolLine->palette();
    lineColours.setColor(QPalette::Window, QColor(120, 170, 230));
    ImageVolLine->setPalette(lineColours);
    ImageVolLine->setGeometry(29, 277, 0, 5);
    ImageVolLine->setToolTip("录制音量");
    ImageVol = makeLabel(this, "ImageVol", SliderMath::kKnobMin, kKnobTop, skinFont(12), kSkinTextColor);
    ImageVol->setFixedSize(11, 21);
    ImageVol->setToolTip("录制音量");
    ImageVol->setMouseTracking(true);
    for (QLabel* l : {LabFolder, ImagePath, LabFormat, ImageFormat, LabSource_, ImageVol})
        l->installEventFilter(this);
    createButtons();
    createMenu();
}

void TForm1::createButtons() {
    auto& st = m_ctx.RecorderState;
    auto notRecording = [&st] { return !st.Recording; };
    struct Spec {
        SkinButton** button;
        const char* name;
        const char* picture;
        int x, y;
        const char* hint;
        bool inUseOnlyIdle;
        bool normalFirst; // opens a window: look released before the action runs
        std::function<void()> action;
    };
    const Spec specs[] = {
        {&ImageFolder, "ImageFolder", "ImageFolder", 5, 5, "输出文件夹", true, true,
         [this] { BrowseOutputFolder(); }},
        {&ImageSetting, "ImageSetting", "ImageSetting", 32, 5, "格式设置", true, true,
         [this] { OpenFormatSettings(); }},
        {&ImageHelp, "ImageHelp", "ImageHelp", 291, 5, "帮助", false, true, [this] { OpenHelp(); }},
        {&ImageInfo, "ImageInfo", "ImageInfo", 318, 5, "关于 ", false, true, [this] { OpenAbout(); }},
        {&ImageMin, "ImageMin", "ImageMin", 345, 5, "最小化", false, false, [this] { showMinimized(); }},
        {&ImageClose, "ImageClose", "ImageClose", 372, 5, "关闭", false, false, [this] { close(); }},
        {&ImageBoost, "ImageBoost", "ImageBoost", 6, 270, "声音加速", false, false, [this] { OpenBoost(); }},
        {&ImageControl, "ImageControl", "ImageControl", 184, 266, "录制控制", true, false,
         [this] { OpenRecordingControl(); }},
        {&ImageRecord, "ImageRecord", "ImageRecord", 220, 266, "录制 F5", true, false,
         [this] { StartRecording(); }},
        {&ImagePause, "ImagePause", "ImagePause", 256, 266, "暂停/恢复 F7", false, false,
         [this] { m_ctx.transport->PauseButton(); }},
        {&ImageStop, "ImageStop", "ImageStop", 292, 266, "停止 F9", false, false, [this] { StopCommand(); }},
        {&ImagePlay, "ImagePlay", "ImagePlay", 328, 266, "播放", true, false, [this] { PlayButton(); }},
        {&ImageShowHide, "ImageShowHide", "ImageShow", 364, 266, "显示/隐藏文件列表", false, false,
         [this] { ShowHideFileList(); }},
    };
    for (const Spec& spec : specs) {
        auto* b = new SkinButton(this, QString(spec.picture) + "1", QString(spec.picture) + "2");
        b->setObjectName(spec.name);
        b->move(spec.x, spec.y);
        b->setToolTip(spec.hint);
        b->setAction(spec.action);
        b->setShowNormalBeforeAction(spec.normalFirst);
        if (spec.inUseOnlyIdle) b->setEnabledWhen(notRecording);
        *spec.button = b;
    }
    ImageRecord->setOnHover([this] { refreshRecordHint(); });
    ImageBoost->setOnHover([this] {
        ImageBoost->setToolTip(
            hintText("Sound Boost:\r" + std::to_string(m_ctx.AppSettings.BoostDb) + " dB"));
    });
    // The show/hide button's pictures follow the list's visibility.
    ImageShowHide->setOnHover([this] {
        ImageShowHide->setPictures(m_ctx.AppSettings.FileListVisible ? "ImageHide1" : "ImageShow1",
                                   m_ctx.AppSettings.FileListVisible ? "ImageHide2" : "ImageShow2");
    });
}

void TForm1::refreshRecordHint() {
    const auto& s = m_ctx.AppSettings;
    if (m_ctx.RecorderState.Recording) return;
    std::string hint = "录制 (F5)\r正常模式";
    if (s.ThresholdOn) {
        if (s.ThresholdAction == 1) hint = "录制 (F5)\r阈值模式\r暂停并继续录制";
        if (s.ThresholdAction == 2) hint = "录制 (F5)\r阈值\r开始新的录制";
        if (s.ThresholdAction == 3) hint = "录制 (F5)\r阈值\r停止录制";
    }
    ImageRecord->setToolTip(hintText(hint));
}

void TForm1::createMenu() {
    auto& st = m_ctx.RecorderState;
    PMenu = new QMenu(this);
    PMenu->setObjectName("PMenu");
    auto add = [this](const char* name, const char* caption, std::function<void()> fn) {
        QAction* a = PMenu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        return a;
    };
    QAction* folder = add("PmenuFolder", "输出文件夹...", [this] { BrowseOutputFolder(); });
    QAction* settings = add("pmenuRecordSettings", "格式设置...", [this] { OpenFormatSettings(); });
    PMenu->addSeparator();
    QAction* device = add("pmenuDevice", "录音设备...", [this] {
        if (!m_ctx.RecorderState.Recording) openSoundSettings();
    });
    QAction* control = add("pmenuRecControl", "录制控制...", [this] {
        if (!m_ctx.RecorderState.Recording) OpenRecordingControl();
    });
    QAction* mode = add("PmenuRecMode", "录制模式...", [this] { OpenRecMode(); });
    add("PmenuBoost", "声音升压...", [this] { OpenBoost(); });
    PMenu->addSeparator();
    add("PmenuHelp", "程序帮助", [this] { OpenHelp(); });
    add("PmenuAbout", "关于...", [this] { OpenAbout(); });
    PMenu->addSeparator();
    add("PmenuExit", "退出", [this] { close(); });
    device->setVisible(false); // the device always follows the default source
    connect(PMenu, &QMenu::aboutToShow, this, [&st, folder, settings, device, control, mode] {
        for (QAction* a : {folder, settings, device, control, mode})
            a->setEnabled(!st.Recording);
    });
}

void TForm1::InitLevelDisplay() {
    m_thresholdMarkerX = ThresholdMarkerXFor(m_ctx.AppSettings.ThresholdLevel);
    m_levelDisplay.clear();
    ImageVolLine->resize(0, 5);
}

void TForm1::windowsCreated() {
    // Done by the image store's creation in the original order: pictures and the file list.
    ResetMainSkin();
    ImageControl->setPictures("ImageControl1", "ImageControl2");
    ImagePath->setPixmap(
        Form4().pixmap("ImageFolder1").scaled(15, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_ctx.AppSettings.FileListVisible) {
        ImageShowHide->setPictures("ImageHide1", "ImageHide2");
        ImageShowHide->showHover();
        placeBelowMain(m_windows.Form2.get(), height());
        m_windows.Form2->show();
        m_ctx.RecorderState.FileListFollows = true;
    }
    ShowFormatDescription();
    placeKnob(SliderMath::kKnobMin);
}

void TForm1::placeBelowMain(QWidget* w, int dy) {
    if (!w) return;
    const QPoint target(x(), y() + dy);
    if (w->pos() != target) w->move(target);
}

// ---- painting ----

void TForm1::paintEvent(QPaintEvent*) {
    auto& st = m_ctx.RecorderState;
    QPainter painter(this);
    const QPixmap background = Form4().pixmap("ImageForm1");
    painter.drawPixmap(0, 0, background);
    m_levelDisplay.paint(painter);
    if (!st.MainPainted) {
        ShowFormatDescription();
        ResetMainSkin();
        st.MainPainted = true;
    }
}

void TForm1::drawLevelDisplay() {
    auto& s = m_ctx.AppSettings;
    const BlockValues& v = m_ctx.capture->values();
    const CaptureParams& p = m_ctx.capture->params();
    LevelInputs in;
    in.leftSamples = std::span<const int16_t>(v.LeftSamples.data(), p.CaptureBlockFrames);
    in.rightSamples = std::span<const int16_t>(v.RightSamples.data(), p.CaptureBlockFrames);
    in.CaptureBlockFrames = p.CaptureBlockFrames;
    in.LeftPeak = v.LeftPeak;
    in.RightPeak = v.RightPeak;
    in.LeftClipHold = v.LeftClipHold;
    in.RightClipHold = v.RightClipHold;
    in.leftBands = v.LeftBands;
    in.rightBands = v.RightBands;
    in.thresholdOn = s.ThresholdOn;
    in.ThresholdMarkerX = m_thresholdMarkerX;
    in.recording = m_ctx.RecorderState.Recording;
    in.ImageThresh = Form4().thresholdImage();
    m_levelDisplay.draw(in, s.Channels == 2);
    update(QRect(14, 95, 372, 166));
}

void TForm1::clearLevelDisplay() {
    m_levelDisplay.clear();
    update();
}

void TForm1::resetLevelDisplay() {
    m_ctx.capture->resetValues();
    m_levelDisplay.reset();
    drawLevelDisplay();
}

void TForm1::ShowFormatDescription() {
    const FormatDescription d = DescribeFormat(m_ctx.AppSettings);
    LabFormat->setText(qs(d.text));
    LabFormat->adjustSize();
    LabFormat->setToolTip(hintText("Format Settings:\r" + d.text));
    ImageFormat->setPixmap(d.iconName.empty() ? QPixmap() : Form4().pixmap(qs(d.iconName)));
}

void TForm1::ResetMainSkin() {
    if (!SkinResetPending) return;
    for (SkinButton* b : {ImageFolder, ImageSetting, ImageHelp, ImageInfo, ImageMin, ImageClose, ImageBoost,
                          ImageControl, ImageRecord, ImagePause, ImageStop, ImagePlay})
        b->showNormal();
    ImageVol->setPixmap(Form4().pixmap("ImageHandle1"));
    if (m_ctx.AppSettings.FileListVisible)
        ImageShowHide->setPictures("ImageHide1", "ImageHide2");
    else
        ImageShowHide->setPictures("ImageShow1", "ImageShow2");
    ImageShowHide->showNormal();
    SkinResetPending = false;
}

// ---- timers ----

void TForm1::TimerRecTimer() {
    auto& st = m_ctx.RecorderState;
    if (st.FileListFollows) placeBelowMain(m_windows.Form2.get(), height());
    if (st.TagEditorDocked && m_windows.Form2 && m_windows.FormTag) {
        const QPoint target(m_windows.Form2->x() + m_windows.Form2->width(), m_windows.Form2->y());
        if (m_windows.FormTag->pos() != target) m_windows.FormTag->move(target);
    }
    if (m_ctx.device->takeServerChange() && m_created) m_ctx.device->DeviceChecks();
    m_ctx.capture->DrainCapture();
    m_ctx.transport->RecordTick();
    showTime();
}

void TForm1::showTime() {
    const QString t = qs(TimeText(m_ctx.RecorderState.ElapsedSeconds));
    LabTime->setText(t);
    LabTime0->setText(t);
}

void TForm1::TimerStatusTimer() {
    RefreshStatus();
    const QPoint cursor = QCursor::pos();
    const QRect r = frameGeometry();
    const bool inside = cursor.x() >= r.left() && cursor.x() <= r.left() + r.width() &&
                        cursor.y() >= r.top() && cursor.y() <= r.top() + r.height();
    if (m_ctx.RecorderState.MainPainted && !inside) ResetMainSkin();
}

void TForm1::RefreshStatus() {
    auto& st = m_ctx.RecorderState;
    auto& s = m_ctx.AppSettings;
    // 1. The application title.
    QString title = "Tessivox";
    if (st.AppMinimized) title = qs(m_ctx.transport->MinimizedTitle());
    if (windowTitle() != title) setWindowTitle(title);
    // 2-3. Device checks and the level slider.
    if (m_created) m_ctx.device->DeviceChecks();
    refreshSlider();
    // 4-5. Positions and colours.
    LabStatus->move(22, 56);
    LabStatus0->move(23, 57);
    LabSAR->hide();
    LabStatus0->setVisible(st.StatusBlink);
    const QColor light(221, 221, 221);
    setTextColor(LabStatus, light);
    setTextColor(LabTime, light);
    if (st.Recording) {
        LabSource_->setCursor(Qt::ArrowCursor);
        if (s.ThresholdOn) {
            LabStatus->move(22, 61);
            LabStatus0->move(23, 62);
            LabSAR->show();
        }
        setTextColor(LabTime0, QColor(150, 50, 50));
        const QColor bright = st.StatusBlink ? QColor(255, 128, 128) : QColor(200, 80, 80);
        for (QLabel* l : {LabStatus, LabSAR, LabTime})
            setTextColor(l, bright);
        setTextColor(LabFile, st.StatusBlink ? QColor(255, 0, 0) : QColor(155, 0, 0));
    }
    // 6. The status word.
    const QString word = qs(m_ctx.transport->StatusWord());
    LabStatus->setText(word);
    LabStatus0->setText(word);
    // 7. The source, while not recording.
    if (!st.Recording) {
        m_ctx.device->FinishSourceText();
        setTextColor(LabSource_, kSourceTextColor);
        LabSource_->setToolTip(hintText("Recording Audio Source (Device) :\r" + st.SourceText));
        LabSource_->setCursor(Qt::PointingHandCursor);
        setTextColor(LabTime, light);
        setTextColor(LabTime0, QColor(128, 128, 128));
        QString source = qs(st.SourceText);
        const QFontMetrics fm(LabSource_->font());
        while (!source.isEmpty() && fm.horizontalAdvance(source) > 150)
            source.chop(1);
        LabSource_->setText(source);
        LabSource_->adjustSize();
    }
    // 8-10. The folder, the file and their hints.
    const QFontMetrics fm(LabFolder->font());
    QString folder = qs(s.Folder);
    while (!folder.isEmpty() && fm.horizontalAdvance(folder) > 250)
        folder.chop(1);
    if (fm.horizontalAdvance(folder) >= 247) folder += "...";
    folder += "/";
    LabFolder->setText(folder);
    LabFolder->adjustSize();
    LabFile->setText(st.Recording
                         ? QString::fromStdString(std::filesystem::path(st.CurrentFile).filename().string())
                         : QString());
    LabFile->adjustSize();
    LabFile->move(LabFolder->x() + fm.horizontalAdvance(folder) + 2, LabFile->y());
    const QString folderHint = hintText("Output Folder: \r" + s.Folder);
    LabFolder->setToolTip(folderHint);
    ImagePath->setToolTip(folderHint);
    // 11. Blink while not paused.
    if (!st.Paused) st.StatusBlink = !st.StatusBlink;
}

void TForm1::refreshSlider() {
    if (m_volDragging) return;
    placeKnob(SliderMath::knobLeftForLevel(m_ctx.RecorderState.InputLevel));
}

void TForm1::placeKnob(int knobLeft) {
    knobLeft = SliderMath::clampKnob(knobLeft);
    ImageVol->move(knobLeft, kKnobTop);
    ImageVolLine->resize(SliderMath::lineWidthForKnob(knobLeft), 5);
    if (ImageVol->pixmap().isNull()) ImageVol->setPixmap(Form4().pixmap("ImageHandle1"));
}

// ---- transport ----

void TForm1::StartRecording() {
    m_ctx.transport->StartRecording();
    RefreshStatus();
}

void TForm1::StopCommand() {
    m_ctx.transport->StopCommand();
    RefreshStatus();
}

void TForm1::OpenFormatSettings() {
    auto& st = m_ctx.RecorderState;
    if (st.Recording || st.PlayerOpen) return;
    m_windows.FormRecSettings->exec();
    ShowFormatDescription();
    m_ctx.capture->CloseCapture();
    QCoreApplication::processEvents();
    m_ctx.capture->OpenCapture();
}

void TForm1::PlayButton() {
    const auto& st = m_ctx.RecorderState;
    if (st.Recording || st.Paused || st.CurrentFile.empty()) return;
    OpenAndPlay();
}

void TForm1::ShowHideFileList() {
    auto& s = m_ctx.AppSettings;
    auto& st = m_ctx.RecorderState;
    if (!s.FileListVisible) {
        s.FileListVisible = true;
        ImageShowHide->setPictures("ImageHide1", "ImageHide2");
        ImageShowHide->showHover();
        placeBelowMain(m_windows.Form2.get(), height());
        m_windows.Form2->show();
        st.FileListFollows = true;
    } else {
        s.FileListVisible = false;
        ImageShowHide->setPictures("ImageShow1", "ImageShow2");
        ImageShowHide->showHover();
        m_windows.Form2->hide();
        m_windows.FormTag->hide();
        st.TagEditorDocked = false;
    }
}

void TForm1::BrowseOutputFolder() {
    auto& s = m_ctx.AppSettings;
    auto& st = m_ctx.RecorderState;
    if (st.Recording) return;
    m_lastFolder = s.Folder;
    const QString chosen = ChooseFolder(qs(s.Folder));
    // A cancelled dialog returns an empty text and changes nothing.
    if (!chosen.isEmpty()) s.Folder = QDir::cleanPath(chosen).toStdString();
    ResetMainSkin();
    if (s.Folder != m_lastFolder && !s.Folder.empty()) {
        QDir::setCurrent(qs(s.Folder));
        m_ctx.transport->FolderChanged();
    }
    RefreshStatus();
}

// ---- the sound system's own windows ----

void TForm1::showError(const std::string& text, const std::string& details) {
    m_ctx.user.showMessage(errorMessage(text, details));
}

// The desktop reports a program it cannot start in its own way; nothing is added here.
void TForm1::openLocation(const std::string& pathOrUrl) {
    static_cast<void>(m_ctx.shell->openLocation(pathOrUrl));
}

void TForm1::openSoundSettings() {
    if (!m_ctx.shell->hasSoundSettings()) {
        showError("未找到声音设置程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol），"
                  "或在桌面的声音设置中选择并启用录音设备。",
                  {});
        return;
    }
    static_cast<void>(m_ctx.shell->openSoundSettings()); // found a moment ago; it reports its own failures
}

void TForm1::OpenRecordingControl() {
    if (m_ctx.RecorderState.Recording) return;
    if (!m_ctx.shell->hasSoundSettings()) {
        showError("未找到录音控制程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol）。", {});
        return;
    }
    // Under X11 the panel's window is placed at our left edge, 300 pixels below our top.
    if (x11Available()) m_controlPlacer->begin(QPoint(x(), y() + 300));
    static_cast<void>(m_ctx.shell->openSoundSettings());
}

void TForm1::OpenHelp() {
    openLocation(m_ctx.programFolder + "/velqoron.html");
}

void TForm1::OpenAbout() {
    m_windows.FormAbout->exec();
}

void TForm1::OpenBoost() {
    m_windows.FormBoost->exec();
}

void TForm1::OpenRecMode() {
    m_windows.FormMode->showBeside(frameGeometry());
}

// ---- mouse: threshold handle, window move, popup menu, level slider ----

void TForm1::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool inStrip = p.x() > 14 && p.x() < 384 && p.y() > 230 && p.y() < 260;
    const int handleX = 14 + m_thresholdMarkerX;
    if (inStrip && p.x() >= handleX - 3 && p.x() <= handleX + 3) {
        if (e->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragStartX = p.x();
            m_dragStartMarkerX = m_thresholdMarkerX;
            updateThresholdHint(p);
        } else {
            m_dragging = false;
        }
        return;
    }
    if (e->button() == Qt::RightButton) {
        PMenu->popup(e->globalPosition().toPoint());
        return;
    }
    if (!inStrip && windowHandle()) windowHandle()->startSystemMove();
}

void TForm1::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    ResetMainSkin();
    const bool overSlider = p.y() > 276 && p.y() < 287 && p.x() > 26 && p.x() < 163;
    setToolTip(overSlider ? "录制音量" : "");
    if (m_dragging) {
        m_thresholdMarkerX = std::clamp(p.x() + m_dragStartMarkerX - m_dragStartX, 14, 360);
        m_ctx.AppSettings.ThresholdLevel = ThresholdLevelFor(m_thresholdMarkerX);
    }
    updateThresholdHint(p);
}

void TForm1::updateThresholdHint(QPoint p) {
    const int handleX = 14 + m_thresholdMarkerX;
    const bool inReach = p.x() >= handleX - 3 && p.x() <= handleX + 3 && p.y() > 230 && p.y() < 260;
    if (!m_dragging && !inReach) {
        m_windows.FormHint->closeHint();
        return;
    }
    const QString text = QString("Threshold Level -  %1%").arg(m_ctx.AppSettings.ThresholdLevel, 0, 'f', 1);
    m_windows.FormHint->showAt(mapToGlobal(QPoint(p.x(), p.y() + 16)), text);
}

void TForm1::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
    m_windows.FormHint->closeHint();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    const bool release = e->type() == QEvent::MouseButtonRelease;
    if (watched == ImageVol &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove || release)) {
        volMouse(e->type(), static_cast<QMouseEvent*>(e));
        return true;
    }
    if (!release || m_ctx.RecorderState.Recording) return QWidget::eventFilter(watched, e);
    if (watched == LabFolder || watched == ImagePath) BrowseOutputFolder();
    if (watched == LabFormat || watched == ImageFormat) OpenFormatSettings();
    if (watched == LabSource_) OpenRecordingControl();
    return QWidget::eventFilter(watched, e);
}

void TForm1::volMouse(QEvent::Type type, QMouseEvent* e) {
    const int pointerX = static_cast<int>(e->position().x());
    if (type == QEvent::MouseButtonPress) {
        m_volDragging = e->button() == Qt::LeftButton;
        m_volStartX = pointerX;
        return;
    }
    if (type == QEvent::MouseButtonRelease) {
        m_volDragging = false;
        return;
    }
    ImageVol->setPixmap(Form4().pixmap("ImageHandle2"));
    SkinResetPending = true;
    if (!m_volDragging) return;
    const int knobLeft = SliderMath::knobLeftForDrag(pointerX, ImageVol->x(), m_volStartX);
    placeKnob(knobLeft);
    const float level = SliderMath::levelForKnob(knobLeft);
    QCoreApplication::processEvents();
    m_ctx.device->SetInputLevel(level);
}

// ---- window state, closing and restart ----

void TForm1::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange) {
        auto& st = m_ctx.RecorderState;
        if (isMinimized()) {
            st.AppMinimized = true;
        } else if (st.AppMinimized) {
            st.AppMinimized = false;
            setWindowTitle("Tessivox");
        }
    }
    QWidget::changeEvent(e);
}

bool TForm1::closeQuery() {
    auto& st = m_ctx.RecorderState;
    if (st.Recording && !m_ctx.user.confirm("您确定要中断录制吗?")) return false;
    if (const Result ended = m_ctx.endSession(); !ended) {
        showError(ended.error, ended.details);
        // The window stays open and in use: capture goes on as before the close request.
        m_ctx.capture->OpenCapture();
        return false;
    }
    return true;
}

void TForm1::Terminate() {
    static_cast<void>(m_ctx.endSession()); // no one is left to tell
    m_closing = true;
    TimerRec.stop();
    TimerStatus.stop();
    QCoreApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_closing) return e->accept();
    if (!closeQuery()) {
        e->ignore();
        return;
    }
    m_closing = true;
    TimerRec.stop();
    TimerStatus.stop();
    e->accept();
    QCoreApplication::quit();
}

void TForm1::restartProgram() {
    TimerStatus.stop();
    TimerRec.stop();
    // The running file is completed first.
    if (const Result ended = m_ctx.endSession(); !ended) showError(ended.error, ended.details);
    if (m_hotkeys) m_hotkeys->release();
    const Result restarted = m_ctx.shell->restart(m_ctx.programPath, m_ctx.arguments);
    // Only reached when the program file cannot be started again: carry on in this process,
    // bound to the new default source, so that the next check does not try again.
    showError(restarted.error, restarted.details);
    if (m_hotkeys) {
        delete m_hotkeyNotifier;
        m_hotkeyNotifier = nullptr;
        m_hotkeys.reset();
        registerHotkeys();
    }
    m_ctx.device->InitRecordingDevice();
    TimerRec.start(100);
    TimerStatus.start(500);
}

// ---- hotkeys and commands ----

void TForm1::registerHotkeys() {
    if (!x11Available()) return; // Wayland and offscreen: the command socket stands in
    delete m_hotkeyNotifier;     // a new grab has a new connection
    m_hotkeyNotifier = nullptr;
    m_hotkeys = createX11Hotkeys();
    if (!m_hotkeys->grab(nullptr, {kKeyF5, kKeyF7, kKeyF9}) && m_hotkeys->fd() < 0) {
        m_hotkeys.reset();
        return;
    }
    m_hotkeyNotifier = new QSocketNotifier(m_hotkeys->fd(), QSocketNotifier::Read, this);
    connect(m_hotkeyNotifier, &QSocketNotifier::activated, this, [this] { onHotkeys(); });
}

void TForm1::onHotkeys() {
    const std::vector<unsigned long> pressed = m_hotkeys->takePressed();
    if (m_hotkeys->fd() < 0) {
        // The X connection is gone; the command socket still works.
        m_hotkeyNotifier->setEnabled(false);
        m_hotkeyNotifier->deleteLater();
        m_hotkeyNotifier = nullptr;
    }
    for (unsigned long key : pressed) {
        if (key == kKeyF5 && !m_ctx.RecorderState.Recording) StartRecording();
        if (key == kKeyF7) m_ctx.transport->HotkeyPause();
        if (key == kKeyF9) StopCommand();
    }
}

QString TForm1::HandleCommand(const QString& word) {
    auto& st = m_ctx.RecorderState;
    if (word == "record") {
        if (!st.Recording) StartRecording();
    } else if (word == "pause") {
        m_ctx.transport->HotkeyPause();
    } else if (word == "stop") {
        StopCommand();
    } else if (word == "quit") {
        if (!close()) return "cancelled";
    } else if (word != "state") {
        return {};
    }
    return QString("Recording=%1 Paused=%2 CaptureOpen=%3 Elapsed=%4 Status=%5 File=%6")
        .arg(st.Recording)
        .arg(st.Paused)
        .arg(st.CaptureOpen)
        .arg(qs(TimeText(st.ElapsedSeconds)))
        .arg(qs(m_ctx.transport->StatusWord()))
        .arg(qs(st.CurrentFile));
}
