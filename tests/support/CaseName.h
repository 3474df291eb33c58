#pragma once
// The name a parameterised case shows in the test list, so a failure says
// which case failed: the words of a text joined by '_' (a minus before a
// digit reads "minus"), as the test framework takes names of letters,
// digits and '_' only.
#include <cctype>
#include <string>
#include <string_view>

inline std::string CaseName(std::string_view text) {
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (std::isalnum(ch)) {
            name += static_cast<char>(ch);
            continue;
        }
        if (ch == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            name += name.empty() || name.back() == '_' ? "minus" : "_minus";
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "case" : name;
}
