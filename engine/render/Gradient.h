#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <vector>

#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::white;
    float time = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("time", time);
    }
};

ENGINE_ENUM_AT_NAMESPACE(GradientMode, int, Numbers, Blend = 0, Fixed = 1);

// Colour over a 0..1 span from colour keys and alpha keys (each sorted by
// time). Without keys it is opaque white.
class Gradient {
public:
    GradientMode mode = GradientMode::Blend;
    std::vector<GradientColorKey> colorKeys{{Color::white, 0.0f}, {Color::white, 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};

    Gradient() = default;
    // From one colour to another (alpha included).
    static Gradient FromTo(const Color& from, const Color& to);
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float time) const;

    template <class V>
    void Fields(V& v) {
        v("mode", mode);
        v("colorKeys", colorKeys);
        v("alphaKeys", alphaKeys);
    }
};

} // namespace engine
