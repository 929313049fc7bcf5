// Feeds a PulseAudio pipe source in real time: a 440 Hz tone, 16-bit stereo at 44100 Hz, written
// in pieces of PIECE_MS milliseconds (default 10) against absolute deadlines, so whatever reads
// the source is paced like a sound card that delivers that much at a time (10 ms wakes every
// reader 100 times a second; 100 ms is what a server delivers when it can batch).
// Usage: bench_pace_fifo FIFO SECONDS [PIECE_MS]. Ends after SECONDS or on SIGTERM.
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

void addNs(timespec& t, long ns) {
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s FIFO SECONDS [PIECE_MS]\n", argv[0]);
        return 2;
    }
    const long pieceMs = argc == 4 ? std::atol(argv[3]) : 10;
    if (pieceMs < 1 || pieceMs > 1000) {
        std::fprintf(stderr, "PIECE_MS must be 1 to 1000\n");
        return 2;
    }
    // Whole frames; a piece above the pipe's atomic size is written in parts, as a server would.
    const int framesPerPiece = static_cast<int>(kRate * pieceMs / 1000);
    const int fd = open(argv[1], O_WRONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const long pieces = std::lround(std::atof(argv[2]) * 1000 / static_cast<double>(pieceMs));
    std::vector<int16_t> piece(2 * framesPerPiece);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    long frame = 0;
    for (long n = 0; n < pieces; ++n) {
        for (int i = 0; i < framesPerPiece; ++i, ++frame) {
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
        addNs(deadline, pieceMs * 1'000'000L);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    }
    close(fd);
    return 0;
}
