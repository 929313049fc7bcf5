#pragma once
// The WAV-to-MP3 conversion dialog `TFormConvert`: source and target names, a progress bar with
// its percentage and Cancel. RunConversion runs the edition's conversion block by block on the
// window thread, letting window events run after each block, so Cancel and the main window respond.
#include "config/AppSettings.h"
#include "platform/PcmFileReader.h"
#include "session/UserPort.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>

class TFormConvert;

// How the dialog converts, the edition's way: it fills the dialog's labels and progress bar as it
// goes, lets window events run between blocks, and stops when Converting is cleared (Cancel).
class ConversionRun {
public:
    virtual ~ConversionRun() = default;
    // Converts source into target; returns when the conversion has ended, failed or was
    // cancelled. A cancelled or failed conversion leaves no target file.
    virtual void run(TFormConvert& dialog, const std::string& source, const std::string& target) = 0;
};

// Through the encoder program, fed from the source as openReader decodes it, on the window thread.
class EncoderProgramRun : public ConversionRun {
public:
    explicit EncoderProgramRun(std::function<std::unique_ptr<PcmFileReader>()> openReader)
        : m_openReader(std::move(openReader)) {}
    void run(TFormConvert& dialog, const std::string& source, const std::string& target) override;

private:
    std::function<std::unique_ptr<PcmFileReader>()> m_openReader;
};

class TFormConvert : public QDialog {
public:
    // run: the edition's way to convert.
    TFormConvert(AppSettingsData& settings, UserPort& user, std::unique_ptr<ConversionRun> run);
    ~TFormConvert() override;

    // Converts source into target (which must not exist) and closes; see ConversionRun.
    void RunConversion(const std::string& source, const std::string& target);
    const AppSettingsData& settings() const { return m_settings; }
    UserPort& user() { return m_user; }
    // Places the dialog in the middle of `window` (or of the screen without one).
    void placeOver(QWidget* window);
    // Stops the conversion: the run ends at its next block and deletes its partial target.
    void BtnCancelClick();

    bool Converting = false;
    QLabel* LabSource = nullptr;
    QLabel* LabTarget = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override; // FormCloseQuery: refused while converting
    void reject() override;                   // Esc: as the close box

private:
    AppSettingsData& m_settings;
    UserPort& m_user;
    std::unique_ptr<ConversionRun> m_run;
};
