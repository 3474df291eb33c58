/*
 * Opens a font's files with FreeType, finds glyphs for characters, and measures and rasterizes
 * them. Open comes first and fills the list of faces; measuring and drawing then both look a
 * character up through Map, so they agree on its face and glyph, and Map remembers each answer.
 * Named shares loaded fonts across the process by assets root and name, falling back to the
 * default font. The lookups fill caches even in const methods and nothing here locks, so calls
 * must stay on one thread.
 */
#include "engine/render/Font.h"

#include <cmath>
#include <filesystem>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/FileRead.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {

namespace {
// One FreeType library for the process; the interface draws on the main thread only.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        // A failed start is kept as null and not tried again; Open reports it.
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

constexpr char32_t kReplacement = 0xFFFD;
} // namespace

// Owns one FreeType face and remembers its pixel size, so drawing many glyphs of one size sets it
// once. The size is recorded only after success, so a failed change is tried again.
struct Font::OpenFace {
    FT_Face face = nullptr;
    int size = 0;  // the pixel size last set
    ~OpenFace() {
        if (face) FT_Done_Face(face);
    }
    bool SetSize(int pixels) {
        if (size == pixels) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
        size = pixels;
        return true;
    }
};

Font::Font() = default;
Font::~Font() = default;

std::string Font::Open() {
    // The mapped glyphs hold indices into opened_, so they must go with it. References from Atlas
    // end here too.
    opened_.clear();
    mapped_.clear();
    atlases_.clear();
    if (faces.empty()) return "a font names no font file";
    if (!Library()) return "the font rasterizer could not start";
    for (const Face& f : faces) {
        std::error_code ec;
        // With the error code a file system failure counts as not found instead of throwing.
        if (!std::filesystem::is_regular_file(f.file, ec)) {
            // Each failure drops the faces opened so far, so a font has all its faces or none.
            opened_.clear();
            return "font file not found: " + f.file;
        }
        auto open = std::make_unique<OpenFace>();
        if (FT_New_Face(Library(), f.file.c_str(), f.index, &open->face) != 0 || !open->face) {
            // Keeps the destructor from releasing a face that was never opened.
            open->face = nullptr;
            opened_.clear();
            return "not a font file (or no face " + std::to_string(f.index) + " in it): " + f.file;
        }
        if (!FT_IS_SCALABLE(open->face)) {
            opened_.clear();
            return "not an outline font: " + f.file;
        }
        opened_.push_back(std::move(open));
    }
    const FT_Face first = opened_.front()->face;
    const float ascent = static_cast<float>(first->ascender);
    // FreeType gives the descender as negative below the baseline. An ascender of 900 and a
    // descender of -300 put the baseline at 900 / 1200 = 0.75.
    const float descent = static_cast<float>(-first->descender);
    baselineShare_ = ascent + descent > 0.0f ? ascent / (ascent + descent) : 0.8f;
    return {};
}

const Font::Mapped& Font::Map(char32_t codePoint) const {
    if (const auto found = mapped_.find(codePoint); found != mapped_.end()) return found->second;
    Mapped m;
    // Faces are tried in order, so the earlier ones win and the later ones fill their gaps.
    for (size_t i = 0; i < opened_.size() && m.face < 0; ++i) {
        const FT_UInt index = FT_Get_Char_Index(opened_[i]->face, codePoint);
        if (index == 0) continue;
        FT_Fixed units = 0;
        // Unscaled font units let one cached entry serve every size.
        if (FT_Get_Advance(opened_[i]->face, index, FT_LOAD_NO_SCALE, &units) != 0) continue;
        m.face = static_cast<int>(i);
        m.glyph = index;
        m.units = static_cast<long>(units);
    }
    // A character no face has borrows the replacement glyph. Excluding kReplacement itself ends
    // the recursion after one step.
    if (m.face < 0 && codePoint != kReplacement && codePoint >= 0x20) {
        Mapped replacement = Map(kReplacement);
        m = replacement;
    }
    // Misses are stored too, with a negative face, so the faces are not searched again.
    return mapped_.emplace(codePoint, m).first->second;
}

float Font::Advance(char32_t codePoint, int size) const {
    if (codePoint == U'\t') return 2.0f * static_cast<float>(size);
    if (codePoint < 0x20) return 0.0f;
    const Mapped& m = Map(codePoint);
    if (m.face < 0) return 0.5f * static_cast<float>(size);
    const float upem = static_cast<float>(opened_[static_cast<size_t>(m.face)]->face->units_per_EM);
    // Left fractional: 1200 units at size 20 with 2000 units per em advance 12 pixels.
    return static_cast<float>(m.units) * static_cast<float>(size) / upem;
}

bool Font::Rasterize(char32_t codePoint, int size, GlyphBitmap& out) const {
    out = GlyphBitmap{};
    // A control character fails, while a printable one at a size of zero or less succeeds with an
    // empty bitmap.
    if (codePoint < 0x20 || size <= 0) return codePoint >= 0x20;
    const Mapped& m = Map(codePoint);
    if (m.face < 0) return false;
    OpenFace& face = *opened_[static_cast<size_t>(m.face)];
    if (!face.SetSize(size)) return false;
    if (FT_Load_Glyph(face.face, m.glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // A glyph without pixels, such as a space, is still a success; pixels in another format are a
    // failure.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return bm.width == 0 || bm.rows == 0;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // FreeType's rows may be padded, so they are copied one by one into rows of exactly width
        // bytes.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return true;
}

GlyphAtlas& Font::Atlas(int size) {
    auto& slot = atlases_[size];
    // Held by pointer, so an atlas keeps its address while others are added.
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, size);
    return *slot;
}

namespace {
std::map<std::string, std::shared_ptr<Font>, std::less<>>& NamedFonts() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

// A font asset file read on its own (not through the resource cache, which
// tests clear: the fonts keep their faces and atlases across that).
std::shared_ptr<Font> ReadFont(const std::string& root, const std::string& name) {
    const std::string file = root + "/Fonts/" + name + ".json";
    const FileRead read = ReadRegularFile(file, 1u << 20);
    // A missing file stays silent because Named has a fallback; other failures are logged.
    if (read.status == FileRead::Status::Missing) return nullptr;
    if (!read) {
        Log::Error(file + ": " + read.why);
        return nullptr;
    }
    try {
        return std::dynamic_pointer_cast<Font>(Resources::ReadAsset(read.bytes, "Fonts/" + name, AssetType::Of<Font>()));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    return nullptr;
}
} // namespace

std::shared_ptr<Font> Font::Named(std::string_view name) {
    const std::string& root = Resources::Root();
    // The root is part of the key, so changing it does not return fonts read under the old one.
    const std::string key = root + "\n" + std::string(name);
    auto& fonts = NamedFonts();
    if (const auto found = fonts.find(key); found != fonts.end()) return found->second;
    std::shared_ptr<Font> font = name.empty() ? nullptr : ReadFont(root, std::string(name));
    if (!font && name != "Default") {
        // The recursion ends at "Default", which takes the other branch.
        font = Named("Default");
    } else if (!font) {
        // The sample assets carry the default font wherever the root points.
        if (const std::string own = Application::AssetsRoot(); own != root) font = ReadFont(own, "Default");
        if (!font) Log::Error("no font: Fonts/Default cannot be read; texts are measured without one and not drawn");
    }
    // Fallbacks and null are kept as well, so a missing font is read and reported once until
    // ForgetNamed.
    fonts.emplace(key, font);
    return font;
}

// Fonts still held elsewhere live on through their shared pointers; the next Named reads the file
// afresh.
void Font::ForgetNamed() { NamedFonts().clear(); }

ENGINE_REGISTER_ASSET(Font)

} // namespace engine
