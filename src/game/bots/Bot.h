#pragma once
#include "engine/Math.h"
#include "game/flow/NetworkBehaviour.h"
#include <string>

namespace game {

// A computer-controlled crew mate. For now it carries its name and its crash state; task
// selection and locomotion come later.
class Bot : public NetworkBehaviour {
public:
    static constexpr const char* NameTagObject = "NameTag";

    const std::string& DisplayName() const { return displayName; }
    // Names the crew mate and writes the name on its name tag, when it has one.
    void SetDisplayName(const std::string& name);
    // The flight crashed: the crew mate lets go and tumbles with the cabin.
    void BeginCrash();
    bool IsCrashing() const { return crashing; }
    // Back on board at a position after a revive.
    void Revive(engine::Vec3 position);

    void Awake() override;

    // Body state read by the character's presentation (tools, spray, seat, knock-down, speed).
    bool hasHammer = false;
    bool hasExtinguisher = false;
    // Spraying the extinguisher this frame.
    bool shooting = false;
    bool isSitting = false;
    // Knocked down.
    bool isRagdolled = false;
    float GroundSpeed() const { return groundSpeed; }
    void SetGroundSpeed(float speed) { groundSpeed = speed; }

private:
    std::string displayName;
    bool crashing = false;
    float groundSpeed = 0.0f;
};

} // namespace game
