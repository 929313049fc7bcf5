#pragma once
// Where the tests find the project's own files: the source tree they were built from, and the
// script that starts the private sound server and the virtual display for the scripts and the
// tests alike (see scripts/private-session.sh).
#include <string>

// The source tree, compiled into one support file only, so that every other test object is the
// same whichever checkout builds it (and a compiler cache can share it).
std::string tessivoxSourceDir();

inline std::string privateSessionScript() {
    return tessivoxSourceDir() + "/scripts/private-session.sh";
}
