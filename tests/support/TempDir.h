#pragma once
// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction, also
// when a test took permissions away from something inside it.
#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "tessivox");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when the folder could not be created.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Removes a file or a folder tree, giving the owner back every permission first; true when
// nothing is left.
bool removeTree(const std::string& path);

// A whole file's bytes, and its text; empty when it cannot be read.
std::vector<uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);
