#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/settings/MonsterTypes.h"

namespace game {

class GameSetting;

// The collection tasks of every species of GameSetting.monsterMap, as their
// templates author them on the species model's "start" record: what the
// account's task rules read without building a species.
class SpeciesTasks {
public:
    using Task = MonsterTypes::StartTypes::Task;
    struct Species {
        bool available = false;
        std::vector<Task> tasks;
    };

    SpeciesTasks() = default;
    // Reads each species template; a template that does not read is logged
    // and counts as a species without tasks.
    explicit SpeciesTasks(const GameSetting& setting);
    // A table given whole (species id = index + 1).
    explicit SpeciesTasks(std::vector<Species> species) : species_(std::move(species)) {}

    // Species id = index + 1; none for an id outside the map.
    const Species* Find(int32_t id) const;
    int32_t count() const { return static_cast<int32_t>(species_.size()); }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<Species> species_;
    std::vector<std::string> problems_;
};

} // namespace game
