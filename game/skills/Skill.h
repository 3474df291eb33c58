#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/settings/SkillInfo.h"
#include "game/settings/SkillSetting.h"

namespace game {

class MonsterController;

// The skill engine: everything that acts through an authored skill goes
// through ApplySkill. It rolls each effect, picks its targets, folds the
// results into one "applied" flag, plays the presentation and chains the
// follow-up skills. No state is kept between calls but the nesting depth of
// the call in progress, which bounds cyclic skill data.
class Skill : public SkillTypes {
public:
    using Setting = Settings::SkillSetting;
    using SettingPtr = std::shared_ptr<Settings::SkillSetting>;
    using EffectRecord = Settings::SkillSetting::Effect;
    using Kind = EffectRecord::Type;
    using Target = EffectRecord::Target;
    using AppliedMergeType = EffectRecord::AppliedMergeType;
    using ValueType = Settings::SkillSettingTypes::ValueType;

    // Skills applying skills (follow-ups, UseSkill, forced triggers, riddles)
    // stop at this depth with an error, so cyclic data cannot exhaust the stack.
    static constexpr int32_t MaxDepth = 16;

    // One application of one effect without a target: the world dispatcher.
    class Effect {
    public:
        virtual ~Effect() = default;

        const EffectRecord* effect = nullptr;
        engine::Ref<MonsterController> source;
        SettingPtr skill;
        engine::Vector3 center;
        int32_t kills = 0;

        Effect& Init(MonsterController* source, const engine::Vector3& center, const EffectRecord* effect,
                     const SettingPtr& skill);
        virtual bool Apply();
        // The source while it lives; none otherwise.
        MonsterController* Source() const { return source.get(); }
    };

    // One application of one effect on one actor: the per-target dispatcher.
    class TargetEffect : public Effect {
    public:
        engine::Ref<MonsterController> target;

        TargetEffect& Init(MonsterController* source, MonsterController* target, const engine::Vector3& center,
                           const EffectRecord* effect, const SettingPtr& skill);
        bool Apply() override;
        MonsterController* Target() const { return target.get(); }
    };

    Skill() = delete;

    // False for no skill; true at once for a delayed one.
    static bool ApplySkill(const SettingPtr& skill, MonsterController* source, MonsterController* target,
                           const engine::Vector3& center);
    static bool ApplySkill(const AssetRef<Setting>& skill, MonsterController* source, MonsterController* target,
                           const engine::Vector3& center) {
        return ApplySkill(skill.shared(), source, target, center);
    }
    static bool DoApplySkil(const SettingPtr& skill, MonsterController* source, MonsterController* target,
                            const engine::Vector3& center);
    static bool MergeApply(AppliedMergeType type, bool one, bool another);
    static bool ApplyEffect(const EffectRecord& effect, MonsterController* source, const SettingPtr& skill,
                            const engine::Vector3& center, int32_t& kills);
    static bool ApplyEffectSingleTarget(const EffectRecord& effect, MonsterController* source,
                                        MonsterController* target, const SettingPtr& skill,
                                        const engine::Vector3& center, int32_t& kills);
    static bool ApplyEffectMultipleTargets(const EffectRecord& effect, MonsterController* source,
                                           const std::vector<MonsterController*>& targets, const SettingPtr& skill,
                                           const engine::Vector3& center, int32_t& kills);
    // The lists the effect kinds that pick their own targets use.
    static std::vector<MonsterController*> FindTargets(Target kind, MonsterController* source,
                                                       MonsterController* target);
    static float ValueForType(ValueType type, float value, float relate);
    static void PlayEffect(const Settings::EffectSetting& effect, MonsterController* source,
                           MonsterController* target, const engine::Vector3& center);

    // The effect's chance in hundredths of a per cent, raised by the player's tags.
    static float Chance(const EffectRecord& effect);
    // Whether the effect fires this time; always draws one roll.
    static bool Roll(const EffectRecord& effect);

    // Holds one level of skill nesting while it lives; `ok` is false past
    // MaxDepth (an error is logged once per refusal).
    class Depth {
    public:
        explicit Depth(const Setting* skill);
        ~Depth();
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        bool ok() const { return ok_; }

    private:
        bool ok_ = true;
    };

private:
    // The selection of the main effect loop; false when the kind is unknown.
    static bool SelectTargets(Target kind, MonsterController* source, MonsterController* target,
                              std::vector<MonsterController*>& out);
    static void Present(const Setting& skill, MonsterController* source, bool applied);
};

} // namespace game
