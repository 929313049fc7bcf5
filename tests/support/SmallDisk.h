#pragma once
// A small tmpfs mounted over a folder for one test, to fill a disk for real; unmounted on
// destruction. Mounting needs the right to mount (root in the test containers); without it
// mounted() is false and error() says why, so the test can skip.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>

class SmallDisk {
public:
    SmallDisk(const std::string& folder, const std::string& size) : m_folder(folder) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        if (!m_mounted) m_error = std::strerror(errno);
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_error;
};
