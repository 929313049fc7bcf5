// Feeds a PulseAudio pipe source as a sound card on its own clock would: RATE frames per second of
// real time (a fraction allowed, 44104.41 for a clock 100 ppm fast), 16-bit stereo, in 10 ms
// pieces against absolute deadlines. A click of 10 frames at 90 % every 10 s of real time on
// CHANNEL (0 left, 1 right), on the frame that falls at that time on this clock; with --sine a
// 440 Hz tone at 25 % under it on the same channel; with --stall FROM LENGTH nothing is written
// for LENGTH seconds from FROM seconds on, and the frames of that time are lost, as from a stalled
// device. With --at START the first piece is due at START seconds of the monotonic clock, so
// that two feeders start together; `bench_pace_clock --now` prints that clock.
// Usage: bench_pace_clock FIFO SECONDS RATE CHANNEL [--sine] [--stall FROM LENGTH] [--at START]
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

constexpr long kPieceNs = 10'000'000L;
constexpr double kClickSeconds = 10.0;

void addNs(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

bool writeAll(int fd, const std::vector<int16_t>& samples) {
    // At most 4096 bytes, whole frames, per write: the pipe source aborts otherwise.
    const auto* bytes = reinterpret_cast<const char*>(samples.data());
    size_t left = samples.size() * sizeof(int16_t);
    while (left > 0) {
        const ssize_t written = write(fd, bytes, left < 4096 ? left : 4096);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--now") == 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%ld.%09ld\n", static_cast<long>(now.tv_sec), now.tv_nsec);
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s FIFO SECONDS RATE CHANNEL [--sine] [--stall FROM LENGTH]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[2]), rate = std::atof(argv[3]);
    const int channel = std::atoi(argv[4]) == 0 ? 0 : 1;
    bool sine = false;
    double stallFrom = -1, stallLength = 0, startAt = -1;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sine") == 0) sine = true;
        if (std::strcmp(argv[i], "--stall") == 0 && i + 2 < argc) {
            stallFrom = std::atof(argv[i + 1]);
            stallLength = std::atof(argv[i + 2]);
            i += 2;
        }
        if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) startAt = std::atof(argv[++i]);
    }
    const int fd = open(argv[1], O_WRONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const double clickSpacing = kClickSeconds * rate;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (startAt > 0) {
        deadline.tv_sec = static_cast<time_t>(startAt);
        deadline.tv_nsec = std::lround((startAt - std::floor(startAt)) * 1e9) % 1000000000L;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    long long frame = 0;
    std::vector<int16_t> piece;
    const long pieces = std::lround(seconds * 100);
    for (long n = 1; n <= pieces; ++n) {
        const double t = static_cast<double>(n) / 100.0;
        const auto due = static_cast<long long>(std::floor(t * rate));
        piece.clear();
        for (; frame < due; ++frame) {
            const long long k = std::llround(static_cast<double>(frame) / clickSpacing);
            const long long clickAt = std::llround(static_cast<double>(k) * clickSpacing);
            double v = (k > 0 && frame >= clickAt && frame < clickAt + 10) ? 0.9 : 0.0;
            if (sine)
                v += 0.25 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(frame) / 44100.0);
            const auto sample = static_cast<int16_t>(std::lround(v * 32767));
            piece.push_back(channel == 0 ? sample : 0);
            piece.push_back(channel == 1 ? sample : 0);
        }
        const bool stalled = t > stallFrom && t <= stallFrom + stallLength;
        if (!stalled && !writeAll(fd, piece)) {
            std::perror("write");
            return 1;
        }
        addNs(deadline, kPieceNs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    close(fd);
    return 0;
}
