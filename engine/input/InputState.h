#pragma once
// The input device's state, shared by Input (reads) and InputFeed (writes).
// Internal to engine/input.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.h"

namespace engine {

class Application;

class InputState {
public:
    struct Flags {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct Named {
        std::string name;
        Flags flags;
        float value = 0.0f;  // axes
        uint64_t changedIn = 0;  // the frame round of its last change
    };
    struct KeyFlags {
        KeyCode key;
        Flags flags;
        uint64_t changedIn = 0;
    };

    // The running application's state (fresh for a new application).
    static InputState& Get();

    void BeginFrame();
    void Queue(InputOp op) { queue_.push_back(std::move(op)); }
    void Play(InputScript script);
    bool scriptDone() const { return scriptNext_ >= script_.steps().size(); }
    void Reset();
    void ReleaseAll();

    // Reads; a name not set up is reported once and reads as none.
    const Flags* Button(std::string_view name);
    const Named* Axis(std::string_view name);
    const Flags* KeyState(KeyCode key) const;
    bool AnyKey(bool downOnly) const;
    void DefineButton(std::string name);
    void DefineAxis(std::string name);
    bool IsButton(std::string_view name) { return FindButton(name) != nullptr; }
    bool IsAxis(std::string_view name) { return FindAxis(name) != nullptr; }

    std::vector<Touch> touches;
    Vector3 mousePosition;
    std::array<Flags, 3> mouse{};
    bool simulateMouse = true;

private:
    InputState();
    Named* FindButton(std::string_view name);
    Named* FindAxis(std::string_view name);
    void Report(const std::string& kind, std::string_view name);
    // Applies one change; false when it changed nothing.
    bool Apply(const InputOp& op);
    // Where the change's target keeps the round of its last change; none for
    // a change of which any number may come in a frame, or for a target that
    // does not exist (yet).
    uint64_t* ChangedIn(const InputOp& op);
    Flags& KeyAt(KeyCode key);
    Touch* FindTouch(int fingerId);
    void IndexTouches();

    std::vector<Named> buttons_;
    std::vector<Named> axes_;
    std::vector<KeyFlags> keys_;
    std::array<bool, 3> fedMouse_{};
    std::array<uint64_t, 3> mouseChangedIn_{};
    // Each finger's touch: its place in touches and the round of its last change.
    struct Finger {
        size_t at = 0;
        uint64_t changedIn = 0;
    };
    std::unordered_map<int, Finger> fingers_;
    uint64_t round_ = 0;  // counts frames, so one change a target a frame needs no list
    std::vector<InputOp> queue_;
    InputScript script_;
    size_t scriptNext_ = 0;
    int scriptFrame_ = 0;
    std::vector<std::string> reported_;
    const Application* owner_ = nullptr;
    long long lastFrame_ = 0;
};

} // namespace engine
