#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Text lookup by localization key in the current language.
class Language {
public:
    Language() = delete;
    static std::string Localize(std::string_view key);
    // The text with "{0}", "{1}", ... filled from args.
    static std::string Localize(std::string_view key, const std::vector<std::string>& args);
};

} // namespace game
