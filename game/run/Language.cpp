/*
 * Forwards lookups to the localization singleton; the overload with arguments fetches the text
 * first and then fills its placeholders from the list in the order given.
 */
#include "game/run/Language.h"

#include "engine/core/Format.h"
#include "engine/io/Localization.h"

namespace game {

std::string Language::Localize(std::string_view key) { return engine::Localization::Instance().Get(key); }

std::string Language::Localize(std::string_view key, const std::vector<std::string>& args) {
    std::vector<engine::detail::FormatArg> list;
    list.reserve(args.size());
    for (const std::string& arg : args) list.push_back(engine::detail::MakeFormatArg(arg));
    return engine::detail::FormatComposite(Localize(key), list.data(), list.size());
}

} // namespace game
