#pragma once
#include <memory>
#include <string>

#include "engine/io/Asset.h"

namespace engine {

// A sound as an asset. Headless there are no samples: a clip is its name
// (the resource's name) and its length in seconds, which is what playback
// and the game read. JSON: {"$type": "AudioClip", "length": 1.5}.
class AudioClip : public Asset {
public:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Create(std::string name, float length);

    float length() const { return length_; }

    template <class V>
    void Fields(V& v) {
        v("length", length_);
    }
    template <class R>
    void OnAfterRead(R& reader) {
        if (length_ < 0) reader.Fail("a clip length cannot be negative");
    }

private:
    float length_ = 0.0f;
};

} // namespace engine
