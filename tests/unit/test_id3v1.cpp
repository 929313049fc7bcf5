// The ID3v1 block: building and reading fields, GB18030 text, the genre table, and saving in place
// into real MP3 files made by lame.
#include "player/Id3v1.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty vector, because
// the iterator sees end of stream at once.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates before writing, so copying under a name that was used before replaces that file's
// contents completely.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes exactly `width` bytes, zeros included, so comparisons also check the padding after the
// text and not only the text.
std::string field(const Id3v1Block& b, size_t offset, size_t width) {
    return std::string(reinterpret_cast<const char*>(b.data()) + offset, width);
}

// Starts from 128 zero bytes with the "TAG" marker, copies each text at its offset with no
// terminator, and sets the genre byte at 127. The tests use offsets 3 (title), 33 (artist), 63
// (album), 93 (year) and 97 (comment), each 30 bytes wide except the year's 4.
Id3v1Block blockWith(std::initializer_list<std::pair<size_t, std::string>> bytes, uint8_t genre) {
    Id3v1Block b{};
    std::memcpy(b.data(), "TAG", 3);
    for (const auto& [offset, text] : bytes)
        std::memcpy(b.data() + offset, text.data(), text.size());
    b[127] = genre;
    return b;
}

// "中文标题" as a Windows program in the GB2312 code page writes it.
const std::string kChineseGb = "\xD6\xD0\xCE\xC4\xB1\xEA\xCC\xE2";
const std::string kChineseUtf8 = "中文标题";

// Real MP3 files from lame, made once: one second of a tone without a tag.
class Id3v1Files : public ::testing::Test {
protected:
    // Runs once for the whole suite: sox makes a one-second 440 Hz stereo 16-bit WAV, lame encodes
    // it at 64 kbps, and every test copies these bytes. The last check makes sure lame wrote no
    // tag, so each later size test can expect exactly the untagged size plus 128.
    static void SetUpTestSuite() {
        dir = new TempDir("tessivox-id3");
        const ProcessOutput sox = runProcess({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16",
                                              dir->file("tone.wav"), "synth", "1", "sine", "440"});
        ASSERT_EQ(sox.exitCode, 0) << sox.output;
        const ProcessOutput lame =
            runProcess({"lame", "--silent", "-b", "64", dir->file("tone.wav"), dir->file("tone.mp3")});
        ASSERT_EQ(lame.exitCode, 0) << lame.output;
        untagged = readFile(dir->file("tone.mp3"));
        ASSERT_GT(untagged.size(), 1000u);
        ASSERT_NE(std::string(untagged.end() - 128, untagged.end() - 125), "TAG");
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Every file goes into the one shared folder, so a name used twice overwrites the earlier
    // file.
    std::string copy(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = dir->file(name);
        writeFile(path, bytes);
        return path;
    }
    // Drops the previous tail that WriteId3v1Block reports; only the test that checks that report
    // calls WriteId3v1Block directly.
    static Result save(const std::string& path, const Id3v1Fields& f) {
        Id3v1Block previous{};
        return WriteId3v1Block(path, BuildId3v1Block(f), previous);
    }
    static inline TempDir* dir = nullptr;
    static inline std::vector<uint8_t> untagged;
};

} // namespace

// Text fields are cut to 30 bytes and padded with zero bytes, but the year is cut to 4 and padded
// with spaces: "98" becomes "98  " and "19999" becomes "1999". The genre name must match the table
// exactly, so "blues" gives kNoGenre while "Blues" gives 0.
TEST(Id3v1Block, BuildsFieldsCutAndPadded) {
    struct Case {
        Id3v1Fields in;
        std::string title, year;
        uint8_t genre;
    };
    const std::string title31(31, 'x');
    const Case cases[] = {
        {{title31, "", "", "", "", ""}, std::string(30, 'x'), "    ", kNoGenre},
        {{"Song", "", "", "98", "", "Blues"}, std::string("Song") + std::string(26, '\0'), "98  ", 0},
        {{"", "", "", "19999", "", "Jpop"}, std::string(30, '\0'), "1999", 146},
        {{"", "", "", "2008", "", "blues"}, std::string(30, '\0'), "2008", kNoGenre},
        {{"", "", "", "", "", "Synthpop"}, std::string(30, '\0'), "    ", 147},
        {{"", "", "", "", "", "Not a genre"}, std::string(30, '\0'), "    ", kNoGenre},
    };
    for (const Case& c : cases) {
        const Id3v1Block b = BuildId3v1Block(c.in);
        EXPECT_EQ(field(b, 0, 3), "TAG");
        EXPECT_EQ(field(b, 3, 30), c.title) << c.in.title;
        EXPECT_EQ(field(b, 93, 4), c.year) << c.in.year;
        EXPECT_EQ(b[127], c.genre) << c.in.genre;
    }
}

// Each field ends at its first zero byte. The comment field therefore stops at byte 125 even
// though byte 126 holds a track number.
TEST(Id3v1Block, ReadsFieldsUpToTheirFirstZeroAndGenresInRange) {
    // A v1.1 tag: zero at byte 125 ends the comment, the track number sits at byte 126.
    Id3v1Block v11 = blockWith({{3, "Title"}, {33, "Artist"}, {63, "Album"}, {93, "1998"}, {97, "hello"}}, 0);
    v11[126] = 7;
    const Id3v1Fields f = ReadId3v1Fields(v11);
    EXPECT_EQ(f.title, "Title");
    EXPECT_EQ(f.artist, "Artist");
    EXPECT_EQ(f.album, "Album");
    EXPECT_EQ(f.year, "1998");
    EXPECT_EQ(f.comment, "hello");
    EXPECT_EQ(f.genre, "Blues");

    // Fields filling their whole width have no zero byte and stop at the width.
    const Id3v1Block full = blockWith({{3, std::string(30, 'T')}, {33, std::string(30, 'A')}}, 80);
    EXPECT_EQ(ReadId3v1Fields(full).title, std::string(30, 'T'));
    EXPECT_EQ(ReadId3v1Fields(full).artist, std::string(30, 'A'));
    EXPECT_EQ(ReadId3v1Fields(full).genre, "Folk");

    // 147 is the last index in the table. 148 and everything above it, 255 included, read as an
    // empty genre.
    for (int genre : {147, 148, 200, 254, 255})
        EXPECT_EQ(ReadId3v1Fields(blockWith({}, static_cast<uint8_t>(genre))).genre,
                  genre == 147 ? "Synthpop" : "")
            << genre;
}

// A comment shorter than 29 bytes leaves byte 126 zero, so a track number left from an older tag
// is not kept. A full 30-byte comment writes its last character into byte 126.
TEST(Id3v1Block, SavingAV11TagZeroesTheTrackUnlessTheCommentFillsTheField) {
    Id3v1Fields f;
    f.comment = "hello";
    EXPECT_EQ(BuildId3v1Block(f)[126], 0);
    f.comment = std::string(30, 'c');
    EXPECT_EQ(BuildId3v1Block(f)[126], 'c');
}

// The lookups must match the table's spelling exactly, so each expected string is compared as it
// stands.
TEST(Id3v1Block, GenreTableMatchesNamesBothWays) {
    EXPECT_STREQ(kGenreNames[0], "Blues");
    EXPECT_STREQ(kGenreNames[79], "Hard Rock");
    EXPECT_STREQ(kGenreNames[80], "Folk");
    EXPECT_STREQ(kGenreNames[67], "Psychadelic");
    EXPECT_STREQ(kGenreNames[125], "Dance Hall");
    EXPECT_STREQ(kGenreNames[127], "Drum & Bass");
    EXPECT_STREQ(kGenreNames[146], "Jpop");
    EXPECT_STREQ(kGenreNames[147], "Synthpop");
    // Every name maps back to its own index, so no name appears twice.
    for (int i = 0; i < kGenreCount; ++i)
        EXPECT_EQ(GenreIndex(kGenreNames[static_cast<size_t>(i)]), i) << kGenreNames[static_cast<size_t>(i)];
}

// Each character here takes two bytes in GB18030. If a title would end with half a character at
// the 30-byte limit, that whole character is dropped. For example, "a" plus 15 characters is 31
// bytes; keeping 30 would split the last character, so 29 bytes are stored and byte 30 stays zero.
TEST(Id3v1Block, ChineseTextIsGb18030AndNeverCutInsideACharacter) {
    // Written by a Windows tool in the GB2312 code page, read back as the program's text.
    EXPECT_EQ(ReadId3v1Fields(blockWith({{3, kChineseGb}}, kNoGenre)).title, kChineseUtf8);

    struct Case {
        std::string title;
        std::string storedBytes;
    };
    // Fifteen characters, 30 bytes: three times the title and its first three characters.
    const std::string fifteen = kChineseGb + kChineseGb + kChineseGb + kChineseGb.substr(0, 6);
    const std::string fifteenUtf8 = kChineseUtf8 + kChineseUtf8 + kChineseUtf8 + "中文标";
    const Case cases[] = {
        {kChineseUtf8, kChineseGb},
        {fifteenUtf8, fifteen},                           // 30 bytes: fits exactly
        {fifteenUtf8 + "题", fifteen},                    // 32 bytes: the 16th character goes
        {"a" + fifteenUtf8, "a" + fifteen.substr(0, 28)}, // 31 bytes: cut before byte 30's half
        {"abc€", "abc\xA2\xE3"},                          // beyond GB2312, inside GB18030
    };
    for (const Case& c : cases) {
        Id3v1Fields f;
        f.title = c.title;
        const Id3v1Block b = BuildId3v1Block(f);
        std::string stored = field(b, 3, 30);
        // Cuts the copied field at its first zero, at most 30 bytes, so the padding is not
        // compared with the expected bytes.
        stored.resize(strnlen(stored.c_str(), 30));
        EXPECT_EQ(stored, c.storedBytes) << c.title;
        // Reading back must give a prefix of the original text, so truncation only ever drops
        // whole characters.
        EXPECT_EQ(ReadId3v1Fields(b).title, c.title.substr(0, ReadId3v1Fields(b).title.size())) << c.title;
    }
    // A title another program cut in the middle of a character reads without the broken half.
    const std::string cutByOthers = std::string(29, 'a') + "\xD6";
    EXPECT_EQ(ReadId3v1Fields(blockWith({{3, cutByOthers}}, kNoGenre)).title, std::string(29, 'a'));
}

// Three cases: one save on a tagless file, two saves on a tagless file, and one save on a file
// that already has a tag. All three must end at exactly the untagged size plus 128, so a save
// replaces an existing tail instead of appending a second one. The genre "Rock" is stored as 17 at
// byte 127.
TEST_F(Id3v1Files, SaveAppendsOnceAndKeepsTheAudioBytes) {
    struct Case {
        const char* name;
        bool taggedBefore;
        int saves;
    };
    const Case cases[] = {{"fresh.mp3", false, 1}, {"twice.mp3", false, 2}, {"tagged.mp3", true, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> before = untagged;
        if (c.taggedBefore) {
            const Id3v1Block old = blockWith({{3, "Old title"}}, 3);
            before.insert(before.end(), old.begin(), old.end());
        }
        const std::string path = copy(c.name, before);
        Id3v1Fields f;
        f.title = "New";
        f.genre = "Rock";
        for (int i = 0; i < c.saves; ++i)
            ASSERT_TRUE(save(path, f)) << c.name;

        const std::vector<uint8_t> after = readFile(path);
        ASSERT_EQ(after.size(), untagged.size() + 128) << c.name;
        // The audio bytes before the tag are exactly the original ones.
        EXPECT_TRUE(std::equal(untagged.begin(), untagged.end(), after.begin())) << c.name;
        Id3v1Block tail{};
        std::copy(after.end() - 128, after.end(), tail.begin());
        EXPECT_EQ(ReadId3v1Fields(tail).title, "New") << c.name;
        EXPECT_EQ(tail[127], 17) << c.name;
    }
}

// `previous` receives the 128 bytes that were at the end of the file before it was overwritten,
// here the old tag exactly.
TEST_F(Id3v1Files, SaveReportsTheTailItFound) {
    std::vector<uint8_t> bytes = untagged;
    const Id3v1Block old = blockWith({{3, "Old title"}}, 3);
    bytes.insert(bytes.end(), old.begin(), old.end());
    const std::string path = copy("report.mp3", bytes);
    Id3v1Block previous{};
    ASSERT_TRUE(WriteId3v1Block(path, BuildId3v1Block({}), previous));
    EXPECT_EQ(previous, old);
}

// The file is only 6 bytes, so although it starts with "TAG" it cannot hold a 128-byte tag. The
// new block is appended after all 6 bytes: the bytes at offset 6 read "TAG" followed by the title
// "T".
TEST_F(Id3v1Files, FileShorterThanATagGetsTheBlockAppended) {
    const std::string path = copy("short.mp3", {'T', 'A', 'G', 1, 2, 3});
    ASSERT_TRUE(save(path, Id3v1Fields{"T", "", "", "", "", ""}));
    const std::vector<uint8_t> after = readFile(path);
    ASSERT_EQ(after.size(), 6u + 128u);
    EXPECT_EQ(std::string(after.begin(), after.begin() + 6), std::string("TAG\1\2\3"));
    EXPECT_EQ(std::string(after.begin() + 6, after.begin() + 10), "TAGT");
}

// A failed save must carry the system's error text: a file that does not exist is not created, a
// directory cannot be written as a file, and /dev/full refuses the write for lack of space.
TEST_F(Id3v1Files, WriteFailuresCarryTheSystemText) {
    struct Case {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {dir->file("missing.mp3"), "No such file"},
        {dir->path(), "Is a directory"},
        {"/dev/full", "No space left"},
    };
    for (const Case& c : cases) {
        const Result r = save(c.path, {});
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.message().find(c.error), std::string::npos) << r.message();
    }
}

// loadTagBuffer fills the buffer only for a file whose extension is ".mp3" in any letter case,
// that is at least 1000 bytes long and whose last 128 bytes start with the marker. In every other
// case, including the 928-byte file, the buffer ends up as all zeros.
TEST_F(Id3v1Files, TagBufferHoldsTheTailOfMp3FilesOfAtLeast1000Bytes) {
    const Id3v1Block tag = blockWith({{3, "Kept"}}, 1);
    std::vector<uint8_t> tagged = untagged;
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    std::vector<uint8_t> small(800, 0xFF);
    small.insert(small.end(), tag.begin(), tag.end());
    ASSERT_LT(small.size(), 1000u);

    struct Case {
        std::string path;
        bool filled;
    };
    const Case cases[] = {
        {copy("tagged.mp3", tagged), true}, {copy("UPPER.MP3", tagged), true},
        {copy("small.mp3", small), false},  {copy("tagged.wav", tagged), false},
        {dir->file("absent.mp3"), false},
    };
    for (const Case& c : cases) {
        TagBuffers buffers;
        // The buffer is preset to 7s so that a case which does not fill it shows it was cleared to
        // zeros, not left as it was.
        buffers.tagBuffer.fill(7);
        buffers.loadTagBuffer(c.path);
        EXPECT_EQ(HasTagMarker(buffers.tagBuffer), c.filled) << c.path;
        EXPECT_EQ(buffers.tagBuffer, c.filled ? tag : Id3v1Block{}) << c.path;
    }
}
