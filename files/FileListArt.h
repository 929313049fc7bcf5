#pragma once
// The file list window's own artwork, drawn in code once: its background, the 24x24 file-kind
// icons and the pictures of its popup menu.
#include <QPixmap>
#include <QString>

// The background `ImageFileList`: 399x299 with a recessed well around the grid.
QPixmap fileListBackground();
// The file-kind icon of an output format's extension (upper case, e.g. ".MP3"): its format
// picture, 24x24 with the glyph in its middle; a null pixmap for any other extension.
QPixmap fileKindIcon(const QString& upperExtension);
// Menu picture 0 to 6: play, stop, rename, convert, move, delete, the output folder.
QPixmap fileMenuPicture(int index);
// The small "file properties" picture left of the labels.
QPixmap filePropertiesPicture();
