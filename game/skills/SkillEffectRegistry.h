#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/skills/Skill.h"

namespace game {

// The effect kinds' work by kind, for the world and the per-target
// dispatchers, and the named effect classes by the class name an effect
// stores in `custom`. Families register from static initialisers.
class SkillEffectRegistry {
public:
    using Kind = Skill::Kind;
    using WorldWork = bool (*)(Skill::Effect&);
    using TargetWork = bool (*)(Skill::TargetEffect&);

    struct Named {
        std::string name;
        std::function<std::unique_ptr<Skill::Effect>()> create;
        bool target = false;  // derives from Skill::TargetEffect
    };

    template <class T>
    static void RegisterNamed(std::string name) {
        static_assert(std::is_base_of_v<Skill::Effect, T>, "a named effect derives from Skill::Effect");
        AddNamed(Named{std::move(name), [] { return std::make_unique<T>(); },
                       std::is_base_of_v<Skill::TargetEffect, T>});
    }
    static const Named* FindNamed(std::string_view name);

    static void RegisterWorld(std::initializer_list<std::pair<Kind, WorldWork>> works);
    static void RegisterTarget(std::initializer_list<std::pair<Kind, TargetWork>> works);
    // None for a kind the dispatcher does not handle.
    static WorldWork World(Kind kind);
    static TargetWork TargetOf(Kind kind);

private:
    static void AddNamed(Named entry);
};

} // namespace game

// In a source file: registers a named effect class under its own name.
#define GAME_REGISTER_SKILL_EFFECT(Class)                                                         \
    namespace {                                                                                   \
    const bool registeredSkillEffect_##Class =                                                    \
        (::game::SkillEffectRegistry::RegisterNamed<Class>(#Class), true);                        \
    }
