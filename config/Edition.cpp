#include "config/Edition.h"

#include "engine/OutputFormats.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace {

std::vector<OutputFormat> everyFormat() {
    std::vector<OutputFormat> formats;
    for (const OutputFormatRow& row : OutputFormatRows())
        formats.push_back(row.format);
    return formats;
}

} // namespace

const Edition& StandardEdition() {
    static const Edition edition{
        "velqoron",
        "velqoron.ini",
        "velqoron",
        true,
        &StandardSettingsLayout(),
        {"record", everyFormat()},
        EditionFeatures{},
        RecordingRoute::ConvertingCapture,
        FormatDialogKind::Tabs,
        PropertiesSource::MediaLibrary,
        FormatLabelStyle::Summary,
        ElapsedTimeStyle::Tenths,
        EditionTexts{},
    };
    return edition;
}

SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder) {
    return ChooseSettingsLocation(programFolder, edition.settingsFileName, edition.configFolderName);
}

SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder,
                                         bool installed) {
    return installed ? ConfigHomeSettingsLocation(edition.settingsFileName, edition.configFolderName)
                     : EditionSettingsLocation(edition, programFolder);
}

bool IsEditionFile(const Edition& edition, const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(edition.naming.formats.begin(), edition.naming.formats.end(),
                       [&](OutputFormat f) { return ext == FormatExtension(f); });
}

std::string EditionText(const char* text) {
    return QCoreApplication::translate("Edition", text).toStdString();
}

std::string EditionText(const char* text, const std::string& arg) {
    return QCoreApplication::translate("Edition", text).arg(QString::fromStdString(arg)).toStdString();
}
