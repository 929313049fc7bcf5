#pragma once
// In this file: `RecorderStateData` and its parts by writer.
// The program-wide run-time state of the recorder; one instance, zero-filled at start.
//
// Every field has one writer. The aggregate keeps the fields readable under their usual names
// (state.CurrentFile), while each owner is handed only its own part to write and reads the rest
// through a const reference:
//   RecordingState - the transport (app/Transport.h)
//   CaptureState   - the capture engine (engine/Capture.h)
//   DeviceState    - the recording device (app/RecordingDevice.h)
//   WindowState    - the windows (main window, file list, tag editor)
//   PlayerState    - the player window
#include <cstdint>
#include <string>

// Why a recording went on in another file: a split the settings ask for, or the size limit of the
// WAV format.
enum class FilePartReason { None, Minutes, Megabytes, WavLimit };

struct RecordingState {
    bool Recording = false;
    bool Paused = false;
    float ElapsedSeconds = 0;
    std::string CurrentFile;
    bool Completing = false; // an encoder still completes the file of a stopped recording
    // Which file of the running recording CurrentFile is (1 for the first), and why the last
    // one after the first began.
    int FilePart = 1;
    FilePartReason PartReason = FilePartReason::None;
};

struct CaptureState {
    bool CaptureOpen = false;
};

struct DeviceState {
    bool NoDevice = false;
    std::string SourceText;
    std::string DefaultDeviceName;
    std::string OpenedDeviceName;
    int32_t InputIndex = 0;
    float InputLevel = 0;
};

struct WindowState {
    bool AppMinimized = false;
    bool MainPainted = false;
    bool FileListFollows = false;
    bool TagEditorDocked = false;
    bool StatusBlink = false;
};

struct PlayerState {
    bool Playing = false;
    bool PlayerOpen = false;
};

struct RecorderStateData : RecordingState, CaptureState, DeviceState, WindowState, PlayerState {};
