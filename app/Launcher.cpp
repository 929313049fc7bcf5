// The program file `velqoron`. It links only the C and C++ libraries and the command client, so
// that `velqoron --command WORD` (desktop shortcuts; the hotkeys on Wayland) answers in a few
// milliseconds without loading Qt, with the texts and exit statuses the recorder's own command
// line gives. Everything else runs the recorder, which lives in the library
// libvelqoron-window.so beside the program (or in the private library folder of an installation,
// found through the program's run path), in this same process: the program's own file stays the
// one the system started, for its settings and its restart.
#include "platform/CommandClient.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace {
constexpr const char* kRecorderLibrary = "libvelqoron-window.so";
constexpr const char* kRecorderEntry = "velqoronWindowMain";
} // namespace

int main(int argc, char** argv) {
    // Any other command line, an unknown word included, is the recorder's to read and answer.
    if (argc == 3 && std::strcmp(argv[1], "--command") == 0 && isCommandWord(argv[2]))
        return runCommandClient(commandSocketPath("velqoron"), argv[2], stdout, stderr);

    // Kept loaded until the process ends: the recorder registers exit handlers of its own.
    void* recorder = dlopen(kRecorderLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!recorder) {
        std::fprintf(stderr, "Tessivox cannot start: %s\n", dlerror());
        return 127;
    }
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(recorder, kRecorderEntry));
    if (!entry) {
        std::fprintf(stderr, "Tessivox cannot start: %s lacks %s\n", kRecorderLibrary, kRecorderEntry);
        return 127;
    }
    return entry(argc, argv);
}
