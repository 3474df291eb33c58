/*
 * Hands each log line to every live capture, then decides whether it also goes to stderr. Captures
 * enter a shared list when constructed and leave it when destroyed, and the write step walks that
 * list.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel& EchoLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}
const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetEchoLevel(LogLevel level) { EchoLevel() = level; }

void Log::Write(LogLevel level, std::string_view text) {
    // Without captures the line may be echoed; with captures, one that asks for echo is enough.
    bool echo = Captures().empty();
    for (LogCapture* c : Captures()) {
        c->entries_.push_back({level, std::string(text)});
        echo = echo || c->echo_;
    }
    // The level limits stderr only: at Warning, an Info line is still in the captures. The text is
    // printed with an explicit length because a string_view need not end in a null character.
    if (echo && level >= EchoLevel())
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removes by address rather than taking the last entry, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

} // namespace engine
