#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/data/MonsterData.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MonIconHorScrollView.h"

namespace game {

// The egg information popup: the egg, each stage's chance and bonus range
// and the species each stage can hatch; its hatch button runs the caller's
// action (the purchase or the result's hatching) and closes.
class EggInfoUI : public SingletonComponent<EggInfoUI> {
public:
    using Egg = GameSetting::EggSetting::Egg;

    std::vector<engine::Ref<engine::Image>> icons;
    std::vector<engine::Ref<engine::Text>> percents, minatts, maxatts;
    std::vector<engine::Ref<MonIconList>> monlist;
    engine::Ref<engine::Text> title, content;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> hatchButton, closeButton;

    static EggInfoUI* Show(const Egg& egg, std::function<void()> callback);
    void Refresh(const Egg& egg, std::function<void()> callback);
    void OnHatcheryButtonClick();
    void Hide();
    // The end of the hide animation.
    void Hidden();
    bool visible() const { return shown_; }

    // The species a stage of the egg can hatch, as display entries: each
    // labelled with its truncated share of the pool; a species not yet
    // discovered has its id negated (drawn hidden). Known before hidden, then
    // by species id descending.
    static std::vector<MonsterData::MyMonster> StageSpecies(const Egg& egg, int32_t rarity);

    template <class V>
    void Fields(V& v) {
        v("icons", icons);
        v("percents", percents);
        v("minatts", minatts);
        v("maxatts", maxatts);
        v("monlist", monlist);
        v("title", title);
        v("content", content);
        v("animator", animator);
        v("hatchButton", hatchButton);
        v("closeButton", closeButton);
    }

private:
    std::function<void()> callback_;
    bool wired_ = false;
    bool shown_ = false;
};

} // namespace game
