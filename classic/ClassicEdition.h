#pragma once
// The earlier edition, velqoron-classic: three formats, "录制" names, and its settings file
// velqoron-classic.INI with Chinese sections and keys.
#include "config/Edition.h"

const SettingsLayout& ClassicSettingsLayout();
const Edition& ClassicEdition();
