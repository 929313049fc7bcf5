#include "config/DesktopSettings.h"

#include "config/IniFile.h"

#include <cstdlib>

namespace {
// A flag is on when its value reads as a number other than 0, as the other sections' flags.
bool flag(const IniFile& ini, const char* key) {
    return std::atoi(ini.readString("Desktop", key, "0").c_str()) != 0;
}
} // namespace

DesktopSettings LoadDesktopSettings(const std::string& path) {
    const IniFile ini(path);
    DesktopSettings s;
    s.trayIcon = flag(ini, "Tray Icon");
    s.keepRecordingInTray = flag(ini, "Keep Recording In Tray");
    s.notifications = flag(ini, "Notifications");
    return s;
}
