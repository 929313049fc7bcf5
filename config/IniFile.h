#pragma once
// Our private-profile file: sections in square brackets, one "key=value" line per key.
// Sections and keys match without regard to ASCII case; values are read up to 2047 characters.
// The file is UTF-8; a byte-order mark at its start is read past and written back. Writing one
// key rewrites the file at once and keeps every line it does not own (comments, blank lines,
// unknown sections and keys) in its place and order. When a section appears more than once, only
// its first appearance is read and written, so a save never adds another copy of it.
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    static constexpr size_t kMaxValueChars = 2047;

    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);

    const std::string& path() const { return m_path; }

    // The value of key in section (first match of each), trimmed of surrounding blanks and of
    // one pair of enclosing quotes, cut to kMaxValueChars characters; fallback when missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;

    // Sets key in section, creating the section and the file when missing; an existing key keeps
    // its line, only the value after "=" changes. A value that would not read back as it is
    // (blanks at either end, enclosing quotes) is written in double quotes. Returns false (and
    // changes nothing, in memory or on disk) when the file or its folder cannot be written or the
    // value holds a line break.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

    // The same in memory only, for many keys at once; save() then writes the file once. False
    // (and nothing changed) when the value holds a line break.
    bool setString(std::string_view section, std::string_view key, std::string_view value);
    // Writes the file as a whole: a temporary file beside it, flushed to disk, renamed over it.
    bool save() const { return store(m_lines); }

private:
    // The lines with key set in section; false when the value cannot be written.
    bool withValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                   std::string_view value) const;
    bool store(const std::vector<std::string>& lines) const;

    std::string m_path;
    std::vector<std::string> m_lines; // without line endings
    bool m_crlf = false;              // the file's own line ending is kept
    bool m_bom = false;               // the file starts with a UTF-8 byte-order mark
};

// True when path can be written by this process. For the superuser, whom the kernel lets write
// anything, a file or folder without any write permission bit counts as read-only.
bool PathIsWritable(const std::string& path);
