/*
 * Precomputes a Hann window, twiddle factors and a bit-reversal permutation once in the
 * constructor. magnitudes() gathers the windowed samples in bit-reversed order into m_re/m_im,
 * transforms them in place with radix-2 butterflies, and scales the magnitudes of the lower half.
 * m_re and m_im are member scratch, so one object serves one call at a time.
 */
#include "platform/SpectrumFft.h"

#include <cmath>
#include <cstdint>
#include <numbers>

SpectrumFft::SpectrumFft() {
    constexpr double twoPi = 2 * std::numbers::pi;
    for (int i = 0; i < kSize; ++i)
        m_window[static_cast<size_t>(i)] = static_cast<float>(0.5 * (1 - std::cos(twoPi * i / kSize)));
    for (int i = 0; i < kSize / 2; ++i) {
        m_cos[static_cast<size_t>(i)] = static_cast<float>(std::cos(twoPi * i / kSize));
        // The negated sine gives e^(-2πik/N), the forward transform; only N/2 twiddles are needed
        // because k * step stays below N/2.
        m_sin[static_cast<size_t>(i)] = static_cast<float>(-std::sin(twoPi * i / kSize));
    }
    int bits = 0;
    // bits = 10 for kSize 1024.
    while ((1 << bits) < kSize)
        ++bits;
    // Mirrors the bits: with 10 bits, i = 1 becomes 512 and i = 3 becomes 768.
    for (int i = 0; i < kSize; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b)) r |= 1 << (bits - 1 - b);
        m_bitReversed[static_cast<size_t>(i)] = static_cast<uint16_t>(r);
    }
}

void SpectrumFft::magnitudes(std::span<const float, kSize> samples, std::span<float, kBins> out) {
    for (size_t i = 0; i < kSize; ++i) {
        // The window is indexed by the sample's original position, not by its reordered slot.
        const size_t from = m_bitReversed[i];
        m_re[i] = samples[from] * m_window[from];
        m_im[i] = 0;
    }
    // Iterative radix-2 butterflies; stage with half span `half` uses every (kSize / 2 / half)-th twiddle.
    for (size_t half = 1; half < kSize; half *= 2) {
        // half = 1 gives step 512 and only the twiddle 1; half = 512 gives step 1 and all 512
        // twiddles.
        const size_t step = kSize / (2 * half);
        for (size_t k = 0; k < half; ++k) {
            const float wr = m_cos[k * step], wi = m_sin[k * step];
            for (size_t start = k; start < kSize; start += 2 * half) {
                const size_t j = start + half;
                const float tr = m_re[j] * wr - m_im[j] * wi;
                const float ti = m_re[j] * wi + m_im[j] * wr;
                m_re[j] = m_re[start] - tr;
                m_im[j] = m_im[start] - ti;
                m_re[start] += tr;
                m_im[start] += ti;
            }
        }
    }
    // A full-scale sine on bin k gives |X[k]| = N/4 after the Hann window.
    constexpr float scale = 4.0f / kSize;
    // Bins 0 to 511 are written; the Nyquist bin 512 is left out.
    for (size_t i = 0; i < kBins; ++i)
        out[i] = std::sqrt(m_re[i] * m_re[i] + m_im[i] * m_im[i]) * scale;
}
