// Decoding a file to interleaved 16-bit PCM with libavformat, libavcodec and libswresample.
// Window thread only; the decoded frames wait in m_pending until a read takes them.
#include "platform/PcmFileReader.h"

#include "platform/FfmpegAudioInput.h"
#include "platform/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Keeps decoded, converted PCM in m_pending and hands it out in whole sample frames. Bytes already
// delivered stay at the front of m_pending, marked by m_pendingStart, until the next read removes
// them.
class FfmpegPcmFileReader final : public PcmFileReader {
public:
    // The length in bytes is known only when the input reports a positive frame count: 44100
    // stereo frames give 44100 × 4 = 176400 bytes. Otherwise lengthBytes() stays 0.
    Result open(const std::string& path) override {
        Result opened = openFfmpegAudioInput(path, m_in);
        if (opened && m_in.lengthFrames > 0)
            m_lengthBytes = static_cast<uint64_t>(m_in.lengthFrames) * frameBytes();
        return opened;
    }

    size_t read(uint8_t* buffer, size_t bytes) override {
        // Rounds the request down to whole frames, so 10 bytes of stereo become 8. A request
        // smaller than one frame returns 0 without decoding.
        bytes -= bytes % frameBytes();
        if (m_pendingStart > 0) { // keep only the bytes not yet delivered
            m_pending.erase(m_pending.begin(),
                            m_pending.begin() + static_cast<std::ptrdiff_t>(m_pendingStart));
            m_pendingStart = 0;
        }
        // Decodes until the request can be met or the input has ended or failed. A count shorter
        // than asked therefore means the end, and errorText() tells whether it was a failure.
        while (m_pending.size() - m_pendingStart < bytes && !m_ended)
            decodeMore();
        const size_t n = std::min(bytes, m_pending.size() - m_pendingStart);
        std::memcpy(buffer, m_pending.data() + m_pendingStart, n);
        m_pendingStart += n;
        m_position += n;
        return n;
    }

    uint64_t positionBytes() const override { return m_position; }
    uint64_t lengthBytes() const override { return m_lengthBytes; }
    int rateHz() const override { return m_in.rateHz; }
    int channels() const override { return m_in.channels; }
    std::string errorText() const override { return m_error; }

private:
    // Two bytes per 16-bit sample; the lower bound of one channel keeps the frame size non-zero
    // before a successful open.
    size_t frameBytes() const { return static_cast<size_t>(std::max(1, m_in.channels)) * 2; }

    // Decodes at least one more frame into m_pending, or marks the end.
    void decodeMore() {
        if (!m_in.codec) {
            m_ended = true;
            return;
        }
        for (;;) {
            // A frame the decoder already holds is taken first; only EAGAIN, its request for more
            // input, leads to reading a packet.
            int rc = ff().avcodec_receive_frame(m_in.codec.get(), m_in.frame.get());
            if (rc == 0) {
                append(m_in.frame.get());
                ff().av_frame_unref(m_in.frame.get());
                return;
            }
            if (rc == AVERROR_EOF) {
                m_ended = true;
                return;
            }
            if (rc != AVERROR(EAGAIN)) return fail(rc);
            rc = ff().av_read_frame(m_in.format.get(), m_in.packet.get());
            if (rc == AVERROR_EOF) {
                // The null packet puts the decoder in draining mode, so the next receive returns
                // its remaining frames and then AVERROR_EOF.
                ff().avcodec_send_packet(m_in.codec.get(), nullptr); // drain the decoder
                continue;
            }
            if (rc < 0) return fail(rc);
            // Packets of other streams are dropped; rc then keeps the non-negative result of
            // av_read_frame and passes the check below.
            if (m_in.packet->stream_index == m_in.stream)
                rc = ff().avcodec_send_packet(m_in.codec.get(), m_in.packet.get());
            ff().av_packet_unref(m_in.packet.get());
            if (rc < 0 && rc != AVERROR(EAGAIN)) return fail(rc);
        }
    }

    void append(const AVFrame* frame) {
        const size_t old = m_pending.size();
        // Makes room for as many output frames as the input frame has; the resize below trims to
        // the count swr_convert reports, a negative error counting as none.
        m_pending.resize(old + static_cast<size_t>(frame->nb_samples) * frameBytes());
        uint8_t* out = m_pending.data() + old;
        const int done =
            ff().swr_convert(m_in.swr.get(), &out, frame->nb_samples,
                             const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        m_pending.resize(old + static_cast<size_t>(std::max(0, done)) * frameBytes());
    }

    void fail(int code) {
        m_error = avError(code);
        m_ended = true;
    }

    FfmpegAudioInput m_in;
    uint64_t m_lengthBytes = 0;
    uint64_t m_position = 0;
    std::vector<uint8_t> m_pending;
    size_t m_pendingStart = 0;
    bool m_ended = false;
    std::string m_error;
};

} // namespace

std::unique_ptr<PcmFileReader> createFfmpegPcmFileReader() {
    return std::make_unique<FfmpegPcmFileReader>();
}
