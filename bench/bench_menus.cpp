#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Application.h"
#include "game/data/MonsterBook.h"
#include "game/data/UserData.h"
#include "game/ui/menus/MonsterCarouselContents.h"

using namespace game;

namespace {

// The hub's carousel contents over 1,000 owned monsters of four species:
// the colour filter, the view's ranking and the sort by heart, the mode
// with the most rules. Budget: 2 ms.
void BM_ThousandMonstersListedAndSorted(benchmark::State& state) {
    engine::Application app;
    std::vector<std::shared_ptr<MonsterFacts>> species;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<MonsterFacts>();
        s->defaultHeartType = i % 2 ? MonsterFacts::HeartType::Respect : MonsterFacts::HeartType::Weak;
        s->type = static_cast<MonsterFacts::Type>(i);
        species.push_back(s);
    }
    MonsterBook::Set(species);
    UserData user;
    user.monster.monsters.clear();
    for (int i = 0; i < 1000; ++i) {
        MonsterData::MyMonster mine;
        mine.monster.id = 1 + i % 4;
        mine.monster.loyalty = i % 7 - 4;
        mine.monster.colorA = 1 + i % 3;
        mine.birthday = 1700000000 + (i * 7919) % 1000;
        user.monster.monsters.push_back(mine);
    }
    const MonIconHorScrollView::RankingFunc ranking = [](const MonIconHorScrollView::MonPreArgs& a) {
        return a.data.monster.loyalty > 0 ? -2 : 1;
    };
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto entries = MonsterCarouselContents::GetData(user, 2, ranking, 4);
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries"] = static_cast<double>(listed);
    MonsterBook::Set({});
}
BENCHMARK(BM_ThousandMonstersListedAndSorted)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
