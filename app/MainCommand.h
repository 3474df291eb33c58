#pragma once
#include "Options.h"

// Plays one whole run headless and prints its report; the exit code.
int RunMainCommand(const Options& options);
