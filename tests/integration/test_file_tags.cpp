// Tags in any language through the tag editor's model, over real files made by lame, ffmpeg,
// oggenc and flac: every kind of file the editor writes, with and without tags of its own and
// with data the editor does not show (pictures, lyrics, ReplayGain, private frames, other
// comments and attributes), times texts in several scripts. After a save ffprobe reads the exact
// texts, an MP3 file's ID3v1 block is what the ID3v1 editor writes (fields left alone keep their
// bytes), everything else in the tags is still there and the decoded audio is the same.
#include "player/FileTags.h"
#include "tests/support/AudioProbe.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/privateframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string run(const std::vector<std::string>& args) {
    const ProcessOutput out = runProcess(args);
    return out.exitCode == 0 ? "" : args[0] + ": " + out.output;
}

std::string dataDigest(const TagLib::ByteVector& data) {
    return std::to_string(data.size()) + "/" +
           std::to_string(std::hash<std::string>{}(std::string(data.data(), data.size())));
}

// ---- what the editor must leave alone, read through TagLib's own classes ----

const std::set<std::string> kShownId3v2 = {"TIT2", "TPE1", "TALB", "TDRC", "TCON", "TYER", "TDAT"};
const std::set<std::string> kShownVorbis = {"TITLE", "ARTIST", "ALBUM", "DATE", "COMMENT", "GENRE"};
// The attributes of the six fields, and the other names writers give them, in lower case.
const std::set<std::string> kShownAsf = {"wm/albumtitle", "wm/year", "wm/genre",    "title",
                                         "author",        "artist",  "album",       "date",
                                         "year",          "comment", "description", "genre"};

std::string id3v2Item(TagLib::ID3v2::Frame* frame) {
    const std::string id(frame->frameID().data(), frame->frameID().size());
    if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
        return id + " " + picture->mimeType().to8Bit(true) + " " + std::to_string(picture->type()) + " " +
               dataDigest(picture->picture());
    if (auto* priv = dynamic_cast<TagLib::ID3v2::PrivateFrame*>(frame))
        return id + " " + priv->owner().to8Bit(true) + " " + dataDigest(priv->data());
    if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame))
        return id + " " + comment->description().to8Bit(true) + "=" + comment->text().to8Bit(true);
    return id + " " + frame->toString().to8Bit(true);
}

std::multiset<std::string> foreignItems(const std::string& path) {
    std::multiset<std::string> items;
    switch (UnicodeTagFormatOf(path)) {
    case UnicodeTagFormat::Id3v2: {
        TagLib::MPEG::File file(path.c_str(), false);
        if (!file.hasID3v2Tag()) break;
        for (TagLib::ID3v2::Frame* frame : file.ID3v2Tag()->frameList()) {
            const std::string item = id3v2Item(frame);
            const bool plainComment = item.rfind("COMM =", 0) == 0;
            if (!kShownId3v2.count(item.substr(0, 4)) && !plainComment) items.insert(item);
        }
        break;
    }
    case UnicodeTagFormat::OggVorbis:
    case UnicodeTagFormat::Flac: {
        TagLib::Ogg::Vorbis::File ogg(path.c_str(), false);
        TagLib::FLAC::File flac(path.c_str(), false);
        const bool isOgg = UnicodeTagFormatOf(path) == UnicodeTagFormat::OggVorbis;
        const TagLib::Ogg::XiphComment* tag = isOgg ? ogg.tag() : flac.xiphComment();
        if (tag)
            for (const auto& [key, values] : tag->fieldListMap())
                for (const TagLib::String& value : values)
                    if (!kShownVorbis.count(key.to8Bit(true)))
                        items.insert(key.to8Bit(true) + "=" + value.to8Bit(true));
        if (!isOgg)
            for (const TagLib::FLAC::Picture* picture : flac.pictureList())
                items.insert("picture " + picture->mimeType().to8Bit(true) + " " +
                             dataDigest(picture->data()));
        break;
    }
    case UnicodeTagFormat::Asf: {
        TagLib::ASF::File file(path.c_str(), false);
        for (const auto& [key, values] : file.tag()->attributeListMap())
            for (const TagLib::ASF::Attribute& value : values)
                if (!kShownAsf.count(QString::fromStdString(key.to8Bit(true)).toLower().toStdString()))
                    items.insert(key.to8Bit(true) + "=" + value.toString().to8Bit(true));
        items.insert("copyright=" + file.tag()->copyright().to8Bit(true));
        break;
    }
    case UnicodeTagFormat::None:
        break;
    }
    return items;
}

std::string taglibId3v2Version(const std::string& path) {
    TagLib::MPEG::File file(path.c_str(), false);
    return file.hasID3v2Tag() ? std::to_string(file.ID3v2Tag()->header()->majorVersion()) : "none";
}

// The text encoding of a text frame TagLib finds, or -1.
int id3v2Encoding(const std::string& path, const char* frameId) {
    TagLib::MPEG::File file(path.c_str(), false);
    if (!file.hasID3v2Tag() || file.ID3v2Tag()->frameList(frameId).isEmpty()) return -1;
    auto* frame =
        dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(file.ID3v2Tag()->frameList(frameId).front());
    return frame ? static_cast<int>(frame->textEncoding()) : -1;
}

Id3v1Block lastBlock(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    Id3v1Block block{};
    if (bytes.size() >= kId3v1Size) std::copy(bytes.end() - kId3v1Size, bytes.end(), block.begin());
    return block;
}

// ---- the table ----

struct FileCase {
    const char* name;  // its file in the fixture folder
    bool unicodeAlbum; // the album the editor leaves alone is in the Unicode tag
};

const FileCase kFiles[] = {
    {"plain.mp3", false},    {"id3v1.mp3", false},    {"v23-picture.mp3", false}, {"v24-v1.mp3", true},
    {"comments.ogg", false}, {"picture.flac", false}, {"take.wma", true},
};

std::string twoHundredCharacters() {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "长a";
    return text;
}

const std::vector<std::pair<const char*, std::string>> kTexts = {
    {"ascii", "Plain ASCII title"},           {"chinese", "录音机的标题：春天"},
    {"japanese", "日本語のタイトル・テスト"}, {"arabic", "عنوان التسجيل"},
    {"emoji", "🎙️ Recording 🎵"},      {"200 characters", twoHundredCharacters()},
};

// The ID3v1 block of the fixture with only a tag of its own: "Café" with its last byte alone (not
// GB18030), a v1.1 track number, genre Jazz.
Id3v1Block oldId3v1Block() {
    Id3v1Block b{};
    std::memcpy(b.data(), "TAG", 3);
    std::memcpy(b.data() + 3, "Old title", 9);
    std::memcpy(b.data() + 63, "Caf\xE9", 4);
    std::memcpy(b.data() + 93, "1998", 4);
    std::memcpy(b.data() + 97, "hello", 5);
    b[126] = 7;
    b[127] = 8;
    return b;
}

class FileTagsTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir("tessivox-file-tags");
        const auto f = [](const char* name) { return dir->file(name); };
        const std::vector<std::vector<std::string>> steps = {
            {"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", f("tone.wav"), "synth", "1", "sine", "440"},
            {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1", "-y",
             f("cover.png")},
            {"lame", "--silent", "-b", "64", f("tone.wav"), f("plain.mp3")},
            {"lame", "--silent", "-b", "64", "--id3v2-only", "--ti", f("cover.png"), "--tt", "Old title",
             "--tv", "TXXX=REPLAYGAIN_TRACK_GAIN=-3.20 dB", "--tv", "COMM=iTunNORM=0000 0001", f("tone.wav"),
             f("v23-picture.mp3")},
            {"ffmpeg", "-v", "error", "-i", f("plain.mp3"), "-c", "copy", "-id3v2_version", "4",
             "-write_id3v1", "1", "-metadata", "title=Old 标题", "-metadata", "album=Album 专辑", "-metadata",
             "REPLAYGAIN_TRACK_GAIN=-1.00 dB", "-y", f("v24-v1.mp3")},
            {"oggenc", "-Q", "-t", "Old title", "-c", "PERFORMER=Someone", "-c",
             "REPLAYGAIN_TRACK_GAIN=-3.20 dB", f("tone.wav"), "-o", f("comments.ogg")},
            {"flac", "-s", "-f", "--picture=" + f("cover.png"), "-T", "ARTIST=Old", "-T", "CUSTOM=keep",
             f("tone.wav"), "-o", f("picture.flac")},
            {"ffmpeg", "-v", "error", "-i", f("tone.wav"), "-c:a", "wmav2", "-b:a", "64k", "-metadata",
             "title=Old", "-metadata", "album=Old album", "-metadata", "copyright=Someone", "-metadata",
             "custom=keep", "-y", f("take.wma")},
        };
        for (const auto& step : steps)
            ASSERT_EQ(run(step), "");
        std::vector<uint8_t> withV1 = readBytes(f("plain.mp3"));
        const Id3v1Block old = oldId3v1Block();
        withV1.insert(withV1.end(), old.begin(), old.end());
        std::FILE* out = std::fopen(f("id3v1.mp3").c_str(), "wb");
        ASSERT_TRUE(out);
        std::fwrite(withV1.data(), 1, withV1.size(), out);
        std::fclose(out);
        addLyricsAndPrivateFrame(f("v23-picture.mp3"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // Frames lame does not write, added as a version 2.3 tag keeps them.
    static void addLyricsAndPrivateFrame(const std::string& path) {
        TagLib::MPEG::File file(path.c_str(), false);
        auto* lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
        lyrics->setText("la la la, 歌词");
        file.ID3v2Tag(true)->addFrame(lyrics);
        auto* priv = new TagLib::ID3v2::PrivateFrame();
        priv->setOwner("org.example.recorder");
        priv->setData(TagLib::ByteVector("\x00\x01\x02\xFF", 4));
        file.ID3v2Tag()->addFrame(priv);
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3,
                              TagLib::File::DoNotDuplicate));
    }

    static inline TempDir* dir = nullptr;
};

} // namespace

TEST_F(FileTagsTable, SavedTextsReadBackExactlyAndEverythingElseStays) {
    // The fixture holds what must survive: a picture, lyrics, a private frame, ReplayGain, a
    // described comment and the encoder's own frame.
    std::string kinds;
    for (const std::string& item : foreignItems(dir->file("v23-picture.mp3")))
        kinds += item.substr(0, 4) + " ";
    EXPECT_EQ(kinds, "APIC COMM PRIV TLEN TSSE TXXX USLT ");
    for (const FileCase& file : kFiles) {
        const std::string original = dir->file(file.name);
        const std::string audioBefore = decodedAudioDigest(original);
        ASSERT_EQ(audioBefore.rfind("MD5=", 0), 0u) << audioBefore;
        const std::multiset<std::string> foreignBefore = foreignItems(original);
        const std::map<std::string, std::string> tagsBefore = probeTags(original);
        const Id3v1Block blockBefore = lastBlock(original);
        for (const auto& [textName, text] : kTexts) {
            SCOPED_TRACE(std::string(file.name) + " × " + textName);
            const std::string path = dir->file(std::string("edit-") + file.name);
            fs::copy_file(original, path, fs::copy_options::overwrite_existing);
            FileTags tags;
            tags.load(path);
            const Id3v1Fields shown = tags.shownTexts(30);
            Id3v1Fields typed = shown; // the album is left as shown
            typed.title = typed.artist = typed.comment = typed.genre = text;
            typed.year = "2024-05-06";
            const Result saved = tags.save(path, shown, typed);
            ASSERT_TRUE(saved) << saved.message();

            const std::map<std::string, std::string> after = probeTags(path);
            for (const char* key : {"title", "artist", "comment", "genre"})
                EXPECT_EQ(after.count(key) ? after.at(key) : "(none)", text) << key;
            // ASF's own date attribute, which FFmpeg does not rename.
            const char* dateKey = UnicodeTagFormatOf(path) == UnicodeTagFormat::Asf ? "wm/year" : "date";
            EXPECT_EQ(after.count(dateKey) ? after.at(dateKey) : "(none)", "2024-05-06");
            if (file.unicodeAlbum) {
                EXPECT_EQ(after.at("album"), tagsBefore.at("album"));
            }
            EXPECT_EQ(foreignItems(path), foreignBefore);
            EXPECT_EQ(decodedAudioDigest(path), audioBefore);

            if (UnicodeTagFormatOf(path) != UnicodeTagFormat::Id3v2) continue;
            EXPECT_EQ(taglibId3v2Version(path), "4");
            EXPECT_EQ(id3v2Encoding(path, "TIT2"), static_cast<int>(TagLib::String::UTF8));
            // The ID3v1 editor's block of the texts; the album it was not asked to change keeps
            // the bytes it had.
            Id3v1Block expected = BuildId3v1Block(typed);
            if (HasTagMarker(blockBefore))
                std::copy(blockBefore.begin() + 63, blockBefore.begin() + 93, expected.begin() + 63);
            EXPECT_EQ(lastBlock(path), expected);
        }
    }
}

// A second save that changes one field leaves every other field of both tags as the first save
// wrote it, and a field emptied in the editor leaves both tags.
TEST_F(FileTagsTable, LaterSavesChangeOnlyTheEditedFields) {
    for (const FileCase& file : kFiles) {
        SCOPED_TRACE(file.name);
        const std::string path = dir->file(std::string("again-") + file.name);
        fs::copy_file(dir->file(file.name), path, fs::copy_options::overwrite_existing);
        FileTags tags;
        tags.load(path);
        Id3v1Fields shown = tags.shownTexts(30), typed = shown;
        typed.title = "第一个标题";
        typed.artist = "Артист";
        ASSERT_TRUE(tags.save(path, shown, typed));
        const Id3v1Block firstBlock = lastBlock(path);

        shown = typed;
        typed.title = "第二个标题 🎵";
        typed.artist = "";
        ASSERT_TRUE(tags.save(path, shown, typed));
        const std::map<std::string, std::string> after = probeTags(path);
        EXPECT_EQ(after.at("title"), "第二个标题 🎵");
        EXPECT_EQ(after.count("artist"), 0u);
        FileTags reloaded;
        reloaded.load(path);
        EXPECT_EQ(reloaded.shownTexts(30).title, "第二个标题 🎵");
        EXPECT_EQ(reloaded.shownTexts(30).artist, "");
        if (UnicodeTagFormatOf(path) != UnicodeTagFormat::Id3v2) continue;
        const Id3v1Block block = lastBlock(path);
        EXPECT_TRUE(std::equal(block.begin() + 63, block.end(), firstBlock.begin() + 63)); // album on
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 33, 30), std::string(30, '\0'));
    }
}

// Reading prefers the Unicode tag field by field: an MP3 file's ID3v2 title over its ID3v1
// title, the ID3v1 year where the ID3v2 tag has none.
TEST_F(FileTagsTable, ReadingPrefersTheUnicodeTagFieldByField) {
    const std::string path = dir->file("prefer.mp3");
    fs::copy_file(dir->file("v24-v1.mp3"), path, fs::copy_options::overwrite_existing);
    std::vector<uint8_t> bytes = readBytes(path);
    std::memcpy(bytes.data() + bytes.size() - 128 + 93, "1977", 4);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    FileTags tags;
    tags.load(path);
    EXPECT_TRUE(tags.hasTag());
    const Id3v1Fields shown = tags.shownTexts(30);
    EXPECT_EQ(shown.title, "Old 标题");
    EXPECT_EQ(shown.album, "Album 专辑");
    EXPECT_EQ(shown.year, "1977");

    FileTags none;
    none.load(dir->file("plain.mp3"));
    EXPECT_FALSE(none.hasTag());
    EXPECT_FALSE(FileTags::Editable(dir->file("tone.wav")));
    EXPECT_TRUE(FileTags::Editable("/x/A.FLAC"));
}
