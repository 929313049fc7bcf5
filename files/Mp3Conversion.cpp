#include "files/Mp3Conversion.h"

#include "engine/OutputFormats.h"
#include "engine/WavRecord.h"

namespace {

constexpr size_t kMaxQueuedBlocks = 32; // about 0.3 MB ahead of lame
constexpr int kRoomWaitMs = 20;

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

void Mp3Conversion::start(std::unique_ptr<PcmFileReader> reader, const std::string& wavPath,
                          const std::string& target, const AppSettingsData& settings) {
    m_block.resize(kBlockBytes);
    m_reader = std::move(reader);
    const Result opened = m_reader->open(wavPath);
    m_active = opened.ok;
    m_decoderError = opened.error;
    if (!m_active) return;

    const EncoderCommand command = BuildMp3Command(settings, target);
    m_encoder = createEncoderProcess();
    const Result started = m_encoder->start(command.program, command.args);
    m_encoderStarted = started.ok;
    m_encoderError = started.error;
    if (!m_encoderStarted) {
        m_encoder.reset();
        return;
    }
    // The stream's length is not known to the encoder: both length fields carry the largest
    // value, which lame reads as "until the end of input".
    const int channels = m_reader->channels();
    const int rate = m_reader->rateHz();
    auto header = WavHeader(0, channels, rate, 16, rate * channels * 2, channels * 2);
    put32(&header[4], 0xFFFFFFFF);
    put32(&header[40], 0xFFFFFFFF);
    m_encoder->write(header.data(), header.size());
}

bool Mp3Conversion::step() {
    if (!m_active) return false;
    // Keep pace with the encoder: without room after a short wait, this step reads nothing and
    // the caller lets window events run before the next one.
    if (m_encoder && !m_encoder->failed() && !m_encoder->waitForRoom(kMaxQueuedBlocks, kRoomWaitMs))
        return true;
    const size_t n = m_reader->read(m_block.data(), m_block.size());
    if (n == 0) {
        m_active = false;
        return false;
    }
    if (m_encoder) m_encoder->write(m_block.data(), n);
    return true;
}

int Mp3Conversion::percent() const {
    if (!m_reader || m_reader->lengthBytes() == 0) return 0;
    const uint64_t pos = m_reader->positionBytes();
    const uint64_t len = m_reader->lengthBytes();
    return static_cast<int>(std::min<uint64_t>(pos, len) * 100 / len);
}

bool Mp3Conversion::drained(int timeoutMs) {
    return !m_encoder || m_encoder->failed() || m_encoder->waitForRoom(1, timeoutMs);
}

Result Mp3Conversion::finish() {
    m_active = false;
    m_reader.reset();
    if (!m_encoder) return Result::failure(m_encoderError);
    Result r = m_encoder->finish();
    m_encoder.reset();
    return r;
}
