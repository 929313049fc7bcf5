#pragma once
// `TFormHint`: a small borderless, always-on-top window in the tooltip colour with one label,
// placed and filled by its users (threshold marker, player sliders). Never resized to its text.
#include <QLabel>
#include <QWidget>

class TFormHint : public QWidget {
    Q_OBJECT
public:
    explicit TFormHint(QWidget* parent = nullptr);

    // Sets the text, moves the window's top-left corner to globalPos and shows it.
    void showAt(QPoint globalPos, const QString& text);
    void closeHint() { hide(); }

    QLabel* LabHint;
};
