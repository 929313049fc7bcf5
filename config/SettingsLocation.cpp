/*
 * Decides which settings file is read and which one is written, and saves to the chosen one.
 * ChooseSettingsLocation stats both candidate files and fills a SettingsFacts.
 * ChooseSettingsPlaces turns those facts into a read place and a write place, and each place is
 * then mapped to the path beside the program or to the one under the configuration home.
 * SaveSettings takes the resulting pair. When the pair differs, it first copies the file that was
 * read over the one to be written, then writes through the overload that takes a single path.
 */
#include "config/SettingsLocation.h"

#include "config/IniFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// XDG_CONFIG_HOME counts only when it starts with '/'; a relative or empty value falls back to
// HOME. For example, HOME=/home/u and folderName "app" give /home/u/.config/app. With neither
// variable set, the folder is relative to the working directory.
std::string configHomeFolder(const std::string& folderName) {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/" + folderName;
}

// stat follows symbolic links, so a link to a regular file counts. On success, st holds the times
// that isLater compares.
bool isRegularFile(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Nanoseconds decide only when the seconds tie. Equal times give false, so on a tie the file
// beside the program is read.
bool isLater(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

SettingsPlaces ChooseSettingsPlaces(const SettingsFacts& facts) {
    SettingsPlaces places;
    // Saves go beside the program whenever that place is writable, whichever file is read.
    places.write = facts.besideWritable ? SettingsPlace::BesideProgram : SettingsPlace::ConfigHome;
    // If both files exist and the configuration-home file is newer, it is read. If only that file
    // exists, it is read too, because configHomeIsNewer is then true.
    if (facts.besideExists && !(facts.configHomeExists && facts.configHomeIsNewer))
        places.read = SettingsPlace::BesideProgram;
    else if (facts.configHomeExists)
        places.read = SettingsPlace::ConfigHome;
    else
        places.read = places.write; // neither exists: the defaults, from where the first save goes
    return places;
}

SettingsLocation ChooseSettingsLocation(const std::string& programFolder, const std::string& programName) {
    return ChooseSettingsLocation(programFolder, programName + ".ini", programName);
}

SettingsLocation ChooseSettingsLocation(const std::string& programFolder, const std::string& fileName,
                                        const std::string& configFolderName) {
    // An empty program folder leaves beside empty. That makes besideExists and besideWritable
    // false, so both reading and writing use the configuration home.
    const std::string beside = programFolder.empty() ? std::string() : programFolder + "/" + fileName;
    const std::string homeFolder = configHomeFolder(configFolderName);
    const std::string home = homeFolder + "/" + fileName;

    SettingsFacts facts;
    struct stat besideStat {
    }, homeStat{};
    // A missing file counts as writable only if lstat finds nothing at its path (no directory, no
    // dangling link) and PathIsWritable accepts the folder.
    facts.besideExists = !beside.empty() && isRegularFile(beside, besideStat);
    if (facts.besideExists)
        facts.besideWritable = PathIsWritable(beside);
    else
        facts.besideWritable = !programFolder.empty() && ::lstat(beside.c_str(), &besideStat) != 0 &&
                               PathIsWritable(programFolder);
    facts.configHomeExists = isRegularFile(home, homeStat);
    // With no file beside the program, an existing configuration-home file counts as newer.
    facts.configHomeIsNewer =
        facts.configHomeExists && (!facts.besideExists || isLater(homeStat.st_mtim, besideStat.st_mtim));

    const SettingsPlaces places = ChooseSettingsPlaces(facts);
    // The folder is created only when saves will go there; reading alone never creates it.
    if (places.write == SettingsPlace::ConfigHome) {
        std::error_code ec;
        std::filesystem::create_directories(homeFolder, ec); // a failure shows later as a failed save
    }
    const auto pathOf = [&](SettingsPlace place) {
        return place == SettingsPlace::BesideProgram ? beside : home;
    };
    // readPath and writePath may be the same path.
    return {pathOf(places.read), pathOf(places.write)};
}

SettingsLocation ConfigHomeSettingsLocation(const std::string& programName) {
    return ConfigHomeSettingsLocation(programName + ".ini", programName);
}

SettingsLocation ConfigHomeSettingsLocation(const std::string& fileName,
                                            const std::string& configFolderName) {
    // Both paths are the same file, so SaveSettings never copies here.
    const std::string folder = configHomeFolder(configFolderName);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // a failure shows later as a failed save
    const std::string path = folder + "/" + fileName;
    return {path, path};
}

bool SaveSettings(const AppSettingsData& s, const SettingsLocation& location, std::string& error,
                  const SettingsLayout& layout) {
    // A read path that is empty or equal to the write path skips the copy.
    if (location.writePath != location.readPath && !location.readPath.empty()) {
        // The copy takes the content only, never a read-only mode. A failed copy is not fatal:
        // the save below writes every key anyway.
        std::ifstream in(location.readPath, std::ios::binary);
        if (in) {
            // trunc replaces whatever the write path held with the read file's bytes. Both streams
            // close at the end of this block, before the save reopens the file.
            std::ofstream out(location.writePath, std::ios::binary | std::ios::trunc);
            out << in.rdbuf();
        }
    }
    // Only while Folder still equals FolderStandIn is UnavailableFolder written in its place. The
    // change is made on a copy, so s stays unchanged for the caller.
    if (!s.UnavailableFolder.empty() && s.Folder == s.FolderStandIn) {
        AppSettingsData chosen = s;
        chosen.Folder = s.UnavailableFolder;
        return SaveSettings(chosen, location.writePath, error, layout);
    }
    return SaveSettings(s, location.writePath, error, layout);
}
