/*
 * Keeps the lookup tables that join an effect's kind or class name to the code that carries it
 * out. Static initialisers in other source files fill the tables, and later lookups only read
 * them. Each table sits behind its own accessor function, and both kind tables share the same
 * bounds check.
 */
#include "game/skills/SkillEffectRegistry.h"

#include <array>

#include "engine/core/NamedRegistry.h"

namespace game {

namespace {

constexpr size_t kKinds = 99;

// The function-local static is built on first use, so a registration from another file's static
// initialiser finds it ready whatever the initialisation order.
engine::NamedRegistry<SkillEffectRegistry::Named>& NamedEffects() {
    static engine::NamedRegistry<SkillEffectRegistry::Named> registry;
    return registry;
}

std::array<SkillEffectRegistry::WorldWork, kKinds>& WorldWorks() {
    // The empty braces null every slot, so a kind nobody registered reads back as null.
    static std::array<SkillEffectRegistry::WorldWork, kKinds> works{};
    return works;
}

std::array<SkillEffectRegistry::TargetWork, kKinds>& TargetWorks() {
    static std::array<SkillEffectRegistry::TargetWork, kKinds> works{};
    return works;
}

// Kinds outside 0 to 98 are dropped silently on registration and looked up as null, so a larger
// enum needs a larger kKinds.
bool InRange(SkillEffectRegistry::Kind kind) {
    const auto k = static_cast<int32_t>(kind);
    return k >= 0 && static_cast<size_t>(k) < kKinds;
}

} // namespace

void SkillEffectRegistry::AddNamed(Named entry) { NamedEffects().Add(std::move(entry)); }

const SkillEffectRegistry::Named* SkillEffectRegistry::FindNamed(std::string_view name) {
    return NamedEffects().Find(name);
}

void SkillEffectRegistry::RegisterWorld(std::initializer_list<std::pair<Kind, WorldWork>> works) {
    for (const auto& [kind, work] : works)
        if (InRange(kind)) WorldWorks()[static_cast<size_t>(kind)] = work;
}

void SkillEffectRegistry::RegisterTarget(std::initializer_list<std::pair<Kind, TargetWork>> works) {
    for (const auto& [kind, work] : works)
        if (InRange(kind)) TargetWorks()[static_cast<size_t>(kind)] = work;
}

SkillEffectRegistry::WorldWork SkillEffectRegistry::World(Kind kind) {
    return InRange(kind) ? WorldWorks()[static_cast<size_t>(kind)] : nullptr;
}

SkillEffectRegistry::TargetWork SkillEffectRegistry::TargetOf(Kind kind) {
    return InRange(kind) ? TargetWorks()[static_cast<size_t>(kind)] : nullptr;
}

} // namespace game
