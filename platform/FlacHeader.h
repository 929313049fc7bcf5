#pragma once
// A FLAC file whose encoder stopped early (a full disk) keeps the header it wrote at the start,
// which counts 0 samples when the length was not known then: readers take it as empty. The
// count is mended from the frames present.
#include <cstdint>
#include <string>

// When path is a FLAC file of a fixed block size whose STREAMINFO counts 0 samples, writes the
// samples of the whole frames present (the frames before the last one found). False when
// nothing was written: another file, a count already there, no frame to count, no right to write.
bool CompleteFlacSampleCount(const std::string& path);

// The samples of the whole frames before the last frame header in `tail` (the end of a FLAC
// file of the given fixed block size): that header's frame number times the block size. A header
// counts only when the one numbered before it is found as well; 0 when none is.
uint64_t FlacSamplesBeforeLastFrame(const uint8_t* tail, size_t size, uint32_t blockSize);
