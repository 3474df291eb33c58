// The head bar's ammunition row: one pip per shot the actor can load, lit
// while loaded and cycling through the colours of the shot's keyed effects,
// and the counts of stored and exceeding ammunition beside it.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/HeadBar.h"
#include "game/ui/widgets/SpriteNumber.h"

namespace game {

namespace {

// The one string the load animation's trigger is built in, so a load
// allocates nothing once the names of the pip counts have been made.
const std::string& LoadTrigger(size_t count) {
    static std::vector<std::string> names;
    while (names.size() <= count) names.push_back("load" + std::to_string(names.size()));
    return names[count];
}

void ShowCount(engine::RectTransform* mark, SpriteNumber* number, int32_t count) {
    if (mark) mark->gameObject()->SetActive(count > 0);
    if (number && count > 0) number->SetNumber(count);
}

// The first image among the pip's children (its own image is the socket).
engine::Image* MarkOf(const engine::GameObject& pip) {
    engine::Transform* const root = pip.transform();
    for (int32_t c = 0; c < root->childCount(); ++c)
        if (auto* image = root->GetChild(c)->gameObject()->GetComponentInChildren<engine::Image>(true)) return image;
    return nullptr;
}

} // namespace

void HeadBar::OnMonsterShotBullet(const ShotEffects*) { bulletDirtyLevel = 1; }
void HeadBar::OnMonsterDropBullet(const ShotEffects*) { bulletDirtyLevel = 1; }
void HeadBar::OnMonsterLoadBullet(const ShotEffects*) { bulletDirtyLevel = 2; }
void HeadBar::OnMonsterUpdateBullet() { bulletDirtyLevel = 1; }

void HeadBar::OnMonsterBulletNumberChanges(int32_t to, int32_t) {
    SetBulletCount(to);
    bulletDirtyLevel = 1;
}

void HeadBar::StopColorRoutine(BulletSlot& slot) {
    if (slot.colorRoutine.Running()) StopCoroutine(slot.colorRoutine);
    slot.colorRoutine.Reset();
}

void HeadBar::SetBulletCount(int32_t count) {
    engine::RectTransform* const row = bullet.get();
    if (!row) return;
    const auto setting = GameSetting::instance();
    if (setting) count = std::min(count, setting->maxBulletCount);
    count = std::max(count, 0);
    if (static_cast<size_t>(count) == slots_.size()) return;
    for (BulletSlot& slot : slots_) StopColorRoutine(slot);
    slots_.clear();
    for (int32_t i = row->childCount() - 1; i >= 0; --i) engine::Destroy(row->GetChild(i)->gameObject());
    const engine::Template* const pip = bulletSlot.get();
    if (!pip) return;
    slots_.reserve(static_cast<size_t>(count));
    const float step = width / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        engine::GameObject* const made = engine::Instantiate(*pip, row, false);
        BulletSlot slot;
        slot.go = made;
        slot.toggle = made->GetComponent<engine::Toggle>();
        slot.mark = MarkOf(*made);
        slot.animator = made->GetComponent<engine::Animator>();
        slot.rect = made->GetComponent<engine::RectTransform>();
        if (engine::RectTransform* rect = slot.rect.get()) {
            rect->SetSizeDelta(engine::Vector2(bulletSlotSize, bulletSlotSize));
            rect->SetLocalPosition(
                engine::Vector3(step * (static_cast<float>(i) + 0.5f) - width / 2.0f, 0.0f, 0.0f));
            rect->SetLocalScale(engine::Vector3::one);
        }
        if (engine::Toggle* toggle = slot.toggle.get()) toggle->SetIsOnWithoutNotify(false);
        slots_.push_back(std::move(slot));
    }
}

void HeadBar::UpdateBullets(bool animated) {
    MonsterController* const actor = controller_.get();
    if (!actor) return;
    const size_t loaded = actor->bullets.size();
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        BulletSlot& slot = slots_[i];
        engine::Toggle* const toggle = slot.toggle.get();
        if (toggle) toggle->SetIsOnWithoutNotify(i < loaded);
        if (i >= loaded) {
            slot.displayingColor = -1;
            StopColorRoutine(slot);
            continue;
        }
        // The leftmost pip is the last shot loaded.
        slot.colors.clear();
        for (const auto& effect : actor->bullets[loaded - 1 - i])
            if (effect && effect->key &&
                std::find(slot.colors.begin(), slot.colors.end(), effect->color) == slot.colors.end())
                slot.colors.push_back(effect->color);
        engine::Graphic* const graphic = toggle ? toggle->graphic() : nullptr;
        if (graphic) graphic->SetColor(slot.colors.empty() ? engine::Color::gray : slot.colors.front());
        if (slot.colors.size() >= 2) {
            slot.displayingColor = 0;
            if (!slot.colorRoutine.Running() && isActiveAndEnabled()) slot.colorRoutine = StartCoroutine(DoChangeColor(i));
        } else {
            slot.displayingColor = -1;
            StopColorRoutine(slot);
        }
        if (animated)
            if (engine::Animator* anim = slot.animator.get()) anim->SetTrigger(LoadTrigger(count));
    }
    ShowCount(bulletExceed.get(), bulletExceedNum.get(), actor->exceedBullets);
    ShowCount(bulletStored.get(), bulletStoredNum.get(), actor->storedBullets);
}

// A full cycle of a pip's colours takes one second of game time.
engine::Routine HeadBar::DoChangeColor(size_t index) {
    const auto kOf = [this, index] { return index < slots_.size() ? slots_[index].colors.size() : 0u; };
    co_await engine::WaitForSeconds{1.0f / static_cast<float>(std::max<size_t>(kOf(), 1))};
    for (;;) {
        const size_t k = kOf();
        if (!bullet || k == 0) break;
        BulletSlot& slot = slots_[index];
        if (slot.displayingColor < 0 || static_cast<size_t>(slot.displayingColor) >= k) break;
        slot.displayingColor = static_cast<int32_t>((static_cast<size_t>(slot.displayingColor) + 1) % k);
        if (engine::Toggle* toggle = slot.toggle.get())
            if (engine::Graphic* graphic = toggle->graphic())
                graphic->SetColor(slot.colors[static_cast<size_t>(slot.displayingColor)]);
        co_await engine::WaitForSeconds{1.0f / static_cast<float>(k)};
    }
    if (index < slots_.size()) slots_[index].colorRoutine.Reset();
}

// The ammunition events of one physics step come together here; the last
// one's level counts, so a plain refresh after a load drops the animation.
void HeadBar::FixedUpdate() {
    if (bulletDirtyLevel <= 0) return;
    UpdateBullets(bulletDirtyLevel == 2);
    bulletDirtyLevel = 0;
}

} // namespace game
