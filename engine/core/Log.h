#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine's log. Lines go to stderr unless a capture is active; tests
// capture them to check the game's literal texts.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are dropped from stderr (captures see them all).
    static void SetEchoLevel(LogLevel level);
};

// Collects every line written while it lives; nested captures each see all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }
    // While a capture is silent (the default) lines are not echoed to stderr.
    void SetEcho(bool echo) { echo_ = echo; }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
    bool echo_ = false;
};

} // namespace engine
