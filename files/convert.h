#pragma once
// The WAV-to-MP3 conversion dialog `TFormConvert`: source and target names, a progress bar with
// its percentage and Cancel. RunConversion feeds the conversion block by block on the window
// thread and lets window events run after each block, so Cancel and the main window respond.
#include "config/AppSettings.h"
#include "core/UserPort.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <optional>
#include <string>

class TFormConvert : public QDialog {
public:
    TFormConvert(AppSettingsData& settings, UserPort& user);

    // Converts source into target (which must not exist); returns when the conversion has
    // ended, failed or was cancelled. A cancelled or failed conversion leaves no target file.
    void RunConversion(const std::string& source, const std::string& target);
    // Converts through the in-process encoder library, looked for in programFolder first,
    // instead of the encoder program.
    void useEncoderLibrary(const std::string& programFolder) { m_libraryFolder = programFolder; }
    // Places the dialog in the middle of `window` (or of the screen without one).
    void placeOver(QWidget* window);
    void BtnCancelClick();

    bool Converting = false;
    QLabel* LabSource = nullptr;
    QLabel* LabTarget = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BtnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override; // FormCloseQuery: refused while converting

private:
    void runWithLibrary(const std::string& source, const std::string& target);

    AppSettingsData& m_settings;
    std::optional<std::string> m_libraryFolder;
    UserPort& m_user;
};
