#include "config/DialogHooks.h"

#include <QMessageBox>

MessageHook messageBoxHook(QWidget* parent) {
    return [parent](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    };
}

QPixmap iconFor(const IconProvider& icons, const std::string& name) {
    return icons ? icons(name) : QPixmap();
}
