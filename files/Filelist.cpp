#include "files/Filelist.h"

TForm2::TForm2() : SkinWindow("Form2", QSize(399, 299)) {
    setWindowTitle("Tessivox");
}
