// The English translation is complete: lupdate over the sources finds no text without a
// finished English translation, no Chinese text of the program's sources is left unmarked, and
// the built .qm gives what the .ts says.
#include "classic/ClassicEdition.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

const QString kSourceDir = QString::fromStdString(tessivoxSourceDir());

struct TsMessage {
    QString context, source, translation;
    bool finished = false;
};

// The text of a <source> or <translation>: characters, with <byte value="xd"/> as the byte.
QString elementText(QXmlStreamReader& xml) {
    QString text;
    const QString name = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) text += xml.text();
        if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value("value").toString().mid(1).toUInt(nullptr, 16));
        if (xml.isEndElement() && xml.name() == name) break;
    }
    return text;
}

std::vector<TsMessage> readTs(const QString& path) {
    std::vector<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("message")) messages.push_back({context, {}, {}, false});
        if (xml.name() == QLatin1String("source")) messages.back().source = elementText(xml);
        if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value("type").toString();
            messages.back().translation = elementText(xml);
            messages.back().finished = type.isEmpty() && !messages.back().translation.isEmpty();
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The %1, %2 ... of a text, sorted: a translation must keep every one of them.
QStringList placeholders(const QString& text) {
    QStringList found;
    for (const auto& m : QRegularExpression("%\\d").globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

bool isChinese(QChar c) {
    return (c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) ||
           (c.unicode() >= 0xff00 && c.unicode() <= 0xffef);
}

struct Literal {
    QString file;
    int line = 0;
    QString text;
};

// The string literals of C++ source text, with adjacent literals joined as the compiler joins
// them and the usual escapes decoded; comments, character literals and raw strings skipped.
std::vector<Literal> stringLiterals(const QString& file, const QString& code) {
    std::vector<Literal> found;
    int line = 1;
    bool joinable = false; // only blanks since the last literal
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const QChar next = i + 1 < code.size() ? code[i + 1] : QChar();
        if (c == '\n') ++line;
        if (c == '/' && next == '/') {
            while (i < code.size() && code[i] != '\n')
                ++i;
            --i;
        } else if (c == '/' && next == '*') {
            const qsizetype end = code.indexOf("*/", i + 2);
            line += int(code.mid(i, end - i).count('\n'));
            i = end < 0 ? code.size() : end + 1;
        } else if (c == 'R' && next == '"') {
            const qsizetype open = code.indexOf('(', i);
            const QString close = ")" + code.mid(i + 2, open - i - 2) + "\"";
            const qsizetype end = code.indexOf(close, open);
            line += int(code.mid(i, end - i).count('\n'));
            i = end + close.size() - 1;
            joinable = false;
        } else if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\') ++i;
            joinable = false;
        } else if (c == '"') {
            QString text;
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] != '\\') {
                    text += code[i];
                    continue;
                }
                const QChar e = code[++i];
                text += e == 'n' ? QChar('\n') : e == 'r' ? QChar('\r') : e == 't' ? QChar('\t') : e;
            }
            if (joinable && !found.empty())
                found.back().text += text;
            else
                found.push_back({file, line, text});
            joinable = true;
            continue;
        }
        if (!c.isSpace() && c != '"') joinable = false;
    }
    return found;
}

// Names that are data in one source file (a settings file's sections and keys), never shown.
struct DataNames {
    QString file; // relative to the root
    QSet<QString> names;
};

// Chinese literals of the given source folders that are neither the source of any message nor,
// in its file, one of the names that are data.
QStringList unmarkedChineseTexts(const QString& root, const QStringList& folders,
                                 const std::vector<TsMessage>& messages, const DataNames& data = {}) {
    QSet<QString> marked;
    for (const TsMessage& m : messages)
        marked.insert(m.source);
    QStringList unmarked;
    for (const QString& folder : folders) {
        QDirIterator files(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString relative = QDir(root).relativeFilePath(file.fileName());
            const bool dataFile = relative == data.file;
            for (const Literal& l : stringLiterals(relative, QString::fromUtf8(file.readAll())))
                if (std::any_of(l.text.begin(), l.text.end(), isChinese) && !marked.contains(l.text) &&
                    !(dataFile && data.names.contains(l.text)))
                    unmarked << QStringLiteral("%1:%2: \"%3\"").arg(l.file).arg(l.line).arg(l.text);
        }
    }
    return unmarked;
}

// The committed translation, brought up to date with the sources by the project's script in a
// temporary copy: texts marked since the last update come in unfinished.
class EnglishTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir("tessivox-ts");
        const std::string ts = s_dir->file("velqoron_en.ts");
        std::filesystem::copy_file((kSourceDir + "/translations/velqoron_en.ts").toStdString(), ts);
        const ProcessOutput out =
            runProcess({"bash", (kSourceDir + "/scripts/update-translations.sh").toStdString(), ts});
        ASSERT_EQ(out.exitCode, 0) << out.output;
        s_updated = new std::vector<TsMessage>(readTs(QString::fromStdString(ts)));
    }
    static void TearDownTestSuite() {
        delete s_updated;
        delete s_dir;
    }
    static inline TempDir* s_dir = nullptr;
    static inline std::vector<TsMessage>* s_updated = nullptr;
};

TEST_F(EnglishTranslation, EveryMarkedTextHasAFinishedTranslationWithItsPlaceholders) {
    ASSERT_NE(s_updated, nullptr);
    ASSERT_FALSE(s_updated->empty());
    QStringList missing, placeholderFaults;
    for (const TsMessage& m : *s_updated) {
        if (!m.finished) missing << QStringLiteral("  [%1] %2").arg(m.context, m.source);
        if (m.finished && placeholders(m.source) != placeholders(m.translation))
            placeholderFaults << QStringLiteral("  [%1] %2 -> %3").arg(m.context, m.source, m.translation);
    }
    EXPECT_TRUE(missing.isEmpty())
        << "texts without an English translation; run scripts/update-translations.sh and fill them in "
           "translations/velqoron_en.ts:\n"
        << missing.join('\n').toStdString();
    EXPECT_TRUE(placeholderFaults.isEmpty()) << "translations that lose or add a %N:\n"
                                             << placeholderFaults.join('\n').toStdString();
}

TEST_F(EnglishTranslation, NoChineseTextOfTheProgramIsLeftUnmarked) {
    ASSERT_NE(s_updated, nullptr);
    const QStringList folders{"app",   "session", "config",   "engine", "ui",
                              "files", "player",  "platform", "classic"};
    // The earlier edition's settings file has Chinese section and key names: data, never shown.
    DataNames settingsNames{"classic/ClassicEdition.cpp", {}};
    for (const SettingsKey& key : ClassicSettingsLayout().keys)
        settingsNames.names << QString::fromUtf8(key.section) << QString::fromUtf8(key.key);
    const QStringList unmarked = unmarkedChineseTexts(kSourceDir, folders, *s_updated, settingsNames);
    EXPECT_TRUE(unmarked.isEmpty())
        << "Chinese texts not marked for translation (QCoreApplication::translate or QT_TRANSLATE_NOOP):\n"
        << unmarked.join('\n').toStdString();
}

// The scan itself: an unmarked text is reported with its line, a marked one, comments and
// character literals are not, and literals split over lines count as one text.
TEST(ChineseTextScan, ReportsOnlyUnmarkedTexts) {
    TempDir dir("tessivox-scan");
    std::filesystem::create_directory(dir.file("src"));
    QFile file(QString::fromStdString(dir.file("src/Window.cpp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(// "注释里的文字" is a comment
/* "块注释" */
const char c = '"';
auto a = translate("W", "已标记"
                        "的文字");
auto b = QString("未标记\r的文字");
auto d = "English only";
)");
    file.close();
    const std::vector<TsMessage> messages{{"W", QString::fromUtf8("已标记的文字"), "Marked text", true}};
    EXPECT_EQ(unmarkedChineseTexts(QString::fromStdString(dir.path()), {"src"}, messages),
              QStringList{QString::fromUtf8("src/Window.cpp:6: \"未标记\r的文字\"")});
}

TEST(EnglishTranslationFile, BuiltTranslationGivesTheCommittedTexts) {
    int argc = 1;
    char name[] = "unit_test_translations";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTranslator translator;
    const QString qm = qEnvironmentVariable("TESSIVOX_BIN") + "/velqoron_en.qm";
    ASSERT_TRUE(translator.load(qm)) << qm.toStdString();
    const std::vector<TsMessage> committed = readTs(kSourceDir + "/translations/velqoron_en.ts");
    QStringList differing;
    for (const TsMessage& m : committed) {
        if (!m.finished) continue;
        const QString given = translator.translate(m.context.toUtf8(), m.source.toUtf8());
        if (given != m.translation)
            differing << QStringLiteral("  [%1] %2 -> %3").arg(m.context, m.source, given);
    }
    EXPECT_TRUE(differing.isEmpty()) << "the .qm is out of date:\n" << differing.join('\n').toStdString();
}

} // namespace
