#pragma once
#include <vector>

#include "engine/ui/Image.h"
#include "game/data/DataManagerTypes.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

// A line of the offline sleep summary: the monster and its heart before and
// after the sleep.
class MonSleep : public ReuseScroller::BaseCell<DataManagerTypes::SleepChange::MonsterChange> {
public:
    engine::Ref<MonIcon> icon;
    engine::Ref<engine::Image> heartOrigin;
    engine::Ref<engine::Image> heartCurrent;

    void UpdateContent(const DataManagerTypes::SleepChange::MonsterChange& change) override;
    // The heart a loyalty shows for a species: the spendable heart above 0,
    // else the entry of the species' row at the points counted (clamped).
    static std::shared_ptr<engine::Sprite> HeartFor(int32_t speciesId, int32_t loyalty);

    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("heartOrigin", heartOrigin);
        v("heartCurrent", heartCurrent);
    }
};

class MonSleepVerScrollView : public ReuseScroller::BaseController<DataManagerTypes::SleepChange::MonsterChange> {
public:
    const std::vector<DataManagerTypes::SleepChange::MonsterChange>& data() const { return CellData(); }
    void SetData(std::vector<DataManagerTypes::SleepChange::MonsterChange> value) { SetCellData(std::move(value)); }

    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
    }
};

} // namespace game
