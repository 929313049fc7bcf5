// The widgets of the main window: the labels, the picture buttons and the popup menu, with
// their design positions, fonts, colours and hints, and the actions they are bound to.
#include "app/Main.h"

#include "app/QtText.h"
#include "app/SliderMath.h"
#include "app/SourceMenu.h"
#include "app/Transport.h"
#include "app/Windows.h"
#include "ui/Images.h"
#include "ui/NamedWidget.h"
#include "ui/SkinAccess.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"
#include "ui/SkinPalette.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Returns a label parented to parent in the skin font; the colour goes into the WindowText role of
// a copy of the label's palette, which is then set back, so only this label's text colour changes.
QLabel* makeLabel(QWidget* parent, const char* name, int x, int y, QFont font, QColor color) {
    auto* l = skinLabel(parent, name, {x, y}, font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->move(x, y);
    return l;
}

// A patch of the window's background as an opaque widget of its own: the labels on it (the
// time, which changes ten times a second) repaint only the patch, never the window's skin.
class BackgroundPatch : public QWidget {
public:
    // WA_OpaquePaintEvent lets Qt skip painting whatever lies beneath the patch, so its paintEvent
    // has to cover every pixel of its rectangle, which drawing the whole window picture does.
    BackgroundPatch(QWidget* window, const QRect& place) : QWidget(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(place);
    }

protected:
    // Drawing at minus the patch's own position shows exactly the part of the picture under it:
    // the time patch at (293, 52) draws the picture at (-293, -52), so the picture's pixel (293,
    // 52) lands on the patch's (0, 0).
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(-pos(), Form4().pixmap("ImageForm1"));
    }
};
} // namespace

// The order matters: createButtons sets the focus policy and tab order of ui.ImageVol, and
// describeControls reads the labels and the knob, so all the labels are made first.
void TForm1::createControls() {
    ui.LabStatus = makeLabel(this, "LabStatus", 22, 56, skinFont(15, true), kStatusLight);
    ui.LabStatus->setFixedSize(92, 18);
    ui.LabStatus->setToolTip(QCoreApplication::translate("TForm1", "程序状态"));
    // The shadow sits one pixel right of and below the status word and is stacked under it, so the
    // light text shows with a dark edge.
    ui.LabStatus0 = makeLabel(this, "LabStatus0", 23, 57, skinFont(15, true), kStatusShadow);
    ui.LabStatus0->setFixedSize(92, 18);
    ui.LabStatus0->stackUnder(ui.LabStatus);
    ui.LabSAR = makeLabel(this, "LabSAR", 22, 50, skinFont(12), Qt::red);
    ui.LabSAR->setText(QCoreApplication::translate("TForm1", "声音控制"));
    // As wide as its text (the English word is longer), at least the skin's 48 pixels.
    ui.LabSAR->setFixedSize(
        std::max(48, QFontMetrics(ui.LabSAR->font()).horizontalAdvance(ui.LabSAR->text())), 13);
    // Hidden until the threshold badge is wanted; its text and width are still set here, so
    // showing it later needs no layout.
    ui.LabSAR->hide();
    // 88 pixels: the running time "9:59:59.9" needs 87 in the skin's font.
    auto* timePatch = new BackgroundPatch(this, QRect(293, 52, 89, 25));
    // The time labels are children of the patch, so their coordinates are relative to it, and
    // their ten-per-second repaints stay inside it.
    ui.LabTime = makeLabel(timePatch, "LabTime", 0, 0, skinFont(21), kStatusLight);
    ui.LabTime->setFixedSize(88, 24);
    ui.LabTime->setText("00:00:00");
    ui.LabTime->setToolTip(QCoreApplication::translate("TForm1", "录制时间"));
    ui.LabTime0 = makeLabel(timePatch, "LabTime0", 1, 1, skinFont(21), kTimeShadowIdle);
    ui.LabTime0->setFixedSize(88, 24);
    ui.LabTime0->setText("00:00:00");
    ui.LabTime0->stackUnder(ui.LabTime);
    ui.LabSource_ = makeLabel(this, "LabSource_", 122, 72, skinFont(12), kSourceTextColor);
    ui.LabSource_->setCursor(Qt::PointingHandCursor);
    ui.LabFolder = makeLabel(this, "LabFolder", 36, 29, skinFont(12), kSkinTextColor);
    ui.LabFolder->setCursor(Qt::PointingHandCursor);
    ui.ImagePath = makeLabel(this, "ImagePath", 18, 27, skinFont(12), kSkinTextColor);
    ui.ImagePath->setFixedSize(15, 16);
    ui.ImagePath->setCursor(Qt::PointingHandCursor);
    ui.LabFile = makeLabel(this, "LabFile", 78, 29, skinFont(12), kFileDim);
    ui.LabFormat = makeLabel(this, "LabFormat", 137, 51, skinFont(12), kSkinTextColor);
    ui.LabFormat->setCursor(Qt::PointingHandCursor);
    ui.LabRate = makeLabel(this, "LabRate", 175, 51, skinFont(12), kSkinTextColor);
    ui.LabBits = makeLabel(this, "LabBits", 213, 51, skinFont(12), kSkinTextColor);
    ui.LabStereo = makeLabel(this, "LabStereo", 246, 51, skinFont(12), kSkinTextColor);
    // These three labels start hidden, and their mouse events go through this window's eventFilter
    // like the other clickable labels.
    for (QLabel* l : {ui.LabRate, ui.LabBits, ui.LabStereo}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setVisible(false); // an edition that shows the values apart shows them
        l->installEventFilter(this);
    }
    ui.ImageFormat = makeLabel(this, "ImageFormat", 120, 50, skinFont(12), kSkinTextColor);
    ui.ImageFormat->setFixedSize(16, 16);
    ui.ImageFormat->setCursor(Qt::PointingHandCursor);
    ui.ImageFormat->setToolTip(QCoreApplication::translate("TForm1", "格式设置"));
    // The level bar is a plain coloured label whose width follows the knob; placeKnob resizes it
    // with the same height of 5.
    ui.ImageVolLine = makeLabel(this, "ImageVolLine", 29, 277, skinFont(12), kSkinTextColor);
    ui.ImageVolLine->setAutoFillBackground(true);
    ui.ImageVolLine->setAttribute(Qt::WA_TranslucentBackground, false);
    // Clearing the translucency leaves the widget without its own background; the bar is that
    // background, so it is switched back on.
    ui.ImageVolLine->setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette lineColours = ui.ImageVolLine->palette();
    lineColours.setColor(QPalette::Window, kVolumeLine);
    ui.ImageVolLine->setPalette(lineColours);
    // Width 0 at first: nothing is filled until placeKnob computes the width from the knob's
    // position.
    ui.ImageVolLine->setGeometry(29, 277, 0, 5);
    ui.ImageVolLine->setToolTip(QCoreApplication::translate("TForm1", "录制音量"));
    // The knob starts where placeKnob(SliderMath::kKnobMin) would put it, so the first placement
    // does not make it jump.
    ui.ImageVol =
        makeLabel(this, "ImageVol", SliderMath::kKnobMin, SliderMath::kKnobTop, skinFont(12), kSkinTextColor);
    ui.ImageVol->setFixedSize(11, 21);
    ui.ImageVol->setToolTip(QCoreApplication::translate("TForm1", "录制音量"));
    ui.ImageVol->setMouseTracking(true);
    // These widgets have no click handling of their own; their clicks and key presses reach
    // eventFilter, which sends them to the folder chooser, the format dialog, the source menu or
    // the slider's drag.
    for (QLabel* l : {ui.LabFolder, ui.ImagePath, ui.LabFormat, ui.ImageFormat, ui.LabSource_, ui.ImageVol})
        l->installEventFilter(this);
    // Between the two panels' legends, clear of every control; shown while a schedule is armed.
    ui.LabSchedule = makeLabel(this, "LabSchedule", 58, 214, skinFont(11), kSkinTextColor);
    ui.LabSchedule->setFixedSize(262, 13);
    ui.LabSchedule->setAlignment(Qt::AlignCenter);
    ui.LabSchedule->hide();
    // The menu and the screen-reader descriptions come last, because both refer to widgets made
    // above.
    createButtons();
    createMenu();
    describeControls();
}

// Buttons are built from one table. notRecording keeps a reference to the recorder state and is
// asked later, so each call sees the current Recording flag rather than the flag as it was at
// creation.
void TForm1::createButtons() {
    auto& st = m_ctx.RecorderState;
    auto notRecording = [&st] { return !st.Recording; };
    struct ButtonEntry {
        SkinButton** button;
        const char* name;
        const char* picture;
        int x, y;
        const char* hint;
        const char* accessName; // what a screen reader reads out
        bool inUseOnlyIdle;
        bool normalFirst; // opens a window: look released before the action runs
        std::function<void()> action;
    };
    // Each entry names a picture base; the button's two pictures are that base with "1" and with
    // "2" appended. The show/hide button starts on ImageShow and switches pictures on hover or
    // when toggled.
    const ButtonEntry entries[] = {
        {&ui.ImageFolder, "ImageFolder", "ImageFolder", 5, 5, QT_TRANSLATE_NOOP("TForm1", "输出文件夹"),
         QT_TRANSLATE_NOOP("TForm1", "输出文件夹"), true, true, [this] { BrowseOutputFolder(); }},
        {&ui.ImageSetting, "ImageSetting", "ImageSetting", 32, 5, QT_TRANSLATE_NOOP("TForm1", "格式设置"),
         QT_TRANSLATE_NOOP("TForm1", "格式设置"), true, true, [this] { OpenFormatSettings(); }},
        {&ui.ImageHelp, "ImageHelp", "ImageHelp", 291, 5, QT_TRANSLATE_NOOP("TForm1", "帮助"),
         QT_TRANSLATE_NOOP("TForm1", "帮助"), false, true, [this] { m_desktop.openHelp(); }},
        {&ui.ImageInfo, "ImageInfo", "ImageInfo", 318, 5, QT_TRANSLATE_NOOP("TForm1", "关于 "),
         QT_TRANSLATE_NOOP("TForm1", "关于"), false, true, [this] { OpenAbout(); }},
        {&ui.ImageMin, "ImageMin", "ImageMin", 345, 5, QT_TRANSLATE_NOOP("TForm1", "最小化"),
         QT_TRANSLATE_NOOP("TForm1", "最小化"), false, false, [this] { showMinimized(); }},
        {&ui.ImageClose, "ImageClose", "ImageClose", 372, 5, QT_TRANSLATE_NOOP("TForm1", "关闭"),
         QT_TRANSLATE_NOOP("TForm1", "关闭"), false, false, [this] { close(); }},
        {&ui.ImageBoost, "ImageBoost", "ImageBoost", 6, 270, QT_TRANSLATE_NOOP("TForm1", "声音加速"),
         QT_TRANSLATE_NOOP("TForm1", "声音加速"), false, false, [this] { OpenBoost(); }},
        {&ui.ImageControl, "ImageControl", "ImageControl", 184, 266, QT_TRANSLATE_NOOP("TForm1", "录制控制"),
         QT_TRANSLATE_NOOP("TForm1", "录制控制"), true, false, [this] { m_desktop.openRecordingControl(); }},
        {&ui.ImageRecord, "ImageRecord", "ImageRecord", 220, 266, QT_TRANSLATE_NOOP("TForm1", "录制 F5"),
         QT_TRANSLATE_NOOP("TForm1", "录制"), true, false, [this] { StartRecording(); }},
        {&ui.ImagePause, "ImagePause", "ImagePause", 256, 266, QT_TRANSLATE_NOOP("TForm1", "暂停/恢复 F7"),
         QT_TRANSLATE_NOOP("TForm1", "暂停/恢复"), false, false, [this] { m_ctx.transport->PauseButton(); }},
        {&ui.ImageStop, "ImageStop", "ImageStop", 292, 266, QT_TRANSLATE_NOOP("TForm1", "停止 F9"),
         QT_TRANSLATE_NOOP("TForm1", "停止"), false, false, [this] { StopCommand(); }},
        {&ui.ImagePlay, "ImagePlay", "ImagePlay", 328, 266, QT_TRANSLATE_NOOP("TForm1", "播放"),
         QT_TRANSLATE_NOOP("TForm1", "播放"), true, false, [this] { PlayButton(); }},
        {&ui.ImageShowHide, "ImageShowHide", "ImageShow", 364, 266,
         QT_TRANSLATE_NOOP("TForm1", "显示/隐藏文件列表"), QT_TRANSLATE_NOOP("TForm1", "显示/隐藏文件列表"),
         false, false, [this] { ShowHideFileList(); }},
    };
    for (const ButtonEntry& entry : entries) {
        auto* b = new SkinButton(this, QString(entry.picture) + "1", QString(entry.picture) + "2");
        b->setObjectName(entry.name);
        b->move(entry.x, entry.y);
        // The hints are only marked with QT_TRANSLATE_NOOP to be collected; they are translated
        // here at run time under the same "TForm1" context, which must match for a translation to
        // be found.
        b->setToolTip(QCoreApplication::translate("TForm1", entry.hint));
        b->setAccessName(QCoreApplication::translate("TForm1", entry.accessName));
        b->setAction(entry.action);
        b->setShowNormalBeforeAction(entry.normalFirst);
        // Only entries flagged for idle use get the predicate: folder, format settings, recording
        // control, record and play are disabled while a recording runs, and the rest stay usable.
        if (entry.inUseOnlyIdle) b->setEnabledWhen(notRecording);
        *entry.button = b;
    }
    // The boost button exists in every edition, but it is shown only when the edition has the
    // sound boost.
    ui.ImageBoost->setVisible(m_ctx.edition.features.soundBoost);
    // Tab runs through the transport, the level, the windows and dialogs, then the title bar's.
    ui.ImageVol->setFocusPolicy(Qt::TabFocus);
    // Fourteen widgets in tab order; the loop links each one to the next, from Record to Pause up
    // to Minimise to Close.
    QWidget* const tabOrder[] = {ui.ImageRecord,   ui.ImagePause,   ui.ImageStop,  ui.ImagePlay,
                                 ui.ImageShowHide, ui.ImageVol,     ui.ImageBoost, ui.ImageControl,
                                 ui.ImageFolder,   ui.ImageSetting, ui.ImageHelp,  ui.ImageInfo,
                                 ui.ImageMin,      ui.ImageClose};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // The window's first activation puts the focus at the start of that order (unmarked, as
    // the mouse's user never sees it): the first Tab then goes to Pause, Shift+Tab to Close.
    ui.ImageRecord->setFocus(Qt::OtherFocusReason);
    // Refreshed on every hover, because the hint depends on the threshold settings, which can
    // change between hovers.
    ui.ImageRecord->setOnHover([this] { refreshRecordHint(); });
    // The tooltip is rebuilt from the current boost value on each hover; with BoostDb 6, for
    // example, its second line reads "6 dB".
    ui.ImageBoost->setOnHover([this] {
        ui.ImageBoost->setToolTip(
            hintText("Sound Boost:\r" + std::to_string(m_ctx.AppSettings.BoostDb) + " dB"));
    });
    // The show/hide button's pictures follow the list's visibility.
    ui.ImageShowHide->setOnHover([this] {
        // The same choice of pictures as ShowHideFileList and ResetMainSkin make, so hovering
        // never shows the wrong pair.
        ui.ImageShowHide->setPictures(m_ctx.AppSettings.FileListVisible ? "ImageHide1" : "ImageShow1",
                                      m_ctx.AppSettings.FileListVisible ? "ImageHide2" : "ImageShow2");
    });
}

// Each label's reader value is a function that reads the label's text when asked, so screen
// readers get the current text without any update call.
void TForm1::describeControls() {
    auto labelAccess = [](QLabel* label, const char* name, QAccessible::Role role = QAccessible::StaticText) {
        SkinAccess access;
        access.role = role;
        access.name = QCoreApplication::translate("TForm1", name);
        access.valueText = [label] { return label->text(); };
        setSkinAccess(label, std::move(access));
    };
    labelAccess(ui.LabStatus, QT_TRANSLATE_NOOP("TForm1", "程序状态"), QAccessible::StatusBar);
    labelAccess(ui.LabTime, QT_TRANSLATE_NOOP("TForm1", "录制时间"), QAccessible::Clock);
    labelAccess(ui.LabFolder, QT_TRANSLATE_NOOP("TForm1", "输出文件夹"));
    labelAccess(ui.LabFile, QT_TRANSLATE_NOOP("TForm1", "录制文件"));
    labelAccess(ui.LabFormat, QT_TRANSLATE_NOOP("TForm1", "格式"));
    labelAccess(ui.LabSource_, QT_TRANSLATE_NOOP("TForm1", "录音来源"));
    labelAccess(ui.LabSAR, QT_TRANSLATE_NOOP("TForm1", "阈值模式"));
    // The shadows, the folder and format icons beside their lines, and the slider's bar repeat
    // what another control says.
    for (QWidget* w : {static_cast<QWidget*>(ui.LabStatus0), static_cast<QWidget*>(ui.LabTime0),
                       static_cast<QWidget*>(ui.ImagePath), static_cast<QWidget*>(ui.ImageFormat),
                       static_cast<QWidget*>(ui.ImageVolLine)})
        hideFromScreenReaders(w);

    SkinAccess slider;
    slider.role = QAccessible::Slider;
    slider.name = QCoreApplication::translate("TForm1", "录制音量");
    slider.value = [this] { return std::round(SliderMath::levelForKnob(ui.ImageVol->x()) * 100.0); };
    // Copies the value function instead of referring to slider, because slider is moved into
    // setSkinAccess below and would no longer hold it. A knob at level 0.5 reads as 50 and is
    // shown as "50%".
    slider.valueText = [slider = slider.value] { return QString("%1%").arg(slider()); };
    // A reader sets a percentage; dividing by 100 turns it into the 0..1 level that
    // setLevelFromKeyboard expects.
    slider.setValue = [this](double percent) { setLevelFromKeyboard(static_cast<float>(percent / 100.0)); };
    setSkinAccess(ui.ImageVol, std::move(slider));
}

// The device level is taken from the knob after placeKnob has clamped it, not from level itself,
// so the device and the knob agree even for a level outside the slider's range.
void TForm1::setLevelFromKeyboard(float level) {
    placeKnob(SliderMath::knobLeftForLevel(level));
    m_ctx.device->SetInputLevel(SliderMath::levelForKnob(ui.ImageVol->x()));
    QAccessibleValueChangeEvent changed(ui.ImageVol, std::round(level * 100.0));
    QAccessible::updateAccessibility(&changed);
}

// While recording, the tooltip is left as it was. Three separate checks are enough, since the
// action is a single value and at most one of them matches. After translation, "\r" is turned into
// line breaks.
void TForm1::refreshRecordHint() {
    const auto& s = m_ctx.AppSettings;
    if (m_ctx.RecorderState.Recording) return;
    const char* hint = QT_TRANSLATE_NOOP("TForm1", "录制 (F5)\r正常模式");
    if (s.ThresholdOn) {
        const ThresholdAction action = ThresholdActionOf(s);
        if (action == ThresholdAction::PauseResume)
            hint = QT_TRANSLATE_NOOP("TForm1", "录制 (F5)\r阈值模式\r暂停并继续录制");
        if (action == ThresholdAction::NewFile)
            hint = QT_TRANSLATE_NOOP("TForm1", "录制 (F5)\r阈值\r开始新的录制");
        if (action == ThresholdAction::Stop) hint = QT_TRANSLATE_NOOP("TForm1", "录制 (F5)\r阈值\r停止录制");
    }
    ui.ImageRecord->setToolTip(QCoreApplication::translate("TForm1", hint).replace('\r', '\n'));
}

// The add helper names each action, connects it to its function and returns it, so the caller can
// later hide it or enable it.
void TForm1::createMenu() {
    auto& st = m_ctx.RecorderState;
    ui.PMenu = new QMenu(this);
    ui.PMenu->setObjectName("PMenu");
    auto add = [this](const char* name, const char* caption, std::function<void()> fn) {
        QAction* a = ui.PMenu->addAction(QCoreApplication::translate("TForm1", caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        return a;
    };
    QAction* folder =
        add("PmenuFolder", QT_TRANSLATE_NOOP("TForm1", "输出文件夹..."), [this] { BrowseOutputFolder(); });
    QAction* settings = add("pmenuRecordSettings", QT_TRANSLATE_NOOP("TForm1", "格式设置..."),
                            [this] { OpenFormatSettings(); });
    ui.PMenu->addSeparator();
    QAction* device = add("pmenuDevice", QT_TRANSLATE_NOOP("TForm1", "录音设备..."), [this] {
        if (!m_ctx.RecorderState.Recording) m_desktop.openSoundSettings();
    });
    QAction* control = add("pmenuRecControl", QT_TRANSLATE_NOOP("TForm1", "录制控制..."), [this] {
        if (!m_ctx.RecorderState.Recording) m_desktop.openRecordingControl();
    });
    QAction* mode =
        add("PmenuRecMode", QT_TRANSLATE_NOOP("TForm1", "录制模式..."), [this] { OpenRecMode(); });
    QAction* boost = add("PmenuBoost", QT_TRANSLATE_NOOP("TForm1", "声音升压..."), [this] { OpenBoost(); });
    // The source menu comes after the items of the earlier layout, so none of them moves.
    ui.PmenuSource = new SourceMenu(m_ctx, this);
    // The source submenu is always built, but its entry shows only in editions that offer a choice
    // of source.
    ui.PmenuSource->menuAction()->setVisible(m_ctx.edition.features.sourceChoice);
    ui.PMenu->addMenu(ui.PmenuSource);
    mode->setVisible(m_ctx.edition.features.thresholdMode);
    boost->setVisible(m_ctx.edition.features.soundBoost);
    ui.PMenu->addSeparator();
    add("PmenuHelp", QT_TRANSLATE_NOOP("TForm1", "程序帮助"), [this] { m_desktop.openHelp(); });
    add("PmenuAbout", QT_TRANSLATE_NOOP("TForm1", "关于..."), [this] { OpenAbout(); });
    ui.PMenu->addSeparator();
    add("PmenuExit", QT_TRANSLATE_NOOP("TForm1", "退出"), [this] { close(); });
    // The recording options follow every earlier item, so none of them moves.
    QAction* optionsSeparator = ui.PMenu->addSeparator();
    QAction* options = add("PmenuRecOptions", QT_TRANSLATE_NOOP("TForm1", "录制选项..."),
                           [this] { OpenRecordingOptions(); });
    // The separator and the options item are hidden together, so an edition without recording
    // options gets no trailing separator.
    optionsSeparator->setVisible(m_ctx.edition.features.recordingOptions);
    options->setVisible(m_ctx.edition.features.recordingOptions);
    device->setVisible(false); // the device always follows the default source
    // Recording can change between openings, so the enabled state is set each time the menu is
    // about to show. The device and control actions also check Recording in their own handlers.
    connect(ui.PMenu, &QMenu::aboutToShow, this, [&st, folder, settings, device, control, mode] {
        for (QAction* a : {folder, settings, device, control, mode})
            a->setEnabled(!st.Recording);
    });
}
