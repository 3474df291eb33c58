#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/io/EnumList.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/CollectData.h"
#include "game/data/MonsterData.h"
#include "game/settings/MonsterStart.h"
#include "game/settings/MonsterTypes.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

class MonIconHorScrollView;

// The one widget that shows a monster outside a run: an owned monster with
// its colours, variation tint, label and type or heart mark, or a species
// of the collection with its discovery state and achievement marks. Also the
// cell of the monster lists.
class MonIcon : public ReuseScroller::BaseCell<MonsterData::MyMonster> {
public:
    ENGINE_ENUM(TypeIcon, int32_t, Numbers, None = 0, Type = 1, Heart = 2);

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Image> colorA;
    engine::Ref<engine::Image> colorB;
    engine::Ref<engine::Image> imgnew;
    engine::Ref<engine::Image> imgkey;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> iconMask;
    engine::Ref<engine::Image> type;
    engine::Ref<engine::Image> unknown;
    engine::Ref<engine::Image> attention;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> var;
    engine::Ref<engine::Image> varRoot;
    engine::Ref<engine::Image> mark;
    engine::Ref<engine::Image> markCreationRealm;
    engine::Ref<engine::Image> markWeapon;
    engine::Ref<engine::Image> markDisease;
    engine::Ref<engine::Image> markSimulateBattle;
    engine::Ref<engine::Text> simulateLev;
    engine::Ref<engine::Image> blessIcon;
    engine::Ref<engine::Text> blessCount;
    engine::Ref<engine::Animator> animator;
    bool selectable = true;
    bool interactable = true;  // authored: the button's state when the cell is made
    MonsterData::MyMonster data;
    // The species shown (its id in monsterMap), 0 for the random picture.
    int32_t monster = 0;
    MonIconHorScrollView* view = nullptr;

    engine::Vector2 varOffset() const { return _varOffset; }
    void SetVarOffset(engine::Vector2 value);

    void SetOwner(ReuseScroller::ControllerBase* value) override;

    void ShowMyMonster(const MonsterData::MyMonster& item, TypeIcon typeIcon);
    void ShowMonsterKind(const MonsterStart& start, CollectData::Info::Status status, int32_t blessTimes, bool fresh,
                         const std::set<int32_t>& marks, float variantPercent, int32_t simulateLevel,
                         std::function<void()> onClick);
    void SetCollectStatus(CollectData::Info::Status status, bool withAttention);
    void SetVariantPercent(float percent);
    // None makes the button not pressable; a callback becomes its only listener.
    void SetClickCallback(std::function<void()> onClick);
    void UpdateContent(const MonsterData::MyMonster& item) override;
    // A cell of the carousel tapped: the sounds, then the carousel glides to it.
    void OnSelect();

    // The heart sprite of a heart type and a loyalty: a spendable heart's,
    // else the entry of the type's row at the points counted.
    static std::shared_ptr<engine::Sprite> HeartSprite(MonsterTypes::StartTypes::HeartType heart, int32_t loyalty);
    // The species picture's tint for a variation: its hue, saturation and
    // value as red, green and blue; none for the base look or one past the list.
    static bool VariationTint(int32_t speciesId, int32_t variation, engine::Color& tint);
    // The species an owned monster's id stands for: a negative id names the
    // same species as its magnitude (shown as unknown); 0 for the lowest int.
    static int32_t SpeciesOf(int32_t id) { return id == INT32_MIN ? 0 : id < 0 ? -id : id; }
    // Where a species places its variation picture.
    static engine::Vector2 VariationIconOffset(int32_t speciesId);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("colorA", colorA);
        v("colorB", colorB);
        v("imgnew", imgnew);
        v("imgkey", imgkey);
        v("icon", icon);
        v("iconMask", iconMask);
        v("type", type);
        v("unknown", unknown);
        v("attention", attention);
        v("button", button);
        v("var", var);
        v("varRoot", varRoot);
        v("mark", mark);
        v("markCreationRealm", markCreationRealm);
        v("markWeapon", markWeapon);
        v("markDisease", markDisease);
        v("markSimulateBattle", markSimulateBattle);
        v("simulateLev", simulateLev);
        v("blessIcon", blessIcon);
        v("blessCount", blessCount);
        v("animator", animator);
        v("interactable", interactable);
    }

private:
    void SetPressable(bool value);

    engine::Vector2 _varOffset;
    int32_t offsetOf_ = 0;
    engine::Vector2 speciesOffset_;
    std::function<void()> onClick_;
    bool listening_ = false;
};

} // namespace game
