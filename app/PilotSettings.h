#pragma once
#include <string>
#include <vector>

namespace engine {
class Application;
}

// Drives the settings screens by pointer: opens them, switches the sound off
// and on, enters a sample redeem code (its cards pressed away), fills the
// questionnaire and reads its code back from the clipboard. Answers the
// lines for the report, the wallet before and after among them.
std::vector<std::string> PilotSettings(engine::Application& app);
