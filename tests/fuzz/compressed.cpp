// MP3, FLAC and Ogg Vorbis headers as the file list (lengths), the properties (the MPEG frame
// walk) and the earlier edition's properties read them.
#include "classic/MP3Info.h"
#include "files/Prop.h"
#include "platform/CompressedLength.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzInputFile("record001.mp3", data, size);
    if (CompressedAudioHeader header; ReadCompressedAudioHeader(path, header)) checkAcceptedHeader(header);
    FileProps fromBytes;
    ParseMpegHeader(data, std::min(size, kMpegReadBytes), fromBytes);
    FileProps fromFile;
    ParseMpegFile(path, fromFile);
    if (const auto mp3 = ParseClassicMp3Header({data, size})) FUZZ_CHECK(!mp3->text.empty());
    static_cast<void>(ReadClassicMp3File(path));
    return 0;
}
