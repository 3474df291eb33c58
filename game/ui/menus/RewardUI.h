#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"
#include "game/data/ConfigDataTypes.h"
#include "game/data/MonsterData.h"
#include "game/settings/PlayerControllerTypes.h"
#include "game/settings/SettingRefs.h"

namespace game {

// The popup that announces what the player has just received, one card at a
// time in the order they were announced: the others wait in a queue that
// outlives scenes, and while a run or a wheel spin is on (ForceEnqueue)
// every card waits until a screen releases them (Dequeue). Made from
// uiSetting.rewardUI on first use; without a template the cards still queue
// and show as data.
class RewardUI : public SingletonComponent<RewardUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    // One card: fills the popup when it comes on.
    struct Reward {
        virtual ~Reward() = default;
        virtual void Show(RewardUI& popup) const = 0;
        // False for a card with nothing to show, which the popup passes over.
        virtual bool Showable() const { return true; }
        // What the card says, in one line (for logs and the pilot's report).
        virtual std::string Describe() const = 0;
    };
    struct MedalReward : Reward {
        int32_t count = 0;
        std::string reason;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct GeneReward : Reward {
        int32_t count = 0;
        std::string reason;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct ElementReward : Reward {
        ConfigDataTypes::LabFilterType type = ConfigDataTypes::LabFilterType::All;
        int32_t count = 0;
        std::string reason;
        // Only an element the settings list.
        bool Showable() const override;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct MonsterReward : Reward {
        MonsterData::Monster monster;
        std::string text;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct FunctionReward : Reward {
        std::string title;
        std::string name;
        std::string text;
        std::shared_ptr<engine::Sprite> icon;
        std::string textIconText;
        std::string textIconSubText;
        int32_t quality = 0;
        std::shared_ptr<engine::Material> material;
        engine::Color color = engine::Color::white;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct BestScoreReward : Reward {
        std::string title;
        std::string name;
        int32_t score = 0;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct BlessReward : Reward {
        int32_t monsterIdx = 0;  // species id, from 1
        int32_t count = 1;
        std::optional<std::string> reason;  // none keeps the reason line as it was
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct PropertyReward : Reward {
        PlayerControllerTypes::PropertyType property = PlayerControllerTypes::PropertyType::Health;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };
    struct HeartReward : Reward {
        MonsterData::Monster monster;
        std::string info;
        void Show(RewardUI& popup) const override;
        std::string Describe() const override;
    };

    struct MonInfo {
        struct MonAtt {
            engine::Ref<engine::Slider> percent;
            engine::Ref<engine::Text> value;
            engine::Ref<engine::Text> grow;

            template <class V>
            void Fields(V& v) {
                v("percent", percent);
                v("value", value);
                v("grow", grow);
            }
        };
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::LocalizedText> name;
        engine::Ref<engine::Image> monIcon;
        engine::Ref<engine::Image> heart;
        MonAtt health, attack, speed, trade;
        engine::Ref<engine::Image> abIcon;
        engine::Ref<engine::Image> abQua;
        engine::Ref<engine::LocalizedText> abName;
        engine::Ref<engine::Text> abDes;
        engine::Ref<engine::Image> rarity;  // holder of the rarity mark
        engine::Ref<engine::Image> type;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("name", name);
            v("monIcon", monIcon);
            v("heart", heart);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("abIcon", abIcon);
            v("abQua", abQua);
            v("abName", abName);
            v("abDes", abDes);
            v("rarity", rarity);
            v("type", type);
        }
    };
    struct BlessInfo {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> monIcon;
        engine::Ref<engine::Text> numText;

        template <class V>
        void Fields(V& v) {
            v("root", root);
            v("monIcon", monIcon);
            v("numText", numText);
        }
    };

    // While true, cards wait in the queue instead of opening at once.
    static inline bool ForceEnqueue = false;
    static inline std::deque<std::shared_ptr<Reward>> queue;

    engine::Ref<engine::LocalizedText> title;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> textIcon;  // a text in place of the icon
    engine::Ref<engine::Text> textIconText;
    engine::Ref<engine::Text> textIconSubText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::GameObject> center;  // the name banner
    engine::Ref<engine::GameObject> bottom;
    engine::Ref<engine::Text> name;
    engine::Ref<engine::Image> nameFrame;
    engine::Ref<engine::LocalizedText> text;  // the reason line
    std::vector<SpriteRef> growsSprites;
    std::vector<SpriteRef> lightsSprites;
    std::vector<engine::Ref<engine::Image>> grows;
    std::vector<engine::Ref<engine::Image>> lights;
    MonInfo monInfo;
    BlessInfo blessInfo;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Animator> animator;
    AssetRef<engine::AudioClip> rewardSound;
    engine::Ref<engine::Button> closeButton;  // the popup's close control

    // --- the builders: each makes its card and hands it to ShowReward ---
    static void ShowMedal(int32_t count, const std::string& reason);
    static void ShowGene(int32_t count, const std::string& reason);
    static void ShowElement(ConfigDataTypes::LabFilterType type, int32_t count, const std::string& reason);
    static void ShowMonster(const MonsterData::Monster& monster, const std::string& text);
    static void ShowFunction(const std::string& title, const std::string& name, const std::string& text,
                             int32_t quality, const std::shared_ptr<engine::Sprite>& icon,
                             const std::string& textIconText, const std::string& textIconSubText);
    static void ShowBestScore(const std::string& title, const std::string& name, int32_t score);
    static void ShowBless(int32_t monIdx, int32_t count, std::optional<std::string> reason);
    static void ShowProperty(PlayerControllerTypes::PropertyType property);
    static void ShowHeart(const MonsterData::Monster& monster, const std::string& info);

    // Shows the card now, or queues it while one shows or cards are held.
    static void ShowReward(std::shared_ptr<Reward> reward);
    // Shows the oldest queued card when the popup is free.
    static void Dequeue();
    // The card on show, or none while the popup is hidden.
    static const Reward* Current() { return showing_.get(); }
    // Forgets the card on show and every waiting one (a forced shut-down, tests).
    static void Clear();

    // The close control: hides the popup, sound 11, the next card.
    void Hide();
    // The hide animation's end.
    void Hidden();
    // The card's reveal (from its animation): its sound, else sound 28.
    void OnReward();
    // Lights and grows at quality i (clamped to the sprites there are).
    void SetLights(int32_t i);

    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("icon", icon);
        v("textIcon", textIcon);
        v("textIconText", textIconText);
        v("textIconSubText", textIconSubText);
        v("scoreText", scoreText);
        v("center", center);
        v("bottom", bottom);
        v("name", name);
        v("nameFrame", nameFrame);
        v("text", text);
        v("growsSprites", growsSprites);
        v("lightsSprites", lightsSprites);
        v("grows", grows);
        v("lights", lights);
        v("monInfo", monInfo);
        v("blessInfo", blessInfo);
        v("canvas", canvas);
        v("animator", animator);
        v("rewardSound", rewardSound);
        v("closeButton", closeButton);
    }

private:
    static RewardUI* Popup();
    static void ShowNow(RewardUI& popup, std::shared_ptr<Reward> reward);
    void Reset();
    void ShowResource(const std::string& label, const std::shared_ptr<engine::Sprite>& sprite, int32_t quality,
                      const std::string& reason);
    void SetName(const std::string& value);
    void ShowReason(const std::string& reason);
    void ShowIcon(const std::shared_ptr<engine::Sprite>& sprite, float scale);
    void Fire(const char* trigger, bool sound);
    bool ownsObject() const;

    static inline std::shared_ptr<Reward> showing_;
    bool wired_ = false;
};

} // namespace game
