// Feeds a PulseAudio pipe source in real time: a 440 Hz tone, 16-bit stereo at 44100 Hz, written
// in 10 ms pieces against absolute deadlines, so whatever reads the source is paced like a sound
// card. Usage: bench_pace_fifo FIFO SECONDS. Ends after SECONDS or on SIGTERM.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerPiece = 441; // 10 ms; whole frames, well below the 4096-byte limit

void addNs(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIFO SECONDS\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_WRONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const long pieces = std::lround(std::atof(argv[2]) * 100);
    std::vector<int16_t> piece(2 * kFramesPerPiece);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    long frame = 0;
    for (long n = 0; n < pieces; ++n) {
        for (int i = 0; i < kFramesPerPiece; ++i, ++frame) {
            const double t = static_cast<double>(frame) / kRate;
            const auto s = static_cast<int16_t>(9800 * std::sin(2 * std::numbers::pi * 440 * t));
            piece[2 * i] = s;
            piece[2 * i + 1] = s;
        }
        const auto* bytes = reinterpret_cast<const char*>(piece.data());
        size_t left = piece.size() * sizeof(int16_t);
        while (left > 0) {
            const ssize_t written = write(fd, bytes, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                std::perror("write");
                return 1;
            }
            bytes += written;
            left -= static_cast<size_t>(written);
        }
        addNs(deadline, 10'000'000L);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    close(fd);
    return 0;
}
