#include "ui/DialogPlacement.h"

void CentreOnClientArea(QWidget& dialog, const QWidget& window) {
    const QRect client = window.window()->geometry();
    // A top-level move places the outer frame: once the dialog has been shown that includes
    // its title bar, before that it is the client area alone.
    const QSize outer = dialog.frameGeometry().size();
    dialog.move(client.x() + (client.width() - outer.width()) / 2,
                client.y() + (client.height() - outer.height()) / 2);
}
