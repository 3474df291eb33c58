#pragma once
#include "Options.h"

class RunFrontEnd;

// Plays one whole run and prints its report; the exit code. Headless unless
// a front end (the window) plays it.
int RunMainCommand(const Options& options, RunFrontEnd* front = nullptr);
