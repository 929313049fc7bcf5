// The player's spectrum path for one display tick: the 1024-sample transform of the samples heard
// and TSpectrum's Draw of its 279 x 111 picture with the player's offsets. Compare the time per
// iteration with the 50 ms between ticks.
#include "platform/SpectrumFft.h"
#include "ui/SpectrumBars.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// A chord of three tones with a decaying level, so bars rise and fall from tick to tick.
std::array<float, SpectrumFft::kSize> heardSamples(int tick) {
    std::array<float, SpectrumFft::kSize> samples{};
    const double level = 0.2 + 0.7 * ((tick % 20) / 20.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i + static_cast<size_t>(tick) * 2205) / 44100;
        samples[i] = static_cast<float>(level * (0.5 * std::sin(2 * std::numbers::pi * 440 * t) +
                                                 0.3 * std::sin(2 * std::numbers::pi * 1250 * t) +
                                                 0.2 * std::sin(2 * std::numbers::pi * 5000 * t)));
    }
    return samples;
}

void PlayerSpectrumTick(benchmark::State& state) {
    SpectrumFft fft;
    TSpectrum spectrum(279, 111);
    QImage screen;
    SpectrumData data{};
    std::array<std::array<float, SpectrumFft::kSize>, 20> ticks;
    for (int i = 0; i < 20; ++i)
        ticks[static_cast<size_t>(i)] = heardSamples(i);
    size_t tick = 0;
    for (auto _ : state) {
        fft.magnitudes(ticks[tick++ % ticks.size()], std::span<float, SpectrumFft::kBins>(data.data(), 512));
        spectrum.Draw(screen, data, 5, -3, true);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(PlayerSpectrumTick)->Unit(benchmark::kMicrosecond);

void SpectrumTransformOnly(benchmark::State& state) {
    SpectrumFft fft;
    const auto samples = heardSamples(3);
    std::array<float, SpectrumFft::kBins> bins{};
    for (auto _ : state) {
        fft.magnitudes(samples, bins);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(SpectrumTransformOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
