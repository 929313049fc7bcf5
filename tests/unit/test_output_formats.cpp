// The table of output formats: every format has one complete row, and the settings file's
// format flags carry every row's format through a save and a load.
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "engine/CaptureParams.h"
#include "engine/OutputFormats.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Must name every enumerator, because the first test compares its length with the table's row
// count.
constexpr OutputFormat kEveryFormat[] = {OutputFormat::Wav, OutputFormat::Mp3, OutputFormat::Ogg,
                                         OutputFormat::Wma, OutputFormat::Flac};

// Each format must map to its own row. The extension is a dot followed by lowercase letters or
// digits, and extension, name and icon must differ between rows.
TEST(OutputFormatTable, EveryFormatHasOneCompleteRow) {
    EXPECT_EQ(OutputFormatRows().size(), std::size(kEveryFormat));
    std::set<std::string> extensions, names, icons;
    for (const OutputFormat format : kEveryFormat) {
        const OutputFormatRow& row = FormatRow(format);
        ASSERT_EQ(row.format, format);
        SCOPED_TRACE(row.name);
        const std::string extension = row.extension;
        ASSERT_GE(extension.size(), 2u);
        EXPECT_EQ(extension[0], '.');
        for (const char c : extension.substr(1))
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)));
        EXPECT_TRUE(extensions.insert(extension).second) << "two formats write " << extension;
        EXPECT_TRUE(names.insert(row.name).second);
        ASSERT_NE(row.icon, nullptr);
        EXPECT_TRUE(icons.insert(row.icon).second);
        ASSERT_NE(row.describe, nullptr);
        // Pointer equality: the row looked up from a file's extension must be the very row for
        // that format.
        EXPECT_EQ(FormatRowOfFile("/x/record001" + extension), &row);
    }
}

TEST(OutputFormatTable, EachWriteMethodHasWhatItNeeds) {
    AppSettingsData s;
    const CaptureParams p = ComputeCaptureParams(s);
    for (const OutputFormatRow& row : OutputFormatRows()) {
        SCOPED_TRACE(row.name);
        switch (row.writtenBy) {
        case WriteMethod::PcmFile:
            break;
        // An encoder row must build a command whose program is the row's program, with the output
        // path at pathIndex; args.at fails the test if the index is out of range.
        case WriteMethod::EncoderProgram: {
            ASSERT_NE(row.encoder.command, nullptr);
            ASSERT_NE(row.encoder.program, nullptr);
            EXPECT_NE(row.encoder.package, nullptr);
            EXPECT_NE(row.startFailure, nullptr);
            // The program the package brings is the one the recording starts.
            const EncoderCommand command =
                row.encoder.command(s, p, "/x/record001" + std::string(row.extension));
            EXPECT_EQ(command.program, row.encoder.program);
            ASSERT_GE(command.pathIndex, 0);
            EXPECT_EQ(command.args.at(size_t(command.pathIndex)),
                      "/x/record001" + std::string(row.extension));
            break;
        }
        case WriteMethod::InProcessWriter:
            EXPECT_NE(row.writer.create, nullptr);
            EXPECT_NE(row.writer.bitRate, nullptr);
            EXPECT_NE(row.startFailure, nullptr);
            break;
        }
    }
}

// Each format survives a save and a load, with exactly its own flag set in the file.
TEST(OutputFormatTable, SettingsFileFlagsCarryEveryFormat) {
    // Each format is saved to its own file, so one row's flags cannot leak into another's check.
    TempDir dir("tessivox-formats");
    for (const OutputFormatRow& row : OutputFormatRows()) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(std::string("velqoron-") + row.name + ".ini");
        AppSettingsData saved;
        saved.Format = row.format;
        std::string error;
        ASSERT_TRUE(SaveSettings(saved, path, error)) << error;
        AppSettingsData loaded;
        // Starts from a different format, so a load that leaves Format untouched cannot pass by
        // accident.
        loaded.Format = row.format == OutputFormat::Wav ? OutputFormat::Ogg : OutputFormat::Wav;
        LoadSettings(loaded, path);
        EXPECT_EQ(loaded.Format, row.format);

        // Reads the file back raw and counts the format flag keys holding "1"; exactly one must be
        // set.
        const IniFile ini(path);
        int set = 0;
        for (const SettingsKey& key : StandardSettingsLayout().keys)
            if (std::holds_alternative<FormatFlag>(key.field))
                set += ini.readString(key.section, key.key, "") == "1";
        EXPECT_EQ(set, 1);
    }
}

} // namespace
