#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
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
class RoomSetting;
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
    // Bounds the redirects of monster, group, skill and room lotteries, so
    // that authored data whose lotteries lead back to themselves ends with
    // an error instead of drawing forever.
    static constexpr int32_t MaxRedirectDepth = 32;

    MonsterGenerator() = delete;

    // The index picked, or -1. The UseSeed modes draw from `seeded`, or from
    // the current floor's generator when none is given.
    static int RandomSelect(LotterySelectType type, const std::vector<int32_t>& weights,
                            engine::SeededRandom* seeded = nullptr);

    // What a monster draw settles before anything is built: the species
    // template and recipe with the abilities, skill and variation drawn for
    // it, and the outer recipes of the redirects that led there, innermost
    // first. Building it gives the monster GenerateMonster returns.
    struct MonsterDraw {
        struct Outer {
            bool modify = false;
            const Select* select = nullptr;
            LotteryPtr lottery;
        };
        const engine::Template* species = nullptr;  // none: nothing to build
        const Select* select = nullptr;
        std::vector<AbilityEntry> abilities;
        AssetRef<Settings::SkillSetting> skill;
        AssetRef<SkillLotterySetting> skillLottery;
        int32_t variation = -1;
        float damageFactor = -1.0f;
        LotteryPtr lottery;
        std::vector<Outer> outer;
        void Clear();
    };
    // The draw of GenerateMonster without building: every random draw it
    // takes, in the same order. False when nothing is to be built.
    static bool DrawMonster(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room, bool join,
                            bool nested, MonsterDraw& draw);
    // Builds a settled draw: the monster, then each outer recipe on it.
    static Monster* BuildDrawn(const MonsterDraw& draw);

    // One monster drawn from the lottery and built; none for no lottery,
    // nothing drawn, or a required skill that could not be drawn. The actor
    // is idle and in no room: placing it is the caller's task.
    static Monster* GenerateMonster(const LotteryPtr& lottery, int32_t floor = 0, int32_t level = 0,
                                    Room* room = nullptr, bool join = false, bool nested = true);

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

    // --- skills and abilities (MonsterGeneratorAbilities.cpp) ---
    // An ability drawn from an ability lottery for the pool flags; the result's
    // ability is none when nothing fits. Drawn settings join `excluded`; when
    // every fitting one is excluded, the list is emptied and the draw repeats.
    static AbilityTypes::Info GenerateAbility(const std::shared_ptr<AbilityLotterySetting>& lottery, int32_t dropPool,
                                              std::vector<AssetRef<Settings::AbilitySetting>>* excluded,
                                              const std::string* selectName, bool ignoreSavePool, int32_t nested);
    using ExcludedAbilities = std::vector<AssetRef<Settings::AbilitySetting>>;
    static bool ValidateAbility(const Settings::AbilitySetting* setting, int32_t dropPool,
                                const ExcludedAbilities* excluded, bool ignoreSavePool, bool ensureIsNew);
    static bool ValidateAbilitySelect(const AbilityLotterySetting::Select& select, int32_t dropPool,
                                      const ExcludedAbilities* excluded, bool ignoreSavePool, int32_t nested);
    static bool ValidateAbilitySelectItem(const AbilityLotterySetting::Select::Item& item, int32_t dropPool,
                                          const ExcludedAbilities* excluded, bool ignoreSavePool, int32_t nested);
    static bool ValidateAbilityLottery(const AbilityLotterySetting* lottery, int32_t dropPool,
                                       const ExcludedAbilities* excluded, bool ignoreSavePool, int32_t nested);
    // A skill drawn from a skill lottery, or none; teaching items give a
    // fresh copy of the special teaching skill.
    static AssetRef<Settings::SkillSetting> GenerateSkill(const AssetRef<SkillLotterySetting>& lottery);
    // The skill exists and is not lying dropped in the run.
    static bool CanDrop(const Settings::SkillSetting* skill);
    static void AddDrop(const AssetRef<Settings::SkillSetting>& skill);
    static void DelDrop(const AssetRef<Settings::SkillSetting>& skill);

    // --- rooms (MonsterGeneratorRooms.cpp) ---
    // A layout and its variant for a cell with these doors; both outputs stay
    // as they were when nothing fits.
    static void GenerateRoom(const std::shared_ptr<RoomLotterySetting>& lottery, bool toLeft, bool toTop,
                             bool toRight, bool toDown, std::shared_ptr<RoomSetting>& room,
                             std::shared_ptr<RoomSetting::Variety>& variety);

    // --- curves, grow points and the developer checks (MonsterGeneratorAttributes.cpp) ---
    // A level curve at a floor, rounded down.
    static int32_t CalculateLevelDefaultAtt(const Curve& curve, int32_t floor);
    // Spreads the settings' grow points (or count) over the four attributes so
    // that none holds more than half of them, rounded up; the points placed.
    static int32_t GenerateGrowAttribute(int32_t& health, int32_t& attack, int32_t& speed, int32_t& trade);
    static int32_t GenerateGrowAttribute(int32_t count, int32_t& health, int32_t& attack, int32_t& speed,
                                         int32_t& trade);
    // A normal sample from two uniform draws (Box-Muller) with mean e and
    // variance d; none when it cannot be computed.
    static std::optional<double> GetZTFB(double a, double b, double e, double d);
    static double GetE(const std::vector<double>& samples);
    static double GetD(const std::vector<double>& samples);
    // The developer's check of the normal samples, logged.
    static void Main();

    // The controller a recipe names by class name (empty: a plain
    // MonsterController), added to the object; none when the name is no
    // controller class.
    static MonsterController* AddController(engine::GameObject* go, const std::string& className);

private:
    // Counts nested draws of one kind; refuses past MaxRedirectDepth with an error.
    class Depth {
    public:
        Depth(int32_t& counter, const char* kind, const engine::Asset* lottery);
        ~Depth();
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        bool ok() const { return ok_; }

    private:
        int32_t& counter_;
        bool ok_ = true;
    };
    static bool DrawMonsterAt(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room, bool join,
                              bool nested, MonsterDraw& draw);
    // Per thread: a draw on a worker never counts against the main thread's.
    static inline thread_local int32_t monsterDepth_ = 0;
    static inline thread_local int32_t skillDepth_ = 0;
};

} // namespace game
