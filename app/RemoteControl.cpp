#include "app/RemoteControl.h"

#include "platform/Hotkeys.h"

#include <QGuiApplication>
#include <QSocketNotifier>

namespace {
constexpr unsigned long kKeyF5 = 0xFFC2, kKeyF7 = 0xFFC4, kKeyF9 = 0xFFC6;

bool x11Available() {
    if (QGuiApplication::platformName() != "xcb") return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display();
}

const char* wordForKey(unsigned long key) {
    switch (key) {
    case kKeyF5:
        return "record";
    case kKeyF7:
        return "pause";
    case kKeyF9:
        return "stop";
    default:
        return nullptr;
    }
}
} // namespace

RemoteControl::RemoteControl(const QString& programName, std::function<QString(const QString&)> handler,
                             QObject* parent)
    : QObject(parent), m_handler(std::move(handler)),
      m_commands(new CommandChannel(programName, m_handler, this)) {}

RemoteControl::~RemoteControl() {
    releaseKeys();
}

void RemoteControl::grabKeys() {
    if (!x11Available()) return;
    dropNotifier(); // a new grab has a new connection
    m_hotkeys = createX11Hotkeys();
    if (!m_hotkeys->grab(nullptr, {kKeyF5, kKeyF7, kKeyF9}) && m_hotkeys->fd() < 0) {
        m_hotkeys.reset();
        return;
    }
    m_notifier = new QSocketNotifier(m_hotkeys->fd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { onKeys(); });
}

void RemoteControl::releaseKeys() {
    if (m_hotkeys) m_hotkeys->release();
}

void RemoteControl::regrabKeys() {
    if (!m_hotkeys) return;
    dropNotifier();
    m_hotkeys.reset();
    grabKeys();
}

void RemoteControl::dropNotifier() {
    delete m_notifier;
    m_notifier = nullptr;
}

void RemoteControl::onKeys() {
    const std::vector<unsigned long> pressed = m_hotkeys->takePressed();
    if (m_hotkeys->fd() < 0) {
        // The X connection is gone; the command socket still works.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    for (unsigned long key : pressed)
        if (const char* word = wordForKey(key)) m_handler(QString::fromLatin1(word));
}
