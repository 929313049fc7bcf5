// The mix of two streams on two clocks, fed in bursts as a sound server delivers them: the parts
// stay aligned when one clock runs fast, a sine through the resampler keeps its shape, and a part
// that stops is silence while the other goes on.
#include "platform/StreamMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBurstSeconds = 0.05;

// A part's signal: left and right sample for a frame of that part's own clock.
using Signal = std::function<std::pair<float, float>(long long frame)>;

// Feeds both parts in bursts of 50 ms of real time, each at its own clock rate; a part whose
// `stopped` says so for a moment delivers nothing then. Collects the mix.
struct Feed {
    StreamMixer mixer{kRate, 2};
    std::vector<int16_t> out;
    double sourceRate = kRate, mixedRate = kRate;
    Signal source, mixed;
    std::function<bool(double seconds)> sourceStopped = [](double) { return false; };
    std::function<bool(double seconds)> mixedStopped = [](double) { return false; };
    long long sourceFrames = 0, mixedFrames = 0;
    long long bursts = 0; // of real time so far

    void run(double seconds) {
        const auto end = bursts + std::llround(seconds / kBurstSeconds);
        while (bursts < end) {
            const double t = static_cast<double>(++bursts) * kBurstSeconds;
            push(MixPart::Source, source, sourceRate, t, sourceFrames, sourceStopped(t));
            push(MixPart::Mixed, mixed, mixedRate, t, mixedFrames, mixedStopped(t));
            mixer.mix(out);
        }
    }
    // Frames of the part due by time t; a stopped part's frames are lost, as from a stalled device.
    void push(MixPart part, const Signal& signal, double rate, double t, long long& done, bool stopped) {
        const auto due = static_cast<long long>(std::floor(t * rate));
        std::vector<float> frames;
        for (long long f = done; f < due; ++f) {
            const auto [l, r] = signal(f);
            frames.push_back(l);
            frames.push_back(r);
        }
        done = due;
        if (!stopped) mixer.push(part, frames.data(), frames.size() / 2);
    }
    size_t frames() const { return out.size() / 2; }
};

Signal silence() {
    return [](long long) { return std::pair<float, float>{0, 0}; };
}

// A click of 10 frames every `period` seconds of real time, on one channel: the part's frame
// numbers run at its own rate, so the click falls on frame round(k * period * rate).
Signal clicks(double rate, double periodSeconds, bool left) {
    return [=](long long f) {
        const double spacing = periodSeconds * rate;
        const long long k = std::llround(static_cast<double>(f) / spacing);
        const bool on = f >= std::llround(k * spacing) && f < std::llround(k * spacing) + 10 && k > 0;
        const float v = on ? 0.9f : 0.0f;
        return left ? std::pair<float, float>{v, 0} : std::pair<float, float>{0, v};
    };
}

// The frames of the mix where a channel first exceeds half scale after a quiet stretch.
std::vector<long long> clickFrames(const std::vector<int16_t>& out, int channel) {
    std::vector<long long> found;
    long long last = -1000000;
    for (size_t i = static_cast<size_t>(channel); i < out.size(); i += 2) {
        const auto frame = static_cast<long long>(i / 2);
        if (std::abs(out[i]) > 16000 && frame - last > kRate) found.push_back(frame);
        if (std::abs(out[i]) > 16000) last = frame;
    }
    return found;
}

TEST(StreamMixer, PartsOnClocksApartStayAligned) {
    // 1000 ppm apart for five minutes: 300 ms apart if uncorrected, as a 100 ppm pair after 50 min.
    Feed feed;
    feed.mixedRate = kRate * 1.001;
    feed.source = clicks(feed.sourceRate, 10, true);
    feed.mixed = clicks(feed.mixedRate, 10, false);
    feed.run(300);

    const std::vector<long long> left = clickFrames(feed.out, 0), right = clickFrames(feed.out, 1);
    ASSERT_GE(left.size(), 29u);
    ASSERT_EQ(left.size(), right.size());
    const double lastOffsetMs = 1000.0 * static_cast<double>(right.back() - left.back()) / kRate;
    EXPECT_LT(std::abs(lastOffsetMs), 5.0);
    // The ratio found the clock difference.
    EXPECT_NEAR(feed.mixer.ratio(), 1.001, 0.00005);
    EXPECT_EQ(feed.mixer.gaps(), 0u);
}

TEST(StreamMixer, ASineThroughTheSteeredResamplerHasNoJump) {
    Feed feed;
    feed.mixedRate = kRate * 1.0001;
    const double step = 2 * std::numbers::pi * 440.0 / feed.mixedRate;
    feed.source = silence();
    feed.mixed = [&](long long f) {
        const auto v = static_cast<float>(0.5 * std::sin(step * static_cast<double>(f)));
        return std::pair<float, float>{v, v};
    };
    feed.run(60);

    // Between neighbours a 440 Hz sine of half scale moves at most 0.5 * 2 pi * 440 / 44100 of
    // full scale; a skipped or repeated stretch moves more.
    const double limit = 32768 * 0.5 * 2 * std::numbers::pi * 440.0 / kRate * 1.05 + 2;
    size_t start = 0;
    while (start < feed.out.size() && feed.out[start] == 0)
        start += 2;
    start += 2 * kRate; // past the start of the sound
    ASSERT_LT(start, feed.out.size());
    for (size_t i = start + 2; i < feed.out.size(); i += 2)
        ASSERT_LE(std::abs(feed.out[i] - feed.out[i - 2]), limit) << "at frame " << i / 2;
}

struct StallCase {
    const char* name;
    bool sourceStops; // else the mixed part stops
};

class StreamMixerStall : public testing::TestWithParam<StallCase> {};

// One part stops for 5 s: the mix goes on with the other, the gap is silent and counted once, and
// the part is heard again afterwards.
TEST_P(StreamMixerStall, ThePartThatStopsIsSilenceAndTheOtherGoesOn) {
    const bool sourceStops = GetParam().sourceStops;
    Feed feed;
    const auto tone = [](bool left) {
        return [left](long long) {
            return left ? std::pair<float, float>{0.25f, 0} : std::pair<float, float>{0, 0.25f};
        };
    };
    feed.source = tone(true);
    feed.mixed = tone(false);
    const auto gap = [](double t) { return t > 10 && t <= 15; };
    (sourceStops ? feed.sourceStopped : feed.mixedStopped) = gap;
    feed.run(25);

    // Time went on at the pace of the part that kept delivering.
    EXPECT_GT(feed.frames(), static_cast<size_t>(kRate * 24));
    EXPECT_EQ(feed.mixer.gaps(), 1u);
    const int stoppedChannel = sourceStops ? 0 : 1;
    const int otherChannel = 1 - stoppedChannel;
    size_t silentFrames = 0;
    for (size_t f = kRate; f < feed.frames(); ++f) {
        EXPECT_NE(feed.out[2 * f + otherChannel], 0) << "the other part broke off at frame " << f;
        if (feed.out[2 * f + stoppedChannel] == 0) ++silentFrames;
    }
    // About the 5 s of the stop, and the stopped part is heard again at the end.
    EXPECT_NEAR(static_cast<double>(silentFrames) / kRate, 5.0, 0.6);
    EXPECT_NE(feed.out[feed.out.size() - 2 + stoppedChannel], 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, StreamMixerStall,
                         testing::Values(StallCase{"SourceStops", true}, StallCase{"MixedStops", false}),
                         [](const testing::TestParamInfo<StallCase>& c) {
                             return std::string(c.param.name);
                         });

TEST(StreamMixer, GainsScaleEachPartAndTheSumIsClipped) {
    Feed feed;
    feed.source = [](long long) { return std::pair<float, float>{0.5f, 0.5f}; };
    feed.mixed = [](long long) { return std::pair<float, float>{0.25f, 0.75f}; };
    feed.mixer.setGains(1.0f, 0.5f);
    feed.run(3);
    ASSERT_GT(feed.frames(), static_cast<size_t>(kRate));
    const size_t last = feed.out.size() - 2;
    EXPECT_NEAR(feed.out[last], 32768 * (0.5 + 0.125), 2);
    EXPECT_NEAR(feed.out[last + 1], 32768 * (0.5 + 0.375), 2);

    feed.mixer.setGains(1.0f, 1.0f);
    feed.run(1);
    EXPECT_EQ(feed.out[feed.out.size() - 1], 32767); // 0.5 + 0.75 clipped
}

} // namespace
