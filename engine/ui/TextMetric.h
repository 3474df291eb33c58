#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The headless text measure: there are no fonts, so every character has a
// fixed advance in ems of the font size. Narrow characters (code points
// below U+2E80: Latin, digits, punctuation) advance 0.5 em, wide ones (CJK,
// kana, full-width forms and above) 1 em, a tab 2 em; a line is
// fontSize × lineSpacing tall. Lines wrap at spaces; a word longer than the
// line breaks between characters, and a wide character may start a new line
// anywhere. The same text, size and width always give the same lines.
class TextMetric {
public:
    static float CharAdvance(char32_t codePoint, int fontSize);
    static float LineWidth(std::string_view line, int fontSize);
    // Explicit lines only ('\n').
    static std::vector<std::string> SplitLines(std::string_view text);
    // Lines wrapped at maxWidth (no wrapping when maxWidth <= 0); none for an empty text.
    static std::vector<std::string> Wrap(std::string_view text, int fontSize, float maxWidth);
    // The number of lines Wrap gives, without building them.
    static int CountLines(std::u32string_view text, int fontSize, float maxWidth);
    // The widest explicit line.
    static float PreferredWidth(std::string_view text, int fontSize);
    static float PreferredWidth(std::u32string_view text, int fontSize);
    static float LineHeight(int fontSize, float lineSpacing) { return static_cast<float>(fontSize) * lineSpacing; }
    // The rich-text markup the game uses (<b>, <i>, <color=…>, <size=…> and their
    // closing tags) taken out; other angle brackets are kept as text.
    static std::string StripRichText(std::string_view text);
    // Code points of UTF-8 text (a malformed byte reads as U+FFFD).
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

} // namespace engine
