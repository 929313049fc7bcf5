#pragma once
// In this file: `UnicodeTagContents`, `ReadUnicodeTag` and `WriteUnicodeTag`.
// The Unicode tags of compressed files, read and written through TagLib: the ID3v2 tag of MP3
// files (written as version 2.4, changed texts in UTF-8; an ID3v1 block at the end is left to its
// own writer), the Vorbis comments of Ogg Vorbis and FLAC files, and the attributes of WMA files.
// Six texts are handled; every other frame, comment, attribute and picture stays as it is, and
// the audio data is never changed. WAV and other kinds have no such tag here.
#include "platform/Result.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

enum class TagText : size_t { Title, Artist, Album, Date, Comment, Genre };
constexpr size_t kTagTextCount = 6;

// One optional UTF-8 text per TagText, indexed by it.
using TagTextSlots = std::array<std::optional<std::string>, kTagTextCount>;

inline std::optional<std::string>& textOf(TagTextSlots& texts, TagText which) {
    return texts[static_cast<size_t>(which)];
}

enum class UnicodeTagFormat { None, Id3v2, OggVorbis, Flac, Asf };

// The tag format of a path by its extension in any case: .mp3, .ogg, .flac, .wma; None otherwise.
UnicodeTagFormat UnicodeTagFormatOf(const std::string& path);

struct UnicodeTagContents {
    bool tagPresent = false; // the file carries a tag of its format
    TagTextSlots texts;      // nullopt: the field is not in the tag; several values are joined by "; "
};

// Reads the six texts. A path of no tag format, or a file TagLib cannot parse, is a failure.
[[nodiscard]] Result ReadUnicodeTag(const std::string& path, UnicodeTagContents& contents);

// Stores the given texts: a text replaces its field (an empty one removes it), nullopt leaves the
// field as it is. The file is rewritten in place by TagLib where the tag grows. The file is taken
// as the format its name says, or as `format` when given (a copy under another name).
[[nodiscard]] Result WriteUnicodeTag(const std::string& path, const TagTextSlots& changes,
                                     std::optional<UnicodeTagFormat> format = std::nullopt);
