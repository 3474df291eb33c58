/*
 * Turns each device call into one InputOp and hands it to the InputState queue; nothing a reader
 * can see changes until the next BeginFrame applies it. Names, buttons and fingers are not checked
 * here, so a bad one is reported or dropped only when it is applied. Script playback and reset go
 * straight to the state instead of through the queue.
 */
#include "engine/input/InputFeed.h"

#include "engine/input/InputState.h"

namespace engine {

namespace {
// Fields the caller leaves alone keep the InputOp defaults.
InputOp Op(InputOp::Kind kind) {
    InputOp op;
    op.kind = kind;
    return op;
}
} // namespace

void InputFeed::Feed(InputOp op) { InputState::Get().Queue(std::move(op)); }

void InputFeed::PressButton(std::string_view name) {
    InputOp op = Op(InputOp::Kind::PressButton);
    op.name = name;
    Feed(std::move(op));
}
void InputFeed::ReleaseButton(std::string_view name) {
    InputOp op = Op(InputOp::Kind::ReleaseButton);
    op.name = name;
    Feed(std::move(op));
}
// The value is clamped to [-1, 1] when applied, and then holds until another is fed or the input
// is released.
void InputFeed::SetAxis(std::string_view name, float value) {
    InputOp op = Op(InputOp::Kind::SetAxis);
    op.name = name;
    op.value = value;
    Feed(std::move(op));
}
void InputFeed::PressKey(KeyCode key) {
    InputOp op = Op(InputOp::Kind::PressKey);
    op.key = key;
    Feed(std::move(op));
}
void InputFeed::ReleaseKey(KeyCode key) {
    InputOp op = Op(InputOp::Kind::ReleaseKey);
    op.key = key;
    Feed(std::move(op));
}
void InputFeed::TouchBegin(int fingerId, Vector2 position) {
    InputOp op = Op(InputOp::Kind::TouchBegin);
    op.id = fingerId;
    op.position = position;
    Feed(std::move(op));
}
void InputFeed::TouchMove(int fingerId, Vector2 position) {
    InputOp op = Op(InputOp::Kind::TouchMove);
    op.id = fingerId;
    op.position = position;
    Feed(std::move(op));
}
// Carries no position: the touch ends where it last was.
void InputFeed::TouchEnd(int fingerId) {
    InputOp op = Op(InputOp::Kind::TouchEnd);
    op.id = fingerId;
    Feed(std::move(op));
}
void InputFeed::TouchCancel(int fingerId) {
    InputOp op = Op(InputOp::Kind::TouchCancel);
    op.id = fingerId;
    Feed(std::move(op));
}
void InputFeed::MouseMove(Vector2 position) {
    InputOp op = Op(InputOp::Kind::MouseMove);
    op.position = position;
    Feed(std::move(op));
}
// The button travels in id, the field that touches use for the finger; outside 0 to 2 it is
// ignored when applied.
void InputFeed::MouseDown(int button) {
    InputOp op = Op(InputOp::Kind::MouseDown);
    op.id = button;
    Feed(std::move(op));
}
void InputFeed::MouseUp(int button) {
    InputOp op = Op(InputOp::Kind::MouseUp);
    op.id = button;
    Feed(std::move(op));
}

void InputFeed::Play(InputScript script) { InputState::Get().Play(std::move(script)); }
bool InputFeed::scriptDone() { return InputState::Get().scriptDone(); }
// Added button and axis names and the mouse simulation setting stay as they are.
void InputFeed::Reset() { InputState::Get().Reset(); }

} // namespace engine
