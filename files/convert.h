#pragma once
// The WAV-to-MP3 conversion progress dialog. Its conversion loop arrives with the conversion
// feature; the dialog exists from start-up with its caption and size.
#include <QDialog>

class TFormConvert : public QDialog {
public:
    TFormConvert();
};
