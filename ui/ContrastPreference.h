#pragma once
// Whether the desktop asks for high contrast, as the desktop portal's settings say on the
// session bus: the appearance setting (org.freedesktop.appearance contrast, 1 for high) or
// GNOME's accessibility switch (org.gnome.desktop.a11y.interface high-contrast). Read once when
// made and followed when the desktop changes it; without a portal the answer stays "no".
//
// Window thread only; the reads are asynchronous and answered through the event loop.
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

class ContrastPreference : public QObject {
    Q_OBJECT

public:
    // The session bus unless a test names its own.
    explicit ContrastPreference(const QDBusConnection& bus = QDBusConnection::sessionBus());

    bool high() const { return m_appearance || m_accessibility; }

signals:
    // high() changed, or a read was answered (tests wait for it).
    void changed(bool high);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    // Takes one setting's value; true when it was one of the two.
    bool take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    bool m_appearance = false;    // the portal's appearance asks for high contrast
    bool m_accessibility = false; // GNOME's accessibility switch is on
};
