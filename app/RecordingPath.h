#pragma once
// Where a recording's sound goes once the transport has named its file. The transport, the only
// writer of the recording state, calls open, then block and tick while the recording runs, then
// close; tick also runs between recordings.
//
// SinkRecordingPath is the converting capture's path: the blocks the capture engine converted go
// to the sink of the output format. An edition builds its path through its RecordingPathFactory.
//
// Threads: window thread only.
#include "engine/Capture.h"
#include "engine/WavRecord.h"
#include "platform/Result.h"
#include "platform/WaveIn.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordingPath {
public:
    struct Closed {
        bool kept = true;                   // false: no file is kept (too short, never written)
        Result problem = Result::success(); // what went wrong while completing it
    };

    virtual ~RecordingPath() = default;
    // Starts writing path. A failure leaves nothing open and no file behind.
    virtual Result open(const std::string& path) = 0;
    // One block of the capture engine, while recording and not paused.
    virtual void block(const uint8_t* data, int bytes) = 0;
    // After each capture drain: moves what was captured to the file. A failure that must end the
    // recording is returned once.
    virtual Result tick(bool paused) = 0;
    // Completes the file.
    virtual Closed close() = 0;
    // The running recording's elapsed time when the path keeps a clock of its own; otherwise the
    // transport counts the blocks it hands on.
    virtual std::optional<float> elapsedSeconds() const { return std::nullopt; }
    // Whether the file of a stopped recording is still being completed in the background.
    virtual bool completing() const { return false; }
    // The files completed in the background since the last call.
    virtual std::vector<EncoderCompletions::Completed> takeCompleted() { return {}; }
    // Blocks until every file is complete (the session ends).
    virtual void waitForCompletions() {}

    // Whether a recording may go on in another file between two blocks without losing a sample:
    // close, then open the next file, and the next block is the new file's first.
    virtual bool continuesInNextFile() const { return false; }
    // Whether a block of bytes bytes still fits the open file's format (see Sinks::fits).
    virtual bool fits(int bytes) const {
        (void)bytes;
        return true;
    }
    // The open file's size so far (see Sinks::fileBytes).
    virtual uint64_t fileBytes() const { return 0; }
};

class SinkRecordingPath : public RecordingPath {
public:
    SinkRecordingPath(Sinks& sinks, const CaptureEngine& capture) : m_sinks(sinks), m_capture(capture) {}
    Result open(const std::string&) override { return m_sinks.OpenSink(m_capture.params()); }
    void block(const uint8_t* data, int bytes) override { m_sinks.WriteBlock(data, bytes); }
    Result tick(bool) override { return m_sinks.checkWrites(); }
    Closed close() override { return {m_sinks.CloseSink(), Result::success()}; }
    bool completing() const override { return m_sinks.completing(); }
    std::vector<EncoderCompletions::Completed> takeCompleted() override { return m_sinks.takeCompleted(); }
    void waitForCompletions() override { m_sinks.waitForCompletions(); }
    bool continuesInNextFile() const override { return true; }
    bool fits(int bytes) const override { return m_sinks.fits(bytes); }
    uint64_t fileBytes() const override { return m_sinks.fileBytes(); }

private:
    Sinks& m_sinks;
    const CaptureEngine& m_capture;
};

// What a recording path may be built from: the program's single instances, a way to open another
// input of the sound server, and the program's folder (where encoder libraries are looked for
// first). All outlive the path. A path that records on inputs of its own may set how the capture
// engine monitors and borrow its device.
struct RecordingPathParts {
    const AppSettingsData& settings;
    const RecorderStateData& state;
    CaptureEngine& capture;
    Sinks& sinks;
    std::function<std::unique_ptr<WaveIn>()> openInput;
    std::string programFolder;
};

// An edition's way to build the path its recordings take.
class RecordingPathFactory {
public:
    virtual ~RecordingPathFactory() = default;
    virtual std::unique_ptr<RecordingPath> makePath(const RecordingPathParts& parts) const = 0;
};

// The converting capture and the sinks.
class SinkRecordingPaths : public RecordingPathFactory {
public:
    std::unique_ptr<RecordingPath> makePath(const RecordingPathParts& parts) const override {
        return std::make_unique<SinkRecordingPath>(parts.sinks, parts.capture);
    }
};
