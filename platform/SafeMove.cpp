/*
 * Moves a file with one rename when it can. When rename fails with EXDEV, the file is copied to a
 * hidden temporary beside the destination, flushed, renamed into place, and only then is the
 * source unlinked. Every failure comes back as a Result with the strerror text. Once created, the
 * temporary is removed on any later failure.
 */
#include "platform/SafeMove.h"

#include "platform/Handles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This must be called right after the failing call, before anything else can change errno.
std::string systemReason() {
    return std::strerror(errno);
}

std::string temporaryPattern(const std::string& to) {
    const auto slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : to.substr(0, slash);
    const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
    // For example, "/x/a.wav" gives "/x/.a.wav.moving-XXXXXX" and "a.wav" gives
    // "./.a.wav.moving-XXXXXX". Keeping the temporary in the same folder keeps the final rename on
    // one filesystem.
    return folder + "/." + name + ".moving-XXXXXX";
}

// Copies every byte of in to out; "" or the reason.
std::string copyAll(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemReason();
        }
        // A write may take fewer bytes than asked, so the loop repeats until the whole read chunk
        // is out.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return systemReason();
            }
            done += w;
        }
    }
}

// Copies from to a new temporary file beside to, flushed to disk; its path or the failure.
Result copyBeside(const std::string& from, const std::string& to, std::string& temporary) {
    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return Result::failure("Could not open " + from, systemReason());
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return Result::failure("Could not read " + from, systemReason());
    std::string pattern = temporaryPattern(to);
    // mkostemp replaces the XXXXXX in pattern in place, which is why the temporary's path is taken
    // from pattern afterwards.
    UniqueFd out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) return Result::failure("Could not create a file beside " + to, systemReason());
    // The path is set before the copy, so the caller can unlink it even when the copy fails.
    temporary = pattern;
    std::string reason = copyAll(in.get(), out.get());
    if (reason.empty() && ::fchmod(out.get(), st.st_mode & 07777) != 0) reason = systemReason();
    if (reason.empty() && ::fsync(out.get()) != 0) reason = systemReason();
    // release hands the descriptor over so UniqueFd does not close it again. Checking close
    // catches write errors that surface only then.
    if (reason.empty() && ::close(out.release()) != 0) reason = systemReason();
    if (!reason.empty()) return Result::failure("The copy could not be written completely", reason);
    return Result::success();
}

} // namespace

Result moveFileSafely(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return Result::success();
    if (errno != EXDEV) return Result::failure("Could not move " + from, systemReason());
    std::string temporary;
    if (Result copied = copyBeside(from, to, temporary); !copied) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return copied;
    }
    // The source still exists at this point, so a failure here loses nothing.
    if (::rename(temporary.c_str(), to.c_str()) != 0) {
        const Result failed = Result::failure("Could not move " + from, systemReason());
        ::unlink(temporary.c_str());
        return failed;
    }
    // The copy is already in place, so this failure leaves both files behind.
    if (::unlink(from.c_str()) != 0) return Result::failure("Copied, but the original stays", systemReason());
    return Result::success();
}
