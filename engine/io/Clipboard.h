#pragma once
#include <string>

namespace engine {

// The system copy buffer. Headless there is no desktop to share it with, so
// it is a text kept in memory for the program's life: what Set put there is
// what Get reads back (the feedback code lands here for a test to read).
class Clipboard {
public:
    static std::string Get();
    static void Set(const std::string& text);
};

} // namespace engine
