#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"
#include "game/common/SingletonComponent.h"
#include "game/data/CollectData.h"
#include "game/data/MonsterData.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class GameObject;
}

namespace game {

class MonIcon;

// One cell of the ability book: the ability's name and picture with its
// marks (unknown, can be revealed, can be unlocked, new, kept out of runs).
class AbilityIcon : public engine::UIBehaviour {
public:
    struct Data {
        int32_t id = 0;   // ability index
        int32_t idx = 0;  // place in the sorted book, from 1
        bool attention = false;
        bool lockmanual = false;
        const Settings::AbilitySetting* setting = nullptr;
        CollectData::Ability::Status status = CollectData::Ability::Status::Unknown;
    };
    using SelectEvent = engine::Event<AbilityIcon*>;

    engine::Ref<engine::Text> id;
    engine::Ref<engine::Image> icon, imgques, imgatte, imgselect, imglock, imgnew, imglockManual;
    engine::Ref<engine::Button> button;
    MaterialRef grayMaterial;  // a met ability not yet unlocked
    SelectEvent onSelect;

    const Data* data() const { return hasData_ ? &_data : nullptr; }
    void SetData(const Data& value);
    void ClearData() { hasData_ = false; }

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("icon", icon);
        v("imgques", imgques);
        v("imgatte", imgatte);
        v("imgselect", imgselect);
        v("imglock", imglock);
        v("imgnew", imgnew);
        v("imglockManual", imglockManual);
        v("button", button);
        v("grayMaterial", grayMaterial);
    }

private:
    Data _data;
    bool hasData_ = false;
};

// The ability book: a grid of every listed ability with a detail panel for
// the selected one: who can reveal an unknown ability, how to unlock a met
// one, and the switch that keeps an unlocked one out of later runs.
class AbilityCollectUI : public SingletonComponent<AbilityCollectUI> {
public:
    struct ConsumeButton {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> mark, icon;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Button> button;

        template <class V>
        void Fields(V& v) {
            v("root", root);
            v("mark", mark);
            v("icon", icon);
            v("count", count);
            v("button", button);
        }
    };
    struct SearchResult {
        MonsterData::MyMonster monster;  // its monster id is a species id
        CollectData::Info::Status status = CollectData::Info::Status::Unknown;
        bool must = false;
    };

    bool debug = false;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> content, mustDisRoot, mayDisRoot, rect;
    engine::Ref<engine::GridLayoutGroup> layout;
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::GameObject> resDisRoot;
    engine::Ref<engine::Text> resDisName, resDisDes;
    engine::Ref<engine::GameObject> unknownPanel, knownPanel, abInfoDisabled;
    engine::Ref<engine::Button> abInfoUnlocked;
    engine::Ref<engine::Text> abInfoUnlockedTitle;
    engine::Ref<engine::Image> abInfoLockedLockIcon, abInfoLockedUnlockIcon;
    ConsumeButton abInfoUnlock, abInfoUnlockTask;
    engine::Ref<engine::Text> abInfoTaskTitle, abInfoTaskDescription;
    engine::Ref<engine::Image> abIcon, abQua;
    engine::Ref<engine::Text> abName, abDes;
    engine::Ref<engine::Image> bonus1Type, bonus2Type;
    engine::Ref<engine::Text> bonus1Value, bonus2Value;
    engine::Ref<engine::Image> poolGrow, poolShop, poolDark;
    int32_t collectMin = 0, collectMax = 0;
    engine::Ref<engine::Slider> collectSlider;
    std::vector<engine::Ref<engine::Text>> collectCounters;
    engine::Ref<engine::Image> abBanIcon;
    engine::Ref<engine::Button> closeButton, detailButton;

    std::vector<AbilityIcon*> icons;
    std::vector<MonIcon*> mustDisMons, mayDisMons;
    AbilityIcon* recommand = nullptr;
    AbilityIcon* selected = nullptr;
    std::vector<SearchResult> searched;  // the unknown panel's list

    // Opens the book (made from uiSetting.abCollectUI on first use) on its
    // recommended ability, or on ability index idx.
    static AbilityCollectUI* Show();
    static AbilityCollectUI* Show(int32_t idx);
    void Hide();
    void Refresh(bool reset);
    void SelectRecommand();
    // False when no icon shows that ability (an index past the map included).
    bool SelectAbility(int32_t idx);
    void OnSelectAbility(AbilityIcon* icon);
    void UnlockSelected();
    void OnUnlockedButtonClick();
    void ShowAbilityDetail();
    // Every species that reveals the ability for sure, then those that may.
    static std::vector<SearchResult> Search(const Settings::AbilitySetting* ability, int32_t abilityIndex);

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("debug", debug);
        v("canvas", canvas);
        v("content", content);
        v("mustDisRoot", mustDisRoot);
        v("mayDisRoot", mayDisRoot);
        v("rect", rect);
        v("layout", layout);
        v("scroll", scroll);
        v("resDisRoot", resDisRoot);
        v("resDisName", resDisName);
        v("resDisDes", resDisDes);
        v("unknownPanel", unknownPanel);
        v("knownPanel", knownPanel);
        v("abInfoDisabled", abInfoDisabled);
        v("abInfoUnlocked", abInfoUnlocked);
        v("abInfoUnlockedTitle", abInfoUnlockedTitle);
        v("abInfoLockedLockIcon", abInfoLockedLockIcon);
        v("abInfoLockedUnlockIcon", abInfoLockedUnlockIcon);
        v("abInfoUnlock", abInfoUnlock);
        v("abInfoUnlockTask", abInfoUnlockTask);
        v("abInfoTaskTitle", abInfoTaskTitle);
        v("abInfoTaskDescription", abInfoTaskDescription);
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
        v("collectMin", collectMin);
        v("collectMax", collectMax);
        v("collectSlider", collectSlider);
        v("collectCounters", collectCounters);
        v("abBanIcon", abBanIcon);
        v("closeButton", closeButton);
        v("detailButton", detailButton);
    }

private:
    // The grid scrolled so that the icon shows.
    void ScrollTo(const AbilityIcon* icon);
    void ShowKnownDetails(const AbilityIcon::Data& d);
    void FillUnknownPanel(const AbilityIcon::Data& d);
    std::vector<AbilityIcon::Data> entries_;
    bool wired_ = false;
};

} // namespace game
