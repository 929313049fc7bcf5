#pragma once
// The user port is declared in core, where the models that use it live.
#include "core/UserPort.h"
