#include "platform/CompressedLength.h"

#include "platform/Handles.h"
#include "platform/Id3v2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t le64(const uint8_t* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

// A file read through a window of a few kilobytes: the frame walk looks at 4 bytes of every
// frame, and one read per frame would cost a system call each.
class WindowedFile {
public:
    explicit WindowedFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_fd && ::fstat(m_fd.get(), &st) == 0) m_size = static_cast<uint64_t>(st.st_size);
    }

    uint64_t size() const { return m_size; }

    // `bytes` bytes at `offset`, valid until the next call; nullptr when they are not all in the file.
    const uint8_t* view(uint64_t offset, size_t bytes) {
        if (offset + bytes > m_size) return nullptr;
        if (offset < m_start || offset + bytes > m_start + m_window.size()) {
            m_window.resize(std::max(bytes, kWindowBytes));
            const ssize_t got =
                ::pread(m_fd.get(), m_window.data(), m_window.size(), static_cast<off_t>(offset));
            m_window.resize(got > 0 ? static_cast<size_t>(got) : 0);
            m_start = offset;
            if (m_window.size() < bytes) return nullptr;
        }
        return m_window.data() + (offset - m_start);
    }

private:
    static constexpr size_t kWindowBytes = 64 * 1024;
    UniqueFd m_fd;
    uint64_t m_size = 0;
    uint64_t m_start = 0;
    std::vector<uint8_t> m_window;
};

// The offset after any ID3v2 tags at the start of the file.
uint64_t skipId3v2(WindowedFile& file) {
    return Id3v2TagsEnd([&file](uint64_t offset, uint8_t* out) {
        const uint8_t* h = file.view(offset, 10);
        if (h) std::memcpy(out, h, 10);
        return h != nullptr;
    });
}

// ---- MP3 ---------------------------------------------------------------------------------------

struct Mp3Frame {
    int versionBits = 0; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int rateHz = 0;
    int channels = 0;
    int samples = 0;  // samples per channel in the frame
    int bytes = 0;    // the whole frame, header included
    int sideInfo = 0; // bytes of side information after the header

    bool sameStream(const Mp3Frame& o) const { return versionBits == o.versionBits && rateHz == o.rateHz; }
};

// A layer III frame header; false for anything else, free-format frames included.
bool parseMp3Frame(const uint8_t* h, Mp3Frame& f) {
    static constexpr int kKbpsMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kKbpsMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[] = {44100, 48000, 32000};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int versionBits = (h[1] >> 3) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (versionBits == 1 || ((h[1] >> 1) & 3) != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    const bool mpeg1 = versionBits == 3;
    const bool mono = (h[3] >> 6) == 3;
    f.versionBits = versionBits;
    f.rateHz = kRates[rateIndex] >> (mpeg1 ? 0 : versionBits == 2 ? 1 : 2);
    f.channels = mono ? 1 : 2;
    f.samples = mpeg1 ? 1152 : 576;
    const int kbps = (mpeg1 ? kKbpsMpeg1 : kKbpsMpeg2)[bitrateIndex];
    f.bytes = (mpeg1 ? 144 : 72) * kbps * 1000 / f.rateHz + ((h[2] >> 1) & 1);
    f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return true;
}

// The first frame: at `from` (after any zero bytes a tagger left as padding), and followed by
// the next frame or the end of the audio, so that two bytes of something else that look like a
// header are not taken for the stream. Files with other data before their first frame are left
// to the decoder.
bool findFirstMp3Frame(WindowedFile& file, uint64_t from, uint64_t end, uint64_t& at, Mp3Frame& frame) {
    constexpr uint64_t kPaddingBytes = 64 * 1024;
    uint64_t pos = from;
    for (const uint8_t* b; pos < from + kPaddingBytes && (b = file.view(pos, 1)) != nullptr && *b == 0;)
        ++pos;
    const uint8_t* h = pos + 4 <= end ? file.view(pos, 4) : nullptr;
    if (!h || !parseMp3Frame(h, frame)) return false;
    const uint64_t next = pos + static_cast<uint64_t>(frame.bytes);
    Mp3Frame following;
    const uint8_t* n = next + 4 <= end ? file.view(next, 4) : nullptr;
    if (next != end && !(n && parseMp3Frame(n, following) && following.sameStream(frame))) return false;
    at = pos;
    return true;
}

// The frame count in an encoder's tag frame, 0 when the frame has none. `audioBytes` is what
// the file holds from this frame on: a tag that counts more bytes than that belongs to a longer
// file this one was cut from, and its count is not used.
uint32_t taggedFrameCount(WindowedFile& file, uint64_t at, const Mp3Frame& frame, uint64_t audioBytes,
                          bool& isTagFrame) {
    isTagFrame = false;
    const uint8_t* tag = file.view(at + 4 + static_cast<uint64_t>(frame.sideInfo), 16);
    if (!tag || (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0)) return 0;
    isTagFrame = true;
    const uint32_t flags = be32(tag + 4);
    if (!(flags & 1)) return 0;
    const uint32_t frames = be32(tag + 8);
    if ((flags & 2) && be32(tag + 12) > audioBytes) return 0;
    return frames;
}

bool readMp3(WindowedFile& file, CompressedAudioHeader& header) {
    const uint64_t start = skipId3v2(file);
    uint64_t end = file.size();
    if (const uint8_t* v1 = end >= 128 ? file.view(end - 128, 3) : nullptr;
        v1 && std::memcmp(v1, "TAG", 3) == 0)
        end -= 128;
    uint64_t at = 0;
    Mp3Frame first;
    if (!findFirstMp3Frame(file, start, end, at, first)) return false;
    header.rateHz = first.rateHz;
    header.channels = first.channels;

    bool isTagFrame = false;
    if (const uint32_t frames = taggedFrameCount(file, at, first, end - at, isTagFrame); frames > 0) {
        header.seconds = static_cast<double>(frames) * first.samples / first.rateHz;
        return true;
    }
    // No usable count: walk the frames. The tag frame holds no audio.
    if (isTagFrame) at += static_cast<uint64_t>(first.bytes);
    uint64_t samples = 0;
    Mp3Frame frame;
    for (const uint8_t* h; at + 4 <= end && (h = file.view(at, 4)) != nullptr;
         at += static_cast<uint64_t>(frame.bytes)) {
        if (!parseMp3Frame(h, frame) || !frame.sameStream(first) ||
            at + static_cast<uint64_t>(frame.bytes) > end)
            break; // damaged data, another stream or a cut-off last frame: the audio ends here
        samples += static_cast<uint64_t>(frame.samples);
    }
    header.seconds = static_cast<double>(samples) / first.rateHz;
    return samples > 0;
}

// ---- FLAC --------------------------------------------------------------------------------------

bool readFlac(WindowedFile& file, uint64_t at, CompressedAudioHeader& header) {
    // "fLaC", then the STREAMINFO block, which must come first: a 4-byte block header and 34 bytes.
    const uint8_t* p = file.view(at, 4 + 4 + 34);
    if (!p || std::memcmp(p, "fLaC", 4) != 0 || (p[4] & 0x7F) != 0) return false;
    const uint8_t* info = p + 8;
    const uint32_t rateHz = uint32_t(info[10]) << 12 | uint32_t(info[11]) << 4 | info[12] >> 4;
    const int channels = ((info[12] >> 1) & 7) + 1;
    const uint64_t totalSamples = uint64_t(info[13] & 0x0F) << 32 | be32(info + 14);
    if (rateHz == 0 || totalSamples == 0) return false; // 0 samples: the encoder did not know them
    header = {static_cast<int>(rateHz), channels, static_cast<double>(totalSamples) / rateHz};
    return true;
}

// ---- Ogg Vorbis --------------------------------------------------------------------------------

constexpr size_t kOggPageHeader = 27;

// A whole Ogg page of the given stream at `p`, with `available` bytes from there on.
bool isCompleteOggPage(const uint8_t* p, size_t available, uint32_t serial) {
    if (available < kOggPageHeader || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || le32(p + 14) != serial)
        return false;
    const size_t segments = p[26];
    if (available < kOggPageHeader + segments) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
        body += p[kOggPageHeader + i];
    return kOggPageHeader + segments + body <= available;
}

bool readOggVorbis(WindowedFile& file, CompressedAudioHeader& header) {
    // The first page starts the stream and holds the identification header alone.
    const uint8_t* page = file.view(0, kOggPageHeader + 255);
    if (!page || std::memcmp(page, "OggS", 4) != 0 || !(page[5] & 0x02)) return false;
    const uint32_t serial = le32(page + 14);
    const size_t packetAt = kOggPageHeader + page[26];
    const uint8_t* id = file.view(packetAt, 16);
    if (!id || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || le32(id + 7) != 0) return false;
    const int channels = id[11];
    const uint32_t rateHz = le32(id + 12);
    if (channels == 0 || rateHz == 0) return false;

    // The last whole page of the stream that ends a packet (granule position not -1) lies in
    // the last two page sizes of the file, even when the file was cut in the middle of a page.
    constexpr uint64_t kTailBytes = 2 * (kOggPageHeader + 255 + 255 * 255);
    const uint64_t tailStart = file.size() > kTailBytes ? file.size() - kTailBytes : 0;
    const size_t tailBytes = static_cast<size_t>(file.size() - tailStart);
    const uint8_t* tail = file.view(tailStart, tailBytes);
    if (!tail) return false;
    for (size_t i = tailBytes >= kOggPageHeader ? tailBytes - kOggPageHeader + 1 : 0; i-- > 0;) {
        if (!isCompleteOggPage(tail + i, tailBytes - i, serial)) continue;
        const uint64_t granule = le64(tail + i + 6);
        if (granule == ~uint64_t(0)) continue;
        header = {static_cast<int>(rateHz), channels, static_cast<double>(granule) / rateHz};
        return true;
    }
    return false;
}

} // namespace

bool ReadCompressedAudioHeader(const std::string& path, CompressedAudioHeader& header) {
    WindowedFile file(path);
    const uint8_t* magic = file.view(0, 4);
    if (!magic) return false;
    CompressedAudioHeader read;
    bool ok = false;
    if (std::memcmp(magic, "OggS", 4) == 0) {
        ok = readOggVorbis(file, read);
    } else {
        const uint64_t afterTags = skipId3v2(file);
        const uint8_t* p = file.view(afterTags, 4);
        ok = p && std::memcmp(p, "fLaC", 4) == 0 ? readFlac(file, afterTags, read) : readMp3(file, read);
    }
    if (ok) header = read;
    return ok;
}
