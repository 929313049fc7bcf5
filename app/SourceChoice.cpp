/*
 * Turns the server's list of sources and the stored settings into captions, menu choices and the
 * sources the capture uses, with no state kept between calls. A source counts as an output's
 * monitor when its monitorOf is not empty. The menu entries and the settings use the same pair of
 * source and mixedWith names, so an entry can be compared with the stored choice and written back
 * into it. A stored choice is used only while the server still offers every source it names;
 * otherwise the capture falls back to the default.
 */
#include "app/SourceChoice.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Returns the first source with that exact name, or nullptr. The pointer points into the vector
// and stays valid only while the vector is unchanged.
const SourceInfo* findSource(const std::vector<SourceInfo>& sources, const std::string& name) {
    const auto it =
        std::find_if(sources.begin(), sources.end(), [&](const SourceInfo& s) { return s.name == name; });
    return it == sources.end() ? nullptr : &*it;
}

bool isMonitor(const SourceInfo& source) {
    return !source.monitorOf.empty();
}

std::string translated(const char* text) {
    return QCoreApplication::translate("SourceChoice", text).toStdString();
}

std::string mixCaption(const SourceInfo& source, const SourceInfo& mixed) {
    return SourceCaption(source) + " + " + SourceCaption(mixed);
}

} // namespace

std::string SourceCaption(const SourceInfo& source) {
    // A source with an empty description is shown by its name.
    if (!isMonitor(source)) return source.description.empty() ? source.name : source.description;
    return QCoreApplication::translate("SourceChoice", "来自 %1 的声音")
        .arg(QString::fromStdString(source.monitorOf))
        .toStdString();
}

std::vector<SourceMenuEntry> SourceMenuEntries(const std::vector<SourceInfo>& sources) {
    // The default entry has empty source and mixedWith fields.
    std::vector<SourceMenuEntry> entries{
        {translated(QT_TRANSLATE_NOOP("SourceChoice", "跟随系统默认设备")), {}, {}}};
    for (const SourceInfo& source : sources)
        entries.push_back({SourceCaption(source), source.name, {}});
    // Each input is paired with every monitor, and monitors are never mixed with each other. For
    // example, inputs a and b with monitor m give: default, a, b, m, a + m, b + m.
    for (const SourceInfo& input : sources) {
        if (isMonitor(input)) continue;
        for (const SourceInfo& monitor : sources)
            if (isMonitor(monitor)) entries.push_back({mixCaption(input, monitor), input.name, monitor.name});
    }
    return entries;
}

bool IsCurrentChoice(const SourceMenuEntry& entry, const AppSettingsData& settings) {
    return entry.source == settings.RecordingSource && entry.mixedWith == settings.MixedSource;
}

void StoreChoice(const SourceMenuEntry& entry, AppSettingsData& settings) {
    settings.RecordingSource = entry.source;
    // Choosing the default always clears the mix, and the two mix levels are left as they were.
    settings.MixedSource = entry.source.empty() ? std::string() : entry.mixedWith;
}

SourcePick PickSources(const AppSettingsData& settings, const std::vector<SourceInfo>& sources) {
    SourcePick pick;
    const SourceInfo* chosen = findSource(sources, settings.RecordingSource);
    const SourceInfo* mixed =
        settings.MixedSource.empty() ? nullptr : findSource(sources, settings.MixedSource);
    // The choice is taken only as a whole: a found source plus, when a mix is named, a found mixed
    // source. Otherwise everything falls back to the default.
    if (!settings.RecordingSource.empty() && chosen && (settings.MixedSource.empty() || mixed)) {
        pick.sources.source = chosen->name;
        pick.levelSource = chosen;
        pick.shown = SourceCaption(*chosen);
        if (mixed) {
            pick.sources.mixedWith = mixed->name;
            pick.sources.sourceGain = settings.SourceMixLevel;
            pick.sources.mixedGain = settings.MixedMixLevel;
            pick.shown = mixCaption(*chosen, *mixed);
        }
        return pick;
    }
    if (!settings.RecordingSource.empty())
        pick.missing = chosen ? settings.MixedSource : settings.RecordingSource;
    if (!sources.empty()) {
        // The fallback shows the first source's bare description rather than its caption, and
        // leaves pick.sources empty.
        pick.levelSource = &sources.front();
        pick.shown = sources.front().description;
    }
    return pick;
}
