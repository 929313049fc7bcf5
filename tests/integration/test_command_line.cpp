// The program's command line, run as a process with no recorder running: each command line
// gives its exit status and the first line of its output; --help follows --lang and the locale.
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string program(const std::string& name = "velqoron") {
    const char* bin = std::getenv("TESSIVOX_BIN");
    return std::string(bin ? bin : ".") + "/" + name;
}

struct CommandLineCase {
    std::vector<std::string> args;
    std::string locale; // LANG
    int status;
    std::string firstLine; // its start
    std::string contains;  // somewhere in the output
};

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(CommandLine, StatusAndFirstLineOfEachCommandLine) {
    // A runtime folder of its own: no recorder listens there.
    TempDir runtime("tessivox-cli");
    const CommandLineCase cases[] = {
        {{"--help"}, "en_US.UTF-8", 0, "Usage: ", "--command <record|pause|stop|quit|state>"},
        {{"-h"}, "en_US.UTF-8", 0, "Usage: ", "Show this help and exit."},
        // In Chinese the toolkit's own words come from Qt's translations (qt6-translations-l10n).
        {{"--help"}, "zh_CN.UTF-8", 0, "用法：", "显示此帮助并退出。"},
        {{"--lang", "zh", "--help"}, "en_US.UTF-8", 0, "用法：", "显示此帮助并退出。"},
        {{"--help", "--lang", "en"}, "zh_CN.UTF-8", 0, "Usage: ", "Show this help and exit."},
        {{"--lang=en", "--help"}, "zh_CN.UTF-8", 0, "Usage: ", "Show this help and exit."},
        {{"--lang", "fr", "--help"}, "zh_CN.UTF-8", 2, "velqoron: unknown language 'fr'", ""},
        {{"--version"}, "en_US.UTF-8", 0, "velqoron " TESSIVOX_TEST_VERSION, ""},
        {{"--command", "state"}, "en_US.UTF-8", 1, "Tessivox is not running.", ""},
        {{"--command", "record"}, "zh_CN.UTF-8", 1, "Tessivox is not running.", ""},
        {{"--command"}, "en_US.UTF-8", 2, "velqoron: --command needs a word", "Try 'velqoron --help'"},
        {{"--command", "dance"}, "en_US.UTF-8", 2, "velqoron: unknown command 'dance'", ""},
        {{"--bogus"}, "en_US.UTF-8", 2, "velqoron: Unknown option 'bogus'.", "Try 'velqoron --help'"},
        {{"--lang", "fr"}, "en_US.UTF-8", 2, "velqoron: unknown language 'fr'", ""},
        {{"stray"}, "en_US.UTF-8", 2, "velqoron: unexpected argument 'stray'", ""},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<std::string> args{program()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown = "LANG=" + c.locale;
        for (const std::string& a : c.args)
            shown += " " + a;
        SCOPED_TRACE(shown);
        const ProcessOutput out =
            runProcess(args, {"XDG_RUNTIME_DIR=" + runtime.path(), "LANG=" + c.locale,
                              "LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(out.exitCode, c.status) << out.output;
        EXPECT_EQ(firstLine(out.output).rfind(c.firstLine, 0), 0u) << out.output;
        EXPECT_NE(out.output.find(c.contains), std::string::npos) << out.output;
    }
}

// The help names the formats each program records: the earlier edition has no OGG or FLAC.
TEST(CommandLine, HelpNamesTheFormatsTheProgramRecords) {
    TempDir runtime("tessivox-cli-help");
    const struct {
        const char* program;
        const char* lang;
        const char* formats;
    } cases[] = {
        {"velqoron", "en", "numbered WAV, MP3, OGG, WMA or FLAC files."},
        {"velqoron", "zh", "编号的 WAV、MP3、OGG、WMA 或 FLAC 文件。"},
        {"velqoron-classic", "en", "numbered WAV, MP3 or WMA files."},
        {"velqoron-classic", "zh", "编号的 WAV、MP3 或 WMA 文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " --lang " + c.lang);
        const ProcessOutput out =
            runProcess({program(c.program), "--lang", c.lang, "--help"},
                       {"XDG_RUNTIME_DIR=" + runtime.path(), "QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(out.exitCode, 0) << out.output;
        EXPECT_NE(out.output.find(c.formats), std::string::npos) << out.output;
    }
}

} // namespace
