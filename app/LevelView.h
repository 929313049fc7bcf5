#pragma once
// The main window's level display fed by the capture engine: the oscilloscope, the spectrum and
// the level meter are drawn for each block the engine shows, scaled to each capture it opens, and
// emptied when the recording device is lost. The panels are opaque children of the window.
//
// Threads: window thread only (the engine emits from the capture tick).
#include "ui/Graph.h"

#include <QObject>

#include <functional>

class QWidget;
struct ProgramContext;

class LevelView : public QObject {
public:
    // thresholdMarkerX: where the window's threshold marker stands. context and window outlive
    // the view.
    LevelView(ProgramContext& context, QWidget& window, std::function<int()> thresholdMarkerX);

    // Draws the engine's last block; before the first, the empty panels (grid, letters, floor lines).
    void draw();

private:
    void describePanels(); // roles, names and the meter's value for screen readers
    void clearAndReset();

    ProgramContext& m_ctx;
    QWidget& m_window;
    std::function<int()> m_thresholdMarkerX;
    LevelDisplay m_display;
};
