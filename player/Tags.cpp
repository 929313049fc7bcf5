#include "player/Tags.h"

TFormTag::TFormTag() : SkinWindow("FormTag", QSize(249, 299)) {
    setWindowTitle("Tessivox");
}
