/*
 * Announces received rewards one card at a time in a single popup. A builder fills a card and
 * passes it to ShowReward, which shows it through ShowNow or puts it in the static queue. ShowNow
 * records the card in showing_, resets the popup and lets the card fill it; Hide frees showing_
 * and calls Dequeue for the next one. The cards share the popup's widgets, so Reset has to run
 * before a card's Show. Animation events come back through Hidden and OnReward, and showing_ tells
 * Hidden whether another card has already come on.
 */
#include "game/ui/menus/RewardUI.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/abilities/Ability.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/AudioManager.h"
#include "game/run/Language.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/common/EnumTraits.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {

// Both overloads ignore a null part, so a template may leave out optional widgets.
void SetShown(engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}
void SetShown(engine::GameObject* part, bool shown) {
    if (part) part->SetActive(shown);
}

// Null while there is no GameSetting instance; the cards then go on without a sprite from it.
const GameSetting::SpecialIcons* Icons() {
    const auto setting = GameSetting::instance();
    return setting ? &setting->specialIcons : nullptr;
}

std::shared_ptr<engine::Sprite> SpriteOf(const SpriteRef& ref) { return ref.shared(); }

// The colour of a species' variation v (from 1): its appearance's hue,
// saturation and value read as red, green and blue; none past the list.
std::optional<engine::Color> VariationTint(int32_t id, int32_t v) {
    const auto setting = GameSetting::instance();
    const auto species = setting ? setting->GetMonsterTemplate(id) : nullptr;
    const engine::JsonValue* component = species ? SpeciesComponent(*species) : nullptr;
    if (!component) return std::nullopt;
    const auto list = component->find("variations");
    // Variations count from 1 and the list from 0: v = 1 reads entry 0, and v = 3 in a list of two
    // gives no tint.
    if (list == component->end() || !list->is_array() || v < 1 || static_cast<size_t>(v) > list->size())
        return std::nullopt;
    const engine::JsonValue& look = (*list)[static_cast<size_t>(v - 1)];
    const auto appearance = look.find("appearance");
    if (appearance == look.end() || !appearance->is_object()) return std::nullopt;
    // A channel that is missing or not a number counts as 0 and does not reject the whole tint.
    const auto part = [&](const char* key) {
        const auto it = appearance->find(key);
        return it != appearance->end() && it->is_number() ? it->get<float>() : 0.0f;
    };
    return engine::Color(part("h"), part("s"), part("v"), 1.0f);
}

// A count of 3 medals with reason "daily" reads "3 medals (daily)"; an empty reason drops the
// brackets.
std::string CountText(const char* what, int32_t count, const std::string& reason) {
    return std::to_string(count) + " " + what + (reason.empty() ? "" : " (" + reason + ")");
}

} // namespace

// --- the cards ---

// A resource card: its name, its icon at native size, lights by quality
// and the reason line.
void RewardUI::ShowResource(const std::string& label, const std::shared_ptr<engine::Sprite>& sprite, int32_t quality,
                            const std::string& reason) {
    if (title) title->SetKey("100032");
    SetName(label);
    SetShown(textIcon.get(), false);
    ShowIcon(sprite, 1.0f);
    SetLights(quality);
    ShowReason(reason);
    // Drops a roar that a monster card may have left unplayed, so that OnReward falls back to the
    // common sound.
    rewardSound = {};
    Fire("resource", true);
}

void RewardUI::MedalReward::Show(RewardUI& popup) const {
    const GameSetting::SpecialIcons* icons = Icons();
    popup.ShowResource(Language::Localize("100034", {std::to_string(count)}), icons ? SpriteOf(icons->medal) : nullptr,
                       1, reason);
}
std::string RewardUI::MedalReward::Describe() const { return CountText("medals", count, reason); }

void RewardUI::GeneReward::Show(RewardUI& popup) const {
    const GameSetting::SpecialIcons* icons = Icons();
    popup.ShowResource(Language::Localize("100035", {std::to_string(count)}), icons ? SpriteOf(icons->gene) : nullptr,
                       2, reason);
}
std::string RewardUI::GeneReward::Describe() const { return CountText("genes", count, reason); }

// An element the settings do not list shows nothing: the popup stays reset,
// with no card drawn on it, and closes as any other.
void RewardUI::ElementReward::Show(RewardUI& popup) const {
    const auto* element = DataManager::ResourceSettingOfType(type);
    if (!element) return;
    popup.ShowResource(engine::Format("{0}x{1}", Language::Localize(element->name), count), SpriteOf(element->icon),
                       element->quality, reason);
}
// Asked when the card is announced and again when it leaves the queue, so an unlisted element is
// skipped before it takes the popup.
bool RewardUI::ElementReward::Showable() const { return DataManager::ResourceSettingOfType(type) != nullptr; }

std::string RewardUI::ElementReward::Describe() const {
    const auto* element = DataManager::ResourceSettingOfType(type);
    // The log line for a skipped card is built from this text, so it has to work without the
    // element's settings.
    if (!element) return "an element of type " + std::to_string(static_cast<int32_t>(type)) + " the settings do not list";
    return CountText(Language::Localize(element->name).c_str(), count, reason);
}

void RewardUI::FunctionReward::Show(RewardUI& popup) const {
    if (popup.title) popup.title->SetKey(title);
    popup.SetName(Language::Localize(name));
    // A function card shows either a sprite or a text in the icon's place; the branch hides the
    // one it does not use.
    if (icon) {
        SetShown(popup.textIcon.get(), false);
        popup.ShowIcon(icon, 1.0f);
        if (engine::Image* image = popup.icon.get()) {
            image->SetMaterial(material);
            image->SetColor(color);
        }
    } else {
        SetShown(popup.icon.get(), false);
        SetShown(popup.textIcon.get(), true);
        if (popup.textIconText) popup.textIconText->SetText(textIconText);
        if (popup.textIconSubText) popup.textIconSubText->SetText(textIconSubText);
    }
    popup.SetLights(quality);
    // A card without a name would leave an empty banner, so the banner goes too. Reset brings it
    // back for the next card.
    SetShown(popup.center.get(), !name.empty());
    popup.ShowReason(text);
    popup.rewardSound = {};
    popup.Fire("function", true);
}
std::string RewardUI::FunctionReward::Describe() const {
    std::string line = Language::Localize(title);
    for (const std::string* part : {&name, &textIconText, &textIconSubText, &text})
        if (!part->empty()) line += ": " + Language::Localize(*part);
    return line;
}

// The rank the score reached: the badge of the level above the highest
// level it passes, or the rank-up icon at the top of the list.
void RewardUI::BestScoreReward::Show(RewardUI& popup) const {
    if (popup.title) popup.title->SetKey(title);
    popup.SetName(Language::Localize(name));
    if (engine::Text* shown = popup.scoreText.get()) {
        // Reset hides the score text, so a card that wants it has to turn it on.
        shown->gameObject()->SetActive(true);
        shown->SetText(std::to_string(score));
    }
    const auto setting = GameSetting::instance();
    std::shared_ptr<engine::Sprite> badge;
    const SimulateBattleConfig* battle = setting ? setting->simulateBattleSetting.get() : nullptr;
    if (battle) {
        const auto& levels = battle->levels;
        // Walks down from the top level and stops at the first one the score passes. With
        // requirements 0, 100 and 200, a score of 150 stops at index 1 and takes the badge of
        // index 2. Empty slots and negative requirements are passed over.
        for (size_t i = levels.size(); i-- > 0;) {
            const auto& level = levels[i];
            if (!level || level->requireScore < 0 || level->requireScore > score) continue;
            if (i + 1 < levels.size() && levels[i + 1]) badge = SpriteOf(levels[i + 1]->badge);
            break;
        }
    }
    // Reached with no badge when the score passes the last level, when it passes none, or when the
    // level above has no badge; all of these show the rank-up icon.
    if (!badge && setting) badge = SpriteOf(setting->specialIcons.rankUp);
    SetShown(popup.textIcon.get(), false);
    popup.ShowIcon(badge, 2.0f);
    if (engine::Image* image = popup.icon.get()) {
        // A function card may have left its own material and colour on this shared image, and
        // Reset does not touch either.
        image->SetMaterial(nullptr);
        image->SetColor(engine::Color::white);
    }
    SetShown(popup.center.get(), !name.empty());
    if (popup.text) popup.text->SetKey("100033");
    popup.rewardSound = {};
    popup.Fire("function", true);
}
std::string RewardUI::BestScoreReward::Describe() const {
    return Language::Localize(title) + ": " + Language::Localize(name) + " " + std::to_string(score);
}

void RewardUI::BlessReward::Show(RewardUI& popup) const {
    const MonsterFacts* species = MonsterBook::Of(monsterIdx);
    if (popup.title) popup.title->SetKey("100032");
    const GameSetting::SpecialIcons* icons = Icons();
    popup.ShowIcon(icons ? SpriteOf(icons->bless) : nullptr, 2.5f);
    if (engine::Image* mon = popup.blessInfo.monIcon.get()) {
        mon->SetSprite(species ? SpriteOf(species->icon) : nullptr);
        mon->SetNativeSize();
    }
    // An unknown species leaves the name's place in the sentence empty, and the card still shows.
    popup.SetName(Language::Localize("100553", {species ? Language::Localize(species->name) : std::string()}));
    if (engine::Text* number = popup.blessInfo.numText.get()) {
        // A single blessing shows no number; from two on the number appears.
        number->gameObject()->SetActive(count > 1);
        number->SetText(std::to_string(count));
    }
    // Without a reason the line keeps the default text that Reset has just set.
    if (reason && popup.text) popup.text->SetKey(*reason);
    popup.Fire("function", true);
    // Reset hides this group for the other cards, so it is turned on here.
    SetShown(popup.blessInfo.root.get(), true);
}
std::string RewardUI::BlessReward::Describe() const {
    return CountText(("blessings of species " + std::to_string(monsterIdx)).c_str(), count, reason.value_or(""));
}

void RewardUI::PropertyReward::Show(RewardUI& popup) const {
    if (popup.title) popup.title->SetKey("100554");
    const GameSetting::SpecialIcons* icons = Icons();
    using Property = PlayerControllerTypes::PropertyType;
    const SpriteRef* sprite = nullptr;
    if (icons) {
        // The icon fields are not named after the properties: Attack uses damageIcon, Speed
        // bulletIcon and Trade shieldIcon.
        switch (property) {
            case Property::Health: sprite = &icons->healthIcon; break;
            case Property::Attack: sprite = &icons->damageIcon; break;
            case Property::Speed: sprite = &icons->bulletIcon; break;
            case Property::Trade: sprite = &icons->shieldIcon; break;
        }
    }
    if (engine::Image* image = popup.icon.get()) {
        // Another value keeps the sprite the icon had.
        if (sprite) image->SetSprite(*sprite);
        // Native size comes first and the scale of 4 multiplies it; Reset puts the scale back to
        // one.
        image->SetNativeSize();
        image->transform()->SetLocalScale(engine::Vector3(4.0f, 4.0f, 4.0f));
        image->gameObject()->SetActive(true);
    }
    SetShown(popup.center.get(), false);
    popup.Fire("function", true);
}
std::string RewardUI::PropertyReward::Describe() const {
    return "a point of " + std::string(EnumTraits<PlayerControllerTypes::PropertyType>::Name(property));
}

// The heart's sprite is the blessing screen's lookup.
void RewardUI::HeartReward::Show(RewardUI& popup) const {
    // One heart type, worked out from species, intimacy and loyalty, decides both the sprite and
    // the name below.
    const DataManager::HeartType h = DataManager::GetMonsterHeartType(monster.id, monster.intimacy, monster.loyalty);
    if (popup.title) popup.title->SetKey("100032");
    if (engine::Image* image = popup.icon.get()) {
        image->SetSprite(MonsterBlessUI::SpriteForMonster(h, monster.loyalty));
        image->transform()->SetLocalScale(engine::Vector3(4.0f, 4.0f, 4.0f));
        image->gameObject()->SetActive(true);
    }
    // Only Perfect and Respect have a name to show; for the other types the banner is hidden.
    if (h == DataManager::HeartType::Perfect) popup.SetName(Language::Localize("100556"));
    else if (h == DataManager::HeartType::Respect) popup.SetName(Language::Localize("100555"));
    else SetShown(popup.center.get(), false);
    if (popup.text) popup.text->SetKey(info);
    popup.Fire("function", true);
}
std::string RewardUI::HeartReward::Describe() const {
    return "a heart for species " + std::to_string(monster.id) + (info.empty() ? "" : " (" + info + ")");
}

void RewardUI::MonsterReward::Show(RewardUI& popup) const {
    const MonsterFacts* species = monster.id >= 1 ? MonsterBook::Of(monster.id) : nullptr;
    // With no species facts the monster panel cannot be filled, so the panel and icons are hidden
    // and only the default line stays. No trigger or sound is fired, but the card still counts as
    // on show, so Hide closes it and moves the queue on.
    if (!species) {
        SetShown(popup.monInfo.UI.get(), false);
        SetShown(popup.icon.get(), false);
        SetShown(popup.textIcon.get(), false);
        SetShown(popup.scoreText.get(), false);
        SetShown(popup.bottom.get(), true);
        if (popup.text) popup.text->SetKey("100033");
        return;
    }
    const auto setting = GameSetting::instance();
    if (popup.title) popup.title->SetKey("100032");
    MonInfo& info = popup.monInfo;
    const bool variation = monster.variation >= 1;
    if (engine::LocalizedText* label = info.name.get()) {
        // A species without a name falls back to its number as the label.
        label->SetKey(species->name.empty() ? std::to_string(monster.id) : species->name);
        if (auto* shown = label->GetComponent<engine::Text>())
            shown->SetColor(variation && setting ? setting->eggSetting.variationNameColor : engine::Color::white);
    }
    if (engine::Image* mon = info.monIcon.get()) {
        mon->SetSprite(species->icon);
        // A monster without a variation is tinted black. A variation takes its own tint, or white
        // when the settings have none for it.
        mon->SetColor(variation ? VariationTint(monster.id, monster.variation).value_or(engine::Color::white)
                                : engine::Color::black);
    }
    const int32_t maxAtt = setting ? setting->attSetting.maxAtt : 0;
    const auto att = [maxAtt](MonInfo::MonAtt& row, int32_t value, int32_t grow) {
        // The bar is the species' base value as a share of maxAtt: 30 of 40 fills 0.75. Without
        // settings maxAtt is 0, and the test avoids dividing by it.
        if (row.percent) row.percent->SetValue(maxAtt > 0 ? static_cast<float>(value) / static_cast<float>(maxAtt) : 0.0f);
        if (row.value) row.value->SetText(std::to_string(value));
        if (row.grow) row.grow->SetText(std::to_string(grow));
    };
    // The growth shown is the species' growth plus the monster's own, so 3 and 2 read 5. The base
    // value comes from the species alone; the other three rows follow the same rule.
    att(info.health, species->health, species->chealth + monster.chealth);
    att(info.attack, species->attack, species->cattack + monster.cattack);
    att(info.speed, species->speed, species->cspeed + monster.cspeed);
    att(info.trade, species->trade, species->ctrade + monster.ctrade);
    if (const Settings::AbilitySetting* ability = species->ability.get()) {
        if (info.abIcon) info.abIcon->SetSprite(ability->icon);
        // The colour is the list's first entry and the description below is made for
        // AbilityQuality::Bad, whichever monster was received.
        if (info.abQua && setting && !setting->monQuaSetting.empty()) info.abQua->SetColor(setting->monQuaSetting[0].color);
        if (info.abName) info.abName->SetKey(ability->name);
        if (info.abDes)
            info.abDes->SetText(Ability::MakeAbilityDescription(ability, MonsterControllerTypes::AbilityQuality::Bad, nullptr, nullptr));
    }
    if (engine::Image* kind = info.type.get(); kind && setting) {
        const auto& categories = setting->specialIcons.monCategoryIcons;
        // Slot 0 is kept for monsters with loyalty of at least 1; the species types follow from
        // slot 1, so type 2 reads slot 3. A slot past the list leaves the sprite as it was.
        const size_t at = monster.loyalty >= 1 ? 0 : static_cast<size_t>(static_cast<int32_t>(species->type) + 1);
        if (at < categories.size()) kind->SetSprite(categories[at]);
        kind->SetNativeSize();
    }
    const auto rarity = static_cast<int32_t>(species->rarity);
    if (engine::Image* holder = info.rarity.get()) {
        engine::Transform* const root = holder->transform();
        // Removes the marks of an earlier monster card, which would otherwise pile up under the
        // holder. Counting down keeps the remaining indices valid even if a child leaves the list
        // at once.
        for (int32_t c = root->childCount() - 1; c >= 0; --c) engine::Destroy(root->GetChild(c)->gameObject());
        // The sign is tested before the cast, since a negative rarity would turn into a huge
        // index.
        if (setting && rarity >= 0 && static_cast<size_t>(rarity) < setting->specialIcons.monQuaIcons.size())
            if (const engine::Template* mark = setting->specialIcons.monQuaIcons[static_cast<size_t>(rarity)].get())
                engine::Instantiate(*mark, root, false);
    }
    // Rarity doubles as the light quality; SetLights clamps it to the sprites there are.
    popup.SetLights(rarity);
    SetShown(popup.center.get(), false);
    SetShown(info.UI.get(), true);
    SetShown(popup.icon.get(), false);
    SetShown(popup.textIcon.get(), false);
    SetShown(popup.bottom.get(), true);
    SetShown(popup.scoreText.get(), false);
    popup.ShowReason(text);
    // Stored before the trigger is fired, because the animation it starts calls OnReward, which
    // plays this clip.
    popup.rewardSound = species->roar;
    popup.Fire("monster", true);
}
std::string RewardUI::MonsterReward::Describe() const {
    const MonsterFacts* species = monster.id >= 1 ? MonsterBook::Of(monster.id) : nullptr;
    if (!species) return "a monster of species " + std::to_string(monster.id) + " the settings do not list";
    return "a monster: " + Language::Localize(species->name) + (text.empty() ? "" : " (" + text + ")");
}

// --- the builders ---

namespace {
// The fill function runs before this returns, so the builders' lambdas can capture their arguments
// by reference. The card itself holds copies, which it needs because it may wait in the queue long
// after the caller has gone.
template <class T, class Fill>
void Announce(Fill fill) {
    auto card = std::make_shared<T>();
    fill(*card);
    RewardUI::ShowReward(std::move(card));
}
} // namespace

void RewardUI::ShowMedal(int32_t count, const std::string& reason) {
    Announce<MedalReward>([&](MedalReward& c) { c.count = count, c.reason = reason; });
}
void RewardUI::ShowGene(int32_t count, const std::string& reason) {
    Announce<GeneReward>([&](GeneReward& c) { c.count = count, c.reason = reason; });
}
void RewardUI::ShowElement(ConfigDataTypes::LabFilterType type, int32_t count, const std::string& reason) {
    Announce<ElementReward>([&](ElementReward& c) { c.type = type, c.count = count, c.reason = reason; });
}
void RewardUI::ShowMonster(const MonsterData::Monster& monster, const std::string& text) {
    Announce<MonsterReward>([&](MonsterReward& c) { c.monster = monster, c.text = text; });
}
void RewardUI::ShowFunction(const std::string& title, const std::string& name, const std::string& text,
                            int32_t quality, const std::shared_ptr<engine::Sprite>& icon,
                            const std::string& textIconText, const std::string& textIconSubText) {
    Announce<FunctionReward>([&](FunctionReward& c) {
        c.title = title, c.name = name, c.text = text, c.quality = quality, c.icon = icon;
        c.textIconText = textIconText, c.textIconSubText = textIconSubText;
    });
}
void RewardUI::ShowBestScore(const std::string& title, const std::string& name, int32_t score) {
    Announce<BestScoreReward>([&](BestScoreReward& c) { c.title = title, c.name = name, c.score = score; });
}
void RewardUI::ShowBless(int32_t monIdx, int32_t count, std::optional<std::string> reason) {
    // The lambda runs once and reason is the builder's own copy, so it can be moved from.
    Announce<BlessReward>([&](BlessReward& c) { c.monsterIdx = monIdx, c.count = count, c.reason = std::move(reason); });
}
void RewardUI::ShowProperty(PlayerControllerTypes::PropertyType property) {
    Announce<PropertyReward>([&](PropertyReward& c) { c.property = property; });
}
void RewardUI::ShowHeart(const MonsterData::Monster& monster, const std::string& info) {
    Announce<HeartReward>([&](HeartReward& c) { c.monster = monster, c.info = info; });
}

// --- the queue ---

RewardUI* RewardUI::Popup() {
    // A live popup is reused, so a second one is not made beside it. The result can be null, and
    // ShowReward then keeps the card in the queue.
    if (RewardUI* live = instance()) return live;
    return MakeScreen<RewardUI>(&GameSetting::UISetting::rewardUI, "rewardUI", "RewardUI", [](const RewardUI& p) {
        return std::vector<std::pair<const char*, bool>>{{"title", p.title.get() != nullptr},
                                                         {"icon", p.icon.get() != nullptr},
                                                         {"name", p.name.get() != nullptr},
                                                         {"text", p.text.get() != nullptr},
                                                         {"closeButton", p.closeButton.get() != nullptr}};
    });
}

namespace {
// A card with nothing to show would leave an empty popup to close: it is
// passed over, with a line in the log.
bool Showable(const RewardUI::Reward& card) {
    if (card.Showable()) return true;
    engine::Log::Warning("reward popup: skipped " + card.Describe());
    return false;
}
} // namespace

void RewardUI::ShowReward(std::shared_ptr<Reward> reward) {
    // Null cards and cards with nothing to show are dropped here and do not enter the queue.
    if (!reward || !Showable(*reward)) return;
    // Asked for even when the card will only be queued: Dequeue works with a live popup and does
    // not make one itself.
    RewardUI* popup = Popup();
    if (ForceEnqueue || showing_ || !popup) {
        queue.push_back(std::move(reward));
        return;
    }
    ShowNow(*popup, std::move(reward));
}

void RewardUI::Dequeue() {
    RewardUI* popup = instance();
    // ForceEnqueue is not tested here, which is how a screen releases held cards. Hide comes back
    // here too, so after one release the waiting cards follow one another as they are closed.
    if (!popup || showing_) return;
    // Goes on past cards that cannot be shown until one takes the popup. With an unlisted element
    // and then a medal waiting, one call logs the element and shows the medal.
    while (!queue.empty()) {
        std::shared_ptr<Reward> next = std::move(queue.front());
        queue.pop_front();
        if (next && Showable(*next)) {
            ShowNow(*popup, std::move(next));
            return;
        }
    }
}

// Changes only the static card state; it neither hides the popup's object nor fires a trigger.
void RewardUI::Clear() {
    queue.clear();
    showing_.reset();
}

void RewardUI::ShowNow(RewardUI& popup, std::shared_ptr<Reward> reward) {
    // The listener is added once per popup. Added again for a later card, one click would run Hide
    // twice, and the second run would close the card the first had just brought on.
    if (!popup.wired_) {
        popup.wired_ = true;
        if (engine::Button* close = popup.closeButton.get()) close->onClick.AddListener(&popup, &RewardUI::Hide);
    }
    showing_ = std::move(reward);
    // Hidden may have switched the object off after the previous card.
    popup.gameObject()->SetActive(true);
    FireTrigger(popup.animator.get(), "show");
    // Cards set only the parts they use, so the defaults have to be in place before Show; run
    // after it, Reset would wipe the card's own work.
    popup.Reset();
    showing_->Show(popup);
}

void RewardUI::Hide() {
    // A second click while the hide animation runs finds no card and does nothing, unless the next
    // card is already on.
    if (!showing_) return;
    // Freed before Dequeue, which returns at once while a card is on show.
    showing_.reset();
    PlayUISound(11);
    // When the trigger cannot be fired, no animation end will report back, so the end of the hide
    // is run directly.
    if (!FireTrigger(animator.get(), "hide")) Hidden();
    Dequeue();
}

void RewardUI::Hidden() {
    // The next card may come on before the hide animation ends; its late message must not switch
    // off the popup that card is using. An object that ownsObject rejects stays active as well.
    if (!showing_ && ownsObject()) gameObject()->SetActive(false);
}

void RewardUI::OnReward() {
    if (const std::shared_ptr<engine::AudioClip> clip = rewardSound.shared()) {
        if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(clip);
    } else {
        PlayUISound(28);
    }
    // A roar belongs to one reveal; left in place, it could sound for a later card that does not
    // set its own.
    rewardSound = {};
}

// --- filling ---

void RewardUI::Reset() {
    // Level 3 stays for the cards that set no quality: best score, blessing, property and heart.
    SetLights(3);
    SetShown(center.get(), true);
    if (engine::Image* image = icon.get()) {
        image->gameObject()->SetActive(true);
        // Undoes the larger scales that some cards give the shared icon.
        image->transform()->SetLocalScale(engine::Vector3::one);
    }
    SetShown(textIcon.get(), false);
    SetShown(scoreText.get(), false);
    SetShown(monInfo.UI.get(), false);
    SetShown(bottom.get(), true);
    // The default reason line, which a card replaces when it has a reason of its own.
    if (text) text->SetKey("100033");
    SetShown(blessInfo.root.get(), false);
    SetShown(blessInfo.monIcon.get(), true);
    SetShown(blessInfo.numText.get(), false);
}

void RewardUI::SetLights(int32_t i) {
    const auto pick = [i](const std::vector<SpriteRef>& sprites, const std::vector<engine::Ref<engine::Image>>& images) {
        // With no sprites the images keep what they have. The early return also matters to the
        // clamp, whose upper bound would be -1, below its lower bound.
        if (sprites.empty()) return;
        // With four sprites a level of 7 uses index 3 and a level of -1 index 0. The two lists are
        // clamped separately, so they may differ in length.
        const auto at = static_cast<size_t>(std::clamp(i, 0, static_cast<int32_t>(sprites.size()) - 1));
        for (const auto& image : images)
            if (engine::Image* shown = image.get()) shown->SetSprite(sprites[at]);
    };
    pick(growsSprites, grows);
    pick(lightsSprites, lights);
}

// The banner takes the name's width and a margin.
void RewardUI::SetName(const std::string& value) {
    engine::Text* const label = name.get();
    if (!label) return;
    label->SetText(value);
    // Measured after the text is set, so that it fits the new name: a preferred width of 300 gives
    // a banner of 350.
    const float width = label->preferredWidth() + 50.0f;
    for (engine::Component* part : {static_cast<engine::Component*>(label), static_cast<engine::Component*>(nameFrame.get())})
        if (auto* rect = part ? part->GetComponent<engine::RectTransform>() : nullptr)
            rect->SetSizeDelta(engine::Vector2(width, rect->sizeDelta().y));
}

void RewardUI::ShowReason(const std::string& reason) {
    // An empty reason falls back to the same default key that Reset uses.
    if (text) text->SetKey(reason.empty() ? std::string("100033") : reason);
}

void RewardUI::ShowIcon(const std::shared_ptr<engine::Sprite>& sprite, float scale) {
    engine::Image* const image = icon.get();
    if (!image) return;
    image->gameObject()->SetActive(true);
    image->SetSprite(sprite);
    // Follows the sprite change, since the native size is that of the sprite now on the image; the
    // scale is then applied on top.
    image->SetNativeSize();
    image->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
}

void RewardUI::Fire(const char* trigger, bool sound) {
    if (sound) PlayUISound(29);
    FireTrigger(animator.get(), trigger);
}

// Goes by the object's name: one called "Singleton" is not the popup's own to switch off, and
// Hidden leaves it active.
bool RewardUI::ownsObject() const { return gameObject()->name != "Singleton"; }

// These strings are the names by which the two methods are reached as messages, so a renamed
// method must keep its string or the animations that send it must change too.
ENGINE_MESSAGES(RewardUI, engine::Component, ENGINE_RECEIVER(RewardUI, "Hidden", Hidden),
                ENGINE_RECEIVER(RewardUI, "OnReward", OnReward))
ENGINE_REGISTER_COMPONENT(RewardUI)

} // namespace game
