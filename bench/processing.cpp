// One captured block through ConvertBlock, MeasurePeaks and ComputeSpectrum (both channels),
// as DrainCapture runs it ten times a second. The block lasts 0.1 s; the "x real time" counter
// says how many blocks fit into that time.
#include "engine/Processing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Builds settings for a 16-bit stereo WAV at the given rate and lets ComputeCaptureParams derive
// the block sizes, so toneBlock can size its buffer from CaptureBlockFrames and each iteration
// handles exactly one captured block.
CaptureParams paramsAt(int32_t rateHz) {
    AppSettingsData s;
    s.Format = OutputFormat::Wav;
    s.SampleRate = rateHz;
    s.Channels = 2;
    s.BitsPerSample = 16;
    return ComputeCaptureParams(s);
}

// Four bytes per frame, left then right, each sample little-endian with the low byte first; the
// two channels carry different tones and levels so they can be told apart.
std::vector<uint8_t> toneBlock(int frames, int32_t rateHz) {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rateHz;
        // Casting through int16_t to uint16_t keeps the two's-complement bits of negative samples:
        // -1 becomes 0xFFFF and is stored as 0xFF, 0xFF.
        const auto l =
            static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(2 * std::numbers::pi * 440 * t)));
        const auto r =
            static_cast<uint16_t>(static_cast<int16_t>(7000 * std::sin(2 * std::numbers::pi * 1250 * t)));
        bytes[4 * i] = static_cast<uint8_t>(l & 0xFF);
        bytes[4 * i + 1] = static_cast<uint8_t>(l >> 8);
        bytes[4 * i + 2] = static_cast<uint8_t>(r & 0xFF);
        bytes[4 * i + 3] = static_cast<uint8_t>(r >> 8);
    }
    return bytes;
}

// Runs the three steps in the order DrainCapture uses them, on the same BlockValues each time.
void BM_ProcessBlock(benchmark::State& state) {
    const auto rateHz = static_cast<int32_t>(state.range(0));
    const CaptureParams p = paramsAt(rateHz);
    const auto capture = toneBlock(p.CaptureBlockFrames, rateHz);
    auto values = std::make_unique<BlockValues>();
    SpectrumAnalyzer analyzer;
    for (auto _ : state) {
        ConvertBlock(capture.data(), p, 1.26f, *values);
        MeasurePeaks(p, *values);
        analyzer.ComputeSpectrum(p, *values);
        benchmark::DoNotOptimize(values->LeftBands.data());
        benchmark::ClobberMemory();
    }
    // kIsRate divides by the run's seconds, so the value is seconds of audio per second of work:
    // 1000 iterations in 0.5 s give 100 / 0.5 = 200.
    state.counters["x_real_time"] =
        benchmark::Counter(0.1 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SpectrumOnly(benchmark::State& state) {
    const auto rateHz = static_cast<int32_t>(state.range(0));
    const CaptureParams p = paramsAt(rateHz);
    const auto capture = toneBlock(p.CaptureBlockFrames, rateHz);
    auto values = std::make_unique<BlockValues>();
    SpectrumAnalyzer analyzer;
    // Converts once before the loop, so the loop times ComputeSpectrum alone on unchanging values.
    ConvertBlock(capture.data(), p, 1.0f, *values);
    for (auto _ : state) {
        analyzer.ComputeSpectrum(p, *values);
        benchmark::DoNotOptimize(values->LeftBands.data());
    }
}

} // namespace

// Each benchmark runs once per rate, and state.range(0) receives that rate.
BENCHMARK(BM_ProcessBlock)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpectrumOnly)->Arg(44100)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
