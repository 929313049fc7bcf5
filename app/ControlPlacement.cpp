/*
 * Moves the newest titled top-level window to a target point. begin snapshots the window list and
 * starts the timer. watch compares each tick's list against that snapshot and remembers the last
 * unseen id. place stops the timer and moves that window.
 */
#include "app/ControlPlacement.h"

#include <algorithm>

namespace {
constexpr auto kWatchFor = std::chrono::milliseconds(2000);
} // namespace

ControlPanelPlacer::ControlPanelPlacer(QObject* parent) : QObject(parent) {
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { watch(); });
}

void ControlPanelPlacer::begin(QPoint target) {
    m_target = target;
    m_before = titledWindows(nullptr);
    m_lastNew = 0;
    m_started = std::chrono::steady_clock::now();
    m_timer.start();
}

void ControlPanelPlacer::watch() {
    const std::vector<TitledWindow> now = titledWindows(nullptr);
    for (const TitledWindow& w : now)
        if (std::none_of(m_before.begin(), m_before.end(),
                         [&](const TitledWindow& b) { return b.id == w.id; }))
            m_lastNew = w.id;
    // Any change in the count ends the watch, including a shrink. If no unseen id appeared,
    // m_lastNew stays 0 and place moves nothing.
    if (now.size() != m_before.size() || std::chrono::steady_clock::now() - m_started > kWatchFor) place();
}

void ControlPanelPlacer::place() {
    m_timer.stop();
    // A refused move leaves the panel where the window manager put it: still usable, no message.
    if (m_lastNew != 0) static_cast<void>(moveWindow(nullptr, m_lastNew, m_target.x(), m_target.y()));
}
