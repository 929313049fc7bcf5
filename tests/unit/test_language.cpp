// The language of the windows from the locale's variables and from --lang, and its help page.
#include "app/Language.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Variables missing from the map count as unset, just as getenv would report them.
struct LocaleCase {
    std::map<std::string, std::string> environment;
    UiLanguage expected;
};

// The first variable that is set and not empty decides the language. With none set the result is
// English, and only the zh values in these cases give Chinese.
TEST(Language, FirstSetLocaleVariableDecides) {
    const LocaleCase cases[] = {
        {{}, UiLanguage::English},
        {{{"LANG", "zh_CN.UTF-8"}}, UiLanguage::Chinese},
        {{{"LANG", "zh_TW.UTF-8"}}, UiLanguage::Chinese},
        {{{"LANG", "en_US.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "de_DE.UTF-8"}}, UiLanguage::English},
        {{{"LANG", "C"}}, UiLanguage::English},
        // LANGUAGE before LC_ALL before LC_MESSAGES before LANG; an empty one does not count.
        {{{"LANGUAGE", "en"}, {"LANG", "zh_CN.UTF-8"}}, UiLanguage::English},
        {{{"LANGUAGE", "zh_CN:en"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Chinese},
        {{{"LANGUAGE", ""}, {"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Chinese},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, UiLanguage::English},
        {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, UiLanguage::Chinese},
    };
    for (const LocaleCase& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.environment)
            shown += name + "=" + value + " ";
        SCOPED_TRACE(shown);
        // Stands in for getenv, returning nullptr for a missing name, so the cases never touch the
        // real process environment.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(LanguageFromLocale(lookup), c.expected);
    }
}

// The match is exact and case-sensitive: regions, capitals and full words are all refused.
TEST(Language, OnlyZhAndEnAreLanguageWords) {
    EXPECT_EQ(ParseLanguage("zh"), UiLanguage::Chinese);
    EXPECT_EQ(ParseLanguage("en"), UiLanguage::English);
    for (const char* word : {"", "fr", "ZH", "zh_CN", "english"})
        EXPECT_EQ(ParseLanguage(word), std::nullopt) << word;
}

// The help page in the windows' language; the other language's page rather than none.
TEST(Language, HelpPageFollowsTheLanguageAndFallsBackToTheOther) {
    // English looks for velqoron_en.html first, Chinese looks for velqoron.html first, and each
    // falls back to the other page. With neither page present the result is an empty string. The
    // path is the folder joined with "/".
    const TempDir dir;
    const std::string folder = dir.path();
    const auto write = [&](const char* name) { std::ofstream(folder + "/" + name) << "<html></html>"; };
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::English), "");
    write("velqoron.html");
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::Chinese), folder + "/velqoron.html");
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::English), folder + "/velqoron.html");
    write("velqoron_en.html");
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::English), folder + "/velqoron_en.html");
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::Chinese), folder + "/velqoron.html");
    std::filesystem::remove(folder + "/velqoron.html");
    EXPECT_EQ(FindHelpPage(folder, UiLanguage::Chinese), folder + "/velqoron_en.html");
}

} // namespace
