/*
 * Reads and writes six text fields in the tag of an audio file's own kind: ID3v2 for .mp3, Vorbis
 * comments for .ogg and .flac, and ASF for .wma. withTag opens the file through TagLib and hands
 * its tag to a generic lambda. Each lambda picks the per-format reader or writer by the tag's
 * type, and withTag saves afterwards when writing. TagTextSlots holds one optional text per field.
 * When reading, an empty slot means the field was not found; when writing, an empty slot leaves
 * the field untouched, and an empty string clears it.
 */
#include "platform/UnicodeTag.h"

#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using TagLib::String;
using TagLib::StringList;

// Each table is indexed by the field's TagText value, so all three must keep that enum's order.
constexpr std::array<const char*, kTagTextCount> kId3v2Frames = {"TIT2", "TPE1", "TALB",
                                                                 "TDRC", "COMM", "TCON"};
constexpr std::array<const char*, kTagTextCount> kVorbisKeys = {"TITLE", "ARTIST",  "ALBUM",
                                                                "DATE",  "COMMENT", "GENRE"};
// Title, artist and comment live in the ASF content description; the rest are attributes.
constexpr std::array<const char*, kTagTextCount> kAsfAttributes = {nullptr,   nullptr, "WM/AlbumTitle",
                                                                   "WM/Year", nullptr, "WM/Genre"};

// Text leaves TagLib as UTF-8 and fromUtf8 brings it back the same way.
std::string utf8(const String& s) {
    return s.to8Bit(true);
}

String fromUtf8(const std::string& s) {
    return String(s, String::UTF8);
}

// Several values are read as one text, for instance two artists as "A; B". The writers store such
// a text back as a single value and do not split it.
std::string joined(const StringList& values) {
    return utf8(values.toString("; "));
}

// ---- ID3v2 ----

// The comment the editor shows: the first COMM frame without a description (others, such as a
// player's loudness notes, are data of their own).
TagLib::ID3v2::CommentsFrame* plainComment(const TagLib::ID3v2::Tag& tag) {
    // Frames with a non-empty description are skipped; nullptr when every COMM frame has one or
    // there is none.
    for (TagLib::ID3v2::Frame* frame : tag.frameList("COMM"))
        if (auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
            comment && comment->description().isEmpty())
            return comment;
    return nullptr;
}

// A slot stays empty when its frame is absent, so callers can tell a missing field from an empty
// one.
void readId3v2(const TagLib::ID3v2::Tag& tag, TagTextSlots& texts) {
    for (size_t i = 0; i < kTagTextCount; ++i) {
        const auto which = static_cast<TagText>(i);
        if (which == TagText::Comment) {
            if (const auto* comment = plainComment(tag)) texts[i] = utf8(comment->text());
        } else if (which == TagText::Genre) {
            // The tag's own reading turns "(8)" references of older versions into names.
            if (!tag.frameList("TCON").isEmpty()) texts[i] = utf8(tag.genre());
        } else if (const TagLib::ID3v2::FrameList frames = tag.frameList(kId3v2Frames[i]);
                   !frames.isEmpty()) {
            // A frame that TagLib did not parse as a text frame still yields its toString().
            auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
            texts[i] = text ? joined(text->fieldList()) : utf8(frames.front()->toString());
        }
    }
}

void writeId3v2(TagLib::ID3v2::Tag& tag, const TagTextSlots& changes) {
    for (size_t i = 0; i < kTagTextCount; ++i) {
        if (!changes[i]) continue;
        const String text = fromUtf8(*changes[i]);
        if (static_cast<TagText>(i) == TagText::Comment) {
            // Searches again after each removal, so every description-less COMM frame goes, while
            // comments with descriptions stay.
            while (auto* old = plainComment(tag))
                tag.removeFrame(old);
            if (text.isEmpty()) continue;
            auto* comment = new TagLib::ID3v2::CommentsFrame(String::UTF8);
            comment->setLanguage("XXX");
            comment->setText(text);
            tag.addFrame(comment);
            continue;
        }
        // Every frame of the ID is removed first, so the field ends up with at most the one new
        // frame; an empty text leaves none.
        tag.removeFrames(kId3v2Frames[i]);
        if (text.isEmpty()) continue;
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame(kId3v2Frames[i], String::UTF8);
        frame->setText(text);
        tag.addFrame(frame);
    }
}

// ---- Vorbis comments ----

void readXiph(const TagLib::Ogg::XiphComment& tag, TagTextSlots& texts) {
    // All values under a key are joined into the slot.
    const TagLib::Ogg::FieldListMap& fields = tag.fieldListMap();
    for (size_t i = 0; i < kTagTextCount; ++i)
        if (const auto found = fields.find(kVorbisKeys[i]); found != fields.end())
            texts[i] = joined(found->second);
}

void writeXiph(TagLib::Ogg::XiphComment& tag, const TagTextSlots& changes) {
    for (size_t i = 0; i < kTagTextCount; ++i) {
        if (!changes[i]) continue;
        // Removing first makes the write replace every existing value of the key with one, or with
        // none for an empty text.
        tag.removeFields(kVorbisKeys[i]);
        if (!changes[i]->empty()) tag.addField(kVorbisKeys[i], fromUtf8(*changes[i]));
    }
}

// ---- ASF ----

// Other names some writers give the same field as attributes of their own (FFmpeg writes "title",
// "Author", "date", "Description"), in lower case: read when the field itself is empty, and
// removed when the field is written, so that no reader finds an older text under them.
const std::array<std::vector<std::string>, kTagTextCount> kAsfAliases = {{
    {"title"},
    {"author", "artist"},
    {"album"},
    {"date", "year"},
    {"description", "comment"},
    {"genre"},
}};

// The name is lower-cased before matching, so "Author" and "AUTHOR" both count for the artist
// field.
bool isAliasOf(const String& name, size_t field) {
    std::string lower = utf8(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const auto& aliases = kAsfAliases[field];
    return std::find(aliases.begin(), aliases.end(), lower) != aliases.end();
}

// Each attribute value is turned into text and the values are joined as in joined().
std::string attributeText(const TagLib::ASF::AttributeList& values) {
    StringList texts;
    for (const TagLib::ASF::Attribute& value : values)
        texts.append(value.toString());
    return joined(texts);
}

// The field's own place: the content description for title, artist and comment.
std::optional<std::string> asfOwnField(const TagLib::ASF::Tag& tag, size_t field) {
    String text;
    switch (static_cast<TagText>(field)) {
    case TagText::Title:
        text = tag.title();
        break;
    case TagText::Artist:
        text = tag.artist();
        break;
    case TagText::Comment:
        text = tag.comment();
        break;
    // Album, date and genre come from their attribute. Once that attribute exists its text is
    // returned even when empty, and readAsf then consults no alias.
    default:
        if (const auto found = tag.attributeListMap().find(kAsfAttributes[field]);
            found != tag.attributeListMap().end())
            return attributeText(found->second);
    }
    // An empty content-description field counts as absent, so an alias attribute can supply it.
    if (text.isEmpty()) return std::nullopt;
    return utf8(text);
}

void readAsf(const TagLib::ASF::Tag& tag, TagTextSlots& texts) {
    for (size_t i = 0; i < kTagTextCount; ++i) {
        texts[i] = asfOwnField(tag, i);
        // The first matching attribute that the map yields fills the slot; later ones are ignored.
        for (const auto& [name, values] : tag.attributeListMap())
            if (!texts[i] && isAliasOf(name, i)) texts[i] = attributeText(values);
    }
}

void writeAsf(TagLib::ASF::Tag& tag, const TagTextSlots& changes) {
    for (size_t i = 0; i < kTagTextCount; ++i) {
        if (!changes[i]) continue;
        // Names are collected first and removed afterwards, so the map is not changed while it is
        // being walked.
        StringList aliases;
        for (const auto& [name, values] : tag.attributeListMap())
            if (isAliasOf(name, i)) aliases.append(name);
        for (const String& name : aliases)
            tag.removeItem(name);
        const String text = fromUtf8(*changes[i]);
        switch (static_cast<TagText>(i)) {
        case TagText::Title:
            tag.setTitle(text);
            break;
        case TagText::Artist:
            tag.setArtist(text);
            break;
        case TagText::Comment:
            tag.setComment(text);
            break;
        default:
            // The attribute is removed, and then set again only for a non-empty text.
            tag.removeItem(kAsfAttributes[i]);
            if (!text.isEmpty()) tag.setAttribute(kAsfAttributes[i], TagLib::ASF::Attribute(text));
        }
    }
}

// ---- files ----

Result unreadable(const std::string& path) {
    // Gives the most specific reason: a missing file, then a file we may not read, and otherwise a
    // file TagLib could not parse.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Result::failure("Cannot read the tags of " + path, std::strerror(ENOENT));
    if (access(path.c_str(), R_OK) != 0)
        return Result::failure("Cannot read the tags of " + path, std::strerror(errno));
    return Result::failure("Cannot read the tags of " + path,
                           "the file is not a valid audio file of its kind");
}

// When the file is writable, the failure is put down to TagLib's save.
Result unwritable(const std::string& path) {
    if (access(path.c_str(), W_OK) != 0)
        return Result::failure("Cannot write the tags of " + path, std::strerror(errno));
    return Result::failure("Cannot write the tags of " + path, "the tag library could not save the file");
}

// Opens the file as the format and hands its tag to use; when writing, the tag is created if
// missing and the file saved afterwards. use gets nullptr when reading a file without a tag.
template <typename Use>
Result withTag(const std::string& path, UnicodeTagFormat format, bool forWriting, Use use) {
    // The false argument asks TagLib not to read audio properties; only the tag is used.
    const char* name = path.c_str();
    switch (format) {
    case UnicodeTagFormat::Id3v2: {
        TagLib::MPEG::File file(name, false);
        if (!file.isValid()) return unreadable(path);
        if (!forWriting) {
            // Reading an MP3 without ID3v2 passes nullptr, so no tag is reported; writing asks for
            // the tag with true, which creates one.
            use(file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr);
            return Result::success();
        }
        use(file.ID3v2Tag(true));
        // Only the ID3v2 tag: an ID3v1 block and any other tag are left exactly as they are.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                       TagLib::File::DoNotDuplicate))
            return unwritable(path);
        return Result::success();
    }
    case UnicodeTagFormat::OggVorbis: {
        TagLib::Ogg::Vorbis::File file(name, false);
        if (!file.isValid()) return unreadable(path);
        use(file.tag());
        // Ogg and ASF hand over their tag object whether or not it holds anything; the reader
        // judges presence by isEmpty().
        return !forWriting || file.save() ? Result::success() : unwritable(path);
    }
    case UnicodeTagFormat::Flac: {
        TagLib::FLAC::File file(name, false);
        if (!file.isValid()) return unreadable(path);
        if (!forWriting) {
            use(file.hasXiphComment() ? file.xiphComment() : nullptr);
            return Result::success();
        }
        use(file.xiphComment(true));
        // As with MP3, asking with true creates the Vorbis comment block when writing to a FLAC
        // file that has none.
        return file.save() ? Result::success() : unwritable(path);
    }
    case UnicodeTagFormat::Asf: {
        TagLib::ASF::File file(name, false);
        if (!file.isValid()) return unreadable(path);
        use(file.tag());
        return !forWriting || file.save() ? Result::success() : unwritable(path);
    }
    // None, like any value outside the cases, ends in the failure below.
    case UnicodeTagFormat::None:
        break;
    }
    return Result::failure("Cannot read the tags of " + path, "the file's kind carries no such tag");
}

} // namespace

// Only the final extension counts, compared in lower case: "Song.MP3" gives Id3v2, while "a.wav"
// or a name without an extension gives None.
UnicodeTagFormat UnicodeTagFormatOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".mp3") return UnicodeTagFormat::Id3v2;
    if (ext == ".ogg") return UnicodeTagFormat::OggVorbis;
    if (ext == ".flac") return UnicodeTagFormat::Flac;
    if (ext == ".wma") return UnicodeTagFormat::Asf;
    return UnicodeTagFormat::None;
}

Result ReadUnicodeTag(const std::string& path, UnicodeTagContents& contents) {
    // Cleared first, so a failed read or a file without a tag leaves tagPresent false and every
    // slot empty.
    contents = {};
    auto read = [&](auto* tag) {
        if (!tag) return;
        using Tag = std::remove_pointer_t<decltype(tag)>;
        if constexpr (std::is_same_v<Tag, TagLib::ID3v2::Tag>) {
            // An ID3v2 tag counts as present whenever it exists, even empty; Vorbis comments and
            // ASF count only when they hold something.
            contents.tagPresent = true;
            readId3v2(*tag, contents.texts);
        } else if constexpr (std::is_same_v<Tag, TagLib::Ogg::XiphComment>) {
            contents.tagPresent = !tag->isEmpty();
            readXiph(*tag, contents.texts);
        } else {
            contents.tagPresent = !tag->isEmpty();
            readAsf(*tag, contents.texts);
        }
    };
    return withTag(path, UnicodeTagFormatOf(path), false, read);
}

Result WriteUnicodeTag(const std::string& path, const TagTextSlots& changes,
                       std::optional<UnicodeTagFormat> format) {
    auto write = [&](auto* tag) {
        using Tag = std::remove_pointer_t<decltype(tag)>;
        if constexpr (std::is_same_v<Tag, TagLib::ID3v2::Tag>)
            writeId3v2(*tag, changes);
        else if constexpr (std::is_same_v<Tag, TagLib::Ogg::XiphComment>)
            writeXiph(*tag, changes);
        else
            writeAsf(*tag, changes);
    };
    // An explicit format overrides the extension, so a file of any name can be written as that
    // kind.
    return withTag(path, format.value_or(UnicodeTagFormatOf(path)), true, write);
}
