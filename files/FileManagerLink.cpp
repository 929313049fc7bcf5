/*
 * Asks the desktop's file manager over D-Bus to show a file or a folder. It falls back to the
 * default opener in openFolder when no bus is connected or the call fails. show() sends the call
 * asynchronously, and its answer is taken up in a lambda from the event loop. Every path ends in
 * handled().
 */
#include "files/FileManagerLink.h"

#include "files/FileListModel.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>

#include <filesystem>

namespace {

QString fileUri(const std::string& path) {
    return QString::fromStdString(FileUri(path));
}

bool isFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path simply
    // counts as no file.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

FileManagerLink::FileManagerLink(ShellServices& shell, UserPort& user, const QDBusConnection& bus)
    : m_shell(shell), m_user(user), m_bus(bus) {}

void FileManagerLink::show(const std::string& file, const std::string& folder) {
    if (!m_bus.isConnected()) return openFolder(folder);
    const bool selectFile = isFile(file);
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        selectFile ? "ShowItems" : "ShowFolders");
    // The empty string is the startup id that the interface takes as its second argument.
    call << QStringList{fileUri(selectFile ? file : folder)} << QString();
    // The watcher is a child of this object, so it goes with this object if that is destroyed
    // before the answer comes.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, folder] {
        watcher->deleteLater();
        // On failure, openFolder emits handled() itself, so the signal still comes once.
        if (watcher->isError()) return openFolder(folder);
        emit handled();
    });
}

void FileManagerLink::openFolder(const std::string& folder) {
    const auto nothingOpened = [this] {
        m_user.showError(QCoreApplication::translate("TForm2", "没有能打开输出文件夹的程序。").toStdString(),
                         {});
    };
    // The opener may find nothing to show the folder only after it started; it says so on a thread
    // of its own, and the message opens from the event loop while this object exists.
    const QPointer<FileManagerLink> self(this);
    const Result opened = m_shell.openLocation(folder, [self, nothingOpened] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self, nothingOpened] {
                    if (self) nothingOpened();
                },
                Qt::QueuedConnection);
    });
    // handled() is emitted even when opening failed, after the error has been shown.
    if (!opened) m_user.showError(opened);
    emit handled();
}
