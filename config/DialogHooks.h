#pragma once
// What the settings dialogs need from outside: a way to show a message (tests record it instead
// of showing a box) and the skin pictures by name.
#include <QPixmap>
#include <QString>

#include <functional>
#include <string>

class QWidget;

using MessageHook = std::function<void(const QString& caption, const QString& text)>;
using IconProvider = std::function<QPixmap(const std::string& name)>;

// A plain message box with an OK button over parent.
MessageHook messageBoxHook(QWidget* parent);

// The provider's picture for name, or a null pixmap when there is no provider.
QPixmap iconFor(const IconProvider& icons, const std::string& name);
