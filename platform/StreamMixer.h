#pragma once
// Mixes two capture streams that run on two clocks into one stream of 16-bit frames.
//
// The source's stream sets the pace. The other ("mixed") stream passes through libsoxr's
// variable-rate resampler whose ratio keeps that stream's backlog equal to the source's, so the two parts
// stay aligned however far apart their clocks run (within 0.5 %). Each part waits for a backlog of
// kLeadSeconds before it is heard. A part that stops delivering is heard as silence while the
// other goes on: the source counts as stopped once the mixed part's backlog reaches
// kStallSeconds without it; a part that comes back rejoins once its backlog has caught up with
// the other's, level with it (what it has more, at most a burst, is dropped at the edge of its
// gap), so both stay aligned to the time they were captured. Each stop counts one gap.
//
// Not thread-safe: the owner calls it under its own lock (the capture's mainloop lock).
#include "platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class MixPart { Source, Mixed };

class StreamMixer {
public:
    // Room for a busy machine: a sound server held up for less than these loses nothing.
    static constexpr double kLeadSeconds = 0.4;
    static constexpr double kStallSeconds = 1.0;

    StreamMixer(int rateHz, int channels);
    // Each part's factor, applied as it is mixed.
    void setGains(float source, float mixed);
    // Appends interleaved float frames (full scale ±1.0) of one part.
    void push(MixPart part, const float* interleaved, size_t frames);
    // Appends to `out` every frame both parts allow now, interleaved, clipped to 16 bits.
    void mix(std::vector<int16_t>& out);

    // How many times a part stopped delivering while the other went on.
    uint64_t gaps() const { return m_gaps; }
    // The mixed part's frames taken per frame of the mix.
    double ratio() const { return m_ratio; }
    size_t backlogFrames(MixPart part) const { return part_(part).frames(m_channels); }

private:
    struct Part {
        std::vector<float> samples;
        size_t read = 0; // samples already taken
        bool joined = false;
        float gain = 1.0f;
        size_t frames(int channels) const { return (samples.size() - read) / static_cast<size_t>(channels); }
        const float* data() const { return samples.data() + read; }
        void take(size_t sampleCount);
    };
    const Part& part_(MixPart part) const { return part == MixPart::Source ? m_source : m_mixed; }

    void mixChunk(bool sourceHeard);
    // Fills m_mixedChunk with up to m_chunk resampled frames of the mixed part; returns how many.
    size_t resampleMixed();
    void steer();

    const int m_rateHz;
    const int m_channels;
    const size_t m_chunk;      // frames mixed at a time
    const size_t m_leadFrames; // backlog a part needs before it is heard
    const size_t m_stallFrames;
    Part m_source, m_mixed;
    ResamplerPtr m_resampler;
    double m_ratio = 1.0;
    double m_backlogDifference = 0; // smoothed (mixed - source) frames
    double m_integral = 0;          // the part of the correction that holds a steady clock difference
    int m_chunksSinceSteer = 0;
    uint64_t m_gaps = 0;
    std::vector<float> m_mixedChunk;
};
