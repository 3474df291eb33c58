/*
 * Gives the menu pilots a tap that blocks: it feeds the touch, plays the frames the touch needs
 * and returns with the finger up again, so the caller can look at the result straight away.
 */
#include "PilotTap.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UITest.h"

namespace pilot {

void Frames(engine::Application& app, int count) {
    for (int i = 0; i < count; ++i) app.Frame();
}

bool Tap(engine::Application& app, const engine::GameObject* control) {
    if (!control || !control->activeInHierarchy()) return false;
    // Measured once, so the finger lifts where it went down even if the control moves in between.
    const engine::Vector2 at = engine::UITest::ScreenCenterOf(control);
    engine::InputFeed::Feed(engine::InputOp::Touch(engine::InputOp::Kind::TouchBegin, Finger, at));
    app.Frame();
    engine::InputFeed::Feed(engine::InputOp::Touch(engine::InputOp::Kind::TouchEnd, Finger, at));
    app.Frame();
    return true;
}

bool Tap(engine::Application& app, const engine::Component* control) {
    return Tap(app, control ? control->gameObject() : nullptr);
}

} // namespace pilot
