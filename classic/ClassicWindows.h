#pragma once
// The earlier edition's windows: the format dialog with its radio group, the format line with the
// rate, sample width and channels in labels of their own, and the conversion through the encoder
// library.
#include "app/EditionWindows.h"
#include "files/convert.h"

class ClassicWindows : public EditionWindows {
public:
    std::unique_ptr<QDialog> formatDialog(const FormatDialogParts& parts) const override;
    void showFormat(Form1Widgets& ui, const AppSettingsData& s) const override;
    std::unique_ptr<ConversionRun> conversion(const ProgramContext& context) const override;
};

// The encoder library's conversion, looked for in programFolder first: the source's and target's
// full names, the progress as "转换进程..." and the percentage, and Cancel between chunks.
class EncoderLibraryRun : public ConversionRun {
public:
    explicit EncoderLibraryRun(std::string programFolder) : m_programFolder(std::move(programFolder)) {}
    void run(TFormConvert& dialog, const std::string& source, const std::string& target) override;

private:
    std::string m_programFolder;
};

// The edition `velqoron-classic` runs: ClassicEdition with its windows.
const Edition& ClassicProgramEdition();
