#pragma once
// Where a dialog opens over the window it belongs to.
#include <QWidget>

// Centres dialog on the client area of window's top-level window. The toolkit's own centring
// adds a frame that it guesses when the owner has none (the borderless main window), so a
// dialog would open up and to the left of the centre. Call before each showing: the owner may
// have moved since the last one.
void CentreOnClientArea(QWidget& dialog, const QWidget& window);
