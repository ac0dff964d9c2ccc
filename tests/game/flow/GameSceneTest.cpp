/*
 * Builds the full game scene, runs a few frames and checks that the named objects exist and that
 * the GameManager found everything it refers to. The same world is then used to click through the
 * exit dialog, with the time scale as the sign of a held pause. Checks that later lines depend on
 * are mostly fatal asserts, so a missing manager or canvas ends the test at its cause rather than
 * at a null pointer further down.
 */
#include "FlowFixture.h"
#include "content/GameScene.h"
#include "content/SceneNames.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameUiStateReporter.h"
#include <gtest/gtest.h>
#include "support/ReturningPlayer.h"

using namespace content;
using game::GameManager;

namespace {

// Returns null for a null parent, for a name not found below it and for an object without a
// Button, so EXPECT_NE can report the missing name.
engine::Button* ButtonUnder(engine::GameObject* parent, const char* name) {
    engine::Transform* t = parent ? parent->transform()->FindDeep(name) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

TEST(GameScene, BuildsEveryNamedObjectAndWiresTheController) {
    test_support::MarkTutorialSeen();
    FlowEngine world(BuildGameScene);
    world.Frames(3);
    engine::Scene& s = world.scene();
    GameManager* gm = GameManager::Instance;
    ASSERT_NE(gm, nullptr);
    EXPECT_NE(s.FindObjectOfType<game::GameUiStateReporter>(), nullptr);
    ASSERT_NE(s.FindIncludingInactive(names::Canvas), nullptr);
    EXPECT_NE(s.FindIncludingInactive(names::Canvas)->GetComponent<engine::Canvas>(), nullptr);
    for (const char* n : {names::GameUi, names::ScreenUiUpper, names::ScreenUi, names::GameEndScreen, names::Crosshair,
                          names::Nickname, names::Version, names::VersionPrompt, names::Socials, names::Socials1,
                          names::BottomMenu})
        EXPECT_NE(s.FindIncludingInactive(n), nullptr) << n;
    // One conjunction covers all these references, so a failure says that at least one is unset
    // but not which.
    EXPECT_TRUE(gm->NormalUI && gm->planeStability && gm->distanceTravelled && gm->notifText && gm->ScoreAnimation &&
                gm->interactionText && gm->interactSprite && gm->dropButton && gm->steerButton && gm->exitButton &&
                gm->skill && gm->waitingText && gm->touchControlsRoot && gm->camHolder && gm->startingSpawn &&
                gm->respawnPoint && gm->playerTemplate && gm->botTemplate);
    for (const char* n : {names::RematchButton, names::RematchExitButton, names::RewardButton})
        EXPECT_NE(ButtonUnder(gm->RematchUI.Get(), n), nullptr) << n;
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(gm->CurrentUiState(), GameManager::UiFlowState::Menu);
    EXPECT_FALSE(s.FindIncludingInactive(names::GameUi)->activeSelf());

    // The HUD's menu button opens the exit dialog, which holds the pause; "Exit (2)" closes it.
    engine::Button* menu = s.FindIncludingInactive(names::MenuButton)->GetComponent<engine::Button>();
    // GameUi was just seen to be inactive in the Menu state, so the flow moves to Flight before
    // the HUD button is clicked.
    gm->ApplyUiState(GameManager::UiFlowState::Flight);
    ASSERT_TRUE(menu->Click());
    EXPECT_TRUE(gm->ExitPanel->activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ASSERT_TRUE(ButtonUnder(gm->ExitPanel.Get(), names::ExitResume)->Click());
    EXPECT_FALSE(gm->ExitPanel->activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    // No expectation follows; these frames let the flight state run on after the dialog has
    // closed, so a crash there still fails the test.
    world.Frames(3);
}

} // namespace
