#pragma once
// ID3v2 tags at the start of an MP3 file. A walk over MPEG frames must begin after them: a tag
// holds text and pictures whose bytes may look like frame headers.
#include <cstdint>
#include <functional>

// The size of one ID3v2 tag from its 10-byte header ("ID3", version, flags, a syncsafe size;
// 10 more bytes when the footer flag is set); 0 when the bytes are not a tag's header.
uint64_t Id3v2TagBytes(const uint8_t* header);

// The offset after every ID3v2 tag at the start of a file; readHeader(offset, out) reads the 10
// bytes at offset into out and is false when the file holds fewer.
uint64_t Id3v2TagsEnd(const std::function<bool(uint64_t offset, uint8_t* out)>& readHeader);
// The same for an open file.
uint64_t Id3v2TagsEnd(int fd);
