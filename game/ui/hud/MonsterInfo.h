/*
 * Declares a panel component that keeps a small state, namely an ability, its price, a mode and a
 * page number, beside the references to the widgets that present it. ShowInfo takes the first
 * three, and UpdateInfo calls it again with the stored values to redraw. Paging goes through
 * ShowPage, which NextPage and LastPage call with the number next to the current one. The widgets
 * are grouped in nested structs, and Fields lists them by name for a visitor, which can descend
 * into each group the same way.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/settings/SkillInfo.h"

namespace engine {
// Forward declarations are enough here because the header holds these types only through Ref; code
// that uses their members must include the full headers.
class Animator;
class GameObject;
} // namespace engine

namespace game {

class PlayerController;

// The in-run player panel over a run: the property points and their growth,
// the stat lines against their caps, the carried skill, the learned abilities
// in pages with previews of the neighbouring pages, and a trader's offer with
// its price. The same panel forgets an ability for coins (Recycle) and
// chooses the master abilities (SelectMaster).
class MonsterInfo : public engine::Component {
public:
    // The numbers are written out, so reordering the names leaves each mode's value as it is.
    ENGINE_ENUM(Mode, int32_t, Numbers, Info = 0, Recycle = 1, SelectMaster = 2);
    static constexpr float iconScale = 1.5f;

    struct AttributeInfo {
        engine::Ref<engine::Text> val;
        engine::Ref<engine::Text> grow;
        // The visitor type is a template parameter, so one list of names serves different
        // visitors. A widget left out of Fields is not handed to them.
        template <class V>
        void Fields(V& v) {
            v("val", val);
            v("grow", grow);
        }
    };
    // Inside MonsterInfo the plain name SkillInfo means this group of widgets, not a type of that
    // name from the enclosing namespace.
    struct SkillInfo {
        engine::Ref<engine::GameObject> ui;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> des;
        engine::Ref<engine::Image> icon;
        template <class V>
        void Fields(V& v) {
            v("ui", ui);
            v("name", name);
            v("des", des);
            v("icon", icon);
        }
    };
    // One ability place of a page. The length of the abilities vector is the page size, so adding
    // a place to the layout also changes how many abilities a page holds.
    struct AbilityInfo {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> description;
        engine::Ref<engine::Image> quality;
        engine::Ref<engine::Image> master;
        engine::Ref<engine::GameObject> empty;
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Image> bullet;
        engine::Ref<engine::GameObject> detail;
        engine::Ref<engine::GameObject> forget;
        engine::Ref<engine::Text> forgetText;
        engine::Ref<engine::Image> bonus1Type, bonus2Type;
        engine::Ref<engine::Text> bonus1Value, bonus2Value;
        template <class V>
        void Fields(V& v) {
            v("icon", icon);
            v("name", name);
            v("description", description);
            v("quality", quality);
            v("master", master);
            v("empty", empty);
            v("background", background);
            v("bullet", bullet);
            v("detail", detail);
            v("forget", forget);
            v("forgetText", forgetText);
            v("bonus1Type", bonus1Type);
            v("bonus1Value", bonus1Value);
            v("bonus2Type", bonus2Type);
            v("bonus2Value", bonus2Value);
        }
    };
    struct PageInfo {
        engine::Ref<engine::GameObject> ui;
        std::vector<engine::Ref<engine::Toggle>> toggles;
        std::vector<engine::Ref<engine::Image>> icons;
        std::vector<engine::Ref<engine::GameObject>> msteff;
        template <class V>
        void Fields(V& v) {
            v("ui", ui);
            v("toggles", toggles);
            v("icons", icons);
            v("msteff", msteff);
        }
    };
    // The trader's offer: what it teaches, its price and the control that learns it.
    struct OfferInfo {
        engine::Ref<engine::GameObject> ui;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> price;
        engine::Ref<engine::GameObject> learn;
        template <class V>
        void Fields(V& v) {
            v("ui", ui);
            v("icon", icon);
            v("name", name);
            v("price", price);
            v("learn", learn);
        }
    };

    AttributeInfo health, attack, speed, trade;
    SkillInfo skill;
    std::vector<engine::Ref<engine::Text>> attributes;
    std::vector<engine::Ref<engine::Text>> pollutedAttributes;
    std::vector<AbilityInfo> abilities;
    PageInfo curPage, nextPage, lastPage, next2Page, last2Page;
    engine::Ref<engine::GameObject> backButton, saveButton;  // layout references without behaviour
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> saveText;  // a layout reference without behaviour
    engine::Ref<engine::Animator> animator;
    OfferInfo offer;
    engine::Ref<engine::GameObject> nextButton, lastButton, closeButton;

    // What the panel presents now: UpdateInfo passes these three back to ShowInfo. They are not
    // listed in Fields, so a visitor does not see them and they begin with the defaults given
    // here.
    AbilityTypes::Info myab;
    int32_t myprice = 0;
    Mode mode = Mode::Info;
    int32_t page = 1;
    std::vector<int32_t> masterabs;
    int32_t masterabcount = 0;

    // The page size P: the ability places of one page.
    int32_t PageSize() const { return static_cast<int32_t>(abilities.size()); }
    // Pages for n abilities: at least one.
    static int32_t Pages(int32_t n, int32_t pageSize);

    void ShowInfo(const AbilityTypes::Info& newAb, int32_t newAbPrice, Mode newMode);
    // ShowInfo receives myab by reference here, so newAb is the member itself; an assignment to
    // myab inside ShowInfo changes newAb as well.
    void UpdateInfo() { ShowInfo(myab, myprice, mode); }
    void ShowPage(int32_t newPage, bool force);
    void OnClickNextPage();
    void OnClickLastPage();
    // The neighbour's number is passed on without a range check: on page 1 LastPage asks ShowPage
    // for page 0, so any limit has to be applied in ShowPage.
    void NextPage() { ShowPage(page + 1, false); }
    void LastPage() { ShowPage(page - 1, false); }
    void ShowAbility(int32_t idx);
    void Select(int32_t idx);
    void SelectNew();
    void UnSelect();
    // Wires the controls, once.
    void Bind();

    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("health", health);
        v("attack", attack);
        v("speed", speed);
        v("trade", trade);
        v("skill", skill);
        v("attributes", attributes);
        v("pollutedAttributes", pollutedAttributes);
        v("abilities", abilities);
        v("curPage", curPage);
        v("nextPage", nextPage);
        v("lastPage", lastPage);
        v("next2Page", next2Page);
        v("last2Page", last2Page);
        v("backButton", backButton);
        v("saveButton", saveButton);
        v("titleText", titleText);
        v("saveText", saveText);
        v("animator", animator);
        v("offer", offer);
        v("nextButton", nextButton);
        v("lastButton", lastButton);
        v("closeButton", closeButton);
    }

private:
    static PlayerController* Player();
    void ShowStats(PlayerController& player);
    void ShowSkill(PlayerController& player);
    void ShowOffer(const PlayerController& player);
    // Takes a pointer where ShowStats, ShowSkill and ShowOffer take a reference: those three need
    // a player to exist before the call.
    void FillPreview(PageInfo& preview, int32_t ofPage, bool exists, PlayerController* player);
    engine::Routine PlayTime();
    bool HoldsMaster(int32_t slot) const;
    engine::RoutineHandle playTime_;
    bool bound_ = false;
};

} // namespace game
