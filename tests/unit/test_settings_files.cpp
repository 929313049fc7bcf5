// Settings files as users leave them: byte-order marks, repeated sections, read-only program
// folders. Over real files in a temporary folder.
#include "app/OutputFolder.h"
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "config/SettingsLocation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

struct IniCase {
    const char* name;
    std::string before;   // the file as found
    std::string readName; // [Folder] Name as read ("?" when missing)
    std::string after;    // the file after writing [Folder] Name=/new
};

const IniCase kIniCases[] = {
    {"BomBeforeTheFirstSection", kBom + "[Folder]\nName=/home/u/Rec\n", "/home/u/Rec",
     kBom + "[Folder]\nName=/new\n"},
    {"BomWithWindowsLineEnds", kBom + "[Folder]\r\nName=/home/u/Rec\r\n", "/home/u/Rec",
     kBom + "[Folder]\r\nName=/new\r\n"},
    {"NoBomStaysWithout", "[Folder]\nName=/a\n", "/a", "[Folder]\nName=/new\n"},
    {"RepeatedSectionReadsAndWritesTheFirst", "[Folder]\nName=/first\n[Other]\nx=1\n[folder]\nName=/second\n",
     "/first", "[Folder]\nName=/new\n[Other]\nx=1\n[folder]\nName=/second\n"},
    {"KeyOnlyInTheRepeatJoinsTheFirst", "[Folder]\n[Folder]\nName=/second\n", "?",
     "[Folder]\nName=/new\n[Folder]\nName=/second\n"},
    // What an earlier save made of a file with a mark: the user's section comes first again.
    {"BomAndAnAppendedCopy", kBom + "[Folder]\nName=/mine\n[Settings]\nSort=2\n[Folder]\nName=/music\n",
     "/mine", kBom + "[Folder]\nName=/new\n[Settings]\nSort=2\n[Folder]\nName=/music\n"},
};

class IniFileTable : public testing::TestWithParam<IniCase> {
protected:
    TempDir m_dir{"tessivox-ini"};
};

TEST_P(IniFileTable, ReadsAndWritesBack) {
    const IniCase& c = GetParam();
    const std::string path = m_dir.file("velqoron.ini");
    writeFile(path, c.before);
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Folder", "Name", "?"), c.readName);
    ASSERT_TRUE(ini.writeString("Folder", "Name", "/new"));
    EXPECT_EQ(readFile(path), c.after);
    EXPECT_EQ(IniFile(path).readString("folder", "name", "?"), "/new");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniFileTable, testing::ValuesIn(kIniCases),
                         [](const testing::TestParamInfo<IniCase>& caseInfo) { return caseInfo.param.name; });

// Whole loads and saves over a file with a mark: the folder survives any number of saves and the
// file keeps one [Folder] section and its mark.
TEST(SettingsWithBom, FolderSurvivesRepeatedSaves) {
    TempDir dir("tessivox-ini");
    const std::string path = dir.file("velqoron.ini");
    writeFile(path, kBom + "[Folder]\r\nName=/home/u/My Recordings\r\n[WAV Settings]\r\nWav=1\r\n"
                           "[MP3 Settings]\r\nMP3=0\r\n");
    for (int round = 0; round < 3; ++round) {
        AppSettingsData s;
        LoadSettings(s, path);
        ASSERT_EQ(s.Folder, "/home/u/My Recordings");
        ASSERT_EQ(s.Format, OutputFormat::Wav);
        std::string error;
        ASSERT_TRUE(SaveSettings(s, path, error)) << error;
    }
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind(kBom + "[Folder]\r\n", 0), 0u);
    EXPECT_EQ(countOf(text, "[Folder]"), 1u) << text;
    EXPECT_EQ(countOf(text, kBom), 1u);
}

// An output folder is read back exactly as it was saved, whatever blanks or quotes its name has
// at either end, through two starts of the program.
TEST(SettingsFolderNames, ReadBackExactly) {
    TempDir dir("tessivox-ini");
    const std::string path = dir.file("velqoron.ini");
    for (const std::string folder : {"/rec/ leading", "/rec/trailing ", "\"/rec/quoted\"", "'/rec/single'",
                                     "/rec/\"inner\" quotes", "\t/rec/tab", "/plain", "\"", "\"\""}) {
        SCOPED_TRACE(folder);
        AppSettingsData s;
        s.Folder = folder;
        std::string error;
        ASSERT_TRUE(SaveSettings(s, path, error)) << error;
        AppSettingsData read;
        LoadSettings(read, path);
        EXPECT_EQ(read.Folder, folder) << readFile(path);
        ASSERT_TRUE(SaveSettings(read, path, error)) << error;
        AppSettingsData again;
        LoadSettings(again, path);
        EXPECT_EQ(again.Folder, folder);
    }
}

// A stored folder that does not exist at the start (a disk that is not plugged in) is not
// replaced for good: the recordings go to the music folder, the user is told, and the stored
// folder is saved again, unless another folder was chosen meanwhile.
TEST(SettingsFolderNames, UnavailableFolderStaysTheChoice) {
    TempDir dir("tessivox-ini");
    ScopedEnv home("HOME", dir.file("home"));
    ScopedEnv config("XDG_CONFIG_HOME", dir.file("cfg"));
    fs::create_directories(dir.file("home"));
    const std::string unplugged = dir.file("usb disk ");
    const SettingsLocation at{dir.file("velqoron.ini"), dir.file("velqoron.ini")};
    for (const bool chooseAnother : {false, true}) {
        SCOPED_TRACE(chooseAnother);
        AppSettingsData s;
        s.Folder = unplugged;
        std::string error;
        ASSERT_TRUE(SaveSettings(s, at, error)) << error;

        AppSettingsData started;
        LoadSettings(started, at.readPath);
        ASSERT_EQ(started.Folder, unplugged);
        ASSERT_TRUE(EnsureOutputFolder(started));
        EXPECT_EQ(started.Folder, dir.file("home") + "/Music");
        EXPECT_EQ(UnavailableFolderText(started), "The output folder " + unplugged +
                                                      " is not available; recordings go to " +
                                                      started.Folder + " until it is back");
        if (chooseAnother) started.Folder = dir.path();
        ASSERT_TRUE(SaveSettings(started, at, error)) << error;

        AppSettingsData next;
        LoadSettings(next, at.readPath);
        EXPECT_EQ(next.Folder, chooseAnother ? dir.path() : unplugged);
    }
}

// Saving every key writes the file once, as a whole: a temporary file renamed over it. A large
// file (comments a user keeps) is then not rewritten and flushed once per key at quit.
TEST(SettingsSave, WritesTheFileOnceWhateverItsSize) {
    TempDir dir("tessivox-ini");
    const std::string path = dir.file("velqoron.ini");
    const std::string comments = "; " + std::string(3 * 1024 * 1024, 'c') + "\n";
    writeFile(path, comments + "[Folder]\nName=/old\n");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);

    AppSettingsData s;
    s.Folder = "/new";
    std::string error;
    ASSERT_TRUE(SaveSettings(s, path, error)) << error;

    int replaced = 0, written = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if ((event->mask & IN_MOVED_TO) && std::string(event->name) == "velqoron.ini") ++replaced;
            if (event->mask & IN_CLOSE_WRITE) ++written;
            p += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(written, 1);
    const std::string text = readFile(path);
    EXPECT_EQ(text.rfind(comments + "[Folder]\nName=/new\n", 0), 0u);
    AppSettingsData read;
    LoadSettings(read, path);
    EXPECT_EQ(read.Folder, "/new");
}

struct PlacesCase {
    const char* name;
    SettingsFacts facts;
    SettingsPlace read;
    SettingsPlace write;
};

constexpr auto kBeside = SettingsPlace::BesideProgram;
constexpr auto kHome = SettingsPlace::ConfigHome;

const PlacesCase kPlacesCases[] = {
    {"FreshWritableFolder", {false, true, false, false}, kBeside, kBeside},
    {"FreshReadOnlyFolder", {false, false, false, false}, kHome, kHome},
    {"WritableBesideWinsOverAnOlderHomeCopy", {true, true, true, false}, kBeside, kBeside},
    {"NewerHomeCopyIsReadButBesideIsWritten", {true, true, true, true}, kHome, kBeside},
    {"ReadOnlyBesideIsReadWhileHomeIsOlder", {true, false, true, false}, kBeside, kHome},
    {"ReadOnlyBesideWithoutHomeCopy", {true, false, false, false}, kBeside, kHome},
    {"ReadOnlyBesideAfterASaveToHome", {true, false, true, true}, kHome, kHome},
    {"OnlyTheHomeCopy", {false, false, true, true}, kHome, kHome},
};

TEST(SettingsPlaces, Table) {
    for (const PlacesCase& c : kPlacesCases) {
        const SettingsPlaces places = ChooseSettingsPlaces(c.facts);
        EXPECT_EQ(places.read, c.read) << c.name;
        EXPECT_EQ(places.write, c.write) << c.name;
    }
}

void setModified(const std::string& path, time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

// A read-only program folder over several starts: the user's file is read, saves go to the
// configuration home, the saved copy is read next time, and a later hand edit of the program's
// file wins again.
TEST(SettingsLocationFiles, ReadOnlyProgramFolderAcrossStarts) {
    TempDir dir("tessivox-ini");
    const std::string program = dir.file("bin");
    fs::create_directory(program);
    const std::string beside = program + "/velqoron.ini";
    const std::string home = dir.file("cfg") + "/velqoron/velqoron.ini";
    ScopedEnv configHome("XDG_CONFIG_HOME", dir.file("cfg"));
    writeFile(beside, "; mine\n[Folder]\nName=/srv/rec\n");
    setModified(beside, 1'000'000);
    ::chmod(beside.c_str(), 0444);
    ::chmod(program.c_str(), 0555);

    SettingsLocation at = ChooseSettingsLocation(program, "velqoron");
    EXPECT_EQ(at.readPath, beside);
    EXPECT_EQ(at.writePath, home);
    AppSettingsData s;
    LoadSettings(s, at.readPath);
    EXPECT_EQ(s.Folder, "/srv/rec");
    s.Mp3BitRate = 192;
    std::string error;
    ASSERT_TRUE(SaveSettings(s, at, error)) << error;
    EXPECT_EQ(readFile(home).rfind("; mine\n[Folder]\nName=/srv/rec\n", 0), 0u) << readFile(home);

    at = ChooseSettingsLocation(program, "velqoron"); // the next start
    EXPECT_EQ(at.readPath, home);
    AppSettingsData next;
    LoadSettings(next, at.readPath);
    EXPECT_EQ(next.Mp3BitRate, 192);
    EXPECT_EQ(next.Folder, "/srv/rec");

    setModified(beside, time(nullptr) + 3600); // edited by hand after the save
    at = ChooseSettingsLocation(program, "velqoron");
    EXPECT_EQ(at.readPath, beside);
    EXPECT_EQ(at.writePath, home);

    ::chmod(program.c_str(), 0755);
    ::chmod(beside.c_str(), 0644);
    at = ChooseSettingsLocation(program, "velqoron"); // writable again: all beside the program
    EXPECT_EQ(at.readPath, beside);
    EXPECT_EQ(at.writePath, beside);
}

TEST(SettingsLocationFiles, SettingsNameTakenByAFolderSavesToTheHome) {
    TempDir dir("tessivox-ini");
    ScopedEnv configHome("XDG_CONFIG_HOME", dir.file("cfg"));
    fs::create_directory(dir.file("velqoron.ini"));
    const SettingsLocation at = ChooseSettingsLocation(dir.path(), "velqoron");
    EXPECT_EQ(at.writePath, dir.file("cfg") + "/velqoron/velqoron.ini");
    EXPECT_EQ(at.readPath, at.writePath);
    std::string error;
    EXPECT_TRUE(SaveSettings(AppSettingsData{}, at, error)) << error;
}

} // namespace
