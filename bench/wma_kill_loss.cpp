// Whole-process measurement: how much of a WMA recording is lost when the program is killed
// with SIGKILL. A child process writes the given number of 0.1 s blocks through the WMA writer
// and kills itself; the file it leaves is decoded with ffmpeg. Counters: seconds written, seconds
// that decode from the file, seconds lost.
#include "platform/WmaWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRateHz = 44100;
constexpr int kBlockFrames = 4410;

void writeAndDie(const std::string& file, int blocks) {
    auto writer = createWmaWriter();
    if (!writer->open(file, kRateHz, 2, 128000)) _exit(2);
    std::vector<int16_t> samples(kBlockFrames * 2);
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < kBlockFrames; ++i) {
            const double t = double(b * kBlockFrames + i) / kRateHz;
            samples[2 * i] = samples[2 * i + 1] = int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * t));
        }
        if (!writer->write(samples.data(), kBlockFrames)) _exit(3);
    }
    ::raise(SIGKILL);
}

// Seconds of audio that ffmpeg decodes from file; 0 when nothing decodes.
double decodedSeconds(const std::string& file, const std::string& raw) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "quiet", "-y",
                                     "-i",     file,       "-f", "s16le", raw};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(raw, ec);
    return ec ? 0 : double(bytes) / 4 / kRateHz;
}

void BM_WmaKillLoss(benchmark::State& state) {
    const int blocks = int(state.range(0));
    char folder[] = "/tmp/tessivox-wmakill-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = std::string(folder) + "/record001.wma";
    const std::string raw = std::string(folder) + "/decoded.raw";
    double onDisk = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) writeAndDie(file, blocks);
        int status = 0;
        waitpid(child, &status, 0);
        onDisk = decodedSeconds(file, raw);
    }
    std::filesystem::remove_all(folder);
    const double written = blocks * 0.1;
    state.counters["written_s"] = written;
    state.counters["on_disk_s"] = onDisk;
    state.counters["lost_s"] = written - onDisk;
}

BENCHMARK(BM_WmaKillLoss)
    ->DenseRange(1, 31, 3)
    ->Arg(50)
    ->Arg(120)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
