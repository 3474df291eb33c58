#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/menus/MonIconHorScrollView.h"

namespace game {

// The hub's colour filter and list mode of the monster carousel: the panel
// through which the player changes them, the indicators beside the
// carousel, and the mode a view forces. The hub holds one and gives it its
// carousel; every change goes through the store and refills the carousel.
class MonsterFilterPanel : public engine::Component {
public:
    struct Filter {
        engine::Ref<engine::RectTransform> UI;  // the panel's root
        engine::Ref<engine::Image> filterColorA;
        engine::Ref<engine::Image> filterColorB;
        engine::Ref<engine::Image> filterType;
        std::vector<engine::Ref<engine::Image>> filterColorBtn;  // colour A, colour B
        std::vector<engine::Ref<engine::Button>> filterTypeBtn;  // modes 0, 1, 2

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("filterColorA", filterColorA);
            v("filterColorB", filterColorB);
            v("filterType", filterType);
            v("filterColorBtn", filterColorBtn);
            v("filterTypeBtn", filterTypeBtn);
        }
    };

    Filter filter;
    engine::Ref<engine::Image> filterColorA;
    engine::Ref<engine::Image> filterColorB;
    engine::Ref<engine::Image> filterType;
    engine::Ref<engine::Button> filterTypeButton;
    engine::Ref<MonIconHorScrollView> monsters;

    // The mode a view forces (2 bed, 0 simulated battle), -1 for the player's.
    int32_t overrideFilterType() const { return _overrideFilterType; }
    void SetOverrideFilterType(int32_t value);
    // The carousel's contents for the current filter, mode and ranking.
    std::vector<MonsterData::MyMonster> GetData() const;
    // Fresh contents in the carousel.
    void RefreshMonsters(bool keepSelect);

    void OnClickFilterBtn() { ShowFilter(true); }
    void ShowFilter(bool sound);
    void HideFilter();
    void OnClickFilterColorA();
    void OnClickFilterColorB();
    void OnClickFilterColorReset();
    void OnClickFilterTypeA() { SetType(0); }
    void OnClickFilterTypeB() { SetType(1); }
    void OnClickFilterTypeC() { SetType(2); }

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("filter", filter);
        v("filterColorA", filterColorA);
        v("filterColorB", filterColorB);
        v("filterType", filterType);
        v("filterTypeButton", filterTypeButton);
        v("monsters", monsters);
    }

private:
    void SetType(int32_t mode);
    // After a filter change the store accepted.
    void Changed();
    void ShowIndicators(engine::Image* type, engine::Image* colourA, engine::Image* colourB, int32_t mode) const;

    int32_t _overrideFilterType = -1;
    bool wired_ = false;
};

} // namespace game
