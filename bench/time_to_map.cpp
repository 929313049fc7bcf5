// Start-up time of a windowed program as the X server sees it: from just before the program is
// started to the moment its first top-level window is mapped. Optionally waits a little longer
// and reads the program's resident memory. Then ends the program (SIGTERM) and waits for it.
// Usage: bench_time_to_map [--rss-after SECONDS] -- PROGRAM [ARGS...]
// Prints "map_ms N", "map_cpu_ms N" (the program's CPU time until then, which other load on the
// machine changes little) and, with --rss-after, "rss_kb N" (VmRSS of the program).
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of every thread of the process so far, in milliseconds (scheduler run time).
double cpuMs(pid_t pid) {
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long runNs = 0;
        if (stat >> runNs) total += static_cast<double>(runNs) / 1e6;
    }
    return total;
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits for the first MapNotify of a window that is not override-redirect (menus and tooltips
// are); false after timeoutMs.
bool waitForMap(Display* display, double deadlineMs) {
    const int fd = ConnectionNumber(display);
    while (nowMs() < deadlineMs) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) return true;
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 20000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    double rssAfterSeconds = -1;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--rss-after") == 0 && first + 1 < argc)
            rssAfterSeconds = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--rss-after SECONDS] -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    // Top-level windows are children of the root window (no window manager runs).
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    const bool mapped = waitForMap(display, start + 30000);
    const double mappedAt = nowMs();
    int status = 0;
    if (mapped) {
        std::printf("map_ms %.1f\n", mappedAt - start);
        std::printf("map_cpu_ms %.1f\n", cpuMs(child));
        if (rssAfterSeconds >= 0) {
            usleep(static_cast<useconds_t>(rssAfterSeconds * 1e6));
            std::printf("rss_kb %ld\n", residentKb(child));
        }
    } else {
        std::fprintf(stderr, "no window was mapped within 30 s\n");
    }
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return mapped ? 0 : 1;
}
