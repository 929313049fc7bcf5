// The in-process MP3 encoder's cost per chunk on one thread, as the earlier edition's recording
// uses it on the window thread: x_realtime is seconds of audio encoded per second of CPU time.
// A chunk holds about 0.1 s of audio and the recording timer runs every 100 ms, so the factor
// says how much of each tick the encoder takes (10x: a tenth).
#include "classic/LameLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

std::string libraryFolder() {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return bin ? bin : TESSIVOX_BIN_DIR;
}

void encodeChunks(benchmark::State& state, const Mp3EncoderOptions& options, int32_t mode) {
    const auto library = LameLibrary::Load(libraryFolder());
    if (!library) {
        state.SkipWithError("liblame_enc.so not found");
        return;
    }
    LameStream stream(*library);
    if (const Result r = stream.open(MakeBeConfig(options, 44100, mode)); !r) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    // Ten seconds of music-like input: two tones and some noise, so the encoder does real work.
    const int channels = mode == kBeModeMono ? 1 : 2;
    const uint32_t chunk = stream.samplesPerChunk();
    std::vector<int16_t> input(size_t(chunk) * 96);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> hiss(-1500, 1500);
    for (size_t i = 0; i < input.size(); ++i) {
        const double t = double(i / size_t(channels)) / 44100.0;
        input[i] =
            int16_t(6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 3300 * t) + hiss(noise));
    }
    size_t at = 0;
    std::span<const uint8_t> mp3;
    for (auto _ : state) {
        if (!stream.encode(input.data() + at, chunk, mp3)) {
            state.SkipWithError("encoder error");
            break;
        }
        benchmark::DoNotOptimize(mp3.data());
        at = (at + chunk) % input.size();
    }
    const double chunkSeconds = double(chunk / uint32_t(channels)) / 44100.0;
    state.counters["x_realtime"] =
        benchmark::Counter(chunkSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["chunk_ms"] = chunkSeconds * 1000.0;
}

void BM_RecordCbr128JointStereo(benchmark::State& state) {
    encodeChunks(state, {}, kBeModeJointStereo);
}
BENCHMARK(BM_RecordCbr128JointStereo)->Unit(benchmark::kMillisecond);

void BM_RecordCbr320Stereo(benchmark::State& state) {
    Mp3EncoderOptions options;
    options.bitRateKbps = 320;
    encodeChunks(state, options, kBeModeStereo);
}
BENCHMARK(BM_RecordCbr320Stereo)->Unit(benchmark::kMillisecond);

void BM_RecordVbr32To320Quality0(benchmark::State& state) {
    Mp3EncoderOptions options;
    options.vbr = true;
    encodeChunks(state, options, kBeModeJointStereo);
}
BENCHMARK(BM_RecordVbr32To320Quality0)->Unit(benchmark::kMillisecond);

void BM_RecordCbr128Mono(benchmark::State& state) {
    encodeChunks(state, {}, kBeModeMono);
}
BENCHMARK(BM_RecordCbr128Mono)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
