#pragma once
#include "engine/io/Asset.h"
#include "game/settings/GameModel.h"

namespace game {

// The data manager's authored configuration at "Settings/DataManager": the
// records it publishes through the model registry when it wakes.
class DataManagerSetting : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "Settings/DataManager";

    DailyTaskSetting dailyTaskSetting;
    MonsterBlessSetting monsterBlessSetting;
    SevenDaySignInSetting sevenDaySignInSetting;
    TurntableGameSetting turntableGameSetting;

    template <class V>
    void Fields(V& v) {
        v("dailyTaskSetting", dailyTaskSetting);
        v("monsterBlessSetting", monsterBlessSetting);
        v("sevenDaySignInSetting", sevenDaySignInSetting);
        v("turntableGameSetting", turntableGameSetting);
    }
};

} // namespace game
