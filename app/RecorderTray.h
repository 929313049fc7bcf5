#pragma once
// The recorder's icon in the desktop's tray (a StatusNotifierItem where the desktop has one,
// else the older tray; Qt picks): it shows whether the recorder records, pauses or only
// monitors, and its menu gives Record, Pause, Stop, Show and Quit. The commands go through the
// same command words as the command socket; the icon follows the state on each status tick.
//
// Window thread only.
#include "session/RecorderState.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <string>

class RecorderTray : public QObject {
public:
    enum class Look { Idle, Monitoring, Recording, Paused };
    // What the icon shows for a state.
    static Look lookOf(const RecorderStateData& state);

    // command takes a command word (record, pause, stop, quit); show brings the windows back;
    // statusWord gives the status as the main window shows it. All outlive the tray.
    RecorderTray(const RecorderStateData& state, std::function<void(const QString& word)> command,
                 std::function<void()> show, std::function<std::string()> statusWord);

    // Shows or hides the icon (only where the desktop has a tray).
    void setVisible(bool visible);
    // True while the icon is shown in a tray that exists.
    bool inTray() const;
    // Follows the state: picture, tooltip and which commands can be given.
    void refresh();

    // Whether the desktop has a tray now: Qt's answer unless a test gives its own.
    std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;

    Look look() const { return m_look; }
    QSystemTrayIcon& icon() { return m_icon; }
    QAction *record = nullptr, *pause = nullptr, *stop = nullptr, *show = nullptr, *quit = nullptr;

private:
    const RecorderStateData& m_state;
    std::function<std::string()> m_statusWord;
    QMenu m_menu;
    QSystemTrayIcon m_icon;
    Look m_look = Look::Idle;
    bool m_wanted = false; // the icon is to be shown
    bool m_looked = false; // the picture was set once
};
