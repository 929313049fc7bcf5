#pragma once
// A wave input whose queued buffers the test fills itself, in queue order, the way the reader
// thread of the real one does; and a UserPort that records what the engine tells the user.
#include "app/UserPort.h"
#include "platform/WaveIn.h"
#include "tests/support/PcmBlock.h"

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QueueFakeWaveIn : public WaveIn {
public:
    Result open(int rateHz, std::span<CaptureBuffer> buffers) override {
        openedRateHz = rateHz;
        m_buffers = buffers;
        m_queue.clear();
        for (size_t i = 0; i < buffers.size(); ++i)
            m_queue.push_back(i);
        m_open = true;
        return Result::success();
    }
    void requeue(CaptureBuffer& buffer) override {
        m_queue.push_back(static_cast<size_t>(&buffer - m_buffers.data()));
    }
    void close() override {
        m_open = false;
        m_queue.clear();
    }
    bool isOpen() const override { return m_open; }

    // Fills the oldest queued buffer completely from `source`; false when none is queued.
    bool fillNext(const FrameSource& source) {
        if (m_queue.empty()) return false;
        CaptureBuffer& buffer = m_buffers[m_queue.front()];
        m_queue.pop_front();
        writePcmFrames(reinterpret_cast<uint8_t*>(buffer.data), static_cast<int>(buffer.lengthBytes / 4),
                       source);
        buffer.bytesRecorded.store(buffer.lengthBytes, std::memory_order_release);
        return true;
    }
    // A block whose every frame holds `left` and `right`.
    bool fillConstant(int16_t left, int16_t right = 0) {
        return fillNext([=](int) { return std::pair<int16_t, int16_t>{left, right}; });
    }

    int openedRateHz = 0;

private:
    std::span<CaptureBuffer> m_buffers;
    std::deque<size_t> m_queue; // indices of queued buffers, oldest first
    bool m_open = false;
};

class RecordingUserPort : public UserPort {
public:
    void showMessage(const std::string& text, const std::string& = {}) override { messages.push_back(text); }
    bool confirm(const std::string&) override { return true; }
    void processEvents() override {
        ++eventPasses;
        if (onProcessEvents) onProcessEvents();
    }
    void setBusyCursor(bool) override {}

    std::vector<std::string> messages;
    int eventPasses = 0;
    // What "pending window events" do in this test, e.g. a Stop that arrives meanwhile.
    std::function<void()> onProcessEvents;
};
