// Output folder, next file name and the CD-ROM test, against real temporary folders.
#include "app/OutputFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixture that gives each test its own temporary folder; m_dir is that folder as a filesystem
// path.
class TempFolder : public ::testing::Test {
protected:
    // Stops the test before it touches the file system if the temporary folder came back without a
    // path.
    void SetUp() override { ASSERT_FALSE(m_tmp.path().empty()); }
    // Writes a single byte, so the name exists as a non-empty regular file.
    void touch(const std::string& name) const { std::ofstream(m_dir / name) << "x"; }

    TempDir m_tmp{"tessivox-folder"};
    // Initialised from m_tmp, so it relies on m_tmp being declared first.
    fs::path m_dir{m_tmp.path()};
};

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    // Saves the old value, and whether the variable existed at all, before overwriting it; each
    // call pushes one entry, even for a name set twice.
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? old : "", old != nullptr});
        ::setenv(name, value.c_str(), 1);
    }
    // Restores in reverse order, so a name set twice ends with the value it had before the first
    // set.
    ~EnvGuard() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            // Tells an unset variable apart from one set to an empty string, so the variable is
            // removed rather than left empty.
            if (it->had)
                ::setenv(it->name, it->value.c_str(), 1);
            else
                ::unsetenv(it->name);
        }
    }

private:
    struct Saved {
        // Only the pointer is stored, so the name must outlive the guard; every caller here passes
        // a string literal.
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

struct NameCase {
    const char* name;
    std::vector<std::string> files;
    OutputFormat format;
    const char* expected;
};

// Files record001 to record999 fill every three-digit number, so the next free number needs four
// digits.
TEST_F(TempFolder, NextFileName) {
    std::vector<std::string> upTo999;
    for (int n = 1; n <= 999; ++n)
        upTo999.push_back("record" + RecordNumberText(n) + ".mp3");
    const NameCase cases[] = {
        {"empty folder", {}, OutputFormat::Mp3, "record001.mp3"},
        {"numbers are shared by all formats",
         {"record001.wav", "record002.flac"},
         OutputFormat::Ogg,
         "record003.ogg"},
        {"gaps are filled", {"record001.mp3", "record003.mp3"}, OutputFormat::Wma, "record002.wma"},
        {"four digits after 999", upTo999, OutputFormat::Mp3, "record1000.mp3"},
        {"unpadded names do not block",
         {"record1.mp3", "record01.wav", "record001.txt"},
         OutputFormat::Wav,
         "record001.wav"},
        {"a folder of that name blocks", {"record001.flac/"}, OutputFormat::Flac, "record002.flac"},
    };
    // Each case rebuilds the folder from nothing, so names from an earlier case cannot block a
    // later one.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        for (const std::string& f : c.files) {
            // A trailing slash marks an entry that must be a folder rather than a file.
            if (f.back() == '/')
                fs::create_directory(m_dir / f);
            else
                touch(f);
        }
        AppSettingsData s;
        s.Folder = m_dir.string();
        s.Format = c.format;
        // Starts with a dummy value to show that NextRecordName replaces it with the full path
        // inside the folder.
        std::string current = "previous";
        ASSERT_TRUE(NextRecordName(s.Folder, StandardEdition().naming, s.Format, current));
        EXPECT_EQ(current, (m_dir / c.expected).string());
    }
}

// Numbers are zero-padded to three digits; wider numbers keep all their digits.
TEST(RecordNumber, Padding) {
    EXPECT_EQ(RecordNumberText(1), "001");
    EXPECT_EQ(RecordNumberText(42), "042");
    EXPECT_EQ(RecordNumberText(999), "999");
    EXPECT_EQ(RecordNumberText(100000), "100000");
}

TEST_F(TempFolder, ExistingFolderStays) {
    AppSettingsData s;
    s.Folder = m_dir.string();
    EXPECT_TRUE(EnsureOutputFolder(s));
    EXPECT_EQ(s.Folder, m_dir.string());
}

// Cases for the music folder: no user-dirs.dirs gives $HOME/Music; $HOME inside the quoted value
// is expanded; an absolute value is used as it stands; an escaped quote is unescaped; an unquoted
// relative value falls back to $HOME/Music.
TEST_F(TempFolder, MissingFolderBecomesTheMusicFolder) {
    struct Case {
        std::string userDirs; // empty: no user-dirs.dirs
        std::string expected;
    };
    const fs::path home = m_dir / "home";
    const Case cases[] = {
        {"", (home / "Music").string()},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n", (home / "Musik").string()},
        {"XDG_MUSIC_DIR=\"" + (m_dir / "abs").string() + "\"\n", (m_dir / "abs").string()},
        {"XDG_MUSIC_DIR=\"$HOME/My\\\"Songs\"\n", (home / "My\"Songs").string()},
        {"XDG_MUSIC_DIR=relative\n", (home / "Music").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes what the previous case created, so is_directory can only pass for a folder this
        // case made.
        fs::remove_all(home);
        fs::remove_all(m_dir / "cfg");
        fs::remove_all(m_dir / "abs");
        fs::create_directories(home);
        fs::create_directories(m_dir / "cfg");
        if (!c.userDirs.empty()) std::ofstream(m_dir / "cfg" / "user-dirs.dirs") << c.userDirs;
        // The guard lives inside the loop, so HOME and XDG_CONFIG_HOME are put back after every
        // case.
        EnvGuard env;
        env.set("HOME", home.string());
        env.set("XDG_CONFIG_HOME", (m_dir / "cfg").string());
        AppSettingsData s;
        s.Folder = (m_dir / "gone").string();
        const Result r = EnsureOutputFolder(s);
        EXPECT_TRUE(r) << r.message();
        EXPECT_EQ(s.Folder, c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

// HOME names a folder that does not exist and no user-dirs.dirs is written; the result must fail
// with a message naming Music under that home.
TEST_F(TempFolder, UncreatableMusicFolderReportsTheError) {
    EnvGuard env;
    env.set("HOME", (m_dir / "no" / "such" / "home").string());
    env.set("XDG_CONFIG_HOME", (m_dir / "cfg").string());
    AppSettingsData s;
    const Result r = EnsureOutputFolder(s);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message(), "Can not create " + (m_dir / "no" / "such" / "home" / "Music").string());
}

// Rows in /proc/self/mountinfo layout. Optional fields vary in number before the lone "-", which
// is followed by the file system type. \040 is the escape for a space in a mount point. Row 34
// mounts ext4 inside the iso9660 mount at /media/cd.
const char* const kMountinfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "30 22 0:25 / /media/cd rw - iso9660 /dev/loop3 ro\n"
                               "31 22 0:26 / /media/dvd rw shared:5 master:2 - udf /dev/loop4 ro\n"
                               "32 22 11:0 / /media/disc\\040one ro - vfat /dev/sr0 ro\n"
                               "33 22 8:2 / /media/cdext rw - ext4 /dev/sdb1 rw\n"
                               "34 30 8:3 / /media/cd/over rw - ext4 /dev/sdc1 rw\n";

TEST(CdRom, FileSystemOfTheFolder) {
    // The vfat row on /dev/sr0 is expected to count as a disc. A ".." step leading out of
    // /media/cd must not count, and an empty folder never counts.
    const std::pair<const char*, bool> cases[] = {
        {"/media/cd", true},         {"/media/cd/music/", true},
        {"/media/dvd/a", true},      {"/media/disc one/x", true},
        {"/media/cdext/x", false},   // a prefix of the name is no mount point
        {"/media/cd/over/x", false}, // a longer mount point inside the disc wins
        {"/home/u/Music", false},    {"/media/cd/../cdext", false},
        {"relative/path", false},    {"", false},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(IsCdRomFolder(folder, kMountinfo), expected) << folder;
}

// A later row for the same mount point hides the iso9660 row, so /media/cd is treated as ext4.
TEST(CdRom, LaterMountOnTheSamePointWins) {
    const std::string stacked = std::string(kMountinfo) + "40 22 8:9 / /media/cd rw - ext4 /dev/sdd1 rw\n";
    EXPECT_FALSE(IsCdRomFolder("/media/cd/x", stacked));
}

// The one-argument form reads the machine's own mount table instead of a given text.
TEST_F(TempFolder, RealMountTableIsReadable) {
    // The test folder lives on an ordinary file system.
    EXPECT_FALSE(IsCdRomFolder(m_dir.string()));
}

} // namespace
