// The Unicode tags of compressed files as the tag editor reads and saves them: the ID3v2 tags
// before an MP3's frames, the Vorbis comments of Ogg and FLAC files and the attributes of WMA
// files. The input's last byte chooses the kind; the rest is the file. A tag that reads is saved
// with a changed title and read back, twice. (Other texts of a damaged tag, such as a frame with
// an unknown text encoding or odd frame flags, may come back changed from a save: the library
// writes every frame anew.)
#include "platform/Id3v2.h"
#include "platform/UnicodeTag.h"
#include "tests/fuzz/FuzzInput.h"

#include <array>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static constexpr std::array<const char*, 4> kNames{"record001.mp3", "record001.ogg", "record001.flac",
                                                       "record001.wma"};
    const char* name = kNames[data[size - 1] % kNames.size()];
    --size;

    // The walk over ID3v2 tags ends inside the file or just after it, never before the start.
    const uint64_t tagsEnd = Id3v2TagsEnd([&](uint64_t offset, uint8_t* out) {
        if (offset > size || size - offset < 10) return false;
        std::memcpy(out, data + offset, 10);
        return true;
    });
    FUZZ_CHECK(tagsEnd == 0 || tagsEnd >= 10);

    const std::string path = fuzzInputFile(name, data, size);
    UnicodeTagContents before;
    if (!ReadUnicodeTag(path, before).ok) return 0;
    TagTextSlots changes;
    textOf(changes, TagText::Title) = "录音 \xF0\x9F\x8E\x99 title";
    if (!WriteUnicodeTag(path, changes).ok) return 0;
    UnicodeTagContents after;
    FUZZ_CHECK(ReadUnicodeTag(path, after).ok);
    FUZZ_CHECK(textOf(after.texts, TagText::Title) == textOf(changes, TagText::Title));
    textOf(changes, TagText::Title) = "second";
    FUZZ_CHECK(WriteUnicodeTag(path, changes).ok);
    UnicodeTagContents again;
    FUZZ_CHECK(ReadUnicodeTag(path, again).ok);
    FUZZ_CHECK(textOf(again.texts, TagText::Title) == textOf(changes, TagText::Title));
    return 0;
}
