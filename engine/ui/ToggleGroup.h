#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

// At most one of its active toggles is on; unless allowSwitchOff, exactly one.
class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;

    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Switches the first on when none is (and switching off is not allowed),
    // and all but the first off when several are.
    void EnsureValidState();
    std::vector<Toggle*> toggles() const;

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

    template <class V>
    void Fields(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine
