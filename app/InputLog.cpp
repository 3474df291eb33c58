/*
 * Keeps the input of a run as a list of entries, writes it as text, reads it back and feeds it
 * again frame by frame. Add and AddPause append while a run is recorded, and Text and WriteFile
 * turn the list into a file. ReadFile and Parse build the list again and refuse a text at its
 * first bad line. FeedUpTo then walks the list once with the cursor next_. It stops at the first
 * entry of a later frame, so the entries have to stand in frame order.
 */
#include "InputLog.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/io/FileRead.h"

namespace {

using Kind = engine::InputOp::Kind;

// Nine significant digits are enough for a float to read back as the same value: 0.1f is written
// as 0.100000001. The longest such text fits well within the 32 bytes.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// A name's bytes as the log writes them.
std::string Escaped(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A space must be escaped because Words splits there, and a backslash because it opens an
        // escape: "Fire 1" becomes "Fire\x201". The unsigned byte keeps values from 0x80 up from
        // turning negative where char is signed.
        if (byte > ' ' && byte <= '~' && c != '\\') text += c;
        else text += fmt::format("\\x{:02x}", byte);
    }
    return text;
}

// The name a written word stands for; none for a bad escape.
std::optional<std::string> Unescaped(std::string_view word) {
    std::string name;
    name.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\') {
            name += word[i];
            continue;
        }
        unsigned byte = 0;
        const char* digits = word.data() + i + 2;
        // An escape takes four characters, so index i + 3 must still lie inside the word. Both
        // digits must be consumed: "\x2g" stops after the 2 and is refused.
        if (i + 3 >= word.size() || word[i + 1] != 'x' ||
            std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2)
            return std::nullopt;
        name += static_cast<char>(byte);
        i += 3;
    }
    return name;
}

// A word quoted in an error: escaped as written, and cut when long, so an
// error line stays one short line whatever the log holds.
std::string Shown(std::string_view word) {
    constexpr size_t kShown = 40;
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "'" + string.
    std::string text(1, '\'');
    // The cut comes before the escaping, so 40 bytes can grow to 160 characters at most. The size
    // given below is that of the whole word.
    text += Escaped(word.substr(0, kShown));
    text += '\'';
    if (word.size() > kShown) text += " (" + std::to_string(word.size()) + " bytes)";
    return text;
}

// The words are views into the line and hold only as long as its text does. Runs of blanks count
// as one gap, so no word is empty.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The number must fill the whole word: "12x" parses as 12 but leaves the x, and is refused. So is
// a value out of the type's range.
template <class T>
bool Read(std::string_view word, T& out) {
    const auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && p == word.data() + word.size();
}

// from_chars also reads "nan" and "inf". A NaN does not equal itself, and infinity minus infinity
// is NaN, so the two tests refuse both.
bool ReadFinite(std::string_view word, float& out) { return Read(word, out) && out == out && out - out == 0.0f; }

// Compares with the same KindText that Text writes with, so both directions share one spelling. A
// new kind is found here only if its value lies between PressButton and MouseUp.
std::optional<Kind> KindOf(std::string_view text) {
    for (int k = static_cast<int>(Kind::PressButton); k <= static_cast<int>(Kind::MouseUp); ++k)
        if (text == engine::InputScript::KindText(static_cast<Kind>(k))) return static_cast<Kind>(k);
    return std::nullopt;
}

// How many words follow the kind.
size_t Arity(Kind kind) {
    switch (kind) {
    case Kind::SetAxis: return 2;
    case Kind::TouchBegin:
    case Kind::TouchMove: return 3;
    case Kind::MouseMove: return 2;
    default: return 1;
    }
}

// A button's or an axis's name from its word: refused when it is long,
// holds a NUL or names nothing the input state sets up.
bool ReadName(std::string_view word, bool axis, std::string& name, std::string& why) {
    // The name is decoded before it is measured, so "\x20" counts as one byte toward the limit.
    // The output name is set only when every check has passed.
    const std::optional<std::string> read = Unescaped(word);
    if (!read) {
        why = "bad escape in the name " + Shown(word);
        return false;
    }
    if (read->size() > InputLog::kMaxNameBytes) {
        why = fmt::format("a name of {} bytes (at most {})", read->size(), InputLog::kMaxNameBytes);
        return false;
    }
    if (read->find('\0') != std::string::npos) {
        why = "a name holding a NUL byte";
        return false;
    }
    // Asks the input state itself, so the buttons and axes have to be set up before a log is
    // parsed.
    if (axis ? !engine::Input::IsAxis(*read) : !engine::Input::IsButton(*read)) {
        why = (axis ? "no axis " : "no button ") + Shown(*read);
        return false;
    }
    name = *read;
    return true;
}

} // namespace

constexpr std::string_view kPause = "ApplicationPause";

// The frame order is not checked here; the caller has to add in rising order, or Parse refuses the
// written text.
void InputLog::Add(long long frame, const engine::InputOp& op) { entries_.push_back({frame, op, std::nullopt}); }
void InputLog::AddPause(long long frame, bool paused) { entries_.push_back({frame, {}, paused}); }

std::string InputLog::Text() const {
    std::string text = fmt::format("{}\n", Header);
    for (const Entry& e : entries_) {
        if (e.pause) {
            text += fmt::format("{} {} {}\n", e.frame, kPause, *e.pause ? 1 : 0);
            continue;
        }
        const engine::InputOp& op = e.op;
        const char* kind = engine::InputScript::KindText(op.kind);
        switch (op.kind) {
        case Kind::PressButton:
        case Kind::ReleaseButton: text += fmt::format("{} {} {}\n", e.frame, kind, Escaped(op.name)); break;
        case Kind::SetAxis:
            text += fmt::format("{} {} {} {}\n", e.frame, kind, Escaped(op.name), Number(op.value));
            break;
        case Kind::PressKey:
        case Kind::ReleaseKey:
            text += fmt::format("{} {} {}\n", e.frame, kind, engine::InputScript::KeyText(op.key));
            break;
        case Kind::TouchBegin:
        case Kind::TouchMove:
            text += fmt::format("{} {} {} {} {}\n", e.frame, kind, op.id, Number(op.position.x), Number(op.position.y));
            break;
        case Kind::MouseMove:
            text += fmt::format("{} {} {} {}\n", e.frame, kind, Number(op.position.x), Number(op.position.y));
            break;
        default: text += fmt::format("{} {} {}\n", e.frame, kind, op.id); break;
        }
    }
    return text;
}

std::optional<InputLog> InputLog::Parse(std::string_view text, std::string& error) {
    InputLog log;
    size_t at = 0;
    int number = 0;
    bool headerSeen = false;
    long long lastFrame = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto fail = [&](const std::string& why) {
            error = fmt::format("line {}: {}", number, why);
            return std::nullopt;
        };
        if (!headerSeen) {
            // The version line must be the very first one; even a blank line before it is refused.
            if (line != Header) return fail("expected the version line '" + std::string(Header) + "'");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        Entry entry;
        if (!Read(words[0], entry.frame) || entry.frame < 0)
            return fail("expected a frame number, got " + Shown(words[0]));
        // An equal frame is fine, as one frame can hold several changes.
        if (entry.frame < lastFrame) return fail("frame " + std::to_string(entry.frame) + " goes back");
        lastFrame = entry.frame;
        if (words.size() < 2) return fail("a frame without a change");
        if (words[1] == kPause) {
            if (words.size() != 3 || (words[2] != "0" && words[2] != "1"))
                return fail(std::string(kPause) + " takes 1 or 0");
            entry.pause = words[2] == "1";
            log.entries_.push_back(std::move(entry));
            continue;
        }
        const std::optional<Kind> kind = KindOf(words[1]);
        if (!kind) return fail("unknown change " + Shown(words[1]));
        // This check must come before the reads of words[2] to words[4] below. A TouchMove needs 2
        // + 3 = 5 words, and since the smallest arity is 1, words[2] exists for each kind.
        if (words.size() != 2 + Arity(*kind))
            return fail(std::string(words[1]) + " takes " + std::to_string(Arity(*kind)) + " value(s)");
        engine::InputOp& op = entry.op;
        op.kind = *kind;
        const std::string_view a = words[2];
        switch (*kind) {
        case Kind::PressButton:
        case Kind::ReleaseButton:
        case Kind::SetAxis: {
            std::string why;
            if (!ReadName(a, *kind == Kind::SetAxis, op.name, why)) return fail(why);
            if (*kind == Kind::SetAxis && !ReadFinite(words[3], op.value))
                return fail("bad axis value " + Shown(words[3]));
            break;
        }
        case Kind::PressKey:
        case Kind::ReleaseKey: {
            const auto key = engine::InputScript::KeyFromText(a);
            if (!key) return fail("unknown key " + Shown(a));
            op.key = *key;
            break;
        }
        case Kind::TouchBegin:
        case Kind::TouchMove:
            if (!Read(a, op.id)) return fail("bad finger " + Shown(a));
            if (!ReadFinite(words[3], op.position.x) || !ReadFinite(words[4], op.position.y))
                return fail("bad position");
            break;
        case Kind::MouseMove:
            if (!ReadFinite(words[2], op.position.x) || !ReadFinite(words[3], op.position.y))
                return fail("bad position");
            break;
        default:
            if (!Read(a, op.id)) return fail("bad number " + Shown(a));
            break;
        }
        log.entries_.push_back(std::move(entry));
    }
    if (!headerSeen) {
        error = "line 1: expected the version line '" + std::string(Header) + "'";
        return std::nullopt;
    }
    return log;
}

std::optional<InputLog> InputLog::ReadFile(const std::string& path, std::string& error) {
    const engine::FileRead read = engine::ReadRegularFile(path, kMaxFileBytes);
    if (!read) {
        error = path + (read.status == engine::FileRead::Status::Missing ? ": cannot be read" : ": " + read.why);
        return std::nullopt;
    }
    std::string why;
    auto log = Parse(read.bytes, why);
    if (!log) error = path + ": " + why;
    return log;
}

// A path where nothing stands yet passes, as does a regular file. This looks at the kind of file,
// not at permissions, so the open in WriteFile can still fail.
bool InputLog::CanWrite(const std::string& path, std::string& error) {
    // Opening a FIFO to write would wait for a reader, for ever.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return true;
    error = path + (std::filesystem::is_directory(status) ? ": is a folder" : ": is not a regular file");
    return false;
}

bool InputLog::WriteFile(const std::string& path, std::string& error) const {
    if (!CanWrite(path, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Text();
    // Flushed before the test, so that an error in writing the buffered text shows in the stream's
    // state.
    out.flush();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

// The cursor stays between calls, so an entry is fed once. With entries at frames 3, 3 and 7, a
// call with 5 feeds the first two, and a call with 7 feeds the last.
void InputLog::FeedUpTo(long long frame) {
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
        const Entry& e = entries_[next_];
        if (e.pause) engine::Application::SetPaused(*e.pause);
        else engine::InputFeed::Feed(e.op);
    }
}
