#pragma once
// The desktop's programs the main window opens through ShellServices: the sound settings tool
// (also as the recording control, its window placed at the main window's left edge under X11)
// and the help page. A missing sound settings tool is reported through the window's error path.
//
// Threads: window thread only.
#include "app/ControlPlacement.h"

#include <functional>
#include <string>

class QWidget;
struct ProgramContext;

class DesktopPrograms {
public:
    using ShowError = std::function<void(const std::string& text, const std::string& details)>;
    // context and window outlive this object.
    DesktopPrograms(ProgramContext& context, QWidget& window, ShowError showError);

    void openSoundSettings();
    // The sound settings tool as the recording control; nothing while recording.
    void openRecordingControl();
    // The help page beside the program, or in the installation's data folder.
    void openHelp();

private:
    ProgramContext& m_ctx;
    QWidget& m_window;
    ShowError m_showError;
    ControlPanelPlacer m_placer;
};
