#pragma once
// In this file: `ConvertWavToMp3` and `ConvertResult`.
// Converting a 16-bit PCM WAV file to MP3 through the in-process encoder library, chunk by
// chunk, with progress and cancel. Only the samples of the data chunk reach the encoder.
//
// Runs on the caller's thread (the window thread: progress may let pending window events run).
#include "classic/LameLibrary.h"

#include <functional>
#include <string>

enum class ConvertOutcome { Converted, Cancelled, Failed };

struct ConvertResult {
    ConvertOutcome outcome = ConvertOutcome::Failed;
    std::string message; // for the user; empty when nothing is to be shown
};

// Called before each chunk with the share of the samples done, 0..100 (rounded, halves to even);
// returns false to cancel.
using ConvertProgress = std::function<bool(int percent)>;

// Writes target (replacing it) from source. The encoder runs at the file's rate, mode stereo for
// two channels and mono for one. A cancelled or failed conversion leaves no target behind.
// Messages: kLameMissingText when the library cannot be loaded; BeErrorText on encoder errors;
// the system's text when the target cannot be written. A source that is not a 16-bit PCM WAV
// file, or a target that cannot be created, ends the conversion without a message.
ConvertResult ConvertWavToMp3(const std::string& source, const std::string& target,
                              const Mp3EncoderOptions& options, const std::string& programFolder,
                              const ConvertProgress& progress);
