/*
 * Condenses a run into a hash and a set of counters, so that two runs can be compared by a short
 * digest. Observe polls the game manager, compares floor, room, drops and fights with what it saw
 * last, and notes the changes. It also attaches listeners to the player and the current room's
 * monsters, whose damage and deaths are noted as they happen. Lines carry the frame number and go
 * through Note, so their order and timing are part of the digest.
 */
#include "game/run/RunTranscript.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/io/JsonStoredText.h"
#include "engine/io/JsonWriter.h"
#include "game/actors/Monster.h"
#include "game/dungeon/FightRoom.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"

namespace game {

namespace {
int Frame() { return engine::Time::frameCount(); }
} // namespace

// The listeners capture this, so they are taken off actors that are still alive before the
// transcript goes.
RunTranscript::~RunTranscript() {
    for (Heard& h : heard_)
        if (MonsterController* actor = h.actor.get()) {
            actor->onDamageResult.Remove(h.damaged);
            actor->onDead.Remove(h.dead);
        }
}

void RunTranscript::Note(std::string_view line) {
    for (const char c : line) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 1099511628211ull;  // FNV-1a 64 prime
    }
    // The line end is hashed too, so the lines "ab" and "c" give another digest than "a" and "bc".
    hash_ ^= '\n';
    hash_ *= 1099511628211ull;
    ++events_;
}

std::string RunTranscript::Digest() const {
    // Sixteen hex digits and the closing zero. The padding in the format keeps the length fixed
    // even for a small hash.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

// Observe calls this again and again for the same actors, so one already listened to is skipped;
// otherwise its hits would be counted twice.
void RunTranscript::Listen(MonsterController* actor) {
    if (!actor) return;
    for (const Heard& h : heard_)
        if (h.actor.get() == actor) return;
    // Gone actors' entries make room for new ones.
    std::erase_if(heard_, [](const Heard& h) { return !h.actor; });
    Heard h;
    h.actor = actor;
    const engine::Ref<MonsterController> self(actor);
    h.damaged = actor->onDamageResult.Add([this, self](Monster*, Monster*, const MonsterController::DamageResult& r) {
        if (MonsterController* target = self.get()) OnDamaged(target, r);
    });
    h.dead = actor->onDead.Add([this, self](Monster*) {
        if (MonsterController* target = self.get()) OnDead(target);
    });
    heard_.push_back(std::move(h));
}

void RunTranscript::OnDamaged(MonsterController* target, const MonsterController::DamageResult& result) {
    ++counts_.damageResults;
    const MonsterController* source = result.source.get();
    // Damage to the Help side counts as taken, and damage from that side to others as dealt. A hit
    // on others whose source is gone or on another side adds to neither, but is still noted, with
    // -1 for a missing source.
    const bool ours = target->stand == MonsterController::Stand::Help;
    if (ours) counts_.damageTaken += result.actual;
    else if (source && source->stand == MonsterController::Stand::Help) counts_.damageDealt += result.actual;
    const Monster* model = target->Monster();
    Note(fmt::format("damage {} {} {} {} {} {} {}", Frame(), model ? model->idx : 0, static_cast<int>(target->stand),
                     result.origin, result.actual, target->HP, source ? static_cast<int>(source->stand) : -1));
}

void RunTranscript::OnDead(MonsterController* actor) {
    ++counts_.deaths;
    const Monster* model = actor->Monster();
    Note(fmt::format("dead {} {} {} {}", Frame(), model ? model->idx : 0, static_cast<int>(actor->stand),
                     static_cast<int>(actor->type)));
}

void RunTranscript::WatchFight(FightRoom* room, int32_t x, int32_t y) {
    auto it = std::find_if(fights_.begin(), fights_.end(), [room](const FightState& f) { return f.room.get() == room; });
    if (it == fights_.end()) {
        std::erase_if(fights_, [](const FightState& f) { return !f.room; });
        fights_.push_back({engine::Ref<FightRoom>(room), false, false, false});
        // The push may move the list's storage, so the iterator is taken afresh.
        it = std::prev(fights_.end());
    }
    if (room->fighting && !it->fighting) {
        // A paused fight taken up again is the same fight.
        if (!it->fought) ++counts_.fightsStarted;
        // Stays set for good, while fighting follows the room. A fight that is paused and resumed
        // therefore writes two "fight" lines but counts as one start.
        it->fought = true;
        Note(fmt::format("fight {} {} {}", Frame(), x, y));
    }
    if (room->cleared && !it->cleared) {
        // A room with no hostile clears on entry: that is no fight won.
        if (it->fought) ++counts_.fightsCleared;
        Note(fmt::format("cleared {} {} {}", Frame(), x, y));
    }
    // The room's flags are stored last, since the checks above look for a change from false to
    // true.
    it->fighting = room->fighting;
    it->cleared = room->cleared;
}

void RunTranscript::Observe() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return;
    const GameData::Save& save = *run->save;
    if (save.curLevel != level_ || save.curFloor != floor_ || save.totalFloor != total_) {
        level_ = save.curLevel;
        floor_ = save.curFloor;
        total_ = save.totalFloor;
        Note(fmt::format("floor {} {} {} {}", Frame(), level_, floor_, total_));
    }
    // A new floor is laid out with no current room: its first room counts as
    // entered, also when it lies where the last floor's last room did.
    if (run->curX < 0 || run->curY < 0) x_ = y_ = -1;
    if (run->curX >= 0 && run->curY >= 0 && (run->curX != x_ || run->curY != y_)) {
        x_ = run->curX;
        y_ = run->curY;
        ++counts_.roomEntries;
        // The set is keyed by total floor and position, so a return to a room raises roomEntries
        // but not roomsEntered, and the same position on another floor is a new room.
        if (entered_.insert({total_, x_, y_}).second) ++counts_.roomsEntered;
        // A floor counts once a room of it is entered (the clear raises the
        // total floor past the last one, which no one enters).
        if (counts_.deepestFloor > 0 && total_ > counts_.deepestFloor) ++counts_.floorChanges;
        counts_.deepestFloor = std::max(counts_.deepestFloor, total_);
        int type = 0;
        if (static_cast<size_t>(x_) < run->cells.size() && static_cast<size_t>(y_) < run->cells[x_].size())
            type = static_cast<int>(run->cells[x_][y_].type);
        // One bit for each room type met, so type 3 sets the value 8. The upper limit keeps the
        // shift clear of the int's sign bit.
        if (type > 0 && type < 31) counts_.roomKinds |= 1 << type;
        Note(fmt::format("enter {} {} {} {}", Frame(), x_, y_, type));
    }
    for (const auto& [name, count] : run->drops) {
        int32_t& seen = drops_[name];
        // Notes each drop singly, so a count that rose from 2 to 4 since the last look writes two
        // lines.
        for (; seen < count; ++seen) {
            ++counts_.drops;
            Note(fmt::format("drop {} {}", Frame(), name));
        }
    }
    for (const auto& column : run->cells)
        for (const GameManager::RoomCell& cell : column)
            if (cell.cleared && entered_.contains({total_, cell.x, cell.y}) &&
                cleared_.insert({total_, cell.x, cell.y}).second) {
                ++counts_.roomsCleared;
                Note(fmt::format("room cleared {} {} {}", Frame(), cell.x, cell.y));
            }
    Listen(run->player.get());
    if (Room* room = run->CurrentRoom()) {
        if (auto* fight = dynamic_cast<FightRoom*>(room)) WatchFight(fight, run->curX, run->curY);
        for (const engine::Ref<Monster>& mon : room->Monsters())
            if (const Monster* m = mon.get()) Listen(m->Controller());
    }
}

void RunTranscript::AddSave(const GameData::Save& save) {
    engine::JsonWriter::Options options;
    // Enums are written by name, so renumbering one doesn't change the digest, but renaming a
    // value does.
    options.enumsAsNames = true;
    engine::JsonWriter writer(nullptr, options);
    engine::JsonValue out;
    writer.Write(out, save);
    Note(fmt::format("save {}", engine::StoredJsonText(out, 25)));
}

} // namespace game
