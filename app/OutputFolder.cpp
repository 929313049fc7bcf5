/*
 * Chooses where recordings go and what they are called, and inspects that folder. MusicFolder
 * reads the music folder from user-dirs.dirs, falling back to ~/Music. EnsureOutputFolder switches
 * the settings to that folder when the chosen one is gone and remembers the lost folder for
 * UnavailableFolderText. NextRecordName tries stems in order until no file with any format's
 * extension exists. IsCdRomFolder finds the mount holding a folder in /proc/self/mountinfo, and
 * RepairedWavText reports what RecoverOutputFolder repaired.
 */
#include "app/OutputFolder.h"

#include "engine/OutputFormats.h"
#include "engine/WavRepair.h"
#include "platform/OutputFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

std::string homeFolder() {
    // HOME wins when it is set and non-empty; otherwise the home of the password entry for the
    // real user id is used.
    if (const char* home = std::getenv("HOME"); home && home[0]) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string configFolder() {
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise ~/.config is used, and no home
    // gives an empty folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

// The value of XDG_MUSIC_DIR in user-dirs.dirs: a double-quoted path that is absolute or starts
// with $HOME, with backslash escapes. Empty when the file or the key is missing or malformed.
std::string userDirsMusicFolder() {
    const std::string config = configFolder();
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // Leading blanks and tabs are skipped. The first matching line decides even when it is
        // malformed, because every path from here on returns.
        if (start == std::string::npos || line.compare(start, 14, "XDG_MUSIC_DIR=") != 0) continue;
        std::string raw = line.substr(start + 14);
        if (raw.size() < 2 || raw.front() != '"') return {};
        std::string value;
        size_t i = 1;
        for (; i < raw.size() && raw[i] != '"'; ++i) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // value.
            if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        if (i == raw.size()) return {}; // no closing quote
        // $HOME counts only as a whole component: "$HOME/Music" gives home + "/Music", and "$HOME"
        // or "$HOME/" gives home. "$HOMEX" falls through to the absolute check and is rejected.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            std::string rest = value.substr(5);
            while (rest.size() > 1 && rest.back() == '/')
                rest.pop_back();
            return homeFolder() + (rest == "/" ? "" : rest);
        }
        if (!value.empty() && value[0] == '/') return value;
        return {};
    }
    return {};
}

// Undoes the octal escapes (\040 for a blank) of a mountinfo path.
std::string unescapeMountPath(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash: "\040" becomes a blank. A backslash
        // without them is copied as is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// True when mountPoint holds path, comparing whole path components.
bool holds(const std::string& mountPoint, const std::string& path) {
    // Root holds every path. Otherwise the prefix must end at a component boundary, so /media/cd
    // holds /media/cd/x but not /media/cdrom.
    if (mountPoint == "/") return true;
    if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
    return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

} // namespace

std::string MusicFolder() {
    const std::string fromUserDirs = userDirsMusicFolder();
    if (!fromUserDirs.empty()) return fromUserDirs;
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/Music";
}

Result EnsureOutputFolder(AppSettingsData& s, const std::string& cannotCreate) {
    // An existing folder is kept. Otherwise a non-empty one is remembered as unavailable, and both
    // Folder and FolderStandIn become the music folder.
    if (isDirectory(s.Folder)) return Result::success();
    if (!s.Folder.empty()) s.UnavailableFolder = s.Folder;
    s.Folder = s.FolderStandIn = MusicFolder();
    if (isDirectory(s.Folder)) return Result::success();
    // The message carries no reason: the folder's name says enough to the user.
    if (s.Folder.empty() || ::mkdir(s.Folder.c_str(), 0755) != 0)
        return Result::failure(cannotCreate + s.Folder);
    return Result::success();
}

std::string RecordNumberText(int number) {
    std::string text = std::to_string(number);
    // Pads to three digits: 7 becomes "007" and 42 becomes "042"; 1234 stays as it is.
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

namespace {
// True when a file (or anything else) of that stem exists with the extension of any format.
bool stemTaken(const std::string& stem, const RecordNaming& naming) {
    for (const OutputFormat other : naming.formats) {
        struct stat st {};
        // lstat checks the name itself, so a dangling symlink or a directory also counts as taken.
        if (::lstat((stem + FormatExtension(other)).c_str(), &st) == 0) return true;
    }
    return false;
}
} // namespace

bool NextRecordName(const std::string& folder, const RecordNaming& naming, OutputFormat format,
                    std::string& currentFile, const RecordNameTemplate& nameTemplate) {
    constexpr int kLastNumber = 100000;
    const std::string& text = nameTemplate.text;
    // A template with a problem is treated like no template, and the prefix-numbered names are
    // used.
    const bool templated = !text.empty() && !nameTemplateProblem(text);
    const bool numbered = !templated || nameTemplateNumbers(text);
    const std::string plainStem = templated && !numbered
                                      ? folder + "/" + expandNameTemplate(text, nameTemplate.fields, 0)
                                      : std::string();
    // Counts up from 1 and takes the first free stem, so gaps left by deleted files are reused.
    // After 100000 tries it gives up and leaves currentFile unchanged.
    for (int n = 1; n <= kLastNumber; ++n) {
        std::string stem;
        if (!templated)
            stem = folder + "/" + naming.prefix + RecordNumberText(n);
        else if (numbered)
            stem = folder + "/" + expandNameTemplate(text, nameTemplate.fields, n);
        else
            stem = n == 1 ? plainStem : plainStem + "-" + std::to_string(n);
        if (!stemTaken(stem, naming)) {
            currentFile = stem + FormatExtension(format);
            return true;
        }
    }
    return false;
}

bool IsCdRomFolder(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    // Resolves relative parts and symlinks as far as the path exists; on an error the folder text
    // is used as given.
    fs::path path = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) path = folder;
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return IsCdRomFolder(path.string(), text.str());
}

bool IsCdRomFolder(const std::string& folder, const std::string& mountinfoText) {
    std::string path = fs::path(folder).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path[0] != '/') return false;

    // Fields: id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::string bestMount, bestType, bestSource;
    std::istringstream lines(mountinfoText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string word; fields >> word;)
            f.push_back(word);
        // Optional fields start at index 6 and end at the "-" separator. Lines too short, or
        // lacking a file system type and source after it, are skipped.
        size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (f.size() < 5 || dash + 2 >= f.size()) continue;
        const std::string mountPoint = unescapeMountPath(f[4]);
        // Later lines stack over earlier ones on the same mount point.
        if (!holds(mountPoint, path) || mountPoint.size() < bestMount.size()) continue;
        bestMount = mountPoint;
        bestType = f[dash + 1];
        bestSource = unescapeMountPath(f[dash + 2]);
    }
    // A CD/DVD file system type or a source device under /dev/sr marks the folder. With no mount
    // holding the path, all three stay empty and the result is false.
    return bestType == "iso9660" || bestType == "udf" || bestSource.rfind("/dev/sr", 0) == 0;
}

std::vector<std::string> RecoverOutputFolder(const std::string& folder) {
    if (folder.empty()) return {};
    // The result of restoreKeptOutputs is discarded; only the repaired WAV paths are returned.
    static_cast<void>(restoreKeptOutputs(folder));
    return RepairWavFolder(folder);
}

std::string UnavailableFolderText(const AppSettingsData& s) {
    if (s.UnavailableFolder.empty()) return {};
    return "The output folder " + s.UnavailableFolder + " is not available; recordings go to " + s.Folder +
           " until it is back";
}

std::string RepairedWavText(const std::vector<std::string>& repaired) {
    if (repaired.empty()) return {};
    std::string names;
    // Only file names are listed, joined by ", ". Two paths give "2 recordings that were not
    // completed have been repaired: a.wav, b.wav".
    for (const auto& path : repaired)
        names += (names.empty() ? "" : ", ") + fs::path(path).filename().string();
    return repaired.size() == 1 ? "A recording that was not completed has been repaired: " + names
                                : std::to_string(repaired.size()) +
                                      " recordings that were not completed have been repaired: " + names;
}
