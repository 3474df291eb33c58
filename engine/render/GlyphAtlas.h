#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// The rendered glyphs of one font at one size, packed in rows into pages of
// coverage (one byte a pixel, rows from the top down). A glyph is rendered
// the first time it is asked for and kept; its record and its page stay
// where they are for the atlas's life, so a laid-out text may keep pointers.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    struct Glyph {
        const std::uint8_t* coverage = nullptr;  // the glyph's top-left pixel in its page
        int stride = kPageSize;
        int width = 0;
        int height = 0;
        int left = 0;  // bitmap's left edge from the pen
        int top = 0;   // bitmap's top row above the baseline
        float advance = 0.0f;
        bool drawable = false;  // some face could render it (blank glyphs are drawable)
    };

    GlyphAtlas(const Font& font, int size);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    int size() const { return size_; }
    const Glyph& Get(char32_t codePoint);
    bool Has(char32_t codePoint) const { return glyphs_.count(codePoint) != 0; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }
    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<size_t>(kPageSize) * kPageSize);
        int rowY = 0;       // top of the row being filled
        int rowHeight = 0;  // its tallest glyph so far
        int x = 0;          // next free column in the row
    };
    std::uint8_t* Place(int width, int height);

    const Font& font_;
    int size_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace engine
