#pragma once
// The script that starts the private sound server and the virtual display for the scripts and
// the tests alike (see scripts/private-session.sh).
#include <string>

inline std::string privateSessionScript() {
    return std::string(TESSIVOX_SOURCE_DIR) + "/scripts/private-session.sh";
}
