/*
 * Fills and runs the egg popup. Show prepares the single screen, then Refresh draws the egg and
 * stores the caller's action, which the hatch button runs before closing. Each stage is an index
 * shared by the egg's point ranges, the text and list widgets and the rarity asked of the hatchery
 * pool. StageSpecies turns that pool's weights into sorted display entries. Hiding drops the
 * action at once, whereas the object is switched off in Hidden.
 */
#include "game/ui/menus/EggInfoUI.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/ui/menus/LotteryUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

// The callback may be empty; the hatch button then just closes the popup. Opening it again
// replaces both the egg and the action, but not the button listeners, which are added once.
EggInfoUI* EggInfoUI::Show(const Egg& egg, std::function<void()> callback) {
    EggInfoUI* screen = instance();
    if (!screen)
        screen = MakeScreen<EggInfoUI>(&GameSetting::UISetting::eggInfoUI, "eggInfoUI", "EggInfoUI", [](const EggInfoUI& e) {
            return std::vector<std::pair<const char*, bool>>{{"hatchButton", e.hatchButton.get() != nullptr},
                                                             {"percents", !e.percents.empty()}};
        });
    if (!screen) screen = NewInstance();
    if (!screen->wired_) {
        screen->wired_ = true;
        if (engine::Button* b = screen->hatchButton.get()) b->onClick.AddListener([screen] { screen->OnHatcheryButtonClick(); });
        if (engine::Button* b = screen->closeButton.get()) b->onClick.AddListener([screen] { screen->Hide(); });
    }
    screen->shown_ = true;
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    screen->Refresh(egg, std::move(callback));
    FireTrigger(screen->animator.get(), "show", "hide");
    return screen;
}

// Weights {3, 0, 1} add up to 4 and give species 1 "75%" and species 3 "25%"; species 2 is left
// out. Truncation can keep the labels below 100 in total, as three equal weights show 33% each.
std::vector<MonsterData::MyMonster> EggInfoUI::StageSpecies(const Egg& egg, int32_t rarity) {
    std::vector<int32_t> weights;
    DataManager::GetHatcheryPool(&egg.pools, rarity, weights);
    int64_t total = 0;
    // Negative weights count as zero, matching the loop below that skips them. The sum is 64 bits
    // wide so that many large weights cannot overflow it.
    for (const int32_t w : weights) total += w > 0 ? w : 0;
    const DataManager* store = DataManager::instance();
    std::vector<MonsterData::MyMonster> list;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const int32_t w = weights[i];
        if (w <= 0 || total <= 0) continue;
        MonsterData::MyMonster entry;
        // Species ids start at 1, so the weight at index 0 belongs to species 1. This also keeps
        // the sign usable as the hidden mark, since 0 has no negative.
        const auto id = static_cast<int32_t>(i) + 1;
        const CollectData::Info::Status status =
            store ? store->ReadCollectInfo(id).status : CollectData::Info::Status::Unknown;
        entry.monster.id = status < CollectData::Info::Status::Discover ? -id : id;
        // The weight is widened before the multiplication, as times 100 would overflow 32 bits
        // from about 21.5 million on.
        entry.label = std::to_string(static_cast<int64_t>(w) * 100 / total) + "%";
        list.push_back(std::move(entry));
    }
    // The sign decides first and the size of the id second: 3, -7, 5, -2 becomes 5, 3, -7, -2.
    std::stable_sort(list.begin(), list.end(), [](const MonsterData::MyMonster& a, const MonsterData::MyMonster& b) {
        const bool ka = a.monster.id > 0, kb = b.monster.id > 0;
        if (ka != kb) return ka;
        const int32_t ia = a.monster.id < 0 ? -a.monster.id : a.monster.id;
        const int32_t ib = b.monster.id < 0 ? -b.monster.id : b.monster.id;
        return ia > ib;
    });
    return list;
}

void EggInfoUI::Refresh(const Egg& egg, std::function<void()> callback) {
    for (const auto& icon : icons)
        if (engine::Image* i = icon.get()) i->SetSprite(egg.icon);
    if (engine::Text* t = title.get()) t->SetText(Language::Localize(egg.title));
    if (engine::Text* t = content.get()) t->SetText(Language::Localize(egg.description));
    callback_ = std::move(callback);
    const auto setting = GameSetting::instance();
    const std::vector<int32_t> none;
    // Both choices are existing vectors, so the reference copies nothing; the local setting
    // pointer and the empty vector must live as long as it is used.
    const std::vector<int32_t>& pointMap = setting ? setting->eggSetting.pointMap : none;
    // The percent texts set the number of stages drawn. The other widget lists may be shorter,
    // hence their own size checks.
    for (std::size_t r = 0; r < percents.size(); ++r) {
        // A stage the egg does not have shows nothing rather than a stale chance.
        const bool has = r < egg.pointRange.size() && egg.pointRange[r];
        // The range is null for a stage the egg lacks, so each later use of it is guarded by the
        // same flag.
        const auto* range = has ? egg.pointRange[r].get() : nullptr;
        char text[32];
        // The chance is a fraction: 0.125 is printed as "12.50%".
        std::snprintf(text, sizeof text, "%.2f%%",
                      has ? static_cast<double>(LotteryUI::StageChance(pointMap, range->min, range->max)) * 100.0 : 0.0);
        if (engine::Text* t = percents[r].get()) t->SetText(has ? text : "");
        // Formatted rather than "+" + a number: GCC 12 warns falsely on that sum.
        const auto bonus = [](int32_t value) {
            char line[16];
            std::snprintf(line, sizeof line, "+%d", static_cast<int>(value));
            return std::string(line);
        };
        if (r < minatts.size())
            if (engine::Text* t = minatts[r].get()) t->SetText(has ? bonus(range->minInd) : "");
        if (r < maxatts.size())
            if (engine::Text* t = maxatts[r].get()) t->SetText(has ? bonus(range->maxInd) : "");
        if (r < monlist.size())
            if (MonIconList* list = monlist[r].get())
                list->SetData(has ? StageSpecies(egg, static_cast<int32_t>(r)) : std::vector<MonsterData::MyMonster>{});
    }
}

void EggInfoUI::OnHatcheryButtonClick() {
    PlayUISound(10);
    // The action runs from a copy, because it may reopen or hide this popup, and either would
    // replace the stored function while it is still running.
    if (std::function<void()> call = callback_) call();
    Hide();
}

// The action is released before the animation starts, so another click on the hatch button during
// it cannot run the action a second time.
void EggInfoUI::Hide() {
    callback_ = nullptr;
    PlayUISound(11);
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void EggInfoUI::Hidden() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

ENGINE_REGISTER_COMPONENT(EggInfoUI)

} // namespace game
