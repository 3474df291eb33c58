#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The device languages the engine reports, with its stored values.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// What the game asks of the device: its language and a stable identifier.
class SystemInfo {
public:
    // The device language: the one given to SetSystemLanguage, else the
    // locale of LC_ALL, LC_MESSAGES or LANG (the first set), where an unset
    // locale and "C"/"POSIX" read as English.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    static void ResetSystemLanguage();  // back to the environment

    // A locale name ("zh_CN.UTF-8", "zh-Hant", "en_US", "pt-BR") as a device
    // language; Unknown for a language outside the list.
    static SystemLanguage ParseLocale(std::string_view locale);
    // The two-letter code of a language ("en", "fr"); every Chinese variant
    // is "zh". Empty for Unknown.
    static std::string LanguageCode(SystemLanguage language);
    static std::string systemLanguageCode() { return LanguageCode(systemLanguage()); }

    // 32 lowercase hex digits made once per data folder and kept there in
    // "device-id.txt", so the same installation reads the same identifier in
    // every session. When the folder cannot be written the identifier holds
    // for this session only (logged).
    static std::string deviceUniqueIdentifier();
};

// A 128-bit identifier. NewGuid gives random (version 4) identifiers from the
// system's secure source, or, once Seed was called, a fixed sequence, so a
// seeded run or test writes the same identifiers every time.
class Guid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    Guid() = default;  // the empty identifier, all zeros
    explicit Guid(const Bytes& bytes) : bytes_(bytes) {}

    static Guid NewGuid();
    static void Seed(std::uint64_t seed);
    static void Unseed();  // back to the secure source

    // "D" (the default: 8-4-4-4-12 lowercase hex), "N" (32 digits), "B" ({D})
    // or "P" ((D)). Another format throws FormatError.
    std::string ToString(std::string_view format = "D") const;
    // Reads any of the four forms, hex in either case; none when malformed.
    static std::optional<Guid> Parse(std::string_view text);

    const Bytes& bytes() const { return bytes_; }
    bool IsEmpty() const { return bytes_ == Bytes{}; }
    auto operator<=>(const Guid&) const = default;

private:
    Bytes bytes_{};
};

} // namespace engine
