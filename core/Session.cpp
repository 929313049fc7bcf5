/*
 * Stops recording, lets pending window events run and closes capture, then saves the settings,
 * returning the save error as a failure.
 */
#include "core/Session.h"

Result endSession(Transport& transport, CaptureEngine& capture, const AppSettingsData& settings,
                  const std::string& iniPath, UserPort& user) {
    transport.StopRecording();
    user.processEvents();
    capture.CloseCapture();
    std::string error;
    if (!SaveSettings(settings, iniPath, error)) return Result::failure(error);
    return Result::success();
}
