/*
 * Loads a table of texts by key and answers lookups in the current language. Every load path ends
 * in LoadAny, which checks the entire input before it replaces any member and then raises
 * languageChanged. The chosen language is kept apart from the table, so it can be set before a
 * load and is checked again after one. Lookups turn it into a column index, which relies on each
 * row having one text per language.
 */
#include "engine/io/Localization.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace engine {

namespace {
// CurrentLanguage returns a reference, so even the empty answer needs a string that outlives the
// call.
const std::string& NoLanguage() {
    static const std::string none;
    return none;
}
} // namespace

Localization& Localization::Instance() {
    static Localization table;
    static bool loaded = false;
    if (!loaded) {
        // Set before the attempt, so a missing or broken table is reported once and not read again
        // on each later call. A caller can still load a table into the instance afterwards.
        loaded = true;
        const std::string path = DefaultPath();
        if (!std::filesystem::exists(path)) {
            Log::Warning("localization table not found: " + path);
        } else {
            // Only DataError is caught here; any other exception reaches the first caller of
            // Instance.
            try {
                table.LoadFile(path);
            } catch (const DataError& e) {
                Log::Error(e.what());
            }
        }
    }
    return table;
}

std::string Localization::DefaultPath() { return Application::AssetsRoot() + "/Localization/Localization.json"; }

void Localization::LoadFile(const std::string& path) {
    LoadText(ReadDataFile(path), path);
}

void Localization::LoadText(std::string_view text, std::string_view source) {
    LoadAny(ParseJsonUnordered(text, source), source);
}

void Localization::LoadJson(const nlohmann::json& table, std::string_view source) { LoadAny(table, source); }
void Localization::LoadJson(const nlohmann::ordered_json& table, std::string_view source) {
    LoadAny(table, source);
}

// A template because the two JSON types differ only in how their objects store members; the checks
// and messages are the same for both.
template <class J>
void Localization::LoadAny(const J& table, std::string_view source) {
    // An owned copy, used in every error message and kept as source_ once the load succeeds.
    const std::string file(source);
    if (!table.is_object())
        throw DataError(file, "", std::string("expected an object with \"languages\" and \"entries\", found ") +
                                      table.type_name());

    // Everything is checked into a new table first, so a fault changes nothing.
    const auto langs = table.find("languages");
    if (langs == table.end()) throw DataError(file, "languages", "missing");
    if (!langs->is_array())
        throw DataError(file, "languages", std::string("expected an array of language codes, found ") +
                                               langs->type_name());
    // With at least one language required, a loaded table has a first language to fall back on and
    // a valid column 0.
    if (langs->empty()) throw DataError(file, "languages", "no language");
    std::vector<std::string> languages;
    for (size_t i = 0; i < langs->size(); ++i) {
        const auto& code = (*langs)[i];
        const std::string where = "languages[" + std::to_string(i) + "]";
        if (!code.is_string() || code.template get_ref<const std::string&>().empty())
            throw DataError(file, where, "expected a language code");
        const std::string& text = code.template get_ref<const std::string&>();
        // A repeated code would leave its second column unreachable, since LanguageIndex stops at
        // the first match.
        for (const auto& seen : languages)
            if (seen == text) throw DataError(file, where, "language \"" + text + "\" is listed twice");
        languages.push_back(text);
    }

    const auto entries = table.find("entries");
    if (entries == table.end()) throw DataError(file, "entries", "missing");
    if (!entries->is_object())
        throw DataError(file, "entries", std::string("expected an object of key to texts, found ") +
                                             entries->type_name());
    Table loaded;
    loaded.reserve(entries->size());
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const std::string where = "entries." + it.key();
        const auto& texts = it.value();
        // Get indexes a row without a bounds check, so this length test is what keeps the index in
        // range. With two languages, a row of one or three texts is refused.
        if (!texts.is_array() || texts.size() != languages.size())
            throw DataError(file, where,
                            "expected " + std::to_string(languages.size()) +
                                " texts, one per language, found " +
                                (texts.is_array() ? std::to_string(texts.size()) + " texts"
                                                  : std::string(texts.type_name())));
        Texts row;
        row.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            if (!texts[i].is_string())
                throw DataError(file, where + "[" + std::to_string(i) + "]",
                                std::string("expected a text, found ") + texts[i].type_name());
            row.push_back(texts[i].template get<std::string>());
        }
        loaded.emplace(it.key(), std::move(row));
    }

    // From here on the new table is in place. The event comes last so that handlers reading texts
    // see the new languages, entries and current language together.
    languages_ = std::move(languages);
    entries_ = std::move(loaded);
    source_ = file;
    // A key missing from the old table may be missing from this one too, and deserves a fresh
    // warning.
    warned_.clear();
    // An empty choice makes CurrentLanguage fall back to the new table's first language.
    if (!current_.empty() && !HasLanguage(current_)) current_.clear();
    languageChanged.Invoke();
}

// The chosen language is not touched, so a later load keeps it if the new table has it.
void Localization::Clear() {
    languages_.clear();
    entries_.clear();
    source_.clear();
    warned_.clear();
}

bool Localization::HasLanguage(std::string_view code) const {
    for (const auto& language : languages_)
        if (language == code) return true;
    return false;
}

const std::string& Localization::CurrentLanguage() const {
    if (!current_.empty()) return current_;
    if (!languages_.empty()) return languages_.front();
    return NoLanguage();
}

bool Localization::SetLanguage(std::string_view code) {
    // With no languages loaded there is nothing to check against, so the code is stored as it is
    // and LoadAny drops it later if the table lacks it.
    if (!languages_.empty() && !HasLanguage(code)) {
        Log::Warning("localization: the table has no language \"" + std::string(code) + "\"; keeping \"" +
                     CurrentLanguage() + "\"");
        return false;
    }
    // Must be a copy: CurrentLanguage may return a reference to current_, which the next line
    // overwrites, and the comparison would then find no change. Choosing "en" while "en" is
    // already the first-language fallback stores the choice but raises no event.
    const std::string before = CurrentLanguage();
    current_ = std::string(code);
    if (CurrentLanguage() != before) languageChanged.Invoke();
    return true;
}

// The fallback of 0 is reached when no languages are loaded; otherwise the current language is one
// of the listed codes.
int Localization::LanguageIndex() const {
    const std::string& current = CurrentLanguage();
    for (size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i] == current) return static_cast<int>(i);
    return 0;
}

bool Localization::Has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

// Returns a copy, so the text stays valid after a reload replaces the table. The method is const,
// yet a miss records the key in warned_, which is mutable for that purpose.
std::string Localization::Get(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (warned_.find(key) == warned_.end()) {
            warned_.emplace(key);
            Log::Warning("localization: no text for key \"" + std::string(key) + "\"");
        }
        return std::string(key);
    }
    return it->second[static_cast<size_t>(LanguageIndex())];
}

} // namespace engine
