/*
 * Answers what language the device uses, gives it a lasting identifier, and makes, prints and
 * parses Guids. The language comes from an override if one is set, else from the locale variables
 * through ParseLocale and the language table. The identifier is read from a file in the persistent
 * data folder; when that gives none, a new Guid is made and written there. Guids draw on one
 * shared source, so after a Seed call a newly made device identifier follows the seed too.
 */
#include "engine/io/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>

#include <openssl/rand.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/PersistentData.h"

namespace engine {

namespace {

struct LanguageName {
    SystemLanguage language;
    const char* code;
};

// Two-letter codes first; the older and regional aliases after them map to
// the same languages but are never what LanguageCode answers.
constexpr LanguageName kLanguages[] = {
    {SystemLanguage::Afrikaans, "af"},  {SystemLanguage::Arabic, "ar"},      {SystemLanguage::Basque, "eu"},
    {SystemLanguage::Belarusian, "be"}, {SystemLanguage::Bulgarian, "bg"},   {SystemLanguage::Catalan, "ca"},
    {SystemLanguage::Chinese, "zh"},    {SystemLanguage::Czech, "cs"},       {SystemLanguage::Danish, "da"},
    {SystemLanguage::Dutch, "nl"},      {SystemLanguage::English, "en"},     {SystemLanguage::Estonian, "et"},
    {SystemLanguage::Faroese, "fo"},    {SystemLanguage::Finnish, "fi"},     {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},     {SystemLanguage::Greek, "el"},       {SystemLanguage::Hebrew, "he"},
    {SystemLanguage::Hungarian, "hu"},  {SystemLanguage::Icelandic, "is"},   {SystemLanguage::Indonesian, "id"},
    {SystemLanguage::Italian, "it"},    {SystemLanguage::Japanese, "ja"},    {SystemLanguage::Korean, "ko"},
    {SystemLanguage::Latvian, "lv"},    {SystemLanguage::Lithuanian, "lt"},  {SystemLanguage::Norwegian, "no"},
    {SystemLanguage::Polish, "pl"},     {SystemLanguage::Portuguese, "pt"},  {SystemLanguage::Romanian, "ro"},
    {SystemLanguage::Russian, "ru"},    {SystemLanguage::SerboCroatian, "sh"}, {SystemLanguage::Slovak, "sk"},
    {SystemLanguage::Slovenian, "sl"},  {SystemLanguage::Spanish, "es"},     {SystemLanguage::Swedish, "sv"},
    {SystemLanguage::Thai, "th"},       {SystemLanguage::Turkish, "tr"},     {SystemLanguage::Ukrainian, "uk"},
    {SystemLanguage::Vietnamese, "vi"},
    // aliases
    {SystemLanguage::Norwegian, "nb"},  {SystemLanguage::Norwegian, "nn"},   {SystemLanguage::SerboCroatian, "sr"},
    {SystemLanguage::SerboCroatian, "hr"}, {SystemLanguage::SerboCroatian, "bs"}, {SystemLanguage::Hebrew, "iw"},
    {SystemLanguage::Indonesian, "in"},
};

// Languages are stored as their integer values, so no SystemLanguage may have this one.
constexpr int kNoOverride = -1;
// Atomic, so one thread can set the override while another reads it without a lock.
std::atomic<int>& LanguageOverride() {
    static std::atomic<int> value{kNoOverride};
    return value;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr const char* kDeviceIdFile = "device-id.txt";

// Accepts 1 to 128 printable characters without spaces. It need not look like a Guid, so another
// token placed in the file is kept as the identifier.
bool IsIdentifier(std::string_view text) {
    if (text.empty() || text.size() > 128) return false;
    for (const char c : text)
        if (!std::isgraph(static_cast<unsigned char>(c))) return false;
    return true;
}

// The identifier file is written with a newline at its end, which IsIdentifier would refuse. For "
// ab\n" first is 1 and last is 2, so 2 characters are taken: "ab".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// An empty generator means system randomness. The mutex covers both the choice and the draw, since
// each draw changes the generator's state.
struct GuidSource {
    std::mutex mutex;
    std::optional<std::mt19937_64> seeded;
};
GuidSource& Source() {
    static GuidSource source;
    return source;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---- the device language -----------------------------------------------------

SystemLanguage SystemInfo::ParseLocale(std::string_view locale) {
    // language[_REGION][.charset][@modifier], or the tag form language-Script-REGION
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The charset is already cut off, so "C.UTF-8" arrives as "C" and gives English. The
    // comparison is made before lowercasing and matches capitals only.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
    // "pt_BR.UTF-8" has become "pt_BR" and splits into "pt" and "br"; without a separator the
    // whole text is the language.
    const auto cut = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, cut));
    const std::string rest = cut == std::string_view::npos ? std::string() : Lower(locale.substr(cut + 1));

    if (language == "zh") {
        // The script decides when given; else the region the script is used in.
        auto has = [&rest](std::string_view part) {
            // Compares whole parts. For "hant-hk" the rounds see 0 to 4 "hant" and 5 to 7 "hk",
            // then start is 8, past the size of 7, and the loop ends. min turns a missing
            // separator into the end of the text.
            size_t start = 0;
            while (start <= rest.size()) {
                const size_t end = std::min(rest.find_first_of("_-", start), rest.size());
                if (std::string_view(rest).substr(start, end - start) == part) return true;
                start = end + 1;
            }
            return false;
        };
        // Both scripts must be tested before the regions: "zh-Hans-HK" is Simplified, though "hk"
        // alone would answer Traditional.
        if (has("hant")) return SystemLanguage::ChineseTraditional;
        if (has("hans")) return SystemLanguage::ChineseSimplified;
        if (has("tw") || has("hk") || has("mo")) return SystemLanguage::ChineseTraditional;
        if (has("cn") || has("sg")) return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Codes must match in full, so "fil" is not taken for "fi" and ends as Unknown.
    for (const auto& entry : kLanguages)
        if (language == entry.code) return entry.language;
    return SystemLanguage::Unknown;
}

std::string SystemInfo::LanguageCode(SystemLanguage language) {
    // The table lists "zh" under plain Chinese only, so these two would otherwise give an empty
    // code. The script is lost: parsing "zh" again gives Chinese.
    if (language == SystemLanguage::ChineseSimplified || language == SystemLanguage::ChineseTraditional)
        return "zh";
    for (const auto& entry : kLanguages)
        if (entry.language == language) return entry.code;
    return {};
}

SystemLanguage SystemInfo::systemLanguage() {
    const int chosen = LanguageOverride().load();
    if (chosen != kNoOverride) return static_cast<SystemLanguage>(chosen);
    // The first variable that is set and not empty decides, even if its language is not in the
    // table: LC_ALL=xx with LANG=fr gives Unknown, not French.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return ParseLocale(value);
    return SystemLanguage::English;
}

void SystemInfo::SetSystemLanguage(SystemLanguage language) { LanguageOverride() = static_cast<int>(language); }

void SystemInfo::ResetSystemLanguage() { LanguageOverride() = kNoOverride; }

// ---- the device identifier ---------------------------------------------------

std::string SystemInfo::deviceUniqueIdentifier() {
    static std::mutex mutex;
    static std::string folder, identifier;  // the last folder asked about and its identifier
    // Held for the whole call, so two threads cannot each make an identifier and overwrite the
    // other's file.
    std::lock_guard lock(mutex);

    // Asked on each call because the folder can change; the remembered identifier counts only for
    // the folder it was found in.
    const std::string path = PersistentData::Path();
    if (path == folder && !identifier.empty()) return identifier;
    folder = path;
    try {
        // A missing file leads quietly to a new identifier; a malformed or unreadable one does so
        // after a warning.
        if (auto stored = PersistentData::ReadText(kDeviceIdFile)) {
            std::string id = Trimmed(*stored);
            if (IsIdentifier(id)) return identifier = std::move(id);
            Log::Warning(std::string("device identifier in ") + kDeviceIdFile + " is malformed; making a new one");
        }
    } catch (const PersistentData::Error& e) {
        Log::Warning(e.what());
    }
    // Assigned before the write, so if writing fails later calls still get the same value while
    // the folder stays the same. The "N" form is 32 hex digits, which IsIdentifier accepts when
    // read back.
    identifier = Guid::NewGuid().ToString("N");
    try {
        PersistentData::WriteText(kDeviceIdFile, identifier + "\n");
    } catch (const PersistentData::Error& e) {
        Log::Warning(std::string("device identifier kept for this session only: ") + e.what());
    }
    return identifier;
}

// ---- Guid --------------------------------------------------------------------

void Guid::Seed(std::uint64_t seed) {
    std::lock_guard lock(Source().mutex);
    // Replaces a generator already in place, so seeding again with the same value restarts the
    // same sequence.
    Source().seeded.emplace(seed);
}

void Guid::Unseed() {
    std::lock_guard lock(Source().mutex);
    Source().seeded.reset();
}

Guid Guid::NewGuid() {
    Bytes bytes{};
    {
        std::lock_guard lock(Source().mutex);
        if (auto& gen = Source().seeded) {
            for (int half = 0; half < 2; ++half) {
                // Two 64-bit words fill 16 bytes, highest byte first: the shifts run from 56 down
                // to 0. Taking bytes by shift, not by memory layout, gives a seed the same Guids
                // on machines of either byte order.
                const std::uint64_t word = (*gen)();
                for (int i = 0; i < 8; ++i)
                    bytes[static_cast<size_t>(half * 8 + i)] = static_cast<std::uint8_t>(word >> (56 - 8 * i));
            }
        } else if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            // Reached when OpenSSL reports failure; each byte then takes the low 8 bits of a
            // separate draw.
            std::random_device device;
            for (auto& b : bytes) b = static_cast<std::uint8_t>(device());
        }
    }
    // The upper four bits become 4 and the lower four stay: 0xAB turns into 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10 and six stay: 0xFF turns into 0xBF. The printed digit here is
    // thus 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    return Guid(bytes);
}

std::string Guid::ToString(std::string_view format) const {
    static constexpr char kHex[] = "0123456789abcdef";
    // An empty format means D. N gives 32 characters, D 36, and B or P 38 with their brackets,
    // which is the size reserved below.
    const bool dashes = format.empty() || format == "D" || format == "d" || format == "B" || format == "b" ||
                        format == "P" || format == "p";
    if (!dashes && format != "N" && format != "n")
        throw FormatError("Guid format \"" + std::string(format) + "\" is not one of N, D, B, P");
    std::string out;
    out.reserve(38);
    if (format == "B" || format == "b") out += '{';
    if (format == "P" || format == "p") out += '(';
    for (size_t i = 0; i < bytes_.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (dashes && (i == 4 || i == 6 || i == 8 || i == 10)) out += '-';
        out += kHex[bytes_[i] >> 4];
        out += kHex[bytes_[i] & 0x0F];
    }
    if (format == "B" || format == "b") out += '}';
    if (format == "P" || format == "p") out += ')';
    return out;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    // Length alone picks the form. Inside brackets the dashed form is required: 38 less the two
    // brackets leaves 36, while 32 bare digits in braces make 34 and are refused.
    if (text.size() == 38) {
        const bool braces = text.front() == '{' && text.back() == '}';
        const bool parens = text.front() == '(' && text.back() == ')';
        if (!braces && !parens) return std::nullopt;
        text = text.substr(1, 36);
    }
    const bool dashes = text.size() == 36;
    if (!dashes && text.size() != 32) return std::nullopt;
    Bytes bytes{};
    size_t at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (dashes && (i == 4 || i == 6 || i == 8 || i == 10)) {
            if (text[at] != '-') return std::nullopt;
            ++at;
        }
        // No bounds test is needed: 32 digits, plus 4 dashes in the long form, use up exactly the
        // length checked above. A dash in any other place fails as a digit.
        const int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4b" gives 4 * 16 + 11 = 75. Either letter case is read, and the version and variant
        // bits are not checked.
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        at += 2;
    }
    return Guid(bytes);
}

} // namespace engine
