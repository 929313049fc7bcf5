// The refresh of the file list (folder scan with each file's length, then the fill of the rows)
// over a folder of 1000 and one of 10 000 recordings: a fifth each of WAV, MP3 (constant and
// variable bit rate, with lame's tag frame), OGG, FLAC and WMA, made once by the real encoders
// and linked under the numbered names (hard links: the lengths are read from each name as from a
// file of its own, without 17 GB of copies).
#include "files/FileListModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class QuietUser : public UserPort {
public:
    void showMessage(const std::string&, const std::string&, MessageLook, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, QuestionOwner, QuestionLook) override {
        return true;
    }
    std::string askText(const std::string&, const std::string&, const std::string& text) override {
        return text;
    }
    std::string chooseSaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    std::string chooseFolder(const std::string&, const std::string&) override { return {}; }
    void processEvents() override {}
    void setBusyCursor(bool) override {}
};

// A folder is made once per process for each count and removed at exit.
struct Recordings {
    std::string folder;
    explicit Recordings(int count) {
        folder = (fs::temp_directory_path() /
                  ("tessivox-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count)))
                     .string();
        const std::string seed = folder + "/.seed";
        fs::create_directories(seed);
        const std::string wav = seed + "/a.wav";
        bool ok =
            run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:d=10", "-ac",
                 "2", "-ar", "44100", wav}) &&
            run({"lame", "--quiet", "-b", "128", wav, seed + "/a.mp3"}) &&
            run({"lame", "--quiet", "-V", "4", wav, seed + "/b.mp3"}) &&
            run({"oggenc", "-Q", "-b", "128", "-o", seed + "/a.ogg", wav}) &&
            run({"flac", "-s", "-f", "-o", seed + "/a.flac", wav}) &&
            run({"ffmpeg", "-v", "error", "-y", "-i", wav, "-b:a", "128k", "-c:a", "wmav2", seed + "/a.wma"});
        if (!ok) std::abort();
        const char* kinds[] = {"a.wav", "a.mp3", "b.mp3", "a.ogg", "a.flac", "a.wma"};
        const int tenths[] = {2, 1, 1, 2, 2, 2};
        int n = 1;
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < count * tenths[k] / 10; ++i, ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "record%03d%s", n, fs::path(kinds[k]).extension().c_str());
                fs::create_hard_link(seed + "/" + kinds[k], folder + "/" + name);
            }
    }
    ~Recordings() { fs::remove_all(folder); }
};

Recordings& recordings(int count) {
    static Recordings thousand(1000);
    if (count == 1000) return thousand;
    static Recordings tenThousand(10000);
    return tenThousand;
}

// Arguments: the sort order, the number of recordings.
void BM_RefreshFileList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    AppSettingsData settings;
    settings.Folder = recordings(count).folder;
    settings.SortOrder = static_cast<int32_t>(state.range(0));
    RecorderStateData recorder;
    QuietUser user;
    auto media = createFfmpegMediaInfo();
    FileListModel model(settings, recorder, *media, user);
    for (auto _ : state) {
        model.RefreshFileList();
        benchmark::DoNotOptimize(model.ListCount());
    }
    if (model.ListCount() != count) state.SkipWithError("the folder does not list every file");
}
BENCHMARK(BM_RefreshFileList)
    ->Args({1, 1000})
    ->Args({3, 1000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// One file's length, by kind: record001 (WAV), 201 (CBR MP3), 301 (VBR MP3), 401 (OGG),
// 601 (FLAC), 801 (WMA).
void BM_LengthSeconds(benchmark::State& state) {
    static const char* const names[] = {"record001.wav", "record201.mp3",  "record301.mp3",
                                        "record401.ogg", "record601.flac", "record801.wma"};
    const std::string path = recordings(1000).folder + "/" + names[state.range(0)];
    auto media = createFfmpegMediaInfo();
    for (auto _ : state)
        benchmark::DoNotOptimize(media->lengthSeconds(path));
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_LengthSeconds)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The fill alone, by repeated maximum: 1000 and 10 000 rows.
void BM_FillList(benchmark::State& state) {
    AppSettingsData settings;
    settings.Folder = recordings(static_cast<int>(state.range(0))).folder;
    RecorderStateData recorder;
    QuietUser user;
    auto media = createFfmpegMediaInfo();
    FileListModel model(settings, recorder, *media, user);
    model.ScanFolder();
    for (auto _ : state) {
        settings.SortOrder = settings.SortOrder == 1 ? 6 : 1;
        model.FillList();
    }
}
BENCHMARK(BM_FillList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
