#pragma once
// In this file: `RepairWavLengths`, `WavRepairResult` and the recording marks.
// Keeping the two length fields of a WAV file true to its size.
//
// While a recording runs, its header can be refreshed (the RIFF length at offset 4 and the data
// length at offset 40 of our 44-byte header) so that a program that dies leaves a file that
// strict readers take at its length. A file left with lengths that disagree with its size (by a
// crash, a lost display, a full disk) while this program recorded it is repaired later: the data length
// becomes the whole frames present after the data chunk's header, the RIFF length follows. Window thread;
// plain file operations that never wait on anything but the disk.
#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the RIFF length (dataBytes + 36) and the data length (dataBytes) of the 44-byte header
// of the open file fd, 4 bytes each with pwrite; the file offset is not moved. fd must not be
// open with O_APPEND (Linux's pwrite would append).
Result RefreshWavLengths(int fd, uint32_t dataBytes);

enum class WavCheck {
    NotWav,   // no RIFF/WAVE with a PCM "fmt " and a "data" chunk: left alone
    Intact,   // the lengths describe the file
    Repaired, // the lengths were rewritten
    Failed,   // the file could not be read or written; error says why
};

struct WavRepairResult {
    WavCheck check = WavCheck::NotWav;
    uint64_t dataBytes = 0; // the data length the file has now (Intact or Repaired)
    std::string error;
};

// Checks one file and rewrites its RIFF and data lengths when they disagree with its size. The
// data length counts whole frames only; a partial frame at the end stays in the file, outside the
// lengths. Chunks after the data chunk in a file whose RIFF length is right are respected.
WavRepairResult RepairWavLengths(const std::string& path);

// A recording marks its WAV file while it writes it (a hidden empty file ".<name>.recording"
// beside it) and clears the mark once the file is complete, so that only a file this program
// was writing when it died is ever repaired; WAV files of other programs are never touched.
std::string WavRecordingMarkPath(const std::string& path);
void MarkWavRecording(const std::string& path);
void ClearWavRecordingMark(const std::string& path);

// Repairs the marked WAV files directly in folder and clears their marks; returns the paths of
// the files repaired, in the order found.
std::vector<std::string> RepairWavFolder(const std::string& folder);
