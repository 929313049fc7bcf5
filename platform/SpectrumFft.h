#pragma once
// The playback's spectrum: a Hann-windowed 1024-point transform of mono samples (-1..1) into 512
// magnitudes, scaled so that a full-scale sine centred on a bin reads 1.0 there. The tables are
// built once; magnitudes() allocates nothing.
#include <array>
#include <cstdint>
#include <span>

class SpectrumFft {
public:
    static constexpr int kSize = 1024;
    static constexpr int kBins = 512;

    SpectrumFft();
    void magnitudes(std::span<const float, kSize> samples, std::span<float, kBins> out);

private:
    std::array<float, kSize> m_window{};
    std::array<float, kSize / 2> m_cos{}, m_sin{};
    std::array<uint16_t, kSize> m_bitReversed{};
    std::array<float, kSize> m_re{}, m_im{};
};
