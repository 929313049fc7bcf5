#pragma once
// The windows docked to the main window: the file list right below it and the tag editor beside
// the list. On each capture tick the docked ones are put back in place, so they follow the main
// window; showing and hiding the file list goes through here with the flags that say so.
//
// Threads: window thread only.
#include "session/RecorderState.h"

#include <QObject>

#include <functional>

class QTimer;
class QWidget;
class TFormTag;

class WindowDock : public QObject {
public:
    // tagEditor gives the tag editor once it exists, else nullptr; the windows follow on each
    // timeout of tick. All outlive the dock.
    WindowDock(QWidget& main, QWidget& fileList, std::function<TFormTag*()> tagEditor, WindowState& state,
               QTimer& tick);

    // Shows the file list right below the main window and lets it follow.
    void showFileList();
    // Hides the file list and the tag editor beside it.
    void hideFileList();
    // Puts the following file list below the main window and the docked tag editor beside it.
    void follow();

private:
    void placeFileList();

    QWidget& m_main;
    QWidget& m_fileList;
    std::function<TFormTag*()> m_tagEditor;
    WindowState& m_state;
};
