#pragma once
// Name templates of new recordings: a text with the fields {date} (2026-12-14), {time}
// (20-00-00), {n} (the lowest free number, at least three digits) and {source} (the recorded
// source's name), for example "{date}_{time}" or "lecture-{n}". The extension of the format
// follows. A template is checked as it is typed; one that cannot make names (a hand-edited
// file) is not used, and the numbered names stand in.
#include <QDateTime>

#include <string>
#include <string_view>

struct NameFields {
    std::string date, time, source;
};

// The fields for a recording that starts at when, from the source with that name. The source's
// name is made fit for a file name: characters a name cannot hold become "_", it is cut to 64
// bytes and loses trailing blanks and dots.
NameFields nameFieldsAt(const QDateTime& when, const std::string& sourceName);

// Why the template cannot make file names, as a text marked for translation in the context
// "NameTemplate"; nullptr when it can. An empty template is fine (the numbered names). Refused: a
// "/", the characters \ : * ? " < > | and control characters (refused by the file systems of
// memory cards and shared folders), an unknown field, a brace without its partner, a name of dots
// only, a blank or dot at the end, and a name that could grow past 255 bytes.
const char* nameTemplateProblem(std::string_view nameTemplate);

// True when the template holds {n}.
bool nameTemplateNumbers(std::string_view nameTemplate);

// The file name without extension: the fields filled in, {n} as number (three digits at least).
// The template must have no problem.
std::string expandNameTemplate(std::string_view nameTemplate, const NameFields& fields, int number);
