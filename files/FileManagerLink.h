#pragma once
// Shows a recording in the desktop's file manager: over the session bus, the file manager's own
// interface (org.freedesktop.FileManager1) opens the folder with the file selected, or the folder
// alone when there is no file; where no file manager answers there, the folder opens in the
// desktop's default program. What cannot be opened at all is said through the user port.
//
// Window thread only. The bus call is asynchronous: the window goes on while the file manager
// answers, and the answer (or its failure) is taken up from the event loop.
#include "platform/ShellServices.h"
#include "session/UserPort.h"

#include <QDBusConnection>
#include <QObject>

#include <string>

class FileManagerLink : public QObject {
    Q_OBJECT

public:
    // The session bus unless a test names its own; shell and user outlive this object.
    FileManagerLink(ShellServices& shell, UserPort& user,
                    const QDBusConnection& bus = QDBusConnection::sessionBus());

    // The file selected in its folder when it exists; otherwise the folder itself.
    void show(const std::string& file, const std::string& folder);

signals:
    // The request was taken by the file manager or handed to the desktop's opener.
    void handled();

private:
    // The folder in the desktop's default program, when no file manager took the request.
    void openFolder(const std::string& folder);

    ShellServices& m_shell;
    UserPort& m_user;
    QDBusConnection m_bus;
};
