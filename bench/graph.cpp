// The level display's drawing of one block (oscilloscope, spectrum and level meter), as the main
// window runs it ten times a second, in stereo and mono, with and without the threshold marker.
#include "ui/Graph.h"
#include "ui/Images.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Block {
    std::vector<int16_t> left, right;
    std::array<float, kLevelBands> leftBands{}, rightBands{};
};

Block makeBlock(int frames, int index) {
    Block b;
    b.left.resize(frames);
    b.right.resize(frames);
    for (int i = 0; i < frames; ++i) {
        b.left[i] = static_cast<int16_t>(12000 * std::sin(0.013 * i + index) + 3000 * std::sin(0.11 * i));
        b.right[i] = static_cast<int16_t>(15000 * std::sin(0.021 * i + 2 * index));
    }
    for (int k = 0; k < kLevelBands; ++k) {
        b.leftBands[k] = 30000.0f * std::exp(-k / 9.0f) * (1.0f + 0.4f * std::sin(k * 1.7f + index));
        b.rightBands[k] = 25000.0f * std::exp(-k / 12.0f) * (1.0f + 0.4f * std::cos(k * 1.3f + index));
    }
    return b;
}

// Arguments: stereo (0/1), threshold marker shown (0/1).
void BM_DrawLevelDisplay(benchmark::State& state) {
    const bool stereo = state.range(0) != 0;
    const bool threshold = state.range(1) != 0;
    constexpr int kFrames = 4410;
    // Alternating blocks so the fall markers and peak lines move as they do live.
    const std::array<Block, 2> blocks{makeBlock(kFrames, 0), makeBlock(kFrames, 1)};
    const QImage marker = Form4().thresholdImage();
    LevelDisplay display;
    display.setScales(stereo ? 2 : 1, kFrames);
    int n = 0;
    for (auto _ : state) {
        const Block& b = blocks[n++ % 2];
        LevelInputs in;
        in.leftSamples = b.left;
        in.rightSamples = b.right;
        in.CaptureBlockFrames = kFrames;
        in.LeftPeak = n % 2 ? 21000.0f : 9000.0f;
        in.RightPeak = n % 2 ? 15000.0f : 30000.0f;
        in.leftBands = b.leftBands;
        in.rightBands = b.rightBands;
        in.thresholdOn = threshold;
        in.ThresholdMarkerX = ThresholdMarkerXFor(50);
        in.ImageThresh = marker;
        display.draw(in, stereo);
        benchmark::DoNotOptimize(display.levelMeter().constBits());
    }
}

} // namespace

BENCHMARK(BM_DrawLevelDisplay)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"stereo", "threshold"})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // fonts and images only; no display needed
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
