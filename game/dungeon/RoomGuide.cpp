// The tutorial steps a room's layout carries: one step at a time, moved by
// the triggers that reach the current room.
#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/io/Localization.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {

PlayerController* Player() {
    GameManager* run = GameManager::instance();
    return run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
}

void SetInput(bool on) {
    PlayerController* player = Player();
    if (!player) return;
    if (GameInput* input = player->gameInput.get()) input->SetEnabled(on);
    if (!on) player->StopShoot();
}

void SetLockOverlay(bool on) {
    GameUI* ui = GameUI::instance();
    if (engine::GameObject* lock = ui ? ui->lockUI.get() : nullptr) lock->SetActive(on);
}

} // namespace

const RoomSetting::Guide* Room::CurGuide() const {
    if (!room || guideStep < 0 || guideStep >= static_cast<int32_t>(room->guides.size())) return nullptr;
    return room->guides[static_cast<std::size_t>(guideStep)].get();
}

void Room::ToGuide(int32_t step) {
    const int32_t count = room ? static_cast<int32_t>(room->guides.size()) : 0;
    guideStep = std::clamp(step, 0, std::max(count - 1, 0));
    LoadGuide();
}

bool& Room::GuideShowing() {
    static bool showing = false;
    return showing;
}

void Room::ClearGuideState() {
    GuideShowing() = false;
    // What a step of the room before put on the screen and the player goes.
    if (GameUI* ui = GameUI::instance()) {
        ui->SetTip(std::string(), false);
        ui->SetHightlightArea(0, false);
        ui->SetDisabledUIs({});
    }
    SetLockOverlay(false);
    SetInput(true);
    if (GameManager* run = GameManager::instance()) {
        run->ResumeTime(true);
        if (PlayerController* player = Player()) player->ClearGuideTargets();
    }
}

const RoomSetting::Guide* Room::LoadGuide() {
    // The last step's waits end with it; a Tap wait cut short no longer blocks triggers.
    ++guideLoads;
    if (tapWaiting_) {
        tapWaiting_ = false;
        receiveTrigger = true;
    }
    const RoomSetting::Guide* step = CurGuide();
    if (!step) {
        // A room without a step leaves nothing of the last room's step behind.
        if (GuideShowing()) ClearGuideState();
        return nullptr;
    }
    GuideShowing() = true;
    GameUI* ui = GameUI::instance();
    if (ui) {
        if (!step->title.empty()) ui->SetTip(engine::Localization::Instance().Get(step->title), true);
        else ui->SetTip(std::string(), false);
        if (step->focusAreaIdx != 0) ui->SetHightlightArea(step->focusAreaIdx, true);
        else if (step->focusArea) ui->SetHightlightArea(step->focusArea, true);
        else ui->SetHightlightArea(0, false);
    }
    GameManager* run = GameManager::instance();
    if (run) {
        if (step->pauseGame) run->PauseTime();
        else run->ResumeTime(true);
    }
    PlayerController* player = Player();
    if (player) {
        player->ClearGuideTargets();
        for (const auto& lottery : step->focusMonsterLotterys) {
            if (!lottery) continue;
            for (const engine::Ref<Monster>& m : mons)
                if (m && m->lottery.get() == lottery.get()) player->InsertGuideTarget(m.get());
        }
    }
    if (ui) ui->SetDisabledUIs(step->disabledUIs);
    SetInput(!step->disableInput);
    // The step's skill goes to the player once: entering the room again
    // loads the step again, but does not hand the skill over a second time.
    MonsterController* actor = run ? run->player.get() : nullptr;
    if (step->playerSkill && actor && appliedSkillStep_ != guideStep) {
        appliedSkillStep_ = guideStep;
        Skill::ApplySkill(step->playerSkill, actor, nullptr, actor->transform()->position());
    }
    SetLockOverlay(false);
    for (const auto& transition : step->transitions) {
        if (!transition) continue;
        if (transition->trigger == Trigger::Tap) DelayEnableTrigger(transition->waitTime);
        else if (transition->trigger == Trigger::Wait) DelayInvokeTrigger(transition->waitTime, Trigger::Wait);
    }
    if (step->sound)
        if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(step->sound.shared(), 1.0f, 1.0f);
    if (!step->MissionCompleted.empty()) MissionCompleted(step->MissionCompleted);
    if (!step->MissionBegin.empty()) MissionBegin(step->MissionBegin);
    return step;
}

void Room::OnGuideTrigger(Trigger trigger) {
    const RoomSetting::Guide* step = CurGuide();
    if (!receiveTrigger || !step) return;
    // The scan walks the transitions of the step that received the trigger,
    // also when a match has moved the step on.
    const auto transitions = step->transitions;
    for (const auto& transition : transitions) {
        if (!transition || transition->trigger != trigger) continue;
        ToGuide(transition->backward ? guideStep - 1 : guideStep + 1);
    }
}

namespace {

engine::Routine InvokeLater(engine::Ref<Room> room, float time, Room::Trigger trigger, int32_t load) {
    co_await engine::WaitForSeconds{time};
    // A wait of a step that has been left or loaded again moves nothing.
    if (Room* r = room.get(); r && r->guideLoads == load) r->OnGuideTrigger(trigger);
}

engine::Routine EnableLater(engine::Ref<Room> room, float time, int32_t load, std::function<void()> done) {
    co_await engine::WaitRealtime{time};
    if (Room* r = room.get(); r && r->guideLoads == load) done();
}

} // namespace

void Room::DelayInvokeTrigger(float time, Trigger trigger) {
    StartCoroutine(InvokeLater(this, time, trigger, guideLoads));
}

void Room::DelayEnableTrigger(float time) {
    receiveTrigger = false;
    tapWaiting_ = true;
    SetLockOverlay(true);
    StartCoroutine(EnableLater(this, time, guideLoads, [this] {
        tapWaiting_ = false;
        receiveTrigger = true;
    }));
}

void Room::MissionBegin(const std::string& mission) { engine::Log::Info("mission + " + mission); }

void Room::MissionCompleted(const std::string& mission) { engine::Log::Info("mission - " + mission); }

} // namespace game
