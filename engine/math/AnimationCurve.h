#pragma once
#include <vector>

namespace engine {

// One key of a curve. Tangents are slopes (value per second); an infinite
// tangent makes the segment a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    friend constexpr bool operator==(const Keyframe& a, const Keyframe& b) {
        return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
    }
};

// Authored curve of cubic Hermite segments. Outside its keys it holds the
// first or last key's value; an empty curve is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;

    // Inserts in time order; returns its index, or -1 when a key already sits at that time.
    int AddKey(const Keyframe& key);
    // The new key gets smooth tangents: the mean of its two neighbouring
    // segments' slopes (one neighbour: that slope; alone: flat).
    int AddKey(float time, float value);
    // Replaces key `index`, re-sorting; returns its new index, or the old index
    // unchanged when another key already sits at the new time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const;
    // Time of the first and last key; 0 for an empty curve.
    float FirstKeyTime() const;
    float LastKeyTime() const;

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
