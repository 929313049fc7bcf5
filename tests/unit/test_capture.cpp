/*
 * Tests CaptureEngine against a fake wave-in queue. Opening sizes and queues forty numbered
 * buffers, and repeated opens or closes do nothing more. Open failures reach the user port.
 * Draining hands full buffers back in sequence order after boosting them and passing them through
 * a gate on recording, pause, player and display state. The fixture counts the opened and
 * blockShown signals and keeps each blockRecorded block's first sample and byte count. Each test
 * follows the order OpenCapture, set state flags, fill buffers, DrainCapture.
 */
#include "engine/Capture.h"
#include "tests/support/FakeWaveIn.h"
#include "tests/support/PcmBlock.h"
#include "tests/support/RecordingUserPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Shared fixture: settings and state are read by the engine by reference, so a test may change
// them after SetUp and before OpenCapture or DrainCapture.
struct CaptureFixture : testing::Test {
    AppSettingsData settings;
    RecorderStateData state;
    QueueFakeWaveIn waveIn;
    RecordingUserPort user;
    std::unique_ptr<CaptureEngine> engine;
    std::vector<int16_t> writtenFirstSamples;
    std::vector<int> writtenBytes;
    int opened = 0;
    int shown = 0;

    void SetUp() override {
        // A boost of 1.0 leaves samples unchanged, so the first-sample checks see exactly the
        // value given to fill.
        settings.BoostFactor = 1.0f;
        engine = std::make_unique<CaptureEngine>(settings, state, waveIn);
        // A wide mask keeps the format check from refusing the open;
        // FormatMaskDecidesWhetherToOpen narrows it.
        engine->setDeviceFormatMask(0xFFFFF);
        QObject::connect(engine.get(), &CaptureEngine::opened, [this](const CaptureParams&) { ++opened; });
        QObject::connect(engine.get(), &CaptureEngine::blockShown, [this] { ++shown; });
        QObject::connect(engine.get(), &CaptureEngine::blockRecorded,
                         [this](const uint8_t* block, int bytes) {
                             // Only the first little-endian 16-bit sample of each written block is
                             // kept; the fake's fill puts the given value there.
                             writtenFirstSamples.push_back(readLe16(block));
                             writtenBytes.push_back(bytes);
                         });
        // Error texts the engine reports are collected in user.messages.
        user.showErrorsOf(*engine);
    }
};

// At 96000 Hz FLAC stereo a buffer is 9600 frames of 4 bytes, 38400 bytes. The forty buffers lie
// back to back in one area and carry sequences 1 to 40.
TEST_F(CaptureFixture, OpenQueuesFortyBuffersNumberedInOrder) {
    settings.Format = OutputFormat::Flac;
    settings.SampleRate = 96000;
    engine->OpenCapture();
    ASSERT_TRUE(state.CaptureOpen);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(waveIn.openedRateHz, 96000);
    ASSERT_EQ(waveIn.bufferCount(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(waveIn.buffer(i).sequence, static_cast<uint32_t>(i + 1));
        EXPECT_EQ(waveIn.buffer(i).lengthBytes, 38400u);
        EXPECT_EQ(waveIn.buffer(i).data, waveIn.buffer(0).data + i * 38400);
    }
}

// Closing before any open makes no device call; a second open or close is ignored, so one open,
// one close and one opened signal are counted.
TEST_F(CaptureFixture, OpenTwiceAndCloseTwiceChangeNothing) {
    engine->CloseCapture();
    EXPECT_EQ(waveIn.closeCalls, 0);
    engine->OpenCapture();
    engine->OpenCapture();
    EXPECT_EQ(waveIn.openCalls, 1);
    EXPECT_EQ(opened, 1);
    engine->CloseCapture();
    engine->CloseCapture();
    EXPECT_EQ(waveIn.closeCalls, 1);
    EXPECT_FALSE(state.CaptureOpen);
}

// A reopen reuses the same buffer area and numbers the buffers from 1 again, so the last one is
// 40.
TEST_F(CaptureFixture, ReopenKeepsTheBufferArea) {
    engine->OpenCapture();
    std::byte* first = waveIn.buffer(0).data;
    engine->CloseCapture();
    engine->OpenCapture();
    EXPECT_EQ(waveIn.buffer(0).data, first);
    EXPECT_EQ(waveIn.buffer(39).sequence, 40u);
}

// The fake's failure text is shown as given, no opened signal fires, and draining a closed engine
// returns 0.
TEST_F(CaptureFixture, OpenFailureShowsTheServerTextAndStaysClosed) {
    waveIn.failure = "Connection refused";
    engine->OpenCapture();
    EXPECT_FALSE(state.CaptureOpen);
    EXPECT_EQ(user.messages, std::vector<std::string>{"Connection refused"});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(engine->DrainCapture(), 0);
}

// With mask 0x7FF the engine neither opens the device nor shows a message; 0x800 alone is enough
// for the fixture's settings.
TEST_F(CaptureFixture, FormatMaskDecidesWhetherToOpen) {
    engine->setDeviceFormatMask(0x7FF);
    engine->OpenCapture();
    EXPECT_EQ(waveIn.openCalls, 0);
    EXPECT_FALSE(state.CaptureOpen);
    EXPECT_TRUE(user.messages.empty());
    engine->setDeviceFormatMask(0x800);
    engine->OpenCapture();
    EXPECT_TRUE(state.CaptureOpen);
}

// Buffers at indices 6, 4 and 5 are filled out of order and index 7 only partly. Drain takes them
// by sequence 5, 6, 7 and requeues them as 41, 42, 43, continuing after 40. The partial buffer
// keeps sequence 8 until it is full, then returns as 44.
TEST_F(CaptureFixture, DrainTakesSmallestSequenceFirstAndSkipsPartlyFilled) {
    engine->OpenCapture();
    state.Recording = true;
    waveIn.fill(6, 7); // sequence 7
    waveIn.fill(4, 5); // sequence 5
    waveIn.fill(5, 6); // sequence 6
    waveIn.fill(7, 8, false);
    EXPECT_EQ(engine->DrainCapture(), 3);
    EXPECT_EQ(writtenFirstSamples, (std::vector<int16_t>{5, 6, 7}));
    using R = QueueFakeWaveIn::Requeue;
    EXPECT_EQ(waveIn.requeued, (std::vector<R>{{4, 41}, {5, 42}, {6, 43}}));
    EXPECT_EQ(waveIn.buffer(7).sequence, 8u);

    EXPECT_EQ(engine->DrainCapture(), 0);
    waveIn.fill(7, 8);
    EXPECT_EQ(engine->DrainCapture(), 1);
    EXPECT_EQ(waveIn.requeued.back(), (R{7, 44}));
    EXPECT_EQ(writtenFirstSamples.back(), 8);
}

// Filled last to first, all forty still drain by ascending sequence, so the first samples come out
// 0 to 39.
TEST_F(CaptureFixture, DrainTakesAllFortyInQueueOrder) {
    engine->OpenCapture();
    state.Recording = true;
    for (int i = 39; i >= 0; --i)
        waveIn.fill(i, static_cast<int16_t>(i));
    EXPECT_EQ(engine->DrainCapture(), 40);
    ASSERT_EQ(writtenFirstSamples.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(writtenFirstSamples[i], i);
}

// Boost 2.0 turns a sample of 1000 into 2000, and the left peak is measured after the boost.
TEST_F(CaptureFixture, BoostFromSettingsReachesTheBlock) {
    settings.BoostFactor = 2.0f;
    engine->OpenCapture();
    state.Recording = true;
    waveIn.fill(0, 1000);
    engine->DrainCapture();
    EXPECT_EQ(writtenFirstSamples, std::vector<int16_t>{2000});
    EXPECT_EQ(engine->values().LeftPeak, 2000.0f);
}

// One row of the gate table: state flags in, then how many blocks are written and how many
// blockShown signals fire for two drained buffers.
struct GateCase {
    const char* name;
    bool recording, paused, playerOpen;
    int written;
    int shown;
    bool displayShown = true;
};

// Only recording without pause writes. The display is drawn unless the player is open or the
// window is minimised, whether or not the engine writes.
const GateCase kGateCases[] = {
    {"Monitoring", false, false, false, 0, 2},
    {"Recording", true, false, false, 2, 2},
    {"Paused", true, true, false, 0, 2},
    {"RecordingWithPlayerOpen", true, false, true, 2, 0},
    {"RecordingWithTheWindowMinimised", true, false, false, 2, 0, false},
};

class CaptureGateTest : public CaptureFixture, public testing::WithParamInterface<GateCase> {};

TEST_P(CaptureGateTest, WritesOnlyWhileRecordingAndNotPaused) {
    const GateCase& c = GetParam();
    // WAV 22050 Hz 8-bit mono makes output blocks of 2205 frames at one byte each, 2205 bytes.
    settings.Format = OutputFormat::Wav;
    settings.Channels = 1;
    settings.SampleRate = 22050;
    settings.BitsPerSample = 8;
    engine->OpenCapture();
    state.Recording = c.recording;
    state.Paused = c.paused;
    state.PlayerOpen = c.playerOpen;
    engine->setDisplayShown(c.displayShown);
    waveIn.fill(0, 1);
    waveIn.fill(1, 2);
    // Drain counts buffers taken from the queue, not blocks written, so it is 2 in every row.
    EXPECT_EQ(engine->DrainCapture(), 2);
    EXPECT_EQ(static_cast<int>(writtenBytes.size()), c.written);
    for (int bytes : writtenBytes)
        EXPECT_EQ(bytes, 2205);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(waveIn.requeued.size(), 2u); // every buffer goes back, written or not
}

INSTANTIATE_TEST_SUITE_P(Table, CaptureGateTest, testing::ValuesIn(kGateCases),
                         [](const testing::TestParamInfo<GateCase>& caseInfo) {
                             return caseInfo.param.name;
                         });

// Nobody sees a minimised window: blocks are measured (the threshold needs their peaks) but no
// spectrum is computed and nothing is drawn; shown again, the last block is drawn at once, whole.
TEST_F(CaptureFixture, AHiddenDisplayComputesNoSpectrumAndIsCompleteWhenShownAgain) {
    // True when any left spectrum band is non-zero, meaning a spectrum was computed for the last
    // block.
    const auto anyBand = [this] {
        const auto& bands = engine->values().LeftBands;
        return std::any_of(bands.begin(), bands.end(), [](float b) { return b != 0.0f; });
    };
    engine->OpenCapture();
    engine->setDisplayShown(false);
    // A square wave of a few hundred hertz: energy in the spectrum's bands.
    const auto square = [](int frame) {
        // The level flips between +12000 and −12000 every 50 frames, a period of 100 frames, on
        // both channels.
        const int16_t v = (frame / 50) % 2 ? 12000 : -12000;
        return std::pair<int16_t, int16_t>{v, v};
    };
    ASSERT_TRUE(waveIn.fillNext(square));
    ASSERT_TRUE(waveIn.fillNext(square));
    EXPECT_EQ(engine->DrainCapture(), 2);
    EXPECT_EQ(shown, 0);
    // Peaks are still measured while hidden, but the bands stay zero.
    EXPECT_EQ(engine->values().LeftPeak, 12000.0f);
    EXPECT_FALSE(anyBand());

    // Showing the display again computes and draws the last block once; a repeated true is no
    // change and draws nothing.
    engine->setDisplayShown(true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(anyBand());
    engine->setDisplayShown(true); // no change, nothing drawn twice
    EXPECT_EQ(shown, 1);
}

} // namespace
