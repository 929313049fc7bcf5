#pragma once
// The first edition's windows: the format dialog with one tab per format, the format line as one
// summary, and the conversion through the encoder program.
#include "app/EditionWindows.h"

class StandardWindows : public EditionWindows {
public:
    std::unique_ptr<QDialog> formatDialog(const FormatDialogParts& parts) const override;
    void showFormat(Form1Widgets& ui, const AppSettingsData& s) const override;
    std::unique_ptr<ConversionRun> conversion(const ProgramContext& context) const override;
};

// The edition `velqoron` runs: StandardEdition with its windows.
const Edition& StandardProgramEdition();
