/*
 * Builds clips from code, raising a negative length to zero, and registers the asset type as
 * "AudioClip".
 */
#include "engine/audio/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length_ = length < 0 ? 0.0f : length;
    return clip;
}

} // namespace engine

ENGINE_REGISTER_ASSET_AS(engine::AudioClip, "AudioClip")
