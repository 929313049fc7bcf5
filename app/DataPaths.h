#pragma once
// Where the program finds its read-only data (the help page) and whether it runs installed.
// A program runs either from a folder of its own (the build tree's bin/ or a copy of it) with its
// data beside it, or installed, with its data in the installation's shared data folder
// (share/velqoron/ next to bin/).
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
