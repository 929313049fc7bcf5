#pragma once
// Fuzz inputs as files, for readers that open a path: each is written to one file of the given
// name in a folder of this process under /dev/shm (in memory; /tmp where that is missing), which
// goes at exit. The folders that crashed runs left are removed by the next run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::string fuzzInputFile(const std::string& name, const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        const std::string prefix = "tessivox-fuzz-";
        std::error_code ignored; // another run may be clearing the same folders
        for (const auto& entry : std::filesystem::directory_iterator(base, ignored)) {
            const std::string folderName = entry.path().filename().string();
            if (folderName.rfind(prefix, 0) == 0 &&
                !std::filesystem::exists("/proc/" + folderName.substr(prefix.size())))
                std::filesystem::remove_all(entry.path(), ignored);
        }
        const auto made = base / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] { std::filesystem::remove_all(folder); });
        return made;
    }();
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// A property of the code under test does not hold: stop here, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// What a header reader accepted describes audio: a rate and channels, and a length of seconds.
template <typename Header> void checkAcceptedHeader(const Header& header) {
    FUZZ_CHECK(header.rateHz > 0 && header.channels > 0);
    FUZZ_CHECK(std::isfinite(header.seconds) && header.seconds >= 0);
}
