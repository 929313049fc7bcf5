#pragma once
// In this file: `ProgramFile` and the data folder lookups.
// Where the program finds its read-only data (the help page), whether it runs installed, and
// the names its own file gives it (settings file, restart).
// A program runs either from a folder of its own (the build tree's bin/ or a copy of it) with its
// data beside it, or installed, with its data in the installation's shared data folder
// (share/velqoron/ next to bin/).
#include "config/SettingsLocation.h"

#include <string>
#include <vector>

// The installation's data folder relative to the installed program's folder
// ("../share/velqoron" for the usual layout). The layout is the same under any prefix, so a
// package installed or unpacked elsewhere still finds its data.
extern const char* const kDataFromProgramFolder;
// The folder the build installs the program into, e.g. "/usr/local/bin".
extern const char* const kInstalledProgramFolder;

// The folders searched for data, in order: the program's own folder, then the installation's
// data folder (lexically normalised). Empty when the program folder is unknown.
std::vector<std::string> DataFolders(const std::string& programFolder,
                                     const std::string& dataFromProgramFolder = kDataFromProgramFolder);

// The path of the first regular file named name in DataFolders; empty when none holds it.
std::string FindDataFile(const std::string& programFolder, const std::string& name,
                         const std::string& dataFromProgramFolder = kDataFromProgramFolder);

// True for a program in an installation: its folder is the folder the build installs into, or
// the installation's data folder exists next to it (a package installed under another prefix).
// An installed program's folder is not the user's to write: its settings belong under the
// user's configuration folder.
bool IsInstalledProgram(const std::string& programFolder,
                        const std::string& installedProgramFolder = kInstalledProgramFolder,
                        const std::string& dataFromProgramFolder = kDataFromProgramFolder);

// The running program as its own file names it: a renamed copy goes by its own name, for its
// settings file and for its restart alike.
struct ProgramFile {
    std::string path;   // the file itself, which a restart starts again
    std::string folder; // its folder, without a trailing slash
    std::string name;   // the file name without its extension: "myrec" for /opt/rec/myrec
};

// The program at path (the running one's comes from /proc/self/exe). An unknown path (empty)
// keeps the name "velqoron" and has no folder.
ProgramFile ProgramFileAt(const std::string& path);

// The settings file of that program: <name>.ini beside it, or under the configuration home's
// <name>/ when the folder cannot be written (ChooseSettingsLocation). An installed program's
// settings always live under the configuration home.
SettingsLocation SettingsLocationOf(const ProgramFile& program,
                                    const std::string& installedProgramFolder = kInstalledProgramFolder,
                                    const std::string& dataFromProgramFolder = kDataFromProgramFolder);
