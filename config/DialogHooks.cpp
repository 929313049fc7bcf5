/*
 * Fetches a skin picture through a provider that may be empty.
 */
#include "config/DialogHooks.h"

QPixmap iconFor(const IconProvider& icons, const std::string& name) {
    return icons ? icons(name) : QPixmap();
}
