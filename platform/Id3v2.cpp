/*
 * Sizes ID3v2 tags from their 10-byte headers and walks back-to-back tags from offset 0, stepping
 * by each tag's size until a header cannot be read or is no tag.
 */
#include "platform/Id3v2.h"

#include <cstring>
#include <unistd.h>

uint64_t Id3v2TagBytes(const uint8_t* h) {
    // A size byte with its high bit set is not syncsafe, so the header is rejected.
    if (std::memcmp(h, "ID3", 3) != 0 || ((h[6] | h[7] | h[8] | h[9]) & 0x80)) return 0;
    // Each byte gives 7 bits: 00 00 02 01 is 2<<7|1 = 257, so the tag takes 267 bytes.
    const uint64_t size = uint64_t(h[6]) << 21 | uint64_t(h[7]) << 14 | uint64_t(h[8]) << 7 | h[9];
    return 10 + size + ((h[5] & 0x10) ? 10 : 0); // the footer flag adds a 10-byte footer
}

uint64_t Id3v2TagsEnd(const std::function<bool(uint64_t offset, uint8_t* out)>& readHeader) {
    uint64_t at = 0;
    uint8_t header[10];
    while (readHeader(at, header)) {
        const uint64_t bytes = Id3v2TagBytes(header);
        if (bytes == 0) break;
        at += bytes;
    }
    return at;
}

uint64_t Id3v2TagsEnd(int fd) {
    return Id3v2TagsEnd([fd](uint64_t offset, uint8_t* out) {
        return ::pread(fd, out, 10, static_cast<off_t>(offset)) == 10;
    });
}
