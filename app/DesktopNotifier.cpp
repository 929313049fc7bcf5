/*
 * Sends a desktop notification when a recording ends by itself while the window is not in front.
 * recordingEnded builds the summary and body from the stop reason and posts an asynchronous Notify
 * call on the bus. A watcher emits answered once the service replies or the call fails.
 */
#include "app/DesktopNotifier.h"

#include "platform/Result.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

namespace {

constexpr uchar kNormalUrgency = 1;
constexpr uchar kCriticalUrgency = 2;

QString fileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

DesktopNotifier::DesktopNotifier(std::function<bool()> windowInFront, const QDBusConnection& bus)
    : m_windowInFront(std::move(windowInFront)), m_bus(bus) {}

void DesktopNotifier::recordingEnded(SelfStop why, const std::string& file, const std::string& text,
                                     const std::string& details) {
    if (!m_bus.isConnected() || m_windowInFront()) return;
    // Only a threshold stop is expected; every other SelfStop reason is reported as a failure with
    // critical urgency.
    const bool failed = why != SelfStop::Threshold;
    const QString summary = failed ? QCoreApplication::translate("DesktopNotifier", "录音意外结束")
                                   : QCoreApplication::translate("DesktopNotifier", "录音已停止");
    // Texts the engine marks for translation are translated, as the main window's messages are.
    const std::string reason = QCoreApplication::translate("Transport", text.c_str()).toStdString();
    QString body =
        failed ? QString::fromStdString(errorMessage(reason, details))
               : QCoreApplication::translate("DesktopNotifier", "输入一直低于阈值，录音已按设置停止。");
    // Only the file's name follows the text: everything after the last '/', or the whole path when
    // it has none.
    if (!file.empty()) body += "\n" + fileNamePart(file);
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "Notify");
    const QVariantMap hints{{"urgency", QVariant::fromValue(failed ? kCriticalUrgency : kNormalUrgency)},
                            {"desktop-entry", QString("velqoron")}};
    // Notify's arguments in order: application name, replaces-id 0 (always a new notification),
    // icon, summary, body, no actions, hints, and timeout -1 (the server's default).
    call << QString("Tessivox") << 0u << QString("velqoron") << summary << body << QStringList() << hints
         << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit answered();
    });
}
