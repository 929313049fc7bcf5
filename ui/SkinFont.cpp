/*
 * Builds the skin's text font: a family list tried in order, an exact pixel height and optional
 * bold.
 */
#include "ui/SkinFont.h"

#include <QStringList>

QFont skinFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
