#pragma once
// Notices what other programs do in the output folder while the file list is shown: a recording
// added, removed or renamed there refreshes the list once the folder has been quiet for a moment.
// While a recording is being written (or its encoder still completes it) the refresh waits; the
// end of the recording refreshes the list itself, and a change that leaves the listed files as
// they are (the program's own refreshes, hidden or unlisted files) refreshes nothing.
//
// Window thread only; the file system's reports arrive through the event loop.
#include "config/AppSettings.h"
#include "files/FileListModel.h"
#include "session/RecorderState.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <string>

class FolderWatch : public QObject {
    Q_OBJECT

public:
    FolderWatch(const AppSettingsData& settings, const RecorderStateData& state, FileListModel& model);

    // The list is shown (watching, and catching up on what changed while it was hidden) or hidden.
    void setActive(bool active);
    // Watches the folder that the settings name now.
    void follow();

signals:
    // The list was refreshed for a change made outside.
    void refreshed();
    // A change waits for the recording being written to end.
    void deferred();

private:
    void settle();

    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    FileListModel& m_model;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet; // runs from the last change until the folder has been quiet
    std::string m_watched;
    bool m_active = false;
};
