// Program entry of the earlier edition `velqoron-classic`: the shared modules, given the earlier
// edition's record and behaviour (its recording path, properties, conversion and windows).
#include "app/Program.h"
#include "classic/ClassicWindows.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, ClassicProgramEdition());
}
