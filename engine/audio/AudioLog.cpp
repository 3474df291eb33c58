/*
 * Picks the log that callers record into and read from, and filters it for starts.
 */
#include "engine/audio/AudioLog.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioLog& AudioLog::Current() {
    if (AudioSystem* system = AudioSystem::Current()) return system->log;
    // Nothing plays without an application; reads see an empty log.
    static AudioLog none;
    // Clearing on each call discards whatever was recorded into the shared fallback since the last
    // one.
    none.Clear();
    return none;
}

// The pointers refer into entries_, so they hold only until the next Record or Clear.
std::vector<const AudioLog::Entry*> AudioLog::Played(std::string_view clip) const {
    std::vector<const Entry*> out;
    for (const Entry& e : entries_)
        if ((e.kind == Kind::Play || e.kind == Kind::OneShot) && (clip.empty() || e.clip == clip)) out.push_back(&e);
    return out;
}

const char* AudioLog::KindText(Kind kind) {
    switch (kind) {
    case Kind::Play: return "Play";
    case Kind::OneShot: return "OneShot";
    case Kind::Pause: return "Pause";
    case Kind::UnPause: return "UnPause";
    case Kind::Stop: return "Stop";
    case Kind::End: return "End";
    }
    return "?";
}

} // namespace engine
