#pragma once
// The one QApplication of a widget test program, made on first use under the program's name.
// It is left alive to the end of the process: pictures held in static stores are released at
// exit after it.
#include <QApplication>

#include <string>

inline QApplication& testApplication(const char* programName) {
    static int argc = 1;
    static std::string name = programName;
    static char* argv[] = {name.data(), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
