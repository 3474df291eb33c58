#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

// Text measure for layout and drawing alike: a character advances as far as
// the text's font says at the size (see Font::Advance); with no font (none
// could be read) narrow characters (code points below U+2E80: Latin, digits,
// punctuation) advance 0.5 em and wide ones (CJK, kana, full-width forms and
// above) 1 em. A tab is 2 em; a line is fontSize × lineSpacing tall. Lines
// wrap at spaces; a word longer than the line breaks between characters, and
// a wide character may start a new line anywhere. The same font, text, size
// and width always give the same lines.
class TextMetric {
public:
    static float CharAdvance(const Font* font, char32_t codePoint, int fontSize);
    static float LineWidth(const Font* font, std::string_view line, int fontSize);
    static float LineWidth(const Font* font, std::u32string_view line, int fontSize);
    // Explicit lines only ('\n').
    static std::vector<std::string> SplitLines(std::string_view text);
    // Lines wrapped at maxWidth (no wrapping when maxWidth <= 0); none for an empty text.
    static std::vector<std::string> Wrap(const Font* font, std::string_view text, int fontSize, float maxWidth);
    // The same as code point lines, into a kept list (no allocation once it has room).
    static void Wrap(const Font* font, std::u32string_view text, int fontSize, float maxWidth,
                     std::vector<std::u32string_view>& lines);
    // The number of lines Wrap gives, without building them.
    static int CountLines(const Font* font, std::u32string_view text, int fontSize, float maxWidth);
    // The widest explicit line.
    static float PreferredWidth(const Font* font, std::string_view text, int fontSize);
    static float PreferredWidth(const Font* font, std::u32string_view text, int fontSize);
    static float LineHeight(int fontSize, float lineSpacing) { return static_cast<float>(fontSize) * lineSpacing; }
    // The rich-text markup the game uses (<b>, <i>, <color=…>, <size=…> and their
    // closing tags) taken out; other angle brackets are kept as text.
    static std::string StripRichText(std::string_view text);
    // Code points of UTF-8 text (a malformed byte reads as U+FFFD, drawn as the replacement glyph).
    static std::u32string Decode(std::string_view text);
    // The offset of the first malformed byte; npos when the text is valid UTF-8.
    static std::size_t FirstInvalidByte(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

} // namespace engine
