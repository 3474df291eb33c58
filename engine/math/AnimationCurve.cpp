/*
 * Evaluates and edits a curve stored as one vector of keys in time order. Evaluate finds its
 * segment by binary search, so each editing method has to leave that order intact: SetKeys sorts,
 * AddKey inserts at the sorted place, and MoveKey erases and inserts again. The factories at the
 * end build one or two keys whose tangents give the wanted shape.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Equal times may stay in the list here, unlike in AddKey; being stable, the sort makes the
    // later one given take over from that time on.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // Outside the keys the curve holds its end values; NaN reads the first key.
    if (std::isnan(time) || time <= first.time) return first.value;
    if (time >= last.time) return last.value;
    // The first key strictly after time. The two returns above leave time strictly between the end
    // keys, so next has a key before it, and dt below is above zero even when other keys share a
    // time.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // A step holds the left value until the next key's time is reached; an infinite slope must not
    // get into the products below.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per second, while s runs from 0 to 1 over the segment, so they are scaled by its
    // duration. Linear(0, 0, 2, 10) has slope 5, so m0 = m1 = 10; at time 1 the weights are 0.5,
    // 0.125, 0.5 and -0.125, which gives 1.25 + 5 - 1.25 = 5.
    const float m0 = k0.outTangent * dt;
    const float m1 = k1.inTangent * dt;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    const auto offset = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(offset);
}

int AnimationCurve::AddKey(float time, float value) {
    const int index = AddKey(Keyframe(time, value));
    if (index < 0) return index;
    // The key is already in the list, so its neighbours sit at index - 1 and index + 1. Adding (1,
    // 1) between (0, 0) and (2, 4) averages the slopes 1 and 3 to 2. The neighbours keep their own
    // tangents.
    Keyframe& key = keys_[static_cast<std::size_t>(index)];
    const bool hasPrev = index > 0;
    const bool hasNext = index + 1 < length();
    float slope = 0.0f;
    if (hasPrev && hasNext) {
        const Keyframe& prev = keys_[static_cast<std::size_t>(index - 1)];
        const Keyframe& next = keys_[static_cast<std::size_t>(index + 1)];
        slope = 0.5f * ((key.value - prev.value) / (key.time - prev.time) +
                        (next.value - key.value) / (next.time - key.time));
    } else if (hasPrev) {
        const Keyframe& prev = keys_[static_cast<std::size_t>(index - 1)];
        slope = (key.value - prev.value) / (key.time - prev.time);
    } else if (hasNext) {
        const Keyframe& next = keys_[static_cast<std::size_t>(index + 1)];
        slope = (next.value - key.value) / (next.time - key.time);
    }
    key.inTangent = slope;
    key.outTangent = slope;
    return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length())
        throw std::out_of_range("AnimationCurve key index " + std::to_string(index) + " out of range");
    // This check comes before the erase, so a refused move loses no key. The moved key itself is
    // skipped, which lets its value or tangents change at the same time.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return index;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length())
        throw std::out_of_range("AnimationCurve key index " + std::to_string(index) + " out of range");
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= length())
        throw std::out_of_range("AnimationCurve key index " + std::to_string(index) + " out of range");
    return keys_[static_cast<std::size_t>(index)];
}

float AnimationCurve::FirstKeyTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }

float AnimationCurve::LastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope, so a single key with the start value is made
    // instead.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    // Flat tangents at both ends leave only the two value weights, so the curve passes the mean of
    // both values halfway.
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value, 0.0f, 0.0f), Keyframe(timeEnd, value, 0.0f, 0.0f)});
}

} // namespace engine
