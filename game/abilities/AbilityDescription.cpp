// Ability descriptions: the localized text of an effect record with its
// blocks filled in (numbers, keywords, resonance progress).
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Format.h"
#include "engine/io/Localization.h"
#include "engine/math/Color.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerController.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

// A decimal number as mantissa x 10^exponent, as the game's decimal type
// holds a float converted to it (its 7 significant digits).
struct Decimal {
    long long mantissa = 0;
    int exponent = 0;
};

// Reads the digits back from the printed text instead of the binary value, so the float's
// representation error never enters. A text of 0.25 gives mantissa 25 and exponent -2. Infinity
// and NaN give zero times ten to the zero, so callers must sort them out first, as DecimalProduct
// does.
Decimal ToDecimal(float value) {
    const std::string text = engine::FloatText(value);
    Decimal d;
    if (!std::isfinite(value)) return d;
    bool negative = false;
    int exp = 0;
    bool fraction = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            fraction = true;
        } else if (c == 'E' || c == 'e') {
            // The exponent adds to the places already counted: 1.5E-05 holds 15 with -1, then -5
            // more, which is 15 x 10^-6. The loop must stop here, or the exponent's own minus sign
            // and digits would be taken for the mantissa's.
            exp += std::atoi(text.c_str() + i + 1);
            break;
        } else if (c >= '0' && c <= '9') {
            d.mantissa = d.mantissa * 10 + (c - '0');
            if (fraction) --exp;
        }
    }
    d.mantissa = negative ? -d.mantissa : d.mantissa;
    d.exponent = exp;
    return d;
}

// value x multiplier computed in decimals, so 0.1 x 3 gives 0.3.
float DecimalProduct(float value, float multiplier) {
    // Non-finite factors have no digits to multiply, so plain float arithmetic passes infinity and
    // NaN through.
    if (!std::isfinite(value) || !std::isfinite(multiplier)) return value * multiplier;
    const Decimal a = ToDecimal(value);
    const Decimal b = ToDecimal(multiplier);
    // Both mantissas hold at most 7 digits, so the product fits.
    const std::string text = std::to_string(a.mantissa * b.mantissa) + "e" + std::to_string(a.exponent + b.exponent);
    // The text is an integer with an exponent, such as 3e-1, so parsing it involves no decimal
    // separator and rounds to float just once.
    return std::strtof(text.c_str(), nullptr);
}

// The copy is needed because strtof wants a terminated string, while the view points into the
// middle of a block. Text that doesn't start with a number gives the fallback; anything after a
// leading number is ignored, so 3x reads as 3.
float ParseNumber(std::string_view text, float fallback) {
    const std::string s(text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    return end == s.c_str() ? fallback : v;
}

// Null entries are skipped and the first match wins when a quality occurs twice. The pointer is
// borrowed from the setting's own list, so it must not outlive that entry.
const Settings::AbilitySetting::Effect* FirstOfQuality(const Settings::AbilitySetting* setting,
                                                      Ability::AbilityQuality quality) {
    if (!setting) return nullptr;
    for (const auto& e : setting->effects)
        if (e && e->quality == quality) return e.get();
    return nullptr;
}

std::string Opening(const engine::Color& color) {
    return "<color=#" + engine::ColorUtility::ToHtmlStringRGBA(color) + ">";
}

constexpr std::string_view kClosing = "</color>";
// Compared with the type's name field, not with the localized text that ParseKeyword matches tags
// against.
constexpr std::string_view kResonance = "共鸣";

} // namespace

std::string Ability::MakeAbilityDescription(const Settings::AbilitySetting* setting, AbilityQuality quality,
                                            PlayerController* player, Ability* ability) {
    // With no collector, keywords are still recognized and coloured, but their explanations are
    // never rendered.
    return MakeAbilityDescriptionWithKeywords(setting, quality, player, ability, nullptr);
}

std::string Ability::MakeAbilityDescriptionWithKeywords(const Settings::AbilitySetting* setting,
                                                        AbilityQuality quality, PlayerController* player,
                                                        Ability* ability, Keywords* keywords) {
    const Effect* record = FirstOfQuality(setting, quality);
    if (!record) return "???";
    const std::string text = engine::Localization::Instance().Get(record->description);
    return ParseAbilityDescription(text, setting, quality, player, ability, keywords);
}

// Splits {tag:multiplier:index} at its colons. For {cooldown:100} the closing brace is at 13, the
// tag is cooldown and the multiplier 100. Missing or unreadable numbers become 1 and 0, and parts
// after the third are ignored. False means no complete block is left, which ends the caller's
// loop.
bool Ability::ParseBlock(std::string_view& cursor, Keywords* keywords, const BlockHandler& handler) {
    const size_t start = cursor.find(BLOCK_START);
    if (start == std::string_view::npos) return false;
    cursor.remove_prefix(start);
    const size_t end = cursor.find(BLOCK_END, 1);
    if (end == std::string_view::npos) return false;  // an unclosed block stays as written
    const std::string block(cursor.substr(0, end + 1));
    const std::string_view inside = cursor.substr(1, end - 1);
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t colon = inside.find(':', from);
        // The last part runs to the end of the block, so there is at least one part, an empty one
        // for {}, and parts[0] below is valid.
        parts.push_back(inside.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    const std::string tag(parts[0]);
    float multiplier = 1.0f;
    float index = 0.0f;
    if (parts.size() > 1) {
        multiplier = ParseNumber(parts[1], 1.0f);
        if (parts.size() > 2) index = ParseNumber(parts[2], 0.0f);
    }
    handler(block, tag, multiplier, index, keywords);
    // Moving past the closing brace is what lets the caller's loop advance and finish.
    cursor.remove_prefix(end + 1);
    return true;
}

std::string Ability::ParseAbilityDescription(const std::string& des, const Settings::AbilitySetting* setting,
                                             AbilityQuality quality, PlayerController* player, Ability* ability,
                                             Keywords* keywords) {
    std::string result = des;
    // The cursor walks the untouched input while replacements go into result, so its view stays
    // valid however result grows or shrinks.
    std::string_view cursor = des;
    const auto& abDes = GameSetting::instance()->abDesSetting;
    const BlockHandler handler = [&](const std::string& block, const std::string& tag, float multiplier,
                                     float index, Keywords* collector) {
        const KeywordType* type = nullptr;
        engine::Color color = abDes.value;
        const bool keyword = ParseKeyword(tag, collector, type, setting, quality, player, ability);
        if (keyword && type) color = type->color;
        std::string rendered = Opening(color);
        // A keyword takes precedence over a value of the same name. For the resonance type the
        // multiplier slot is an entry number instead: {tag:0} picks the first entry, and a block
        // without a number picks entry 1. A tag that is neither keyword nor known value renders as
        // zero.
        if (!keyword)
            rendered += engine::FloatText(ValueForTag(setting, quality, tag, multiplier, index, player, ability));
        else if (type && type->name == kResonance)
            rendered += ParseResonanceTag(tag, static_cast<int32_t>(std::floor(multiplier)), setting, quality, player,
                                          ability, collector);
        else
            rendered += tag;
        rendered += kClosing;
        // Replaces each identical block in one go, so a later repeat in the input usually finds
        // nothing left to replace. The search resumes behind the inserted text, so that text is
        // not scanned again.
        for (size_t at = result.find(block); at != std::string::npos; at = result.find(block, at + rendered.size()))
            result.replace(at, block.size(), rendered);
    };
    while (ParseBlock(cursor, keywords, handler)) {
    }
    return result;
}

// Types are tried in order, each type's own name before its keywords, and the first match wins.
// Matching a type's name collects nothing. The type argument is written only when the result is
// true, and points into the game settings.
bool Ability::ParseKeyword(const std::string& keyword, Keywords* keywords, const KeywordType*& type,
                           const Settings::AbilitySetting* setting, AbilityQuality quality, PlayerController* player,
                           Ability* ability) {
    const auto& loc = engine::Localization::Instance();
    const auto& types = GameSetting::instance()->abDesSetting.keywordTypes;
    for (size_t t = 0; t < types.size(); ++t) {
        const KeywordType& kt = types[t];
        if (loc.Get(kt.type) == keyword) {
            type = &kt;
            return true;
        }
        for (const auto& k : kt.keywords) {
            if (loc.Get(k.keyword) != keyword) continue;
            if (keywords) {
                bool held = false;
                for (const auto& entry : keywords->keywords) held = held || entry.name == keyword;
                if (!held) {
                    // The entry exists before its explanation is rendered, so a
                    // keyword that names itself stops there.
                    const size_t at = keywords->keywords.size();
                    keywords->keywords.emplace_back(static_cast<int32_t>(t), keyword, std::string());
                    std::string explained =
                        ParseAbilityDescription(loc.Get(k.description), setting, quality, player, ability, keywords);
                    keywords->keywords[at].description = std::move(explained);
                }
            }
            type = &kt;
            return true;
        }
    }
    return false;
}

float Ability::ValueForTag(const Settings::AbilitySetting* setting, AbilityQuality quality, const std::string& tag,
                           float multiplier, float index, PlayerController* player, Ability* ability) {
    const std::optional<float> value = ValueForAbility(setting, quality, tag, index, player, ability);
    // A missing value and a real zero look the same from here on.
    return value ? DecimalProduct(*value, multiplier) : 0.0f;
}

std::optional<float> Ability::ValueForAbility(const Settings::AbilitySetting* setting, AbilityQuality quality,
                                              const std::string& tag, float index, PlayerController* player,
                                              Ability* ability) {
    const Effect* record = FirstOfQuality(setting, quality);
    if (!record) return std::nullopt;
    return ValueForEffect(record, quality, tag, index, player, ability);
}

// Sources are tried in a fixed order: the built-in names, the record's own tags, then the
// ability's saved records. A record tag that reuses a built-in name is therefore never reached.
std::optional<float> Ability::ValueForEffect(const Effect* effect, AbilityQuality, const std::string& tag,
                                             float index, PlayerController*, Ability* ability) {
    if (!effect) return std::nullopt;
    const auto& att = GameSetting::instance()->attSetting;
    // The strengthen units come from the game-wide settings, so they don't vary with the ability
    // or its quality.
    if (tag == "strengthen.health") return static_cast<float>(att.health.unit);
    if (tag == "strengthen.damage") return static_cast<float>(att.damage.unit);
    if (tag == "strengthen.shield") return static_cast<float>(att.shield.unit);
    if (tag == "strengthen.bullet") return static_cast<float>(att.bullet.unit);
    if (tag == "strengthen.attackSpeed") return att.attackSpeed.unit;
    if (tag == "strengthen.moveSpeed") return att.moveSpeed.unit;
    if (tag == "bullet.probability") {
        // A record without shot abilities has nothing to read.
        if (effect->bullet.empty()) return std::nullopt;
        const int32_t last = static_cast<int32_t>(effect->bullet.size()) - 1;
        // The index is floored, then held within the list: with three entries, 1.7 reads entry 1,
        // 5 reads entry 2 and -1 reads entry 0.
        const int32_t i = std::clamp(static_cast<int32_t>(std::floor(index)), 0, last);
        const auto& b = effect->bullet[static_cast<size_t>(i)];
        return b ? std::optional<float>(static_cast<float>(b->probability)) : std::nullopt;
    }
    if (tag == "cooldown") return effect->cooldown;
    for (const auto& t : effect->tag)
        if (t && t->key == tag) return static_cast<float>(t->val);
    if (ability) {
        // GetSave answers -1 for a missing record, so negative numbers count as no value, while a
        // stored 0 is shown. Without an ability instance this source is skipped.
        const int32_t record = ability->GetSave(tag);
        if (record >= 0) return static_cast<float>(record);
    }
    return std::nullopt;
}

std::string Ability::ParseResonanceTag(const std::string& tag, int32_t num, const Settings::AbilitySetting* setting,
                                       AbilityQuality quality, PlayerController* player, Ability*, Keywords*) {
    // Without a player, a record or a valid entry, the bare tag is returned and the caller still
    // colours it as a keyword.
    if (!player) return tag;
    const Effect* record = FirstOfQuality(setting, quality);
    // A negative number names no entry.
    if (!record || num < 0 || num >= static_cast<int32_t>(record->resonance.size())) return tag;
    const auto& entry = record->resonance[static_cast<size_t>(num)];
    if (!entry) return tag;
    const int32_t current = player->GetResonanceCurrent(entry->name);
    // Stays 0 when no resonance in the settings has the entry's name; the first one with that name
    // supplies the goal.
    int32_t goal = 0;
    for (const auto& r : GameSetting::instance()->monResonanceSetting.resonances)
        if (r && r->name == entry->name) {
            goal = r->count;
            break;
        }
    // Below the goal an inner colour overrides the keyword colour the caller wraps around this
    // text. Progress is capped at the goal: 2 of 4 shows (2/4) in the inner colour, 5 of 4 shows
    // (4/4) in the keyword's.
    const std::string format = current < goal ? "<color=#00801C>{0}({1}/{2})</color>" : "{0}({1}/{2})";
    return engine::Format(format, tag, std::min(current, goal), goal);
}

} // namespace game
