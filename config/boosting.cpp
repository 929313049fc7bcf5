/*
 * A modal boost dialog that edits the caller's settings in place. The slider has 11 positions,
 * each worth 2 dB, giving 0 to 20 dB. Every move writes BoostDb, updates the text and passes the
 * settings to BoostFactorFor. There is no cancel, so the last position stays. Each time the dialog
 * is shown, the slider is set back from the stored BoostDb.
 */
#include "config/boosting.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// The client size also places OK at its bottom right: 257-88=169, 133-38=95.
constexpr int kClientWidth = 257;
constexpr int kClientHeight = 133;
constexpr int kDbPerStep = 2;
constexpr int kLastPosition = 10;

QString dbText(int32_t db) {
    return QStringLiteral("%1 dB").arg(db);
}

} // namespace

TFormBoost::TFormBoost(AppSettingsData& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings) {
    setObjectName("TFormBoost");
    setWindowTitle(QCoreApplication::translate("TFormBoost", "声音加速"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    LabSoundBoost = new QLabel(QCoreApplication::translate("TFormBoost", "声音加速"), this);
    LabSoundBoost->setObjectName("LabSoundBoost");
    LabSoundBoost->setGeometry(12, 12, 120, 20);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, kLastPosition);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setGeometry(8, 40, 170, 32);
    // The initial text is replaced by FormShow on every show.
    EditBoost = new QLineEdit(QStringLiteral("10"), this); // only shows the value; typing is not used
    EditBoost->setObjectName("EditBoost");
    EditBoost->setGeometry(186, 44, 62, 24);
    BtnOK = new QPushButton(QCoreApplication::translate("TFormBoost", "确定"), this);
    BtnOK->setObjectName("BtnOK");
    BtnOK->setGeometry(kClientWidth - 88, kClientHeight - 38, 80, 27);
    BtnOK->setDefault(true);

    connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) { TrackBar1Change(position); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormBoost::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormBoost::FormShow() {
    // With the default rounding mode, BoostDb 7 gives 3.5, which rounds to 4. BoostDb 30 gives 15,
    // which is clamped to 10.
    const double position = std::nearbyint(double(m_settings.BoostDb) / kDbPerStep);
    // If the position changes, TrackBar1Change rewrites BoostDb as position×2, so 7 becomes 8. If
    // it does not change, BoostDb keeps 7.
    TrackBar1->setValue(int(std::clamp(position, 0.0, double(kLastPosition)))); // a change counts as a move
    // The text is read after the possible rewrite above, so it matches the stored value.
    EditBoost->setText(dbText(m_settings.BoostDb));
}

void TFormBoost::TrackBar1Change(int position) {
    // Odd values cannot come from the slider; only FormShow's rounding turns them into even ones.
    m_settings.BoostDb = position * kDbPerStep;
    EditBoost->setText(dbText(m_settings.BoostDb));
    BoostFactorFor(m_settings);
}
