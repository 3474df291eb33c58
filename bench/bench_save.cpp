/*
 * Times a full account going to text and back, in four variants: the game's save layers with and
 * without the disk, and bare JSON with AES with and without the disk. All four start from the same
 * built account and the same key, so the distance between a save variant and its bare counterpart
 * is what the field layer costs, plus the flush and backup where the disk is involved. The account
 * is built before each timed loop, so its construction is not measured.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/io/Cipher.h"
#include "game/data/SaveFileStore.h"
#include "game/data/SaveText.h"

using namespace game;

namespace {
// Thirty-two bytes, the key length of AES-256. The writing and the reading side must get the same
// key, or the text does not come back as JSON.
const std::string kKey = "kel90213574drift0864213579vomnax";

// A full account: 60 owned monsters, collections, records and a run save.
UserData FullAccount() {
    UserData d;
    d.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    d.username = "70867728950e";
    for (int i = 0; i < 60; ++i) {
        MonsterData::MyMonster m;
        // Ids run from 1 to 20 and start over, so the sixty monsters are three of each: i = 0, 20
        // and 40 all give id 1.
        m.monster.id = 1 + i % 20;
        m.monster.loyalty = i;
        m.birthday = 1700000000 + i;
        d.monster.monsters.push_back(m);
    }
    for (int i = 0; i < 40; ++i) {
        d.collect.infos[std::to_string(i + 1)].killedVariations = {0, 1, 2};
        d.collect.abCollects[std::to_string(i)].status = CollectData::Ability::Status::Unlocked;
        d.collect.formulaCollects[std::to_string(i)].collectTime = 1700000000;
        d.task.records["Record" + std::to_string(i)].record = {i, i * 2, i * 3};
    }
    auto run = std::make_shared<GameData::Save>();
    run->player = std::make_shared<MonsterData::Monster>();
    run->monsters = std::vector<GameData::Save::Monster>(2);
    // Twelve slots numbered from 1, with the flag set on the first two only. Each gets a TaskData
    // of its own rather than a shared one.
    for (int i = 0; i < 12; ++i) run->slots.emplace_back(i + 1, i < 2, MonsterControllerTypes::LearnTrigger::All,
                                                         std::make_shared<TaskData>());
    run->gameTime = 1234.5f;
    run->pools.monsters = std::vector<int32_t>(30, 3);
    run->pools.abilities = std::vector<int32_t>(80, 5);
    run->rewards.resize(6);
    d.game.saves.push_back(run);
    return d;
}

// A scratch directory that lives as long as the object. The process id in the name keeps two bench
// processes apart; inside one process the disk benchmarks reuse the name one after the other, each
// removing the directory with its contents on the way out.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("md-bench-save-" + std::to_string(::getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

// Serialize, cipher, write atomically (flushed, with the backup), read,
// decipher, parse.
void BM_SaveRoundTrip(benchmark::State& state) {
    const UserData account = FullAccount();
    // Declared before the store, so the store is destroyed first and the directory removed after
    // it.
    Folder folder;
    SaveFileStore store(folder.path, "data");
    for (auto _ : state) {
        store.Write(SaveText::Encode(account, kKey));
        auto read = SaveText::Read(*store.ReadPrimary(), kKey);
        benchmark::DoNotOptimize(read.data);
    }
    // Encoded once more after the loop just for its size, so this adds nothing to the measured
    // time.
    state.counters["bytes"] = static_cast<double>(SaveText::Encode(account, kKey).size());
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMicrosecond);

// The same round trip without the disk: the save's own layers.
void BM_SaveCodecRoundTrip(benchmark::State& state) {
    const UserData account = FullAccount();
    for (auto _ : state) {
        auto read = SaveText::Read(SaveText::Encode(account, kKey), kKey);
        benchmark::DoNotOptimize(read.data);
    }
}
BENCHMARK(BM_SaveCodecRoundTrip)->Unit(benchmark::kMicrosecond);

// The floor: bare JSON text and AES over the same bytes, a plain file write
// and read, no field layer, no flush, no backup.
void BM_BareJsonAesRoundTrip(benchmark::State& state) {
    // Only the JSON text is prepared ahead. Each pass parses it, dumps it and parses it again at
    // the end, so two parses and one dump are in the measured time.
    const std::string plain = SaveText::ToJson(FullAccount());
    Folder folder;
    const auto file = folder.path / "bare.txt";
    for (auto _ : state) {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(plain);
        const std::string text = engine::Base64Encode(engine::AesEcbEncrypt(kKey, json.dump()));
        {
            // The inner scope destroys the stream, which flushes and closes it before the same
            // file is opened for reading.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream back;
        back << in.rdbuf();
        // Undoes the layers in reverse order: Base64, then AES, then JSON.
        auto parsed = nlohmann::ordered_json::parse(engine::AesEcbDecrypt(kKey, engine::Base64Decode(back.str())));
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_BareJsonAesRoundTrip)->Unit(benchmark::kMicrosecond);

// The same floor without the disk.
void BM_BareJsonAesCodec(benchmark::State& state) {
    const std::string plain = SaveText::ToJson(FullAccount());
    for (auto _ : state) {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(plain);
        const std::string text = engine::Base64Encode(engine::AesEcbEncrypt(kKey, json.dump()));
        auto parsed = nlohmann::ordered_json::parse(engine::AesEcbDecrypt(kKey, engine::Base64Decode(text)));
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_BareJsonAesCodec)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
