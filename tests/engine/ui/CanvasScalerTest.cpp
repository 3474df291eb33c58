// The canvas keeps its scaler between frames; scalers joining, going,
// switching off and waking with their object are still heard each frame.
#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UIFixture.h"

using namespace engine;

namespace {

class CanvasScalerTest : public engine::testing::UIFixture {
protected:
    CanvasScaler* AddScaler(float factor) {
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->scaleFactor = factor;
        return scaler;
    }
    // The factor the frame leaves after the canvas was set to 1 by hand.
    float FrameFromOne() {
        canvas->SetScaleFactor(1.0f);
        app.Frame();
        return canvas->scaleFactor();
    }
};

TEST_F(CanvasScalerTest, EachFrameAppliesTheScalerTheObjectHoldsNow) {
    EXPECT_EQ(FrameFromOne(), 1.0f) << "no scaler";
    CanvasScaler* first = AddScaler(2.0f);
    EXPECT_EQ(FrameFromOne(), 2.0f) << "a scaler joined after a frame without one";
    first->scaleFactor = 2.5f;
    EXPECT_EQ(FrameFromOne(), 2.5f) << "the kept scaler is read anew";

    first->SetEnabled(false);
    EXPECT_EQ(FrameFromOne(), 1.0f) << "a switched-off scaler";
    first->SetEnabled(true);
    EXPECT_EQ(FrameFromOne(), 2.5f) << "switched on again";

    DestroyImmediate(first);
    EXPECT_EQ(FrameFromOne(), 1.0f) << "the scaler was freed";

    CanvasScaler* second = AddScaler(3.0f);
    AddScaler(4.0f);
    EXPECT_EQ(FrameFromOne(), 3.0f) << "the first of two";
    Destroy(second);
    app.Frame();  // freed at the end of this frame
    EXPECT_EQ(FrameFromOne(), 4.0f) << "the first went: the next one scales";
}

TEST_F(CanvasScalerTest, AScalerAddedWhileItsObjectSleepsScalesOnceItWakes) {
    EXPECT_EQ(FrameFromOne(), 1.0f);
    canvasObject->SetActive(false);
    AddScaler(2.0f);
    app.Frame();
    canvasObject->SetActive(true);
    EXPECT_EQ(FrameFromOne(), 2.0f);
}

} // namespace
