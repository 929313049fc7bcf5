/*
 * Makes a unique scratch folder with mkdtemp, and deletes folder trees with removeTree, which the
 * destructor also uses; readBytes and readText read whole files in binary mode.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the trailing XXXXXX in place,
    // so the pattern is copied into a writable, NUL-terminated buffer first.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) m_path = buffer.data();
}

TempDir::~TempDir() {
    if (!m_path.empty()) removeTree(m_path);
}

bool removeTree(const std::string& path) {
    std::error_code error, ignored;
    const auto all = fs::perms::owner_all;
    // Owner permissions are restored before walking, so a folder a test made unreadable can still
    // be listed and emptied.
    fs::permissions(path, all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (!it->is_symlink(ignored)) fs::permissions(it->path(), all, fs::perm_options::add, ignored);
    // The iteration error is cleared so the result reflects only remove_all.
    error.clear();
    fs::remove_all(path, error);
    return !error;
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
