// Finding the help page beside the program or in the installation's data folder, telling an
// installed program from one that runs from a folder of its own, and the settings file and
// restart that a program's own file gives it.
#include "app/DataPaths.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(DataFolders, ProgramFolderFirstThenNormalisedDataFolder) {
    struct Case {
        std::string programFolder, dataFromProgram;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"/usr/bin", "../share/velqoron", {"/usr/bin", "/usr/share/velqoron"}},
        {"/opt/t/bin/", "../share/velqoron/", {"/opt/t/bin", "/opt/t/share/velqoron"}},
        {"/tmp/root/usr/bin", "../share/velqoron", {"/tmp/root/usr/bin", "/tmp/root/usr/share/velqoron"}},
        {"/", "../share/velqoron", {"/", "/share/velqoron"}},
        {"/usr/bin", "", {"/usr/bin"}},
        {"", "../share/velqoron", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolders(c.programFolder, c.dataFromProgram), c.expected) << c.programFolder;
}

// A prefix with bin/ and share/velqoron/ as an installation lays them out, plus a build-tree
// style folder with the data beside the program.
class InstallLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        fs::create_directories(bin());
        fs::create_directories(share());
        fs::create_directories(own());
    }
    std::string bin() const { return m_root.file("prefix/bin"); }
    std::string share() const { return m_root.file("prefix/share/velqoron"); }
    std::string own() const { return m_root.file("build/bin"); }
    static void write(const std::string& path) { std::ofstream(path) << "<html></html>"; }

    TempDir m_root{"tessivox-datapaths"};
};

TEST_F(InstallLayout, HelpPageBesideTheProgramWinsOverTheInstalledOne) {
    write(share() + "/velqoron.html");
    write(bin() + "/velqoron.html");
    EXPECT_EQ(FindDataFile(bin(), "velqoron.html", "../share/velqoron"), bin() + "/velqoron.html");
}

TEST_F(InstallLayout, InstalledHelpPageIsFoundFromTheProgramFolder) {
    write(share() + "/velqoron.html");
    EXPECT_EQ(FindDataFile(bin(), "velqoron.html", "../share/velqoron"), share() + "/velqoron.html");
    // A build tree has no share/ next to bin/: only the page beside the program counts.
    EXPECT_EQ(FindDataFile(own(), "velqoron.html", "../share/velqoron"), "");
    write(own() + "/velqoron.html");
    EXPECT_EQ(FindDataFile(own(), "velqoron.html", "../share/velqoron"), own() + "/velqoron.html");
}

TEST_F(InstallLayout, MissingOrNonFileDataIsNotFound) {
    fs::create_directories(bin() + "/velqoron.html"); // a folder of that name is not the page
    EXPECT_EQ(FindDataFile(bin(), "velqoron.html", "../share/velqoron"), "");
    EXPECT_EQ(FindDataFile(bin(), "", "../share/velqoron"), "");
    EXPECT_EQ(FindDataFile("", "velqoron.html", "../share/velqoron"), "");
}

TEST_F(InstallLayout, InstalledProgramIsTheConfiguredFolderOrHasTheDataFolderNextToIt) {
    fs::create_directories(m_root.file("elsewhere/bin"));
    fs::create_symlink(bin(), m_root.file("bin-link"));
    struct Case {
        std::string programFolder, installedFolder;
        bool installed;
    };
    const std::vector<Case> cases{
        {bin(), "/nonexistent/bin", true},  // unpacked or installed elsewhere
        {own(), "/nonexistent/bin", false}, // build tree
        {own(), own() + "/", true},         // the configured folder itself
        {m_root.file("elsewhere/bin"), m_root.file("bin-link"), false},
        {bin(), m_root.file("bin-link"), true}, // the same folder under a link
        {m_root.file("elsewhere/bin/../../build/bin"), own(), true},
        {"", own(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstalledProgram(c.programFolder, c.installedFolder, "../share/velqoron"), c.installed)
            << c.programFolder << " vs " << c.installedFolder;
}

TEST_F(InstallLayout, DataFolderCheckNeedsAFolder) {
    fs::remove_all(m_root.file("prefix/share"));
    fs::create_directories(m_root.file("prefix/share"));
    write(share()); // a file named like the data folder
    EXPECT_FALSE(IsInstalledProgram(bin(), "/nonexistent/bin", "../share/velqoron"));
    EXPECT_FALSE(IsInstalledProgram(bin(), "/nonexistent/bin", ""));
}

// A renamed copy goes by its own name wherever it lies; an installed one keeps its settings
// under the configuration home, and so does one in a folder it cannot write.
TEST_F(InstallLayout, ProgramFileNamesItsSettingsFileAndItsRestart) {
    const std::string cfg = m_root.file("cfg");
    ScopedEnv configHome("XDG_CONFIG_HOME", cfg);
    fs::create_directories(m_root.file("ro"));
    ::chmod(m_root.file("ro").c_str(), 0555);
    write(own() + "/velqoron.ini"); // the original's settings beside a renamed copy
    struct Case {
        std::string program, settings;
    };
    const std::vector<Case> cases{
        {own() + "/velqoron", own() + "/velqoron.ini"}, {own() + "/myrec", own() + "/myrec.ini"},
        {own() + "/myrec.bin", own() + "/myrec.ini"},   {m_root.file("ro/myrec"), cfg + "/myrec/myrec.ini"},
        {bin() + "/myrec", cfg + "/myrec/myrec.ini"},   {bin() + "/velqoron", cfg + "/velqoron/velqoron.ini"},
        {"", cfg + "/velqoron/velqoron.ini"}, // the program file could not be read
    };
    for (const Case& c : cases) {
        const ProgramFile program = ProgramFileAt(c.program);
        EXPECT_EQ(program.path, c.program) << "restarts what runs";
        const SettingsLocation at = SettingsLocationOf(program, "/nonexistent/bin", "../share/velqoron");
        EXPECT_EQ(at.readPath, c.settings) << c.program;
        EXPECT_EQ(at.writePath, c.settings) << c.program;
    }
    ::chmod(m_root.file("ro").c_str(), 0755);
}

} // namespace
