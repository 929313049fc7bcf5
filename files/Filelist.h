#pragma once
// The file list window below the main window. Its list, menu and file operations arrive with
// the file list model; for now it is the skinned window that shows, hides and follows.
#include "ui/SkinWindow.h"

class TForm2 : public SkinWindow {
public:
    TForm2();
};
