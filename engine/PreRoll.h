#pragma once
// In this file: `PreRollStore`.
// The last seconds of converted blocks that no recording took, so that a recording can begin
// with the sound from just before it started. A recorded block empties the store: what a file
// holds is never offered again, so no sample is written twice.
//
// Threads: window thread only (the capture engine fills it while it drains).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class PreRollStore {
public:
    using Block = std::vector<uint8_t>;

    // How many blocks before a start are asked for at most; the store also keeps one drain's
    // worth beyond that, so the blocks of a drain that lie after the start are there too. 0
    // keeps nothing.
    void setLength(size_t blocks, size_t drainBlocks);
    size_t length() const { return m_length; }
    // A drain begins: the blocks kept from now on are its blocks.
    void beginDrain() { ++m_drain; }
    // A block that was converted but not recorded, with the left channel's peak the threshold
    // step compares.
    void keep(const uint8_t* block, size_t bytes, float leftPeak);
    // A block was recorded, or the blocks changed their size: everything kept is forgotten.
    void clear();
    size_t size() const { return m_blocks.size(); }

    // A start by the user: the last `length()` blocks, oldest first. Empties the store.
    std::vector<Block> takeBeforeNow();
    // A start by the threshold: from `length()` blocks before the first loud block of the last
    // drain through the last block kept, oldest first. When the last drain kept no loud block,
    // the blocks up to and including the last one. Empties the store.
    std::vector<Block> takeBeforeFirstLoud(const std::function<bool(float)>& loud);

private:
    struct Kept {
        Block bytes;
        float leftPeak = 0;
        uint64_t drain = 0;
    };
    std::vector<Block> takeFrom(size_t first);

    size_t m_length = 0, m_capacity = 0;
    uint64_t m_drain = 0;
    std::vector<Kept> m_blocks; // oldest first
    std::vector<Block> m_spare; // buffers of forgotten blocks, reused
};
