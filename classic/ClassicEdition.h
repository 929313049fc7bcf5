#pragma once
// The earlier edition, velqoron-classic: three formats, "录制" names, its settings file
// velqoron-classic.INI with Chinese sections and keys, and the models' part of its behaviour: the
// recording on an input of its own through the encoder library, the properties from the files'
// headers, the conversion of any 16-bit WAV file and the time in whole seconds. Its windows' part
// is added by ClassicProgramEdition (classic/ClassicWindows.h).
#include "config/Edition.h"

const SettingsLayout& ClassicSettingsLayout();
const Edition& ClassicEdition();
