/*
 * Builds gradients and samples them. SetKeys sorts both key lists by time, which the walk in
 * Sample relies on, and Evaluate samples colour and alpha apart before joining them.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

Gradient Gradient::FromTo(const Color& from, const Color& to) {
    Gradient g;
    g.SetKeys({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
    return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    // The sort is stable, so keys that share a time keep the order given, and that order decides
    // which side of a hard step each one colours.
    std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

namespace {
template <class Key, class Get, class Value>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Value none) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            // Fixed holds the key at the end of the interval: with keys at 0, 0.5 and 1, a time of
            // 0.25 gives the key at 0.5.
            if (mode == GradientMode::Fixed) return get(keys[i]);
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
} // namespace

Color Gradient::Evaluate(float time) const {
    const float t = std::clamp(time, 0.0f, 1.0f);
    // A colour key's own alpha is dropped here; the alpha keys fill it in below.
    Color c = Sample(
        colorKeys, t, mode, [](const GradientColorKey& k) { return Color(k.color.r, k.color.g, k.color.b, 0.0f); },
        Color(1.0f, 1.0f, 1.0f, 0.0f));
    c.a = Sample(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
    return c;
}

} // namespace engine
