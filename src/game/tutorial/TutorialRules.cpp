/*
 * Stateless tests for the tutorial's numbered stages: which item a search stage accepts, and
 * whether steering input meets its stage's goal and for how long.
 */
#include "game/tutorial/TutorialRules.h"
#include <cmath>

namespace game {

bool TutorialRules::IsSearchStage(int stage) { return stage == 15 || stage == 17 || stage == 19 || stage == 22; }

FlightItemKind TutorialRules::WantedKind(int stage) {
    if (stage == 17) return FlightItemKind::Prank;
    if (stage == 19) return FlightItemKind::Valuable;
    return FlightItemKind::Food;
}

FoodCategory TutorialRules::WantedCategory(int stage) {
    return stage == 15 ? FoodCategory::Drink : FoodCategory::Food;
}

bool TutorialRules::Fits(int stage, FlightItemKind kind, FoodCategory category) {
    if (!IsSearchStage(stage) || kind != WantedKind(stage)) return false;
    // The category matters only for food: stage 15 rejects a meal, stage 22 a drink.
    return kind != FlightItemKind::Food || category == WantedCategory(stage);
}

bool TutorialRules::SteeringGoal(int stage, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    switch (stage) {
    case 9:
        return std::fabs(x) > 0.3f;
    case 10:
        return std::fabs(y) > 0.3f;
    case 11:
        // Stick within 0.1 of centre: (0.06, 0.07) gives 0.0085 and passes.
        return x * x + y * y < 0.01f;
    default:
        return false;
    }
}

float TutorialRules::HoldTime(float held, float dt, bool atControls, float sinceEntry, bool goal) {
    // Any lapse restarts the count from zero.
    if (!atControls || sinceEntry < SteeringSettleSeconds || !goal) return 0.0f;
    return held + dt;
}

} // namespace game
