#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

namespace game {

// The shared reward popup. Least form: the queue of cards the run hands it;
// the popup that shows them comes with the menus.
class RewardUI {
public:
    // One function reward card.
    struct Card {
        std::string title;
        std::string name;
        std::string text;
        int32_t quality = 0;
        std::shared_ptr<engine::Sprite> icon;
        std::string textIconText;
        std::string textIconSubText;
    };

    // While true, rewards wait in the queue instead of opening at once.
    static inline bool ForceEnqueue = false;
    static inline std::vector<Card> queue;

    static void ShowFunction(const std::string& title, const std::string& name, const std::string& text,
                             int32_t quality, const std::shared_ptr<engine::Sprite>& icon,
                             const std::string& textIconText, const std::string& textIconSubText) {
        queue.push_back({title, name, text, quality, icon, textIconText, textIconSubText});
    }
};

} // namespace game
