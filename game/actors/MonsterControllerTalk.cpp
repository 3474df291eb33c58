/*
 * Steps through an actor's spoken lines: SetTalk loads them and resets the index talking, GetTalk
 * reads the current one, and ShouldInteract asks for a living actor with an unused skill or
 * something left to say.
 */
#include "game/actors/MonsterController.h"
#include "game/settings/SkillSetting.h"

namespace game {

// --- talk ---

bool MonsterController::SetTalk(const std::vector<std::string>& lines, const AssetRef<Settings::SkillSetting>& skill) {
    // An empty list leaves the previous talk untouched.
    if (lines.empty()) return false;
    talks = lines;
    talkSkill = skill;
    talking = 0;
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
    return true;
}

// With three lines, talking from 0 to 2 gives a line, 3 gives talksDoneChar, and 4 gives an empty
// string.
std::string MonsterController::GetTalk() const {
    const auto count = static_cast<int32_t>(talks.size());
    if (count == 0 || talking < 0 || talking > count) return std::string();
    if (talking == count) return talksDoneChar;
    return talks[static_cast<size_t>(talking)];
}

bool MonsterController::ShouldInteract() {
    if (HP <= 0) return false;
    if (HasSkill() && !SkillUsed()) return true;
    return !GetTalk().empty();
}

} // namespace game
