/*
 * Backs a recording's hidden second name: linkKeptOutput adds a hard link, and restoreKeptOutput
 * or restoreKeptOutputs later rename it back over a vanished original or remove it. The rename
 * happens only when the original name is missing, so no existing file is overwritten; sameness is
 * judged by inode and device.
 */
#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr const char* kKeptSuffix = ".kept";

// "a/b.wav" gives "a", "/b.wav" gives "/", a bare name gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// lstat, so a symbolic link is not counted as a regular file.
bool regularFile(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string fileSystemFullText(const std::string& path) {
    struct statvfs fs {};
    // When neither path nor its folder can be queried, the answer is "", not full.
    if (::statvfs(path.c_str(), &fs) != 0 && ::statvfs(folderOf(path).c_str(), &fs) != 0) return {};
    // The superuser may also write into the blocks reserved for it.
    const uint64_t blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    // Example: 200 free blocks of 4096 bytes is 819200 bytes, below the 1 MiB margin, so full.
    if (blocks * fs.f_frsize >= kFullMarginBytes) return {};
    return std::strerror(ENOSPC);
}

bool keepRecordedFile(const std::string& path, uint64_t blocksWritten) {
    struct stat st {};
    return blocksWritten > 0 && regularFile(path, st) && st.st_size > 0;
}

std::string keptLinkPath(const std::string& path) {
    const std::string folder = folderOf(path);
    // "/rec/a.mp3" gives "/rec/.a.mp3.kept"; "/a.mp3" gives "/.a.mp3.kept", as the root adds no
    // slash of its own.
    return (folder == "/" ? "" : folder) + "/." + nameOf(path) + kKeptSuffix;
}

bool linkKeptOutput(const std::string& path) {
    const std::string kept = keptLinkPath(path);
    if (::link(path.c_str(), kept.c_str()) == 0) return true;
    // Already linked is fine; a different file under the second name (left by an earlier run) is
    // never replaced, since it may hold the only copy of a recording.
    struct stat pathStat {
    }, keptStat{};
    return errno == EEXIST && ::lstat(path.c_str(), &pathStat) == 0 &&
           ::lstat(kept.c_str(), &keptStat) == 0 && pathStat.st_ino == keptStat.st_ino &&
           pathStat.st_dev == keptStat.st_dev;
}

bool restoreKeptOutput(const std::string& path) {
    const std::string kept = keptLinkPath(path);
    struct stat keptStat {
    }, pathStat{};
    if (!regularFile(kept, keptStat)) return false;
    // Renamed back only when path is truly absent (ENOENT) and the kept copy is non-empty; every
    // other case removes the second name.
    if (::lstat(path.c_str(), &pathStat) != 0 && errno == ENOENT && keptStat.st_size > 0)
        return ::rename(kept.c_str(), path.c_str()) == 0;
    ::unlink(kept.c_str());
    return false;
}

int restoreKeptOutputs(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const size_t suffixLength = std::strlen(kKeptSuffix);
    int restored = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Needs a leading dot, the suffix and at least one character between: ".kept" and "..kept"
        // are skipped; ".a.wav.kept" maps back to "a.wav".
        if (name.size() <= 1 + suffixLength || name[0] != '.' ||
            name.compare(name.size() - suffixLength, suffixLength, kKeptSuffix) != 0)
            continue;
        const std::string original = folder + "/" + name.substr(1, name.size() - 1 - suffixLength);
        const std::string kept = folder + "/" + name;
        struct stat keptStat {
        }, originalStat{};
        if (!regularFile(kept, keptStat)) continue;
        // Original missing: a non-empty kept file is restored, an empty one removed; other lstat
        // errors leave it alone.
        if (::lstat(original.c_str(), &originalStat) != 0) {
            if (errno == ENOENT && keptStat.st_size > 0 && ::rename(kept.c_str(), original.c_str()) == 0)
                ++restored;
            else if (keptStat.st_size == 0)
                ::unlink(kept.c_str());
        } else if (originalStat.st_ino == keptStat.st_ino && originalStat.st_dev == keptStat.st_dev) {
            ::unlink(kept.c_str());
        }
        // A different file under the original name: both stay, nothing recorded is lost.
    }
    ::closedir(dir);
    return restored;
}
