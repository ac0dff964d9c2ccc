/*
 * Keeps a bag's body in one of two physics states, kinematic at rest and dynamic once knocked
 * loose, and gives the bag a random tint. Awake records the rack pose, Dislodge frees the body,
 * the repeating Settle freezes it again once it is slow, and ReturnToPos puts it back in the
 * recorded pose. The displaced flag is separate from the physics state: a bag frozen on the floor
 * still counts as displaced until it is returned. Once the flight has ended, Settle stands down
 * and LateUpdate keeps the bodies dynamic instead.
 */
#include "game/cabin/BaggageColor.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/cabin/FlightBaggage.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/InteractionPoint.h"
#include "game/tutorial/Tutorial.h"
#include <array>
#include <cmath>

namespace game {

namespace {

bool TutorialRunning() { return Tutorial::Running(); }

bool FlightOver() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GameEnded();
}

} // namespace

// The range TintMin to TintMax is cut into seven equal bands. An offset of 1.2 gives t = 0.23 /
// 0.43, about 0.53, times 7 is about 3.7, so band 3, charcoal.
engine::Vec4 BaggageColor::TintColor(float offset) {
    // Bands of the atlas from the bottom up: navy, burgundy, forest, charcoal, tan, teal, plum.
    static constexpr std::array<engine::Vec4, 7> bands = {
        engine::Vec4(0.2f, 0.25f, 0.45f, 1.0f), engine::Vec4(0.45f, 0.2f, 0.18f, 1.0f),
        engine::Vec4(0.15f, 0.35f, 0.2f, 1.0f), engine::Vec4(0.3f, 0.3f, 0.32f, 1.0f),
        engine::Vec4(0.62f, 0.48f, 0.3f, 1.0f), engine::Vec4(0.12f, 0.4f, 0.42f, 1.0f),
        engine::Vec4(0.4f, 0.22f, 0.4f, 1.0f)};
    float t = (offset - TintMin) / (TintMax - TintMin);
    // Converting a NaN or infinity to int is undefined, so such an offset falls back to the first
    // band.
    if (!std::isfinite(t)) t = 0.0f;
    int band = static_cast<int>(std::floor(t * static_cast<float>(bands.size())));
    // An offset of exactly TintMax gives t = 1 and band 7, one past the end; the clamp brings it
    // back to 6.
    band = std::clamp(band, 0, static_cast<int>(bands.size()) - 1);
    return bands[static_cast<size_t>(band)];
}

void BaggageColor::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!look) look = GetComponentInChildren<engine::MeshRenderer>(true);
    if (!interaction) interaction = GetComponent<InteractionPoint>();
    if (InteractionPoint* point = interaction.Get()) point->baggage = this;
    // ReturnToPos relies on this world pose, so it has to be taken before anything moves the bag.
    initialPosition = transform()->position();
    initialRotation = transform()->rotation();
}

void BaggageColor::Start() {
    // Each bag's renderer carries its own material, so the tint is the bag's alone.
    if (engine::MeshRenderer* renderer = look.Get()) {
        tintOffset = engine::Random::Range(TintMin, TintMax);
        renderer->material.color = TintColor(tintOffset);
    }
    InvokeRepeating("Settle", 1.0f, 1.0f, [this] { Settle(); });
}

void BaggageColor::Settle() {
    engine::Rigidbody* body = rb.Get();
    // After the flight LateUpdate turns bodies dynamic, and freezing them here would undo that.
    if (!body || body->isKinematic() || FlightOver()) return;
    if (glm::length(body->velocity()) < SettleSpeed) body->SetIsKinematic(true);
}

// Releases a resting bag once the game has ended, except while the polaroid freeze is on. It runs
// each frame, so a body that turns kinematic later is released too.
void BaggageColor::LateUpdate() {
    GameManager* gm = GameManager::Instance;
    engine::Rigidbody* body = rb.Get();
    if (!gm || !body || !gm->GameEnded() || gm->cameraPolaroidFreeze || !body->isKinematic()) return;
    body->SetIsKinematic(false);
}

// Does nothing during the tutorial, without a body, or while this bag is being searched under
// impact protection.
void BaggageColor::Dislodge(engine::Vec3 force) {
    engine::Rigidbody* body = rb.Get();
    if (TutorialRunning() || !body) return;
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (ledger && ledger->SearchProtectedFromImpact() && ledger->SearchingBaggage() == GetComponent<FlightBaggage>())
        return;
    if (InteractionPoint* point = interaction.Get()) point->SetBagDisplaced();
    displaced = true;
    // Must come before the push, since a kinematic body does not respond to forces.
    body->SetIsKinematic(false);
    // The body turns dynamic in the physics world now, so the push below is not lost.
    engine::Physics::SyncTransforms();
    body->WakeUp();
    body->AddForce(force, engine::ForceMode::Impulse);
    // The impulse is divided by the bag's mass, while this adds the vector straight to the
    // velocity, whatever the mass. Forces shorter than about 0.03 skip it.
    if (glm::dot(force, force) > 0.001f) body->SetVelocity(body->velocity() + force);
    engine::Vec3 spin(engine::Random::Range(-50.0f, 50.0f), engine::Random::Range(-50.0f, 50.0f),
                      engine::Random::Range(-60.0f, 50.0f));
    body->AddTorque(spin, engine::ForceMode::Impulse);
}

void BaggageColor::ReturnToPos() {
    if (TutorialRunning()) return;
    if (engine::Rigidbody* body = rb.Get()) {
        // Speeds are cleared while the body is still dynamic, because a kinematic body is driven
        // by its pose and not by velocity.
        if (!body->isKinematic()) {
            body->SetVelocity(engine::Vec3(0.0f));
            body->SetAngularVelocity(engine::Vec3(0.0f));
        }
        body->SetIsKinematic(true);
    }
    transform()->SetPositionAndRotation(initialPosition, initialRotation);
    displaced = false;
    // Home again on every path (the bag interaction and the revive alike): nothing to put back
    // until the next hit, and a search running on it ends.
    if (InteractionPoint* point = interaction.Get()) point->_CannotInteract = true;
    if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->CancelSearch(GetComponent<FlightBaggage>());
}

} // namespace game
