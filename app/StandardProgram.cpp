// The recorder `velqoron`, loaded by its program file (app/Launcher.cpp) for every command line
// but `--command` with a known word. It runs the first edition with that edition's windows.
#include "app/Program.h"
#include "app/StandardWindows.h"

extern "C" __attribute__((visibility("default"))) int velqoronWindowMain(int argc, char** argv) {
    return RunProgram(argc, argv, StandardProgramEdition());
}
