/*
 * Assembles, in memory, the objects a GameUI refers to, so that tests can drive the interface
 * without loading a template. Build attaches the animator and fills the GameUI's fields with new
 * children of its transform; BuildMap is a separate call that adds the map cells. Both append to
 * lists on the GameUI, so a second call on the same instance adds to what the first one left. The
 * readers at the end look at that same GameUI, and Fired also clears the trigger it reads.
 */
#pragma once
// The parts of the in-run interface that tests read, built in code on a bare
// GameUI: the animator with the interface's parameters, the coin counter, the
// floor pips, the fog, the tip and title lines, the damage-number pools, the
// controls the tutorial hides, the lock overlay, the boss bar and a minimap.
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/hud/GameMapCell.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"
#include "game/ui/widgets/SpriteNumber.h"

namespace game::testing {

struct HudParts {
    static constexpr float kDamageSeconds = 0.8f;

    // The object gets a RectTransform from the start, since what is built here is interface
    // elements placed by that kind of transform.
    static engine::GameObject* Part(const char* name, engine::Transform* parent) {
        return engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    }

    // The interface's animator parameters on one idle state.
    static std::shared_ptr<engine::AnimatorController> Controller() {
        using Type = engine::AnimatorControllerParameterType;
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "GameUI";
        const std::pair<const char*, Type> parameters[] = {
            {"main.visible", Type::Bool},     {"skill.focus", Type::Bool},   {"skill.tonext", Type::Trigger},
            {"skill.tomain", Type::Trigger},  {"defense.valid", Type::Trigger}, {"effect.scene", Type::Trigger},
            {"effect.done", Type::Trigger},   {"effect.popup.screen", Type::Trigger}, {"tip.show", Type::Trigger},
            {"tip.visible", Type::Bool},      {"detail.visible", Type::Bool}};
        for (const auto& [name, type] : parameters) {
            engine::AnimatorControllerParameter p;
            p.name = name;
            p.type = type;
            // Of the parameters only main.visible starts true. The comparison goes through
            // std::string because name is a const char*, and == between two pointers would compare
            // addresses instead of text.
            p.defaultBool = std::string(name) == "main.visible";
            c->parameters.push_back(p);
        }
        engine::AnimatorControllerLayer layer;
        layer.name = "Base Layer";
        engine::AnimatorState idle;
        idle.name = "idle";
        idle.motion = engine::AnimationClip::Create("idle", 1.0f, true);
        layer.states.push_back(std::move(idle));
        c->layers.push_back(std::move(layer));
        // Resolve comes last, when the parameters, the state and the layer are all in place, so it
        // works on the finished controller.
        c->Resolve();
        return c;
    }

    // The SpriteNumber sits on a holder object and gets one Image child for each digit place,
    // appended to numbers in creation order. With digits 0 the list stays empty.
    static SpriteNumber* Number(const char* name, engine::Transform* parent, int digits) {
        engine::GameObject* holder = Part(name, parent);
        auto* number = holder->AddComponent<SpriteNumber>();
        for (int i = 0; i < digits; ++i)
            number->numbers.emplace_back(Part("D", holder->transform())->AddComponent<engine::Image>());
        return number;
    }

    // A damage kind's template: its animation plays kDamageSeconds once.
    static engine::GameObject* DamageTemplate(engine::Transform* parent) {
        engine::GameObject* made = Part("DamageTemplate", parent);
        auto* animation = made->AddComponent<engine::Animation>();
        // With automatic play off, the clip waits until something starts it instead of running as
        // soon as the object becomes active.
        animation->SetPlayAutomatically(false);
        animation->SetClip(engine::AnimationClip::Create("damage", kDamageSeconds));
        Number("Number", made->transform(), 6);
        // The template stays inactive because it is the source for damage numbers and not itself a
        // number on the screen.
        made->SetActive(false);
        return made;
    }

    // The cells go into one flat list, so 3 by 2 appends six entries. The sizes are overwritten
    // while the list is appended to, so the list's length equals width * height only when this
    // runs once on a GameUI whose map is empty.
    static void BuildMap(GameUI& ui, int32_t width, int32_t height) {
        ui.floorWidth = width;
        ui.floorHeight = height;
        engine::Transform* map = Part("Map", ui.transform())->transform();
        for (int32_t i = 0; i < width * height; ++i) {
            engine::GameObject* slot = Part("Cell", map);
            auto* cell = slot->AddComponent<GameMapCell>();
            engine::GameObject* toggle = Part("Toggle", slot->transform());
            cell->toggle = toggle->AddComponent<engine::Toggle>();
            cell->question = Part("Question", toggle->transform())->AddComponent<engine::Image>();
            cell->attention = Part("Attention", toggle->transform())->AddComponent<engine::Image>();
            cell->information = Part("Info", toggle->transform())->AddComponent<engine::Text>();
            cell->destination = Part("Destination", toggle->transform())->AddComponent<engine::Image>();
            cell->unknown = Part("Unknown", toggle->transform())->AddComponent<engine::Image>();
            GameUI::MainUI::MapCell parts;
            parts.cell = cell;
            // The four links hang from the slot, beside the toggle, while the cell's marks hang
            // from the toggle. Switching the toggle's object off therefore hides the marks and
            // leaves the links.
            parts.toLeft = Part("ToLeft", slot->transform())->AddComponent<engine::Image>();
            parts.toTop = Part("ToTop", slot->transform())->AddComponent<engine::Image>();
            parts.toRight = Part("ToRight", slot->transform())->AddComponent<engine::Image>();
            parts.toDown = Part("ToDown", slot->transform())->AddComponent<engine::Image>();
            ui.mainUI.map.push_back(parts);
        }
    }

    // The map is not made here; a test that needs it calls BuildMap as well. With pips 0 the
    // progress list stays as it was.
    static void Build(GameUI& ui, int32_t pips = 5) {
        engine::Transform* root = ui.transform();
        auto* animator = ui.gameObject()->GetComponent<engine::Animator>();
        // An Animator already on the object is reused, so the controller is set on that one and no
        // second one is added.
        if (!animator) animator = ui.gameObject()->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(Controller());
        animator->SetKeepAnimatorStateOnDisable(true);
        ui.animator = animator;
        ui.mainUI.UI = Part("Main", root);
        ui.coinNum = Number("Coin", root, 4);
        for (int32_t i = 0; i < pips; ++i) ui.gameProgress.emplace_back(Part("Pip", root)->AddComponent<engine::Toggle>());
        ui.mainUI.fog = Part("Fog", root);
        ui.mainUI.fog->SetActive(false);
        ui.chatText = Part("Tip", root)->AddComponent<engine::Text>();
        ui.titleText = Part("Title", root)->AddComponent<engine::Text>();
        ui.dmgUI = Part("Damage", root);
        // The position in damageTexts is the kind that Numbers takes, so kinds 0 to 2 exist after
        // this loop.
        for (int kind = 0; kind < 3; ++kind) {
            GameUI::DamageText pool;
            pool.template_ = DamageTemplate(ui.dmgUI->transform());
            ui.damageTexts.push_back(pool);
        }
        GameUI::UIRefs& refs = ui.uiRefs;
        // The loop runs over the addresses of the fields, so each reference is given an object of
        // its own. All of these objects are named Control; tell them apart by the field, not by
        // the name.
        for (engine::Ref<engine::GameObject>* control : {&refs.move, &refs.joystick, &refs.map, &refs.defend, &refs.attack,
                                                         &refs.coin, &refs.level, &refs.menu, &refs.pause})
            *control = Part("Control", root);
        ui.lockUI = Part("Lock", root);
        ui.lockUI->SetActive(false);
        engine::GameObject* boss = Part("Boss", root);
        ui.bossUI = boss->AddComponent<HeadBar>();
        ui.bossUI->HP.slider = Part("HP", boss->transform())->AddComponent<engine::Slider>();
        boss->SetActive(false);
    }

    // The pip that is on (1 for the first), 0 when none is.
    static int32_t ShownProgress(const GameUI& ui) {
        // A later pip that is on overrides an earlier one: with the first and third on, the result
        // is 3. Empty references are skipped.
        int32_t shown = 0;
        for (size_t i = 0; i < ui.gameProgress.size(); ++i)
            if (ui.gameProgress[i] && ui.gameProgress[i]->isOn()) shown = static_cast<int32_t>(i) + 1;
        return shown;
    }

    // Damage numbers taken so far of one kind.
    static size_t Numbers(const GameUI& ui, size_t kind) {
        // A kind past the last pool counts as 0 instead of reading outside the list.
        return kind < ui.damageTexts.size() ? ui.damageTexts[kind].cache.size() : 0;
    }

    // Whether the animator's trigger is set; it is reset for the next look.
    static bool Fired(GameUI& ui, const char* trigger) {
        if (!ui.animator) return false;
        // The trigger has to be read before the reset, or the answer would be lost. A second call
        // with no new firing in between returns false.
        const bool set = ui.animator->GetBool(trigger);
        ui.animator->ResetTrigger(trigger);
        return set;
    }
};

} // namespace game::testing
