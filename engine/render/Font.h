#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/Asset.h"

namespace engine {

class GlyphAtlas;

// A glyph's coverage as the rasterizer gives it: one byte per pixel, rows
// from the top down, placed by its bearings from the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // pixels from the pen to the bitmap's left edge
    int top = 0;   // pixels from the baseline up to the bitmap's top row
    std::vector<std::uint8_t> coverage;
};

// A font asset: font files in fallback order ("faces": the first face that
// has a character draws it; a character none has draws as the replacement
// character U+FFFD of the first face that has that). The files are read with
// FreeType when the asset is read; a missing or unreadable file fails the
// read naming the file. Advances are the outlines' own, unhinted, in font
// units scaled to the size, so a text measures the same at every size it is
// laid out at and the picture draws the glyphs where layout put them.
//
// Texts name their font by the asset's name under "Fonts/"; a name with no
// asset is the "Default" font.
class Font : public Asset {
public:
    struct Face {
        std::string file;
        int index = 0;  // the face in a collection file (.ttc)
        template <class V>
        void Fields(V& v) {
            v("file", file);
            v("index", index);
        }
    };
    std::vector<Face> faces;

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    template <class V>
    void Fields(V& v) {
        v("faces", faces);
    }
    template <class R>
    void OnAfterRead(R& reader) {
        const std::string problem = Open();
        if (!problem.empty()) reader.Fail(problem);
    }
    // Opens the faces; the first problem (naming the file), or empty.
    std::string Open();
    bool isOpen() const { return !opened_.empty(); }

    // Advance of a character in pixels at a size (a pixel em).
    float Advance(char32_t codePoint, int size) const;
    // The share of the em above the baseline of the first face (ascent over
    // ascent plus descent), where a line's baseline sits under its top.
    float baselineShare() const { return baselineShare_; }
    // Renders the character at the size; false when nothing can draw it.
    bool Rasterize(char32_t codePoint, int size, GlyphBitmap& out) const;
    // The glyph atlas of a size, made on first use and kept with the font.
    GlyphAtlas& Atlas(int size);

    // The font a text names: "Fonts/<name>" under the assets root, else the
    // "Default" font; none (with one error logged) when even that cannot be read.
    static std::shared_ptr<Font> Named(std::string_view name);
    // Forgets the fonts Named found (tests that change the assets root).
    static void ForgetNamed();

private:
    struct OpenFace;
    struct Mapped {
        int face = -1;  // -1: no face has it
        unsigned glyph = 0;
        long units = 0;  // advance in the face's units
    };
    const Mapped& Map(char32_t codePoint) const;

    std::vector<std::unique_ptr<OpenFace>> opened_;
    float baselineShare_ = 0.8f;
    mutable std::unordered_map<char32_t, Mapped> mapped_;
    std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

} // namespace engine
