#include "config/Edition.h"

const Edition& StandardEdition() {
    static const Edition edition{
        "velqoron",
        "velqoron.ini",
        "velqoron",
        &StandardSettingsLayout(),
        {"record",
         {OutputFormat::Wav, OutputFormat::Mp3, OutputFormat::Wma, OutputFormat::Ogg, OutputFormat::Flac}},
    };
    return edition;
}

SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder) {
    return ChooseSettingsLocation(programFolder, edition.settingsFileName, edition.configFolderName);
}
