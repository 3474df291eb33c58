/*
 * Shows toast notices one after another on a single shared panel. Each public Show call turns its
 * arguments into a Notice of the matching kind and hands it to ShowNotice, which puts it on screen
 * through ShowNow or, while another is showing, at the back of the queue. A click fires the hide
 * animation, whose end event leads to Next; Next drops the current notice and brings on the front
 * of the queue. The current notice and the queue are static, so they belong to no panel.
 */
#include "game/ui/widgets/NoticeUI.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "game/abilities/Ability.h"
#include "game/player/PlayerController.h"
#include "game/run/Language.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {

void ShowImage(engine::Image* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

} // namespace

// The reference lets ShowNow and Next replace the notice itself; a non-null value here is what
// makes ShowNotice queue a new arrival.
std::unique_ptr<NoticeUI::Notice>& NoticeUI::Showing() {
    static std::unique_ptr<Notice> showing;
    return showing;
}

std::deque<std::unique_ptr<NoticeUI::Notice>>& NoticeUI::Queue() {
    static std::deque<std::unique_ptr<Notice>> queue;
    return queue;
}

void NoticeUI::SetTexts(const Notice& notice) {
    if (engine::Text* t = titleLabel.get()) t->SetText(notice.title);
    if (engine::Text* t = contentLabel.get()) t->SetText(notice.content);
}

// With four sprites, q 7 takes frame 3 and q -1 takes frame 0. The empty check must come first:
// without sprites, last would be -1, and std::clamp needs a lower bound no greater than the upper
// one.
void NoticeUI::SetQuality(int32_t q) {
    engine::Image* frame = quality.get();
    if (!frame || qualitySprites.empty()) return;
    const auto last = static_cast<int32_t>(qualitySprites.size()) - 1;
    frame->SetSprite(qualitySprites[static_cast<size_t>(std::clamp(q, 0, last))]);
}

// Each kind sets the visibility of both icons, because the panel still carries what the previous
// notice left on it.
void NoticeUI::GeneralNotice::Show(NoticeUI& panel) const {
    ShowImage(panel.monIcon.get(), false);
    ShowImage(panel.icon.get(), true);
    panel.SetTexts(*this);
    if (engine::Image* i = panel.icon.get()) i->SetSprite(icon);
    panel.SetQuality(quality);
}

void NoticeUI::MonsterNotice::Show(NoticeUI& panel) const {
    ShowImage(panel.icon.get(), false);
    ShowImage(panel.monIcon.get(), true);
    panel.SetTexts(*this);
    if (engine::Image* i = panel.monIcon.get()) {
        i->SetSprite(icon);
        // TaskNotice tints this same image, so the colour is set at each show.
        i->SetColor(engine::Color::black);
    }
    panel.SetQuality(quality);
}

void NoticeUI::AbilityNotice::Show(NoticeUI& panel) const {
    ShowImage(panel.monIcon.get(), false);
    ShowImage(panel.icon.get(), true);
    panel.SetTexts(*this);
    if (engine::Image* i = panel.icon.get()) i->SetSprite(icon);
    // Ability quality 0 takes frame 1; SetQuality's clamp keeps the highest quality within the
    // sprites there are.
    panel.SetQuality(quality + 1);
}

// Both icons are hidden first because either sprite may be null; each image comes back only with a
// sprite to put in it.
void NoticeUI::TaskNotice::Show(NoticeUI& panel) const {
    ShowImage(panel.icon.get(), false);
    ShowImage(panel.monIcon.get(), false);
    panel.SetTexts(*this);
    if (absIcon) {
        ShowImage(panel.icon.get(), true);
        if (engine::Image* i = panel.icon.get()) i->SetSprite(absIcon);
    }
    if (monIcon) {
        ShowImage(panel.monIcon.get(), true);
        if (engine::Image* i = panel.monIcon.get()) {
            i->SetSprite(monIcon);
            i->SetColor(engine::Color(h, s, v, 1.0f));
        }
    }
    panel.SetQuality(quality);
}

namespace {

// A notice of kind T with the texts, quality and icon every kind shows.
template <class T>
std::unique_ptr<T> MakeNotice(std::string title, std::string content, int32_t quality,
                              std::shared_ptr<engine::Sprite> icon) {
    auto notice = std::make_unique<T>();
    notice->title = std::move(title);
    notice->content = std::move(content);
    notice->quality = quality;
    notice->icon = std::move(icon);
    return notice;
}

} // namespace

void NoticeUI::Show(const std::string& title, const std::string& content, int32_t quality,
                    std::shared_ptr<engine::Sprite> icon) {
    ShowNotice(MakeNotice<GeneralNotice>(title, content, quality, std::move(icon)));
}

void NoticeUI::ShowMonster(const std::string& title, const std::string& content, int32_t quality,
                           std::shared_ptr<engine::Sprite> icon) {
    ShowNotice(MakeNotice<MonsterNotice>(title, content, quality, std::move(icon)));
}

// The texts are taken when the ability is learned, so a later change of the
// ability does not rewrite a notice already waiting.
void NoticeUI::ShowAbility(Ability* ability) {
    const Settings::AbilitySetting* setting = ability ? ability->setting.get() : nullptr;
    if (!setting) return;
    // The cast gives null when the source is not a player, and the description is then built with
    // a null player.
    auto* player = dynamic_cast<PlayerController*>(ability->source.get());
    ShowNotice(MakeNotice<AbilityNotice>(Language::Localize(setting->name),
                                         Ability::MakeAbilityDescription(setting, ability->quality, player, ability),
                                         static_cast<int32_t>(ability->quality), setting->icon.shared()));
}

namespace {

// If the key localizes to Wolf and 100049 to Done, the result is [Wolf]Done; an empty key gives
// Done alone.
std::string TaskTitle(const std::string& titleKey) {
    const std::string done = Language::Localize("100049");
    if (titleKey.empty()) return done;
    std::string title(1, '[');
    title.append(Language::Localize(titleKey)).append(1, ']').append(done);
    return title;
}

} // namespace

void NoticeUI::ShowTask(const Monster::Start::Task& task, float h, float s, float v) {
    auto notice = std::make_unique<TaskNotice>();
    notice->title = TaskTitle(task.title);
    notice->content = Language::Localize(task.description);
    notice->monIcon = task.icon.shared();
    notice->h = h;
    notice->s = s;
    notice->v = v;
    ShowNotice(std::move(notice));
}

void NoticeUI::ShowTask(const Settings::AbilitySetting::UnlockAbilityTask& task) {
    // Without an ability the title is the done text alone and absIcon stays null, so neither image
    // is shown.
    const Settings::AbilitySetting* ability = task.ability.get();
    auto notice = std::make_unique<TaskNotice>();
    notice->title = TaskTitle(ability ? ability->name : std::string());
    notice->content = Language::Localize(task.description);
    notice->absIcon = ability ? ability->icon.shared() : nullptr;
    ShowNotice(std::move(notice));
}

NoticeUI* NoticeUI::Panel() {
    if (NoticeUI* live = instance()) return live;
    return MakeScreen<NoticeUI>(&GameSetting::UISetting::noticeUI, "noticeUI", "NoticeUI", [](const NoticeUI& panel) {
        return std::vector<std::pair<const char*, bool>>{{"title", panel.titleLabel.get() != nullptr},
                                                         {"content", panel.contentLabel.get() != nullptr}};
    });
}

void NoticeUI::ShowNotice(std::unique_ptr<Notice> notice) {
    if (!notice) return;
    // Called for its effect: ShowNow looks the panel up through instance() and does not make one.
    Panel();
    if (Showing()) {
        Queue().push_back(std::move(notice));
        return;
    }
    ShowNow(std::move(notice));
}

void NoticeUI::ShowNow(std::unique_ptr<Notice> notice) {
    // Recorded before the panel is looked up, so without a panel Current and Count still see the
    // notice and Next can move on from it.
    Showing() = std::move(notice);
    NoticeUI* panel = instance();
    if (!panel) return;
    if (!panel->wired_) {
        // The flag belongs to the panel, so a new panel gets its own listener and a reused one
        // does not run OnClick twice for a click.
        panel->wired_ = true;
        if (engine::Button* b = panel->button.get()) b->onClick.AddListener(panel, &NoticeUI::OnClick);
    }
    // Filled before it is activated, so the panel does not come up with the previous notice's
    // content.
    Showing()->Show(*panel);
    panel->gameObject()->SetActive(true);
    FireTrigger(panel->animator.get(), "show");
}

void NoticeUI::Next() {
    // With nothing showing, an end event has no notice to finish and changes nothing.
    if (!Showing()) return;
    Showing().reset();
    if (NoticeUI* panel = instance()) panel->gameObject()->SetActive(false);
    if (Queue().empty()) return;
    // Taken out before pop_front, which destroys the front element.
    std::unique_ptr<Notice> next = std::move(Queue().front());
    Queue().pop_front();
    ShowNow(std::move(next));
}

void NoticeUI::Clear() {
    Queue().clear();
    Showing().reset();
}

void NoticeUI::OnClick() {
    PlayUISound(11);
    // A false result means no hide animation will send the end event, so the queue is advanced
    // here.
    if (!FireTrigger(animator.get(), "hide")) Next();
}

ENGINE_MESSAGES(NoticeUI, engine::Component, ENGINE_RECEIVER(NoticeUI, "Hide", Hide))
ENGINE_REGISTER_COMPONENT(NoticeUI)

} // namespace game
