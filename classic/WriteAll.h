#pragma once
// Writes all bytes to a file descriptor, retrying short writes; false with errno set (ENOSPC
// for a write that makes no progress).
#include <cerrno>
#include <cstdint>
#include <span>
#include <unistd.h>

inline bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
