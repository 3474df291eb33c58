#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/Format.h"

namespace engine {

// The localization table: display texts by key (the game's keys are numbers
// written as text, "100036") in each of the table's languages, read in the
// current language. The table is an asset:
//   {"languages": ["en", "zh"], "entries": {"100036": ["Error", "错误"], ...}}
// with one text per language in every entry.
//
// A key the table lacks reads as the key itself, so a missing text shows up
// on screen instead of an empty label; the first read of each such key logs
// a warning. Main thread only.
class Localization {
public:
    Localization() = default;
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The game's table, read from DefaultPath() on first use. A missing or
    // malformed asset is logged and leaves the table empty.
    static Localization& Instance();
    // <assets root>/Localization/Localization.json
    static std::string DefaultPath();

    // Each replaces the whole table and raises languageChanged, since every
    // text may have changed; the current language is kept when the new table
    // has it, else it becomes the table's first. A malformed table throws
    // DataError naming the file and the entry ("entries.100036"), and the
    // table stays as it was.
    void LoadFile(const std::string& path);
    void LoadText(std::string_view text, std::string_view source = {});
    void LoadJson(const nlohmann::json& table, std::string_view source = {});
    void LoadJson(const nlohmann::ordered_json& table, std::string_view source = {});
    void Clear();

    const std::vector<std::string>& Languages() const { return languages_; }
    bool HasLanguage(std::string_view code) const;
    // The current language's code: the chosen one, else the table's first,
    // else empty.
    const std::string& CurrentLanguage() const;
    // False (and a warning) when a loaded table does not have the language;
    // before a table is loaded any code is kept. languageChanged is raised
    // when the current language changes.
    bool SetLanguage(std::string_view code);
    Event<> languageChanged;

    bool Has(std::string_view key) const;
    // The key's text in the current language, or the key itself when missing.
    std::string Get(std::string_view key) const;
    // Get, then the game's composite format ("{0}", "{1:F2}", ...). A text
    // whose placeholders the arguments do not fit throws FormatError.
    template <class... Args>
    std::string Format(std::string_view key, const Args&... args) const {
        return engine::Format(Get(key), args...);
    }

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& source() const { return source_; }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Texts = std::vector<std::string>;
    using Table = std::unordered_map<std::string, Texts, KeyHash, std::equal_to<>>;

    template <class J>
    void LoadAny(const J& table, std::string_view source);
    int LanguageIndex() const;

    std::vector<std::string> languages_;
    Table entries_;
    std::string source_;
    std::string current_;
    // Keys already warned about, so a missing text logs once, not every frame.
    mutable std::unordered_set<std::string, KeyHash, std::equal_to<>> warned_;
};

} // namespace engine
