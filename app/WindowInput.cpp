/*
 * Turns SDL key and mouse events into the game's input changes, appended to the caller's list in
 * the order they arrive. Bound keys go through a table to a key or a named button, while the left
 * mouse button acts as a single finger, placed through the letterbox. What is held is remembered
 * between events, so that a press and its release stay paired and everything can be let go at once
 * when the window loses the focus.
 */
#include "WindowInput.h"

#include <array>

namespace {

using engine::InputOp;
using engine::KeyCode;
using Kind = InputOp::Kind;

// A movement key feeds its key (the axes read WASD and the arrows); any
// other bound key holds a named button.
struct KeyBind {
    // The key's place on the keyboard, not its letter, so the movement keys keep their shape on
    // other layouts.
    SDL_Scancode code;
    KeyCode key;
    // Null for a movement key; otherwise it decides, and key is not read.
    const char* button;
};
// The size must follow the rows: too many do not compile, too few leave zeroed entries that would
// match SDL_SCANCODE_UNKNOWN.
constexpr std::array<KeyBind, 17> kKeys{{
    {SDL_SCANCODE_W, KeyCode::W, nullptr},
    {SDL_SCANCODE_A, KeyCode::A, nullptr},
    {SDL_SCANCODE_S, KeyCode::S, nullptr},
    {SDL_SCANCODE_D, KeyCode::D, nullptr},
    {SDL_SCANCODE_UP, KeyCode::UpArrow, nullptr},
    {SDL_SCANCODE_DOWN, KeyCode::DownArrow, nullptr},
    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow, nullptr},
    {SDL_SCANCODE_RIGHT, KeyCode::RightArrow, nullptr},
    {SDL_SCANCODE_SPACE, KeyCode::None, "Act1"},
    {SDL_SCANCODE_J, KeyCode::None, "Act1"},
    {SDL_SCANCODE_LSHIFT, KeyCode::None, "Act2"},
    {SDL_SCANCODE_K, KeyCode::None, "Act2"},
    {SDL_SCANCODE_U, KeyCode::None, "Act4"},
    {SDL_SCANCODE_I, KeyCode::None, "Act5"},
    {SDL_SCANCODE_O, KeyCode::None, "Act6"},
    {SDL_SCANCODE_P, KeyCode::None, "Act7"},
    {SDL_SCANCODE_E, KeyCode::None, "PowerUp"},
}};

const KeyBind* Find(SDL_Scancode code) {
    for (const KeyBind& k : kKeys)
        if (k.code == code) return &k;
    return nullptr;
}

InputOp Op(Kind kind) {
    InputOp op;
    op.kind = kind;
    return op;
}

} // namespace

// Text for people, kept apart from kKeys: a changed binding has to be changed in both.
const std::vector<WindowInput::Binding>& WindowInput::Bindings() {
    static const std::vector<Binding> rows{
        {"mouse (left button)", "the touch screen: press, drag, release (the joystick, the buttons, the menus)"},
        {"W A S D, arrow keys", "move (the Horizontal and Vertical axes)"},
        {"Space, J", "attack (Act1)"},
        {"Left Shift, K", "defend: the dodge (Act2)"},
        {"U", "use the carried skill (Act4)"},
        {"I", "the second attack (Act5)"},
        {"O", "the next skill (Act6)"},
        {"P", "the main skill (Act7)"},
        {"E", "power-up (PowerUp)"},
    };
    return rows;
}

std::string WindowInput::BindingsText() {
    std::string text;
    for (const Binding& b : Bindings()) {
        std::string keys = b.keys;
        // Pads the keys to 22 characters so the descriptions line up; a longer text is kept whole.
        // "W A S D, arrow keys" has 19 and gets 3 spaces.
        keys.resize(std::max<size_t>(keys.size(), 22), ' ');
        text += "  " + keys + b.does + "\n";
    }
    return text;
}

// Unbound keys return before held_ is touched, so it holds bound keys only.
void WindowInput::Key(SDL_Scancode code, bool down, std::vector<InputOp>& ops) {
    const KeyBind* bind = Find(code);
    if (!bind) return;
    // A release counts only for a press seen (one held before the focus came is not).
    if (down ? !held_.insert(code).second : held_.erase(code) == 0) return;
    if (!bind->button) {
        InputOp op = Op(down ? Kind::PressKey : Kind::ReleaseKey);
        op.key = bind->key;
        ops.push_back(op);
        return;
    }
    // Two keys share a button: it is held while either is.
    int& holds = buttonHolds_[bind->button];
    // Space down makes 1 and presses Act1, J down makes 2 and adds nothing; Space up leaves 1, and
    // only J up, reaching 0, releases it. The held_ check above keeps the count from falling below
    // zero.
    holds += down ? 1 : -1;
    if ((down && holds != 1) || (!down && holds != 0)) return;
    InputOp op = Op(down ? Kind::PressButton : Kind::ReleaseButton);
    op.name = bind->button;
    ops.push_back(op);
}

void WindowInput::Translate(const SDL_Event& event, const Letterbox& box, int screenWidth, int screenHeight,
                            std::vector<InputOp>& ops) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system's key repeat is dropped; a held key is one press.
        if (event.key.repeat == 0) Key(event.key.keysym.scancode, event.type == SDL_KEYDOWN, ops);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        engine::Vector2 at;
        // A press on the black bars touches nothing.
        if (event.button.button != SDL_BUTTON_LEFT || touching_ ||
            !box.ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y), screenWidth,
                          screenHeight, at))
            break;
        touching_ = true;
        last_ = at;
        InputOp op = Op(Kind::TouchBegin);
        op.position = at;
        ops.push_back(op);
        break;
    }
    case SDL_MOUSEMOTION: {
        // A mouse moving with no button down is no finger, and neither is a drag begun on the
        // bars.
        if (!touching_) break;
        const engine::Vector2 at = box.ToScreenClamped(static_cast<float>(event.motion.x),
                                                       static_cast<float>(event.motion.y), screenWidth, screenHeight);
        // A drag along the bars can stay clamped to the same edge point and then adds no change.
        if (at == last_) break;
        last_ = at;
        // The state takes one change of the finger a frame: fold the frame's moves.
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
            // Key and button changes are stepped over to find the latest touch change.
            if (it->kind != Kind::TouchBegin && it->kind != Kind::TouchMove && it->kind != Kind::TouchEnd &&
                it->kind != Kind::TouchCancel)
                continue;
            // Begin, move to A, move to B leaves begin and move to B. After a begin or an end the
            // search stops, and the move is added as a new change so the order holds.
            if (it->kind == Kind::TouchMove) {
                it->position = at;
                return;
            }
            break;
        }
        InputOp op = Op(Kind::TouchMove);
        op.position = at;
        ops.push_back(op);
        break;
    }
    case SDL_MOUSEBUTTONUP:
        // Taken wherever the pointer is, even over the bars; otherwise a drag that left the
        // picture would leave the finger down.
        if (event.button.button != SDL_BUTTON_LEFT || !touching_) break;
        touching_ = false;
        ops.push_back(Op(Kind::TouchEnd));
        break;
    default: break;
    }
}

// The touch is cancelled, not ended as a lifted finger would be. Keys go through Key, which takes
// each out of held_, so the loop ends and the shared button counts return to zero. A real key
// release arriving later finds nothing held and is ignored.
void WindowInput::ReleaseAll(std::vector<InputOp>& ops) {
    if (touching_) {
        touching_ = false;
        ops.push_back(Op(Kind::TouchCancel));
    }
    while (!held_.empty()) Key(*held_.begin(), false, ops);
}
