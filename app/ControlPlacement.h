#pragma once
// In this file: `ControlPanelPlacer`.
// Places the recording control panel beside the main window once its window shows: the titled
// top-level windows are noted before the panel starts, then watched every 100 ms for up to 2 s;
// when their number changes (or the time is up) the last new window is moved to the target,
// keeping its size. Window thread only; X11 only (elsewhere the window manager decides).
#include "platform/WindowPlacement.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <chrono>
#include <vector>

class ControlPanelPlacer : public QObject {
public:
    explicit ControlPanelPlacer(QObject* parent = nullptr);
    // Notes the windows that exist now; call right before starting the panel.
    void begin(QPoint target);
    bool active() const { return m_timer.isActive(); }

private:
    void watch();
    void place();

    QTimer m_timer;
    QPoint m_target;
    std::vector<TitledWindow> m_before;
    unsigned long m_lastNew = 0;
    std::chrono::steady_clock::time_point m_started;
};
