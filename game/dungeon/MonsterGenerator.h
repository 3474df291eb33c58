#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/LotterySelectType.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"

namespace engine {
class GameObject;
class SeededRandom;
class Template;
} // namespace engine

namespace game {

class Monster;
class MonsterController;
class Room;
class SummonInfo;
namespace Settings {
class SkillSetting;
}

// The lottery engine: weighted picks for every lottery of the game, and the
// monster draws that end in a built, idle actor. It keeps no state; every
// draw reads the run (save, player, current floor's generator) and the
// settings.
class MonsterGenerator {
public:
    using Select = MonsterLotterySetting::Select;
    using AbilityEntry = MonsterLotterySetting::AbilitySelect::Ability;
    using LotteryPtr = std::shared_ptr<MonsterLotterySetting>;

    // Bounds the nesting of ability draws.
    static constexpr int32_t MaxNestedTimes = 10;

    MonsterGenerator() = delete;

    // The index picked, or -1. The UseSeed modes draw from `seeded`, or from
    // the current floor's generator when none is given.
    static int RandomSelect(LotterySelectType type, const std::vector<int32_t>& weights,
                            engine::SeededRandom* seeded = nullptr);

    // One monster drawn from the lottery and built; none for no lottery,
    // nothing drawn, or a required skill that could not be drawn. The actor
    // is idle and in no room: placing it is the caller's task.
    static Monster* GenerateMonster(const LotteryPtr& lottery, int32_t floor = 0, int32_t level = 0,
                                    Room* room = nullptr, bool join = false, bool nested = true);

    // A room layout and one of its variants whose connection covers the
    // room's doors; none of either when nothing fits.
    static void GenerateRoom(const std::shared_ptr<RoomLotterySetting>& lottery, bool toLeft, bool toTop, bool toRight,
                             bool toDown, std::shared_ptr<RoomSetting>& room,
                             std::shared_ptr<RoomSetting::Variety>& variety);

    // A new actor from a species template and a recipe.
    static Monster* BuildMonster(const engine::Template* species, const Select& select,
                                 const std::vector<AbilityEntry>* abilities = nullptr,
                                 const AssetRef<Settings::SkillSetting>& skill = nullptr,
                                 const AssetRef<SkillLotterySetting>& skillLottery = nullptr,
                                 int32_t variation = -1, float dmgfOverrided = -1.0f,
                                 const LotteryPtr& lottery = nullptr);
    // An outer recipe on a monster a nested draw made: with `modify` its
    // stats, drops, talk, skill and abilities go on top; in every case the
    // monster is idled and remembers the recipe and the lottery.
    static Monster* ModifyMonster(bool modify, Monster* mon, const Select& select, const LotteryPtr& lottery);

    // A group of monsters: each select of the group lottery makes up to
    // `times` passes, and stops once the list holds more than `total`
    // (a pass and its nested groups are not cut, so callers cut the list).
    // Item names drawn go into `excludedSelectNames` when it is given and keep
    // those items out of later passes. Never none; "not lottery" is logged
    // for a missing lottery.
    static std::vector<Monster*> GenerateMonsters(const std::shared_ptr<LotterySetting>& lottery,
                                                  bool namedSelectFirst,
                                                  std::vector<std::string>* excludedSelectNames,
                                                  int32_t total = std::numeric_limits<int32_t>::max(),
                                                  int32_t floor = 0, int32_t level = 0, Room* room = nullptr);
    // Summons for `summoner` drawn into the current room and finished as summons.
    static std::vector<Monster*> GenerateSummonMonsters(const SummonInfo& info, MonsterController* summoner,
                                                        int32_t total = std::numeric_limits<int32_t>::max(),
                                                        int32_t floor = 0);
    static Monster* GenerateSummonMonster(const SummonInfo& info, MonsterController* summoner, int32_t floor = 0);
    // A drawn monster's stats shaped by a summon recipe; nothing without one.
    static void BuildSummon(Monster* mon, MonsterController* summoner, const SummonInfo& info);

    // A copy of an actor of the source's species with the given rank, side
    // and tree; stats are per-mille offsets of the source's (a player
    // source lends its combined health and damage and the default speeds
    // plus its attack's). None without a source.
    static Monster* GenerateMirrorMonster(Monster* source, MonsterControllerTypes::Type type,
                                          MonsterControllerTypes::Stand stand, bool inheritCurrentHealth,
                                          bool ignoreBullets, bool persist, int32_t health, int32_t damage,
                                          float attackSpeed, float moveSpeed, float duration, int32_t rooms,
                                          const BehaviorTreeRef& behavior);

    // Whether a species template may be drawn for a recipe that joins the player.
    static bool CanDrop(const engine::Template* species);
    // The species template a lottery would give, without building anything.
    static const engine::Template* SelectMonster(const LotteryPtr& lottery);

    // An ability drawn from an ability lottery for the pool flags; the result's
    // ability is none when nothing fits. Drawn settings join `excluded`.
    static AbilityTypes::Info GenerateAbility(const std::shared_ptr<AbilityLotterySetting>& lottery, int32_t dropPool,
                                              std::vector<AssetRef<Settings::AbilitySetting>>* excluded,
                                              const std::string* selectName, bool ignoreSavePool, int32_t nested);
    // A skill drawn from a skill lottery, or none.
    static AssetRef<Settings::SkillSetting> GenerateSkill(const AssetRef<SkillLotterySetting>& lottery);
    // A level curve at a floor, rounded down.
    static int32_t CalculateLevelDefaultAtt(const Curve& curve, int32_t floor);

    // The controller a recipe names by class name (empty: a plain
    // MonsterController), added to the object; none when the name is no
    // controller class.
    static MonsterController* AddController(engine::GameObject* go, const std::string& className);
};

} // namespace game
