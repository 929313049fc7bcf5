#pragma once
// The windows' part of an edition: its format dialog, how the main window's format line shows the
// format, and how the conversion dialog converts. Each program's entry adds its own to the edition
// it runs (StandardProgramEdition in app/StandardWindows.h, ClassicProgramEdition in classic/).
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "session/UserPort.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Form1Widgets;
class ConversionRun;
struct ProgramContext;

// What a format dialog is made with: the settings it edits, its way to the user, the device's format bits,
// the WMA encoder's bit rates for a channel count, its parent, and how to end the program when it must.
struct FormatDialogParts {
    AppSettingsData& settings;
    UserPort& user; // its messages, over the dialog
    std::function<uint32_t()> deviceFormatMask;
    std::function<std::vector<int>(int channels)> wmaRates;
    QWidget* parent = nullptr;
    std::function<void()> endProgram;
};

class EditionWindows {
public:
    virtual ~EditionWindows() = default;
    virtual std::unique_ptr<QDialog> formatDialog(const FormatDialogParts& parts) const = 0;
    // Shows the settings' format in the main window's format labels.
    virtual void showFormat(Form1Widgets& ui, const AppSettingsData& s) const = 0;
    // The conversion dialog's way to convert, with the program's decoder and folder (where an
    // encoder library is looked for first).
    virtual std::unique_ptr<ConversionRun> conversion(const ProgramContext& context) const = 0;
};
