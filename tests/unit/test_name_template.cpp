// Name templates: which templates are refused as typed, and the names they give in a real
// folder (fields, the lowest free number over every format, "-2" for a taken name, and the
// numbered names for a template that cannot make names).
#include "app/NameTemplate.h"
#include "app/OutputFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Date, time and source are given already formatted, so the expected names can be written out
// literally.
const NameFields kFields{"2026-12-14", "20-05-09", "USB Mic"};

// A null result means the template is accepted; otherwise the result is the problem text. The
// length check leaves 12 bytes of room and counts "{n}" as six: 243 plain bytes pass, 244 fail,
// and 237 bytes plus "{n}" pass while 238 plus "{n}" fail. A slash is reported before any field
// problem, and the empty template is accepted.
TEST(NameTemplateCheck, RefusedAndAcceptedTemplates) {
    struct Case {
        std::string text;
        const char* problem; // the English of the problem, or nullptr
    };
    const std::string longest(255 - 12, 'a'); // room for "-100000" and ".flac"
    const Case cases[] = {
        {"", nullptr},
        {"{date}_{time}", nullptr},
        {"lecture-{n}", nullptr},
        {"{source} {date} {n}", nullptr},
        {"讲座 {date}", nullptr},
        {".{n}", nullptr},
        {longest, nullptr},
        {longest + "a", "名称太长"},
        {std::string(255 - 12 - 6, 'a') + "{n}", nullptr},
        {std::string(255 - 12 - 5, 'a') + "{n}", "名称太长"},
        {"a/b", "名称中不能有 /"},
        {"{date}/{n}", "名称中不能有 /"},
        {"a:b", "名称中不能有 \\ : * ? \" < > | 或控制字符"},
        {"what?", "名称中不能有 \\ : * ? \" < > | 或控制字符"},
        {"a\\b", "名称中不能有 \\ : * ? \" < > | 或控制字符"},
        {"tab\there", "名称中不能有 \\ : * ? \" < > | 或控制字符"},
        {"a|b<c>", "名称中不能有 \\ : * ? \" < > | 或控制字符"},
        {"{day}", "只能使用字段 {date}、{time}、{n} 和 {source}"},
        {"{N}", "只能使用字段 {date}、{time}、{n} 和 {source}"},
        {"{}", "只能使用字段 {date}、{time}、{n} 和 {source}"},
        {"{date", "花括号不成对"},
        {"date}", "花括号不成对"},
        {"{{n}}", "花括号不成对"},
        {"{n}{", "花括号不成对"},
        {".", "名称不能只由点组成"},
        {"..", "名称不能只由点组成"},
        {"lecture ", "名称不能以空格或点结尾"},
        {"{n}.", "名称不能以空格或点结尾"},
        {" ", "名称不能以空格或点结尾"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* problem = nameTemplateProblem(c.text);
        if (!c.problem)
            EXPECT_EQ(problem, nullptr) << problem;
        else
            EXPECT_STREQ(problem, c.problem);
    }
}

// Date and time come out zero-padded with dashes. In the source, "/", ":" and quotes become "_",
// trailing spaces and dots are removed, a result with nothing left becomes "source", and a long
// name is cut only between whole UTF-8 characters.
TEST(NameTemplateFields, SourceIsMadeFitForAName) {
    const QDateTime when(QDate(2026, 3, 4), QTime(7, 8, 9));
    struct Case {
        std::string source, expected;
    };
    const Case cases[] = {
        {"Built-in Audio Analog Stereo", "Built-in Audio Analog Stereo"},
        {"Monitor of A/B: \"Speakers\"", "Monitor of A_B_ _Speakers_"},
        {"trailing. . ", "trailing"},
        {"...", "source"},
        {"", "source"},
        {std::string(60, 'x') + "麦克风", std::string(60, 'x') + "麦"}, // never cut inside a character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const NameFields f = nameFieldsAt(when, c.source);
        EXPECT_EQ(f.date, "2026-03-04");
        EXPECT_EQ(f.time, "07-08-09");
        EXPECT_EQ(f.source, c.expected);
    }
}

class TemplateFolder : public ::testing::Test {
protected:
    // Empties and recreates the folder for each case, so files left by one case cannot affect the
    // next.
    void fill(const std::vector<std::string>& files) {
        fs::remove_all(m_dir);
        fs::create_directory(m_dir);
        for (const std::string& f : files)
            std::ofstream(m_dir / f) << "x";
    }
    TempDir m_tmp{"tessivox-template"};
    fs::path m_dir{m_tmp.path()};
};

// {n} is three digits and takes the lowest number not used by any audio format, while files with
// other extensions are ignored. A name that is already taken gets the lowest free suffix from "-2"
// on. A template that would be refused, or an empty one, falls back to numbered "record" names.
TEST_F(TemplateFolder, TemplatesGiveNames) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> files;
        OutputFormat format;
        std::string expected;
    };
    const Case cases[] = {
        {"date and time", "{date}_{time}", {}, OutputFormat::Mp3, "2026-12-14_20-05-09.mp3"},
        {"source", "{source} {n}", {}, OutputFormat::Wav, "USB Mic 001.wav"},
        {"lowest free number",
         "lecture-{n}",
         {"lecture-001.mp3", "lecture-003.ogg"},
         OutputFormat::Flac,
         "lecture-002.flac"},
        {"a number is taken by any format",
         "lecture-{n}",
         {"lecture-001.wav", "lecture-002.wma"},
         OutputFormat::Mp3,
         "lecture-003.mp3"},
        {"other extensions do not take a number",
         "lecture-{n}",
         {"lecture-001.txt"},
         OutputFormat::Mp3,
         "lecture-001.mp3"},
        {"numbered names do not block a template",
         "lecture-{n}",
         {"record001.mp3"},
         OutputFormat::Mp3,
         "lecture-001.mp3"},
        {"a taken name gets -2", "{date}", {"2026-12-14.mp3"}, OutputFormat::Mp3, "2026-12-14-2.mp3"},
        {"taken in another format", "{date}", {"2026-12-14.flac"}, OutputFormat::Wav, "2026-12-14-2.wav"},
        {"then -3", "talk", {"talk.ogg", "talk-2.wav"}, OutputFormat::Ogg, "talk-3.ogg"},
        {"a gap is filled", "talk", {"talk.ogg", "talk-3.wav"}, OutputFormat::Ogg, "talk-2.ogg"},
        {"refused characters: numbered", "a:{n}", {"record001.wav"}, OutputFormat::Mp3, "record002.mp3"},
        {"unknown field: numbered", "{day}", {}, OutputFormat::Mp3, "record001.mp3"},
        {"a slash: numbered, never a sub-folder", "sub/{n}", {}, OutputFormat::Mp3, "record001.mp3"},
        {"unmatched brace: numbered", "{n", {}, OutputFormat::Mp3, "record001.mp3"},
        {"empty: numbered", "", {"record001.mp3"}, OutputFormat::Wav, "record002.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.files);
        // Set to a value no case expects, so the check shows the call replaced it with the full
        // path of the new name.
        std::string current = "previous";
        ASSERT_TRUE(NextRecordName(m_dir.string(), StandardEdition().naming, c.format, current,
                                   RecordNameTemplate{c.text, kFields}));
        EXPECT_EQ(current, (m_dir / c.expected).string());
    }
}

} // namespace
