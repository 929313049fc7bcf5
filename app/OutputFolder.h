#pragma once
// The output folder of recordings and the names of new recordings ("record" + number of at
// least three digits + the extension of the output format, or a name template's name).
#include "app/NameTemplate.h"
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "platform/Result.h"

#include <string>
#include <vector>

// Keeps an existing Folder; otherwise Folder becomes the user's music folder, created (one level)
// when missing, and a stored folder that does not exist now is kept in UnavailableFolder so that
// it is saved again. The failure reads cannotCreate followed by the folder.
Result EnsureOutputFolder(AppSettingsData& s, const std::string& cannotCreate = "Can not create ");

// The user's music folder: XDG_MUSIC_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Music.
std::string MusicFolder();

// "001".."099", "100", "1000": the number padded with zeros to three digits.
std::string RecordNumberText(int number);

// A name template and the fields it is filled with.
struct RecordNameTemplate {
    std::string text; // empty: the numbered names
    NameFields fields;
};

// Sets currentFile to folder + "/" + the naming's prefix + number + the extension of format, for
// the lowest number 1..100000 that none of the naming's formats uses yet. Returns false and
// leaves currentFile as it was when every number is taken.
// With a template that can make names, the name is the template's instead: with {n}, for the
// lowest number that makes a stem no format uses; without, the stem itself, or when taken the
// stem + "-2", "-3", ... (up to 100000). A template with a problem gives the numbered names.
bool NextRecordName(const std::string& folder, const RecordNaming& naming, OutputFormat format,
                    std::string& currentFile, const RecordNameTemplate& nameTemplate = {});

// True when the folder lies on a CD or DVD: its file system (the longest mount point holding
// it) is iso9660 or udf, or is mounted from /dev/sr*. Reads /proc/self/mountinfo.
bool IsCdRomFolder(const std::string& folder);
// The same test over the given mountinfo text; folder must be absolute.
bool IsCdRomFolder(const std::string& folder, const std::string& mountinfoText);

// Mends what an earlier run left in folder: an encoder's output kept under its hidden second
// name takes its name again, and a WAV file that a recording of this program left unfinished
// gets lengths that describe its whole frames (other WAV files are left as they are). Returns the names of
// the WAV files repaired.
std::vector<std::string> RecoverOutputFolder(const std::string& folder);

// What the user is told when the stored output folder is not available; empty when it is.
std::string UnavailableFolderText(const AppSettingsData& s);

// The one message about repaired WAV files; empty when none was repaired.
std::string RepairedWavText(const std::vector<std::string>& repaired);
