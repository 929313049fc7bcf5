#pragma once
// The menu of recording sources, shown from the source label and as a submenu of the main
// window's popup menu: "Follow the system's default", every source of the server, and each input
// mixed with each output. Choosing stores the choice in the settings and moves the capture to it;
// the levels of a mix's two parts are set from their own submenu.
#include <QMenu>

struct ProgramContext;

class SourceMenu : public QMenu {
public:
    SourceMenu(ProgramContext& context, QWidget* parent);

private:
    void fill();
    void addMixLevels();

    ProgramContext& m_ctx;
};
