/*
 * Returns the source tree path compiled in as TESSIVOX_SOURCE_DIR.
 */
#include "tests/support/PrivateSession.h"

std::string tessivoxSourceDir() {
    return TESSIVOX_SOURCE_DIR;
}
