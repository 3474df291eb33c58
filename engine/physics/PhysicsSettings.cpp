/*
 * Holds the project's one set of physics settings, created on the first Get from built-in defaults
 * and then the project's JSON file. Layer collisions are stored as 32 masks of 32 bits, where bit
 * b of mask a says whether a and b collide, and the code here keeps both halves of each pair
 * equal. A load works on local copies and stores them only after the whole document has been
 * accepted, so a failed one changes nothing. Each reset, valid pair change and successful load
 * raises matrixVersion_, so a user of the matrix can tell that it may have changed.
 */
#include "engine/physics/PhysicsSettings.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace engine {

PhysicsSettings::PhysicsSettings() {
    // Defaults come first because the load may fail, and its result is not checked here; the
    // settings are then simply the defaults.
    Reset();
    const std::string path = Application::AssetsRoot() + "/ProjectSettings/Physics.json";
    LoadFromFile(path);
}

PhysicsSettings& PhysicsSettings::Get() {
    static PhysicsSettings settings;
    return settings;
}

void PhysicsSettings::Reset() {
    // All bits set means every layer collides with every other and with itself.
    masks_.fill(0xFFFFFFFFu);
    gravity = {0.0f, -9.81f, 0.0f};
    queriesHitTriggers = true;
    autoSyncTransforms = false;
    contactOffset = 0.01f;
    ++matrixVersion_;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such layers
    // are logged and refused before the masks are touched.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("layer out of range in the collision matrix: " + std::to_string(a) + ", " + std::to_string(b));
        return;
    }
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (collide) {
        // Both directions are written: for layers 3 and 5, bit 5 of mask 3 and bit 3 of mask 5.
        masks_[ua] |= 1u << b;
        masks_[ub] |= 1u << a;
    } else {
        masks_[ua] &= ~(1u << b);
        masks_[ub] &= ~(1u << a);
    }
    ++matrixVersion_;
}

bool PhysicsSettings::LoadFromFile(const std::string& path) {
    // Only whether it is there: opening it to find out could block on a FIFO.
    if (std::error_code missing; !std::filesystem::exists(path, missing)) {
        Log::Error("physics settings not found: " + path);
        return false;
    }
    // Follows the key being read, so the message in the catch block can name where the document
    // went wrong.
    std::string field = "(document)";
    try {
        const auto doc = ParseJsonUnordered(ReadDataFile(path));
        if (!doc.is_object()) throw std::runtime_error("expected an object");
        // Starts from the current value, so a key absent from the document leaves that setting as
        // it was. The same holds for the next three, but not for the matrix.
        Vector3 g = gravity;
        if (doc.contains("gravity")) {
            field = "gravity";
            const auto& v = doc.at("gravity");
            if (!v.is_array() || v.size() != 3) throw std::runtime_error("expected [x, y, z]");
            g = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        }
        bool hitTriggers = queriesHitTriggers;
        if (doc.contains("queriesHitTriggers")) {
            field = "queriesHitTriggers";
            hitTriggers = doc.at("queriesHitTriggers").get<bool>();
        }
        bool autoSync = autoSyncTransforms;
        if (doc.contains("autoSyncTransforms")) {
            field = "autoSyncTransforms";
            autoSync = doc.at("autoSyncTransforms").get<bool>();
        }
        float offset = contactOffset;
        if (doc.contains("defaultContactOffset")) {
            field = "defaultContactOffset";
            offset = doc.at("defaultContactOffset").get<float>();
            // The negated form also refuses NaN.
            if (!(offset > 0.0f)) throw std::runtime_error("expected a positive distance");
        }

        // Which layer lists which: listed[a] is the set a names, for keys only.
        std::array<unsigned, 32> listed{};
        unsigned keys = 0;
        if (doc.contains("layerCollisionMatrix")) {
            field = "layerCollisionMatrix";
            const auto& matrix = doc.at("layerCollisionMatrix");
            if (!matrix.is_object()) throw std::runtime_error("expected an object of layer names");
            for (const auto& [name, others] : matrix.items()) {
                field = "layerCollisionMatrix." + name;
                const int layer = LayerMask::NameToLayer(name);
                // An unknown name costs only its own entry, whereas a value of the wrong type
                // throws and abandons the whole load.
                if (layer < 0) {
                    Log::Error(path + ": " + field + ": unknown layer, entry skipped");
                    continue;
                }
                if (!others.is_array()) throw std::runtime_error("expected an array of layer names");
                // Set even when the array is empty, so a layer listed with [] collides with
                // nothing.
                keys |= 1u << layer;
                for (const auto& other : others) {
                    if (!other.is_string()) throw std::runtime_error("expected layer names");
                    const int o = LayerMask::NameToLayer(other.get<std::string>());
                    if (o < 0) {
                        Log::Error(path + ": " + field + ": unknown layer \"" + other.get<std::string>() +
                                   "\" skipped");
                        continue;
                    }
                    listed[static_cast<size_t>(layer)] |= 1u << o;
                }
            }
        }
        // Built from nothing rather than from masks_: a document without a matrix makes all layers
        // collide, whatever was set before.
        std::array<unsigned, 32> masks{};
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 32; ++b) {
                const bool aKey = (keys >> a) & 1u, bKey = (keys >> b) & 1u;
                const bool aNamesB = (listed[static_cast<size_t>(a)] >> b) & 1u;
                const bool bNamesA = (listed[static_cast<size_t>(b)] >> a) & 1u;
                // The a < b condition reports each one-sided pair once, though the loops visit it
                // twice.
                if (aKey && bKey && aNamesB != bNamesA && a < b)
                    Log::Warning(path + ": layerCollisionMatrix: \"" + LayerMask::LayerToName(aNamesB ? a : b) +
                                 "\" names \"" + LayerMask::LayerToName(aNamesB ? b : a) +
                                 "\" but not the other way; the two stay apart");
                // A layer that is a key must name the other; one that is not a key has no
                // objection. If 3 lists 5 and 5 is no key, they collide; if 5 is a key without 3,
                // they stay apart. Swapping a and b gives the same answer, so the masks come out
                // symmetric.
                const bool collide = (!aKey || aNamesB) && (!bKey || bNamesA);
                if (collide) masks[static_cast<size_t>(a)] |= 1u << b;
            }
        }
        // Nothing from here on can throw, so the settings change together or not at all.
        masks_ = masks;
        gravity = g;
        queriesHitTriggers = hitTriggers;
        autoSyncTransforms = autoSync;
        contactOffset = offset;
        ++matrixVersion_;
        return true;
    } catch (const std::exception& e) {
        Log::Error(path + ": " + field + ": " + e.what());
        return false;
    }
}

} // namespace engine
