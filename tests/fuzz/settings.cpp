// The settings file as the program reads it at start: both editions' layouts, any key of any
// case, and the integers' texts.
#include "classic/ClassicEdition.h"
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "tests/fuzz/FuzzInput.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzInputFile("velqoron.ini", data, size);
    for (const SettingsLayout* layout : {&StandardSettingsLayout(), &ClassicSettingsLayout()}) {
        AppSettingsData settings;
        LoadSettings(settings, path, *layout);
    }
    // Keys and sections of any case, and a value read up to its limit.
    const IniFile ini(path);
    const std::string folder = ini.readString("folder", "NAME", "none");
    FUZZ_CHECK(folder.size() <= IniFile::kMaxValueChars * 4); // characters of up to four bytes
    ParseIniInteger(std::string_view(reinterpret_cast<const char*>(data), size), -1);
    return 0;
}
