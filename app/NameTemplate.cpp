/*
 * Checks and expands file-name templates through one shared parser. walk splits the text into
 * literal characters and brace fields and hands each to a callback, so nameTemplateProblem counts
 * bytes and flags characters while expandNameTemplate builds the name from the same parse.
 * nameFieldsAt prepares the field values beforehand, cleaning the source name so it obeys the same
 * character and ending rules as a template. A template should pass nameTemplateProblem before
 * expandNameTemplate, which ignores the parser's verdict and returns whatever it built before the
 * walk stopped.
 */
#include "app/NameTemplate.h"

#include "app/OutputFolder.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<std::string_view, 4> kFields{"date", "time", "n", "source"};
constexpr size_t kSourceBytes = 64;
// The longest a name may be, and what the fields, a clash's "-100000" and the longest extension
// (".flac") may add to the template's own text.
constexpr size_t kNameMax = 255;
// Worst-case bytes per field, in kFields order: a yyyy-MM-dd date is 10, an HH-mm-ss time is 8,
// {n} is budgeted at 6 digits, and the source is capped at kSourceBytes by nameFieldsAt.
constexpr size_t kFieldBytes[] = {10, 8, 6, kSourceBytes};
constexpr size_t kClashAndExtension = 7 + 5;

bool refusedCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and 0x7F are control characters; the rest are the listed punctuation. '/'
    // is not in the list, so each caller handles it separately.
    return byte < 0x20 || byte == 0x7F || std::string_view("\\:*?\"<>|").find(c) != std::string_view::npos;
}

// The field's index in kFields, or -1.
int fieldIndex(std::string_view name) {
    for (size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i] == name) return int(i);
    return -1;
}

// Walks the template: literal text to literal, each field to field; false on a brace problem or
// an unknown field (with which in problem).
template <typename Literal, typename Field>
bool walk(std::string_view t, Literal literal, Field field, const char** problem) {
    size_t i = 0;
    while (i < t.size()) {
        // A closing brace met here is always unmatched, because a matched one is consumed together
        // with its field below.
        if (t[i] == '}') {
            *problem = QT_TRANSLATE_NOOP("NameTemplate", "花括号不成对");
            return false;
        }
        if (t[i] != '{') {
            literal(t[i++]);
            continue;
        }
        // The next brace after '{' must be '}'. Finding another '{' first, or none at all, fails:
        // "{date{time}" stops here.
        const size_t close = t.find_first_of("{}", i + 1);
        if (close == std::string_view::npos || t[close] == '{') {
            *problem = QT_TRANSLATE_NOOP("NameTemplate", "花括号不成对");
            return false;
        }
        // The name between the braces must match exactly, so "{ n}" or "{N}" is an unknown field.
        const int index = fieldIndex(t.substr(i + 1, close - i - 1));
        if (index < 0) {
            *problem = QT_TRANSLATE_NOOP("NameTemplate", "只能使用字段 {date}、{time}、{n} 和 {source}");
            return false;
        }
        field(index);
        i = close + 1;
    }
    return true;
}

} // namespace

NameFields nameFieldsAt(const QDateTime& when, const std::string& sourceName) {
    NameFields f;
    f.date = when.toString("yyyy-MM-dd").toStdString();
    f.time = when.toString("HH-mm-ss").toStdString();
    std::string source;
    for (const char c : sourceName)
        source += (c == '/' || refusedCharacter(c)) ? '_' : c;
    // A cut at 64 bytes could split a multi-byte UTF-8 character. Continuation bytes have the top
    // bits 10, so the cut walks back to the character's lead byte, and resize drops that whole
    // character.
    if (source.size() > kSourceBytes) {
        size_t cut = kSourceBytes;
        while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80)
            --cut; // never inside a character
        source.resize(cut);
    }
    // Trailing blanks and dots are stripped after the cut, matching the rule for a template's end.
    // A name left empty becomes "source".
    while (!source.empty() && (source.back() == ' ' || source.back() == '.'))
        source.pop_back();
    f.source = source.empty() ? "source" : source;
    return f;
}

const char* nameTemplateProblem(std::string_view t) {
    if (t.empty()) return nullptr;
    const char* problem = nullptr;
    size_t bytes = 0;
    bool slash = false, refused = false, onlyDots = true, hasField = false;
    // The walk stops at the first brace problem, so only the characters before it are flagged;
    // "{b/" reports the brace, not the slash.
    const bool walked = walk(
        t,
        [&](char c) {
            ++bytes;
            slash = slash || c == '/';
            refused = refused || refusedCharacter(c);
            onlyDots = onlyDots && c == '.';
        },
        [&](int index) {
            // Fields count at their longest, so the length check holds for any date, number or
            // source.
            bytes += kFieldBytes[index];
            hasField = true;
        },
        &problem);
    // The characters first: "a/{b" says "/" before the brace.
    if (slash) return QT_TRANSLATE_NOOP("NameTemplate", "名称中不能有 /");
    if (refused) return QT_TRANSLATE_NOOP("NameTemplate", "名称中不能有 \\ : * ? \" < > | 或控制字符");
    if (!walked) return problem;
    // A field exempts the template, because its expansion adds characters that are not dots.
    if (onlyDots && !hasField) return QT_TRANSLATE_NOOP("NameTemplate", "名称不能只由点组成");
    if (t.back() == ' ' || t.back() == '.')
        return QT_TRANSLATE_NOOP("NameTemplate", "名称不能以空格或点结尾");
    // A 230-byte literal template gives 230 + 12 = 242 and passes; adding {source} makes 306 and
    // fails.
    if (bytes + kClashAndExtension > kNameMax) return QT_TRANSLATE_NOOP("NameTemplate", "名称太长");
    return nullptr;
}

bool nameTemplateNumbers(std::string_view t) {
    // A plain substring search. On a template without problems, this text can only be the {n}
    // field.
    return t.find("{n}") != std::string_view::npos;
}

std::string expandNameTemplate(std::string_view t, const NameFields& fields, int number) {
    std::string name;
    const char* problem = nullptr;
    // Brace problems end the walk early and leave only the text built before them; the problem is
    // not reported here.
    walk(
        t, [&](char c) { name += c; },
        [&](int index) {
            // Indices follow kFields order: 0 date, 1 time, 2 n, any other index source.
            switch (index) {
            case 0:
                name += fields.date;
                break;
            case 1:
                name += fields.time;
                break;
            case 2:
                name += RecordNumberText(number);
                break;
            default:
                name += fields.source;
            }
        },
        &problem);
    return name;
}
