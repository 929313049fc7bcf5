#include "files/FolderWatch.h"

#include <QString>

namespace {
// A copy or a rename reports several changes in a row: the list waits until they stop.
constexpr int kQuietMs = 300;
// How often a waiting refresh looks again whether the recording has ended.
constexpr int kRecordingRetryMs = 500;
} // namespace

FolderWatch::FolderWatch(const AppSettingsData& settings, const RecorderStateData& state,
                         FileListModel& model)
    : m_settings(settings), m_state(state), m_model(model) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FolderWatch::settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (m_active) m_quiet.start(kQuietMs);
    });
}

void FolderWatch::setActive(bool active) {
    m_active = active;
    if (!active) {
        m_quiet.stop();
        return;
    }
    follow();
    m_quiet.start(0); // from the event loop, not inside the window's show
}

void FolderWatch::follow() {
    if (m_settings.Folder == m_watched) return;
    if (!m_watched.empty()) m_watcher.removePath(QString::fromStdString(m_watched));
    m_watched = m_settings.Folder;
    // A folder that cannot be watched (gone, no inotify left) is still refreshed at the usual points.
    if (!m_watched.empty()) m_watcher.addPath(QString::fromStdString(m_watched));
}

void FolderWatch::settle() {
    if (!m_active) return;
    if (m_state.Recording || m_state.Completing || m_model.scanning()) {
        m_quiet.start(kRecordingRetryMs);
        emit deferred();
        return;
    }
    follow();
    if (m_model.ListsFolderAsItIs()) return;
    m_model.RefreshFileList(FileListModel::SmallFiles::Skip);
    emit refreshed();
}
