/*
 * Breaks a string into lines, measures them and emits one textured quad for each visible glyph.
 * Layout queries work from the configured font size and cache their results in measure_, while
 * drawing uses the best-fit size and the actual rectangle. Both share the decoded text held in
 * that cache, which Changed throws away whenever a setter alters something the measurements depend
 * on.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetric.h"

namespace engine {

void Text::Changed() {
    // The cache goes first, so that a layout pass set off by the marks below cannot read old
    // measurements.
    measure_ = Measure{};
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string value) {
    if (text_ == value) return;
    text_ = std::move(value);
    // Invalid text is kept and shown all the same; the check only reports where it first breaks.
    if (const size_t bad = TextMetric::FirstInvalidByte(text_); bad != std::string::npos)
        Log::Warning("Text '" + gameObject()->name + "': invalid UTF-8 at byte " + std::to_string(bad) +
                     "; shown as the replacement character");
    Changed();
}

Font* Text::activeFont() const {
    // The lookup is repeated only when the name differs from the last one looked up. The separate
    // flag lets a lookup that found nothing be remembered too, instead of being repeated on each
    // call.
    if (!fontLooked_ || fontName_ != font) {
        font_ = Font::Named(font);
        fontName_ = font;
        fontLooked_ = true;
    }
    return font_.get();
}
void Text::SetFontSize(int value) {
    if (fontSize_ == value) return;
    fontSize_ = value;
    Changed();
}
void Text::SetAlignment(TextAnchor value) {
    alignment_ = value;
    // Alignment moves the lines without changing their size, so the measurements and the layout
    // stay valid.
    SetVerticesDirty();
}
void Text::SetLineSpacing(float value) {
    lineSpacing_ = value;
    Changed();
}
void Text::SetSupportRichText(bool value) {
    supportRichText_ = value;
    Changed();
}
void Text::SetResizeTextForBestFit(bool value) {
    bestFit_ = value;
    Changed();
}
void Text::SetResizeTextMinSize(int value) {
    minSize_ = value;
    Changed();
}
void Text::SetResizeTextMaxSize(int value) {
    maxSize_ = value;
    Changed();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode value) {
    horizontalOverflow_ = value;
    Changed();
}
void Text::SetVerticalOverflow(VerticalWrapMode value) {
    verticalOverflow_ = value;
    Changed();
}
void Text::SetFontStyle(FontStyle value) {
    fontStyle_ = value;
    Changed();
}

std::string Text::displayText() const { return supportRichText_ ? TextMetric::StripRichText(text_) : text_; }

float Text::WrapWidth() const {
    // Zero stands for no limit on the line width, here and in the calls that take this result.
    if (horizontalOverflow_ != HorizontalWrapMode::Wrap) return 0.0f;
    const float w = GetPixelAdjustedRect().width;
    // A zero-width rectangle would put one character per line; treat it as unbounded.
    return w > 0.0f ? w : 0.0f;
}

bool Text::Fits(int size, const std::string& shown, const Rect& r) const {
    const Font* f = activeFont();
    const auto ls = TextMetric::Wrap(f, shown, size, WrapWidth());
    const float height = static_cast<float>(ls.size()) * TextMetric::LineHeight(size, lineSpacing_);
    // The small tolerance absorbs float rounding, so three lines of 20 still fit a rectangle 60
    // high.
    if (height > r.height + 1e-4f) return false;
    // Lines can be wider than the rectangle even after wrapping, for instance when wrapping is
    // off, so the width is tested separately.
    for (const std::string& line : ls)
        if (TextMetric::LineWidth(f, line, size) > r.width + 1e-4f) return false;
    return true;
}

int Text::fontSizeUsedForBestFit() const {
    if (!bestFit_) return fontSize_;
    const Rect r = GetPixelAdjustedRect();
    const std::string shown = displayText();
    const int lo = std::min(minSize_, maxSize_);
    const int hi = std::max(minSize_, maxSize_);
    // Tries sizes from the largest down and wraps the whole text for each. With limits 10 and 40
    // it tests 40 to 11, then returns 10 untested, so text too long for the smallest size still
    // overflows.
    for (int size = hi; size > lo; --size)
        if (Fits(size, shown, r)) return size;
    return lo;
}

std::vector<std::string> Text::lines() const {
    const int size = fontSizeUsedForBestFit();
    auto ls = TextMetric::Wrap(activeFont(), displayText(), size, WrapWidth());
    if (verticalOverflow_ == VerticalWrapMode::Truncate) {
        // With a height of 50 and lines of 20, 2.5 is floored and two lines remain.
        const float lineHeight = TextMetric::LineHeight(size, lineSpacing_);
        const float height = GetPixelAdjustedRect().height;
        // Lines that do not fit wholly are not drawn (the first one always is).
        size_t fit = lineHeight > 0.0f ? static_cast<size_t>(std::floor(height / lineHeight + 1e-4f)) : ls.size();
        fit = std::max<size_t>(fit, 1);
        if (ls.size() > fit) ls.resize(fit);
    }
    return ls;
}

// Decodes once per change, on first use. The reference points into the cache, so it must not be
// used across a call to Changed.
const std::u32string& Text::ShownCodePoints() const {
    if (!measure_.decoded) {
        measure_.shown = TextMetric::Decode(displayText());
        measure_.decoded = true;
    }
    return measure_.shown;
}

float Text::GetPreferredHeight(float width) const {
    // One width is remembered at a time; asking for another recomputes the height and replaces the
    // entry.
    if (measure_.heightValid && measure_.heightForWidth == width) return measure_.height;
    const int lines = TextMetric::CountLines(activeFont(), ShownCodePoints(), fontSize_,
                                             horizontalOverflow_ == HorizontalWrapMode::Wrap ? width : 0.0f);
    measure_.heightValid = true;
    measure_.heightForWidth = width;
    measure_.height = static_cast<float>(lines) * TextMetric::LineHeight(fontSize_, lineSpacing_);
    return measure_.height;
}

float Text::preferredWidth() const {
    // The rectangle plays no part in this width, so a plain flag is enough and no key is compared.
    if (!measure_.widthValid) {
        measure_.width = TextMetric::PreferredWidth(activeFont(), ShownCodePoints(), fontSize_);
        measure_.widthValid = true;
    }
    return measure_.width;
}

float Text::preferredHeight() const { return GetPreferredHeight(WrapWidth()); }

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    glyphs_.clear();
    Font* f = activeFont();
    const Rect r = GetPixelAdjustedRect();
    const int size = fontSizeUsedForBestFit();
    const float lineHeight = TextMetric::LineHeight(size, lineSpacing_);
    // The views point into the measured text, which lives until the next change marks the mesh.
    TextMetric::Wrap(f, ShownCodePoints(), size, WrapWidth(), lineViews_);
    if (verticalOverflow_ == VerticalWrapMode::Truncate) {
        // Lines that do not fit wholly are not drawn (the first one always is).
        size_t fit = lineHeight > 0.0f ? static_cast<size_t>(std::floor(r.height / lineHeight + 1e-4f)) : lineViews_.size();
        fit = std::max<size_t>(fit, 1);
        if (lineViews_.size() > fit) lineViews_.resize(fit);
    }
    // The mesh was cleared above, so without a usable font it stays empty rather than keeping old
    // glyphs.
    if (!f || !f->isOpen() || size <= 0) return;
    GlyphAtlas& atlas = f->Atlas(size);
    // The anchor's number counts row by row in threes: 5 is column 2 and row 1, giving 1.0 across
    // (right) and 0.5 down (middle).
    const int a = static_cast<int>(alignment_);
    const float alignX = static_cast<float>(a % 3) * 0.5f;
    const float alignY = static_cast<float>(a / 3) * 0.5f;
    // Counted after truncation, so only the lines that are drawn get aligned.
    const float blockHeight = static_cast<float>(lineViews_.size()) * lineHeight;
    // Top of the block: upper rows at the top edge, lower rows at the bottom.
    const float top = r.yMax() - (r.height - blockHeight) * alignY;
    // The glyphs' ink sits in the line as the font's ascent and descent share the em.
    const float baselineDrop = (lineHeight - static_cast<float>(size)) * 0.5f + static_cast<float>(size) * f->baselineShare();
    const Color32 c = color_;
    for (size_t i = 0; i < lineViews_.size(); ++i) {
        const std::u32string_view line = lineViews_[i];
        const float w = TextMetric::LineWidth(f, line, size);
        // The free width is shared out by alignment: a line of 60 in a width of 100 starts 20 in
        // when centred. A line that is too wide has negative room and sticks out on both sides.
        float pen = r.x + (r.width - w) * alignX;
        const float baseline = top - lineHeight * static_cast<float>(i) - baselineDrop;
        for (char32_t cp : line) {
            const GlyphAtlas::Glyph& g = atlas.Get(cp);
            // Characters without ink, such as spaces, add no quad but still move the pen below.
            if (g.coverage && g.width > 0 && g.height > 0) {
                // Only the drawn position is rounded to whole units. The pen keeps its fraction,
                // so rounding errors do not add up along the line.
                const float x = std::round(pen) + static_cast<float>(g.left);
                const float y1 = std::round(baseline) + static_cast<float>(g.top);
                const float x1 = x + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                const int s = vh.currentVertCount();
                vh.AddVert(Vector3(x, y0), c, Vector2(0.0f, 0.0f));
                vh.AddVert(Vector3(x, y1), c, Vector2(0.0f, 1.0f));
                vh.AddVert(Vector3(x1, y1), c, Vector2(1.0f, 1.0f));
                vh.AddVert(Vector3(x1, y0), c, Vector2(1.0f, 0.0f));
                // The corners run lower left, upper left, upper right, lower right, and both
                // triangles share the diagonal between the first and the third.
                vh.AddTriangle(s, s + 1, s + 2);
                vh.AddTriangle(s + 2, s + 3, s);
                // Entries follow the order of the quads, so entry k belongs to vertices 4k to 4k +
                // 3. The glyph is held by pointer into the atlas, not copied.
                glyphs_.push_back({&g, Vector2(x, y1)});
            }
            pen += TextMetric::CharAdvance(f, cp, size);
        }
    }
}

ENGINE_REGISTER_COMPONENT(Text)

} // namespace engine
