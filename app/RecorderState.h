#pragma once
// The run-time state is declared in core, where its owners live.
#include "core/RecorderState.h"
