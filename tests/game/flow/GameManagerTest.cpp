/*
 * Exercises the flow controller from the menu through flight and ending to the reload, together
 * with the choice of crew spawn points. Cases that need a controller build a Flow, whose scene
 * holds the controller, its panels, a spawn point and the templates; they then call the controller
 * or click a button and step time through world. A flight starts only if
 * FlightEconomy::Instance->Active is set first, and the controller itself adds that ledger, so the
 * Flow must exist before the flag is set. A reload takes effect in a later frame, and a changed
 * InstanceId shows that it happened.
 */
#include "FlowFixture.h"
#include "content/BotTemplate.h"
#include "content/PlayerTemplate.h"
#include "engine/ui/Button.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/CrewSpawn.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace game;
using engine::GameObject;
using engine::Vec3;

namespace {

// The controller with the references a test needs; `extra` adds objects before creation ends.
struct Flow {
    explicit Flow(std::function<void(engine::Scene&, GameManager&)> extra = {})
        : world([this, extra](engine::Scene& s) {
              GameObject* root = s.CreateObject("GameManager");
              GameManager* gm = root->AddComponent<GameManager>();
              gm->ExitPanel = s.CreateObject("ExitPanel");
              gm->RematchUI = s.CreateObject("RematchUI");
              gm->startingSpawn = s.CreateObject("StartingSpawn");
              gm->startingSpawn->transform()->SetPosition(Vec3(5, 0, -3));
              // Counts the bodies made and returns a bare object with no Player component. A case
              // that needs a real player replaces this template through extra.
              gm->playerTemplate = [this](engine::Scene& sc) {
                  ++playersCreated;
                  return sc.CreateObject("PlayerBody");
              };
              gm->botTemplate = content::BotTemplate();
              // Runs last, so extra can use the references set above, such as RematchUI as a
              // parent, or overwrite them.
              if (extra) extra(s, *gm);
          }) {
        world.Frames(1);
    }
    // Looks the controller up on each call, so after a reload it gives the new one. A reference
    // kept across a reload would dangle.
    GameManager& gm() { return *GameManager::Instance; }
    // Declared before world because the player template writes to it through this: members are
    // built in order and destroyed in reverse, so the counter outlives the engine that may call
    // the template.
    int playersCreated = 0;
    FlowEngine world;
};

TEST(GameManagerFlow, StartWithoutTicketOpensNothingAndCreatesNoPlayer) {
    Flow f;
    ASSERT_NE(FlightEconomy::Instance, nullptr) << "the controller adds the ledger";
    // Active has not been set, so the start is refused before any body or crew mate is made.
    f.gm().RPC_Gamestart();
    EXPECT_FALSE(f.gm().GameStarted());
    EXPECT_EQ(f.playersCreated, 0);
    EXPECT_TRUE(f.gm().offlineBots.empty());
}

TEST(GameManagerFlow, PaidStartCreatesTheCrewOnceAndNamesThem) {
    Flow f;
    FlightEconomy::Instance->Active = true;
    f.gm().RPC_Gamestart();
    EXPECT_TRUE(f.gm().GameStarted());
    EXPECT_EQ(f.gm().CurrentUiState(), GameManager::UiFlowState::Flight);
    ASSERT_EQ(f.gm().offlineBots.size(), 3u);
    const char* expected[] = {"玩家2", "玩家3", "玩家4"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(f.gm().offlineBots[i]);
        EXPECT_EQ(f.gm().offlineBots[i]->DisplayName(), expected[i]);
    }
    // The count is taken after the first start, so the check below holds however many bodies that
    // start makes.
    const int created = f.playersCreated;
    f.gm().RPC_Gamestart();
    // Calls the spawner directly, past the started check in RPC_Gamestart, to show that it guards
    // against a second crew by itself.
    f.gm().SpawnOfflineBots(Vec3(0.0f), engine::VecMath::Identity());
    f.world.Frames(2);
    EXPECT_EQ(f.playersCreated, created) << "a second start does nothing";
    EXPECT_EQ(f.gm().offlineBots.size(), 3u) << "crew mates are created once per scene load";
    EXPECT_EQ(f.world.scene().FindObjectsOfType<Bot>().size(), 3u);
}

TEST(GameManagerFlow, CrewSpawnFallsBackToTheBasePointWhenEveryCandidateIsBlocked) {
    const Vec3 base(5, 0, 2);
    int asked = 0;
    // Accepts each candidate unchanged, so the outcome depends on the free check alone and no
    // navigation mesh is needed.
    auto project = [](Vec3 c, Vec3& out) { out = c; return true; };
    EXPECT_EQ(CrewSpawn::Choose(base, 1, 2.0f, project, [&](Vec3) { ++asked; return false; }), base);
    EXPECT_EQ(asked, CrewSpawn::Candidates);
    EXPECT_EQ(CrewSpawn::Choose(base, 0, 2.0f, [](Vec3, Vec3&) { return false; }, nullptr), base)
        << "no candidate reaches the navigation mesh";
    // The first free candidate wins; the ring radius never drops below 1.2.
    const Vec3 first = CrewSpawn::Choose(base, 0, 0.5f, project, [](Vec3) { return true; });
    // A radius of 0.5 was asked for, but the point lies 1.2 from the base.
    EXPECT_NEAR(glm::distance(first, base), 1.2f, 1e-4f);
    // Spawning crew mates around a single walkable spot: the second is blocked and uses the base.
    Flow f;
    // The spawn point is (5, 0, -3), so the spot is (8, 0, -3). Each candidate is projected onto
    // it, whatever its place on the ring.
    const Vec3 spot = f.gm().startingSpawn->transform()->position() + Vec3(3, 0, 0);
    std::vector<Vec3> points;
    for (int i = 0; i < 2; ++i)
        points.push_back(CrewSpawn::Choose(f.gm().startingSpawn->transform()->position(), i, 2.0f,
                                           [&](Vec3, Vec3& out) { out = spot; return true; },
                                           [&](Vec3 p) {
                                               // For the first crew mate points is still empty, so
                                               // the spot is free. For the second it holds the spot
                                               // itself: the distance is 0, below Clearance, so
                                               // each candidate is refused.
                                               for (Vec3 q : points)
                                                   if (glm::distance(p, q) < CrewSpawn::Clearance) return false;
                                               return true;
                                           }));
    EXPECT_EQ(points[0], spot);
    EXPECT_EQ(points[1], f.gm().startingSpawn->transform()->position());
}

TEST(GameManagerFlow, NamedGroupsFollowTheScreenState) {
    struct Row {
        const char* name;
        bool menu, flight, end;
    };
    // The columns give the expected visibility in the menu, in flight and at the end. A row with
    // three false values is a group that stays hidden in all three states.
    const Row rows[] = {
        {"MainMenu", true, false, false},       {"Bottom_Menu", true, false, false},
        {"GameUI-------------------------", false, true, true}, {"SCREENUI", false, true, true},
        {"ScreenUI", false, true, true},        {"GameEndScreen", false, false, true},
        {"Crosshair", false, true, false},      {"Nickname", false, false, false},
        {"Version", false, false, false},       {"VersionPrmpt", false, false, false},
        {"Socials", false, false, false},       {"Socials (1)", false, false, false},
        {"GameUI------------------------", true, true, true}, // one hyphen short: not a group
    };
    Flow f([&](engine::Scene& s, GameManager&) {
        for (const Row& r : rows) {
            s.CreateObject(r.name);
            s.CreateObject(r.name)->SetActive(false); // every object of that name, inactive ones too
        }
    });
    using S = GameManager::UiFlowState;
    // Menu comes last, so the check after the loop sees RematchUI hidden in the menu before End
    // shows it.
    for (S state : {S::Flight, S::End, S::Menu}) {
        f.gm().ApplyUiState(state);
        for (const Row& r : rows) {
            std::vector<GameObject*> found;
            f.world.scene().FindAll(r.name, found, true);
            ASSERT_EQ(found.size(), 2u);
            const bool expected = state == S::Menu ? r.menu : state == S::Flight ? r.flight : r.end;
            // One of the pair was created active and the other inactive. They still differ if
            // neither was touched, while a group switch would make them equal; the row's three
            // flags are not used.
            if (std::string(r.name) == "GameUI------------------------") {
                EXPECT_NE(found[0]->activeSelf(), found[1]->activeSelf()) << "a near-miss name is left alone";
                continue;
            }
            for (GameObject* g : found) EXPECT_EQ(g->activeSelf(), expected) << r.name << " in state " << static_cast<int>(state);
        }
    }
    EXPECT_FALSE(f.gm().RematchUI->activeSelf());
    f.gm().ApplyUiState(S::End);
    EXPECT_TRUE(f.gm().RematchUI->activeSelf());
}

// What a click on a button did.
enum class Effect { Nothing, OpensExit, ClosesExit, Reloads, Bound };

// Builds a new Flow for each row, counts the listeners the controller added and, where the effect
// can be seen, clicks the button. Bound rows are checked by their listener count alone.
TEST(GameManagerFlow, ButtonsAreBoundByName) {
    struct Row {
        const char* name;
        bool underRematch;
        bool editorListener;
        Effect effect;
    };
    // The name alone does not decide: RewardButton is bound only under RematchUI, ExitButton
    // reloads there but opens the dialog elsewhere, and a MenuButton with an editor listener gets
    // no second one.
    const Row rows[] = {
        {"Start", false, false, Effect::Bound},
        {"Public Play", false, false, Effect::Bound},
        {"PlayAgain", false, false, Effect::Reloads},
        {"RematchButton", true, false, Effect::Reloads},
        {"RewardButton", true, false, Effect::Bound},
        {"RewardButton", false, false, Effect::Nothing},
        {"Exit (1)", false, false, Effect::Reloads},
        {"Exit (2)", false, false, Effect::ClosesExit},
        {"ExitButton", true, false, Effect::Reloads},
        {"ExitButton", false, false, Effect::OpensExit},
        {"Exit", false, false, Effect::OpensExit},
        {"Cancel", false, false, Effect::ClosesExit},
        {"Back", false, false, Effect::ClosesExit},
        {"Button_CloseSettings", false, false, Effect::ClosesExit},
        {"MenuButton", false, false, Effect::OpensExit},
        {"MenuButton", false, true, Effect::Nothing},
        {"Button_Home", false, false, Effect::Reloads},
        {"Whatever", false, false, Effect::Nothing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.underRematch ? " under RematchUI" : "") +
                     (r.editorListener ? " with editor listener" : ""));
        // Declared before the Flow because the scene setup writes to it by reference, and a reload
        // runs that setup again.
        engine::Button* button = nullptr;
        Flow f([&](engine::Scene& s, GameManager& gm) {
            GameObject* g = s.CreateObject(r.name, r.underRematch ? gm.RematchUI->transform() : nullptr);
            button = g->AddComponent<engine::Button>();
            if (r.editorListener) button->onClick.AddEditorListener([] {});
        });
        const int64_t before = f.gm().InstanceId();
        const size_t bound = button->onClick.RuntimeListenerCount();
        EXPECT_EQ(bound, r.effect == Effect::Nothing ? 0u : 1u);
        // The dialog must be open before the click, or the closed panel seen afterwards would
        // prove nothing.
        if (r.effect == Effect::ClosesExit) f.gm().ShowExitPanel();
        if (r.effect == Effect::Bound || r.effect == Effect::Nothing) continue;
        // Keep the controller's scene showing the button (RematchUI is hidden at start).
        if (r.underRematch) f.gm().RematchUI->SetActive(true);
        ASSERT_TRUE(button->Click());
        // A reload requested by the click is carried out in this frame; the dialog effects would
        // show without it.
        f.world.Frames(1);
        switch (r.effect) {
        case Effect::OpensExit: EXPECT_TRUE(f.gm().ExitPanel->activeSelf()); EXPECT_TRUE(f.gm().IsExitPaused()); break;
        case Effect::ClosesExit: EXPECT_FALSE(f.gm().ExitPanel->activeSelf()); EXPECT_FALSE(f.gm().IsExitPaused()); break;
        case Effect::Reloads:
            // Stops here if the reload left no controller, since the next line dereferences it.
            ASSERT_NE(GameManager::Instance, nullptr);
            EXPECT_NE(GameManager::Instance->InstanceId(), before) << "the scene was reloaded";
            break;
        default: break;
        }
    }
}

TEST(GameManagerFlow, ExitDialogStopsTimeAndRestoresThePreviousScale) {
    Flow f;
    // A scale other than 1 tells restoring the saved value apart from simply resetting to normal
    // speed.
    engine::Time::SetTimeScale(0.5f);
    f.gm().ShowExitPanel();
    EXPECT_TRUE(f.gm().ExitPanel->activeSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(engine::Engine::AudioPaused());
    // If this second call saved the scale again it would store 0, and closing the dialog would
    // leave time stopped.
    f.gm().SetExitPause(true); // taken twice: still restores 0.5 below
    f.gm().HideExitPanel();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FALSE(engine::Engine::AudioPaused());
    f.gm().SetExitPause(false); // released twice: nothing
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);

    f.gm().ShowExitPanel();
    // Sets the freeze by hand while the dialog is open. Closing it would otherwise bring back 0.5.
    f.gm().cameraPolaroidFreeze = true;
    f.gm().HideExitPanel();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the frozen end photo keeps time stopped";
}

// Runs both orders of escape and crash, each in its own scope so that the first Flow is gone
// before the next is built. The first result must stand: an escape leaves endSequence at 0, a
// crash moves it to 1.
TEST(GameManagerFlow, FinishGameActsOncePerFlight) {
    {
        Flow f;
        FlightEconomy::Instance->Active = true;
        f.gm().RPC_Gamestart();
        f.gm().FinishGame(true);
        f.gm().FinishGame(false);
        EXPECT_TRUE(f.gm().GameEnded());
        EXPECT_EQ(f.gm().endSequence, 0) << "the crash after the escape did nothing";
        EXPECT_TRUE(FlightEconomy::Instance->Escaped);
        EXPECT_TRUE(f.gm().endPolaroid);
        for (const auto& bot : f.gm().offlineBots) EXPECT_FALSE(bot->IsCrashing());
    }
    {
        Flow f;
        FlightEconomy::Instance->Active = true;
        f.gm().RPC_Gamestart();
        f.gm().FinishGame(false);
        f.gm().FinishGame(true);
        EXPECT_EQ(f.gm().endSequence, 1);
        EXPECT_FALSE(FlightEconomy::Instance->Escaped);
        // The crew shows which ending was applied: the mates crash here, while after the escape
        // above they do not.
        for (const auto& bot : f.gm().offlineBots) EXPECT_TRUE(bot->IsCrashing());
    }
}

TEST(GameManagerFlow, CrashWithoutPlayerGoesToTheEndPhotoAndSettlesAsACrash) {
    Flow f;
    FlightEconomy::Instance->Active = true;
    // No flight was started, so there is no player to watch and the photo begins within this call.
    f.gm().FinishGame(false);
    EXPECT_TRUE(f.gm().endPolaroid);
    EXPECT_TRUE(FlightEconomy::Instance->Settled) << "the crash is settled when the plane goes down";
    EXPECT_FALSE(FlightEconomy::Instance->Escaped);
    EXPECT_EQ(f.gm().CurrentUiState(), GameManager::UiFlowState::End);
    // The world freezes 0.35 s (real time) after the photo starts, the rematch screen 0.45 s later.
    f.world.Run(0.30f, 0.01f);
    EXPECT_FALSE(f.gm().cameraPolaroidFreeze);
    // The running totals are 0.30, 0.40, 0.80 and 0.90 s, which place the freeze between the first
    // two and the rematch screen between the last two. Time scale is 0 after the freeze, so the
    // second wait can only end if it counts real time.
    f.world.Run(0.10f, 0.01f);
    EXPECT_TRUE(f.gm().cameraPolaroidFreeze);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(f.gm().RematchUI->activeSelf());
    f.world.Run(0.40f, 0.01f);
    EXPECT_FALSE(f.gm().RematchUI->activeSelf());
    f.world.Run(0.10f, 0.01f);
    EXPECT_TRUE(f.gm().RematchUI->activeSelf());
}

TEST(GameManagerFlow, ReturningToTheMenuReloadsWithTimeAndGravityRestored) {
    Flow f;
    const Vec3 gravity = engine::Engine::Gravity();
    f.gm().ShowExitPanel();
    // A value unlike the saved gravity, so the check below fails unless ReturnToMenu puts the old
    // one back.
    engine::Engine::SetGravity(Vec3(0, -30, 0));
    f.gm().ReturnToMenu();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::Engine::Gravity(), gravity);
    // Still the old controller: ReturnToMenu restores time and gravity at once but leaves the
    // reload to the next frame.
    const int64_t before = f.gm().InstanceId();
    f.world.Frames(1);
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_NE(GameManager::Instance->InstanceId(), before);
    EXPECT_FALSE(GameManager::Instance->GameStarted());
}

TEST(GameManagerFlow, SecondControllerRemovesItself) {
    Flow f([](engine::Scene& s, GameManager&) { s.CreateObject("Duplicate")->AddComponent<GameManager>(); });
    f.world.Frames(1);
    // Inactive objects are counted too, so a duplicate that was merely switched off would fail.
    // The next check shows that its whole object is gone, not just the component.
    EXPECT_EQ(f.world.scene().FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(f.world.scene().Find("Duplicate"), nullptr);
}

// Halves round away from zero: 2.5 gives 3, where rounding to even would give 2. A small negative
// value such as -0.4 must read as 0 without a minus sign.
TEST(GameManagerFlow, DistanceReadsInWholeMetres) {
    EXPECT_EQ(GameManager::FormatDistance(1234.5f), "飞行距离：1235 米");
    EXPECT_EQ(GameManager::FormatDistance(0.4f), "飞行距离：0 米");
    EXPECT_EQ(GameManager::FormatDistance(-0.4f), "飞行距离：0 米");
    EXPECT_EQ(GameManager::FormatDistance(2.5f), "飞行距离：3 米");
}

} // namespace

namespace {

TEST(GameManagerFlow, CrashTimeLimitCountsRealSecondsForTheSameEnding) {
    // Replaces the fixture's bare body with the full player template, so that localPlayer is set
    // once the flight starts.
    Flow f([](engine::Scene&, GameManager& gm) { gm.playerTemplate = content::PlayerTemplate(); });
    FlightEconomy::Instance->Active = true;
    f.gm().RPC_Gamestart();
    ASSERT_TRUE(f.gm().localPlayer);
    f.gm().FinishGame(false);
    EXPECT_FALSE(f.gm().endPolaroid) << "with a player the crash is watched first";
    engine::Time::SetTimeScale(0.0f); // the body stands still; only real time runs on
    // The limit is bracketed: at 4.8 s the photo has not begun, at 5.2 s it has. With the scale at
    // 0, a limit counted in game time would never run out.
    f.world.Run(4.8f);
    EXPECT_FALSE(f.gm().endPolaroid);
    f.world.Run(0.4f);
    EXPECT_TRUE(f.gm().endPolaroid);
    EXPECT_TRUE(FlightEconomy::Instance->Settled);
}

} // namespace
