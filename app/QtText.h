#pragma once
// Text conversions of the windows: the engine's UTF-8 strings to Qt, and hint texts.
#include <QString>

#include <string>

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Hints use a carriage return between lines; the toolkit's tooltips break lines at "\n".
inline QString hintText(const std::string& s) {
    return qs(s).replace('\r', '\n');
}
