// Program entry of the earlier edition `velqoron-classic`.
#include "app/Program.h"
#include "classic/ClassicEdition.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv, ClassicEdition());
}
