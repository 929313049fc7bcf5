#include "platform/StreamMixer.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace {

// The backlog difference is smoothed over about a second of chunks. The ratio corrects it in
// proportion with a time constant of 10 s, and its integral over 40 s takes up a steady clock
// difference, so no offset remains (the loop is critically damped, settling in about a minute).
constexpr double kSmoothing = 0.01;
constexpr double kCorrectionSeconds = 10.0;
constexpr double kIntegralSeconds = 40.0;
constexpr double kMaxCorrection = 0.005;
constexpr int kChunksPerSteer = 10;

int16_t toSample(float value) {
    const float scaled = std::nearbyint(value * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

void StreamMixer::Part::take(size_t sampleCount) {
    read += sampleCount;
    // Moves the rest to the front once the taken part outweighs it, so pushes stay cheap.
    if (read >= samples.size() / 2) {
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(read));
        read = 0;
    }
}

StreamMixer::StreamMixer(int rateHz, int channels)
    : m_rateHz(rateHz), m_channels(channels), m_chunk(static_cast<size_t>(std::max(1, rateHz / 100))),
      m_leadFrames(static_cast<size_t>(rateHz * kLeadSeconds)),
      m_stallFrames(static_cast<size_t>(rateHz * kStallSeconds)) {
    // A variable-rate resampler is made with the largest ratio it will be given.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
    soxr_error_t error = nullptr;
    m_resampler.reset(soxr_create(1.0 + 2 * kMaxCorrection, 1.0, static_cast<unsigned>(channels), &error, &io,
                                  &quality, nullptr));
    if (m_resampler && soxr_set_io_ratio(m_resampler.get(), 1.0, 0) != nullptr) m_resampler.reset();
    m_mixedChunk.resize(m_chunk * static_cast<size_t>(channels));
}

void StreamMixer::setGains(float source, float mixed) {
    m_source.gain = source;
    m_mixed.gain = mixed;
}

void StreamMixer::push(MixPart part, const float* interleaved, size_t frames) {
    Part& p = part == MixPart::Source ? m_source : m_mixed;
    p.samples.insert(p.samples.end(), interleaved, interleaved + frames * static_cast<size_t>(m_channels));
}

void StreamMixer::mix(std::vector<int16_t>& out) {
    for (;;) {
        const size_t source = m_source.frames(m_channels), mixed = m_mixed.frames(m_channels);
        const bool sourceReady = source >= m_leadFrames + m_chunk;
        if (!m_source.joined && sourceReady && (!m_mixed.joined || source >= mixed)) {
            // The source has caught up with what the mix plays. It arrives in bursts, so it may
            // have overtaken the mixed part by one: what it has more is the edge of its own gap.
            if (m_mixed.joined) m_source.take((source - mixed) * static_cast<size_t>(m_channels));
            m_source.joined = true;
            continue;
        }
        if (m_source.joined && sourceReady) {
            mixChunk(true);
        } else if (mixed >= m_stallFrames + m_chunk) {
            // The mixed part has piled up while the source delivered too little: the source stopped.
            if (m_source.joined) ++m_gaps;
            m_source.joined = false;
            m_mixed.joined = true;
            mixChunk(false);
        } else {
            break;
        }
        const size_t before = out.size();
        out.resize(before + m_mixedChunk.size());
        for (size_t i = 0; i < m_mixedChunk.size(); ++i)
            out[before + i] = toSample(m_mixedChunk[i]);
    }
}

// One chunk into m_mixedChunk: the mixed part's resampled frames (silence where it has none),
// plus the source's when it is heard.
void StreamMixer::mixChunk(bool sourceHeard) {
    const size_t samples = m_chunk * static_cast<size_t>(m_channels);
    size_t produced = 0;
    if (m_mixed.joined) {
        produced = resampleMixed();
        if (produced < m_chunk && sourceHeard) {
            ++m_gaps; // the mixed part ran dry: it rejoins once it has caught up
            m_mixed.joined = false;
        }
    }
    const size_t heard = produced * static_cast<size_t>(m_channels);
    for (size_t i = 0; i < samples; ++i)
        m_mixedChunk[i] = i < heard ? m_mixedChunk[i] * m_mixed.gain : 0.0f;
    if (sourceHeard) {
        const float* from = m_source.data();
        for (size_t i = 0; i < samples; ++i)
            m_mixedChunk[i] += from[i] * m_source.gain;
        m_source.take(samples);
    }
    const size_t sourceLeft = m_source.frames(m_channels);
    if (!m_mixed.joined && sourceHeard && m_mixed.frames(m_channels) >= sourceLeft && sourceLeft > 0) {
        // Rejoins level with the source, dropping what it has more (the edge of its own gap).
        m_mixed.take((m_mixed.frames(m_channels) - sourceLeft) * static_cast<size_t>(m_channels));
        m_mixed.joined = true;
        m_backlogDifference = 0;
    }
    const size_t mixedLeft = m_mixed.frames(m_channels);
    if (m_mixed.joined && sourceHeard) {
        // What the resampler holds back delays the mixed part as much as its queue does.
        const double delay = m_resampler ? soxr_delay(m_resampler.get()) : 0.0;
        const double difference = static_cast<double>(mixedLeft) + delay - static_cast<double>(sourceLeft);
        m_backlogDifference += kSmoothing * (difference - m_backlogDifference);
        if (++m_chunksSinceSteer >= kChunksPerSteer) steer();
    }
}

// The resampler is handed at most a chunk at a time, so that the backlog stays in the part's own
// queue, where it is measured, rather than inside the resampler.
size_t StreamMixer::resampleMixed() {
    size_t produced = 0;
    while (produced < m_chunk && m_resampler) {
        const size_t offered = std::min(m_mixed.frames(m_channels), m_chunk);
        if (offered == 0) break;
        size_t taken = 0, made = 0;
        if (soxr_process(m_resampler.get(), m_mixed.data(), offered, &taken,
                         m_mixedChunk.data() + produced * static_cast<size_t>(m_channels), m_chunk - produced,
                         &made) != nullptr)
            break;
        m_mixed.take(taken * static_cast<size_t>(m_channels));
        produced += made;
        if (taken == 0 && made == 0) break;
    }
    return produced;
}

// A larger backlog of the mixed part means its clock runs fast: take more of it per frame.
void StreamMixer::steer() {
    const double steerSeconds =
        static_cast<double>(m_chunksSinceSteer) * static_cast<double>(m_chunk) / m_rateHz;
    m_chunksSinceSteer = 0;
    const double offsetSeconds = m_backlogDifference / m_rateHz;
    m_integral =
        std::clamp(m_integral + offsetSeconds * steerSeconds / (kCorrectionSeconds * kIntegralSeconds),
                   -kMaxCorrection, kMaxCorrection);
    const double correction =
        std::clamp(offsetSeconds / kCorrectionSeconds + m_integral, -kMaxCorrection, kMaxCorrection);
    const double ratio = 1.0 + correction;
    // The new ratio is reached gradually over the coming steering period.
    if (m_resampler && soxr_set_io_ratio(m_resampler.get(), ratio, m_chunk * kChunksPerSteer) == nullptr)
        m_ratio = ratio;
}
