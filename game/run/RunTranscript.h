#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/actors/MonsterController.h"
#include "game/data/GameData.h"

namespace game {

class FightRoom;

// The run's events in order, folded into one hash: rooms entered, fights
// started and cleared, every damage result, deaths, drops, floor changes and
// at the end the run save's stored bytes. It listens to the actors' own
// events and looks at the run controller once a frame, so no caller feeds
// it. Each event carries the frame it showed in, so two runs digest equal
// only when they played the same frames; nothing of the wall clock enters.
class RunTranscript {
public:
    // What the report reads beside the digest.
    // Rooms are counted once each, by (total floor, x, y): a room entered
    // again is one more entry, not one more room.
    struct Counts {
        int32_t roomsEntered = 0;   // different rooms entered
        int32_t roomEntries = 0;    // moves into a room, re-entries included
        int32_t roomKinds = 0;      // the kinds of the rooms entered, bit (1 << kind)
        int32_t fightsStarted = 0;  // rooms in which a fight started
        int32_t fightsCleared = 0;  // of those, the rooms whose fight was won
        int32_t roomsCleared = 0;   // rooms entered whose floor cell is marked cleared
        int32_t damageResults = 0;
        int64_t damageDealt = 0;  // by the player's side to others
        int64_t damageTaken = 0;  // by the player's side
        int32_t deaths = 0;
        int32_t drops = 0;  // named drops of skills and walls (coins are counted by the player)
        int32_t floorChanges = 0;  // moves to a deeper floor, counted when one of its rooms is entered
        int32_t deepestFloor = 0;  // the deepest total floor a room was entered on
    };

    RunTranscript() = default;
    ~RunTranscript();
    RunTranscript(const RunTranscript&) = delete;
    RunTranscript& operator=(const RunTranscript&) = delete;

    // After each frame: what changed on the run since the last look, and
    // listens to the actors that appeared.
    void Observe();
    // The run save as it is stored, at the run's end.
    void AddSave(const GameData::Save& save);
    // One event line folded into the hash.
    void Note(std::string_view line);

    uint64_t hash() const { return hash_; }
    // The hash as 16 hexadecimal digits.
    std::string Digest() const;
    const Counts& counts() const { return counts_; }
    int64_t events() const { return events_; }

private:
    struct Heard {
        engine::Ref<MonsterController> actor;
        MonsterController::DamageEvent::Id damaged = 0;
        MonsterController::Event::Id dead = 0;
    };
    struct FightState {
        engine::Ref<FightRoom> room;
        bool fighting = false;
        bool cleared = false;
        bool fought = false;  // a fight started here
    };

    void Listen(MonsterController* actor);
    void OnDamaged(MonsterController* target, const MonsterController::DamageResult& result);
    void OnDead(MonsterController* actor);
    void WatchFight(FightRoom* room, int32_t x, int32_t y);

    uint64_t hash_ = 14695981039346656037ull;  // FNV-1a 64 offset basis
    int64_t events_ = 0;
    Counts counts_;
    std::vector<Heard> heard_;
    std::vector<FightState> fights_;
    std::map<std::string, int32_t> drops_;
    std::set<std::tuple<int32_t, int32_t, int32_t>> entered_;  // (total floor, x, y)
    std::set<std::tuple<int32_t, int32_t, int32_t>> cleared_;
    int32_t level_ = -1, floor_ = -1, total_ = -1;
    int32_t x_ = -1, y_ = -1;
};

} // namespace game
