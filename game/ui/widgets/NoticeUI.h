#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/Monster.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/SettingRefs.h"

namespace game {

class Ability;

// The toast notice panel (an ability learned, a monster discovered, a task
// done), made from uiSetting.noticeUI on first use. One notice is on screen
// at a time; the others wait in arrival order in a queue that outlives any
// panel. Without a template the notices still queue and show as data.
class NoticeUI : public SingletonComponent<NoticeUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    // One notice: fills the panel when it comes on screen.
    struct Notice {
        std::string title;
        std::string content;
        int32_t quality = 0;
        std::shared_ptr<engine::Sprite> icon;

        virtual ~Notice() = default;
        virtual void Show(NoticeUI& panel) const = 0;
    };
    // Icon shown, frame by quality.
    struct GeneralNotice : Notice {
        void Show(NoticeUI& panel) const override;
    };
    // A monster's silhouette (its icon tinted black), frame by quality.
    struct MonsterNotice : Notice {
        void Show(NoticeUI& panel) const override;
    };
    // A learned ability: its name, description and icon; frame by quality + 1.
    struct AbilityNotice : Notice {
        void Show(NoticeUI& panel) const override;
    };
    // A task done: a monster icon in the colour of its hue, saturation and
    // value triple, or an ability icon.
    struct TaskNotice : Notice {
        std::shared_ptr<engine::Sprite> monIcon;
        std::shared_ptr<engine::Sprite> absIcon;
        float h = 0.0f, s = 0.0f, v = 0.0f;
        void Show(NoticeUI& panel) const override;
    };

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> contentLabel;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> monIcon;
    engine::Ref<engine::Image> quality;
    std::vector<SpriteRef> qualitySprites;
    engine::Ref<engine::Animator> animator;
    // The panel's button: closes the notice on screen.
    engine::Ref<engine::Button> button;

    // A general notice.
    static void Show(const std::string& title, const std::string& content, int32_t quality,
                     std::shared_ptr<engine::Sprite> icon);
    static void ShowMonster(const std::string& title, const std::string& content, int32_t quality,
                            std::shared_ptr<engine::Sprite> icon);
    // A learned ability: its localized name, description, icon and quality.
    static void ShowAbility(Ability* ability);
    // A task of a species: its title and description keys, its icon in the
    // colour of the hue, saturation and value triple.
    static void ShowTask(const Monster::Start::Task& task, float h, float s, float v);
    // A task that unlocks an ability: the ability's name and icon.
    static void ShowTask(const Settings::AbilitySetting::UnlockAbilityTask& task);
    static void ShowNotice(std::unique_ptr<Notice> notice);

    // The notice on screen, or none.
    static const Notice* Current() { return Showing().get(); }
    // The end of the notice's animation: the next waiting notice comes on.
    static void Next();
    // On screen and waiting.
    static size_t Count() { return (Showing() ? 1u : 0u) + Queue().size(); }
    static void Clear();

    // The panel's button: trigger "hide" and sound 11 (at once without an animation).
    void OnClick();
    // The animation's end event.
    void Hide() { Next(); }

    // Puts the frame of index q (clamped to the frames there are).
    void SetQuality(int32_t q);

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("title", titleLabel);
        v("content", contentLabel);
        v("icon", icon);
        v("monIcon", monIcon);
        v("quality", quality);
        v("qualitySprites", qualitySprites);
        v("animator", animator);
        v("button", button);
    }

private:
    static std::unique_ptr<Notice>& Showing();
    static std::deque<std::unique_ptr<Notice>>& Queue();
    static NoticeUI* Panel();
    static void ShowNow(std::unique_ptr<Notice> notice);
    void SetTexts(const Notice& notice);
    bool wired_ = false;
};

} // namespace game
