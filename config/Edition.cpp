/*
 * Builds the velqoron edition record once, with the format table's formats, the standard settings
 * layout and an MP3 conversion rule. It also picks the edition's settings file, matches file names
 * against its formats' extensions, and translates its texts in the "Edition" context.
 */
#include "config/Edition.h"

#include "app/RecordingPath.h"
#include "app/TimeText.h"
#include "engine/OutputFormats.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>

namespace {

// The formats come in the order of the format table's rows.
std::vector<OutputFormat> everyFormat() {
    std::vector<OutputFormat> formats;
    for (const OutputFormatRow& row : OutputFormatRows())
        formats.push_back(row.format);
    return formats;
}

// The encoder program takes 16-bit WAV at 48, 44.1 and 32 kHz.
class EncoderProgramRules : public ConversionRules {
public:
    std::string caption(const AppSettingsData& s) const override {
        // With VBR on, 96 and 256 give "Convert to MP3 (96-256 kbps)"; otherwise a bit rate of 128
        // gives "(128 kbps)".
        const std::string rate = s.Mp3Vbr
                                     ? std::to_string(s.Mp3MinBitRate) + "-" + std::to_string(s.Mp3MaxBitRate)
                                     : std::to_string(s.Mp3BitRate);
        return "Convert to MP3 (" + rate + " kbps)";
    }
    bool converts(int bits, int rate) const override {
        // For example, 24-bit audio at 44100 or 16-bit audio at 22050 is not offered for
        // conversion.
        return bits == 16 && (rate == 48000 || rate == 44100 || rate == 32000);
    }
};

} // namespace

const Edition& StandardEdition() {
    // A function-local static is built on the first call, and every later call returns the same
    // object.
    static const Edition edition{
        .programName = "velqoron",
        .settingsFileName = "velqoron.ini",
        .configFolderName = "velqoron",
        .settingsFollowProgramName = true,
        .settings = &StandardSettingsLayout(),
        .naming = {"record", everyFormat()},
        .features = EditionFeatures{},
        .texts = EditionTexts{},
        .recording = std::make_shared<SinkRecordingPaths>(),
        .properties = nullptr,
        .conversion = std::make_shared<EncoderProgramRules>(),
        .elapsedText = TimeText,
        .windows = nullptr,
    };
    return edition;
}

SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder) {
    return ChooseSettingsLocation(programFolder, edition.settingsFileName, edition.configFolderName);
}

SettingsLocation EditionSettingsLocation(const Edition& edition, const std::string& programFolder,
                                         bool installed) {
    // An installed program goes straight to the configuration home without the program folder's
    // write check.
    return installed ? ConfigHomeSettingsLocation(edition.settingsFileName, edition.configFolderName)
                     : EditionSettingsLocation(edition, programFolder);
}

bool IsEditionFile(const Edition& edition, const std::string& name) {
    const size_t dot = name.rfind('.');
    // A name with no dot, or whose last dot lies in a folder part such as "dir.v2/take", is not a
    // recording.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    std::string ext = name.substr(dot);
    // The unsigned char cast keeps tolower defined for bytes above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(edition.naming.formats.begin(), edition.naming.formats.end(),
                       [&](OutputFormat f) { return ext == FormatExtension(f); });
}

std::string EditionText(const char* text) {
    // translate returns the text itself when no translation is loaded for it.
    return QCoreApplication::translate("Edition", text).toStdString();
}

std::string EditionText(const char* text, const std::string& arg) {
    // arg replaces the lowest-numbered %N marker in the translated text, normally %1.
    return QCoreApplication::translate("Edition", text).arg(QString::fromStdString(arg)).toStdString();
}
