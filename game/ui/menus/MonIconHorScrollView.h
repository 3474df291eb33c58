#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/data/DataManagerTypes.h"
#include "game/data/MonsterData.h"
#include "game/settings/SettingRefs.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

// The carousel's scroll view; the toolkit's view already knows whether it
// is being dragged.
class MonIconScrollRect : public engine::ScrollRect {
public:
    template <class V>
    void Fields(V& v) {
        engine::ScrollRect::Fields(v);
    }
};

// The hub's horizontal carousel of owned monsters: it snaps to one selected
// monster under a selector frame. A tap glides the tapped cell under the
// frame without the cells passed on the way taking the selection; a drag
// selects the cell nearest the frame as it goes.
class MonIconHorScrollView : public ReuseScroller::BaseController<MonsterData::MyMonster> {
public:
    struct MonPreArgs {
        MonIcon* icon = nullptr;
        MonsterData::MyMonster data;
    };
    // A ranking of an entry (its cell, when one is given); a cell is
    // selectable at 0 or more.
    using RankingFunc = std::function<int32_t(const MonPreArgs&)>;
    // Raised with the selected monster (none past the list).
    using MonIconEvent = engine::Event<const MonsterData::MyMonster*>;

    MonIcon::TypeIcon monTypeIcon() const { return _monTypeIcon; }
    // Stores the kind only; the caller reloads.
    void SetMonTypeIcon(MonIcon::TypeIcon value) { _monTypeIcon = value; }
    const RankingFunc& CustomFunc() const { return customFunc; }
    // A different function: stored and the cells rebound. Functions are
    // told apart by the tag their setter gives them.
    void SetCustomFunc(RankingFunc value, int32_t tag);

    // New items; with keepSelect the selected monster stays selected at its new index.
    void SetMonsters(std::vector<MonsterData::MyMonster> monsters, bool keepSelect);
    bool Select(int32_t index, bool instant, bool force, bool ignoreScrolledUntilStopped, bool ignoreOnSelectEvent);
    const MonsterData::MyMonster* GetSelected() const;
    int32_t GetSelectedIndex() const { return selectedIndex; }
    MonIcon* GetSelectedCell() const;
    // The first entry equal to item, or -1.
    int32_t IndexOf(const MonsterData::MyMonster& item) const;
    const MonsterData::MyMonster* DataOf(int32_t index) const;
    int32_t CellCount() const { return ItemCount(); }
    void Reload(bool isReset) { ReloadData(isReset); }

    void OnScrolled(engine::Vector2 pos) override;
    void Awake() override;
    void LateUpdate() override;

    // Two entries are the same monster when every saved field agrees.
    static bool SameMonster(const MonsterData::MyMonster& a, const MonsterData::MyMonster& b);

    engine::Ref<MonIconScrollRect> rect;
    float stickVelocity = 100.0f;
    float stickElasticity = 0.2f;
    engine::Ref<engine::RectTransform> selector;
    AudioClipRef slideEffect;
    MonIconEvent onSelect;
    int32_t selectedIndex = 0;
    bool ignoreScrolledUntilStopped = false;
    bool sticking = false;

    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
        v("monTypeIcon", _monTypeIcon);
        v("rect", rect);
        v("stickVelocity", stickVelocity);
        v("stickElasticity", stickElasticity);
        v("selector", selector);
        v("slideEffect", slideEffect);
    }

private:
    MonIcon::TypeIcon _monTypeIcon = MonIcon::TypeIcon::None;
    RankingFunc customFunc;
    int32_t customTag_ = 0;
};

// A plain list of owned monsters (the egg information popup).
class MonIconList : public ReuseScroller::BaseController<MonsterData::MyMonster> {
public:
    void SetData(std::vector<MonsterData::MyMonster> list) { SetCellData(std::move(list)); }

    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
    }
};

} // namespace game
