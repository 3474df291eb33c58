#pragma once
#include <cstdint>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/abilities/Ability.h"
#include "game/common/SingletonComponent.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class PlayerController;

// The popup that explains one ability: icon, quality colour, name, full
// description, its stat bonuses, the drop pools it comes from and the
// keywords its description names (type 0 on the left, the others on the
// right). It opens and closes at once, with no animation.
class AbilityUI : public SingletonComponent<AbilityUI> {
public:
    struct Cell {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> titleImg;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> type;
        engine::Ref<engine::Text> description;
        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("titleImg", titleImg);
            v("name", name);
            v("type", type);
            v("description", description);
        }
    };

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Image> abIcon, abQua;
    engine::Ref<engine::Text> abName, abDes;
    engine::Ref<engine::Image> bonus1Type, bonus2Type;
    engine::Ref<engine::Text> bonus1Value, bonus2Value;
    engine::Ref<engine::Image> poolGrow, poolShop, poolDark;
    std::vector<Cell> leftCells, rightCells;
    engine::Ref<engine::ScrollRect> leftScroll, rightScroll;
    float leftMaxHeight = 0.0f, rightMaxHeight = 0.0f;
    engine::Ref<engine::GameObject> closeButton;

    // Opens the popup (made from uiSetting.abilityUI on first use) for the
    // ability at that quality (0 or more); player may be none.
    static void Show(const Settings::AbilitySetting* ability, int32_t quality, PlayerController* player);
    // Closes at once, interface sound 11.
    void Hide();
    void Refresh(const Settings::AbilitySetting& ability, int32_t quality, PlayerController* player, Ability* data);
    bool visible() const { return shown_; }

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("abIcon", abIcon);
        v("abQua", abQua);
        v("abName", abName);
        v("abDes", abDes);
        v("bonus1Type", bonus1Type);
        v("bonus2Type", bonus2Type);
        v("bonus1Value", bonus1Value);
        v("bonus2Value", bonus2Value);
        v("poolGrow", poolGrow);
        v("poolShop", poolShop);
        v("poolDark", poolDark);
        v("leftCells", leftCells);
        v("rightCells", rightCells);
        v("leftScroll", leftScroll);
        v("rightScroll", rightScroll);
        v("closeButton", closeButton);
    }

private:
    static void FillCells(std::vector<Cell>& cells, const std::vector<const Ability::Keywords::Keyword*>& keywords);
    static void Fit(engine::ScrollRect* scroll, float maxHeight);
    bool shown_ = false;
    bool wired_ = false;
};

} // namespace game
