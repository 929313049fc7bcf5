#pragma once
// Moving a recording into another folder without ever losing a file: a file that already has the
// target name is replaced only once the new copy is complete, and the source goes only after that.
//
// Plain functions over the file system; any thread.
#include "platform/Result.h"

#include <string>

// Moves from to the path to. On one file system this is a rename. Across file systems the data
// is copied to a hidden temporary name in the target folder, flushed to disk, and renamed over
// to; the source is removed last. When the copy fails (a full disk), the temporary file goes
// and both the source and any file already named to stay as they were.
Result moveFileSafely(const std::string& from, const std::string& to);
