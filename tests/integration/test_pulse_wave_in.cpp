// The wave input against a private PulseAudio daemon whose default source is a pipe: every frame
// the test writes into the pipe must arrive in the queued buffers, complete and in order.
#include "platform/WaveIn.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kBuffers = 40;
constexpr size_t kBytesPerFrame = 4;

// Frame i carries the low 16 bits of i on the left and the high bits (scrambled) on the right, so
// any lost, repeated or reordered frame changes the bytes.
std::vector<int16_t> framesFrom(size_t first, size_t count) {
    std::vector<int16_t> samples(count * 2);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = first + k;
        samples[2 * k] = static_cast<int16_t>(i & 0xFFFF);
        samples[2 * k + 1] = static_cast<int16_t>(((i >> 16) * 7919 + 0x1234) & 0xFFFF);
    }
    return samples;
}

// Gives in-flight data time to arrive before checking that something did not happen.
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The buffers and their byte area, laid out like the capture engine's.
struct BufferRing {
    BufferRing(size_t count, size_t framesPerBuffer)
        : frames(framesPerBuffer), area(count * framesPerBuffer * kBytesPerFrame), buffers(count) {
        for (size_t i = 0; i < count; ++i) {
            buffers[i].data = area.data() + i * framesPerBuffer * kBytesPerFrame;
            buffers[i].lengthBytes = static_cast<uint32_t>(framesPerBuffer * kBytesPerFrame);
        }
    }
    bool full(size_t i) const {
        return buffers[i].bytesRecorded.load(std::memory_order_acquire) == buffers[i].lengthBytes;
    }
    bool waitFull(size_t i) const {
        return waitUntil([&] { return full(i); }, std::chrono::seconds(15));
    }
    // True when buffer i holds exactly block number `block` of the written sequence.
    bool holdsBlock(size_t i, size_t block) const {
        const std::vector<int16_t> expected = framesFrom(block * frames, frames);
        return std::memcmp(buffers[i].data, expected.data(), buffers[i].lengthBytes) == 0;
    }

    size_t frames;
    std::vector<std::byte> area;
    std::vector<CaptureBuffer> buffers;
};

class PulseWaveInTest : public ::testing::Test {
protected:
    void startDaemon(int rateHz = 44100) {
        m_pulse.emplace(rateHz);
        ASSERT_TRUE(m_pulse->started()) << m_pulse->error();
    }
    void writeBlocks(size_t firstBlock, size_t blocks, size_t framesPerBlock) {
        const std::vector<int16_t> samples = framesFrom(firstBlock * framesPerBlock, blocks * framesPerBlock);
        ASSERT_TRUE(m_pulse->writeFrames(samples.data(), blocks * framesPerBlock));
    }
    void writeFrames(size_t firstFrame, size_t frames) {
        const std::vector<int16_t> samples = framesFrom(firstFrame, frames);
        ASSERT_TRUE(m_pulse->writeFrames(samples.data(), frames));
    }

    std::optional<PrivatePulse> m_pulse;
    std::unique_ptr<WaveIn> m_waveIn = createPulseWaveIn();
};

class PulseWaveInRateTest : public PulseWaveInTest, public ::testing::WithParamInterface<int> {};

// All 40 buffers fill in queue order, then requeued buffers take the following blocks in the order
// of requeue() calls, not in buffer order.
TEST_P(PulseWaveInRateTest, CapturesEveryWrittenFrameInQueueOrder) {
    const int rateHz = GetParam();
    startDaemon(rateHz);
    const size_t blockFrames = static_cast<size_t>(rateHz / 10);
    BufferRing ring(kBuffers, blockFrames);

    const Result opened = m_waveIn->open(rateHz, ring.buffers);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(m_waveIn->isOpen());

    writeBlocks(0, 30, blockFrames);
    for (size_t i = 0; i < 30; ++i) {
        ASSERT_TRUE(ring.waitFull(i)) << "buffer " << i;
        EXPECT_TRUE(ring.holdsBlock(i, i)) << "buffer " << i;
    }
    for (size_t i = 30; i < kBuffers; ++i)
        EXPECT_EQ(ring.buffers[i].bytesRecorded.load(), 0u) << "buffer " << i;

    const size_t requeueOrder[] = {2, 0, 1};
    for (const size_t i : requeueOrder) {
        ring.buffers[i].bytesRecorded.store(0);
        m_waveIn->requeue(ring.buffers[i]);
    }
    writeBlocks(30, 13, blockFrames);
    for (size_t i = 30; i < kBuffers; ++i) {
        ASSERT_TRUE(ring.waitFull(i)) << "buffer " << i;
        EXPECT_TRUE(ring.holdsBlock(i, i)) << "buffer " << i;
    }
    size_t block = 40;
    for (const size_t i : requeueOrder) {
        ASSERT_TRUE(ring.waitFull(i)) << "requeued buffer " << i;
        EXPECT_TRUE(ring.holdsBlock(i, block++)) << "requeued buffer " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PulseWaveInRateTest, ::testing::Values(44100, 96000),
                         [](const ::testing::TestParamInfo<int>& rate) {
                             return std::to_string(rate.param) + "Hz";
                         });

TEST_F(PulseWaveInTest, PartlyFilledBufferIsNeverMarked) {
    startDaemon();
    const size_t blockFrames = 4410;
    BufferRing ring(4, blockFrames);
    ASSERT_TRUE(m_waveIn->open(44100, ring.buffers).ok);

    writeFrames(0, 2 * blockFrames + blockFrames / 2);
    ASSERT_TRUE(ring.waitFull(0));
    ASSERT_TRUE(ring.waitFull(1));
    settle();
    EXPECT_EQ(ring.buffers[2].bytesRecorded.load(), 0u) << "a partial count was published";

    // The rest of the block completes the buffer with the half kept from before.
    writeFrames(2 * blockFrames + blockFrames / 2, blockFrames - blockFrames / 2);
    ASSERT_TRUE(ring.waitFull(2));
    EXPECT_TRUE(ring.holdsBlock(2, 2));
    EXPECT_EQ(ring.buffers[3].bytesRecorded.load(), 0u);
}

TEST_F(PulseWaveInTest, NothingIsWrittenAfterClose) {
    startDaemon();
    const size_t blockFrames = 4410;
    BufferRing ring(4, blockFrames);
    ASSERT_TRUE(m_waveIn->open(44100, ring.buffers).ok);
    writeBlocks(0, 1, blockFrames);
    ASSERT_TRUE(ring.waitFull(0));

    m_waveIn->close();
    EXPECT_FALSE(m_waveIn->isOpen());
    std::memset(ring.area.data(), 0xAB, ring.area.size());
    ring.buffers[0].bytesRecorded.store(0);
    m_waveIn->requeue(ring.buffers[0]); // ignored once closed
    writeBlocks(1, 3, blockFrames);
    settle();

    for (const CaptureBuffer& buffer : ring.buffers)
        EXPECT_EQ(buffer.bytesRecorded.load(), 0u);
    const std::vector<std::byte> untouched(ring.area.size(), std::byte{0xAB});
    EXPECT_EQ(ring.area, untouched);
    m_waveIn->close(); // closing twice is harmless
}

// What finds no queued buffer is counted as lost, and a server that goes away marks the input as
// failed for its owner to notice; neither happens while all is well.
TEST_F(PulseWaveInTest, CountsLostBytesAndNoticesTheServerGoing) {
    startDaemon();
    const size_t blockFrames = 4410;
    BufferRing ring(2, blockFrames);
    ASSERT_TRUE(m_waveIn->open(44100, ring.buffers).ok);
    writeBlocks(0, 2, blockFrames);
    ASSERT_TRUE(ring.waitFull(1));
    settle();
    EXPECT_EQ(m_waveIn->droppedBytes(), 0u);
    EXPECT_FALSE(m_waveIn->failed());

    writeBlocks(2, 3, blockFrames); // no buffer is queued for these
    const uint64_t lost = 3 * blockFrames * kBytesPerFrame;
    EXPECT_TRUE(waitUntil([&] { return m_waveIn->droppedBytes() >= lost; }, std::chrono::seconds(15)));
    EXPECT_EQ(m_waveIn->droppedBytes(), lost);
    EXPECT_FALSE(m_waveIn->failed());

    m_pulse.reset(); // the daemon ends
    EXPECT_TRUE(waitUntil([&] { return m_waveIn->failed(); }, std::chrono::seconds(15)));
    m_waveIn->close();
    EXPECT_FALSE(m_waveIn->isOpen());
}

TEST_F(PulseWaveInTest, RefusesBadBuffersAndASecondOpen) {
    startDaemon();
    BufferRing ring(2, 4410);
    std::vector<CaptureBuffer> odd(1);
    odd[0].data = ring.area.data();
    odd[0].lengthBytes = 4410 * 4 + 2; // not whole frames

    EXPECT_FALSE(m_waveIn->open(44100, odd).ok);
    EXPECT_FALSE(m_waveIn->open(44100, std::span<CaptureBuffer>()).ok);
    EXPECT_FALSE(m_waveIn->isOpen());

    ASSERT_TRUE(m_waveIn->open(44100, ring.buffers).ok);
    EXPECT_FALSE(m_waveIn->open(44100, ring.buffers).ok);
    EXPECT_TRUE(m_waveIn->isOpen());
}

TEST(PulseWaveInWithoutServer, OpenFailsWithTheServerText) {
    TempDir dir;
    const ScopedEnv noServer("PULSE_SERVER", "unix:" + dir.file("no-server"));

    BufferRing ring(2, 4410);
    auto waveIn = createPulseWaveIn();
    const Result result = waveIn->open(44100, ring.buffers);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(waveIn->isOpen());
}

} // namespace
