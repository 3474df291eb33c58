#pragma once
#include "Options.h"

// Plays the start scene headless and prints the report; the exit code.
int RunMainCommand(const Options& options);
