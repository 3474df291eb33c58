// The player and the actors that offer something (traders, talkers): the
// interaction trigger, the interact and skill buttons, purchases for coins or
// a share of maximum health or shield, and the sources of the skill button.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/Voxel.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/projectiles/ShotContacts.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {
using PriceType = Settings::SkillSettingTypes::PriceType;
using EffectType = Settings::SkillSetting::Effect::Type;
using Bubble = HeadBarTypes::Bubble;
constexpr int32_t kPurchaseSound = 9;
constexpr int32_t kRefusedSound = 12;

void UISound(int32_t index) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(index, 1.0f, 1.0f);
}

// The ability the skill teaches when its first effect is a lesson; none otherwise.
const AbilityTypes::Info* OfferedAbility(const Settings::SkillSetting* skill) {
    // Looks at the first effect and no further, so a lesson later in the list is not reported. The
    // pointer leads into the skill and is good only as long as the skill lives.
    if (!skill || skill->effects.empty() || !skill->effects.front()) return nullptr;
    const Settings::SkillSetting::Effect& first = *skill->effects.front();
    return first.type == EffectType::LearnAbility ? &first.abilityToLearn : nullptr;
}

// Percentage points of maximum health or shield a price asks.
int32_t SharePrice(int32_t price, int32_t trade) {
    // Trade is a factor in thousandths: price 10 at trade 1500 costs 15, and price 3 at trade 1250
    // costs 3.75, rounded down to 3. The small addition keeps a product that should be whole from
    // losing a point when floating point lands just below it.
    return static_cast<int32_t>(std::floor(static_cast<double>(trade) / 1000.0 * price + 1e-9));
}
} // namespace

engine::Vector3 PlayerController::Position() { return transform()->position(); }

void PlayerController::provider(Provider* value) {
    // Setting the same provider again does not mark the UI for a redraw.
    if (_provider.get() == value) return;
    _provider = value;
    if (GameUI* ui = UI()) ui->Dirty();
}

// Switching off also lets go of the current target, so that actor is told and does not keep this
// player as its interactor. Switching on picks no target by itself; the trigger methods below do
// that.
void PlayerController::SetInteractable(bool value) {
    if (engine::Collider* trigger = interact.get()) trigger->SetEnabled(value);
    if (!value) SetInteractTarget(nullptr);
}

// The one place that changes the target, so the provider, the actor's interactor and the UI stay
// in step with it. The old actor is released before the new one is told, and null just releases.
void PlayerController::SetInteractTarget(MonsterController* target) {
    // Repeated calls for the same actor stop here, which keeps OnInteract and the guide trigger
    // from firing again.
    if (interactTarget.get() == target) return;
    if (MonsterController* old = interactTarget.get()) {
        old->OnInteract(false);
        old->interactor = nullptr;
    }
    interactTarget = target;
    provider(target);
    if (target) {
        target->interactor = this;
        target->OnInteract(true);
        InvokeGuideTrigger(GuideTrigger::Interact);
    }
    if (GameUI* ui = UI()) ui->Dirty();
}

MonsterController* PlayerController::InteractableOf(engine::Collider* other) {
    if (!other) return nullptr;
    const game::Monster* fighter = monster.get();
    // The player's own body has a collider too and must not become its own target.
    if (fighter && other->gameObject() == fighter->gameObject()) return nullptr;
    MonsterController* actor = CarriedBy<MonsterController>(other);
    return actor && actor != this && actor->ShouldInteract() ? actor : nullptr;
}

// A newly entered actor takes over even when there is already a target, so the last one entered
// wins.
void PlayerController::OnTriggerEnter(engine::Collider* other) {
    if (MonsterController* actor = InteractableOf(other)) SetInteractTarget(actor);
}

void PlayerController::OnTriggerStay(engine::Collider* other) {
    // Fills an empty place and never replaces a target. This brings back an actor whose trigger
    // the player has not left, for example after a purchase has cleared the target.
    if (interactTarget) return;
    if (MonsterController* actor = InteractableOf(other)) SetInteractTarget(actor);
}

void PlayerController::OnTriggerExit(engine::Collider* other) {
    MonsterController* target = interactTarget.get();
    // Leaving some other actor's collider must not drop the current target.
    if (target && other && CarriedBy<MonsterController>(other) == target) SetInteractTarget(nullptr);
}

// True means the press was used up, even by a refusal; false means there was nothing to hear or
// buy, and UsePlayerSkill then goes on to the skill button's source.
bool PlayerController::InteractWithProvider(bool apply) {
    Provider* offering = provider();
    const std::string talk = offering ? offering->ProvideTalk() : std::string();
    SkillTypes::Info* info = offering ? offering->ProvideSkill(false) : nullptr;
    GameUI* ui = UI();
    // Talk goes before trade: while the provider has something to say, its skill is not offered.
    if (!talk.empty()) {
        offering->Talk();
        ++interactions;
        if (ui) ui->Dirty();
        return true;
    }
    if (!info) return false;
    // The use may change the record: what the price needs is read first.
    const int32_t price = info->price;
    const int32_t trade = info->trade;
    // Holding a shared_ptr keeps the skill available for the tags and the offer panel after the
    // use.
    const std::shared_ptr<Settings::SkillSetting> skillAsset = info->skill.shared();
    switch (info->priceType) {
    case PriceType::MaxShield:
    case PriceType::MaxHealth: {
        // Percentage points of the maximum shield or health not paid away yet.
        const bool shield = info->priceType == PriceType::MaxShield;
        const DynamicMultiplierAttribute::ZonePtr& left = shield ? pollutedShieldMultiplier : pollutedHealthMultiplier;
        const int32_t cost = SharePrice(price, trade);
        // The multiplier is a fraction and the cost is in points: with 0.3 left, a cost of 40 is
        // refused while 25 goes through.
        if (left->Attribute() * 100.0f < static_cast<float>(cost)) {
            ShowBubble(shield ? Bubble::OutOfMaxShield : Bubble::OutOfMaxHealth);
        } else if (offering->UseSkill(this, apply)) {
            // Paid after the use has gone through, so a refused one costs nothing. The target is
            // kept here, unlike after a coin purchase.
            if (shield)
                PolluteShield(cost);
            else
                PolluteHealth(cost);
            ++interactions;
            return true;
        }
        break;
    }
    case PriceType::Coin: {
        const int32_t cost = CoinPrice(price, trade);
        // Having exactly the price is enough.
        if (coin < cost) {
            ShowBubble(Bubble::WantCoin);
        } else if (offering->UseSkill(this, apply)) {
            DecCoin(cost, false);
            // Clears the provider as well. OnTriggerStay can take the actor up again if it still
            // offers interaction.
            SetInteractTarget(nullptr);
            ++interactions;
            if (ui) {
                ui->Dirty();
                ui->SetBool("skill.focus", false);
            }
            MonsterController::PlayEffect(kPurchaseSound, 1.0f);
            GameManager* run = GameManager::instance();
            if (run && run->save && skillAsset) {
                // The save collects each tag once, however often skills carrying it are bought.
                std::vector<std::string>& tags = run->save->skillTags;
                for (const std::string& tag : skillAsset->tags)
                    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
            }
            InvokeGuideTrigger(GuideTrigger::UseProviderSkill);
            // A purchase with a trade value above 0 fires both guide triggers.
            if (trade > 0) InvokeGuideTrigger(GuideTrigger::UseProviderTradeSkill);
            return true;
        } else if (const AbilityTypes::Info* offered = OfferedAbility(skillAsset.get())) {
            // A lesson the actor cannot take as it is: the panel shows what is on offer.
            ShowPlayerInfo(offered, cost, InfoMode::Info);
        }
        break;
    }
    default:
        // Other price types buy nothing here, but the press still counts as used and no refusal
        // sound plays.
        return true;
    }
    // Reached when the price could not be met or the provider refused the use; the successful
    // branches have returned by now.
    UISound(kRefusedSound);
    return true;
}

// Tries the provider first and falls back on the active skill source. While the input shows a
// separate interact button, the provider is skipped, so this button goes straight to the skill.
void PlayerController::UsePlayerSkill(bool apply) {
    const GameInput* input = gameInput.get();
    if (!(input && input->InteractButtonShown()) && InteractWithProvider(apply)) return;
    MonsterController* source = GetActiveSkillSource();
    engine::Ref<MonsterController> from(source);
    SendMessage("PlayerWillUseActiveSkill", from);
    // Read back after the message, because its receivers run in between and the source may be gone
    // by then. An empty reference ends in the refusal below.
    source = from.get();
    if (!source || !source->Alive() || !source->UseSkill(this, true)) {
        UISound(kRefusedSound);
        return;
    }
    if (GameUI* ui = UI()) ui->Dirty();
    MonsterController::PlayEffect(kPurchaseSound, 1.0f);
    InvokeGuideTrigger(GuideTrigger::UsePlayerSkill);
}

// Takes the provider's offer when it is a lesson; any other skill on offer gives false and stays
// unused.
bool PlayerController::RecycleLearnAbilitySkill(PropertyType) {
    Provider* offering = provider();
    SkillTypes::Info* info = offering ? offering->ProvideSkill(false) : nullptr;
    if (!info || !OfferedAbility(info->skill.get())) return false;
    const int32_t cost = CoinPrice(info->price, info->trade);
    // Coins are checked first and taken only once the use went through, so a
    // refused use costs nothing.
    if (cost > 0 && coin < cost) return false;
    if (!offering->UseSkill(this, false)) return false;
    // A cost of 0 or less takes no coins, matching the check above that lets such a cost through.
    if (cost > 0) DecCoin(cost, false);
    ++interactions;
    if (GameUI* ui = UI()) {
        ui->Dirty();
        ui->SetBool("skill.focus", false);
    }
    MonsterController::PlayEffect(kPurchaseSound, 1.0f);
    // Done last, since it clears the provider and the actor's link to this player.
    SetInteractTarget(nullptr);
    return true;
}

void PlayerController::ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, InfoMode mode) {
    if (GameUI* ui = UI()) ui->ShowPlayerInfo(offered, price, static_cast<int32_t>(mode));
}

// An offer from the base goes before the player's own skill. The result points at the member
// itself, so changes made through it reach the player, and it is null when neither exists.
SkillTypes::Info* PlayerController::ProvideSkill(bool includeUsed) {
    if (SkillTypes::Info* offered = MonsterController::ProvideSkill(includeUsed)) return offered;
    return skill.skill ? &skill : nullptr;
}

// --- the skill button's sources ---

MonsterController* PlayerController::GetActiveSkillSource() {
    const auto n = static_cast<int32_t>(summons.size());
    // skillSource is 0 for the player and i + 1 for summon i, so 3 means the summon at index 2.
    if (skillSource <= 0 || n == 0) return this;
    // The stored choice can lie past the end once summons are gone. With skillSource 6 and 3
    // summons, from becomes 3, and the remainder below brings the search to index 0.
    const int32_t from = std::min(skillSource - 1, n);
    // From the preferred summon to the end, then from the first up to it.
    for (int32_t k = 0; k < n; ++k) {
        // With 4 summons and from at 2 the order is 2, 3, 0, 1, so each is tried once and the
        // preferred one first.
        const int32_t i = (from + k) % n;
        game::Monster* m = summons[static_cast<size_t>(i)].get();
        MonsterController* c = m ? m->Controller() : nullptr;
        if (c && c->HasSkill()) return c;
    }
    // No summon has a skill, so the player is the source, whatever skillSource says.
    return this;
}

// Stricter than GetActiveSkillSource, as a summon must also be alive to be listed. The player is
// not in the list.
std::vector<MonsterController*> PlayerController::GetAvailableSkillSources() {
    std::vector<MonsterController*> sources;
    for (const engine::Ref<game::Monster>& ref : summons) {
        MonsterController* c = ref ? ref->Controller() : nullptr;
        if (c && c->Alive() && c->HasSkill()) sources.push_back(c);
    }
    return sources;
}

void PlayerController::SetActiveSkillSource(MonsterController* source) {
    // Reset first, so null, the player or an actor that is not among the summons all end with the
    // player as the source.
    skillSource = 0;
    if (source && source != this)
        for (size_t i = 0; i < summons.size(); ++i)
            if (game::Monster* m = summons[i].get(); m && m->Controller() == source) {
                skillSource = static_cast<int32_t>(i) + 1;
                break;
            }
    if (!source) return;
    if (battle) {
        source->ShowSkillBubble(0.5f, true);
    } else if (game::Monster* m = source->Monster()) {
        FollowedHeadBar* follower = m->headBar.get();
        if (HeadBar* bar = follower ? follower->ui.get() : nullptr) bar->ResetBubble(true);
    }
}

std::vector<game::Monster*> PlayerController::Summon(const SummonInfoPtr& info, const engine::Vector3& pos,
                                                     int32_t index) {
    std::vector<game::Monster*> made = MonsterController::Summon(info, pos, index);
    // Chooses a summon when none is chosen and the player has no skill to use. A choice already
    // made is not replaced. The base call comes first so that the new summons can be candidates.
    if (skillSource == 0 && !skill.skill) {
        const std::vector<MonsterController*> sources = GetAvailableSkillSources();
        if (!sources.empty()) SetActiveSkillSource(sources.front());
    }
    return made;
}

void PlayerController::RemoveSummon(game::Monster* mon, bool trigger, bool kill) {
    // Asked before the base call, because afterwards the search may already name a different
    // source and the UI would not be refreshed.
    if (mon && mon->Controller() && mon->Controller() == GetActiveSkillSource())
        if (GameUI* ui = UI()) ui->Dirty();
    MonsterController::RemoveSummon(mon, trigger, kill);
}

// --- records ---

void PlayerController::OnDestroyVoxel(Voxel* voxel) {
    MonsterController::OnDestroyVoxel(voxel);
    // Voxels of quality 0 are destroyed without being recorded.
    if (voxel && voxel->quality > 0)
        if (GameManager* run = GameManager::instance())
            run->RecordTaskData("DestroyHardVoxelCount", 1, DataManagerTypes::RecordMergeType::COUNT, 0, true);
}

// Passes the record on to the ability in each filled slot, the first one included, so abilities
// can follow what happens in the run.
void PlayerController::RecordTaskData(const std::string& name, int32_t value, DataManagerTypes::RecordMergeType merge,
                                      int32_t pos) {
    // A copy: a record may complete a mission that changes the list.
    const std::vector<AbilitySlotPtr> slots = abilities;
    for (const AbilitySlotPtr& slot : slots)
        if (Ability* a = slot ? slot->ability.get() : nullptr) a->Record(name, value, static_cast<Ability::RecordMergeType>(merge), pos);
}

void PlayerController::DebugAction() {
    if (GameManager* run = GameManager::instance()) run->TestGameSaveFunc();
}

} // namespace game
