/*
 * Checks that a press and release arriving between two frames are still reported as one press.
 */
#include "engine/Input.h"
#include <gtest/gtest.h>

using namespace engine;

TEST(InputTest, ATapShorterThanAFrameCountsOnce) {
    Input::Reset();
    Input::SetKey(KeyCode::Escape, true);
    Input::SetKey(KeyCode::Escape, false);
    Input::SetButton(Input::Source::Keyboard, Input::ButtonIndex("Fire1"), true);
    Input::SetButton(Input::Source::Keyboard, Input::ButtonIndex("Fire1"), false);
    // Both events came before this call, so the press must outlive the release until the frame has
    // been read.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}
