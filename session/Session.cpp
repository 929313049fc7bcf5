/*
 * Ends a session in a fixed order: recording stopped and its files completed, pending events run,
 * capture closed, then the settings written, whose failure alone becomes the result.
 */
#include "session/Session.h"

Result endSession(Transport& transport, CaptureEngine& capture, const AppSettingsData& settings,
                  const SettingsLocation& location, UserPort& user, const SettingsLayout& layout) {
    transport.StopRecording();
    transport.CompletePendingFiles();
    user.processEvents();
    capture.CloseCapture();
    std::string error;
    if (!SaveSettings(settings, location, error, layout)) return Result::failure(error);
    return Result::success();
}
