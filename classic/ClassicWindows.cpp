/*
 * Supplies the earlier edition's windows: the classic settings dialog, the format line laid out
 * from DescribeClassicFormat, and conversions through the encoder library reported on the convert
 * dialog. showFormat places labels left to right, each after the one before it, so the order of
 * placement matters. ClassicProgramEdition builds its edition once and returns that same object on
 * every call.
 */
#include "classic/ClassicWindows.h"

#include "app/Main.h"
#include "app/QtText.h"
#include "app/Windows.h"
#include "classic/ClassicEdition.h"
#include "classic/ClassicRecSettings.h"
#include "classic/ClassicRecording.h"
#include "classic/ClassicTexts.h"
#include "classic/Mp3Convert.h"
#include "ui/Images.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>

std::unique_ptr<QDialog> ClassicWindows::formatDialog(const FormatDialogParts& parts) const {
    auto dialog = std::make_unique<TFormClassicSettings>(parts.settings, parts.user, parts.deviceFormatMask,
                                                         parts.wmaRates, parts.parent);
    // endProgram is assigned after construction, so the dialog's constructor cannot see it.
    dialog->endProgram = parts.endProgram;
    return dialog;
}

namespace {

// Shows text in label at x, or further right when the label before it would otherwise be
// overlapped: the skin's font may be wider than the one the places were chosen for.
void placeAfter(QLabel* label, const QString& text, int x, const QLabel* before) {
    constexpr int kGap = 4;
    label->setText(text);
    label->adjustSize();
    // Example: a preceding label at x 100 that is 70 wide puts this one at 174, even when x is
    // 164.
    label->move(std::max(x, before->x() + before->width() + kGap), label->y());
}

} // namespace

void ClassicWindows::showFormat(Form1Widgets& ui, const AppSettingsData& s) const {
    const ClassicFormatLabels l = DescribeClassicFormat(s);
    ui.LabFormat->setText(qs(l.format));
    ui.LabFormat->adjustSize();
    ui.ImageFormat->setPixmap(Form4().pixmap(qs(l.iconName)));
    ui.LabRate->setVisible(true);
    // LabRate must be placed before LabBits and LabStereo, because their places are read from its
    // new position and width.
    placeAfter(ui.LabRate, qs(l.rateText), l.rateX, ui.LabFormat);
    ui.LabBits->setVisible(l.bitsVisible);
    // With x 0, the bits label always sits just after the rate label; it is placed even when
    // hidden.
    placeAfter(ui.LabBits, qs(l.bitsText), 0, ui.LabRate);
    ui.LabStereo->setVisible(true);
    // The stereo text is still the untranslated source here, so it is translated under the context
    // it was marked with.
    placeAfter(ui.LabStereo, QCoreApplication::translate("ClassicTexts", l.stereoText.c_str()), l.stereoX,
               l.bitsVisible ? ui.LabBits : ui.LabRate);
    const QString hint = QCoreApplication::translate("TForm1", "格式设置");
    for (QLabel* label : {ui.LabFormat, ui.LabRate, ui.LabBits, ui.LabStereo})
        label->setToolTip(hint);
}

std::unique_ptr<ConversionRun> ClassicWindows::conversion(const ProgramContext& context) const {
    return std::make_unique<EncoderLibraryRun>(context.programFolder);
}

void EncoderLibraryRun::run(TFormConvert& dialog, const std::string& source, const std::string& target) {
    const QString progress = QCoreApplication::translate("TFormConvert", "转换进程...");
    dialog.LabSource->setText(QCoreApplication::translate("TFormConvert", "源:") + qs(source));
    dialog.LabTarget->setText(QCoreApplication::translate("TFormConvert", "目标:") + qs(target));
    dialog.ProgressBar1->setValue(0);
    dialog.Label1->setText(progress + "0%");
    dialog.Converting = true;
    const ConvertResult result = ConvertWavToMp3(
        source, target, ClassicMp3Options(dialog.settings()), m_programFolder, [&](int percent) {
            dialog.ProgressBar1->setValue(percent);
            dialog.Label1->setText(progress + QString::number(percent) + "%");
            // Events are processed at each progress report so the dialog can repaint and react
            // while the conversion runs on this thread; the callback then hands back Converting.
            dialog.user().processEvents();
            return dialog.Converting;
        });
    // Only a finished conversion jumps to 100%; any other outcome leaves the last percentage on
    // screen.
    if (result.outcome == ConvertOutcome::Converted) {
        dialog.ProgressBar1->setValue(100);
        dialog.Label1->setText(progress + "100%");
    }
    if (!result.message.empty())
        dialog.user().showMessage(
            QCoreApplication::translate("LameLibrary", result.message.c_str()).toStdString());
}

const Edition& ClassicProgramEdition() {
    // A function-local static is initialised once, on the first call, so every caller gets the
    // same edition with ClassicWindows in place of ClassicEdition's windows.
    static const Edition edition = [] {
        Edition e = ClassicEdition();
        e.windows = std::make_shared<ClassicWindows>();
        return e;
    }();
    return edition;
}
