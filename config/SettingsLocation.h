#pragma once
// Which settings file the program reads and which one it writes.
//
// The file beside the program is the user's: it is read whenever it exists. When it cannot be
// written (a read-only program folder or file), saves go to $XDG_CONFIG_HOME/<name>/<name>.ini,
// and that copy is read at the next start only while it is newer than the one beside the
// program (or that one is missing), so a hand edit of the program's own file still wins.
#include "config/AppSettings.h"

#include <string>

enum class SettingsPlace { BesideProgram, ConfigHome };

// What is known about the two candidate files.
struct SettingsFacts {
    bool besideExists = false;      // a regular file beside the program
    bool besideWritable = false;    // that file, or the folder when it is missing, can be written
    bool configHomeExists = false;  // a regular file under the configuration home
    bool configHomeIsNewer = false; // modified later than the one beside the program
};

struct SettingsPlaces {
    SettingsPlace read = SettingsPlace::BesideProgram;
    SettingsPlace write = SettingsPlace::BesideProgram;
};

// The decision alone, over the facts.
SettingsPlaces ChooseSettingsPlaces(const SettingsFacts& facts);

struct SettingsLocation {
    std::string readPath;
    std::string writePath;
};

// Looks at both files and decides; creates the configuration-home folder when saves go there.
SettingsLocation ChooseSettingsLocation(const std::string& programFolder, const std::string& programName);
// The same for a file of another name, saved under $XDG_CONFIG_HOME/<configFolderName>/.
SettingsLocation ChooseSettingsLocation(const std::string& programFolder, const std::string& fileName,
                                        const std::string& configFolderName);

// Both paths under the configuration home, its folder created: the settings of an installed
// program, whose folder is not the user's.
SettingsLocation ConfigHomeSettingsLocation(const std::string& programName);
// The same for a file of another name under $XDG_CONFIG_HOME/<configFolderName>/.
SettingsLocation ConfigHomeSettingsLocation(const std::string& fileName, const std::string& configFolderName);

// Saves to location.writePath. When that is not the file that was read, it starts as a copy of
// the one that was read, so lines the program does not own (comments, unknown keys) carry over.
// On failure error is "Unable to write to <writePath>".
// An output folder that was unavailable at the start is saved as it was stored, unless another
// folder has been chosen since.
bool SaveSettings(const AppSettingsData& s, const SettingsLocation& location, std::string& error,
                  const SettingsLayout& layout = StandardSettingsLayout());
