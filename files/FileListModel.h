#pragma once
// The file list model: the audio files of the output folder with name, duration and date, the
// rows of the list's grid in one of six orders, and the row of the current file.
//
// Window thread only. A scan lets pending window events run before each file; it builds the new
// table aside and swaps it in at the end, so an event that runs meanwhile (a header click, a
// timer tick) sees the previous, complete table.
#include "config/AppSettings.h"
#include "platform/MediaInfo.h"
#include "session/RecorderState.h"
#include "session/UserPort.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

struct FileEntry {
    std::string path;     // output folder + "/" + name
    std::string name;     // the name as the folder listing gives it (bytes, not always UTF-8)
    std::string duration; // DurationText
    std::string date;     // DateText of stamp
    int32_t stamp = 0;    // modification time, local, packed as an MS-DOS date and time
    bool taken = false;   // scratch flag of FillList
};

// The listed kinds: the extension of any output format, in any letter case.
bool IsListedKind(const std::string& name);
// The extension with its dot ("" when the name has none), and that extension upper-cased.
std::string FileExtension(const std::string& name);
std::string UpperExtension(const std::string& name);
// The part after the last "/".
std::string FileNamePart(const std::string& path);
// The file: address of a local path, its bytes percent-encoded as they are, so that a name that
// is not UTF-8 reaches other programs unchanged.
std::string FileUri(const std::string& path);

// H:MM:SS of a length in seconds, the hours in full; the text kDurationUnreadable for a negative (unknown)
// length.
std::string DurationText(double seconds);
inline constexpr const char* kDurationUnreadable = QT_TRANSLATE_NOOP("FileListModel", "不可读");
// DD/MM/YYYY, three spaces, hh:mm:ss of a packed stamp.
std::string DateText(int32_t stamp);
// The local time of t packed as an MS-DOS date and time (2-second steps; 1980 to 2107).
int32_t PackDosStamp(std::time_t t);
// Text order of the list: ASCII letters compare as upper case, every other byte by its value.
int CompareListText(const std::string& a, const std::string& b);

class FileListModel {
public:
    static constexpr int kColumns = 3;
    using Row = std::array<std::string, kColumns>;

    FileListModel(AppSettingsData& settings, const RecorderStateData& state, MediaInfo& media,
                  UserPort& user);

    // Which names are listed; every format's extension unless an edition says otherwise.
    std::function<bool(const std::string& name)> isListed = IsListedKind;

    // What a scan does with a listed file under 50 bytes (an empty recording): the program's
    // own refreshes remove it; one for a change made by another program leaves it unlisted.
    enum class SmallFiles { Remove, Skip };
    void ScanFolder(SmallFiles small = SmallFiles::Remove);
    void FillList();
    // Busy cursor, scan, cursor back, fill.
    void RefreshFileList(SmallFiles small = SmallFiles::Remove);
    // True when the listed files are the folder's listed kinds as they are now (names and
    // stamps), so a refresh would change nothing.
    bool ListsFolderAsItIs() const;
    // A scan is under way (it lets window events run).
    bool scanning() const { return m_scanning; }
    // A click on the header of column 0, 1 or 2.
    void ToggleSort(int column);

    int ListCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<FileEntry>& entries() const { return m_entries; }
    // The file of grid row r (1 to ListCount); "" for any other row.
    std::string RowPath(int row) const;

    // The grid: row 0 is the header (its cells stay empty); rowCount() is 2 for an empty list.
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    const Row& cells(int row) const { return m_cells.at(static_cast<size_t>(row)); }
    // The selection the model set: top and bottom row (after a scan, row 1; after a fill, the
    // row of CurrentFile when it is listed).
    int selectionTop() const { return m_selectionTop; }
    int selectionBottom() const { return m_selectionBottom; }

    // Runs after every change of the grid's rows or of the selection the model set.
    std::function<void()> onGridChanged;

private:
    void
    forEachListedFile(const std::function<void(const std::string& name, const struct stat& st)>& visit) const;
    std::string durationOf(const std::string& path);

    AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    MediaInfo& m_media;
    UserPort& m_user;
    std::vector<FileEntry> m_entries;
    std::vector<std::string> m_rowPath; // index 0 unused
    std::vector<Row> m_cells;
    bool m_scanning = false;
    int m_selectionTop = 1;
    int m_selectionBottom = 1;
};
