#pragma once
// The program-wide run-time state of the recorder; one instance, zero-filled at start.
#include <cstdint>
#include <string>

struct RecorderStateData {
    bool Recording = false;
    bool Paused = false;
    bool CaptureOpen = false;
    float ElapsedSeconds = 0;
    std::string CurrentFile;
    bool AppMinimized = false;
    bool VistaOrLater = false; // always true on Linux: the device follows the default source
    bool MainPainted = false;
    bool FileListFollows = false;
    bool TagEditorDocked = false;
    bool Playing = false;
    bool PlayerOpen = false;
    bool NoDevice = false;
    bool StatusBlink = false;
    std::string SourceText;
    std::string DefaultDeviceName;
    std::string OpenedDeviceName;
    int32_t InputIndex = 0;
    float InputLevel = 0;
};
