/*
 * Supplies the standard edition's window parts: the format dialog, the main window's format line
 * and the conversion run. It also builds, once, the Edition that carries these windows.
 */
#include "app/StandardWindows.h"

#include "app/Main.h"
#include "app/QtText.h"
#include "app/Windows.h"
#include "config/RecSettings.h"
#include "files/convert.h"
#include "ui/Images.h"

std::unique_ptr<QDialog> StandardWindows::formatDialog(const FormatDialogParts& parts) const {
    // The dialog gets its images by name through a lookup function, from the same Form4() pixmap
    // source that the format line uses.
    return std::make_unique<TFormRecSettings>(
        parts.settings, parts.deviceFormatMask, parts.wmaRates,
        [](const std::string& name) { return Form4().pixmap(QString::fromStdString(name)); }, parts.parent);
}

void StandardWindows::showFormat(Form1Widgets& ui, const AppSettingsData& s) const {
    const FormatDescription d = DescribeFormat(s);
    ui.LabFormat->setText(qs(d.text));
    ui.LabFormat->adjustSize();
    // The same text as the label, behind a heading, becomes the tooltip.
    ui.LabFormat->setToolTip(hintText("Format Settings:\r" + d.text));
    // A format without an icon name shows an empty pixmap, clearing any earlier icon.
    ui.ImageFormat->setPixmap(d.iconName.empty() ? QPixmap() : Form4().pixmap(qs(d.iconName)));
}

std::unique_ptr<ConversionRun> StandardWindows::conversion(const ProgramContext& context) const {
    return std::make_unique<EncoderProgramRun>(context.openPcmReader);
}

const Edition& StandardProgramEdition() {
    // The local static is built once, on the first call; every later call returns the same edition
    // and the same shared windows.
    static const Edition edition = [] {
        Edition e = StandardEdition();
        e.windows = std::make_shared<StandardWindows>();
        return e;
    }();
    return edition;
}
