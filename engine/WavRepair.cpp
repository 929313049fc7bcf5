/*
 * Reads and rewrites the two length fields of WAV files, and keeps the hidden marks that decide
 * which files get repaired. readLayout walks the chunks from offset 12 to get the frame size from
 * "fmt " and the position and declared size of "data". RepairWavLengths leaves a file alone when
 * its lengths match its size or a well-formed chunk follows the data; otherwise it rewrites both
 * lengths to the whole frames present. RepairWavFolder finds marks, repairs each marked .wav file
 * and then removes every mark it found.
 */
#include "engine/WavRepair.h"

#include "platform/Handles.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest value a 32-bit RIFF length can hold; a repair never declares more than this.
constexpr uint64_t kMaxRiffBytes = 0xFFFFFFFFull;

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

bool writeAt(int fd, uint32_t value, off_t offset) {
    uint8_t bytes[4];
    put32(bytes, value);
    return ::pwrite(fd, bytes, sizeof bytes, offset) == ssize_t(sizeof bytes);
}

bool readAt(int fd, uint8_t* out, size_t bytes, off_t offset) {
    return ::pread(fd, out, bytes, offset) == ssize_t(bytes);
}

// Four printable ASCII bytes. An unknown chunk passes, while any byte outside 0x20..0x7E means the
// walk has left the chunk structure.
bool isChunkId(const uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E) return false;
    return true;
}

struct Layout {
    uint32_t riffBytes = 0;
    uint16_t blockAlign = 0;
    uint64_t dataOffset = 0; // first sample byte
    uint32_t dataBytes = 0;  // as declared
};

// Walks the chunks up to "data"; false when the file is not a PCM WAV we understand.
bool readLayout(int fd, uint64_t fileSize, Layout& layout) {
    uint8_t head[12];
    if (fileSize < 12 || !readAt(fd, head, sizeof head, 0)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    layout.riffBytes = get32(head + 4);
    uint64_t at = 12;
    while (at + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!readAt(fd, chunk, sizeof chunk, off_t(at))) return false;
        const uint32_t size = get32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            // Only the first 16 bytes of "fmt " are read; the block alignment at offset 12 is the
            // frame size that a repair rounds down to.
            if (size < 16 || !readAt(fd, fmt, sizeof fmt, off_t(at + 8))) return false;
            const uint16_t tag = get16(fmt);
            if (tag != 1 && tag != 0xFFFE) return false; // PCM or its extensible form
            layout.blockAlign = get16(fmt + 12);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A "data" chunk before any "fmt " gives no frame size to round to, so the file is
            // refused.
            if (layout.blockAlign == 0) return false;
            layout.dataOffset = at + 8;
            layout.dataBytes = size;
            return true;
        } else if (!isChunkId(chunk)) {
            return false;
        }
        // Chunks are padded to an even size: a chunk of size 15 at offset 36 puts the next one at
        // 36 + 8 + 15 + 1 = 60.
        at += 8 + uint64_t(size) + (size & 1);
    }
    return false;
}

// True when a well-formed chunk follows the declared data: the file goes on by design.
bool chunkFollowsData(int fd, uint64_t fileSize, const Layout& layout) {
    // end is where a chunk after the data would start, padding included; a zero data length never
    // counts here.
    const uint64_t end = layout.dataOffset + layout.dataBytes + (layout.dataBytes & 1);
    uint8_t chunk[8];
    if (layout.dataBytes == 0 || end + 8 > fileSize || !readAt(fd, chunk, sizeof chunk, off_t(end)))
        return false;
    return isChunkId(chunk) && end + 8 + get32(chunk + 4) <= fileSize;
}

} // namespace

Result RefreshWavLengths(int fd, uint32_t dataBytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return Result::failure("Could not update the WAV lengths", std::strerror(errno));
    if (flags & O_APPEND)
        return Result::failure("Could not update the WAV lengths", "the file is open for appending only");
    if (!writeAt(fd, dataBytes + 36, 4) || !writeAt(fd, dataBytes, 40))
        return Result::failure("Could not update the WAV lengths", std::strerror(errno));
    return Result::success();
}

WavRepairResult RepairWavLengths(const std::string& path) {
    WavRepairResult result;
    // O_NOFOLLOW makes open fail on a symbolic link, which is reported as Failed; a path that is
    // not a regular file returns NotWav.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
        result.check = WavCheck::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
    const uint64_t fileSize = uint64_t(st.st_size);
    Layout layout;
    if (!readLayout(fd.get(), fileSize, layout)) return result;

    // With our header and 1000 data bytes the file is 1044 bytes and the RIFF length is 1036, and
    // 1036 + 8 = 1044, so the file is intact.
    const bool riffFits = uint64_t(layout.riffBytes) + 8 == fileSize;
    const bool dataFits = layout.dataOffset + layout.dataBytes <= fileSize;
    if ((riffFits && dataFits) || chunkFollowsData(fd.get(), fileSize, layout)) {
        result.check = WavCheck::Intact;
        result.dataBytes = layout.dataBytes;
        return result;
    }

    // Example: with dataOffset 44, headerBytes is 36. A 1046-byte file with blockAlign 4 has 1002
    // bytes after the header, rounded down to 1000, so the RIFF length becomes 1036 and the data
    // length 1000.
    const uint64_t headerBytes = layout.dataOffset - 8; // what the RIFF length counts before the data
    uint64_t data = fileSize - layout.dataOffset;
    if (data + headerBytes > kMaxRiffBytes) data = kMaxRiffBytes - headerBytes;
    data -= data % layout.blockAlign;
    if (data == layout.dataBytes && uint64_t(layout.riffBytes) == headerBytes + data) {
        result.check = WavCheck::Intact; // only a partial frame beyond the lengths
        result.dataBytes = data;
        return result;
    }
    if (!writeAt(fd.get(), uint32_t(headerBytes + data), 4) ||
        !writeAt(fd.get(), uint32_t(data), off_t(layout.dataOffset - 4))) {
        result.check = WavCheck::Failed;
        result.error = std::strerror(errno);
        return result;
    }
    result.check = WavCheck::Repaired;
    result.dataBytes = data;
    return result;
}

namespace {

constexpr const char kMarkSuffix[] = ".recording";

bool hasWavExtension(const std::string& name) {
    if (name.size() < 5) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".wav";
}

// The file a mark in folder stands for; "" when name is not a mark.
std::string markedFile(const std::string& folder, const std::string& name) {
    // With the 10-character suffix a name needs more than 11 characters: ".a.wav.recording" stands
    // for folder + "/a.wav".
    const size_t suffix = sizeof kMarkSuffix - 1;
    if (name.size() <= suffix + 1 || name[0] != '.' ||
        name.compare(name.size() - suffix, suffix, kMarkSuffix) != 0)
        return {};
    return folder + "/" + name.substr(1, name.size() - suffix - 1);
}

} // namespace

std::string WavRecordingMarkPath(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + kMarkSuffix;
}

// Only the mark's existence matters: nothing is written to it, and a failure to create it is not
// reported.
void MarkWavRecording(const std::string& path) {
    UniqueFd mark(
        ::open(WavRecordingMarkPath(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
}

void ClearWavRecordingMark(const std::string& path) {
    ::unlink(WavRecordingMarkPath(path).c_str());
}

std::vector<std::string> RepairWavFolder(const std::string& folder) {
    std::vector<std::string> repaired;
    std::vector<std::string> marked;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return repaired;
    // The whole listing is collected and the directory closed before any mark is removed, so
    // nothing is unlinked while readdir runs.
    while (const dirent* entry = ::readdir(dir))
        if (std::string path = markedFile(folder, entry->d_name); !path.empty())
            marked.push_back(std::move(path));
    ::closedir(dir);
    for (const std::string& path : marked) {
        if (hasWavExtension(path) && RepairWavLengths(path).check == WavCheck::Repaired)
            repaired.push_back(path);
        // The mark goes whatever the check found, so a file that was intact, not a WAV, or failed
        // is not checked again.
        ClearWavRecordingMark(path);
    }
    return repaired;
}
