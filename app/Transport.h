#pragma once
// Record, pause and stop: the transport commands of the main window and the hotkeys, the
// per-tick work after the capture drain (sink failures, threshold mode), and the status texts.
//
// Owns the recording state (Recording, Paused, CurrentFile, ElapsedSeconds): nothing else
// writes it. Takes the recorded blocks from the capture engine, counts their time and hands
// them to the sinks; decides what a sink that cannot open or write means for the recording.
// Tells the windows through signals; errors go out as error(text, details) for the main
// window to show. Window thread only.
#include "app/RecordingPath.h"
#include "app/RecordingTagger.h"
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "engine/Capture.h"
#include "engine/Processing.h"
#include "engine/WavRecord.h"
#include "session/RecorderState.h"
#include "session/UserPort.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Why a recording ended without anyone asking for it.
enum class SelfStop {
    Threshold,   // the input stayed below the threshold in the mode that stops
    WriteFailed, // the file could not be written on (a full disk, the encoder, a size limit)
    InputLost,   // the recording device or the sound server went away
};

class Transport : public QObject, public ThresholdHost {
    Q_OBJECT
public:
    // The converting capture's path: recorded blocks go to sinks.
    Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture, Sinks& sinks,
              UserPort& user);
    // Any other path; it must outlive the transport.
    Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
              RecordingPath& path, UserPort& user);

    // The edition: how new files are named and the words of the status; the first edition's
    // unless set.
    void setEdition(const Edition& edition) { m_edition = &edition; }
    // From now on a finished recording is tagged with the time it started and its source, when
    // the settings and the edition ask for it; the file list hears of it once it is tagged.
    void enableRecordingTags();
    // The tagger, when enabled.
    RecordingTagger* recordingTagger() { return m_tagger.get(); }

    // Whether the output folder lies on an optical disc, and the monotonic clock in seconds:
    // the real ones unless a test puts its own in.
    std::function<bool()> isCdRomFolder;
    std::function<double()> clockSeconds;

    void StartRecording();
    void StopRecording();
    void StopCommand();
    void PauseButton(); // only while recording in normal mode
    void HotkeyPause(); // F7: inverts Paused in any state
    // The player's pause and resume share the Paused flag; its Play, Stop and Close clear it.
    void SetPlayerPaused(bool paused) { m_own.Paused = paused; }
    // The file list's selection, rename, delete and move name the current file.
    void SetCurrentFile(const std::string& path) { m_own.CurrentFile = path; }
    // The output folder changed: the last file is forgotten, what an earlier run left incomplete
    // in the new folder is mended (and said so), and the file list is stale.
    void FolderChanged();

    // Runs after each capture drain: ends a recording whose sink failed, then threshold mode;
    // takes up the files completed in the background.
    void RecordTick();
    // Waits until every file of a stopped recording is complete (the session ends).
    void CompletePendingFiles();

    // What Record and the monitoring say when the bound source cannot be captured from: empty
    // while it can, or when the edition says nothing about it.
    std::string UnusableSourceText() const;

    std::string StatusWord() const;
    // The application title while minimised.
    std::string MinimizedTitle() const;

    // ThresholdHost
    void nextFileName() override;
    void openSink() override;
    void stopRecording() override { endRecording(); }
    void processEvents() override { m_user.processEvents(); }
    uint64_t stopRequests() const override { return m_stopRequests; }

signals:
    // A recording is about to start: windows that would disturb it (the sound settings) close.
    void recordingStarts();
    // A recording ended with a kept file (the file list rescans, then selects CurrentFile), or
    // the folder changed (the list rescans).
    void fileListStale();
    void currentFileSaved();
    // ElapsedSeconds was reset by the Stop command.
    void timeReset();
    void error(const std::string& text, const std::string& details);
    // A recording ended by itself; text and details say why when it failed (empty for the
    // threshold). Comes after the recording state has changed and the file was completed.
    void recordingEndedByItself(SelfStop why, const std::string& text, const std::string& details);

private:
    Transport(const AppSettingsData& settings, RecorderStateData& state, CaptureEngine& capture,
              std::unique_ptr<RecordingPath> ownPath, UserPort& user);
    // StopRecording without counting a stop request: the threshold step's own file split.
    void endRecording();
    void recordBlock(const uint8_t* block, int bytes);
    // Whether the block of bytes bytes must go to the next file, and why: the WAV format's size
    // limit, or the split the settings ask for.
    FilePartReason nextFileDue(int bytes) const;
    // Completes the open file and goes on in the next free name, with no sample lost between.
    void continueInNextFile(FilePartReason reason);
    // Hands the pre-roll's blocks on as recorded blocks, in order.
    void writePreRoll(std::vector<PreRollStore::Block> blocks);
    // The capture input stopped for good: a running recording is completed and the user told.
    void inputLost(const std::string& reason);
    // Tells the user once how much sound the capture lost during the recording that ended.
    void reportLoss();
    // Files an encoder completed in the background: the list rescans, the current file's
    // properties are read again, a failure is told.
    void takeCompletedFiles();
    // Hands the finished file to the tagger, now or once its encoder has completed it; false
    // when it is not to be tagged (the list is told of it at once).
    bool tagFinishedFile();
    // Tags a file whose encoder completed it in the background, when it waits for that; true
    // when the tagger took it (and tells the list when it is done).
    bool tagCompletedFile(const EncoderCompletions::Completed& file);
    // The list rescans and selects the kept file.
    void announceFinishedFile();

    const AppSettingsData& m_settings;
    RecordingState& m_own;
    const RecorderStateData& m_state;
    CaptureEngine& m_capture;
    std::unique_ptr<RecordingPath> m_ownPath; // the sinks' path, when given sinks
    RecordingPath& m_path;
    const Edition* m_edition;
    UserPort& m_user;
    double m_lastAboveSeconds = 0;
    uint64_t m_stopRequests = 0; // StopRecording and StopCommand calls from outside
    // The capture's loss counters when the recording started.
    uint64_t m_droppedAtStart = 0, m_overflowsAtStart = 0;
    std::unique_ptr<RecordingTagger> m_tagger;
    std::string m_fileStarted; // when the current file opened, ISO 8601 local time
    uint64_t m_fileBlocks = 0; // blocks the current file took
    // Recordings to tag once their encoder has completed them in the background.
    std::vector<RecordingTagJob> m_tagsAfterCompletion;
    // Whether the threshold step ended a recording by itself: the state before the step, and why
    // the last sink that could not open failed.
    struct SelfStopWatch {
        bool recording = false;
        uint64_t stopRequests = 0;
    } m_watch;
    Result m_openFailure = Result::success();
    void watchForSelfStop();
    void tellSelfStop();
};
