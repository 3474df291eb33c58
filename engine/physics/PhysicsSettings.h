#pragma once
#include <array>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// The project's physics settings ("ProjectSettings/Physics.json"): gravity,
// whether queries see triggers, and the collision matrix of the named layers.
// One instance for the program, read from the assets on first use.
//
// File form: "layerCollisionMatrix" maps a layer name to the names of the
// layers it collides with. A layer that is not listed as a key collides with
// every layer that lists it and with every unlisted layer. Two listed layers
// collide only when each names the other; a one-sided entry is reported and
// leaves the pair apart. Unknown names are reported and skipped.
class PhysicsSettings {
public:
    static PhysicsSettings& Get();

    // Replaces the settings by the file's; false (settings kept, error
    // logged naming the file and the field) when it is missing or malformed.
    bool LoadFromFile(const std::string& path);
    // Every layer pair collides again, gravity and flags at their defaults.
    void Reset();

    bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((masks_[static_cast<size_t>(a)] >> b) & 1u) != 0;
    }
    void SetLayersCollide(int a, int b, bool collide);
    int CollisionMask(int layer) const {
        return layer >= 0 && layer < 32 ? static_cast<int>(masks_[static_cast<size_t>(layer)]) : 0;
    }
    // Raised on every change of the matrix, so worlds refilter their pairs.
    unsigned matrixVersion() const { return matrixVersion_; }

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = false;
    // Contacts are reported while the shapes are within this distance.
    float contactOffset = 0.01f;

private:
    PhysicsSettings();
    std::array<unsigned, 32> masks_{};
    unsigned matrixVersion_ = 0;
};

} // namespace engine
