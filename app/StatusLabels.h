#pragma once
// The main window's status labels: the status word with its shadow and threshold badge, their
// colours, the source line, the folder line and the file being recorded, as the pure status
// decisions (session/StatusView.h) say. Fonts, colours and pixel widths are decided here.
#include "session/StatusView.h"

struct Form1Widgets;
struct ProgramContext;

class StatusLabels {
public:
    StatusLabels(Form1Widgets& widgets, ProgramContext& context) : ui(widgets), m_ctx(context) {}

    // Shows the state. Only the status tick completes the source text (the device checks rebuild
    // it just before) and moves the blink on with the look's nextBlink; a transport command just
    // shows the new state.
    StatusLook show(bool finishSource);

    // Set once the output folder exists and the device is bound: it completes the source text.
    bool deviceBound = false;

private:
    void showSourceLine(bool finish);
    void showFolderLine();

    Form1Widgets& ui;
    ProgramContext& m_ctx;
};
