#pragma once
// What the settings dialogs take from outside besides the user port: the skin pictures by name.
#include <QPixmap>

#include <functional>
#include <string>

using IconProvider = std::function<QPixmap(const std::string& name)>;

// The provider's picture for name, or a null pixmap when there is no provider.
QPixmap iconFor(const IconProvider& icons, const std::string& name);
