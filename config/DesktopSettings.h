#pragma once
// How the recorder lives on the desktop, from the settings file's [Desktop] section. The user
// writes it; the program only reads it (saving keeps the section as it is), and a file without
// it behaves as the program always did:
//
//   [Desktop]
//   Tray Icon=1               a tray icon shows the recorder's state and offers its commands
//   Keep Recording In Tray=1  closing or minimising the window while recording hides it into
//                             the tray (the icon is then shown too)
//   Notifications=1           the desktop is told when a recording ends by itself while the
//                             window is not in front
#include <string>

struct DesktopSettings {
    bool trayIcon = false;
    bool keepRecordingInTray = false;
    bool notifications = false;

    bool showsTrayIcon() const { return trayIcon || keepRecordingInTray; }
};

// The section of the settings file at path; the defaults when the file or the section is missing.
DesktopSettings LoadDesktopSettings(const std::string& path);
