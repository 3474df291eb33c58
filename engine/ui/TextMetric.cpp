/*
 * Turns UTF-8 text into code points, adds up character advances and finds line breaks. Decode
 * comes first, since widths and wrapping work on code points; Encode turns finished lines back
 * into UTF-8. One paragraph walk and one wrapping routine serve both Wrap and CountLines, so the
 * count can't drift from the lines. Nothing is kept between calls: results depend on the arguments
 * and the font's answers alone.
 */
#include "engine/ui/TextMetric.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace engine {
namespace {
bool IsWide(char32_t c) { return c >= 0x2E80; }
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }
} // namespace

namespace {
// The code point of the sequence at i and its length; length 0 for a malformed byte.
int DecodeOne(std::string_view s, size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3,
    // 11110xxx 4. A continuation byte (10xxxxxx) can't start a sequence and gives 0.
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is malformed too; this check keeps the loop below
    // inside s.
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return 0;
    cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}
} // namespace

std::u32string TextMetric::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const int len = DecodeOne(s, i, cp);
        out.push_back(len == 0 ? char32_t{0xFFFD} : cp);
        // A malformed byte is stepped over alone, so decoding picks up at the very next byte: E2
        // 82 41 gives U+FFFD twice, then 'A'.
        i += len == 0 ? 1 : static_cast<size_t>(len);
    }
    return out;
}

std::size_t TextMetric::FirstInvalidByte(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const int len = DecodeOne(s, i, cp);
        if (len == 0) return i;
        i += static_cast<size_t>(len);
    }
    return std::string_view::npos;
}

std::string TextMetric::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

float TextMetric::CharAdvance(const Font* font, char32_t c, int fontSize) {
    const float em = static_cast<float>(fontSize);
    // Tested before the control characters below, which would otherwise give the tab no width.
    if (c == U'\t') return 2.0f * em;
    if (c < 0x20) return 0.0f;
    if (font && font->isOpen()) return font->Advance(c, fontSize);
    return IsWide(c) ? em : 0.5f * em;
}

float TextMetric::LineWidth(const Font* font, std::u32string_view line, int fontSize) {
    float w = 0.0f;
    for (char32_t c : line) w += CharAdvance(font, c, fontSize);
    return w;
}

float TextMetric::LineWidth(const Font* font, std::string_view line, int fontSize) {
    return LineWidth(font, Decode(line), fontSize);
}

// A closing '\n' gives one more, empty line, and an empty text gives one empty line: "a\r\nb\n"
// splits into "a", "b" and "".
std::vector<std::string> TextMetric::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

namespace {
// Lays out one paragraph (no '\n'), calling emit(begin, end) with the code
// point range of each line, trailing spaces left out. Pieces are a run of
// narrow non-space characters (a word), one wide character, or one space.
template <class Emit>
void WrapParagraph(const Font* font, std::u32string_view cps, int fontSize, float maxWidth, Emit&& emit) {
    constexpr size_t none = std::u32string_view::npos;
    // The small allowance keeps rounding in the summed advances from wrapping a line exactly as
    // wide as maxWidth.
    const float limit = maxWidth + 1e-4f;
    size_t lineBegin = none;
    // One past the last non-space piece; spaces widen lineWidth but don't move it, which is how
    // trailing spaces drop out.
    size_t lineEnd = 0;
    float lineWidth = 0.0f;
    const auto flush = [&] {
        // With no piece on the line this emits the empty range 0..0, so a blank paragraph still
        // takes one line.
        emit(lineBegin == none ? 0 : lineBegin, lineBegin == none ? 0 : lineEnd);
        lineBegin = none;
        lineWidth = 0.0f;
    };
    size_t i = 0;
    while (i < cps.size()) {
        size_t j = i + 1;
        if (!IsSpace(cps[i]) && !IsWide(cps[i]))
            while (j < cps.size() && !IsSpace(cps[j]) && !IsWide(cps[j])) ++j;
        float w = 0.0f;
        for (size_t k = i; k < j; ++k) w += TextMetric::CharAdvance(font, cps[k], fontSize);
        if (IsSpace(cps[i])) {
            // Spaces never start a wrapped line and never force a wrap.
            if (lineBegin != none) lineWidth += w;
            i = j;
            continue;
        }
        // The spaces before the word count; they are dropped if it goes to the next line.
        if (lineBegin != none && lineWidth + w > limit) flush();
        if (lineBegin == none && w > limit) {
            // A word longer than the line: break it between characters.
            for (size_t k = i; k < j; ++k) {
                const float cw = TextMetric::CharAdvance(font, cps[k], fontSize);
                // A character wider than the whole line still gets a line of its own, because an
                // empty line isn't flushed. At 5 per character and a maxWidth of 12, "abcde" gives
                // "ab", "cd" and "e", and the last stays open for what follows.
                if (lineBegin != none && lineWidth + cw > limit) flush();
                if (lineBegin == none) lineBegin = k;
                lineEnd = k + 1;
                lineWidth += cw;
            }
        } else {
            // Without a font at size 10 and maxWidth 20, "ab cd" stands at 15 after the space;
            // "cd" would make 25, so 0..2 was emitted and "cd" opens a line at 3.
            if (lineBegin == none) lineBegin = i;
            lineEnd = j;
            lineWidth += w;
        }
        i = j;
    }
    flush();
}

template <class F>
void ForEachParagraph(std::u32string_view cps, F&& f) {
    // f runs at least once, even for an empty text, so Wrap and CountLines turn that case away
    // first.
    size_t start = 0;
    while (true) {
        const size_t nl = cps.find(U'\n', start);
        std::u32string_view para = cps.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start);
        if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
        f(para);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
}
} // namespace

std::vector<std::string> TextMetric::Wrap(const Font* font, std::string_view text, int fontSize, float maxWidth) {
    // An empty text has no lines, so an empty label takes no room.
    if (text.empty()) return {};
    if (maxWidth <= 0.0f) return SplitLines(text);
    std::vector<std::string> out;
    // The list below holds views into cps, so cps has to live until the lines are encoded.
    const std::u32string cps = Decode(text);
    std::vector<std::u32string_view> lines;
    Wrap(font, cps, fontSize, maxWidth, lines);
    out.reserve(lines.size());
    for (std::u32string_view line : lines) out.push_back(Encode(line));
    return out;
}

// The views point into text, which the caller must keep alive and unchanged as long as lines is
// used.
void TextMetric::Wrap(const Font* font, std::u32string_view text, int fontSize, float maxWidth,
                      std::vector<std::u32string_view>& lines) {
    lines.clear();
    if (text.empty()) return;
    ForEachParagraph(text, [&](std::u32string_view para) {
        if (maxWidth <= 0.0f) lines.push_back(para);
        else WrapParagraph(font, para, fontSize, maxWidth, [&](size_t b, size_t e) { lines.push_back(para.substr(b, e - b)); });
    });
}

int TextMetric::CountLines(const Font* font, std::u32string_view text, int fontSize, float maxWidth) {
    if (text.empty()) return 0;
    int lines = 0;
    ForEachParagraph(text, [&](std::u32string_view para) {
        if (maxWidth <= 0.0f) ++lines;
        else WrapParagraph(font, para, fontSize, maxWidth, [&](size_t, size_t) { ++lines; });
    });
    return lines;
}

// Counts trailing spaces, which wrapping leaves out: "ab " at size 10 without a font is 15 wide,
// though its wrapped line is "ab", 10 wide.
float TextMetric::PreferredWidth(const Font* font, std::u32string_view text, int fontSize) {
    float widest = 0.0f;
    ForEachParagraph(text, [&](std::u32string_view para) { widest = std::max(widest, LineWidth(font, para, fontSize)); });
    return widest;
}

float TextMetric::PreferredWidth(const Font* font, std::string_view text, int fontSize) {
    return PreferredWidth(font, Decode(text), fontSize);
}

std::string TextMetric::StripRichText(std::string_view text) {
    static constexpr std::string_view tags[] = {"b", "i", "color", "size", "material", "quad"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view inner = text.substr(i + 1, close - i - 1);
                if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
                const size_t eq = inner.find('=');
                // With no '=' eq is npos and the whole tag body is the name. The match is exact,
                // so a capital B stays as text.
                const std::string_view name = inner.substr(0, eq);
                if (std::find(std::begin(tags), std::end(tags), name) != std::end(tags)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied, so a tag right after a stray angle bracket is still
        // found and removed.
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

} // namespace engine
