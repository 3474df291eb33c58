/*
 * Holds a light's settings and passes them, under their stored names, to the visitor that walks
 * the component's fields. The setters store what they are given without clamping, so a reader of
 * the range or the angle has to expect any value.
 */
#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/core/Component.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"

namespace engine {

ENGINE_ENUM_AT_NAMESPACE(LightType, int, Numbers, Spot = 0, Directional = 1, Point = 2, Area = 3);

// A light. Headless it lights nothing; its settings are kept for the game to
// read and switch (the camera rig's night-vision light).
class Light : public Component {
public:
    LightType type() const { return type_; }
    void SetType(LightType value) { type_ = value; }
    float intensity() const { return intensity_; }
    void SetIntensity(float value) { intensity_ = value; }
    float range() const { return range_; }
    void SetRange(float value) { range_ = value; }
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float value) { spotAngle_ = value; }
    Color color() const { return color_; }
    void SetColor(const Color& value) { color_ = value; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int value) { cullingMask_ = value; }

    // The quoted names are what a visitor sees, so changing one breaks the match with data stored
    // under the old name.
    template <class V>
    void Fields(V& v) {
        v("type", type_);
        v("intensity", intensity_);
        v("range", range_);
        v("spotAngle", spotAngle_);
        v("color", color_);
        v("cullingMask", cullingMask_);
    }

private:
    LightType type_ = LightType::Point;
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    Color color_ = Color::white;
    // All bits are set, so a test against any single bit of the mask passes.
    int cullingMask_ = -1;
};

} // namespace engine
