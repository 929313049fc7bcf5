/*
 * Loads a private-profile file into memory as lines without their endings, finds a section and a
 * key by a case-insensitive scan, and writes the edited lines back to disk. The constructor
 * records the first line's ending and any byte-order mark, and store puts both back on every line
 * it writes. readString and withValue both rely on locate, which reports the first matching
 * section, its last key line, and the key's line with the offset just after its "=". writeString
 * edits a copy and keeps it only after store succeeds, while setString edits m_lines directly and
 * leaves the disk write to save. store writes a temporary file and renames it over the target, or
 * rewrites the file in place when the folder refuses new files.
 */
#include "config/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only space and tab count as blanks, so any other whitespace stays part of a key or value.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    // An empty or all-blank input gives an empty view.
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(kBlanks);
    // For example, "  ab " gives first 2 and last 3, so the result is substr(2, 2), which is "ab".
    return s.substr(first, last - first + 1);
}

// Only ASCII letters are folded, so the bytes of multi-byte UTF-8 characters compare exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    // Folding never changes length, so a size difference settles the comparison at once.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Expects an already trimmed line; only the first character decides.
bool isComment(std::string_view line) {
    return !line.empty() && (line[0] == ';' || line[0] == '#');
}

// The name of a "[name]" line, or false when the line is no section header.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trim(line);
    // The line must start with "[" once trimmed; anything after the first "]" is ignored, so
    // "[Main] ; note" names "Main".
    if (line.size() < 2 || line.front() != '[') return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    // close is at least 1 here, so "[]" gives an empty name rather than failing.
    name = trim(line.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line and the position just after its "=", or false.
bool keyOf(std::string_view line, std::string_view& key, size_t& valueStart) {
    const std::string_view body = trim(line);
    // Comment and header lines are ruled out before looking for "=", so "; a=b" is never taken for
    // a key.
    if (body.empty() || isComment(body) || body.front() == '[') return false;
    // The "=" is searched in the untrimmed line so that valueStart indexes the stored line
    // directly. The first "=" splits, so "a=b=c" has key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    valueStart = eq + 1;
    // A line such as "=x" has an empty key and is skipped.
    return !key.empty();
}

// Cuts s to at most maxChars UTF-8 characters.
std::string cutToChars(std::string_view s, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A byte that is not a continuation byte (10xxxxxx) starts a character, so the cut always
        // falls before a lead byte and never splits a character. With maxChars 1, "é!" returns its
        // first two bytes, the whole "é".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return std::string(s.substr(0, i));
            ++chars;
        }
    }
    return std::string(s);
}

struct Location {
    // sectionLine and lastKeyLine start equal at the header, so a section with no keys gets new
    // keys right below its header.
    long sectionLine = -1; // index of the section header, -1 when missing
    long lastKeyLine = -1; // last key line of the section (or the header when none)
    long keyLine = -1;     // the key's line, -1 when missing
    // Meaningful only when keyLine is 0 or more.
    size_t valueStart = 0;
};

Location locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    Location at;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (sectionName(lines[i], name)) {
            if (inSection) break; // only the first matching section counts
            // The wanted section name is trimmed too, so " Main " matches "[main]".
            inSection = equalNoCase(name, trim(section));
            if (inSection) at.sectionLine = at.lastKeyLine = long(i);
            continue;
        }
        if (!inSection) continue;
        std::string_view lineKey;
        size_t valueStart = 0;
        if (!keyOf(lines[i], lineKey, valueStart)) continue;
        // Every key line of the section moves this mark, not just matches, so an added key lands
        // after the last key and before any trailing comments or blank lines.
        at.lastKeyLine = long(i);
        // With duplicate keys only the first counts, both for reading and for writing.
        if (at.keyLine < 0 && equalNoCase(lineKey, trim(key))) {
            at.keyLine = long(i);
            at.valueStart = valueStart;
        }
    }
    return at;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    // write may take fewer bytes than offered, so the loop resumes at done. It retries after a
    // signal interruption and gives up on any other error.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Owns one descriptor and closes it on destruction unless close() was already called.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool close() {
        // m_fd is cleared before closing so the destructor cannot close the descriptor a second
        // time. The result lets store count a failing close as a failed write.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Whether a value written bare reads back as it is: the reader trims blanks and takes off one
// pair of enclosing quotes, so a value with blanks at either end, or wrapped in quotes, is
// written in quotes.
bool readsBackExactly(std::string_view value) {
    // For example, " a" fails here, "\"x\"" fails below, and a lone "\"" passes because a pair
    // needs two characters.
    if (value != trim(value)) return false;
    return !(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
             value.back() == value.front());
}

} // namespace

bool PathIsWritable(const std::string& path) {
    // For an ordinary user the access() answer is final; only the superuser gets the extra check
    // of the mode bits.
    if (::access(path.c_str(), W_OK) != 0) return false;
    if (::geteuid() != 0) return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // Any one of the owner, group or other write bits makes the path count as writable.
    return (st.st_mode & 0222) != 0;
}

IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    std::ifstream in(m_path, std::ios::binary);
    // A missing or unreadable file leaves no lines, no CRLF and no byte-order mark, so a later
    // save writes plain "\n" lines.
    if (!in) return;
    std::string line;
    bool first = true;
    // getline splits on "\n" only. A last line without a newline is still read, and a final
    // newline adds no empty line.
    while (std::getline(in, line)) {
        // The "\r" is stripped from every line, but only the first line decides m_crlf, so a mixed
        // file is written back with the first line's ending throughout.
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        if (first) {
            m_crlf = cr;
            // The mark is looked for only at the very start of the first line.
            m_bom = line.starts_with(kUtf8Bom);
            if (m_bom) line.erase(0, kUtf8Bom.size());
        }
        first = false;
        m_lines.push_back(std::move(line));
    }
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Location at = locate(m_lines, section, key);
    if (at.keyLine < 0) return std::string(fallback);
    // The value is everything after the first "=", trimmed of spaces and tabs.
    std::string_view value = trim(std::string_view(m_lines[size_t(at.keyLine)]).substr(at.valueStart));
    // Both ends must carry the same quote: "'a\"" stays as it is, while "\"a b\"" gives "a b".
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // The cut applies after unquoting, so the limit counts only the value's own characters.
    return cutToChars(value, kMaxValueChars);
}

bool IniFile::withValue(std::vector<std::string>& lines, std::string_view section, std::string_view key,
                        std::string_view value) const {
    // The check comes before any change, so a rejected value leaves lines untouched for both
    // callers.
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    // For example, " x" is stored as "\" x\"", which readString trims and unquotes back to " x".
    const std::string stored =
        readsBackExactly(value) ? std::string(value) : "\"" + std::string(value) + "\"";
    value = stored;
    const Location at = locate(lines, section, key);
    // Used only for new lines; an existing line keeps its own key spelling.
    const std::string keyLine = std::string(trim(key)) + "=" + std::string(value);
    if (at.keyLine >= 0) {
        std::string& line = lines[size_t(at.keyLine)];
        // Everything up to and including "=" is kept, so the original key, its case and its
        // spacing stay, and only the text after "=" is replaced.
        line = line.substr(0, at.valueStart) + std::string(value);
    } else if (at.sectionLine >= 0) {
        // The new key goes right after the section's last key, or right after the header when the
        // section has none.
        lines.insert(lines.begin() + at.lastKeyLine + 1, keyLine);
    } else {
        // A missing section is added at the end of the file together with its key.
        lines.push_back("[" + std::string(trim(section)) + "]");
        lines.push_back(keyLine);
    }
    return true;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // The edit goes to a copy, so a failed write leaves the in-memory lines as they were.
    std::vector<std::string> lines = m_lines;
    if (!withValue(lines, section, key, value) || !store(lines)) return false;
    m_lines = std::move(lines);
    return true;
}

bool IniFile::setString(std::string_view section, std::string_view key, std::string_view value) {
    // Changes memory only; nothing reaches disk until save() is called.
    return withValue(m_lines, section, key, value);
}

// Writes the lines to a temporary file beside the target and renames it over the target, so a
// failure never leaves half a file. A folder that refuses new files but holds a writable file
// gets the file rewritten in place instead.
bool IniFile::store(const std::vector<std::string>& lines) const {
    namespace fs = std::filesystem;
    fs::path target = m_path;
    struct stat linkStat {};
    // lstat sees the link itself. canonical resolves the whole chain, so the rename replaces the
    // final target and the link stays a link.
    if (::lstat(m_path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        std::error_code ec;
        target = fs::canonical(target, ec); // write through the link, keep the link itself
        // A link whose target cannot be resolved makes the save fail.
        if (ec) return false;
    }

    const std::string eol = m_crlf ? "\r\n" : "\n";
    // Every line, including the last, gets the line ending, so the written file always ends with
    // one.
    std::string data(m_bom ? kUtf8Bom : std::string_view());
    for (const std::string& line : lines)
        data += line + eol;

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // An existing path that is not a regular file, such as a directory, is refused, as is one that
    // cannot be written.
    if (exists && (!S_ISREG(st.st_mode) || !PathIsWritable(target))) return false;

    fs::path folder = target.parent_path();
    // A bare file name has no parent part, so the current directory is used.
    if (folder.empty()) folder = ".";
    if (!PathIsWritable(folder)) {
        // Creating a new file needs a writable folder, so without one there is nothing to fall
        // back to.
        if (!exists) return false;
        // The in-place path keeps the same file, so its owner, mode and links stay as they are.
        // O_TRUNC empties it before the new text is written.
        Fd fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        return fd.get() >= 0 && writeAll(fd.get(), data) && ::fsync(fd.get()) == 0 && fd.close();
    }

    // The dot-prefixed temporary sits in the same folder, so the rename stays on one file system;
    // mkstemp fills in the six X characters.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) return false;
    // The existing permission bits, special bits included, carry over to the replacement; a new
    // file gets 0644.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd.get(), mode) == 0;
    // Only the superuser can hand the file to another owner; a failure here is ignored and the
    // save goes on.
    if (ok && exists && ::geteuid() == 0) (void)!::fchown(fd.get(), st.st_uid, st.st_gid);
    ok = ok && writeAll(fd.get(), data) && ::fsync(fd.get()) == 0;
    // close is called before testing ok, so the descriptor is released even when an earlier step
    // failed.
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    // On any failure the temporary file is removed and the target is left as it was.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
