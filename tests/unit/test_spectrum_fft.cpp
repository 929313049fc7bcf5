// The playback spectrum's transform: bins, scale and window.
#include "platform/SpectrumFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// A sine of `cyclesPerBlock` whole cycles over the 1024 samples lands on the bin of that index,
// e.g. 32 cycles peak at bin 32; the 512 magnitudes are scaled to read the sine's amplitude.
std::array<float, 512> spectrumOf(double cyclesPerBlock, double amplitude) {
    std::array<float, 1024> samples{};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * cyclesPerBlock * i / 1024));
    std::array<float, 512> bins{};
    SpectrumFft().magnitudes(samples, bins);
    return bins;
}

} // namespace

TEST(SpectrumFft, SineReadsItsAmplitudeInItsBin) {
    struct Case {
        double cycles, amplitude;
        int bin;
        float low, high;
    };
    // 32.25 cycles falls between bins 32 and 33, so the peak stays in bin 32 but drops to
    // 0.9–0.98; the amplitude cases show that a 0.5 sine reads about 0.5.
    const Case cases[] = {
        {32, 1.0, 32, 0.99f, 1.01f},   {5, 1.0, 5, 0.99f, 1.01f},      {200, 0.5, 200, 0.49f, 0.51f},
        {32.25, 1.0, 32, 0.9f, 0.98f}, {511, 0.25, 511, 0.24f, 0.26f}, {1, 1.0, 1, 0.99f, 1.01f},
    };
    for (const Case& c : cases) {
        const auto bins = spectrumOf(c.cycles, c.amplitude);
        const auto strongest = std::max_element(bins.begin(), bins.end());
        EXPECT_EQ(strongest - bins.begin(), c.bin) << c.cycles;
        EXPECT_GE(*strongest, c.low) << c.cycles;
        EXPECT_LE(*strongest, c.high) << c.cycles;
        // The window keeps the energy near the tone: bins five away are far below it.
        if (c.bin >= 6 && c.bin <= 505) {
            EXPECT_LT(bins[static_cast<size_t>(c.bin + 5)], 0.01f * *strongest);
        }
    }
    // Zero amplitude must give exactly 0 in every bin, not merely a small value.
    const auto silence = spectrumOf(0, 0);
    EXPECT_EQ(*std::max_element(silence.begin(), silence.end()), 0.0f);
}
