#include "files/convert.h"

TFormConvert::TFormConvert() : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName("FormConvert");
    setWindowTitle("转换到 WAV 到 MP3");
    setFixedSize(319, 137);
}
