#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// A graphic showing a text in its font, measured by TextMetric with that
// font. Its preferred width is the widest line unwrapped, its preferred
// height the lines wrapped at its rectangle's width times the line height,
// both at fontSize. With best fit the drawn size is the largest whole size in
// [resizeTextMinSize, resizeTextMaxSize] whose lines fit the rectangle (the
// minimum when none fits). The mesh is one box per drawn glyph's ink, and
// glyphRun() names the atlas glyph each box shows; a line's baseline sits
// under its top by the font's ascent share of the line.
class Text : public Graphic, public ILayoutElement {
public:
    ENGINE_ENUM(HorizontalWrapMode, int, Numbers, Wrap = 0, Overflow = 1);
    ENGINE_ENUM(VerticalWrapMode, int, Numbers, Truncate = 0, Overflow = 1);
    ENGINE_ENUM(FontStyle, int, Numbers, Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3);

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int value);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor value);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float value);
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool value);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return minSize_; }
    void SetResizeTextMinSize(int value);
    int resizeTextMaxSize() const { return maxSize_; }
    void SetResizeTextMaxSize(int value);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode value);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle value);
    // The font asset's name under "Fonts/" (an unknown name is the default font).
    std::string font = "Default";
    // The font in use; none when no font could be read (then nothing is drawn).
    Font* activeFont() const;

    // One drawn glyph: its atlas record and the local position of its
    // bitmap's top-left corner.
    struct PlacedGlyph {
        const GlyphAtlas::Glyph* glyph = nullptr;
        Vector2 topLeft;
    };
    // The glyphs of the current mesh, in the order of its boxes.
    const std::vector<PlacedGlyph>& glyphRun() { mesh(); return glyphs_; }

    // The size the text is drawn at (fontSize unless best fit chose another).
    int fontSizeUsedForBestFit() const;
    // The text as measured: rich-text markup removed when supported.
    std::string displayText() const;
    // The drawn lines at the drawn size (truncated to the rectangle's height
    // unless vertical overflow is allowed).
    std::vector<std::string> lines() const;
    int lineCount() const { return static_cast<int>(lines().size()); }

    // Preferred sizes for a width other than the rectangle's (the engine's
    // text generator queries).
    float GetPreferredHeight(float width) const;

    // ILayoutElement
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text_);
        v("font", font);
        v("fontSize", fontSize_);
        v("fontStyle", fontStyle_);
        v("lineSpacing", lineSpacing_);
        v("supportRichText", supportRichText_);
        v("alignment", alignment_);
        v("bestFit", bestFit_);
        v("minSize", minSize_);
        v("maxSize", maxSize_);
        v("horizontalOverflow", horizontalOverflow_);
        v("verticalOverflow", verticalOverflow_);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Changed();
    const std::u32string& ShownCodePoints() const;
    float WrapWidth() const;
    bool Fits(int size, const std::string& shown, const Rect& r) const;

    // Measures of the current text, kept until it changes (layout asks several times a pass).
    struct Measure {
        bool decoded = false;
        std::u32string shown;
        bool widthValid = false;
        float width = 0.0f;
        bool heightValid = false;
        float heightForWidth = 0.0f;
        float height = 0.0f;
    };
    mutable Measure measure_;
    mutable std::shared_ptr<Font> font_;
    mutable std::string fontName_;
    mutable bool fontLooked_ = false;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<std::u32string_view> lineViews_;  // kept for the mesh

    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    FontStyle fontStyle_ = FontStyle::Normal;
};

} // namespace engine
