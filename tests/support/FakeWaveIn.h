#pragma once
// A wave input whose queued buffers the test fills itself: in queue order, the way the reader
// thread of the real one does, or buffer by buffer in any order the test needs. It records every
// open, close and requeue, and can be told to refuse to open.
#include "platform/WaveIn.h"
#include "tests/support/PcmBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QueueFakeWaveIn : public WaveIn {
public:
    Result open(int rateHz, std::span<CaptureBuffer> buffers) override {
        ++openCalls;
        if (failure) return Result::failure(*failure);
        openedRateHz = rateHz;
        m_buffers = buffers;
        m_queue.clear();
        for (size_t i = 0; i < buffers.size(); ++i)
            m_queue.push_back(i);
        m_open = true;
        return Result::success();
    }
    void setSources(const CaptureSources& chosen) override { sources = chosen; }
    void requeue(CaptureBuffer& buffer) override {
        const size_t index = static_cast<size_t>(&buffer - m_buffers.data());
        requeued.push_back({static_cast<int>(index), buffer.sequence});
        EXPECT_EQ(buffer.bytesRecorded.load(), 0u); // the engine empties a buffer before requeueing it
        m_queue.push_back(index);
    }
    void close() override {
        ++closeCalls;
        m_open = false;
        m_queue.clear();
    }
    bool isOpen() const override { return m_open; }
    // While stopped, what the source delivers is dropped, as the real input drops it.
    void setStopped(bool s) override { stopped = s; }
    bool failed() const override { return inputFailed; }
    uint64_t droppedBytes() const override { return dropped; }
    uint64_t overflows() const override { return overflowCount; }

    // Fills the oldest queued buffer completely from `source`; false when none is queued. A
    // stopped input takes nothing.
    bool fillNext(const FrameSource& source) {
        if (m_queue.empty()) return false;
        if (stopped) return true;
        const size_t index = m_queue.front();
        m_queue.pop_front();
        fillBuffer(m_buffers[index], source, true);
        return true;
    }
    // A block whose every frame holds `left` and `right`.
    bool fillConstant(int16_t left, int16_t right = 0) {
        return fillNext([=](int) { return std::pair<int16_t, int16_t>{left, right}; });
    }
    // Fills buffer `index`, out of queue order, with frames whose left sample is `left`: completely,
    // or only half when `complete` is false.
    void fill(int index, int16_t left, bool complete = true) {
        const size_t at = static_cast<size_t>(index);
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), at), m_queue.end());
        fillBuffer(
            m_buffers[at],
            [left](int) {
                return std::pair<int16_t, int16_t>{left, 0};
            },
            complete);
    }
    CaptureBuffer& buffer(int index) { return m_buffers[static_cast<size_t>(index)]; }
    size_t bufferCount() const { return m_buffers.size(); }

    struct Requeue {
        int index;
        uint32_t sequence;
        bool operator==(const Requeue&) const = default;
    };
    std::optional<std::string> failure; // when set, open fails with this text
    int openCalls = 0;
    int closeCalls = 0;
    int openedRateHz = 0;
    CaptureSources sources; // what the last setSources asked for
    bool stopped = false;
    std::vector<Requeue> requeued; // every requeue, in order
    // What the input reports about itself: stopped for good, and what it could not deliver.
    bool inputFailed = false;
    uint64_t dropped = 0;
    uint64_t overflowCount = 0;

private:
    static void fillBuffer(CaptureBuffer& buffer, const FrameSource& source, bool complete) {
        writePcmFrames(reinterpret_cast<uint8_t*>(buffer.data), static_cast<int>(buffer.lengthBytes / 4),
                       source);
        buffer.bytesRecorded.store(complete ? buffer.lengthBytes : buffer.lengthBytes / 2,
                                   std::memory_order_release);
    }

    std::span<CaptureBuffer> m_buffers;
    std::deque<size_t> m_queue; // indices of queued buffers, oldest first
    bool m_open = false;
};
