/*
 * Keeps one answer, high() = appearance contrast or GNOME high-contrast, from the desktop portal's
 * Settings interface. The constructor subscribes to SettingChanged and sends two asynchronous Read
 * calls. Each answer and each change signal passes through take(), which sets one of the two
 * flags. With no bus connection nothing is sent, changed never fires and high() stays false.
 */
#include "ui/ContrastPreference.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettings = "org.freedesktop.portal.Settings";
const char* const kAppearance = "org.freedesktop.appearance";
const char* const kAccessibility = "org.gnome.desktop.a11y.interface";

// Older portals answer Read with the value wrapped in one more variant.
QVariant unwrapped(QVariant value) {
    // The loop removes any number of nested wrappings. The type check unwraps only a real
    // QDBusVariant and leaves every other value as it came.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

ContrastPreference::ContrastPreference(const QDBusConnection& bus) : m_bus(bus) {
    // Without a connection the object neither subscribes nor reads.
    if (!m_bus.isConnected()) return;
    // The bus finds the slot by its normalised signature only.
    m_bus.connect(kPortal, kPortalPath, kSettings, "SettingChanged", this,
                  QMetaObject::normalizedSignature(SLOT(settingChanged(QString, QString, QDBusVariant))));
    // Both reads are in flight at once. Their answers may arrive in either order, and each one
    // emits changed on its own.
    read(kAppearance, "contrast");
    read(kAccessibility, "high-contrast");
}

void ContrastPreference::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, "Read");
    call << group << key;
    // The watcher is parented to this object, so a pending watcher is destroyed with it. A
    // finished watcher removes itself through deleteLater.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // No portal, or one that does not know the setting: the skin's own colours stay.
        if (!reply.isError()) take(group, key, reply.value().variant());
        // changed is emitted even when the read failed, so a waiter always gets a signal, with
        // high() unchanged in that case.
        emit changed(high());
    });
}

void ContrastPreference::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // Portal settings other than the two are ignored without a signal. One of the two emits
    // changed even when its value is the same as before.
    if (take(group, key, value.variant())) emit changed(high());
}

bool ContrastPreference::take(const QString& group, const QString& key, const QVariant& value) {
    const QVariant v = unwrapped(value);
    if (group == kAppearance && key == "contrast") {
        // Only 1 counts as high. 0 and every other value give false.
        m_appearance = v.toUInt() == 1;
        return true;
    }
    if (group == kAccessibility && key == "high-contrast") {
        m_accessibility = v.toBool();
        return true;
    }
    return false;
}
