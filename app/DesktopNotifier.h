#pragma once
// Tells the desktop (org.freedesktop.Notifications on the session bus) when a recording ended by
// itself while the user was not looking: the threshold stopped it, its file could not be
// written on (a full disk, the encoder, a size limit), or the recording device or the sound
// server went away. The message boxes of the main window say the same when the user comes back.
//
// Window thread only. The call is asynchronous: nothing waits for the notification service, and
// a desktop without one simply gets nothing.
#include "app/Transport.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <string>

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    // windowInFront: whether the user has the program's window in front (then nothing is sent).
    // The session bus unless a test names its own.
    explicit DesktopNotifier(std::function<bool()> windowInFront,
                             const QDBusConnection& bus = QDBusConnection::sessionBus());

    // A recording of file ended by itself, for why (text and details: the failure's reason).
    void recordingEnded(SelfStop why, const std::string& file, const std::string& text,
                        const std::string& details);

signals:
    // The notification service took (or refused) a notification.
    void answered();

private:
    std::function<bool()> m_windowInFront;
    QDBusConnection m_bus;
};
