#pragma once

namespace game {

// What an actor offers the player: its talk and its carried skill. The player
// and the in-run interface reach traders and talkers only through this.
// The talk and skill operations join as those features are built.
class Provider {
public:
    Provider() = default;
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    virtual ~Provider() = default;
};

} // namespace game
