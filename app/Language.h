#pragma once
// The language of the windows. The texts in the sources are the Chinese ones; every other
// language gets the English translation (velqoron_en.qm), found beside the program or in the
// installation's data folder.
#include <functional>
#include <optional>
#include <string>

class QCoreApplication;

enum class UiLanguage { Chinese, English };

// "zh" or "en" (as given to --lang); nothing for any other word.
std::optional<UiLanguage> ParseLanguage(const std::string& word);

// The language of the locale: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set
// and not empty decides; Chinese for zh*, English for anything else (C, POSIX, unset included).
// getenv is the environment lookup, replaceable in tests.
UiLanguage LanguageFromLocale(const std::function<const char*(const char*)>& getenv);

// The translation file of a language; empty for Chinese, which needs none.
std::string TranslationFileName(UiLanguage language);

// The help page to open in language: its own page (velqoron_en.html in English, velqoron.html
// in Chinese) beside the program or in the installation's data folder, else the other
// language's page; empty when there is neither.
std::string FindHelpPage(const std::string& programFolder, UiLanguage language);

// Installs the translation of language into app. Returns false when its file is missing or
// unreadable; the windows then show the source texts.
bool InstallTranslation(QCoreApplication& app, UiLanguage language, const std::string& programFolder);
