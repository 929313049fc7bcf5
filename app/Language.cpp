/*
 * Chooses and loads the window language. A --lang word or the locale picks it. English loads its
 * .qm file through the data folder search, while Chinese needs only the toolkit's own translation.
 * The help page lookup prefers the language's own page and falls back to the other.
 */
#include "app/Language.h"

#include "app/DataPaths.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

std::optional<UiLanguage> ParseLanguage(const std::string& word) {
    if (word == "zh") return UiLanguage::Chinese;
    if (word == "en") return UiLanguage::English;
    return std::nullopt;
}

UiLanguage LanguageFromLocale(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (!value || !*value) continue;
        // Only the first set variable decides: LANGUAGE=en with LANG=zh_CN.UTF-8 gives English.
        return std::string(value).starts_with("zh") ? UiLanguage::Chinese : UiLanguage::English;
    }
    return UiLanguage::English;
}

std::string TranslationFileName(UiLanguage language) {
    return language == UiLanguage::English ? "velqoron_en.qm" : std::string();
}

std::string FindHelpPage(const std::string& programFolder, UiLanguage language) {
    const char* const chinese = "velqoron.html";
    const char* const english = "velqoron_en.html";
    const bool inEnglish = language == UiLanguage::English;
    const std::string own = FindDataFile(programFolder, inEnglish ? english : chinese);
    return own.empty() ? FindDataFile(programFolder, inEnglish ? chinese : english) : own;
}

bool InstallTranslation(QCoreApplication& app, UiLanguage language, const std::string& programFolder) {
    if (language == UiLanguage::Chinese) {
        // The toolkit's own words (Yes, No, Cancel in its message boxes) in Chinese, where the
        // system has them.
        auto* toolkit = new QTranslator(&app);
        if (toolkit->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(toolkit);
        else
            delete toolkit;
        // Chinese reports success whether or not the toolkit's translation loaded, since the
        // source texts already are Chinese.
        return true;
    }
    const std::string path = FindDataFile(programFolder, TranslationFileName(language));
    auto* translator = new QTranslator(&app);
    // A translator that fails to load is deleted at once rather than left parented to app.
    if (path.empty() || !translator->load(QString::fromStdString(path))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
