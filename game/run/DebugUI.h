#pragma once
#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"
#include "game/data/GameData.h"

namespace engine {
class InputField;
} // namespace engine

namespace game {

// The developer panel: a battle settled at a chosen level and floor, and the
// data shortcuts.
class DebugUI : public SingletonComponent<DebugUI> {
public:
    engine::Ref<engine::InputField> battleInputLevel;
    engine::Ref<engine::InputField> battleInputFloor;
    engine::Ref<engine::InputField> battleInputEggUp;
    engine::Ref<engine::InputField> hatcheryInputId;
    engine::Ref<engine::InputField> batcheryInputInd;
    engine::Ref<engine::InputField> feedbackInputAnswer;

    static void Show();
    void Hide();
    // A field that does not hold a whole number leaves the panel as it is.
    void OnBattleClick();
    void OnHatcheryClick();
    void OnRefreshDailyClick();
    void OnCheckFeedbackClick();
    // The run save the last battle request produced (settling it joins with the data rules).
    std::shared_ptr<GameData::Save> battleSave;

    template <class V>
    void Fields(V& v) {
        v("battleInputLevel", battleInputLevel);
        v("battleInputFloor", battleInputFloor);
        v("battleInputEggUp", battleInputEggUp);
        v("hatcheryInputId", hatcheryInputId);
        v("batcheryInputInd", batcheryInputInd);
        v("feedbackInputAnswer", feedbackInputAnswer);
    }
};

} // namespace game
