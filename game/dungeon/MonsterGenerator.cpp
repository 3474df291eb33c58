/*
 * Draws monsters from weighted lotteries, alone, in groups or as summons, and turns the results
 * into actors. A draw first fills a MonsterDraw by following redirects from lottery to lottery,
 * and only a finished draw is built, with the recipes passed on the way applied afterwards. Picks
 * go through RandomSelect, which takes its numbers from the plain random source, a given generator
 * or the current floor's generator. Since seeded picks consume that generator in sequence, the
 * order of the picks is part of the result. A shared depth counter stops monster and group
 * lotteries that lead back to themselves.
 */
#include "game/dungeon/MonsterGenerator.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGeneratorRun.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/settings/SummonInfo.h"

namespace game {

namespace {

using Stand = MonsterControllerTypes::Stand;
using draws::Candidates;
using draws::ClampIndex;

// Returns a reference, so the case without a save needs a static empty list that outlives the
// call.
const std::vector<int32_t>& ForceVariations() {
    static const std::vector<int32_t> none;
    const GameData::Save* save = draws::RunSave();
    return save ? save->forceVariations : none;
}

// No room or an empty bonus name counts as 0, so callers can add the result unconditionally.
int32_t RoomBonus(const Room* room, const std::string& name) {
    return room && !name.empty() ? room->GetBonus(name) : 0;
}

// Like RoomBonus, gives 0 when there is no name or no player to ask.
int32_t PlayerTagSum(const std::string& name) {
    if (name.empty()) return 0;
    MonsterController* player = draws::RunPlayer();
    return player ? player->GetAbilityTagSum(name, false) : 0;
}

// A redirect's chance: its own, raised by the player's tags, the room's
// bonus, the new-ability chance once discovery is configured, and the run's
// global tags.
int32_t ProbabilityLotteryChance(const MonsterLotterySetting::Select::ProbabilityLottery& p, const Room* room) {
    // Summed in 64 bits and clamped at the end, so large bonuses cannot wrap: 2147483600 plus a
    // bonus of 100 comes out as 2147483647, not as a negative chance.
    int64_t chance = p.probability;
    chance += PlayerTagSum(p.tagBonusName);
    chance += RoomBonus(room, p.roomBonusName);
    const GameManager* run = draws::Run();
    const GameData::Save* save = draws::RunSave();
    if (save && save->newAbDisProb > 0 && !p.discoverBonusName.empty() && run->HasGlobalTag(p.discoverBonusName))
        chance += save->newAbDisProb;
    if (run && !p.runConfigBonusName.empty()) chance += run->GetGlobalTagSum(p.runConfigBonusName);
    return static_cast<int32_t>(std::clamp<int64_t>(chance, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The colour variations a species template declares: for each, whether it
// brings a shot of its own. Read from the template's description, since the
// draw must know them before anything is built.
std::vector<bool> TemplateVariations(const engine::Template& species) {
    // The length of the result matters as much as its values: the draw skips any variation number
    // at or beyond it. A template without a model component or a variations array therefore allows
    // none. A list of an object with a bullet, an object without one and a null gives true, false,
    // false.
    std::vector<bool> variations;
    const engine::JsonValue* model = SpeciesComponent(species);
    if (!model) return variations;
    const auto list = model->find("variations");
    if (list == model->end() || !list->is_array()) return variations;
    for (const engine::JsonValue& v : *list) {
        const auto bullet = v.is_object() ? v.find("bullet") : v.end();
        variations.push_back(v.is_object() && bullet != v.end() && !bullet->is_null());
    }
    return variations;
}

// Weights keep the order of the entries, so a picked index can be used on the entries directly.
// Clearing first lets one vector serve several draws.
template <class Entries>
void WeightsOf(const Entries& entries, std::vector<int32_t>& weights) {
    weights.clear();
    for (const auto& e : entries) weights.push_back(e.probability);
}

// Gives log messages something to print even for a null lottery or one without a resource path.
std::string NameOf(const engine::Asset* lottery) {
    if (!lottery) return "(none)";
    return lottery->resourcePath().empty() ? "(made in code)" : lottery->resourcePath();
}

} // namespace

// --- nesting guard ---

MonsterGenerator::Depth::Depth(int32_t& counter, const char* kind, const engine::Asset* lottery) : counter_(counter) {
    // A refused guard must not touch the counter: ok_ goes false here, and the destructor then
    // skips its decrement. Otherwise the count would drop below the number of draws really open.
    if (counter_ >= MaxRedirectDepth) {
        ok_ = false;
        engine::Log::Error(std::string(kind) + " lottery nested too deep (a lottery that leads back to itself?): " +
                           NameOf(lottery));
        return;
    }
    ++counter_;
}

MonsterGenerator::Depth::~Depth() {
    // Runs on every way out of the guarded function, so early returns need no bookkeeping of their
    // own.
    if (ok_) --counter_;
}

// --- weighted pick ---

int MonsterGenerator::RandomSelect(LotterySelectType type, const std::vector<int32_t>& weights,
                                   engine::SeededRandom* seeded) {
    // The type decides first: a mode that does not use the seed ignores the seeded argument even
    // when one is given.
    const std::span<const int32_t> span(weights.data(), weights.size());
    if (!UsesSeed(type))
        return LotteryPick(type, span, [](int min, int max) { return engine::Random::Range(min, max); });
    if (seeded) return LotteryPick(type, span, [seeded](int min, int max) { return seeded->Next(min, max); });
    // An empty list is answered before the floor's generator is fetched, so it neither needs that
    // generator nor consumes a number from it.
    if (weights.empty()) return -1;
    // The local shared pointer keeps the generator alive for the whole pick, as the lambda only
    // holds a reference to it.
    const std::shared_ptr<engine::SeededRandom> floorRandom = draws::CurrentRandom();
    return LotteryPick(type, span, [&floorRandom](int min, int max) { return floorRandom->Next(min, max); });
}

// --- monster draws ---

void MonsterGenerator::MonsterDraw::Clear() {
    // Brings the draw back to "nothing drawn", where -1 stands for no variation and no damage
    // override. DrawMonster calls this first, so one MonsterDraw can be used again without recipes
    // of an earlier draw staying in outer.
    species = nullptr;
    select = nullptr;
    abilities.clear();
    skill.reset();
    skillLottery.reset();
    variation = -1;
    damageFactor = -1.0f;
    lottery.reset();
    outer.clear();
}

// Drawing and building are separate steps: when the draw fails, no actor has been created that
// would need to be removed.
Monster* MonsterGenerator::GenerateMonster(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room,
                                           bool join, bool nested) {
    MonsterDraw draw;
    if (!DrawMonster(lottery, floor, level, room, join, nested, draw)) return nullptr;
    return BuildDrawn(draw);
}

bool MonsterGenerator::DrawMonster(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room, bool join,
                                   bool nested, MonsterDraw& draw) {
    draw.Clear();
    const bool drawn = DrawMonsterAt(lottery, floor, level, room, join, nested, draw);
    // A failed draw may have left abilities or outer recipes behind. Clearing species marks the
    // whole draw as unusable, which BuildDrawn checks.
    if (!drawn) draw.species = nullptr;
    return drawn;
}

Monster* MonsterGenerator::BuildDrawn(const MonsterDraw& draw) {
    if (!draw.species || !draw.select) return nullptr;
    Monster* m = BuildMonster(draw.species, *draw.select, &draw.abilities, draw.skill, draw.skillLottery,
                              draw.variation, draw.damageFactor, draw.lottery);
    // The outer recipes are stored innermost first. If lottery A redirects to B and B to C, the
    // actor is built from C's recipe, then modified by B's and last by A's, so the outermost
    // recipe has the final word.
    for (const MonsterDraw::Outer& o : draw.outer) m = ModifyMonster(o.modify, m, *o.select, o.lottery);
    return m;
}

bool MonsterGenerator::DrawMonsterAt(const LotteryPtr& lottery, int32_t floor, int32_t level, Room* room, bool join,
                                     bool nested, MonsterDraw& draw) {
    // Redirects may pass an empty reference; it ends the draw here as a failure.
    if (!lottery) return false;
    // Held until this call returns, including the redirects made inside it, so the counter equals
    // the current nesting and not the number of draws made.
    const Depth depth(monsterDepth_, "monster", lottery.get());
    if (!depth.ok()) return false;
    std::vector<int32_t> weights;
    WeightsOf(lottery->selects, weights);
    const int k = RandomSelect(lottery->selectType, weights);
    if (k < 0) return false;
    const Select& sel = lottery->selects[static_cast<size_t>(k)];
    // Handed to the redirects below in place of the caller's join, so each level of the nesting
    // follows the recipe that sent it there.
    const bool join2 = sel.skillSelect.join;

    // A redirect draws from another lottery; this recipe goes on top of the result.
    const auto redirect = [&](const AssetRef<MonsterLotterySetting>& inner, bool innerJoin, bool modify) {
        // The recipe is added after the inner draw returns, which gives the innermost-first order
        // that BuildDrawn relies on. The inner draw is always nested, whatever the outer one was.
        const bool drawn = DrawMonsterAt(inner.shared(), floor, level, room, innerJoin, true, draw);
        draw.outer.push_back({modify, &sel, lottery});
        return drawn;
    };
    // The first redirect that applies wins: harder, level, floor, probability, then the plain
    // lottery. Only the plain one asks for its recipe to be put on top with modify. With nested
    // false the recipe's own species are drawn instead, though the variation and default lotteries
    // further down can still redirect.
    if (nested) {
        if (sel.harderLottery) {
            const GameData::Save* save = draws::RunSave();
            if (save && save->mode == 2) return redirect(sel.harderLottery, join2, false);
        }
        if (!sel.levelLottery.empty())
            return redirect(sel.levelLottery[static_cast<size_t>(ClampIndex(level, sel.levelLottery.size()))], join2,
                            false);
        // Floors count from 1 here, so floor 1 asks for entry 0. Floor 0, the default argument,
        // skips this redirect.
        if (!sel.floorLottery.empty() && floor >= 1)
            return redirect(sel.floorLottery[static_cast<size_t>(ClampIndex(floor - 1, sel.floorLottery.size()))],
                            join2, false);
        // When none of the chances is picked, the draw goes on to the plain lottery and, without
        // one, to the species of this recipe.
        if (!sel.probabilityLottery.empty()) {
            std::vector<int32_t> chances;
            chances.reserve(sel.probabilityLottery.size());
            for (const Select::ProbabilityLottery& p : sel.probabilityLottery)
                chances.push_back(ProbabilityLotteryChance(p, room));
            const int picked = RandomSelect(LotterySelectType::PriorityReverseUseSeed, chances);
            if (picked >= 0)
                return redirect(sel.probabilityLottery[static_cast<size_t>(picked)].lottery, join2, false);
        }
        if (sel.lottery) return redirect(sel.lottery, join2, true);
    }

    // The species template; a joining recipe only offers species the player may take.
    const bool joining = join || sel.skillSelect.join;
    // Filtering shifts positions, so Candidates keeps the original index beside each weight. With
    // items 0, 1 and 2 and item 1 refused, a pick of position 1 is turned back into item 2 by At.
    Candidates templates;
    for (size_t i = 0; i < sel.monSelect.items.size(); ++i) {
        const auto& item = sel.monSelect.items[i];
        if (joining && !CanDrop(item.template_.get())) continue;
        templates.Add(i, item.probability);
    }
    const int32_t t = templates.At(RandomSelect(sel.monSelect.type, templates.weights));
    const engine::Template* species = t >= 0 ? sel.monSelect.items[static_cast<size_t>(t)].template_.get() : nullptr;
    // Nothing to draw, or an item without a template, leads to the default lottery. Join is off
    // for it, so its species are filtered only when its own recipe joins.
    if (!species) return redirect(sel.defaultLottery, false, false);

    const auto setting = GameSetting::instance();
    // Assigned and not appended: if a variation lottery redirects further down, the inner draw
    // replaces this list and nothing of the abandoned species remains.
    draw.abilities = sel.abilitySelect.abilities;
    const std::vector<int32_t>& bonus = draws::LevelSettingOfRun().baseVariationBonus;
    int32_t variation = -1;
    bool forced = false;
    bool rewardsOff = false;
    float damageFactor = -1.0f;

    const std::vector<int32_t>& forceList = ForceVariations();
    // A run can force variations on hostile monsters. The number is taken from the floor's
    // generator even if a variation group replaces it below, so moving this pick would change the
    // later seeded results.
    if (sel.stand == Stand::Harm && !forceList.empty()) {
        const int r = draws::CurrentRandom()->Next(static_cast<int>(forceList.size()));
        variation = forceList[static_cast<size_t>(r)];
        forced = true;
    }

    // Colour variations: a group, then a variation number in it.
    const auto& groups = sel.variationSelect.variations;
    if (!groups.empty()) {
        std::vector<int32_t> groupWeights;
        for (const auto& group : groups) {
            int64_t w = group.probability;
            // The table is indexed by the type itself, unlike the rewards below, which use the
            // type minus 1.
            if (!bonus.empty() && sel.stand == Stand::Harm)
                w += bonus[static_cast<size_t>(ClampIndex(static_cast<int32_t>(sel.type), bonus.size()))];
            w += RoomBonus(room, group.roomBonusName);
            groupWeights.push_back(static_cast<int32_t>(w));
        }
        const int g = RandomSelect(sel.variationSelect.type, groupWeights);
        if (g >= 0) {
            const auto& group = groups[static_cast<size_t>(g)];
            const std::vector<bool> own = TemplateVariations(*species);
            Candidates numbers;
            for (size_t v = 0; v < group.probabilities.size(); ++v) {
                // The group may list more numbers than the species has. With five probabilities
                // and three declared variations, only 0, 1 and 2 can be drawn.
                if (v >= own.size()) continue;
                if (group.onlyBulletDesigned && !own[v]) continue;
                numbers.Add(v, group.probabilities[v]);
            }
            const int32_t u = numbers.At(RandomSelect(LotterySelectType::Uniformity, numbers.weights));
            if (u >= 0) {
                const auto uz = static_cast<size_t>(u);
                // A number without an entry in monVarSetting changes nothing: variation keeps the
                // forced number, or -1 if there was none.
                if (uz >= setting->monVarSetting.size()) {
                    rewardsOff = false;
                } else if (uz < group.lotterys.size() && group.lotterys[uz]) {
                    // This variation has a lottery of its own, so the species drawn above is
                    // dropped and the monster comes from there.
                    return redirect(group.lotterys[uz], false, false);
                } else {
                    // The variation is taken over as a unit: its ability, its number, whether it
                    // gives rewards and its damage factor. A group without an override at this
                    // index leaves the factor at -1.
                    if (!group.disableVarAbilities) draw.abilities.push_back(setting->monVarSetting[uz].ability);
                    variation = u;
                    rewardsOff = group.disableVarRewards;
                    damageFactor = uz < group.dmgfsOverrided.size() ? group.dmgfsOverrided[uz] : -1.0f;
                }
            }
        }
    }
    // The run's extra abilities come after the recipe's and the variation's, and go only to
    // hostile monsters.
    if (sel.stand == Stand::Harm)
        if (const GameManager* run = draws::Run())
            for (const AssetRef<Settings::AbilitySetting>& extra : run->enemyExtraAbilities)
                draw.abilities.push_back({extra, MonsterControllerTypes::AbilityQuality::Bad});

    // The carried skill.
    AssetRef<Settings::SkillSetting> skill;
    // Kept next to the skill itself, because a delayed skill stays empty here and the builder
    // receives just the lottery it is to come from.
    AssetRef<SkillLotterySetting> skillLottery;
    // Helpers and monsters without a variation use the recipe's skill, a fixed one before its
    // lottery. Hostile monsters with a variation get that variation's reward instead.
    if (sel.stand == Stand::Help || variation < 0) {
        if (sel.skillSelect.skill) {
            skill = sel.skillSelect.skill;
        } else {
            skillLottery = sel.skillSelect.lottery;
            if (!sel.skillSelect.delay) skill = GenerateSkill(skillLottery);
        }
    } else {
        // A forced variation gives no reward, but a number a group drew over it can. With a force
        // list of {2}, a monster that stays at 2 gets nothing, while one whose group drew 3 gets
        // the reward of 3 unless the group disables rewards.
        const bool listed = std::find(forceList.begin(), forceList.end(), variation) != forceList.end();
        const bool given = forced ? (!listed && !rewardsOff) : !rewardsOff;
        // A forced number beyond the variation settings has no reward to give.
        if (given && static_cast<size_t>(variation) < setting->monVarSetting.size()) {
            // Rewards are listed by type from 1, so type 1 asks for entry 0. With an empty list
            // skillLottery stays empty and GenerateSkill returns none.
            const auto& reward = setting->monVarSetting[static_cast<size_t>(variation)].reward;
            if (!reward.empty())
                skillLottery =
                    reward[static_cast<size_t>(ClampIndex(static_cast<int32_t>(sel.type) - 1, reward.size()))];
            skill = GenerateSkill(skillLottery);
        }
    }
    // Comes before species and select are written, so a missing required skill leaves no draw that
    // could be built.
    if (sel.skillSelect.required && !skill) return false;

    // Only the level that found the species gets here; the levels above add their recipes to
    // outer. The select pointer leads into the lottery's own list, so the lottery is stored with
    // it.
    draw.species = species;
    draw.select = &sel;
    draw.skill = skill;
    draw.skillLottery = skillLottery;
    draw.variation = variation;
    draw.damageFactor = damageFactor;
    draw.lottery = lottery;
    return true;
}

// --- group and summon draws ---

std::vector<Monster*> MonsterGenerator::GenerateMonsters(const std::shared_ptr<LotterySetting>& lottery,
                                                         bool namedSelectFirst,
                                                         std::vector<std::string>* excludedSelectNames,
                                                         int32_t total, int32_t floor, int32_t level, Room* room) {
    std::vector<Monster*> result;
    if (!lottery) {
        engine::Log::Error("not lottery");
        return result;
    }
    // Groups use the same counter as single monsters, so a chain that mixes both kinds is bounded
    // as a whole.
    const Depth depth(monsterDepth_, "group", lottery.get());
    if (!depth.ok()) return result;
    bool any = false;
    // Without a list no name counts as excluded.
    const auto excluded = [&](const std::string& name) {
        return excludedSelectNames &&
               std::find(excludedSelectNames->begin(), excludedSelectNames->end(), name) != excludedSelectNames->end();
    };
    for (const LotterySetting::Select& select : lottery->selects) {
        for (int32_t pass = 0; pass < select.times; ++pass) {
            // Tested only between passes, and with "more than": for a total of 3 another pass
            // still starts at 3 monsters, and that pass may add several. Once over the total, the
            // remaining selects stop at their first pass too.
            if (static_cast<int64_t>(result.size()) > total) break;
            Candidates candidates;
            for (size_t i = 0; i < select.items.size(); ++i) {
                const LotterySetting::Select::Item& item = select.items[i];
                if (excluded(item.name)) continue;
                if (namedSelectFirst && item.name.empty()) continue;
                candidates.Add(i, item.probability);
            }
            // Records that a pass had something to choose from, not that a monster came out of it.
            // Only a complete lack of candidates triggers the second attempt below.
            if (!candidates.index.empty()) any = true;
            const int32_t picked = candidates.At(RandomSelect(select.type, candidates.weights));
            if (picked < 0) continue;
            const LotterySetting::Select::Item& item = select.items[static_cast<size_t>(picked)];
            // The name is recorded when the item is picked, before its count is known, so an item
            // that ends up making no monsters is used up as well.
            if (excludedSelectNames && !item.name.empty()) excludedSelectNames->push_back(item.name);

            // The index picked from the count chances is the number of monsters.
            const int count = RandomSelect(item.countUseSeed ? LotterySelectType::PriorityReverseUseSeed
                                                             : LotterySelectType::PriorityReverse,
                                           item.count);
            // For the chances {10, 50, 20} a pick of index 2 makes two monsters. Index 0 and the
            // -1 of an empty pick both make none.
            for (int n = 0; n < count; ++n) {
                Monster* m = GenerateMonster(item.monster.shared(), floor, level, room, false, true);
                // A failed draw is not repeated, so the group can end up smaller than the count.
                if (!m) continue;
                m->select = select.name;
                if (item.trade >= 0)
                    if (MonsterController* c = m->Controller()) c->SetTrade(item.trade);
                result.push_back(m);
            }
            // The nested group is drawn whatever the count was. It shares the list of excluded
            // names in both directions but gets no limit, since the total is checked only by the
            // outer passes.
            if (item.monsters) {
                const std::vector<Monster*> group =
                    GenerateMonsters(item.monsters.shared(), namedSelectFirst, excludedSelectNames,
                                     std::numeric_limits<int32_t>::max(), floor, level, room);
                result.insert(result.end(), group.begin(), group.end());
            }
        }
    }
    // No named item was available in any pass, so the group is drawn again with the unnamed ones
    // allowed. The flag is false on that call, which keeps this step from repeating; names already
    // excluded stay out.
    if (namedSelectFirst && !any) {
        const std::vector<Monster*> again =
            GenerateMonsters(lottery, false, excludedSelectNames, total, floor, level, room);
        result.insert(result.end(), again.begin(), again.end());
    }
    return result;
}

// Summons are drawn for level 0 in the run's current room, or without a room when there is no run.
// As in GenerateMonsters, the list can hold more than total.
std::vector<Monster*> MonsterGenerator::GenerateSummonMonsters(const SummonInfo& info, MonsterController* summoner,
                                                               int32_t total, int32_t floor) {
    const GameManager* run = GameManager::instance();
    std::vector<Monster*> list = GenerateMonsters(info.lottery.shared(), false, nullptr, total, floor, 0,
                                                  run ? run->CurrentRoom() : nullptr);
    for (Monster* m : list) BuildSummon(m, summoner, info);
    return list;
}

// The single-monster form of the above. When nothing is drawn the result is null.
Monster* MonsterGenerator::GenerateSummonMonster(const SummonInfo& info, MonsterController* summoner, int32_t floor) {
    const GameManager* run = GameManager::instance();
    Monster* m = GenerateMonster(info.monLottery.shared(), floor, 0, run ? run->CurrentRoom() : nullptr, false, true);
    BuildSummon(m, summoner, info);
    return m;
}

// --- eligibility and template draws ---

bool MonsterGenerator::CanDrop(const engine::Template* species) {
    // Each missing piece refuses the species: no template, no positive id, no save or no monster
    // pool. With a pool of {4, 9}, id 9 passes only while the player does not hold it, and id 5
    // never does.
    if (!species) return false;
    const int id = GameSetting::instance()->GetMonsterId(species);
    if (id <= 0) return false;
    // Only species of the run's pool that the player does not hold yet may join.
    const GameData::Save* save = draws::RunSave();
    if (!save || !save->pools.monsters) return false;
    const std::vector<int32_t>& pool = *save->pools.monsters;
    if (std::find(pool.begin(), pool.end(), id) == pool.end()) return false;
    // Without a player, or with one that is not a PlayerController, there is no collection to
    // compare with and the pool alone decides.
    const auto* player = dynamic_cast<const PlayerController*>(draws::RunPlayer());
    return !player || !player->HasMonster(id);
}

// Follows only the plain and the default lottery, in a loop instead of by recursion, and applies
// no CanDrop filter. The harder, level, floor and probability redirects play no part, so the
// answer can differ from a real draw. Picks with a seeded type still advance the floor's
// generator.
const engine::Template* MonsterGenerator::SelectMonster(const LotteryPtr& start) {
    std::shared_ptr<MonsterLotterySetting> lottery = start;
    std::vector<int32_t> weights;
    for (int32_t steps = 0; lottery; ++steps) {
        if (steps >= MaxRedirectDepth) {
            engine::Log::Error("monster lottery nested too deep (a lottery that leads back to itself?): " +
                               NameOf(start.get()));
            return nullptr;
        }
        WeightsOf(lottery->selects, weights);
        const int k = RandomSelect(lottery->selectType, weights);
        if (k < 0) return nullptr;
        const Select& sel = lottery->selects[static_cast<size_t>(k)];
        if (sel.lottery) {
            // sel belongs to the lottery being replaced, so nothing may read it after this
            // assignment.
            lottery = sel.lottery.shared();
            continue;
        }
        WeightsOf(sel.monSelect.items, weights);
        const int t = RandomSelect(sel.monSelect.type, weights);
        // The pointer is not owning; a null template in the picked item is returned as it is.
        if (t >= 0) return sel.monSelect.items[static_cast<size_t>(t)].template_.get();
        lottery = sel.defaultLottery.shared();
    }
    return nullptr;
}

} // namespace game
