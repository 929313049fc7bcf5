// The source list, level and mute against a private PulseAudio daemon, checked from the other side
// with pactl.
#include "platform/SoundServer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The description the private daemon gives its pipe source; sources() must report it unchanged.
constexpr const char* kDescription = "Tessivox Test Source";
constexpr int kSourceRateHz = 48000;

// The size check comes first so the compare offset cannot underflow; an empty suffix always
// matches.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns a pointer into the given vector, valid only while that vector lives, or nullptr when no
// name matches exactly.
const SourceInfo* findSource(const std::vector<SourceInfo>& sources, const std::string& name) {
    for (const SourceInfo& source : sources)
        if (source.name == name) return &source;
    return nullptr;
}

class PulseSoundServerTest : public ::testing::Test {
protected:
    // Each test gets a fresh daemon before the client connects. m_server already exists from its
    // member initializer, so connect() is its first contact with the daemon. If either ASSERT
    // fails, SetUp returns and the test body does not run.
    void SetUp() override {
        m_pulse = std::make_unique<PrivatePulse>(kSourceRateHz, kDescription);
        ASSERT_TRUE(m_pulse->started()) << m_pulse->error();
        const Result connected = m_server->connect();
        ASSERT_TRUE(connected.ok) << connected.error;
    }

    std::vector<SourceInfo> sources() { return m_server->sources(); }
    const char* testSource() const { return PrivatePulse::kSourceName; }

    // Members are destroyed in reverse order, so m_server is destroyed before m_pulse and the
    // client goes away while the daemon still runs.
    std::unique_ptr<PrivatePulse> m_pulse;
    std::unique_ptr<SoundServer> m_server = createPulseSoundServer("Tessivox test");
};

TEST_F(PulseSoundServerTest, ListsTheDefaultSourceFirstWithItsProperties) {
    const std::vector<SourceInfo> list = sources();
    ASSERT_FALSE(list.empty());
    const SourceInfo& first = list.front();
    EXPECT_EQ(first.name, testSource());
    EXPECT_EQ(first.description, kDescription);
    EXPECT_EQ(first.nativeRateHz, kSourceRateHz);
    EXPECT_EQ(first.formatMask, formatMaskForNativeRate(kSourceRateHz));
    EXPECT_EQ(first.activePort, ""); // pipe sources have no ports
    EXPECT_NEAR(first.volume, 1.0f, 0.001f);
    EXPECT_FALSE(first.muted);
    // Monitors count as sources too.
    EXPECT_NE(findSource(list, "testsink.monitor"), nullptr);
}

// A default change made on the daemon side must raise changeCount and reorder the list so the new
// default comes first. The list holds just the pipe source and the sink monitor.
TEST_F(PulseSoundServerTest, FollowsAChangeOfTheDefaultSource) {
    const uint64_t before = m_server->changeCount();
    ASSERT_EQ(m_pulse->pactl({"set-default-source", "testsink.monitor"}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return m_server->changeCount() > before; }));
    const std::vector<SourceInfo> list = sources();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "testsink.monitor");
    EXPECT_EQ(list[1].name, testSource());
}

// Another client's change reaches this client asynchronously, so the check polls until the first
// source reports 0.5.
TEST_F(PulseSoundServerTest, ReadsTheLevelSetByAnotherClient) {
    ASSERT_EQ(m_pulse->pactl({"set-source-volume", testSource(), "50%"}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<SourceInfo> list = sources();
        return !list.empty() && std::fabs(list.front().volume - 0.5f) < 0.001f;
    }));
}

// pactl reads the daemon's own state, so each change is checked there and then through sources().
// Unmuting must leave the earlier 0.25 level in place.
TEST_F(PulseSoundServerTest, SetsLevelAndMuteSeenByAnotherClient) {
    ASSERT_TRUE(m_server->setSourceVolume(testSource(), 0.25f).ok);
    const ProcessOutput volume = m_pulse->pactl({"get-source-volume", testSource()});
    EXPECT_NE(volume.output.find("25%"), std::string::npos) << volume.output;

    ASSERT_TRUE(m_server->setSourceMute(testSource(), true).ok);
    EXPECT_NE(m_pulse->pactl({"get-source-mute", testSource()}).output.find("yes"), std::string::npos);
    EXPECT_TRUE(sources().front().muted);

    ASSERT_TRUE(m_server->setSourceMute(testSource(), false).ok);
    EXPECT_NE(m_pulse->pactl({"get-source-mute", testSource()}).output.find("no"), std::string::npos);
    EXPECT_FALSE(sources().front().muted);
    EXPECT_NEAR(sources().front().volume, 0.25f, 0.001f);
}

// Unknown names must fail with a message, and negative or NaN levels must fail too. The last check
// shows that none of the refused calls moved the level from 1.0.
TEST_F(PulseSoundServerTest, RefusesUnknownSourcesAndBadLevels) {
    const Result unknownVolume = m_server->setSourceVolume("no-such-source", 0.5f);
    EXPECT_FALSE(unknownVolume.ok);
    EXPECT_FALSE(unknownVolume.error.empty());
    const Result unknownMute = m_server->setSourceMute("no-such-source", true);
    EXPECT_FALSE(unknownMute.ok);
    EXPECT_FALSE(unknownMute.error.empty());
    EXPECT_FALSE(m_server->setSourceVolume(testSource(), -0.5f).ok);
    EXPECT_FALSE(m_server->setSourceVolume(testSource(), NAN).ok);
    EXPECT_NEAR(sources().front().volume, 1.0f, 0.001f);
}

// After the pipe source is unloaded, only monitors remain. Reloading it with another rate and
// description shows that sources() reports the new properties.
TEST_F(PulseSoundServerTest, SeesThePipeSourceGoAndComeBack) {
    ASSERT_TRUE(m_pulse->unloadPipeSource());
    const std::vector<SourceInfo> without = sources();
    EXPECT_EQ(findSource(without, testSource()), nullptr);
    for (const SourceInfo& source : without)
        EXPECT_TRUE(endsWith(source.name, ".monitor")) << source.name;

    ASSERT_TRUE(m_pulse->loadPipeSource(44100, "Back Again"));
    const std::vector<SourceInfo> with = sources();
    const SourceInfo* back = findSource(with, testSource());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->description, "Back Again");
    EXPECT_EQ(back->nativeRateHz, 44100);
}

// Resetting m_pulse ends the daemon. The client must notice this on its own, then list no sources
// and refuse further changes.
TEST_F(PulseSoundServerTest, LosesTheConnectionWhenTheServerStops) {
    ASSERT_TRUE(m_server->connected());
    m_pulse.reset();
    EXPECT_TRUE(waitUntil([&] { return !m_server->connected(); }));
    EXPECT_TRUE(sources().empty());
    EXPECT_FALSE(m_server->setSourceMute(testSource(), true).ok);
}

// PULSE_SERVER points at a socket path in an empty temporary folder, where nothing listens, so
// connect must fail and leave the server unconnected.
TEST(PulseSoundServerWithoutServer, ConnectFailsWithTheServerText) {
    TempDir dir;
    const ScopedEnv noServer("PULSE_SERVER", "unix:" + dir.file("no-server"));

    auto server = createPulseSoundServer("Tessivox test");
    const Result result = server->connect();

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(server->connected());
    EXPECT_TRUE(server->sources().empty());
}

// The mask grows in steps. Below 48000 Hz only the 44.1 kHz class is offered, from 48000 Hz the 48
// kHz class is added, and from 96000 Hz the 96 kHz class. Rates between steps, such as 47999 or
// 88200, get the lower step.
TEST(FormatMaskForNativeRate, OffersTheClassesTheNativeRateReaches) {
    using namespace WaveFormatBits;
    constexpr uint32_t k44 = k44M08 | k44S08 | k44M16 | k44S16;
    constexpr uint32_t k48 = k48M08 | k48S08 | k48M16 | k48S16;
    constexpr uint32_t k96 = k96M08 | k96S08 | k96M16 | k96S16;
    const struct {
        int rateHz;
        uint32_t mask;
    } cases[] = {
        {8000, k44},
        {22050, k44},
        {44100, k44},
        {47999, k44},
        {48000, k44 | k48},
        {88200, k44 | k48},
        {96000, k44 | k48 | k96},
        {192000, k44 | k48 | k96},
    };
    // The rate is streamed into each failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(formatMaskForNativeRate(c.rateHz), c.mask) << c.rateHz;
}

} // namespace
