// The output sinks. Every member runs on the window thread; the encoder feed's writer thread
// lives inside EncoderProcess.
#include "engine/WavRecord.h"

#include "engine/WavRepair.h"
#include "platform/FlacHeader.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The size of the header openWav writes: the data starts right after it, so every file offset into
// the data adds it.
constexpr uint32_t kWavHeaderBytes = 44;
// finishWav measures the data from the file's size, so a 144-byte file (100 data bytes) is deleted
// and a 145-byte one is kept.
constexpr uint32_t kWavMinKeptData = 101; // 100 data bytes or less: no recording worth keeping
// The RIFF length field holds data length + 36 in 32 bits.
constexpr uint64_t kWavMaxData = 0xFFFFFFFFull - 36;
constexpr int kEncoderRateHz = 44100; // formats without their own rate record at 44100 Hz

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The two-byte fields: the value's low byte, then a zero byte.
void put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Loops until every byte is written. EINTR retries, and a short write advances past what was
// taken. A zero-byte write is reported as ENOSPC so that the caller's strerror(errno) has a reason
// to give.
bool writeFully(int fd, const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        const ssize_t n = ::write(fd, data, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// For 16-bit stereo at 44100 Hz the caller passes byteRate 176400 and blockAlign 4. The RIFF
// length at offset 4 is dataLength + 36 and the data length is at 40.
std::array<uint8_t, 44> WavHeader(uint32_t dataLength, int channels, int sampleRate, int bitsPerSample,
                                  int byteRate, int blockAlign) {
    std::array<uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], dataLength + 36);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], 1); // PCM
    put16(&h[22], channels);
    put32(&h[24], static_cast<uint32_t>(sampleRate));
    put32(&h[28], static_cast<uint32_t>(byteRate));
    put16(&h[32], blockAlign);
    put16(&h[34], bitsPerSample);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataLength);
    return h;
}

Sinks::Sinks(const AppSettingsData& settings, const RecorderStateData& state)
    : m_settings(settings), m_state(state), m_wavMaxData(kWavMaxData) {}

Sinks::~Sinks() {
    if (m_kind != Kind::None) static_cast<void>(finishSink()); // nobody is left to keep or list it
}

bool Sinks::isOpen() const {
    return m_kind != Kind::None;
}

// Only a WAV sink can refuse: encoders and writers always fit, and a negative length counts as
// zero. With a limit of 1000 and 900 written, a 100-byte block fits and a 101-byte block does not.
bool Sinks::fits(int length) const {
    return m_kind != Kind::Wav || m_wavWritten + static_cast<uint64_t>(std::max(length, 0)) <= m_wavMaxData;
}

// A WAV file's size comes from the counted bytes without asking the file system. The other kinds
// stat the path, and a failed stat reads as 0.
uint64_t Sinks::fileBytes() const {
    switch (m_kind) {
    case Kind::None:
        return 0;
    case Kind::Wav:
        return kWavHeaderBytes + m_wavWritten;
    case Kind::Encoder:
    case Kind::Writer:
        break;
    }
    struct stat st {};
    return ::stat(m_file.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

Result Sinks::OpenSink(const CaptureParams& p) {
    // Returns before the reset below, so an open sink and a pending failure both stay as they
    // were.
    if (!m_state.CaptureOpen) return Result::success();
    // The owner should have closed it; never leak it.
    if (m_kind != Kind::None) static_cast<void>(finishSink());
    // Each recording starts with no failure, writes accepted and a zero block count, so
    // checkWrites and keepOrRemove judge only this file.
    m_failure = Result::success();
    m_writeFailed = false;
    m_encoderFailureReported = false;
    m_blocksWritten = 0;
    m_file = m_state.CurrentFile;

    const OutputFormatRow& row = FormatRow(m_settings.Format);
    switch (row.writtenBy) {
    case WriteMethod::PcmFile:
        return openWav(p);
    case WriteMethod::EncoderProgram:
        return openEncoder(row, p);
    case WriteMethod::InProcessWriter:
        return openWriter(row, p.channels);
    }
    return Result::success();
}

Result Sinks::openWav(const CaptureParams& p) {
    // The header describes the converted samples, whatever the settings file holds.
    m_wavChannels = p.channels;
    m_wavRateHz = p.outputRateHz;
    m_wavBits = p.bitsPerSample;
    m_wavByteRate = p.byteRate;
    m_wavAlign = p.blockAlign;
    m_wavDataLength = 0;
    m_wavWritten = 0;
    m_wavRefreshedAt = 0;

    const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Result::failure("Could not create " + m_file, std::strerror(errno));
    const auto header = WavHeader(0, m_wavChannels, m_wavRateHz, m_wavBits, m_wavByteRate, m_wavAlign);
    if (!writeFully(fd, header.data(), header.size())) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        if (isRegularFile(m_file)) ::unlink(m_file.c_str());
        return Result::failure("Could not write to " + m_file, reason);
    }
    // The mark is made only after the header is written, so a failed open leaves neither a file
    // nor a mark.
    MarkWavRecording(m_file);
    m_wavFd = fd;
    m_wavDataLength = kWavHeaderBytes;
    m_kind = Kind::Wav;
    return Result::success();
}

Result Sinks::openEncoder(const OutputFormatRow& row, const CaptureParams& p) {
    const EncoderCommand command = row.encoder.command(m_settings, p, m_file);
    const int channels = p.channels;
    auto encoder = createEncoderProcess();
    encoder->setOutputFile(m_file);
    // The user reads the fixed text only: the program's path and errno say nothing to them.
    if (!encoder->start(command.program, command.args)) return Result::failure(row.startFailure);
    if (row.encoder.wavHeaderFirst) {
        // The stream's length is unknown: both length fields carry the largest value, which
        // every encoder treats as "until the end of input".
        auto header = WavHeader(0, channels, kEncoderRateHz, 16, kEncoderRateHz * channels * 2, channels * 2);
        // The header is built for 16-bit samples at 44100 Hz whatever p says; for stereo that
        // gives byteRate 176400 and blockAlign 4.
        put32(&header[4], 0xFFFFFFFF);
        put32(&header[40], 0xFFFFFFFF);
        encoder->write(header.data(), header.size());
    }
    m_encoder = std::move(encoder);
    m_encoderName = row.name;
    m_kind = Kind::Encoder;
    return Result::success();
}

Result Sinks::openWriter(const OutputFormatRow& row, int channels) {
    auto writer = row.writer.create();
    // The writer always opens at 44100 Hz. Its own failure text is dropped in favour of the row's
    // fixed message.
    const Result r = writer->open(m_file, kEncoderRateHz, channels, row.writer.bitRate(m_settings));
    if (!r) return Result::failure(row.startFailure);
    m_writer = std::move(writer);
    m_writerChannels = channels;
    m_kind = Kind::Writer;
    return Result::success();
}

void Sinks::WriteBlock(const uint8_t* block, int length) {
    // After a failure every later block is dropped until the next OpenSink clears m_writeFailed.
    if (length <= 0 || m_writeFailed) return;
    switch (m_kind) {
    case Kind::None:
        return;
    case Kind::Wav:
        writeWav(block, length);
        return;
    case Kind::Encoder:
        m_encoder->write(block, static_cast<size_t>(length));
        ++m_blocksWritten;
        return;
    case Kind::Writer: {
        // Only whole frames are passed on: a 9600-byte stereo block gives 9600 / 4 = 2400 frames
        // and 4800 samples, and the bytes of a trailing partial frame are left out.
        const size_t frames = static_cast<size_t>(length) / (2 * static_cast<size_t>(m_writerChannels));
        m_writerSamples.resize(frames * static_cast<size_t>(m_writerChannels));
        std::memcpy(m_writerSamples.data(), block, m_writerSamples.size() * sizeof(int16_t));
        const Result r = m_writer->write(m_writerSamples.data(), frames);
        if (!r) {
            fail("Could not write to " + m_file, r.message());
            return;
        }
        ++m_blocksWritten;
        return;
    }
    }
}

void Sinks::writeWav(const uint8_t* block, int length) {
    // The limit is checked before anything is written, so the file never holds more data than its
    // 32-bit lengths can state.
    if (m_wavWritten + static_cast<uint64_t>(length) > m_wavMaxData) {
        fail("The file " + m_file + " has reached the 4 GB limit of the WAV format", {});
        return;
    }
    // On failure the truncate cuts the file back to kWavHeaderBytes + m_wavWritten, and the lseek
    // returns the offset to that end, which ftruncate does not move.
    if (!writeFully(m_wavFd, block, static_cast<size_t>(length))) {
        const std::string reason = std::strerror(errno);
        // Drop the partial block so the file ends on a whole block.
        if (::ftruncate(m_wavFd, static_cast<off_t>(kWavHeaderBytes + m_wavWritten)) == 0)
            ::lseek(m_wavFd, 0, SEEK_END);
        fail("Could not write to " + m_file, reason);
        return;
    }
    m_wavWritten += static_cast<uint64_t>(length);
    ++m_blocksWritten;
    // About once a second the header takes the length written so far, so that a program that
    // dies leaves a file that reads at its length.
    if (m_wavWritten - m_wavRefreshedAt >= static_cast<uint64_t>(m_wavByteRate)) {
        // With byteRate 176400 a refresh runs once 176400 or more bytes have passed since the last
        // one. The mark is taken first, so the next refresh waits a full byteRate whatever this
        // one returns.
        m_wavRefreshedAt = m_wavWritten;
        if (const Result r = RefreshWavLengths(m_wavFd, static_cast<uint32_t>(m_wavWritten)); !r)
            fail("Could not write to " + m_file, r.details.empty() ? r.error : r.details);
    }
}

// Only the first failure's text is kept: a later fail() while one is unreported changes nothing
// but m_writeFailed.
void Sinks::fail(std::string text, std::string reason) {
    m_writeFailed = true;
    if (m_failure) m_failure = Result::failure(std::move(text), std::move(reason));
}

Result Sinks::checkWrites() {
    // An exited encoder is reported only when no other failure is pending, and only once; the flag
    // also keeps finishEncoder from reporting it again.
    if (m_failure && m_kind == Kind::Encoder && !m_encoderFailureReported && m_encoder->failed()) {
        m_failure =
            Result::failure("The " + m_encoderName + " encoder stopped unexpectedly", m_encoder->errorText());
        m_encoderFailureReported = true;
    }
    // The pending failure is returned and cleared in one step, so each failure reaches a single
    // call.
    return std::exchange(m_failure, Result::success());
}

bool Sinks::CloseSink() {
    if (!m_state.CaptureOpen || m_kind == Kind::None) return true;
    return finishSink();
}

bool Sinks::finishSink() {
    bool keep = true;
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Wav:
        keep = finishWav();
        break;
    case Kind::Encoder:
        keep = finishEncoder();
        break;
    case Kind::Writer: {
        const Result r = m_writer->close();
        // A close failure is recorded only when no earlier failure waits; the writer is released
        // either way.
        if (!r && m_failure) m_failure = Result::failure("Could not complete " + m_file, r.message());
        m_writer.reset();
        keep = keepOrRemove();
        break;
    }
    }
    m_kind = Kind::None;
    return keep;
}

bool Sinks::finishWav() {
    if (m_wavDataLength != kWavHeaderBytes) return true;
    struct stat st {};
    uint64_t data = 0;
    // The data length comes from the file's size, not m_wavWritten: a 1044-byte file gives 1000
    // data bytes, and a file of 44 bytes or less gives 0.
    if (::fstat(m_wavFd, &st) == 0 && st.st_size > static_cast<off_t>(kWavHeaderBytes))
        data = static_cast<uint64_t>(st.st_size) - kWavHeaderBytes;
    if (data > kWavMaxData) data = kWavMaxData;
    const auto header = WavHeader(static_cast<uint32_t>(data), m_wavChannels, m_wavRateHz, m_wavBits,
                                  m_wavByteRate, m_wavAlign);
    const bool written =
        ::pwrite(m_wavFd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
    // A failed header write is recorded, yet the file is still closed and its mark cleared.
    if (!written && m_failure)
        m_failure = Result::failure("Could not write to " + m_file, std::strerror(errno));
    ::close(m_wavFd);
    m_wavFd = -1;
    m_wavDataLength = 0;
    ClearWavRecordingMark(m_file);
    if (data < kWavMinKeptData) {
        if (isRegularFile(m_file)) ::unlink(m_file.c_str());
        return false;
    }
    return true;
}

bool Sinks::finishEncoder() {
    // A running encoder passes to m_completions, which owns it from here. The value returned then
    // says only whether any block was written; takeCompleted() later reports whether the file was
    // kept.
    if (!m_encoder->failed()) {
        // Draining a slow encoder takes seconds: it completes its file in the background.
        m_completions.add(std::move(m_encoder), m_file, m_blocksWritten,
                          "The " + m_encoderName + " encoder failed");
        return m_blocksWritten > 0;
    }
    const Result r = m_encoder->finish();
    // An encoder cut short (a full disk) may leave a FLAC header that counts no samples.
    if (!r) static_cast<void>(CompleteFlacSampleCount(m_file));
    // The failure is recorded only when checkWrites has not already reported this encoder and no
    // other failure waits.
    if (!r && !m_encoderFailureReported && m_failure)
        m_failure = Result::failure("The " + m_encoderName + " encoder failed", r.message());
    m_encoder.reset();
    return keepOrRemove();
}

bool Sinks::keepOrRemove() {
    return keepOrRemoveRecordedFile(m_file, m_blocksWritten);
}
