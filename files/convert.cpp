#include "files/convert.h"

#include "app/QtText.h"
#include "classic/ClassicRecording.h"
#include "classic/Mp3Convert.h"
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

constexpr int kDrainWaitMs = 20;

// A line of the dialog, as wide as the progress bar.
QLabel* lineLabel(QWidget* parent, const char* name, int y, const QString& text) {
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(6, y, 307, 15);
    return label;
}

} // namespace

TFormConvert::TFormConvert(AppSettingsData& settings, UserPort& user)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_settings(settings), m_user(user) {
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

void TFormConvert::placeOver(QWidget* window) {
    const QRect area = window
                           ? window->frameGeometry()
                           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                               : QRect(0, 0, 800, 600));
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFormConvert::BtnCancelClick() {
    Converting = false;
    close();
}

void TFormConvert::closeEvent(QCloseEvent* e) {
    if (Converting)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// The library's conversion: the source's and target's full names, the progress as "转换进程..."
// and the percentage, and Cancel between chunks.
void TFormConvert::runWithLibrary(const std::string& source, const std::string& target) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("TFormConvert", text); };
    LabSource->setText(tr("源:") + qs(source));
    LabTarget->setText(tr("目标:") + qs(target));
    ProgressBar1->setValue(0);
    Label1->setText(tr("转换进程...") + "0%");
    Converting = true;
    const ConvertResult result =
        ConvertWavToMp3(source, target, ClassicMp3Options(m_settings), *m_libraryFolder, [&](int percent) {
            ProgressBar1->setValue(percent);
            Label1->setText(tr("转换进程...") + QString::number(percent) + "%");
            m_user.processEvents();
            return Converting;
        });
    if (result.outcome == ConvertOutcome::Converted) {
        ProgressBar1->setValue(100);
        Label1->setText(tr("转换进程...") + "100%");
    }
    if (!result.message.empty())
        m_user.showMessage(QCoreApplication::translate("LameLibrary", result.message.c_str()).toStdString());
    Converting = false;
    close();
}

void TFormConvert::RunConversion(const std::string& source, const std::string& target) {
    if (m_libraryFolder) return runWithLibrary(source, target);
    LabSource->setText("Source: " + qs(FileNamePart(source)));
    LabTarget->setText("Target:  " + qs(FileNamePart(target)));
    ProgressBar1->setValue(0);
    Label1->setText(QCoreApplication::translate("TFormConvert", "转换中... "));
    if (!source.empty()) {
        Converting = true;
        Mp3Conversion conversion;
        conversion.start(source, target, m_settings);
        if (!conversion.decoderFailure())
            m_user.showError(conversion.decoderFailure());
        else if (!conversion.encoderStarted())
            m_user.showMessage("Could not start encoding", {}, MessageLook::Information,
                               conversion.encoderFailure().message());
        while (conversion.active()) {
            if (!conversion.step()) break;
            m_user.processEvents();
            if (!Converting) break;
            const int percent = conversion.percent();
            ProgressBar1->setValue(percent);
            Label1->setText("Converting file ..." + QString::number(percent) + "%");
        }
        // The encoder takes the blocks still queued while window events go on running; then
        // its input is closed and it completes the file before the list is refreshed.
        while (!conversion.drained(kDrainWaitMs))
            m_user.processEvents();
        const bool started = conversion.encoderStarted();
        const Result finished = conversion.finish();
        const bool cancelled = !Converting;
        // A cancelled conversion leaves no partial file; neither does an encoder that failed.
        if (cancelled || (started && !finished)) ::unlink(target.c_str());
        if (!cancelled && started && !finished) m_user.showError(finished);
    }
    Converting = false;
    close();
}
