#pragma once
// Tags finished recordings away from the window thread: the date and time a recording started
// and its recording source are written into its Unicode tag (platform/UnicodeTag.h), the
// encoder's own tags left as they are. TagLib may have to move the whole file to make room, so
// the tag goes into a copy beside the file that then replaces it: the recording on disk is whole
// at every moment, and a file changed, renamed or deleted meanwhile is left as it is.
//
// Threads: tag() and the finished() signal on the window thread; the copying and tagging on one
// thread of the tagger's own, one recording after the other. The destructor waits for every
// recording handed over.
#include "platform/Result.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct RecordingTagJob {
    std::string path;
    std::string started; // ISO 8601 local date and time, e.g. "2026-12-14T01:25:49"
    std::string source;  // the recording source's description; empty: none
};

class RecordingTagger : public QObject {
    Q_OBJECT
public:
    RecordingTagger() = default;
    ~RecordingTagger() override;

    // Hands the recording over; false (and nothing happens) when its kind carries no tag here.
    bool tag(const RecordingTagJob& job);
    // Waits until every recording handed over is done (their finished() still to come).
    void waitUntilIdle();

    // Tags a copy of the file and puts it in the file's place; a failure leaves the file as it was.
    static Result TagFile(const RecordingTagJob& job);

signals:
    // The recording's tag was written, or why not (result).
    void finished(const std::string& path, const Result& result);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<RecordingTagJob> m_jobs;
    bool m_working = false;
    bool m_stopping = false;
    std::thread m_thread;
};
