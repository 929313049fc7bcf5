#include "app/Transport.h"

#include "app/OutputFolder.h"
#include "engine/OutputFormats.h"
#include "session/StatusView.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// Makes an empty file at path when nothing is there, so that choosing the next free name passes
// over a name whose encoder has not made its file yet.
void ReserveFileName(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Transport::Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
                     Sinks& sinks, UserPort& user)
    : Transport(settings, state, capture, std::make_unique<SinkRecordingPath>(sinks, capture), user) {}

Transport::Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
                     std::unique_ptr<RecordingPath> ownPath, UserPort& user)
    : Transport(settings, state, capture, *ownPath, user) {
    m_ownPath = std::move(ownPath);
}

Transport::Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
                     RecordingPath& path, UserPort& user)
    : m_settings(settings), m_own(state), m_state(state), m_capture(capture), m_path(path),
      m_edition(&StandardEdition()), m_user(user) {
    isCdRomFolder = [this] { return IsCdRomFolder(m_settings.Folder); };
    clockSeconds = steadySeconds;
    connect(&m_capture, &CaptureEngine::blockRecorded, this, &Transport::recordBlock);
    connect(&m_capture, &CaptureEngine::inputLost, this, &Transport::inputLost);
}

void Transport::inputLost(const std::string& reason) {
    if (!m_state.Recording) return;
    endRecording();
    emit recordingEndedByItself(SelfStop::InputLost, reason, {});
    // Told from the event loop rather than from the capture timer's tick, so that the capture
    // goes on draining (and the next recording records) while the message is up.
    QMetaObject::invokeMethod(
        this, [this, reason] { emit error(reason, "the recording was stopped and its file completed"); },
        Qt::QueuedConnection);
}

void Transport::reportLoss() {
    // Counters start again at 0 when the capture reopens.
    const uint64_t droppedNow = m_capture.droppedBytes(), overflowsNow = m_capture.overflows();
    const uint64_t dropped = droppedNow >= m_droppedAtStart ? droppedNow - m_droppedAtStart : droppedNow;
    const uint64_t overflows =
        overflowsNow >= m_overflowsAtStart ? overflowsNow - m_overflowsAtStart : overflowsNow;
    m_droppedAtStart = droppedNow; // a recording that goes on in a new file counts afresh
    m_overflowsAtStart = overflowsNow;
    if (dropped == 0 && overflows == 0) return;
    // The input delivers 16-bit stereo at the capture rate.
    const double seconds = static_cast<double>(dropped) / (4.0 * m_capture.params().captureRateHz);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.1f", seconds < 0.1 ? 0.1 : seconds);
    emit error(dropped > 0 ? std::string(amount) + " s of sound were lost during the recording"
                           : std::string("Some sound was lost during the recording"),
               "the computer did not keep up with the capture");
}

void Transport::recordBlock(const uint8_t* block, int bytes) {
    if (const FilePartReason reason = nextFileDue(bytes); reason != FilePartReason::None) {
        continueInNextFile(reason);
        if (!m_state.Recording) return; // the next file could not open: the recording has ended
    }
    if (!m_path.elapsedSeconds()) m_own.ElapsedSeconds += kBlockSeconds;
    m_path.block(block, bytes);
    ++m_fileBlocks;
}

FilePartReason Transport::nextFileDue(int bytes) const {
    // Only a path that changes files between two blocks without a gap splits; a file that has
    // nothing yet always takes the block, so no split ever leaves an empty file.
    if (!m_state.Recording || m_fileBlocks == 0 || !m_path.continuesInNextFile()) return FilePartReason::None;
    if (!m_path.fits(bytes)) return FilePartReason::WavLimit;
    if (m_settings.SplitMinutes > 0 &&
        static_cast<double>(m_fileBlocks + 1) * kBlockSeconds > double(m_settings.SplitMinutes) * 60.0 + 1e-3)
        return FilePartReason::Minutes;
    if (m_settings.SplitMegabytes > 0) {
        const double limit = double(m_settings.SplitMegabytes) * kBytesPerMegabyte;
        // A WAV file's size is known before the block goes in; an encoder's output follows its
        // input, so its file moves on once it has reached the size.
        const uint64_t size = m_path.fileBytes();
        const bool pcm = FormatRow(m_settings.Format).writtenBy == WriteMethod::PcmFile;
        if (pcm ? double(size + static_cast<uint64_t>(bytes)) > limit : double(size) >= limit)
            return FilePartReason::Megabytes;
    }
    return FilePartReason::None;
}

void Transport::continueInNextFile(FilePartReason reason) {
    // The finished part is completed (an encoder in the background), tagged and listed as a
    // stopped recording's file is; the recording itself goes on.
    const RecordingPath::Closed closed = m_path.close();
    m_own.Completing = m_path.completing();
    if (!closed.problem) emit error(closed.problem.error, closed.problem.details);
    if (closed.kept) {
        if (!tagFinishedFile()) emit fileListStale();
        // An encoder may not have made its file yet: the name stays taken for the next choice.
        ReserveFileName(m_state.CurrentFile);
    }
    nextFileName();
    m_fileStarted = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    m_fileBlocks = 0;
    if (const Result opened = m_path.open(m_state.CurrentFile); !opened) {
        m_own.Recording = false;
        m_own.Paused = false;
        emit error(opened.error, opened.details);
        m_watch.recording = false; // told here, not again by the tick's check
        emit recordingEndedByItself(SelfStop::WriteFailed, opened.error, opened.details);
        return;
    }
    ++m_own.FilePart;
    m_own.PartReason = reason;
}

void Transport::writePreRoll(std::vector<PreRollStore::Block> blocks) {
    for (const PreRollStore::Block& block : blocks) {
        if (!m_state.Recording || m_state.Paused) return;
        recordBlock(block.data(), static_cast<int>(block.size()));
    }
}

void Transport::StartRecording() {
    if (m_state.NoDevice) {
        emit error(m_state.SourceText, {});
        return;
    }
    if (m_state.Recording) return;
    if (const std::string unusable = UnusableSourceText(); !unusable.empty()) {
        emit error(unusable, {});
        return;
    }
    if (isCdRomFolder()) {
        emit error(m_edition->texts.cdRomFolder, {});
        return;
    }
    emit recordingStarts();
    m_user.processEvents();
    nextFileName();
    m_own.Recording = true;
    m_droppedAtStart = m_capture.droppedBytes();
    m_overflowsAtStart = m_capture.overflows();
    if (!m_settings.ThresholdOn) {
        m_own.Paused = false;
        openSink();
        // The seconds before the press come first.
        if (m_state.Recording) writePreRoll(m_capture.preRoll().takeBeforeNow());
    } else if (const ThresholdAction action = ThresholdActionOf(m_settings);
               action == ThresholdAction::PauseResume || action == ThresholdAction::Stop) {
        m_own.Paused = true;
        openSink();
    } else if (action == ThresholdAction::NewFile) {
        m_own.Paused = true; // the file opens when the level first rises
    }
    // Any other action (a hand-edited file) neither opens a sink nor pauses; the sink ignores
    // blocks while it is closed, so nothing is written anywhere.
    // A sink that failed to open has ended the recording and told the user; the pause set for
    // threshold mode must not outlive it (it would block the Play button and show "Pause").
    if (!m_state.Recording) m_own.Paused = false;
    m_user.processEvents();
}

std::string Transport::UnusableSourceText() const {
    const char* text = m_edition->texts.unusableSource;
    if (!*text || m_state.DefaultDeviceName.empty() || m_capture.deviceUsable()) return {};
    return EditionText(text, m_state.DefaultDeviceName);
}

void Transport::StopRecording() {
    ++m_stopRequests;
    endRecording();
}

void Transport::endRecording() {
    if (!m_state.Recording) return;
    m_own.Recording = false;
    m_own.Paused = false;
    const RecordingPath::Closed closed = m_path.close();
    m_own.Completing = m_path.completing();
    if (!closed.kept) m_own.CurrentFile.clear();
    if (!closed.problem) emit error(closed.problem.error, closed.problem.details);
    reportLoss();
    m_user.processEvents();
    std::error_code ec;
    // A file still being completed may not exist yet: it stays the current file.
    if (!m_state.CurrentFile.empty() &&
        (m_state.Completing || std::filesystem::exists(m_state.CurrentFile, ec))) {
        if (!tagFinishedFile()) announceFinishedFile();
    } else {
        m_own.CurrentFile.clear();
    }
}

void Transport::announceFinishedFile() {
    emit fileListStale();
    m_user.processEvents();
    emit currentFileSaved();
}

void Transport::enableRecordingTags() {
    m_tagger = std::make_unique<RecordingTagger>();
    connect(m_tagger.get(), &RecordingTagger::finished, this,
            [this](const std::string& path, const Result& tagged) {
                if (!tagged) emit error(tagged.error, tagged.details);
                // A recording started meanwhile owns the current file; the list just shows the new one.
                if (!m_state.Recording && m_state.CurrentFile == path)
                    announceFinishedFile();
                else
                    emit fileListStale();
            });
}

bool Transport::tagFinishedFile() {
    if (!m_tagger || !m_settings.TagRecordings || !m_edition->features.tagRecordings) return false;
    RecordingTagJob job{m_state.CurrentFile, m_fileStarted, m_state.OpenedDeviceName};
    // An encoder that completes the file in the background still writes it: its tag waits, and
    // the list hears of the file once it is tagged.
    const OutputFormatRow* row = FormatRowOfFile(job.path);
    if (m_path.completing() && row && row->writtenBy == WriteMethod::EncoderProgram) {
        m_tagsAfterCompletion.push_back(std::move(job));
        return true;
    }
    return m_tagger->tag(job);
}

bool Transport::tagCompletedFile(const EncoderCompletions::Completed& file) {
    const auto job = std::find_if(m_tagsAfterCompletion.begin(), m_tagsAfterCompletion.end(),
                                  [&](const RecordingTagJob& j) { return j.path == file.file; });
    if (job == m_tagsAfterCompletion.end()) return false;
    const bool tagging = file.kept && file.problem && m_tagger && m_tagger->tag(*job);
    m_tagsAfterCompletion.erase(job);
    return tagging;
}

void Transport::FolderChanged() {
    m_own.CurrentFile.clear();
    const std::string repaired = RepairedWavText(RecoverOutputFolder(m_settings.Folder));
    emit fileListStale();
    if (!repaired.empty()) emit error(repaired, {});
}

void Transport::StopCommand() {
    ++m_stopRequests;
    m_own.Paused = false;
    if (m_state.Recording) endRecording();
    m_own.ElapsedSeconds = 0;
    emit timeReset();
}

void Transport::PauseButton() {
    if (m_state.Recording && !m_settings.ThresholdOn) m_own.Paused = !m_state.Paused;
}

void Transport::HotkeyPause() {
    m_own.Paused = !m_state.Paused;
}

void Transport::takeCompletedFiles() {
    m_own.Completing = m_path.completing();
    const auto completed = m_path.takeCompleted();
    if (completed.empty()) return;
    bool announce = false; // a file being tagged is announced by the tagger
    for (const auto& file : completed) {
        if (!file.kept && !m_state.Recording && file.file == m_state.CurrentFile) m_own.CurrentFile.clear();
        if (!file.problem) emit error(file.problem.error, file.problem.details);
        if (!tagCompletedFile(file)) announce = true;
    }
    if (!announce) return;
    emit fileListStale();
    if (!m_state.Recording && !m_state.CurrentFile.empty()) emit currentFileSaved();
}

void Transport::CompletePendingFiles() {
    m_path.waitForCompletions();
    takeCompletedFiles();
}

void Transport::RecordTick() {
    takeCompletedFiles();
    if (const Result writing = m_path.tick(m_state.Paused); !writing) {
        const bool wasRecording = m_state.Recording;
        StopRecording();
        emit error(writing.error, writing.details);
        if (wasRecording) emit recordingEndedByItself(SelfStop::WriteFailed, writing.error, writing.details);
        return;
    }
    if (const std::optional<float> elapsed = m_path.elapsedSeconds(); elapsed && m_state.Recording)
        m_own.ElapsedSeconds = *elapsed;
    watchForSelfStop();
    ThresholdInputs in;
    in.thresholdOn = m_settings.ThresholdOn;
    in.thresholdLevel = m_settings.ThresholdLevel;
    in.action = ThresholdActionOf(m_settings);
    in.releaseSeconds = m_settings.ReleaseTime;
    const bool waiting = m_state.Recording && m_state.Paused;
    ThresholdStep(in, m_capture.values().LeftPeak, clockSeconds(), m_lastAboveSeconds, m_own.Recording,
                  m_own.Paused, *this);
    // The threshold ended its waiting: the recording resumes with the seconds before the first
    // loud block, and that block and the ones drained after it.
    if (in.thresholdOn && waiting && m_state.Recording && !m_state.Paused)
        writePreRoll(m_capture.preRoll().takeBeforeFirstLoud(
            [&in](float leftPeak) { return ThresholdLoud(in, leftPeak); }));
    tellSelfStop();
}

void Transport::watchForSelfStop() {
    m_watch = {m_state.Recording, m_stopRequests};
    m_openFailure = Result::success();
}

void Transport::tellSelfStop() {
    // A stop the user gave while the step let events run is no stop by itself.
    if (!m_watch.recording || m_state.Recording || m_stopRequests != m_watch.stopRequests) return;
    if (!m_openFailure) // the next file of a split could not be opened
        emit recordingEndedByItself(SelfStop::WriteFailed, m_openFailure.error, m_openFailure.details);
    else
        emit recordingEndedByItself(SelfStop::Threshold, {}, {});
}

std::string Transport::StatusWord() const {
    return ::StatusWord(m_state, m_settings, *m_edition);
}

std::string Transport::MinimizedTitle() const {
    return ::MinimizedTitle(m_state, *m_edition);
}

void Transport::nextFileName() {
    RecordNameTemplate named;
    if (m_edition->features.recordingOptions && !m_settings.NameTemplate.empty()) {
        named.text = m_settings.NameTemplate;
        const std::string& source =
            m_state.OpenedDeviceName.empty() ? m_state.DefaultDeviceName : m_state.OpenedDeviceName;
        named.fields = nameFieldsAt(QDateTime::currentDateTime(), source);
    }
    NextRecordName(m_settings.Folder, m_edition->naming, m_settings.Format, m_own.CurrentFile, named);
}

// A sink that cannot open ends the recording; the user is told why.
void Transport::openSink() {
    if (m_state.CaptureOpen) m_own.ElapsedSeconds = 0; // the new file's time starts with its first block
    m_own.FilePart = 1;
    m_own.PartReason = FilePartReason::None;
    m_fileBlocks = 0;
    m_fileStarted = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    if (const Result opened = m_path.open(m_state.CurrentFile); !opened) {
        m_openFailure = opened;
        m_own.Recording = false;
        emit error(opened.error, opened.details);
    }
}
