/*
 * Drives the in-run interface. Each frame it polls the run for the minimap, ability cooldowns,
 * boss bar, skill charge and title, while coins, tips, damage numbers and highlights are pushed in
 * by calls. Start finds the run and hooks the player's events, and OnDestroy takes the ability
 * listener off again. Widget references are tested before use, so an interface with parts left out
 * still works for the rest. The effect popup pauses game time and relies on a later message to
 * resume it.
 */
#include "game/ui/hud/GameUI.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Message.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameMapCell.h"
#include "game/ui/hud/GamePauseUI.h"
#include "game/ui/hud/GameUIScreens.h"
#include "game/ui/hud/HeadBar.h"
#include "game/ui/hud/MonsterInfo.h"
#include "game/ui/widgets/HighlightMask.h"
#include "game/ui/widgets/SpriteNumber.h"

namespace game {

// The names are hashed once at static initialization, so later animator calls can pass an integer
// instead of a string.
const int GameUI::skillFocusHash = engine::Animator::StringToHash("skill.focus");
const int GameUI::skillToNextHash = engine::Animator::StringToHash("skill.tonext");
const int GameUI::skillToMainHash = engine::Animator::StringToHash("skill.tomain");
const int GameUI::defenseValidHash = engine::Animator::StringToHash("defense.valid");
const int GameUI::effectSceneHash = engine::Animator::StringToHash("effect.scene");
const int GameUI::effectDoneHash = engine::Animator::StringToHash("effect.done");
const int GameUI::effectPopupScreenHash = engine::Animator::StringToHash("effect.popup.screen");

namespace {
using RoomType = GameSettingLevelTypes::Level::Room::Type;
using DisabledUI = RoomSetting::Guide::DisabledUI;
constexpr int32_t kPopupDoneSound = 32;
const engine::Color kAttentionGrey(0.6f, 0.6f, 0.6f, 1.0f);
const engine::Color kAttentionYellow(1.0f, 0.85f, 0.2f, 1.0f);

// Both overloads accept null, so callers can pass an unset reference's pointer directly.
void Show(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

void Show(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Room kinds that get the attention mark on the minimap while discovered but unexplored. Fight
// rooms get the question mark instead, and kinds in neither group, such as Boss, get no mark
// there.
bool AttentionKind(RoomType type) {
    switch (type) {
    case RoomType::Grow:
    case RoomType::Luck:
    case RoomType::Shop:
    case RoomType::Challenge:
    case RoomType::Skill:
    case RoomType::Hidden:
    case RoomType::Polluted: return true;
    default: return false;
    }
}
} // namespace

void GameUI::Awake() {
    SingletonComponent<GameUI>::Awake();
    // The floor size fixes how map slots are numbered in SetGameMap, which draws nothing while the
    // width is zero or less.
    if (const auto setting = GameSetting::instance()) {
        floorWidth = setting->floorWidth;
        floorHeight = setting->floorHeight;
    }
}

void GameUI::Start() {
    game = GameManager::instance();
    BindScreens();
    if (engine::Button* lock = lockUI ? lockUI->GetComponent<engine::Button>() : nullptr)
        lock->onClick.AddListener(this, &GameUI::OnLockClick);
    if (engine::Button* pause = uiRefs.pause ? uiRefs.pause->GetComponentInChildren<engine::Button>(true) : nullptr)
        pause->onClick.AddListener(this, &GameUI::OnClickPauseButton);
    // The player has to exist by now, since its ability event and its slots' select buttons are
    // hooked only here.
    auto* player = game ? dynamic_cast<PlayerController*>(game->player.get()) : nullptr;
    if (!player) return;
    // Kept so that OnDestroy unhooks from the very player that was hooked, even if the run holds
    // another one by then.
    listened_ = player;
    player->onPlayerAbilitiesChanges.Add(this, &GameUI::OnPlayerAbilitiesChanges);
    for (size_t i = 0; i < player->monsters.size(); ++i) {
        engine::Button* select = player->monsters[i] ? player->monsters[i]->selectButton.get() : nullptr;
        // Captured by value, so each button reports its own slot number rather than the loop's
        // last one.
        const auto index = static_cast<int32_t>(i);
        if (select) select->onClick.AddListener([this, index] { OnSelectButtonClick(index); });
    }
}

void GameUI::OnDestroy() {
    if (PlayerController* player = listened_.get())
        player->onPlayerAbilitiesChanges.Remove(this, &GameUI::OnPlayerAbilitiesChanges);
    SingletonComponent<GameUI>::OnDestroy();
}

void GameUI::Update() {
    if (game) {
        // The whole map is rewritten on each pass, so this is done only while the main interface
        // is visible.
        if (animator && animator->GetBool(mainVisibleHash))
            SetGameMap(game->cells, game->curX, game->curY, game->targetPoint.x, game->targetPoint.y);
        UpdateAbilityCooldowns();
        UpdateBossBar();
        UpdateSkillCharge();
        UpdateTitle();
    }
    if (dirty) Refresh();
}

void GameUI::UpdateBossBar() {
    if (!bossUI) return;
    // Living bosses of the current room that are in battle share one bar: with 300 of 1000 and 500
    // of 1000 health, the sums are 800 and 2000 and the slider reads 0.4.
    Room* room = game ? game->CurrentRoom() : nullptr;
    int64_t health = 0;
    int64_t most = 0;
    bool counted = false;
    if (room) {
        for (const engine::Ref<Monster>& m : room->mons) {
            MonsterController* actor = m ? m->Controller() : nullptr;
            if (!actor || !actor->Alive() || !actor->battle || actor->type != MonsterController::Type::Boss) continue;
            health += actor->HP;
            most += actor->health.Attribute();
            counted = true;
        }
    }
    // A total of zero leaves the slider as it was, which avoids dividing by zero; the bar still
    // shows, because its visibility depends on a boss having been counted.
    if (counted && bossUI->HP.slider && most > 0)
        bossUI->HP.slider->SetValue(static_cast<float>(static_cast<double>(health) / static_cast<double>(most)));
    bossUI->gameObject()->SetActive(counted);
}

void GameUI::UpdateTitle() {
    if (!titleText) return;
    // A title set explicitly overrides the ones taken from abilities.
    if (!GameTitle.empty()) {
        titleText->SetText(GameTitle);
        return;
    }
    std::string title;
    if (auto* player = dynamic_cast<PlayerController*>(game ? game->player.get() : nullptr)) {
        // Walks from the last slot to the first and stops at the first title that isn't empty:
        // titles "A", "B" and "" give "B". If no ability has one, the text becomes empty.
        for (auto slot = player->abilities.rbegin(); slot != player->abilities.rend(); ++slot) {
            if (!*slot || !(*slot)->ability) continue;
            title = (*slot)->ability->Title();
            if (!title.empty()) break;
        }
    }
    // This runs every frame, so the text is set only when it differs.
    if (titleText->text() != title) titleText->SetText(title);
}

void GameUI::SetCoinCount(int32_t count) {
    if (!coinNum) return;
    coinNum->SetNumber(count);
    // The full colour applies from the maximum upward, not only at the exact count.
    coinNum->SetColor(count >= PlayerController::MaxCoinCount ? CoinFullColor : engine::Color::white);
}

void GameUI::SetGameProgress(int32_t progress) {
    // Progress counts from 1 while the toggles count from 0: a progress of 3 turns on index 2, and
    // 0 turns all of them off.
    for (size_t i = 0; i < gameProgress.size(); ++i)
        if (engine::Toggle* pip = gameProgress[i].get()) pip->SetIsOn(static_cast<int32_t>(i) + 1 == progress);
}

void GameUI::SetGameFog(bool fogged) { Show(mainUI.fog.get(), fogged); }

void GameUI::SetGameMap(const std::vector<std::vector<GameManagerTypes::RoomCell>>& cells, int32_t curX, int32_t curY,
                        int32_t desX, int32_t desY) {
    if (floorWidth <= 0) return;
    // Cells are indexed by x first, then y. Each column's own length is checked, so columns may
    // differ in height.
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < static_cast<int32_t>(cells.size()) &&
               y < static_cast<int32_t>(cells[static_cast<size_t>(x)].size());
    };
    // The bounds test comes first, so neighbours outside the grid simply read as undiscovered.
    const auto discovered = [&](int32_t x, int32_t y) {
        return inside(x, y) && cells[static_cast<size_t>(x)][static_cast<size_t>(y)].discover;
    };
    const auto enable = [](engine::Image* link, bool on) {
        if (link) link->SetEnabled(on);
    };
    for (int32_t x = 0; x < floorWidth; ++x) {
        for (int32_t y = 0; y < floorHeight; ++y) {
            // The slots run row by row with the highest y first. On a floor 5 wide and 4 high,
            // cell (1, 3) is slot 5 * 0 + 1 = 1 and cell (1, 0) is slot 5 * 3 + 1 = 16.
            const int64_t index = static_cast<int64_t>(floorWidth) * (floorHeight - 1 - y) + x;
            if (index < 0 || index >= static_cast<int64_t>(mainUI.map.size())) continue;
            const MainUI::MapCell& slot = mainUI.map[static_cast<size_t>(index)];
            GameMapCell* view = slot.cell.get();
            if (!inside(x, y)) {
                if (view) Show(view->toggle.get(), true);
                continue;
            }
            const GameManagerTypes::RoomCell& c = cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
            if (view && view->toggle) {
                view->toggle->gameObject()->SetActive(c.discover);
                // Marks the current room without firing the toggle's listeners, as this is display
                // and not a user's choice.
                view->toggle->SetIsOnWithoutNotify(x == curX && y == curY);
            }
            // A link is drawn only when the passage exists and the rooms at both of its ends are
            // discovered, so it never hints at a room not yet found.
            enable(slot.toLeft.get(), c.toLeft && x > 0 && c.discover && discovered(x - 1, y));
            enable(slot.toRight.get(), c.toRight && c.discover && x < floorWidth - 1 && discovered(x + 1, y));
            enable(slot.toTop.get(), c.toTop && c.discover && y < floorHeight - 1 && discovered(x, y + 1));
            enable(slot.toDown.get(), c.toDown && y > 0 && c.discover && discovered(x, y - 1));
            if (!view) continue;
            if (c.discover && !c.explored) {
                Show(view->question.get(), c.type == RoomType::Fight);
                const bool attention = AttentionKind(c.type);
                Show(view->attention.get(), attention);
                if (attention && view->attention)
                    view->attention->SetColor(c.type == RoomType::Hidden ? kAttentionGrey : kAttentionYellow);
                Show(view->unknown.get(), false);
            } else {
                Show(view->question.get(), false);
                Show(view->attention.get(), false);
                // Undiscovered cells and explored ones both come here; the mark stays until the
                // room is cleared.
                Show(view->unknown.get(), !c.cleared);
            }
            const bool current = x == curX && y == curY;
            const bool destination = x == desX && y == desY;
            if (view->destination) {
                if (destination) {
                    // Sprite 1 is for a boss room and sprite 0 for other destinations; if the list
                    // is too short, the previous sprite stays.
                    const size_t mark = c.type == RoomType::Boss ? 1 : 0;
                    if (mark < mainUI.desSprites.size()) view->destination->SetSprite(mainUI.desSprites[mark]);
                }
                Show(view->destination.get(), destination);
            }
            if (view->information) {
                // The trader count gives way to the current-room and destination marks, and needs
                // the room both explored and cleared.
                const bool counts = c.cleared && c.explored && !current && !destination;
                if (counts) {
                    const int32_t traders = c.room ? c.room->TakeInCount() : 0;
                    // No traders gives an empty text rather than "0".
                    const std::string text = traders > 0 ? std::to_string(traders) : std::string();
                    if (view->information->text() != text) view->information->SetText(text);
                }
                Show(view->information.get(), counts);
            }
        }
    }
}

void GameUI::ShowTip(const std::string& tip) {
    if (chatText) chatText->SetText(tip);
    // A trigger plays the tip once, whereas SetTip holds it through a bool until called again with
    // false.
    if (animator) animator->SetTrigger("tip.show");
}

void GameUI::SetTip(const std::string& tip, bool visible) {
    if (animator) animator->SetBool("tip.visible", visible);
    // Hiding leaves the last text in place.
    if (visible && chatText) chatText->SetText(tip);
}

int32_t GameUI::DamageKind(float bonus) {
    // The higher limit is tested first: 149 gives kind 0, 150 gives 1 and 200 gives 2. The kind
    // picks the pool in damageTexts.
    if (bonus >= 200.0f) return 2;
    if (bonus >= 150.0f) return 1;
    return 0;
}

// Hands out the first pooled number whose animation isn't playing, or makes a new one, so a pool
// grows to the largest number shown at once. The result points into the cache, so use it before
// another call can add to it. Null means an unknown kind, no template or a failed copy.
GameUI::DamageText::Instance* GameUI::TakeDamageText(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(damageTexts.size())) return nullptr;
    DamageText& pool = damageTexts[static_cast<size_t>(kind)];
    for (DamageText::Instance& shown : pool.cache)
        if (shown.animation && !shown.animation->isPlaying()) return &shown;
    if (!pool.template_) return nullptr;
    engine::GameObject* copy = engine::Instantiate(pool.template_.get(), dmgUI ? dmgUI->transform() : nullptr, false);
    if (!copy) return nullptr;
    DamageText::Instance made;
    made.root = copy;
    made.number = copy->GetComponentInChildren<SpriteNumber>(true);
    made.animation = copy->GetComponent<engine::Animation>();
    pool.cache.push_back(made);
    return &pool.cache.back();
}

void GameUI::ShowDamage(int32_t damage, float bonus, const engine::Vector3& position) {
    DamageText::Instance* shown = TakeDamageText(DamageKind(bonus));
    if (!shown || !shown->root) return;
    // Negative damage is shown as 0.
    if (shown->number) shown->number->SetNumber(std::max(damage, 0));
    engine::GameObject* root = shown->root.get();
    // Copies made while there was no damage layer are moved under it here; those already there are
    // left alone.
    if (dmgUI && root->transform()->parent() != dmgUI->transform()) root->transform()->SetParent(dmgUI->transform(), false);
    // Numbers of one hit spread a little so that a burst stays readable.
    const int a = engine::Random::Range(-5, 5);
    const int b = engine::Random::Range(-5, 5);
    // The spread is in screen pixels, over the actor's screen point.
    const engine::Camera* cam = engine::Camera::main();
    // With no main camera the given position is used unprojected.
    engine::Vector3 point = cam ? cam->WorldToScreenPoint(position) : position;
    point.x += static_cast<float>(a);
    // The number sits about 30 pixels above the actor's point: a spread of -5 makes it 25.
    point.y += static_cast<float>(30 + b);
    point.z = 0.0f;
    root->transform()->SetPosition(point);
    // A reused number may have been left inactive by its end event, so it is switched on before
    // its animation starts.
    root->SetActive(true);
    if (shown->animation) {
        shown->animation->Stop();
        shown->animation->Play();
    }
}

void GameUI::PlayEffectPopupScreen(const std::shared_ptr<engine::Sprite>& icon) {
    // Only while game time runs: a popup over a pause (the tutorial's, the
    // pause panel's, another popup's) would resume time at its end.
    GameManager* run = game ? game.get() : GameManager::instance();
    // The run camera's own time scale is preferred; the engine's global one is read only when
    // there is no run or camera.
    const float scale = run && run->camera ? run->camera->timeScale : engine::Time::timeScale();
    if (scale <= 0.0f) return;
    // Paired with the resume in OnEffectPopupScreenDone, which has to arrive once for each popup
    // started.
    if (run) run->PauseTime();
    if (effectUI.popupScreenIcon) effectUI.popupScreenIcon->SetSprite(icon);
    if (animator) animator->SetTrigger(effectPopupScreenHash);
}

// Reached by name through the message table below, and ends the pause begun by
// PlayEffectPopupScreen.
void GameUI::OnEffectPopupScreenDone() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(kPopupDoneSound, 1.0f, 1.0f);
    GameManager* run = game ? game.get() : GameManager::instance();
    if (run) run->ResumeTime();
}

void GameUI::SetDisabledUIs(const std::vector<DisabledUI>& uis) {
    // The mask is built from zero, so each call replaces the earlier set and an empty list brings
    // all of these widgets back.
    int32_t mask = 0;
    for (DisabledUI ui : uis) mask |= static_cast<int32_t>(ui);
    disabledUIMaskBit = mask;
    const auto clear = [&](DisabledUI bit) { return (disabledUIMaskBit & static_cast<int32_t>(bit)) == 0; };
    Show(uiRefs.move.get(), clear(DisabledUI::Move));
    // The joystick has no bit of its own and follows Move.
    Show(uiRefs.joystick.get(), clear(DisabledUI::Move));
    Show(uiRefs.map.get(), clear(DisabledUI::Map));
    Show(uiRefs.defend.get(), clear(DisabledUI::Defend));
    Show(uiRefs.attack.get(), clear(DisabledUI::Attack));
    Show(uiRefs.coin.get(), clear(DisabledUI::Coin));
    Show(uiRefs.level.get(), clear(DisabledUI::Level));
    Show(uiRefs.menu.get(), clear(DisabledUI::Menu));
    Show(uiRefs.pause.get(), clear(DisabledUI::Pause));
}

void GameUI::SetHightlightArea(engine::RectTransform* area, bool visible) {
    if (highlightUI) highlightUI->gameObject()->SetActive(visible);
    // With no area only the visibility changes, and the earlier copy is kept.
    if (!area) return;
    // The old copy goes before the new one is made, so copies don't pile up under the highlight.
    if (hightlightArea) engine::Destroy(hightlightArea->gameObject());
    engine::GameObject* copy =
        engine::Instantiate(area->gameObject(), highlightUI ? highlightUI->transform() : nullptr, false);
    // A copy whose transform isn't a RectTransform leaves the area empty.
    hightlightArea = copy ? dynamic_cast<engine::RectTransform*>(copy->transform()) : nullptr;
    if (highlightUI) highlightUI->SetArea(hightlightArea.get());
}

engine::Transform* GameUI::FindArea(const std::string& path) const {
    // A scene path names the interface on its way ("UI/GameUI/Joystick"):
    // what follows the interface's own name is found below it, else the
    // element of the last name anywhere below it.
    const std::string own = gameObject()->name + "/";
    const size_t at = path.find(own);
    const std::string below = at == std::string::npos ? path : path.substr(at + own.size());
    // The exact path is tried first, since the search by last name takes the first match and names
    // may repeat.
    if (engine::Transform* found = transform()->Find(below)) return found;
    // "A/B/C" gives "C"; a path without a slash is used whole.
    const std::string last = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    for (engine::Transform* t : gameObject()->GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject()->name == last) return t;
    return nullptr;
}

void GameUI::SetHightlightArea(const InterfaceRectRef& area, bool visible) {
    engine::RectTransform* found = nullptr;
    if (area) {
        engine::Transform* at = FindArea(area.path());
        found = at ? dynamic_cast<engine::RectTransform*>(at) : nullptr;
        if (!found) engine::Log::Warning("GameUI: no highlight area at " + area.path());
    }
    // An unresolved path is passed on as null, so visibility still follows the request while the
    // area stays as it was.
    SetHightlightArea(found, visible);
}

// Selects an area the mask already defines by number, so nothing is copied.
void GameUI::SetHightlightArea(int32_t idx, bool visible) {
    if (highlightUI) {
        highlightUI->gameObject()->SetActive(visible);
        highlightUI->SetDefindedArea(idx);
    }
}

void GameUI::OnLockClick() {
    // A tap on the lock overlay is forwarded to the run as the guide's tap trigger.
    if (GameManager* run = game ? game.get() : GameManager::instance())
        run->InvokeGuideTrigger(RoomSetting::Guide::Transition::Trigger::Tap);
}

void GameUI::ShowSelect(int32_t, const SlotPredicate& predicate, std::function<void(int32_t)> onselect) {
    // Clearing first keeps a single selection callback active: the newest request replaces the one
    // before it.
    mainUI.onSelect.RemoveAllListeners();
    mainUI.onSelect.AddListener([onselect = std::move(onselect)](int32_t index) {
        if (onselect) onselect(index);
    });
    auto* player = dynamic_cast<PlayerController*>(game ? game->player.get() : nullptr);
    if (!player) return;
    for (const engine::Ref<MonsterSlot>& slot : player->monsters) {
        if (!slot || !slot->selectButton) continue;
        // Buttons show only for slots the predicate accepts; an empty predicate hides them all,
        // which is a way to end a selection.
        slot->selectButton->gameObject()->SetActive(predicate && predicate(*slot));
    }
}

// Called by the listeners added in Start with the slot's index, and passes it to the callback
// ShowSelect installed.
void GameUI::OnSelectButtonClick(int32_t index) { mainUI.onSelect.Invoke(index); }

void GameUI::OnSelectButtonPress(int32_t index) { mainUI.onPress.Invoke(index); }

void GameUI::OnClickPauseButton() {
    // The panel wired to the field wins over the singleton.
    if (GamePauseUI* pause = pauseUI ? pauseUI.get() : GamePauseUI::instance()) pause->Show();
}

// Messages find these methods by the quoted names, so a sender's string and the name here must
// change together.
ENGINE_MESSAGES(GameUI, engine::Component,
                ENGINE_RECEIVER(GameUI, "OnEffectPopupScreenDone", OnEffectPopupScreenDone),
                ENGINE_RECEIVER(GameUI, "OnLockClick", OnLockClick))
ENGINE_REGISTER_COMPONENT(GameUI)

} // namespace game
