// The screen definitions of the system's two data-entry programs, kept as the text they are
// written in: the time history maintenance program HXEHOUR and the run control editor HXESETP.
#pragma once

#include "entry/definition.h"

namespace velmo {

ScreenDefinition timeHistoryScreen();
ScreenDefinition runControlScreen();

}  // namespace velmo
