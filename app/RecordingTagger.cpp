/*
 * Tags finished recordings on one worker thread, which the first accepted tag() starts and the
 * destructor joins. tag queues a job under the mutex and wakes run; run takes one job at a time,
 * tags it outside the lock and posts finished back to this object's thread. m_working, together
 * with the empty queue, lets waitUntilIdle wait for the last job. TagFile writes the tags into a
 * hidden copy beside the recording, syncs it, and renames it over the original only if the
 * original still matches its identity from before the copy.
 */
#include "app/RecordingTagger.h"

#include "platform/Handles.h"
#include "platform/UnicodeTag.h"

#include <QMetaObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What tells a file apart from the same name holding something else: its inode, size and time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

bool identify(const std::string& path, FileIdentity& id) {
    struct stat st {};
    // stat follows links, and a failure leaves errno for the caller's message.
    if (stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

Result syncFile(const std::string& path) {
    // The copy is opened only to fsync it, so its data is on disk before rename replaces the
    // recording.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd || fsync(fd.get()) != 0) return Result::failure("Could not write " + path, std::strerror(errno));
    return Result::success();
}

} // namespace

RecordingTagger::~RecordingTagger() {
    {
        std::lock_guard lock(m_mutex);
        // run still finishes every queued job before the join returns.
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool RecordingTagger::tag(const RecordingTagJob& job) {
    // Refused recordings are never queued and start no thread.
    if (UnicodeTagFormatOf(job.path) == UnicodeTagFormat::None) return false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
    }
    m_changed.notify_all();
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    return true;
}

void RecordingTagger::waitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_working; });
}

void RecordingTagger::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Every recording handed over is tagged, also when the tagger is going away.
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        // Returns only on an empty queue, so stopping drains what is left.
        if (m_jobs.empty()) return;
        const RecordingTagJob job = m_jobs.front();
        m_jobs.pop_front();
        m_working = true;
        // Unlocked while tagging, so tag() and waitUntilIdle are not held up.
        lock.unlock();
        const Result result = TagFile(job);
        QMetaObject::invokeMethod(
            this, [this, path = job.path, result] { emit finished(path, result); }, Qt::QueuedConnection);
        lock.lock();
        m_working = false;
        m_changed.notify_all();
    }
}

Result RecordingTagger::TagFile(const RecordingTagJob& job) {
    const fs::path path(job.path);
    // Example: /rec/a.flac gets /rec/.a.flac.tagging, in the same folder, so the rename stays
    // within one filesystem.
    const std::string copy = (path.parent_path() / ("." + path.filename().string() + ".tagging")).string();
    const std::string failed = "Could not tag " + job.path;
    FileIdentity before, after;
    if (!identify(job.path, before)) return Result::failure(failed, std::strerror(errno));
    std::error_code ec;
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec))
        return Result::failure(failed, ec.message());
    TagTextSlots texts;
    textOf(texts, TagText::Date) = job.started;
    if (!job.source.empty()) textOf(texts, TagText::Comment) = job.source;
    // The format comes from the original's name, because the copy's name ends in .tagging.
    Result result = WriteUnicodeTag(copy, texts, UnicodeTagFormatOf(job.path));
    if (result) result = syncFile(copy);
    // A recording changed, moved or deleted meanwhile stays as the user left it.
    if (result && (!identify(job.path, after) || !(after == before)))
        result = Result::failure(failed, "the file changed while it was being tagged");
    if (result && std::rename(copy.c_str(), job.path.c_str()) != 0)
        result = Result::failure(failed, std::strerror(errno));
    // Any failure removes the copy and leaves the recording untouched.
    if (!result) fs::remove(copy, ec);
    return result;
}
