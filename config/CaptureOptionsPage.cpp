/*
 * Builds the page's widgets: a pre-roll spin box in half seconds, and three radio buttons that
 * choose no split, a split by minutes or a split by size, each with its own spin box. load maps
 * the record's two split values onto one radio choice and whole-unit spin values, and store maps
 * them back. showSplitChoice enables only the chosen kind's spin box; it runs after every toggle
 * and at the end of the constructor and load.
 */
#include "config/CaptureOptionsPage.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A day of minutes is the longest split the spin box accepts.
constexpr int kMaxSplitMinutes = 24 * 60;
// Upper bound of the size spin box; a larger stored size is shown clamped to it.
constexpr int kMaxSplitMegabytes = 4095; // a WAV file holds no more anyway

// A stored split as the spin box shows it: whole units, at least 1.
int wholeUnits(float value, int most) {
    // Examples: 2.6 rounds to 3, 0.3 rounds to 0 and is raised to 1, and 5000 minutes shows as
    // 1440.
    return std::clamp(static_cast<int>(std::lround(value)), 1, most);
}

} // namespace

CaptureOptionsPage::CaptureOptionsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("CaptureOptionsPage");
    auto* layout = new QVBoxLayout(this);

    auto* preRollBox = new QGroupBox(QCoreApplication::translate("CaptureOptionsPage", "预录"), this);
    auto* preRollRow = new QGridLayout(preRollBox);
    PreRoll = new QDoubleSpinBox(preRollBox);
    PreRoll->setObjectName("PreRoll");
    PreRoll->setRange(0, 10);
    PreRoll->setSingleStep(0.5);
    PreRoll->setDecimals(1);
    PreRoll->setSuffix(QCoreApplication::translate("CaptureOptionsPage", " 秒"));
    auto* preRollLabel =
        new QLabel(QCoreApplication::translate("CaptureOptionsPage", "录音开始时先写入之前的"), preRollBox);
    preRollLabel->setBuddy(PreRoll);
    preRollRow->addWidget(preRollLabel, 0, 0);
    preRollRow->addWidget(PreRoll, 0, 1);
    auto* preRollHint = new QLabel(
        QCoreApplication::translate("CaptureOptionsPage", "声音控制开始录音、按录音键时都有效；0 为不预录。"),
        preRollBox);
    preRollHint->setWordWrap(true);
    preRollRow->addWidget(preRollHint, 1, 0, 1, 2);
    layout->addWidget(preRollBox);

    auto* splitBox = new QGroupBox(QCoreApplication::translate("CaptureOptionsPage", "分割录音文件"), this);
    auto* splitRows = new QGridLayout(splitBox);
    SplitOff = new QRadioButton(QCoreApplication::translate("CaptureOptionsPage", "不分割"), splitBox);
    SplitOff->setObjectName("SplitOff");
    SplitByMinutes = new QRadioButton(QCoreApplication::translate("CaptureOptionsPage", "每隔"), splitBox);
    SplitByMinutes->setObjectName("SplitByMinutes");
    SplitBySize = new QRadioButton(QCoreApplication::translate("CaptureOptionsPage", "每达到"), splitBox);
    SplitBySize->setObjectName("SplitBySize");
    // The group gives one buttonToggled signal for all three buttons, so a single connection keeps
    // the spin boxes' enabled states current.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {SplitOff, SplitByMinutes, SplitBySize})
        group->addButton(button);
    SplitMinutes = new QSpinBox(splitBox);
    SplitMinutes->setObjectName("SplitMinutes");
    SplitMinutes->setRange(1, kMaxSplitMinutes);
    SplitMinutes->setSuffix(QCoreApplication::translate("CaptureOptionsPage", " 分钟"));
    SplitMegabytes = new QSpinBox(splitBox);
    SplitMegabytes->setObjectName("SplitMegabytes");
    SplitMegabytes->setRange(1, kMaxSplitMegabytes);
    SplitMegabytes->setSuffix(QStringLiteral(" MB"));
    splitRows->addWidget(SplitOff, 0, 0, 1, 2);
    splitRows->addWidget(SplitByMinutes, 1, 0);
    splitRows->addWidget(SplitMinutes, 1, 1);
    splitRows->addWidget(SplitBySize, 2, 0);
    splitRows->addWidget(SplitMegabytes, 2, 1);
    auto* splitHint = new QLabel(
        QCoreApplication::translate("CaptureOptionsPage", "下一个文件紧接着上一个文件，不丢失声音。"),
        splitBox);
    splitHint->setWordWrap(true);
    splitRows->addWidget(splitHint, 3, 0, 1, 2);
    layout->addWidget(splitBox);
    layout->addStretch(1);

    // Checked before the connection exists, so no handler runs yet; the direct call below then
    // disables both spin boxes.
    SplitOff->setChecked(true);
    // buttonToggled fires for the button turned off as well as the one turned on; showSplitChoice
    // reads every button's state, so a second run changes nothing.
    connect(group, &QButtonGroup::buttonToggled, this, [this] { showSplitChoice(); });
    showSplitChoice();
}

void CaptureOptionsPage::showSplitChoice() {
    SplitMinutes->setEnabled(SplitByMinutes->isChecked());
    SplitMegabytes->setEnabled(SplitBySize->isChecked());
}

void CaptureOptionsPage::load(const AppSettingsData& settings) {
    PreRoll->setValue(double(settings.PreRollSeconds));
    // With no minutes split stored, the spin box still gets 60, so choosing minutes later starts
    // from an hour; size likewise starts from 650.
    SplitMinutes->setValue(settings.SplitMinutes > 0 ? wholeUnits(settings.SplitMinutes, kMaxSplitMinutes)
                                                     : 60);
    SplitMegabytes->setValue(
        settings.SplitMegabytes > 0 ? wholeUnits(settings.SplitMegabytes, kMaxSplitMegabytes) : 650);
    if (settings.SplitMinutes > 0)
        SplitByMinutes->setChecked(true);
    else if (settings.SplitMegabytes > 0)
        SplitBySize->setChecked(true);
    else
        SplitOff->setChecked(true);
    // setChecked emits no toggle when the button is already checked, so the enabled states are set
    // here explicitly.
    showSplitChoice();
}

void CaptureOptionsPage::store(AppSettingsData& settings) const {
    // The spin box keeps half seconds; a typed 1.2 is taken as the nearest half second.
    settings.PreRollSeconds = static_cast<float>(std::round(PreRoll->value() * 2.0) / 2.0);
    // A disabled spin box keeps its last value, but only the checked kind's value is stored.
    settings.SplitMinutes = SplitByMinutes->isChecked() ? static_cast<float>(SplitMinutes->value()) : 0.0f;
    settings.SplitMegabytes = SplitBySize->isChecked() ? static_cast<float>(SplitMegabytes->value()) : 0.0f;
}
