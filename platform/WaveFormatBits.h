#pragma once
// Capability bits of a device, with the meaning of the standard wave-format mask:
// 0x100..0x800 the 44.1 kHz class, 0x1000..0x8000 48 kHz, 0x10000..0x80000 96 kHz
// (within a class: mono 8-bit, stereo 8-bit, mono 16-bit, stereo 16-bit).
#include <cstdint>

namespace WaveFormatBits {
constexpr uint32_t k44M08 = 0x100, k44S08 = 0x200, k44M16 = 0x400, k44S16 = 0x800;
constexpr uint32_t k48M08 = 0x1000, k48S08 = 0x2000, k48M16 = 0x4000, k48S16 = 0x8000;
constexpr uint32_t k96M08 = 0x10000, k96S08 = 0x20000, k96M16 = 0x40000, k96S16 = 0x80000;
} // namespace WaveFormatBits
