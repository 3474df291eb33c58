#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

// What the simulated audio played, in order: every start, one shot, pause,
// resume, stop and natural end, with the source's object, the clocks and the
// volume. Tests and the main command read it; one per running application
// (it survives scene loads).
class AudioLog {
public:
    enum class Kind { Play, OneShot, Pause, UnPause, Stop, End };
    struct Entry {
        Kind kind = Kind::Play;
        std::string clip;          // the clip's name
        std::string object;        // the source's object
        int objectId = 0;          // its instance id
        int frame = 0;             // Time.frameCount
        float time = 0.0f;         // game time
        float unscaledTime = 0.0f;
        float volume = 1.0f;       // what the source plays at: its volume (times the one-shot scale)
        float listenerVolume = 1.0f;
        float pitch = 1.0f;
        float spatialBlend = 0.0f;
        bool loop = false;
        bool mute = false;
        Vector3 position;          // the source's world position
    };

    // The running application's log (an empty one when none runs).
    static AudioLog& Current();

    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    void Record(Entry entry) { entries_.push_back(std::move(entry)); }

    // Starts (Play and OneShot) of a clip, in order; every start when clip is empty.
    std::vector<const Entry*> Played(std::string_view clip = {}) const;
    int CountPlayed(std::string_view clip = {}) const { return static_cast<int>(Played(clip).size()); }

    static const char* KindText(Kind kind);

private:
    std::vector<Entry> entries_;
};

} // namespace engine
