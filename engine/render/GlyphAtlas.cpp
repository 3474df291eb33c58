/*
 * Turns characters of one font at one size into cached glyph records whose pixels are packed into
 * shared pages. Get looks a character up, and on the first request measures it, rasterizes it and
 * copies its rows into the spot Place hands out.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Font.h"

namespace engine {

GlyphAtlas::GlyphAtlas(const Font& font, int size) : font_(font), size_(size) {}

std::uint8_t* GlyphAtlas::Place(int width, int height) {
    // A pixel of space between glyphs keeps a scaled blit from reading a neighbour.
    const int w = width + 1, h = height + 1;
    // With its spacing pixel added, a glyph of 1024 pixels or more in either direction fits no
    // page; Get then records it as drawable but without coverage.
    if (w > kPageSize || h > kPageSize) return nullptr;
    if (pages_.empty()) pages_.push_back(std::make_unique<Page>());
    Page* page = pages_.back().get();
    if (page->x + w > kPageSize) {
        page->rowY += page->rowHeight;
        page->rowHeight = 0;
        page->x = 0;
    }
    // A glyph too tall for the space left below goes to a fresh page, which starts at row and
    // column zero; earlier pages are not revisited.
    if (page->rowY + h > kPageSize) {
        pages_.push_back(std::make_unique<Page>());
        page = pages_.back().get();
    }
    std::uint8_t* at = page->pixels.data() + static_cast<size_t>(page->rowY) * kPageSize + static_cast<size_t>(page->x);
    page->x += w;
    page->rowHeight = std::max(page->rowHeight, h);
    return at;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t codePoint) {
    if (const auto found = glyphs_.find(codePoint); found != glyphs_.end()) return found->second;
    Glyph glyph;
    glyph.advance = font_.Advance(codePoint, size_);
    GlyphBitmap bitmap;
    if (font_.Rasterize(codePoint, size_, bitmap)) {
        glyph.drawable = true;
        glyph.left = bitmap.left;
        glyph.top = bitmap.top;
        if (bitmap.width > 0 && bitmap.height > 0) {
            if (std::uint8_t* at = Place(bitmap.width, bitmap.height)) {
                for (int y = 0; y < bitmap.height; ++y)
                    std::memcpy(at + static_cast<size_t>(y) * kPageSize,
                                bitmap.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width),
                                static_cast<size_t>(bitmap.width));
                glyph.coverage = at;
                glyph.width = bitmap.width;
                glyph.height = bitmap.height;
            }
        }
    }
    // Characters that cannot be drawn are recorded too, so a repeated request does not rasterize
    // again.
    return glyphs_.emplace(codePoint, glyph).first->second;
}

} // namespace engine
