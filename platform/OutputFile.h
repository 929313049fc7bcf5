#pragma once
// What a sink needs to know about the file a recording goes to when something fails: whether
// its file system is full, whether the file is worth keeping, and a hidden second name that keeps
// the data of an encoder that deletes its own output when it fails.
//
// Plain functions over the file system; any thread.
#include <cstdint>
#include <string>

// "No space left on device" when the file system that holds path (or, while path does not exist,
// its folder) has less than kFullMarginBytes left for this process; "" otherwise.
std::string fileSystemFullText(const std::string& path);
constexpr uint64_t kFullMarginBytes = 1024 * 1024;

// Whether a finished or failed recording stays on disk: only when at least one whole block went
// to the sink and the file holds at least one byte. A file that failed to grow past 0 bytes, or a
// stub from a recording that received no block, goes; anything else that was written stays, even
// when the encoder or the disk failed.
bool keepRecordedFile(const std::string& path, uint64_t blocksWritten);

// The hidden second name of path: ".<name>.kept" in the same folder.
std::string keptLinkPath(const std::string& path);

// Gives path a second name (a hard link at keptLinkPath) once it exists, so that an encoder that
// unlinks its output on failure leaves the data behind. False while path does not exist, when the
// file system refuses hard links, or when another file already has the second name.
bool linkKeptOutput(const std::string& path);

// After the encoder has ended: when path is gone, the kept data takes its name again (true);
// otherwise the second name is removed. Does nothing when there is no second name.
bool restoreKeptOutput(const std::string& path);

// For every second name left in folder by a program that ended before it could restore them:
// restores the file when its name is free, removes the second name when it is the same file.
// Returns how many files were restored.
int restoreKeptOutputs(const std::string& folder);
