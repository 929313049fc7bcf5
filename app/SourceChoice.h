#pragma once
// The recording source the user chose in the program, as pure decisions over the server's
// sources: how each source is named for a person, which choices the source menu offers, and
// which sources the capture takes now (the choice while it is there, else the default).
#include "config/AppSettings.h"
#include "platform/SoundServer.h"
#include "platform/WaveIn.h"

#include <string>
#include <vector>

// A source as a person knows it: its description, or "Sound from <output>" for an output's
// monitor (translated).
std::string SourceCaption(const SourceInfo& source);

// One choice of the source menu. An empty source follows the system's default; mixedWith names an
// output's monitor captured together with the source.
struct SourceMenuEntry {
    std::string text;
    std::string source;
    std::string mixedWith;
};
// "Follow the system's default", every source by its caption, then each input mixed with each
// output's monitor.
std::vector<SourceMenuEntry> SourceMenuEntries(const std::vector<SourceInfo>& sources);
// Whether an entry is what the settings hold now.
bool IsCurrentChoice(const SourceMenuEntry& entry, const AppSettingsData& settings);
// Stores an entry in the settings; a new choice keeps the parts' levels.
void StoreChoice(const SourceMenuEntry& entry, AppSettingsData& settings);

// What the capture takes now for the settings' choice. `sources` is empty when the default is
// followed (by choice or because the choice is missing); `missing` names a chosen source that the
// server does not offer; `shown` is the source text and `levelSource` the source whose level and
// mute the slider sets (null when there is none).
struct SourcePick {
    CaptureSources sources;
    std::string missing;
    std::string shown;
    const SourceInfo* levelSource = nullptr;
};
SourcePick PickSources(const AppSettingsData& settings, const std::vector<SourceInfo>& sources);
