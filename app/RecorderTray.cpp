/*
 * Draws one 32-pixel picture for each look and builds the tray menu, whose actions pass command
 * words to the given callback. refresh reads the state through the stored reference, so each call
 * follows the live state. It redraws the picture only when the look changes and updates the
 * tooltip and which actions are enabled.
 */
#include "app/RecorderTray.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

namespace {

// The tray's picture of a look: a red dot while recording, two bars while paused, a level while
// monitoring, a grey ring without a capture.
QIcon pictureOf(RecorderTray::Look look) {
    // The picture is drawn on a transparent 32×32 pixmap.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    switch (look) {
    case RecorderTray::Look::Recording:
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        break;
    case RecorderTray::Look::Paused:
        p.setBrush(QColor(230, 170, 40));
        p.drawRect(QRectF(7, 5, 7, 22));
        p.drawRect(QRectF(18, 5, 7, 22));
        break;
    case RecorderTray::Look::Monitoring:
        p.setBrush(QColor(60, 170, 80));
        // The bars grow to the right and share a bottom edge: i=0 is at y 22 with height 6, i=1 at
        // y 15 with height 13, i=2 at y 8 with height 20, so each ends at y 28.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(4 + 9 * i, 22 - 7 * i, 7, 6 + 7 * i));
        break;
    case RecorderTray::Look::Idle:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(140, 140, 140), 3));
        p.drawEllipse(QRectF(5, 5, 22, 22));
        break;
    }
    return QIcon(pm);
}

} // namespace

RecorderTray::Look RecorderTray::lookOf(const RecorderStateData& state) {
    // Paused counts only while recording; a Paused flag without a recording shows Monitoring or
    // Idle.
    if (state.Recording) return state.Paused ? Look::Paused : Look::Recording;
    return state.CaptureOpen ? Look::Monitoring : Look::Idle;
}

RecorderTray::RecorderTray(const RecorderStateData& state, std::function<void(const QString& word)> command,
                           std::function<void()> showWindows, std::function<std::string()> statusWord)
    : m_state(state), m_statusWord(std::move(statusWord)) {
    const auto item = [this](const char* name, const QString& text, std::function<void()> action) {
        QAction* a = m_menu.addAction(text);
        a->setObjectName(name);
        // Each action is connected with the tray as context, so its callback is disconnected once
        // the tray is destroyed.
        connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    record = item("trayRecord", QCoreApplication::translate("RecorderTray", "录音"),
                  [command] { command("record"); });
    pause = item("trayPause", QCoreApplication::translate("RecorderTray", "暂停"),
                 [command] { command("pause"); });
    stop =
        item("trayStop", QCoreApplication::translate("RecorderTray", "停止"), [command] { command("stop"); });
    // Pause is checkable; refresh sets its check mark from the state.
    pause->setCheckable(true);
    m_menu.addSeparator();
    show = item("trayShow", QCoreApplication::translate("RecorderTray", "显示窗口"), showWindows);
    quit =
        item("trayQuit", QCoreApplication::translate("RecorderTray", "退出"), [command] { command("quit"); });
    m_icon.setContextMenu(&m_menu);
    // A click on the icon brings the windows back, as Show does.
    connect(&m_icon, &QSystemTrayIcon::activated, this, [showWindows](QSystemTrayIcon::ActivationReason why) {
        // Only a single or double click brings the windows back; other activations, such as a
        // context-menu request, do nothing here.
        if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) showWindows();
    });
    // Calling refresh here makes the picture, tooltip and enabled actions match the state before
    // the first status tick.
    refresh();
}

void RecorderTray::setVisible(bool visible) {
    // The wish is kept even where no tray exists, so inTray becomes true if a tray appears later.
    m_wanted = visible;
    m_icon.setVisible(visible);
}

bool RecorderTray::inTray() const {
    return m_wanted && trayAvailable();
}

void RecorderTray::refresh() {
    const Look look = lookOf(m_state);
    // m_look starts as Idle, so m_looked forces the first picture; otherwise a tray created while
    // idle would have no picture.
    if (!m_looked || look != m_look) m_icon.setIcon(pictureOf(look));
    m_looked = true;
    m_look = look;
    m_icon.setToolTip("Tessivox: " + QString::fromStdString(m_statusWord()));
    // Record is enabled only while not recording; Pause and Stop are enabled only while recording.
    record->setEnabled(!m_state.Recording);
    pause->setEnabled(m_state.Recording);
    stop->setEnabled(m_state.Recording);
    pause->setChecked(m_state.Recording && m_state.Paused);
}
