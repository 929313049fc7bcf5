/*
 * Keeps recent unrecorded blocks oldest first, each tagged with its left peak and the drain
 * counter current at keep time, and hands a tail of them to a starting recording. keep drops the
 * oldest block once capacity is reached and reuses its buffer. clear and setLength(0) keep or
 * release spare buffers for later keeps. Every take moves out its tail and empties the store.
 */
#include "engine/PreRoll.h"

#include <algorithm>
#include <cstring>
#include <utility>

void PreRollStore::setLength(size_t blocks, size_t drainBlocks) {
    m_length = blocks;
    // Length 0 gives capacity 0 regardless of drainBlocks; length 10 with drain 4 gives 14.
    m_capacity = blocks == 0 ? 0 : blocks + drainBlocks;
    if (m_blocks.size() > m_capacity)
        m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(m_blocks.size() - m_capacity));
    if (m_capacity == 0) m_spare.clear();
}

void PreRollStore::keep(const uint8_t* block, size_t bytes, float leftPeak) {
    if (m_capacity == 0) return;
    Block buffer;
    if (m_blocks.size() >= m_capacity) {
        buffer = std::move(m_blocks.front().bytes);
        m_blocks.erase(m_blocks.begin());
    } else if (!m_spare.empty()) {
        buffer = std::move(m_spare.back());
        m_spare.pop_back();
    }
    buffer.assign(block, block + bytes);
    m_blocks.push_back({std::move(buffer), leftPeak, m_drain});
}

void PreRollStore::clear() {
    for (Kept& kept : m_blocks)
        if (m_spare.size() < m_capacity) m_spare.push_back(std::move(kept.bytes));
    m_blocks.clear();
}

std::vector<PreRollStore::Block> PreRollStore::takeFrom(size_t first) {
    std::vector<Block> taken;
    for (size_t i = first; i < m_blocks.size(); ++i)
        taken.push_back(std::move(m_blocks[i].bytes));
    m_blocks.clear();
    return taken;
}

std::vector<PreRollStore::Block> PreRollStore::takeBeforeNow() {
    return takeFrom(m_blocks.size() > m_length ? m_blocks.size() - m_length : 0);
}

std::vector<PreRollStore::Block> PreRollStore::takeBeforeFirstLoud(const std::function<bool(float)>& loud) {
    size_t start = m_blocks.size() == 0 ? 0 : m_blocks.size() - 1;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].drain == m_drain && loud(m_blocks[i].leftPeak)) {
            start = i;
            break;
        }
    }
    // Twenty blocks, length 10, first loud at 15: takes 5..19; with none loud, start 19 takes
    // 9..19.
    return takeFrom(start > m_length ? start - m_length : 0);
}
