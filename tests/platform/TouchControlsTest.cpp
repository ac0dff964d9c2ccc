/*
 * Drives on-screen touch controls with made-up pointer events and checks the axes and buttons that
 * come out of the static Input state. Each test presses with a pointer id, may move or lift it,
 * then runs a frame before reading Input. Positions are pixels of a 1280 × 720 layout with y
 * growing downwards, so pushing up is a negative offset.
 */
#include "engine/Input.h"
#include "platform/TouchControls.h"
#include <gtest/gtest.h>

using engine::Input;
using engine::Vec2;
using platform::TouchControls;

namespace {

class TouchControlsTest : public ::testing::Test {
protected:
    // Input is static and outlives the fixture, so it is reset on both sides of a test to keep
    // held axes and buttons from leaking into the next.
    void SetUp() override {
        Input::Reset();
        Input::SetMobileMode(true);
        controls.Layout({1280, 720});
    }
    void TearDown() override {
        Input::SetMobileMode(false);
        Input::Reset();
    }
    // Pointer events reach the axes only through Feed, so reads belong after this call.
    void Frame() {
        controls.Feed();
        Input::BeginFrame();
    }
    TouchControls controls;
    // The stick's centre for a 1280 × 720 layout (radius 0.13 of the short side, 1.6 radii in).
    const Vec2 stick{720 * 0.13f * 1.6f, 720 - 720 * 0.13f * 1.6f};
    const float radius = 720 * 0.13f;
};

TEST_F(TouchControlsTest, StickDragMovesForwardAndClampsToOne) {
    ASSERT_TRUE(controls.PointerDown(7, stick));
    // Half of the 93.6 pixel radius upwards is 46.8 pixels, read as +0.5.
    controls.PointerMove(7, stick + Vec2(0, -radius * 0.5f));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-4f);
    controls.PointerMove(7, stick + Vec2(radius * 3.0f, 0));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
    controls.PointerUp(7);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchControlsTest, SmallDragStaysInsideTheDeadZone) {
    ASSERT_TRUE(controls.PointerDown(1, stick));
    // 0.05 of the radius is 4.68 pixels, which must read as exactly zero.
    controls.PointerMove(1, stick + Vec2(radius * 0.05f, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchControlsTest, LookPadGivesOneFrameOfMouseDeltaAndSteers) {
    const Vec2 start(1000, 200);
    ASSERT_TRUE(controls.PointerDown(2, start));
    // Moving 30 pixels up gives a positive Mouse Y: the sign flips.
    controls.PointerMove(2, start + Vec2(60, -30));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 60.0f / controls.lookPixelsPerUnit, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 30.0f / controls.lookPixelsPerUnit, 1e-4f);
    EXPECT_GT(Input::GetAxis("Horz1"), 0.0f);
    EXPECT_GT(Input::GetAxis("Vert1"), 0.0f);
    Frame(); // no movement since: no look delta, the steer holds
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_GT(Input::GetAxis("Horz1"), 0.0f);
}

TEST_F(TouchControlsTest, TwoFingersWorkStickAndButtonTogether) {
    ASSERT_TRUE(controls.PointerDown(1, stick));
    controls.PointerMove(1, stick + Vec2(0, -radius));
    // The big action button sits at the lower right corner.
    const float r = 720 * 0.07f;
    // r is 50.4, so the press lands at (1179.2, 619.2).
    ASSERT_TRUE(controls.PointerDown(2, Vec2(1280 - r * 2, 720 - r * 2)));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
    controls.PointerUp(2);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
}

TEST_F(TouchControlsTest, LeavingMobileModeReleasesEverything) {
    ASSERT_TRUE(controls.PointerDown(1, stick));
    controls.PointerMove(1, stick + Vec2(radius, 0));
    Frame();
    Input::SetMobileMode(false);
    // Pointer 1 is still down here; the mode change alone must zero the axis.
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(controls.PointerDown(3, Vec2(10, 10)));
}

} // namespace
