#pragma once
#include "app/Options.h"

namespace app {

// Checks what the options name on disk before the run creates or writes anything:
// the data folder can be created or written, the screenshot's folder exists and can be
// written (and a display is there to draw it), the network scenario reads and is valid.
// Throws std::invalid_argument with one line that says what is wrong.
void CheckBeforeRun(const Options& options, bool windowAvailable);

// Parses, checks and runs a command line (the program's arguments without its name).
// Returns the exit status: 0 done, 1 a failure during the run (e.g. the save at quit),
// 2 a refused command line (one line on stderr, nothing created or written).
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace app
