#include "files/FileListModel.h"

#include "engine/OutputFormats.h"
#include "session/ClockParts.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kSmallestRecording = 50; // a listed file below this size is an empty recording

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

std::string twoDigits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

uint8_t upperAscii(uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

} // namespace

std::string FileNamePart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileUri(const std::string& path) {
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string FileExtension(const std::string& name) {
    const std::string base = FileNamePart(name);
    const auto dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot);
}

std::string UpperExtension(const std::string& name) {
    std::string ext = FileExtension(name);
    for (char& c : ext)
        c = static_cast<char>(upperAscii(static_cast<uint8_t>(c)));
    return ext;
}

bool IsListedKind(const std::string& name) {
    return FormatRowOfFile(name) != nullptr;
}

int CompareListText(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = upperAscii(static_cast<uint8_t>(a[i]));
        const uint8_t y = upperAscii(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string DurationText(double t) {
    if (!(t >= 0)) return QCoreApplication::translate("FileListModel", kDurationUnreadable).toStdString();
    // Any length shows its real hours, up to a trillion (beyond that, a damaged length).
    const ClockParts p = SplitClock(std::min(t, 3.6e15), 1); // seconds rounded, halves to even
    return std::to_string(p.hours) + ":" + twoDigits(static_cast<unsigned>(p.minutes)) + ":" +
           twoDigits(static_cast<unsigned>(p.seconds));
}

std::string DateText(int32_t stamp) {
    const auto u = static_cast<uint32_t>(stamp);
    const unsigned year = 1980 + ((u >> 25) & 0x7F);
    const unsigned month = (u >> 21) & 0x0F;
    const unsigned day = (u >> 16) & 0x1F;
    const unsigned hour = (u >> 11) & 0x1F;
    const unsigned minute = (u >> 5) & 0x3F;
    const unsigned second = (u & 0x1F) * 2;
    return twoDigits(day) + "/" + twoDigits(month) + "/" + std::to_string(year) + "   " + twoDigits(hour) +
           ":" + twoDigits(minute) + ":" + twoDigits(second);
}

int32_t PackDosStamp(std::time_t t) {
    std::tm lt{};
    if (!::localtime_r(&t, &lt)) return 0;
    const int year = lt.tm_year + 1900;
    // The packed format holds the years 1980 to 2107; earlier and later times take its ends.
    if (year < 1980) return static_cast<int32_t>((1u << 21) | (1u << 16));
    if (year > 2107) return static_cast<int32_t>(0xFF9FBF7Du);
    const uint32_t packed =
        (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(lt.tm_mon + 1) << 21) |
        (static_cast<uint32_t>(lt.tm_mday) << 16) | (static_cast<uint32_t>(lt.tm_hour) << 11) |
        (static_cast<uint32_t>(lt.tm_min) << 5) | static_cast<uint32_t>(std::min(lt.tm_sec, 59) / 2);
    return static_cast<int32_t>(packed);
}

FileListModel::FileListModel(AppSettingsData& settings, const RecorderStateData& state, MediaInfo& media,
                             UserPort& user)
    : m_settings(settings), m_state(state), m_media(media), m_user(user), m_rowPath(1), m_cells(2) {}

std::string FileListModel::RowPath(int row) const {
    if (row < 1 || row >= static_cast<int>(m_rowPath.size())) return {};
    return m_rowPath[static_cast<size_t>(row)];
}

std::string FileListModel::durationOf(const std::string& path) {
    return DurationText(m_media.lengthSeconds(path));
}

void FileListModel::forEachListedFile(
    const std::function<void(const std::string& name, const struct stat& st)>& visit) const {
    const std::string folder = m_settings.Folder;
    std::unique_ptr<DIR, DirCloser> dir(folder.empty() ? nullptr : ::opendir(folder.c_str()));
    // A folder that cannot be read gives an empty list.
    while (dir) {
        const dirent* e = ::readdir(dir.get());
        if (!e) break;
        const std::string name = e->d_name;
        // Hidden files (a leading dot), "." and ".." are not listed.
        if (name.empty() || name[0] == '.' || !isListed(name)) continue;
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        visit(name, st);
    }
}

void FileListModel::ScanFolder(SmallFiles small) {
    const std::string folder = m_settings.Folder;
    std::vector<FileEntry> table;
    // While a recording runs or an encoder still completes a file, a small file may be one whose
    // encoder has not written its first frames yet (the next part of a split recording): empty
    // recordings are removed only by a scan when none is in the making.
    const bool filesInTheMaking = m_state.Recording || m_state.Completing;
    m_scanning = true;
    forEachListedFile([&](const std::string& name, const struct stat& st) {
        const std::string path = folder + "/" + name;
        if (st.st_size < kSmallestRecording && !filesInTheMaking) {
            // A file another program is still writing may be this small for a moment: only the
            // program's own refreshes remove small files.
            if (small == SmallFiles::Skip || ::unlink(path.c_str()) == 0) return;
        }
        m_user.processEvents();
        FileEntry entry;
        entry.path = path;
        entry.name = name;
        entry.stamp = PackDosStamp(st.st_mtime);
        entry.duration = durationOf(path);
        entry.date = DateText(entry.stamp);
        table.push_back(std::move(entry));
    });
    m_scanning = false;
    m_entries = std::move(table);
    m_rowPath.assign(m_entries.size() + 1, std::string());
    m_cells.assign(m_entries.empty() ? 2 : m_entries.size() + 1, Row{});
    m_selectionTop = m_selectionBottom = 1;
    if (onGridChanged) onGridChanged();
}

bool FileListModel::ListsFolderAsItIs() const {
    std::vector<std::pair<std::string, int32_t>> onDisk, listed;
    forEachListedFile([&](const std::string& name, const struct stat& st) {
        if (st.st_size >= kSmallestRecording) onDisk.emplace_back(name, PackDosStamp(st.st_mtime));
    });
    for (const FileEntry& e : m_entries)
        listed.emplace_back(e.name, e.stamp);
    std::sort(onDisk.begin(), onDisk.end());
    std::sort(listed.begin(), listed.end());
    return onDisk == listed;
}

void FileListModel::FillList() {
    const int order = m_settings.SortOrder;
    if (order < 1 || order > 6) return;
    const int count = ListCount();
    const bool descending = order % 2 == 0;
    for (auto& e : m_entries)
        e.taken = false;
    for (int pass = 1; pass <= count; ++pass) {
        // Repeated maximum: the first of equal greatest keys wins.
        FileEntry* best = nullptr;
        for (auto& e : m_entries) {
            if (e.taken) continue;
            bool greater;
            if (order <= 2)
                greater = CompareListText(e.name, best ? best->name : std::string()) > 0;
            else if (order <= 4)
                greater = CompareListText(e.duration, best ? best->duration : std::string()) > 0;
            else
                greater = e.stamp > (best ? best->stamp : 0);
            if (greater) best = &e;
        }
        // Only keys no greater than the empty key remain (a stamp of 2044 or later is negative):
        // they still get their rows, in scan order.
        for (auto& e : m_entries)
            if (!best && !e.taken) best = &e;
        best->taken = true;
        const int row = descending ? pass : count + 1 - pass;
        m_rowPath[static_cast<size_t>(row)] = best->path;
        m_cells[static_cast<size_t>(row)] = {"        " + best->name, "    " + best->duration,
                                             " " + best->date};
        if (best->path == m_state.CurrentFile) m_selectionTop = m_selectionBottom = row;
    }
    if (onGridChanged) onGridChanged();
}

void FileListModel::RefreshFileList(SmallFiles small) {
    m_user.setBusyCursor(true);
    ScanFolder(small);
    m_user.setBusyCursor(false);
    FillList();
}

void FileListModel::ToggleSort(int column) {
    if (column < 0 || column > 2) return;
    m_settings.SortOrder = (m_settings.SortOrder == 2 * column + 1) ? 2 * column + 2 : 2 * column + 1;
}
