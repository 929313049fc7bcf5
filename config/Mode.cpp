/*
 * Builds the recording-mode dialog with fixed geometry and wires each control directly to the
 * shared settings record, so a click takes effect before the dialog closes. Every showing reloads
 * the controls from the settings in FormShow and starts Timer1, and hiding stops it. Timer1Timer
 * grows or shrinks ImageDo two pixels per tick, toward full height in threshold mode and toward
 * zero otherwise, which reveals or hides the picture from its top. enableThresholdOptions keeps
 * the threshold controls usable only while threshold mode is chosen.
 */
#include "config/Mode.h"

#include "engine/ThresholdAction.h"

#include "ui/NamedWidget.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClientWidth = 398;
constexpr int kClientHeight = 215;
// LabDo sits 48 pixels below this, just under the fully shown 42-pixel picture, which ends at 122.
constexpr int kImageDoTop = 80;
// At 2 pixels every 50 ms, the picture goes from 0 to 42 pixels in 21 ticks, a little over one
// second.
constexpr int kTimerMs = 50;
constexpr int kSlideStep = 2;

// Clears a radio button even when it is the checked one of its group.
void uncheck(QRadioButton* button) {
    // While auto-exclusive is on, Qt does not let a checked button be unchecked directly, so it is
    // turned off briefly.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace

// The settings record is held by reference, so it must outlive the dialog.
TFormMode::TFormMode(AppSettingsData& settings, IconProvider icons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings) {
    setObjectName("TFormMode");
    setWindowTitle(QCoreApplication::translate("TFormMode", "录制模式"));
    setFixedSize(kClientWidth, kClientHeight);
    // Modeless: the main window stays usable while this one is open.
    setModal(false);

    GrBoxMode = named(new QGroupBox(QCoreApplication::translate("TFormMode", "录制模式"), this), "GrBoxMode");
    GrBoxMode->setGeometry(8, 4, 150, 72);
    RBtnNormal =
        named(new QRadioButton(QCoreApplication::translate("TFormMode", "正常"), GrBoxMode), "RBtnNormal");
    RBtnNormal->setGeometry(12, 22, 120, 22);
    RBtnThreshhold = named(new QRadioButton(QCoreApplication::translate("TFormMode", "阈值"), GrBoxMode),
                           "RBtnThreshhold");
    RBtnThreshhold->setGeometry(12, 46, 120, 22);

    LabDo =
        named(new QLabel(QCoreApplication::translate("TFormMode", "单击并拖动红色滑块来调整阈值水平 "), this),
              "LabDo");
    LabDo->setWordWrap(true);
    LabDo->setGeometry(8, kImageDoTop + 48, 150, 44);
    ImageDo = named(new QLabel(this), "ImageDo");
    ImageDo->setPixmap(iconFor(icons, "ImageDo"));
    ImageDo->setAlignment(Qt::AlignLeft | Qt::AlignTop); // the picture is uncovered from its top
    // ImageDo starts with zero height; FormShow or the timer gives it its height.
    ImageDo->setGeometry(40, kImageDoTop, kImageDoWidth, 0);

    GrBoxThreshold = named(new QGroupBox(QCoreApplication::translate("TFormMode", "阈值模式选项"), this),
                           "GrBoxThreshold");
    GrBoxThreshold->setGeometry(166, 4, 224, 168);
    LabReleaseTime =
        named(new QLabel(QCoreApplication::translate("TFormMode", "发布时间, 秒"), GrBoxThreshold),
              "LabReleaseTime");
    LabReleaseTime->setGeometry(12, 24, 110, 22);
    SEditRelease = named(new QSpinBox(GrBoxThreshold), "SEditRelease");
    SEditRelease->setGeometry(128, 22, 60, 24);
    // The 1..10 range is what FormShow uses to limit the stored release time.
    SEditRelease->setRange(1, 10);
    SEditRelease->setValue(1);
    // The spin box's own text field is made read-only, so the value changes by its arrows alone.
    if (auto* text = SEditRelease->findChild<QLineEdit*>()) text->setReadOnly(true); // arrows only
    LabActions =
        named(new QLabel(QCoreApplication::translate("TFormMode", "当发布和下一个阈值:"), GrBoxThreshold),
              "LabActions");
    QFont underlined = LabActions->font();
    underlined.setUnderline(true);
    LabActions->setFont(underlined);
    LabActions->setGeometry(12, 56, 200, 20);
    RBtnThreshPause =
        named(new QRadioButton(QCoreApplication::translate("TFormMode", "暂停和继续录制"), GrBoxThreshold),
              "RBtnThreshPause");
    RBtnThreshPause->setGeometry(12, 80, 200, 22);
    RBtnThreshSplit = named(
        new QRadioButton(QCoreApplication::translate("TFormMode", "开始新的录制 (文件)"), GrBoxThreshold),
        "RBtnThreshSplit");
    RBtnThreshSplit->setGeometry(12, 106, 200, 22);
    RBtnThreshStop =
        named(new QRadioButton(QCoreApplication::translate("TFormMode", "停止录制"), GrBoxThreshold),
              "RBtnThreshStop");
    RBtnThreshStop->setGeometry(12, 132, 200, 22);

    BtnClose = named(new QPushButton(QCoreApplication::translate("TFormMode", "确定"), this), "BtnClose");
    BtnClose->setGeometry(kClientWidth - 88, kClientHeight - 36, 80, 27);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(kTimerMs);

    // valueChanged also fires for the setValue in FormShow, so loading a value writes it back as
    // well.
    connect(SEditRelease, &QSpinBox::valueChanged, this,
            [this](int seconds) { m_settings.ReleaseTime = float(seconds); });
    connect(RBtnNormal, &QRadioButton::clicked, this, [this] {
        // clicked also fires on an already checked button, so the guard acts only while this
        // button is the checked one.
        if (!RBtnNormal->isChecked()) return;
        m_settings.ThresholdOn = false;
        enableThresholdOptions(false);
    });
    connect(RBtnThreshhold, &QRadioButton::clicked, this, [this] {
        if (!RBtnThreshhold->isChecked()) return;
        m_settings.ThresholdOn = true;
        enableThresholdOptions(true);
    });
    // Pairs each action button with its action so one loop can connect all three.
    const std::pair<QRadioButton*, ThresholdAction> actions[] = {
        {RBtnThreshPause, ThresholdAction::PauseResume},
        {RBtnThreshSplit, ThresholdAction::NewFile},
        {RBtnThreshStop, ThresholdAction::Stop}};
    for (const auto& [button, action] : actions) {
        // The button and action are captured by value because the structured bindings refer to
        // this local array, which ends with the constructor.
        connect(button, &QRadioButton::clicked, this, [this, b = button, a = action] {
            if (b->isChecked()) m_settings.ThresholdAction = static_cast<int32_t>(a);
        });
    }
    // close() hides the dialog, and hideEvent then stops the timer.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TFormMode::showBeside(const QRect& mainFrame) {
    // The window's top-left corner goes to the main frame's left edge, 300 pixels below its top.
    move(mainFrame.left(), mainFrame.top() + 300);
    show();
    // Opened again while it is already shown: bring it in front of the main window.
    raise();
    activateWindow();
}

void TFormMode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs before the timer starts, so the picture already has its final height and the
    // timer only moves it when the mode changes.
    FormShow();
    Timer1->start();
}

void TFormMode::hideEvent(QHideEvent* event) {
    // Stopping first means no tick runs while the window is hidden.
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TFormMode::FormShow() {
    const bool threshold = m_settings.ThresholdOn;
    (threshold ? RBtnThreshhold : RBtnNormal)->setChecked(true);
    // The threshold controls are enabled in step with the loaded mode.
    enableThresholdOptions(threshold);
    // The picture jumps to its final height, so it does not slide when the window opens.
    setImageDoHeight(threshold ? kImageDoFullHeight : 0);

    // All three are cleared first, so an action value that matches none leaves none checked.
    for (QRadioButton* button : {RBtnThreshPause, RBtnThreshSplit, RBtnThreshStop})
        uncheck(button);
    const ThresholdAction action = ThresholdActionOf(m_settings);
    if (action == ThresholdAction::PauseResume) RBtnThreshPause->setChecked(true);
    if (action == ThresholdAction::NewFile) RBtnThreshSplit->setChecked(true);
    if (action == ThresholdAction::Stop) RBtnThreshStop->setChecked(true);

    // The spin edit limits the value to 1..10 and the limited value is the setting from now on.
    const float release =
        std::isfinite(m_settings.ReleaseTime) ? std::nearbyint(m_settings.ReleaseTime) : 1.0f;
    // The clamp keeps the float-to-int conversion in range; the spin box then limits the value, so
    // 25.4 becomes 25 and then 10, and -3 becomes 1.
    SEditRelease->setValue(int(std::clamp(release, -1e6f, 1e6f)));
    m_settings.ReleaseTime = float(SEditRelease->value());
}

void TFormMode::enableThresholdOptions(bool enabled) {
    // The whole list follows the one flag, the threshold group box included.
    for (QWidget* w :
         std::initializer_list<QWidget*>{GrBoxThreshold, LabDo, LabReleaseTime, SEditRelease, LabActions,
                                         RBtnThreshPause, RBtnThreshSplit, RBtnThreshStop})
        w->setEnabled(enabled);
}

void TFormMode::setImageDoHeight(int height) {
    // Only the height ever changes; the width stays kImageDoWidth.
    ImageDo->resize(kImageDoWidth, height);
}

void TFormMode::Timer1Timer() {
    const int height = ImageDo->height();
    // The picture grows toward full height in threshold mode and shrinks otherwise. From 42, even
    // steps give 40, 38 and so on down to 0, and std::max keeps an odd height from going negative.
    if (m_settings.ThresholdOn && height < kImageDoFullHeight)
        setImageDoHeight(height + kSlideStep);
    else if (!m_settings.ThresholdOn && height > 1)
        setImageDoHeight(std::max(0, height - kSlideStep));
}
