#pragma once
// Runs one edition's program: sends a command to the running instance, or starts the windows
// and the event loop. Returns the process's exit status.
#include "config/Edition.h"

int RunProgram(int argc, char** argv, const Edition& edition);
