// A WAV file's header as the file list, the properties and the repair at start read it. A
// repaired file reads as intact afterwards, with the data length the repair gave it.
#include "classic/MP3Info.h"
#include "engine/WavRepair.h"
#include "files/Prop.h"
#include "platform/WavLength.h"
#include "tests/fuzz/FuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzInputFile("record001.wav", data, size);
    if (PcmWavHeader header; ReadPcmWavHeader(path, header)) checkAcceptedHeader(header);
    static_cast<void>(PcmWavSeconds(path));
    static_cast<void>(ReadClassicWavInfo({data, std::min<size_t>(size, 50)}));
    static_cast<void>(ReadClassicWavFile(path));
    FileProps props;
    ReadWavBits(path, props);

    const WavRepairResult first = RepairWavLengths(path);
    if (first.check == WavCheck::Intact || first.check == WavCheck::Repaired) {
        const WavRepairResult again = RepairWavLengths(path);
        FUZZ_CHECK(again.check == WavCheck::Intact);
        FUZZ_CHECK(again.dataBytes == first.dataBytes);
    }
    return 0;
}
