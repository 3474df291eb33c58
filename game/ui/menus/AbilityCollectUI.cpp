/*
 * Runs the ability book. Refresh turns the ability map and the player's data into sorted entries
 * and deals them to the icons Awake found in the layout; OnSelectAbility then presents one entry,
 * either in the unknown panel with the species that can bring the ability, or in the known panel
 * with its details and the unlock or lock controls. Changes go through DataManager, whose
 * callbacks run Refresh and then select the same ability by its map index, because Refresh
 * rewrites the data of the icons. Show wires the buttons once and refreshes before it selects.
 */
#include "game/ui/menus/AbilityCollectUI.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Localization.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {
namespace {

using Status = CollectData::Ability::Status;
using Pool = Settings::AbilitySetting::DropPool;
using Bonus = Settings::AbilitySetting::Bonus;

// Switches the game object that carries the component; an unset reference is skipped. A reference
// to a game object itself takes the overload below, which wins over the template.
template <class T>
void SetShown(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.get()) p->gameObject()->SetActive(shown);
}
void SetShown(const engine::Ref<engine::GameObject>& part, bool shown) {
    if (engine::GameObject* o = part.get()) o->SetActive(shown);
}
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

const std::vector<AssetRef<Settings::AbilitySetting>>& AbilityMap() {
    // Static, so the reference returned without settings stays valid. With settings the caller
    // gets a reference into them, not a copy, and must not keep it beyond their life.
    static const std::vector<AssetRef<Settings::AbilitySetting>> none;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    return setting ? setting->abilityMap : none;
}

bool HasPool(Pool pool, Pool flag) { return (static_cast<int32_t>(pool) & static_cast<int32_t>(flag)) != 0; }

std::shared_ptr<engine::Sprite> BonusSprite(Bonus bonus) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    if (!setting) return nullptr;
    const auto& icons = setting->specialIcons;
    switch (bonus) {
    case Bonus::Health: return icons.healthIcon.shared();
    case Bonus::Damage: return icons.damageIcon.shared();
    case Bonus::Bullet: return icons.bulletIcon.shared();
    case Bonus::Shield: return icons.shieldIcon.shared();
    }
    return nullptr;
}

// Whether a skill teaches the ability through one of its learn-ability effects.
bool Teaches(const Settings::SkillSetting& skill, const Settings::AbilitySetting* ability) {
    for (const auto& effect : skill.effects)
        if (effect && effect->type == Settings::SkillSetting::Effect::Type::LearnAbility &&
            effect->abilityToLearn.ability.get() == ability)
            return true;
    return false;
}

} // namespace

void AbilityIcon::Awake() {
    engine::UIBehaviour::Awake();
    if (engine::Button* b = button.get())
        b->onClick.AddListener([this] {
            PlayUISound(10);
            onSelect.Invoke(this);
        });
}

// Redraws the icon from one entry. Refresh reuses icons for other entries, so each branch sets the
// five marks and the picture's colour and material; a mark missing from a branch would keep its
// earlier state.
void AbilityIcon::SetData(const Data& value) {
    _data = value;
    hasData_ = true;
    const Settings::AbilitySetting* s = value.setting;
    SetText(id, s ? Language::Localize(s->name) : std::string());
    engine::Image* picture = icon.get();
    if (picture && s) picture->SetSprite(s->icon);
    const auto mark = [](const engine::Ref<engine::Image>& image, bool shown) {
        if (engine::Image* i = image.get()) i->gameObject()->SetActive(shown);
    };
    // An undiscovered ability shows as a black shape with exactly one of two marks: imgatte when
    // attention is set, imgques otherwise.
    if (value.status == Status::Unknown) {
        if (picture) {
            picture->SetColor(engine::Color::black);
            picture->SetMaterial(nullptr);
        }
        mark(imgques, !value.attention);
        mark(imgatte, value.attention);
        mark(imglock, false);
        mark(imgnew, false);
        mark(imglockManual, false);
    } else if (value.status == Status::New || value.status == Status::Discover) {
        if (picture) {
            picture->SetColor(engine::Color::white);
            picture->SetMaterial(grayMaterial.shared());
        }
        mark(imgques, false);
        mark(imgatte, false);
        // The lock appears only on abilities that can be unlocked at all; New and Discover differ
        // just in the imgnew mark.
        mark(imglock, s && s->unlock);
        mark(imgnew, value.status == Status::New);
        mark(imglockManual, false);
    } else {
        if (picture) {
            picture->SetColor(engine::Color::white);
            picture->SetMaterial(nullptr);
        }
        for (const auto* hidden : {&imgques, &imgatte, &imglock, &imgnew}) mark(*hidden, false);
        mark(imglockManual, value.lockmanual);
    }
}

void AbilityCollectUI::Awake() {
    // The icons already in the layout are the whole supply: Refresh shows or hides them but
    // creates none, so their number caps the list.
    icons.clear();
    if (engine::RectTransform* grid = content.get())
        for (AbilityIcon* icon : grid->gameObject()->GetComponentsInChildren<AbilityIcon>(true)) {
            icons.push_back(icon);
            icon->onSelect.Add([this](AbilityIcon* pressed) { OnSelectAbility(pressed); });
        }
    const auto collect = [](const engine::Ref<engine::RectTransform>& root, std::vector<MonIcon*>& into) {
        into.clear();
        if (engine::RectTransform* r = root.get())
            for (MonIcon* icon : r->gameObject()->GetComponentsInChildren<MonIcon>(true)) into.push_back(icon);
    };
    collect(mustDisRoot, mustDisMons);
    collect(mayDisRoot, mayDisMons);
}

AbilityCollectUI* AbilityCollectUI::Show() {
    AbilityCollectUI* book = instance();
    if (!book)
        book = MakeScreen<AbilityCollectUI>(&GameSetting::UISetting::abCollectUI, "abCollectUI", "AbilityCollectUI",
                                            [](const AbilityCollectUI& b) {
                                                return std::vector<std::pair<const char*, bool>>{
                                                    {"content", b.content.get() != nullptr},
                                                    {"knownPanel", b.knownPanel.get() != nullptr},
                                                    {"unknownPanel", b.unknownPanel.get() != nullptr}};
                                            });
    if (!book) book = NewInstance();
    // The flag stays with the book, so opening it again does not add a second listener to each
    // button.
    if (!book->wired_) {
        book->wired_ = true;
        WireButton(book->closeButton, [book] { book->Hide(); });
        WireButton(book->abInfoUnlock.button, [book] { book->UnlockSelected(); });
        WireButton(book->abInfoUnlocked, [book] { book->OnUnlockedButtonClick(); });
        WireButton(book->detailButton, [book] { book->ShowAbilityDetail(); });
    }
    // An object named Singleton is neither activated here nor deactivated in Hide.
    if (book->gameObject()->name != "Singleton") book->gameObject()->SetActive(true);
    book->Refresh(false);
    // Needs the Refresh above, which picks recommand.
    book->SelectRecommand();
    return book;
}

AbilityCollectUI* AbilityCollectUI::Show(int32_t idx) {
    AbilityCollectUI* book = Show();
    // idx is a position in the ability map. If it is not found, the recommended selection made by
    // Show stays.
    if (!book->SelectAbility(idx)) engine::Log::Error("ability book: ability " + std::to_string(idx) + " is not listed");
    return book;
}

void AbilityCollectUI::Hide() {
    if (AdManager* ads = AdManager::instance()) ads->Cancel();
    PlayUISound(11);
    TransitUI::Transit(std::function<void()>([this] {
        if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    }));
}

void AbilityCollectUI::Refresh(bool reset) {
    const DataManager* store = DataManager::instance();
    const auto& map = AbilityMap();
    entries_.clear();
    // Position 0 of the map is skipped. The position becomes d.id, the key for the DataManager
    // calls here and for SelectAbility.
    for (std::size_t a = 1; a < map.size(); ++a) {
        const Settings::AbilitySetting* s = map[a].get();
        if (!s || s->leagcy || s->hideInWikiBook) continue;
        AbilityIcon::Data d;
        d.id = d.idx = static_cast<int32_t>(a);
        d.setting = s;
        if (store && store->data) {
            d.attention = store->CanDiscoverAbility(d.id);
            d.lockmanual = store->IsAbilityLocked(d.id);
            d.status = store->GetAbilityCollectStatus(d.id);
        }
        // Comes after the store's answer, so debug shows each listed ability as unlocked whatever
        // the player has.
        if (debug) d.status = Status::Unlocked;
        entries_.push_back(d);
    }
    // Sorting is by the setting's own id, with map order kept for equal ids. Settings with ids 30,
    // 10 and 20 at positions 1, 2 and 3 end up as positions 2, 3, 1; idx is then renumbered 1, 2,
    // 3 while d.id keeps the position.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const AbilityIcon::Data& x, const AbilityIcon::Data& y) { return x.setting->id < y.setting->id; });
    for (std::size_t k = 0; k < entries_.size(); ++k) entries_[k].idx = static_cast<int32_t>(k) + 1;
    if (entries_.size() > icons.size())
        engine::Log::Error("ability book: " + std::to_string(entries_.size()) + " abilities for " +
                           std::to_string(icons.size()) + " icons; the rest are not shown");
    // Cleared first so that an icon from the last pass is not recommended again; the loop then
    // takes the first entry in order that can be unlocked and has not been.
    recommand = nullptr;
    for (std::size_t k = 0; k < icons.size(); ++k) {
        AbilityIcon* icon = icons[k];
        const bool shown = k < entries_.size();
        icon->gameObject()->SetActive(shown);
        if (!shown) {
            // SelectAbility searches hidden icons too, so an icon without an entry must not keep
            // its old one.
            icon->ClearData();
            continue;
        }
        icon->SetData(entries_[k]);
        const AbilityIcon::Data& d = entries_[k];
        if (!recommand && d.setting->unlock && (d.status == Status::New || d.status == Status::Discover)) recommand = icon;
    }
    // Rebuilt at once because the preferred height read next, and the icon positions ScrollTo
    // reads after Refresh, depend on the finished layout.
    if (engine::RectTransform* grid = content.get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    if (engine::RectTransform* r = rect.get(); r && layout)
        r->SetSizeDelta({r->sizeDelta().x, layout->preferredHeight()});
    if (reset)
        if (engine::ScrollRect* s = scroll.get()) s->SetNormalizedPosition({0.0f, 1.0f});
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    // Maps the curve's value from 1..3 to the slider's 0..1: a value of 1 gives 0, 2 gives 0.5 and
    // 3 gives 1.
    if (engine::Slider* slider = collectSlider.get(); slider && setting && store)
        slider->SetValueWithoutNotify(
            (setting->levelSetting.growAbsCountCurve.Evaluate(static_cast<float>(store->GetCollectedAbsCount())) - 1.0f) *
            0.5f);
    // The middle label is half of collectMax in whole numbers, so 75 gives 37.
    const int32_t counts[] = {collectMin, collectMax / 2, collectMax};
    for (std::size_t i = 0; i < collectCounters.size() && i < 3; ++i) SetText(collectCounters[i], std::to_string(counts[i]));
    SetShown(abBanIcon, store && store->SimulateBattleLevel() > 0);
}

void AbilityCollectUI::SelectRecommand() {
    // With nothing to recommend this is null: both panels are hidden and ScrollTo does nothing.
    OnSelectAbility(recommand);
    ScrollTo(recommand);
}

void AbilityCollectUI::ScrollTo(const AbilityIcon* icon) {
    engine::ScrollRect* s = scroll.get();
    if (!icon || !s) return;
    const float height = rect ? rect->rect().height : 0.0f;
    const float y = icon->transform()->localPosition().y;
    // The formula counts y downwards from 0 at the top, so with a height of 1000 an icon at -250
    // scrolls to 0.75. Without a height the view goes to the top, 1.
    s->SetVerticalNormalizedPosition(height > 0.0f ? std::clamp(y / height + 1.0f, 0.0f, 1.0f) : 1.0f);
}

// Finds the icon by its setting, since icon order can differ from map order. An ability left out
// of the book, or one beyond the icons, returns false and leaves the selection alone.
bool AbilityCollectUI::SelectAbility(int32_t idx) {
    const auto& map = AbilityMap();
    if (idx < 0 || idx >= static_cast<int32_t>(map.size())) return false;
    const Settings::AbilitySetting* wanted = map[static_cast<std::size_t>(idx)].get();
    for (AbilityIcon* icon : icons)
        if (icon->data() && icon->data()->setting == wanted) {
            OnSelectAbility(icon);
            ScrollTo(icon);
            return true;
        }
    return false;
}

// Lists the species that can bring an ability, certain ones first. If species 3 may have it and 5
// and 8 surely do, the result is 5, 8, 3.
std::vector<AbilityCollectUI::SearchResult> AbilityCollectUI::Search(const Settings::AbilitySetting* ability,
                                                                     int32_t abilityIndex) {
    std::vector<SearchResult> sure, may;
    const DataManager* store = DataManager::instance();
    for (int32_t id = 1; id <= MonsterBook::Count(); ++id) {
        const MonsterFacts* species = MonsterBook::Of(id);
        const Settings::AbilitySetting* own = species ? species->ability.get() : nullptr;
        if (!own) continue;
        const auto lists = [abilityIndex](const std::vector<int32_t>& l) {
            return std::find(l.begin(), l.end(), abilityIndex) != l.end();
        };
        // A species' own ability counts as certain, as does one in its absMust; a species that
        // also lists it in absProb therefore appears once.
        const bool must = own == ability || lists(own->absMust);
        if (!must && !lists(own->absProb)) continue;
        SearchResult r;
        r.monster.monster.id = id;
        r.must = must;
        bool owned = false;
        if (store && store->data)
            for (const auto& mine : store->data->monster.monsters) owned = owned || mine.monster.id == id;
        const auto collected = store ? store->GetMonsterCollectStatus(id) : CollectData::Info::Status::Unknown;
        // Unlocked here means the player has such a monster now; any other known collect status
        // becomes Discover. FillUnknownPanel gives only Unlocked species a press that does
        // something.
        r.status = owned                                         ? CollectData::Info::Status::Unlocked
                   : collected != CollectData::Info::Status::Unknown ? CollectData::Info::Status::Discover
                                                                     : CollectData::Info::Status::Unknown;
        (must ? sure : may).push_back(r);
    }
    sure.insert(sure.end(), may.begin(), may.end());
    return sure;
}

void AbilityCollectUI::FillUnknownPanel(const AbilityIcon::Data& d) {
    searched = Search(d.setting, d.id);
    for (std::size_t i = 0; i < mayDisMons.size(); ++i) {
        MonIcon* icon = mayDisMons[i];
        const bool shown = i < searched.size();
        icon->gameObject()->SetActive(shown);
        if (!shown) continue;
        // Copied, because the press handler runs later, when another selection may have replaced
        // searched.
        const SearchResult r = searched[i];
        const MonsterFacts* species = MonsterBook::Of(r.monster.monster.id);
        std::function<void()> press;
        if (r.status == CollectData::Info::Status::Unlocked)
            press = [this, r] {
                if (DataManager* store = DataManager::instance()) store->SetFilterType(2);
                if (MenuUI* menu = MenuUI::GetMenu()) menu->SelectFirstMonsterOfKind(r.monster.monster.id);
                Hide();
            };
        else
            press = [] {};
        if (species) icon->ShowMonsterKind(*species, r.status, 0, false, {}, 0.0f, 0, press);
        if (engine::Text* label = icon->label.get()) {
            label->gameObject()->SetActive(r.must);
            if (r.must) {
                label->SetText(Language::Localize("100366"));
                label->SetColor(engine::Color(1.0f, 0.92f, 0.016f, 1.0f));
                label->SetFontSize(30);
            }
        }
    }
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const GameSettingActorTypes::AbDesSetting::KeywordType::Keyword* found = nullptr;
    if (setting)
        for (const auto& resonance : setting->monResonanceSetting.resonances) {
            // The first resonance whose skill teaches the ability and has a matching keyword ends
            // the search; ones without a keyword are passed over.
            if (found) break;
            if (!resonance || !resonance->skill || !Teaches(*resonance->skill.get(), d.setting)) continue;
            // The text shown comes from the keyword with the resonance's name under the type whose
            // name equals this literal, so the settings must keep these names in step.
            for (const auto& type : setting->abDesSetting.keywordTypes)
                if (type.name == "共鸣")
                    for (const auto& keyword : type.keywords)
                        if (!found && keyword.name == resonance->name) found = &keyword;
        }
    SetShown(resDisRoot, found != nullptr);
    if (found) {
        SetText(resDisName, Language::Localize(found->keyword));
        SetText(resDisDes, Language::Localize(found->description));
    }
}

void AbilityCollectUI::OnSelectAbility(AbilityIcon* icon) {
    selected = icon;
    for (AbilityIcon* each : icons)
        if (engine::Image* frame = each->imgselect.get()) frame->SetEnabled(each == icon);
    const AbilityIcon::Data* d = icon ? icon->data() : nullptr;
    if (!d) {
        SetShown(unknownPanel, false);
        SetShown(knownPanel, false);
        return;
    }
    DataManager* store = DataManager::instance();
    const Settings::AbilitySetting& s = *d->setting;
    if (d->status == Status::Unknown) {
        SetShown(unknownPanel, true);
        SetShown(knownPanel, false);
        FillUnknownPanel(*d);
        return;
    }
    SetShown(unknownPanel, false);
    SetShown(knownPanel, true);
    if (d->status == Status::New || d->status == Status::Discover) {
        // Only the first task counts. Exactly one part is shown: the price button when the ability
        // can be unlocked without a task, the task part when it has one, or the disabled part when
        // it cannot be unlocked.
        const bool byTask = s.unlock && !s.unlockTask.empty() && s.unlockTask.front();
        SetShown(abInfoUnlock.root, s.unlock && !byTask);
        SetShown(abInfoUnlockTask.root, byTask);
        if (byTask && store) {
            int32_t current = 0, required = 0;
            store->task().GetProcess(*s.unlockTask.front(), current, required);
            // Progress is capped at the goal, so 12 of 10 reads as 10 of 10.
            SetText(abInfoTaskTitle, Language::Localize("100407", {std::to_string(std::min(current, required)),
                                                                   std::to_string(required)}));
            SetText(abInfoTaskDescription, Language::Localize(s.unlockTask.front()->description));
        }
        SetShown(abInfoUnlocked, false);
        SetShown(abInfoDisabled, !s.unlock);
        // Selecting a new ability reports it as read. The callback selects it again, so its status
        // must no longer be New by then, or ReadAbility would be called once more.
        if (d->status == Status::New && store) {
            const int32_t id = d->id;
            store->ReadAbility(id, [this, id] {
                Refresh(false);
                SelectAbility(id);
            });
        }
    } else {
        SetShown(abInfoUnlock.root, false);
        SetShown(abInfoUnlockTask.root, false);
        SetShown(abInfoUnlocked, true);
        SetShown(abInfoDisabled, false);
        // Locking an unlocked ability needs a simulated-battle level above 0; at 0 the button is
        // disabled and the lock icon stays off.
        const bool banning = store && store->SimulateBattleLevel() > 0;
        const bool locked = banning && d->lockmanual;
        if (engine::Button* b = abInfoUnlocked.get()) b->SetInteractable(banning);
        SetText(abInfoUnlockedTitle, Language::Localize(!banning ? "100045" : locked ? "100502" : "100503"));
        if (engine::Image* i = abInfoLockedLockIcon.get()) i->SetEnabled(locked);
        if (engine::Image* i = abInfoLockedUnlockIcon.get()) i->SetEnabled(!locked);
    }
    // Must follow the switching of the panels above, because ShowKnownDetails reads which price
    // part is active.
    ShowKnownDetails(*d);
}

void AbilityCollectUI::ShowKnownDetails(const AbilityIcon::Data& d) {
    const Settings::AbilitySetting& s = *d.setting;
    if (engine::Image* i = abIcon.get()) i->SetSprite(s.icon);
    SetText(abName, Language::Localize(s.name));
    if (engine::Text* t = abDes.get()) {
        t->SetText(Ability::MakeAbilityDescription(&s, MonsterControllerTypes::AbilityQuality::Bad, nullptr, nullptr));
        const bool english = engine::Localization::Instance().CurrentLanguage() == "en";
        // Outside English the text may shrink by two points at most, so 24 goes down to 22;
        // English may shrink to 1.
        t->SetResizeTextMinSize(english ? 1 : std::max(t->fontSize() - 2, 1));
    }
    const auto bonus = [&](std::size_t i, const engine::Ref<engine::Image>& type) {
        const bool shown = s.Bonuses.size() > i;
        SetShown(type, shown);
        if (engine::Image* image = type.get(); image && shown) image->SetSprite(BonusSprite(s.Bonuses[i]));
    };
    bonus(0, bonus1Type);
    bonus(1, bonus2Type);
    SetShown(poolGrow, HasPool(s.pool, Pool::Grow));
    SetShown(poolShop, HasPool(s.pool, Pool::Shop));
    SetShown(poolDark, HasPool(s.pool, Pool::Dark));
    ConsumeButton& price = abInfoUnlock.root && abInfoUnlock.root->activeSelf() ? abInfoUnlock : abInfoUnlockTask;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto cost = [&](int32_t amount, const SpriteRef& sprite) {
        // An amount of 0 writes nothing, so the gene price replaces the medal price only when
        // there is one: medal 50 and gene 0 shows 50, medal 50 and gene 3 shows 3.
        if (amount <= 0) return;
        if (engine::Image* i = price.icon.get()) {
            i->SetSprite(sprite);
            i->SetNativeSize();
        }
        SetText(price.count, std::to_string(amount));
    };
    if (setting) {
        cost(s.medal, setting->specialIcons.medal);
        cost(s.gene, setting->specialIcons.gene);
    }
}

void AbilityCollectUI::UnlockSelected() {
    const AbilityIcon::Data* d = selected ? selected->data() : nullptr;
    if (!d) return;
    // id and s are copied out because the dialog answers later, when a refresh may have changed
    // the icon's entry.
    const int32_t id = d->id;
    const Settings::AbilitySetting* s = d->setting;
    const auto confirm = [this, id, s](QuesUI* dialog) {
        dialog->Hide();
        DataManager::NewInstance()->UnlockAbility(id, [this, id, s] {
            Refresh(false);
            SelectAbility(id);
            RewardUI::ShowFunction(Language::Localize("100325"), Language::Localize(s->name),
                                   Language::Localize("100257"), 1, s->icon.shared(), {}, {});
        });
    };
    const std::string title = Language::Localize("100036"), text = Language::Localize("100324");
    // Gene is tested before medal, the same priority the price display has; with neither the
    // dialog asks without a price.
    if (s->gene > 0) QuesUI::ShowWithGene(title, text, s->gene, confirm);
    else if (s->medal <= 0) QuesUI::Show(title, text, confirm);
    else QuesUI::ShowWithMedal(title, text, s->medal, confirm);
}

void AbilityCollectUI::OnUnlockedButtonClick() {
    const AbilityIcon::Data* d = selected ? selected->data() : nullptr;
    DataManager* store = DataManager::instance();
    if (!d || !store) return;
    const int32_t id = d->id;
    const auto redraw = [this, id] {
        Refresh(false);
        SelectAbility(id);
    };
    // The store is asked for the current state rather than the icon's lockmanual copy, and the
    // press turns it round.
    if (store->IsAbilityLocked(id)) store->ReleaseLockedAbility(id, redraw);
    else store->LockAbility(id, redraw);
}

void AbilityCollectUI::ShowAbilityDetail() {
    const AbilityIcon::Data* d = selected ? selected->data() : nullptr;
    if (d) AbilityUI::Show(d->setting, 0, nullptr);
}

ENGINE_REGISTER_COMPONENT(AbilityIcon)
ENGINE_REGISTER_COMPONENT(AbilityCollectUI)

} // namespace game
