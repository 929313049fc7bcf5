/*
 * Keeps the file list directly below the main window and the tag editor beside the list. Each tick
 * timeout re-places a file list that follows and re-docks a docked tag editor, and showing or
 * hiding sets the WindowState flags that follow reads.
 */
#include "app/WindowDock.h"

#include "player/Tags.h"

#include <QTimer>
#include <QWidget>

WindowDock::WindowDock(QWidget& main, QWidget& fileList, std::function<TFormTag*()> tagEditor,
                       WindowState& state, QTimer& tick)
    : m_main(main), m_fileList(fileList), m_tagEditor(std::move(tagEditor)), m_state(state) {
    connect(&tick, &QTimer::timeout, this, [this] { follow(); });
}

void WindowDock::showFileList() {
    placeFileList();
    m_fileList.show();
    m_state.FileListFollows = true;
}

void WindowDock::hideFileList() {
    m_fileList.hide();
    if (TFormTag* tag = m_tagEditor()) tag->hide();
    m_state.TagEditorDocked = false;
}

void WindowDock::follow() {
    if (m_state.FileListFollows) placeFileList();
    if (TFormTag* tag = m_tagEditor(); tag && m_state.TagEditorDocked) tag->DockBeside(&m_fileList);
}

void WindowDock::placeFileList() {
    // The list's top-left corner goes to the main window's bottom-left corner; the move is skipped
    // when it is already there.
    const QPoint target(m_main.x(), m_main.y() + m_main.height());
    if (m_fileList.pos() != target) m_fileList.move(target);
}
