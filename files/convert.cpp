/*
 * Shows a modal WAV-to-MP3 conversion with source, target and progress, and keeps the dialog open
 * until the run ends. RunConversion hands the work to the ConversionRun, then clears Converting
 * and closes. While Converting is true, the close button and Escape are refused. Cancel clears the
 * flag first, so its own close goes through. The run loop sees the cleared flag after letting
 * window events run. EncoderProgramRun drives an Mp3Conversion one block at a time, drains it and
 * deletes the target when cancelled or failed.
 */
#include "files/convert.h"

#include "app/QtText.h"
#include "files/FileListModel.h"
#include "files/Mp3Conversion.h"
#include "ui/NamedWidget.h"
#include "ui/SkinFont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

namespace {

// Length of each wait for the encoder's queue to empty; window events run between the waits.
constexpr int kDrainWaitMs = 20;

// A line of the dialog, as wide as the progress bar.
QLabel* lineLabel(QWidget* parent, const char* name, int y, const QString& text) {
    auto* label = named(new QLabel(text, parent), name);
    // The labels start at x 6 with width 307, the same as the progress bar, so the texts line up
    // with it.
    label->setGeometry(6, y, 307, 15);
    return label;
}

} // namespace

TFormConvert::TFormConvert(AppSettingsData& settings, UserPort& user, std::unique_ptr<ConversionRun> run)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_settings(settings), m_user(user), m_run(std::move(run)) {
    setObjectName("FormConvert");
    setWindowTitle(QCoreApplication::translate("TFormConvert", "转换到 WAV 到 MP3"));
    setFixedSize(319, 137);
    setFont(skinFont(12));
    LabSource = lineLabel(this, "LabSource", 6, QCoreApplication::translate("TFormConvert", "来源:"));
    LabTarget = lineLabel(this, "LabTarget", 24, QCoreApplication::translate("TFormConvert", "目标:"));
    Label1 = lineLabel(this, "Label1", 44, QCoreApplication::translate("TFormConvert", "转换中... "));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(6, 60, 307, 21);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    BtnCancel = new QPushButton(QCoreApplication::translate("TFormConvert", "取消"), this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setGeometry(120, 102, 80, 23);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

TFormConvert::~TFormConvert() = default;

void TFormConvert::placeOver(QWidget* window) {
    // With no window and no screen, an 800 by 600 area is used. Its centre (400, 300) puts the 319
    // by 137 dialog at (241, 232).
    const QRect area = window
                           ? window->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                               : QRect(0, 0, 800, 600));
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFormConvert::BtnCancelClick() {
    // The flag is cleared before close, so closeEvent accepts the close. The run loop also stops
    // at its next check.
    Converting = false;
    close();
}

void TFormConvert::closeEvent(QCloseEvent* e) {
    // The title bar's close button does nothing while converting; only Cancel or the end of the
    // run can close the dialog.
    if (Converting)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TFormConvert::reject() {
    // Escape is refused for the same reason.
    if (!Converting) QDialog::reject();
}

void TFormConvert::RunConversion(const std::string& source, const std::string& target) {
    m_run->run(*this, source, target);
    // The run has returned by now, so the flag is cleared to let this close pass closeEvent.
    Converting = false;
    close();
}

void EncoderProgramRun::run(TFormConvert& dialog, const std::string& source, const std::string& target) {
    UserPort& user = dialog.user();
    dialog.LabSource->setText("Source: " + qs(FileNamePart(source)));
    dialog.LabTarget->setText("Target:  " + qs(FileNamePart(target)));
    dialog.ProgressBar1->setValue(0);
    dialog.Label1->setText(QCoreApplication::translate("TFormConvert", "转换中... "));
    // An empty source sets the labels but never sets Converting or starts anything, so the
    // caller's close goes through at once.
    if (source.empty()) return;
    dialog.Converting = true;
    Mp3Conversion conversion;
    conversion.start(m_openReader(), source, target, dialog.settings());
    if (!conversion.decoderFailure())
        user.showError(conversion.decoderFailure());
    else if (!conversion.encoderStarted())
        user.showMessage("Could not start encoding", {}, MessageLook::Plain,
                         conversion.encoderFailure().message());
    // A step returns false once the decoder is empty. Cancel can only run inside processEvents, so
    // the flag is checked right after that call, before the progress is updated.
    while (conversion.active()) {
        if (!conversion.step()) break;
        user.processEvents();
        if (!dialog.Converting) break;
        const int percent = conversion.percent();
        dialog.ProgressBar1->setValue(percent);
        dialog.Label1->setText("Converting file ..." + QString::number(percent) + "%");
    }
    // The encoder takes the blocks still queued while window events go on running; then its
    // input is closed and it completes the file before the list is refreshed.
    while (!conversion.drained(kDrainWaitMs))
        user.processEvents();
    const bool started = conversion.encoderStarted();
    const Result finished = conversion.finish();
    // A natural end leaves Converting true, since only Cancel clears it before this point. A false
    // flag therefore means the user cancelled.
    const bool cancelled = !dialog.Converting;
    // A cancelled conversion leaves no partial file; neither does an encoder that failed.
    if (cancelled || (started && !finished)) ::unlink(target.c_str());
    if (!cancelled && started && !finished) user.showError(finished);
}
