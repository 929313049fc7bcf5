#pragma once
// What sets one edition of the recorder apart from the other, as data the shared modules are
// given: its program and settings file names, the layout of its settings file, and how its
// recordings are named. Each module takes the part it needs.
#include "config/AppSettings.h"
#include "config/SettingsLocation.h"

#include <string>
#include <vector>

// New recordings are named prefix + number (at least three digits) + the format's extension; a
// number is taken when a file of that stem exists with the extension of any of the formats.
struct RecordNaming {
    std::string prefix;
    std::vector<OutputFormat> formats;
};

struct Edition {
    std::string programName;      // the executable's name
    std::string settingsFileName; // beside the program
    std::string configFolderName; // under $XDG_CONFIG_HOME when the program's folder is read-only
    const SettingsLayout* settings = nullptr;
    RecordNaming naming;
};

// velqoron: five formats, "record" names, velqoron.ini.
const Edition& StandardEdition();

// Which settings file the edition reads and writes for a program in programFolder.
SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder);
