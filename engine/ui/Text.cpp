#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetric.h"

namespace engine {

void Text::Changed() {
    measure_ = Measure{};
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetText(std::string value) {
    if (text_ == value) return;
    text_ = std::move(value);
    Changed();
}
void Text::SetFontSize(int value) {
    if (fontSize_ == value) return;
    fontSize_ = value;
    Changed();
}
void Text::SetAlignment(TextAnchor value) {
    alignment_ = value;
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
    if (horizontalOverflow_ != HorizontalWrapMode::Wrap) return 0.0f;
    const float w = GetPixelAdjustedRect().width;
    // A zero-width rectangle would put one character per line; treat it as unbounded.
    return w > 0.0f ? w : 0.0f;
}

bool Text::Fits(int size, const std::string& shown, const Rect& r) const {
    const auto ls = TextMetric::Wrap(shown, size, WrapWidth());
    const float height = static_cast<float>(ls.size()) * TextMetric::LineHeight(size, lineSpacing_);
    if (height > r.height + 1e-4f) return false;
    for (const std::string& line : ls)
        if (TextMetric::LineWidth(line, size) > r.width + 1e-4f) return false;
    return true;
}

int Text::fontSizeUsedForBestFit() const {
    if (!bestFit_) return fontSize_;
    const Rect r = GetPixelAdjustedRect();
    const std::string shown = displayText();
    const int lo = std::min(minSize_, maxSize_);
    const int hi = std::max(minSize_, maxSize_);
    for (int size = hi; size > lo; --size)
        if (Fits(size, shown, r)) return size;
    return lo;
}

std::vector<std::string> Text::lines() const {
    const int size = fontSizeUsedForBestFit();
    auto ls = TextMetric::Wrap(displayText(), size, WrapWidth());
    if (verticalOverflow_ == VerticalWrapMode::Truncate) {
        const float lineHeight = TextMetric::LineHeight(size, lineSpacing_);
        const float height = GetPixelAdjustedRect().height;
        // Lines that do not fit wholly are not drawn (the first one always is).
        size_t fit = lineHeight > 0.0f ? static_cast<size_t>(std::floor(height / lineHeight + 1e-4f)) : ls.size();
        fit = std::max<size_t>(fit, 1);
        if (ls.size() > fit) ls.resize(fit);
    }
    return ls;
}

const std::u32string& Text::ShownCodePoints() const {
    if (!measure_.decoded) {
        measure_.shown = TextMetric::Decode(displayText());
        measure_.decoded = true;
    }
    return measure_.shown;
}

float Text::GetPreferredHeight(float width) const {
    if (measure_.heightValid && measure_.heightForWidth == width) return measure_.height;
    const int lines = TextMetric::CountLines(ShownCodePoints(), fontSize_,
                                             horizontalOverflow_ == HorizontalWrapMode::Wrap ? width : 0.0f);
    measure_.heightValid = true;
    measure_.heightForWidth = width;
    measure_.height = static_cast<float>(lines) * TextMetric::LineHeight(fontSize_, lineSpacing_);
    return measure_.height;
}

float Text::preferredWidth() const {
    if (!measure_.widthValid) {
        measure_.width = TextMetric::PreferredWidth(ShownCodePoints(), fontSize_);
        measure_.widthValid = true;
    }
    return measure_.width;
}

float Text::preferredHeight() const { return GetPreferredHeight(WrapWidth()); }

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const int size = fontSizeUsedForBestFit();
    const float lineHeight = TextMetric::LineHeight(size, lineSpacing_);
    const auto ls = lines();
    const int a = static_cast<int>(alignment_);
    const float alignX = static_cast<float>(a % 3) * 0.5f;
    const float alignY = static_cast<float>(a / 3) * 0.5f;
    const float blockHeight = static_cast<float>(ls.size()) * lineHeight;
    // Top of the block: upper rows at the top edge, lower rows at the bottom.
    const float top = r.yMax() - (r.height - blockHeight) * alignY;
    const Color32 c = color_;
    for (size_t i = 0; i < ls.size(); ++i) {
        const float w = TextMetric::LineWidth(ls[i], size);
        if (w <= 0.0f) continue;
        const float x = r.x + (r.width - w) * alignX;
        const float y1 = top - lineHeight * static_cast<float>(i);
        const float y0 = y1 - lineHeight;
        const int s = vh.currentVertCount();
        vh.AddVert(Vector3(x, y0), c, Vector2(0.0f, 0.0f));
        vh.AddVert(Vector3(x, y1), c, Vector2(0.0f, 1.0f));
        vh.AddVert(Vector3(x + w, y1), c, Vector2(1.0f, 1.0f));
        vh.AddVert(Vector3(x + w, y0), c, Vector2(1.0f, 0.0f));
        vh.AddTriangle(s, s + 1, s + 2);
        vh.AddTriangle(s + 2, s + 3, s);
    }
}

ENGINE_REGISTER_COMPONENT(Text)

} // namespace engine
