/*
 * Keeps one selected index for a row of monsters and brings the scroll position into line with it.
 * Dragging and inertia arrive through OnScrolled, which selects the nearest entry, while taps and
 * new lists call Select directly. Unless Select jumps at once, LateUpdate eases the view to the
 * selected entry once scrolling has slowed. The flag ignoreScrolledUntilStopped ties these
 * together: while it is set, scroll events leave the selection alone.
 */
#include "game/ui/menus/MonIconHorScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "game/run/AudioManager.h"

namespace game {
namespace {

// The normalized position of entry index: the first at 0, the last at 1.
float PositionOf(int32_t index, int32_t count) {
    // With 5 entries, index 1 sits at 0.25. A list of one or none gives 0, which avoids dividing
    // by zero.
    return count - 1 > 0 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
}

} // namespace

// Changing stats count too, so a monster whose health has changed no longer matches an older copy
// of itself.
bool MonIconHorScrollView::SameMonster(const MonsterData::MyMonster& a, const MonsterData::MyMonster& b) {
    const MonsterData::Monster& x = a.monster;
    const MonsterData::Monster& y = b.monster;
    return x.id == y.id && x.health == y.health && x.attack == y.attack && x.speed == y.speed && x.trade == y.trade &&
           x.chealth == y.chealth && x.cattack == y.cattack && x.cspeed == y.cspeed && x.ctrade == y.ctrade &&
           x.colorA == y.colorA && x.colorB == y.colorB && x.loyalty == y.loyalty && x.intimacy == y.intimacy &&
           x.variation == y.variation && a.sleepTime == b.sleepTime && a.birthday == b.birthday && a.label == b.label;
}

void MonIconHorScrollView::SetCustomFunc(RankingFunc value, int32_t tag) {
    const int32_t newTag = value ? tag : 0;
    // A new function under the same tag is ignored, so a caller whose rule changes must pass a
    // different tag.
    if (newTag == customTag_ && static_cast<bool>(value) == static_cast<bool>(customFunc)) return;
    customFunc = std::move(value);
    customTag_ = newTag;
    ReloadData(false);
}

void MonIconHorScrollView::SetMonsters(std::vector<MonsterData::MyMonster> monsters, bool keepSelect) {
    const MonsterData::MyMonster* selected = GetSelected();
    const bool hadSelection = selected != nullptr;
    // Copied because selected points into the list that SetCellData is about to replace.
    const MonsterData::MyMonster kept = hadSelection ? *selected : MonsterData::MyMonster{};
    SetCellData(std::move(monsters));
    int32_t index = 0;
    bool ignoreEvent = false;
    if (hadSelection && keepSelect) {
        const int32_t found = IndexOf(kept);
        if (found >= 0) {
            index = found;
            ignoreEvent = true;
        } else {
            // The monster is gone, so its old place is kept and the event is raised. Select clamps
            // it: index 5 in a list of 3 becomes 2.
            index = selectedIndex;
        }
    }
    // Forced, because the same index may now hold another monster.
    Select(index, true, true, false, ignoreEvent);
}

bool MonIconHorScrollView::Select(int32_t index, bool instant, bool force, bool ignoreScrolled, bool ignoreOnSelectEvent) {
    const int32_t count = ItemCount();
    index = std::clamp(index, 0, std::max(count - 1, 0));
    if (!force && index == selectedIndex) return false;
    // Set before OnScrolled is called below, whose own call to Select then finds the index
    // unchanged and stops there.
    selectedIndex = index;
    ignoreScrolledUntilStopped = ignoreScrolled;
    if (instant) {
        const engine::Vector2 position(PositionOf(index, count), 1.0f);
        if (engine::ScrollRect* view = scrollRect()) {
            view->StopMovement();
            view->SetNormalizedPosition(position);
        }
        OnScrolled(position);
        sticking = false;
    }
    if (!ignoreOnSelectEvent) onSelect.Invoke(GetSelected());
    return true;
}

const MonsterData::MyMonster* MonIconHorScrollView::GetSelected() const { return DataOf(selectedIndex); }

MonIcon* MonIconHorScrollView::GetSelectedCell() const {
    // The active check matters because an inactive cell may still carry a matching index.
    for (ReuseScroller::CellBase* cell : cells())
        if (cell->dataIndex == selectedIndex && cell->gameObject()->activeSelf()) return dynamic_cast<MonIcon*>(cell);
    return nullptr;
}

int32_t MonIconHorScrollView::IndexOf(const MonsterData::MyMonster& item) const {
    for (std::size_t i = 0; i < cellData.size(); ++i)
        if (SameMonster(cellData[i], item)) return static_cast<int32_t>(i);
    return -1;
}

// The pointer leads into cellData, so it must not be kept once the list is replaced.
const MonsterData::MyMonster* MonIconHorScrollView::DataOf(int32_t index) const {
    if (index < 0 || index >= ItemCount()) return nullptr;
    return &cellData[static_cast<std::size_t>(index)];
}

void MonIconHorScrollView::OnScrolled(engine::Vector2 pos) {
    ControllerBase::OnScrolled(pos);
    if (ignoreScrolledUntilStopped) return;
    const int32_t count = ItemCount();
    // Rounds to the nearest entry: with 5 entries, 0.30 gives 1.7 and so index 1. Scrolling past
    // an end can give -1 or count, which Select clamps.
    const auto nearest = static_cast<int32_t>(std::floor(pos.x * static_cast<float>(count - 1) + 0.5f));
    if (Select(nearest, false, false, false, false) && slideEffect)
        if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(slideEffect.shared());
}

void MonIconHorScrollView::Awake() {
    ControllerBase::Awake();
    const float width = rectTransform()->rect().width;
    if (engine::RectTransform* frame = selector.get()) {
        const float x = frame->anchoredPosition().x;
        // The padding lets the first and last cells reach the frame. For a width of 700, cells of
        // 100 and a frame offset of 20, left is 320 and right is 280.
        contentPadding.left = static_cast<int>(std::floor((width - defaultCellSize) / 2.0f + x));
        contentPadding.right = static_cast<int>(std::floor((width - defaultCellSize) / 2.0f - x));
    } else {
        contentPadding.left = contentPadding.right = 0;
    }
}

void MonIconHorScrollView::LateUpdate() {
    engine::ScrollRect* view = scrollRect();
    if (!view) return;
    if (view->dragging()) {
        // A drag takes over from a glide, so cells passed under the frame are selected again.
        ignoreScrolledUntilStopped = false;
        return;
    }
    if (!sticking) {
        // Inertia runs on until it is slow enough. Until then OnScrolled keeps updating the
        // selection.
        if (std::fabs(view->velocity().x) > stickVelocity) return;
        sticking = true;
        view->StopMovement();
    }
    const float target = PositionOf(selectedIndex, ItemCount());
    const engine::Vector2 at = view->normalizedPosition();
    if (std::fabs(at.x - target) <= 0.001f) {
        view->SetNormalizedPosition({target, 1.0f});
        ignoreScrolledUntilStopped = false;
        sticking = false;
    } else {
        // Covers a fixed share of the remaining distance per frame: at 0.2, going from 0.50 to
        // 0.75 passes 0.55 and then 0.59. The 0.001 limit above ends the approach.
        view->SetNormalizedPosition({at.x + (target - at.x) * stickElasticity, at.y + (1.0f - at.y) * stickElasticity});
    }
    view->StopMovement();
}

ENGINE_REGISTER_COMPONENT(MonIconScrollRect)
ENGINE_REGISTER_COMPONENT(MonIconHorScrollView)
ENGINE_REGISTER_COMPONENT(MonIconList)

} // namespace game
