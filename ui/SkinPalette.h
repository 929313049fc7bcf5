#pragma once
// The colours of the skin, in one place: the skinned windows, the level display, the painted
// pictures and the main window's labels take them from here.
#include <QColor>

inline const QColor kSkinBackColor{53, 67, 72};    // every skinned window's background
inline const QColor kSkinTextColor{160, 200, 255}; // labels and glyphs on it
inline const QColor kGridColor{144, 144, 144};     // the level display's scale and grid

// The main window's status lines. The source line sits on the dark skin; a light grey keeps it
// readable.
inline const QColor kSourceTextColor{190, 200, 210};
inline const QColor kStatusLight{221, 221, 221};    // status word and time while idle
inline const QColor kStatusShadow{90, 40, 40};      // the status word's shadow
inline const QColor kTimeShadowIdle{128, 128, 128}; // the time's shadow while idle
inline const QColor kTimeShadowRecording{150, 50, 50};
inline const QColor kRecordingLit{255, 128, 128}; // status, badge and time, blink phase on
inline const QColor kRecordingDim{200, 80, 80};   // ... blink phase off
inline const QColor kFileLit{255, 0, 0};          // the file being recorded, blink phase on
inline const QColor kFileDim{155, 0, 0};          // ... off, and while idle
inline const QColor kVolumeLine{120, 170, 230};   // the recording level slider's line
