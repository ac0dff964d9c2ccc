#pragma once
#include "game/flight/FlightItemKind.h"
#include "game/flight/FoodCategory.h"
#include <array>

namespace game {

// The guided flight's fixed rules: its stage numbers, the analytics step of each stage, which find
// each search stage wants, and the steering goals of the cockpit stages.
class TutorialRules {
public:
    static constexpr int StageCount = 27;
    // The analytics step of each stage; read in step order it gives the order the stages are played.
    static constexpr std::array<int, StageCount> AnalyticsStepIds = {1,  2,  3,  4,  5,  6,  7,  19, 20,
                                                                     21, 22, 23, 24, 25, 8,  10, 11, 12,
                                                                     13, 14, 15, 16, 17, 18, 26, 27, 9};
    static constexpr int GoToBagStage = 26;
    static constexpr float SteeringHoldSeconds = 0.5f;
    static constexpr float SteeringSettleSeconds = 0.9f;
    static constexpr float EmptyHandSeconds = 0.9f;
    static constexpr float MaxQueuedDelay = 0.25f;

    // Stages 15, 17, 19 and 22, where the lesson bag is searched.
    static bool IsSearchStage(int stage);
    // The kind a search stage hands out: a prank in 17, a valuable in 19, food otherwise.
    static FlightItemKind WantedKind(int stage);
    // A drink in 15, a meal in the other food stage.
    static FoodCategory WantedCategory(int stage);
    // The held item is what the search stage asks for.
    static bool Fits(int stage, FlightItemKind kind, FoodCategory category);
    // The goal of steering stages 9 (sideways), 10 (up and down) and 11 (let go); false elsewhere.
    static bool SteeringGoal(int stage, float x, float y);
    // The unbroken time the goal has been held after one more frame: grows only while the player
    // is at the controls, the stage has settled and the goal holds; any other frame starts over.
    static float HoldTime(float held, float dt, bool atControls, float sinceEntry, bool goal);
};

} // namespace game
