#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.h"

// The input a run was played with: per frame of the run (0 is its first), the
// changes fed to the input state, in the order fed. Its text is a version
// line, then one change a line:
//   monster-dungeon input 2
//   <frame> PressButton|ReleaseButton <name>
//   <frame> SetAxis <name> <value>
//   <frame> PressKey|ReleaseKey <key>
//   <frame> TouchBegin|TouchMove <finger> <x> <y>
//   <frame> TouchEnd|TouchCancel <finger>
//   <frame> MouseMove <x> <y>
//   <frame> MouseDown|MouseUp <button>
//   <frame> ApplicationPause 1|0   (the window lost or regained the focus)
// Frames never go back; numbers are written so they read back exactly.
// A name is one the input state sets up; its bytes outside '!' to '~' and
// its backslashes are written as \xHH, so every name reads back as written.
class InputLog {
public:
    static constexpr const char* Header = "monster-dungeon input 2";
    // Larger files are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Longer button and axis names are refused.
    static constexpr std::size_t kMaxNameBytes = 64;

    struct Entry {
        long long frame = 0;
        engine::InputOp op;
        std::optional<bool> pause;  // set: the application paused or resumed here instead
    };

    void Add(long long frame, const engine::InputOp& op);
    void AddPause(long long frame, bool paused);
    const std::vector<Entry>& entries() const { return entries_; }
    std::string Text() const;

    // The log of a text; none with error naming the line (counted from 1)
    // and what is wrong with it.
    static std::optional<InputLog> Parse(std::string_view text, std::string& error);
    // Reads a file; none with error (the file, the line) when it cannot.
    static std::optional<InputLog> ReadFile(const std::string& path, std::string& error);
    // Writes the text; false with error when it cannot.
    bool WriteFile(const std::string& path, std::string& error) const;
    // False with error when what stands at path is no regular file.
    static bool CanWrite(const std::string& path, std::string& error);

    // Feeds each change of the frame to the input state (a pause to the
    // application), in order; the
    // changes of earlier frames that were skipped are fed first.
    void FeedUpTo(long long frame);
    bool done() const { return next_ >= entries_.size(); }

private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};
