#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

class DataManager;

// The anti-addiction client on the data store's object (the login adds it).
// Until the compliance kit is built it only keeps what it is told: the
// payments reported and whether play is paused.
class MyAntiAddictionManager : public engine::Component {
public:
    ~MyAntiAddictionManager() override;

    // Keeps the store and follows its application-pause event.
    void Init(DataManager* store);
    // A completed payment, in fen (hundredths of the currency).
    void PaySucess(int32_t price);
    // The game stopped (paused) or resumed; the engine and the store's event
    // both tell it, so only a change reaches the kit.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    DataManager* store() const { return store_.get(); }
    const std::vector<int32_t>& payments() const { return payments_; }
    bool paused() const { return paused_; }
    // The pause changes told to the kit, in order.
    const std::vector<bool>& pauseChanges() const { return pauseChanges_; }

private:
    void Unsubscribe();

    engine::Ref<DataManager> store_;
    engine::Event<bool>::Id pauseSubscription_ = 0;
    std::vector<int32_t> payments_;
    bool paused_ = false;
    std::vector<bool> pauseChanges_;
};

} // namespace game
