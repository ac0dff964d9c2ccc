#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"
#include <string>

namespace content {

// How one passenger looks: clothes, skin and hair colours, build and what sits on the head.
struct PassengerLook {
    enum class Hair { Bald, Short, Long, Bun, Cap, Hat };
    engine::Vec4 shirt{0.6f, 0.2f, 0.2f, 1.0f};
    engine::Vec4 trousers{0.2f, 0.2f, 0.28f, 1.0f};
    engine::Vec4 skin{0.93f, 0.78f, 0.64f, 1.0f};
    engine::Vec4 hairColor{0.2f, 0.14f, 0.1f, 1.0f};
    engine::Vec4 hatColor{0.85f, 0.2f, 0.2f, 1.0f};
    Hair hair = Hair::Short;
    float height = 1.0f; // uniform scale of the whole body
    float girth = 1.0f;  // extra width of torso and hips

    // A look picked from fixed tables by a number (a seat's), without the shared random generator.
    static PassengerLook Varied(int n);
};

// A seated passenger with named bones: "hips", "spine", "neck", "head" (with the eyes "Eye" and
// "Eye (1)" and the brows "Cube" and "Cube (1)", plain nodes with their looks below), "shoulder.R/L",
// "upperarm.R/L", "forearm.R/L", "hand.R/L" (with "_end" tips; the right hand holds a hidden
// built-in "Burger"), "thigh", "shin", "foot" and "toes" on each side, and the lap belt
// "SeatBelt". Its animator has the mood flags "Panic", "Stress", "Eating", "FoodDemand", "Laugh",
// "Frown" and "Startled": it sits, runs while panicking, hugs itself while distressed and lifts
// food to its mouth while eating. The root is the standing origin between the feet. The
// passenger model draws it, each bone's piece on "<bone>.look" and what sits on the head on
// "HeadDress.look"; without the model (reported once) the primitives "<bone>.mesh" and
// "HeadDress.mesh" do.
engine::GameObject* BuildPassengerRig(engine::Scene& scene, const std::string& name, const PassengerLook& look);

// Height of the root below a seat cushion's top for a seated body of that look.
float PassengerSeatDrop(const PassengerLook& look);

} // namespace content
