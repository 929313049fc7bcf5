// Whole-process measurement: how long finish() keeps the caller (the window thread) when the
// encoder misbehaves, with the default limits. Stand-in encoders are shell scripts written to a
// temporary folder; each run writes 3 s of blocks and then stops the recording.
#include "platform/EncoderProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kBodies[] = {
    "exec /bin/cat > /dev/null",                               // 0: a healthy encoder
    "exec /bin/sleep 600",                                     // 1: never reads its input
    "trap '' TERM\nexec /bin/sleep 600",                       // 2: never reads, ignores SIGTERM
    "trap '' TERM\n/bin/cat > /dev/null\nexec /bin/sleep 600", // 3: never completes, ignores SIGTERM
};

void BM_EncoderStop(benchmark::State& state) {
    const std::string folder = (std::filesystem::temp_directory_path() / "tessivox-bench-enc").string();
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/enc") << "#!/bin/sh\n" << kBodies[state.range(0)] << "\n"; }
    std::filesystem::permissions(folder + "/enc", std::filesystem::perms::owner_all);
    const std::vector<uint8_t> block(17640, 1);
    for (auto _ : state) {
        auto process = createEncoderProcess();
        if (!process->start(folder + "/enc", {})) {
            state.SkipWithError("cannot start the stand-in");
            break;
        }
        for (int i = 0; i < 30; ++i)
            process->write(block.data(), block.size());
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(process->finish());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_EncoderStop)->DenseRange(0, 3)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
