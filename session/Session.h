#pragma once
// The end of a session, the same for closing the window, a termination signal and a restart:
// the running recording is completed, the capture is closed and the settings are saved.
// Window thread only.
#include "app/Transport.h"
#include "config/AppSettings.h"
#include "config/SettingsLocation.h"
#include "engine/Capture.h"
#include "platform/Result.h"
#include "session/UserPort.h"

#include <string>

// Stops the recording (its file is completed and listed), lets pending events run, closes the
// capture and writes the settings file. The failure says the settings could not be written;
// the recording is complete either way.
Result endSession(Transport& transport, CaptureEngine& capture, const AppSettingsData& settings,
                  const SettingsLocation& location, UserPort& user,
                  const SettingsLayout& layout = StandardSettingsLayout());
