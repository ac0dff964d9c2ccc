#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
class MeshRenderer;
} // namespace engine

namespace game {

class InteractionPoint;

// A bag's own look (a tint from the colour bands of the baggage atlas), its physics body, and its
// way back to the rack pose it had when the cabin was loaded.
class BaggageColor : public engine::Component {
public:
    // Vertical atlas offsets a bag may take; each band of the atlas is one colour.
    static constexpr float TintMin = 0.97f;
    static constexpr float TintMax = 1.4f;
    static constexpr float SettleSpeed = 0.2f;

    engine::Ref<engine::Rigidbody> rb;
    engine::Vec3 initialPosition{0.0f};
    engine::Quat initialRotation{1, 0, 0, 0};
    engine::Ref<engine::MeshRenderer> look;
    engine::Ref<InteractionPoint> interaction;
    // The atlas offset this bag drew.
    float tintOffset = 1.0f;

    // The colour of an atlas offset (the band it falls in).
    static engine::Vec4 TintColor(float offset);

    // Knocks the bag off its rack with an impulse and a random spin.
    void Dislodge(engine::Vec3 force);
    // Puts the bag back on its rack, at rest.
    void ReturnToPos();
    // At rest on the rack or where it fell.
    bool IsDisplaced() const { return displaced; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Settle();
    bool displaced = false;
};

} // namespace game
