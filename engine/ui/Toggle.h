#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ToggleGroup;

// An on/off control. A click flips it; its graphic (the check mark) shows
// exactly while it is on. In a group, switching one on switches the others
// off, and unless the group allows it, the last one on can't be switched off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    ENGINE_ENUM(ToggleTransition, int, Numbers, None = 0, Fade = 1);

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* value);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* value);

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", isOn_);
        v("toggleTransition", toggleTransition);
        v("graphic", graphic_);
        v("group", group_);
    }

private:
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void PlayEffect(bool instant);

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

} // namespace engine
