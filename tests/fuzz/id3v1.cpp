// The ID3v1 block at the end of an MP3 file: its texts (GB18030) and genre as the tag editor reads
// them, and a block built from them written over the file's own, as a save does.
#include "player/Id3v1.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Id3v1Block block{};
    std::copy_n(data, std::min(size, kId3v1Size), block.begin());
    const size_t commentBytes = size > kId3v1Size ? data[kId3v1Size] % 31 : 30;
    const Id3v1Fields fields = ReadId3v1Fields(block, commentBytes);
    FUZZ_CHECK(fields.genre.empty() || GenreIndex(fields.genre) != kNoGenre);
    static_cast<void>(HasTagMarker(block));
    const Id3v1Block built = BuildId3v1Block(fields);
    FUZZ_CHECK(HasTagMarker(built));
    static_cast<void>(ReadId3v1Fields(built));

    // The whole input as an MP3 file: its tail is read, then the new block written in place.
    const std::string path = fuzzInputFile("record001.mp3", data, size);
    TagBuffers buffers;
    buffers.loadTagBuffer(path);
    Id3v1Block previous{};
    if (WriteId3v1Block(path, built, previous)) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> after{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        FUZZ_CHECK(after.size() == size || after.size() == size + kId3v1Size);
        FUZZ_CHECK(std::memcmp(after.data() + after.size() - kId3v1Size, built.data(), kId3v1Size) == 0);
        FUZZ_CHECK(std::memcmp(after.data(), data, std::min(size, after.size() - kId3v1Size)) == 0);
    }
    return 0;
}
