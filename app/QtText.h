#pragma once
// Text conversions of the windows: the engine's UTF-8 strings to Qt, and hint texts.
#include <QString>

#include <string>

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Texts end their lines with a carriage return (hints, messages, questions); the toolkit breaks
// lines at "\n".
inline QString hintText(const std::string& s) {
    return qs(s).replace('\r', '\n');
}
