#pragma once
// In this file: `Id3v1Fields` and the ID3v1 block functions.
// The ID3v1 block at the end of an MP3 file, the genre table, and the tag buffers the tag editor
// and the file properties share. Field texts are GB18030 bytes in the file and UTF-8 in the
// program; a field is read up to its first zero byte and written cut to its width on a character
// boundary, so a cut never leaves half a character behind.
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kId3v1Size = 128;
constexpr int kGenreCount = 148;
constexpr uint8_t kNoGenre = 255;
using Id3v1Block = std::array<uint8_t, kId3v1Size>;

// Index 0..79: the ID3v1 genres; 80..147: the common extensions.
extern const std::array<const char*, kGenreCount> kGenreNames;

// The index of a genre name (exact, case-sensitive), or kNoGenre for an empty or unknown name.
uint8_t GenreIndex(std::string_view name);
// The name of a stored genre byte, or an empty text for 148..255.
std::string GenreName(uint8_t index);

// The editor's texts, UTF-8.
struct Id3v1Fields {
    std::string title, artist, album, year, comment;
    std::string genre; // a name of the table, or empty for none
};

bool HasTagMarker(const Id3v1Block& block);
// The comment is read up to commentBytes (at most its 30), without a character cut in half.
Id3v1Fields ReadId3v1Fields(const Id3v1Block& block, size_t commentBytes = 30);
// "TAG", the four 30-byte texts with zero bytes after them, the year padded with blanks to four
// bytes, the genre byte of the name.
Id3v1Block BuildId3v1Block(const Id3v1Fields& fields);

// Which of the six fields (title, artist, album, year, comment, genre, in this order) the user
// changed.
using Id3v1Edits = std::array<bool, 6>;
// The block a save writes over original: the edited fields built from their texts as
// BuildId3v1Block does; each other field keeps original's bytes exactly, its text up to the
// first zero byte with zero bytes after it (so a v1.1 track number after the comment is zeroed),
// and the genre byte as it is. Without a tag marker in original every field is built.
Id3v1Block MergeId3v1Block(const Id3v1Block& original, const Id3v1Fields& fields, const Id3v1Edits& edited);

// The tag buffers: the last 128 bytes of the current file, and the block the editor wrote last.
struct TagBuffers {
    Id3v1Block tagBuffer{};    // all zero when the current file has none
    Id3v1Block writtenBlock{}; // the block last built by a save
    bool justSaved = false;    // writtenBlock belongs to the current file and is newer than tagBuffer

    void clearTagBuffer() { tagBuffer.fill(0); }
    // Fills tagBuffer with the file's last 128 bytes when it is an MP3 file of at least 1000 bytes;
    // otherwise (or when it cannot be read) leaves it empty.
    void loadTagBuffer(const std::string& path);
};

// True when the extension, upper-cased, is ".MP3".
bool IsMp3Path(const std::string& path);

// Writes the block over an existing tag (last 128 bytes beginning with "TAG") or appends it, in
// place: the bytes before the tag are never rewritten and the file is never truncated.
// previousTail receives the 128 bytes found at the end before writing (zero-filled for a shorter
// file). Errors carry the system's text.
Result WriteId3v1Block(const std::string& path, const Id3v1Block& block, Id3v1Block& previousTail);
