#pragma once
#include "app/Options.h"

namespace app {

// The headless backend: fixed time step, prints what happened.
int RunHeadless(const Options& options);
// The desktop backend: a window until it is closed, or for --frames / --seconds,
// optionally writing --screenshot at the end.
int RunDesktop(const Options& options);
// Desktop when a display is available and --headless is not given, else headless.
int Run(const Options& options);

}  // namespace app
