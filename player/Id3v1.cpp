/*
 * Reads and writes the ID3v1 block at the end of MP3 files: the TAG marker, fixed-width text
 * fields converted between UTF-8 and GB18030, and a genre byte that indexes kGenreNames. A block
 * is first built fresh from the texts; MergeId3v1Block then copies back the raw bytes of each
 * unedited field from the block found on disk, so a save keeps text it could not convert back.
 * loadTagBuffer and WriteId3v1Block do the file input and output with positioned reads and writes.
 */
#include "player/Id3v1.h"

#include "platform/Gb18030.h"
#include "platform/Handles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

const std::array<const char*, kGenreCount> kGenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // 80..147
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Thrash Metal", "Anime", "Jpop", "Synthpop"};

namespace {

struct FieldPlace {
    size_t offset, width;
};
// Byte offsets and widths inside the block, placed after the three marker bytes; the genre is one
// byte at kGenreOffset.
constexpr FieldPlace kTitle{3, 30}, kArtist{33, 30}, kAlbum{63, 30}, kYear{93, 4}, kComment{97, 30};
constexpr size_t kGenreOffset = 127;
// MP3 files smaller than this are treated as having no ID3v1 block.
constexpr off_t kMinTaggedSize = 1000;

std::string readField(const Id3v1Block& block, FieldPlace place) {
    const char* start = reinterpret_cast<const char*>(block.data()) + place.offset;
    // A field ends at its first zero byte or at its width, whichever comes first, so a full-width
    // field has no terminator.
    const size_t length = strnlen(start, place.width);
    return gb18030ToUtf8(std::string_view(start, length));
}

// The text cut to the field's width on a character boundary; zero bytes stay after it.
void writeField(Id3v1Block& block, FieldPlace place, const std::string& utf8) {
    const std::string bytes = utf8ToGb18030(utf8);
    const std::string_view cut = gb18030Prefix(bytes, place.width);
    // Nothing is written past the cut, so the rest of the field keeps what BuildId3v1Block put
    // there: zeros, or spaces for the year.
    std::copy(cut.begin(), cut.end(), block.begin() + static_cast<std::ptrdiff_t>(place.offset));
}

// The failure of what on path, with the system's reason.
Result systemError(const std::string& what, const std::string& path) {
    return Result::failure(what + " " + path, std::strerror(errno));
}

// Writes all bytes at offset; a short write is an error (a full disk says so through errno).
bool writeAllAt(int fd, const uint8_t* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // When pwrite returns 0 with bytes still left, errno is set to ENOSPC, so the caller's
        // strerror reports a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

uint8_t GenreIndex(std::string_view name) {
    uint8_t index = kNoGenre;
    // Names are matched exactly and case-sensitively; a name not in the table leaves kNoGenre.
    for (int i = 0; i < kGenreCount; ++i)
        if (name == kGenreNames[static_cast<size_t>(i)]) index = static_cast<uint8_t>(i);
    return index;
}

std::string GenreName(uint8_t index) {
    // An index at or past kGenreCount gives an empty name, so an unknown genre byte shows as no
    // genre.
    return index < kGenreCount ? kGenreNames[index] : "";
}

bool HasTagMarker(const Id3v1Block& block) {
    return block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

Id3v1Fields ReadId3v1Fields(const Id3v1Block& block, size_t commentBytes) {
    Id3v1Fields f;
    f.title = readField(block, kTitle);
    f.artist = readField(block, kArtist);
    f.album = readField(block, kAlbum);
    f.year = readField(block, kYear);
    // The comment is read only up to commentBytes, and at most its 30-byte width: with
    // commentBytes 28, the last two bytes are ignored.
    f.comment = readField(block, {kComment.offset, std::min(commentBytes, kComment.width)});
    f.genre = GenreName(block[kGenreOffset]);
    return f;
}

Id3v1Block BuildId3v1Block(const Id3v1Fields& fields) {
    Id3v1Block block{};
    block[0] = 'T';
    block[1] = 'A';
    block[2] = 'G';
    writeField(block, kTitle, fields.title);
    writeField(block, kArtist, fields.artist);
    writeField(block, kAlbum, fields.album);
    writeField(block, kComment, fields.comment);
    // The year is padded with spaces, while the other fields keep the zeros of the
    // value-initialised block: year "99" is stored as '9','9',' ',' '.
    std::fill_n(block.begin() + kYear.offset, kYear.width, uint8_t(' '));
    writeField(block, kYear, fields.year);
    block[kGenreOffset] = GenreIndex(fields.genre);
    return block;
}

Id3v1Block MergeId3v1Block(const Id3v1Block& original, const Id3v1Fields& fields, const Id3v1Edits& edited) {
    Id3v1Block block = BuildId3v1Block(fields);
    // Without a marker there is no earlier block whose bytes could be kept, so the fresh block is
    // used whole.
    if (!HasTagMarker(original)) return block;
    const std::array<FieldPlace, 5> places{kTitle, kArtist, kAlbum, kYear, kComment};
    for (size_t i = 0; i < places.size(); ++i) {
        if (edited[i]) continue;
        const auto start = static_cast<std::ptrdiff_t>(places[i].offset);
        const auto end = start + static_cast<std::ptrdiff_t>(places[i].width);
        const auto textEnd = std::find(original.begin() + start, original.begin() + end, uint8_t(0));
        // The field is zeroed before the copy, so bytes of the new text beyond the end of the old
        // text do not remain.
        std::fill(block.begin() + start, block.begin() + end, uint8_t(0));
        std::copy(original.begin() + start, textEnd, block.begin() + start);
    }
    if (!edited[5]) block[kGenreOffset] = original[kGenreOffset];
    return block;
}

bool IsMp3Path(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".MP3";
}

void TagBuffers::loadTagBuffer(const std::string& path) {
    clearTagBuffer();
    if (!IsMp3Path(path)) return;
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || st.st_size < kMinTaggedSize) return;
    Id3v1Block tail{};
    // Any failure to open, stat or read leaves tagBuffer as clearTagBuffer left it.
    if (pread(fd.get(), tail.data(), tail.size(), st.st_size - static_cast<off_t>(kId3v1Size)) ==
        static_cast<ssize_t>(kId3v1Size))
        tagBuffer = tail;
}

Result WriteId3v1Block(const std::string& path, const Id3v1Block& block, Id3v1Block& previousTail) {
    // previousTail receives the file's last bytes as they were before the write, zero-filled where
    // the file is shorter than a block.
    previousTail.fill(0);
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) return systemError("Cannot open", path);
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return systemError("Cannot read", path);
    const off_t size = st.st_size;
    const off_t tailStart = std::max<off_t>(0, size - static_cast<off_t>(kId3v1Size));
    if (pread(fd.get(), previousTail.data(), static_cast<size_t>(size - tailStart), tailStart) < 0)
        return systemError("Cannot read", path);
    // An existing block is overwritten in place; otherwise the new block is appended, growing the
    // file by one block.
    const bool overwrite = size >= static_cast<off_t>(kId3v1Size) && HasTagMarker(previousTail);
    if (!writeAllAt(fd.get(), block.data(), block.size(), overwrite ? tailStart : size))
        return systemError("Cannot write", path);
    // The result of close is checked because the system may report a failed write only at that
    // point.
    if (close(fd.release()) != 0) return systemError("Cannot write", path);
    return Result::success();
}
