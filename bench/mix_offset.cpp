// Reads a recording of the mix of two paced clocks (bench_pace_clock: the first part's clicks on
// the left, the second's on the right, maybe a sine under them) and prints, for each pair of
// clicks, where each part's click lies and their offset in ms; then the largest step between
// neighbouring samples of the right channel more than 45 ms away from its clicks, whose edges the
// resampler's filter spreads (a sine of 25 % at 440 Hz moves at most 1.6 % of full scale, 517, per
// frame), and the longest silent stretch of each channel.
// Usage: bench_mix_offset FILE.wav (16-bit stereo PCM, 44-byte header)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<long long> clicks(const std::vector<int16_t>& s, int channel) {
    std::vector<long long> found;
    long long last = -10LL * kRate;
    for (size_t i = static_cast<size_t>(channel); i < s.size(); i += 2) {
        const auto f = static_cast<long long>(i / 2);
        if (std::abs(s[i]) > 24000 && f - last > kRate) found.push_back(f);
        if (std::abs(s[i]) > 24000) last = f;
    }
    return found;
}

bool nearAny(long long f, const std::vector<long long>& at, long long reach) {
    for (long long c : at)
        if (f >= c - reach && f <= c + reach) return true;
    return false;
}

long long longestSilence(const std::vector<int16_t>& s, int channel) {
    long long run = 0, longest = 0;
    for (size_t i = static_cast<size_t>(channel); i < s.size(); i += 2) {
        run = std::abs(s[i]) < 2 ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wav\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return 1;
    std::vector<int16_t> s((bytes.size() - 44) / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) | (bytes[45 + 2 * i] << 8));
    std::printf("frames %zu (%.1f s)\n", s.size() / 2, static_cast<double>(s.size() / 2) / kRate);
    const auto left = clicks(s, 0), right = clicks(s, 1);
    size_t j = 0;
    for (long long l : left) {
        while (j < right.size() && right[j] < l - kRate)
            ++j;
        if (j < right.size() && std::llabs(right[j] - l) < kRate)
            std::printf("click left %lld right %lld offset %.2f ms\n", l, right[j],
                        1000.0 * static_cast<double>(right[j] - l) / kRate);
        else
            std::printf("click left %lld right none\n", l);
    }
    int largest = 0;
    long long at = 0;
    for (size_t i = 3; i < s.size(); i += 2) {
        const auto f = static_cast<long long>(i / 2);
        if (nearAny(f, right, 2000) || s[i] == 0 || s[i - 2] == 0) continue;
        const int step = std::abs(s[i] - s[i - 2]);
        if (step > largest) largest = step, at = f;
    }
    std::printf("largest step on the right %d at frame %lld\n", largest, at);
    std::printf("longest silence left %.3f s right %.3f s\n",
                static_cast<double>(longestSilence(s, 0)) / kRate,
                static_cast<double>(longestSilence(s, 1)) / kRate);
    return 0;
}
