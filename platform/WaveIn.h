#pragma once
// Wave input: captures a source (the default one unless set) as PCM (16-bit little-endian stereo unless asked
// for another format) into a ring of queued buffers, the way a wave-input driver fills its queued headers.
//
// Threads: open/requeue/close run on the window thread. The implementation's reader thread
// takes queued buffers in the order they were queued, fills each completely, and only then
// publishes bytesRecorded == lengthBytes (release store). The window thread reads
// bytesRecorded with an acquire load and touches sequence only itself. A buffer that is not
// queued is never written by the reader.
#include "platform/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct CaptureBuffer {
    std::byte* data = nullptr;
    uint32_t lengthBytes = 0;
    std::atomic<uint32_t> bytesRecorded{0};
    uint32_t sequence = 0; // the "user field": order of queueing, window thread only
};

// A capture format: 16-bit signed little-endian or 8-bit unsigned samples, 1 or 2 channels,
// interleaved.
struct CaptureFormat {
    int rateHz = 44100;
    int channels = 2;
    int bitsPerSample = 16;
    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
};

// Which sources the next open records from. An empty source is the server's default, followed as
// it changes. A named source is held: the capture never moves to another source and fails when
// its source goes away. With mixedWith set, both are captured and mixed into one stream, each
// scaled by its gain (1.0 leaves it as it is).
struct CaptureSources {
    std::string source;
    std::string mixedWith;
    float sourceGain = 1.0f;
    float mixedGain = 1.0f;
    bool operator==(const CaptureSources&) const = default;
};

class WaveIn {
public:
    virtual ~WaveIn() = default;
    // Sets the sources of the next open; an open input keeps its own, but an open mix takes the
    // new gains at once. This default records the default source whatever is set.
    virtual void setSources(const CaptureSources& /*sources*/) {}
    // Opens the default source at rateHz, 2 channels, 16 bits, and queues every buffer in
    // span order. Errors carry the sound server's text.
    virtual Result open(int rateHz, std::span<CaptureBuffer> buffers) = 0;
    // The same in another format; the sound server converts the source's samples. Buffers must
    // hold whole frames of the format. This default takes only 16-bit stereo.
    virtual Result openFormat(const CaptureFormat& format, std::span<CaptureBuffer> buffers) {
        if (format.channels != 2 || format.bitsPerSample != 16)
            return Result::failure("Capture format not supported");
        return open(format.rateHz, buffers);
    }
    // Stops (true) or restarts (false) the flow of captured bytes without closing: while stopped
    // whatever the source delivers is dropped, and a partly filled buffer keeps its bytes. This
    // default does nothing.
    virtual void setStopped(bool /*stopped*/) {}
    // Puts a processed buffer back at the end of the queue (bytesRecorded already 0).
    virtual void requeue(CaptureBuffer& buffer) = 0;
    // Stops capturing; afterwards the reader never touches any buffer. Safe when not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True once the open input has stopped for good: the stream failed or the sound server went
    // away. The owner polls it and closes the input. Any thread.
    virtual bool failed() const { return false; }
    // What the open input could not deliver since it opened: bytes that found no queued buffer
    // or fell into a hole of the stream, and the overflows the server reported (their size is not
    // known). Any thread.
    virtual uint64_t droppedBytes() const { return 0; }
    virtual uint64_t overflows() const { return 0; }
    // How many times a part of an open mix stopped delivering while the other went on (its gap
    // is recorded as silence). Any thread.
    virtual uint64_t mixGaps() const { return 0; }
};

std::unique_ptr<WaveIn> createPulseWaveIn();
