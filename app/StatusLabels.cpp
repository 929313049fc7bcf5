#include "app/StatusLabels.h"

#include "app/Main.h"
#include "app/QtText.h"
#include "app/Windows.h"
#include "ui/SkinPalette.h"

#include <QCoreApplication>

namespace {
void setTextColor(QLabel* l, QColor color) {
    QPalette p = l->palette();
    if (p.color(QPalette::WindowText) == color) return;
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
}

// The file's name, and which file of the recording it is once the recording went on in another.
QString fileText(const StatusLook& look) {
    if (look.fileName.empty() || look.filePart <= 1) return qs(look.fileName);
    return qs(look.fileName) +
           QCoreApplication::translate("StatusLabels", "（第 %1 个文件）").arg(look.filePart);
}

// Why the recording went on in this file; empty for a recording's first file.
QString fileHint(const StatusLook& look) {
    if (look.fileName.empty() || look.filePart <= 1) return {};
    switch (look.partReason) {
    case FilePartReason::Minutes:
        return QCoreApplication::translate("StatusLabels", "录音按设定的分钟数分成多个文件");
    case FilePartReason::Megabytes:
        return QCoreApplication::translate("StatusLabels", "录音按设定的文件大小分成多个文件");
    case FilePartReason::WavLimit:
        return QCoreApplication::translate("StatusLabels", "WAV 文件最大为 4 GB，录音在下一个文件中继续");
    case FilePartReason::None:
        break;
    }
    return {};
}
} // namespace

StatusLook StatusLabels::show(bool finishSource) {
    const auto& st = m_ctx.RecorderState;
    const StatusLook look = DecideStatus(st, m_ctx.AppSettings, m_ctx.edition);
    const int statusTop = look.thresholdBadge ? 61 : 56;
    ui.LabStatus->move(22, statusTop);
    ui.LabStatus0->move(23, statusTop + 1);
    ui.LabSAR->setVisible(look.thresholdBadge);
    ui.LabStatus0->setVisible(look.shadowShown);
    setTextColor(ui.LabStatus, kStatusLight);
    setTextColor(ui.LabTime, kStatusLight);
    if (look.tone != StatusTone::Idle) {
        const bool lit = look.tone == StatusTone::RecordingLit;
        ui.LabSource_->setCursor(Qt::ArrowCursor);
        setTextColor(ui.LabTime0, kTimeShadowRecording);
        for (QLabel* l : {ui.LabStatus, ui.LabSAR, ui.LabTime})
            setTextColor(l, lit ? kRecordingLit : kRecordingDim);
        setTextColor(ui.LabFile, lit ? kFileLit : kFileDim);
    }
    ui.LabStatus->setText(qs(look.word));
    ui.LabStatus0->setText(qs(look.word));
    if (look.sourceLine) showSourceLine(finishSource);
    showFolderLine();
    ui.LabFile->setText(fileText(look));
    ui.LabFile->setToolTip(fileHint(look));
    ui.LabFile->adjustSize();
    return look;
}

// The source, completed by the device (or the no-device text), cut to the line's width. Without
// `finish` only the idle colours and cursor are set: the text keeps what the last tick showed.
void StatusLabels::showSourceLine(bool finish) {
    setTextColor(ui.LabSource_, kSourceTextColor);
    ui.LabSource_->setCursor(Qt::PointingHandCursor);
    setTextColor(ui.LabTime, kStatusLight);
    setTextColor(ui.LabTime0, kTimeShadowIdle);
    if (!finish) return;
    // Only a bound device completes the text; without it the text stays as it is.
    if (deviceBound) m_ctx.device->FinishSourceText();
    const std::string& sourceText = m_ctx.RecorderState.SourceText;
    ui.LabSource_->setToolTip(hintText(EditionText(m_ctx.edition.texts.sourceHint) + "\r" + sourceText));
    QString source = qs(sourceText);
    const QFontMetrics fm(ui.LabSource_->font());
    while (!source.isEmpty() && fm.horizontalAdvance(source) > 150)
        source.chop(1);
    ui.LabSource_->setText(source);
    ui.LabSource_->adjustSize();
}

// The output folder, cut to 250 pixels with "..." when cut, and the file name right after it.
void StatusLabels::showFolderLine() {
    const std::string& folderName = m_ctx.AppSettings.Folder;
    const QFontMetrics fm(ui.LabFolder->font());
    QString folder = qs(folderName);
    while (!folder.isEmpty() && fm.horizontalAdvance(folder) > 250)
        folder.chop(1);
    if (fm.horizontalAdvance(folder) >= 247) folder += "...";
    folder += "/";
    ui.LabFolder->setText(folder);
    ui.LabFolder->adjustSize();
    ui.LabFile->move(ui.LabFolder->x() + fm.horizontalAdvance(folder) + 2, ui.LabFile->y());
    const QString folderHint = hintText(EditionText(m_ctx.edition.texts.folderHint) + "\r" + folderName);
    ui.LabFolder->setToolTip(folderHint);
    ui.ImagePath->setToolTip(folderHint);
}
