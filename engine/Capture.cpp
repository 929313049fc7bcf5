// Threads: OpenCapture, CloseCapture and DrainCapture run on the window thread (DrainCapture
// from the 100 ms recording timer). The wave input's reader thread fills queued buffers in
// queue order and publishes each full buffer with a release store of bytesRecorded; this file
// reads it with an acquire load and touches a buffer's data only after that. Sequence
// numbers, the counter, the buffer area and the block values belong to the window thread; the
// area is resized only while the wave input is closed, when the reader touches no buffer.
#include "engine/Capture.h"

#include "platform/WaveFormatBits.h"

#include <algorithm>
#include <cmath>

namespace {
// Device 0 must offer at least the 44.1 kHz stereo 16-bit format class.
constexpr uint32_t kMinFormatMask = WaveFormatBits::k44S16;
} // namespace

CaptureEngine::CaptureEngine(const AppSettingsData& settings, RecorderStateData& state, WaveIn& waveIn)
    : m_settings(settings), m_own(state), m_state(state), m_waveIn(waveIn) {}

// The wave input must outlive the engine: closing it here keeps the reader away from the area.
CaptureEngine::~CaptureEngine() {
    CloseCapture();
}

bool CaptureEngine::deviceUsable() const {
    return m_formatMask >= kMinFormatMask;
}

void CaptureEngine::OpenCapture() {
    if (m_own.CaptureOpen || !deviceUsable()) return;
    m_params = m_paramsRule(m_settings);
    m_sequence = 0;
    m_preRoll.clear(); // an earlier opening's blocks may differ in size, and a gap follows them

    const auto bufferBytes = static_cast<size_t>(m_params.CaptureBufferBytes);
    m_area.resize(kCaptureBuffers * bufferBytes); // keeps the allocation when it is big enough
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        CaptureBuffer& buffer = m_buffers[i];
        buffer.data = m_area.data() + i * bufferBytes;
        buffer.lengthBytes = static_cast<uint32_t>(bufferBytes);
        buffer.bytesRecorded.store(0, std::memory_order_relaxed);
        buffer.sequence = ++m_sequence; // 1..40 in queue order
    }

    const Result opened = m_waveIn.open(m_params.captureRateHz, m_buffers);
    if (!opened) {
        emit error(opened.error, opened.details);
        return;
    }
    m_own.CaptureOpen = true;
    emit this->opened(m_params);
}

void CaptureEngine::CloseCapture() {
    if (!m_own.CaptureOpen) return;
    m_waveIn.close();
    m_lent = false;
    m_own.CaptureOpen = false;
}

void CaptureEngine::LoseCapture(const std::string& reason) {
    if (!m_own.CaptureOpen) return;
    m_lent = false; // the recording that holds the device ends with it and gets nothing back
    emit inputLost(reason);
    CloseCapture();
}

void CaptureEngine::LendDevice(const CaptureParams& params) {
    if (!monitoring()) return;
    m_waveIn.close();
    m_lent = true;
    m_params = params;
    emit opened(m_params);
}

void CaptureEngine::ShowLentBlock(const uint8_t* block) {
    if (!m_lent) return;
    DisplaySamples(block, m_params, m_values);
    showBlock();
}

void CaptureEngine::GiveBack() {
    if (!m_lent) return;
    m_lent = false;
    m_own.CaptureOpen = false;
    OpenCapture();
}

void CaptureEngine::showBlock() {
    MeasurePeaks(m_params, m_values);
    if (m_state.PlayerOpen || !m_displayShown) return;
    m_spectrum.ComputeSpectrum(m_params, m_values);
    emit blockShown();
}

void CaptureEngine::setDisplayShown(bool shown) {
    if (shown == m_displayShown) return;
    m_displayShown = shown;
    if (!shown || m_state.PlayerOpen || !m_own.CaptureOpen) return;
    m_spectrum.ComputeSpectrum(m_params, m_values);
    emit blockShown();
}

CaptureBuffer* CaptureEngine::nextFilledBuffer() {
    CaptureBuffer* oldest = nullptr;
    for (CaptureBuffer& buffer : m_buffers) {
        const bool full = buffer.bytesRecorded.load(std::memory_order_acquire) ==
                          static_cast<uint32_t>(m_params.CaptureBufferBytes);
        if (full && (oldest == nullptr || buffer.sequence < oldest->sequence)) oldest = &buffer;
    }
    return oldest;
}

int CaptureEngine::DrainCapture() {
    if (!monitoring()) return 0;
    // The pre-roll's length follows the settings; 0 (the default) keeps nothing.
    const float preRoll =
        m_settings.PreRollSeconds > 0 ? std::min(m_settings.PreRollSeconds, kMaxPreRollSeconds) : 0.0f;
    m_preRoll.setLength(static_cast<size_t>(std::lround(preRoll / kBlockSeconds)), kCaptureBuffers);
    m_preRoll.beginDrain();
    int processed = 0;
    while (processed < kCaptureBuffers) {
        CaptureBuffer* buffer = nextFilledBuffer();
        if (buffer == nullptr) break;

        ConvertBlock(reinterpret_cast<const uint8_t*>(buffer->data), m_params, m_settings.BoostFactor,
                     m_values);
        showBlock();
        if (m_state.Recording && !m_state.Paused) {
            m_preRoll.clear();
            emit blockRecorded(m_values.OutputBlock.data(), m_params.OutputBlockBytes);
        } else {
            m_preRoll.keep(m_values.OutputBlock.data(), static_cast<size_t>(m_params.OutputBlockBytes),
                           m_values.LeftPeak);
        }

        buffer->sequence = ++m_sequence;
        buffer->bytesRecorded.store(0, std::memory_order_release);
        m_waveIn.requeue(*buffer);
        ++processed;
    }
    // What was filled before the input failed has been taken above.
    if (m_waveIn.failed()) LoseCapture(kSoundServerGone);
    return processed;
}
