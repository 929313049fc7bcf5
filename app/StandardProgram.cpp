// Program entry of the recorder `velqoron`.
#include "app/Program.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, StandardEdition());
}
