/*
 * Resolves the program's data and settings locations from its own folder. DataFolders gives the
 * search order that FindDataFile walks. IsInstalledProgram picks between the configuration home
 * and ChooseSettingsLocation in SettingsLocationOf. ProgramFileAt splits a file path into the
 * folder and name those calls take.
 */
#include "app/DataPaths.h"

#include <filesystem>

// Both come from the build's installation folders (dist/install.cmake).
const char* const kDataFromProgramFolder = TESSIVOX_DATA_FROM_PROGRAM_FOLDER;
const char* const kInstalledProgramFolder = TESSIVOX_INSTALLED_PROGRAM_FOLDER;

namespace fs = std::filesystem;

namespace {
// "/usr/bin/../share/x/" and "/usr/share/x" compare equal.
fs::path normalised(const std::string& path) {
    fs::path p = fs::path(path).lexically_normal();
    // A trailing slash survives lexically_normal with an empty filename ("/usr/share/x/"), so
    // taking the parent gives "/usr/share/x". The root "/" has no relative path and stays as it
    // is.
    if (p.has_relative_path() && !p.has_filename()) p = p.parent_path();
    return p;
}
} // namespace

std::vector<std::string> DataFolders(const std::string& programFolder,
                                     const std::string& dataFromProgramFolder) {
    if (programFolder.empty()) return {};
    std::vector<std::string> folders{normalised(programFolder).string()};
    if (!dataFromProgramFolder.empty())
        folders.push_back(normalised(programFolder + "/" + dataFromProgramFolder).string());
    return folders;
}

std::string FindDataFile(const std::string& programFolder, const std::string& name,
                         const std::string& dataFromProgramFolder) {
    if (name.empty()) return {};
    for (const std::string& folder : DataFolders(programFolder, dataFromProgramFolder)) {
        const std::string path = folder + "/" + name;
        std::error_code ec;
        // With the error code, a missing or unreadable folder does not throw; it only counts as
        // not holding the file.
        if (fs::is_regular_file(path, ec)) return path;
    }
    return {};
}

bool IsInstalledProgram(const std::string& programFolder, const std::string& installedProgramFolder,
                        const std::string& dataFromProgramFolder) {
    if (programFolder.empty()) return false;
    std::error_code ec;
    if (!installedProgramFolder.empty()) {
        if (normalised(programFolder) == normalised(installedProgramFolder)) return true;
        // The same folder under another name, such as /bin and /usr/bin on a merged /usr.
        if (fs::equivalent(programFolder, installedProgramFolder, ec)) return true;
    }
    if (dataFromProgramFolder.empty()) return false;
    // Without a matching install folder, an existing data folder next to the program still marks
    // it installed; a failed check reads as false.
    return fs::is_directory(normalised(programFolder + "/" + dataFromProgramFolder), ec);
}

ProgramFile ProgramFileAt(const std::string& path) {
    if (path.empty()) return {{}, {}, "velqoron"};
    const fs::path file(path);
    return {path, file.parent_path().string(), file.stem().string()};
}

SettingsLocation SettingsLocationOf(const ProgramFile& program, const std::string& installedProgramFolder,
                                    const std::string& dataFromProgramFolder) {
    if (IsInstalledProgram(program.folder, installedProgramFolder, dataFromProgramFolder))
        return ConfigHomeSettingsLocation(program.name);
    return ChooseSettingsLocation(program.folder, program.name);
}
