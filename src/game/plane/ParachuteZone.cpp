/*
 * Decides whether the parachute can be used and whether a player stands in the jump spot, and
 * shows the guides to match. Available is the common condition: Contains refuses every player
 * without it, and LateUpdate uses it for the marker. The label also depends on Contains, so it
 * disappears once the local player has arrived.
 */
#include "game/plane/ParachuteZone.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/WorldLabel.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/PlaneView.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"

namespace game {

void ParachuteZone::Awake() { Instance = this; }

void ParachuteZone::OnDestroy() {
    // Leaves Instance alone if another zone has taken it over since.
    if (Instance == this) Instance = nullptr;
}

bool ParachuteZone::Available() const {
    // The guided flight keeps the parachute back until its jump lesson.
    if (const Tutorial* tutorial = Tutorial::Instance; tutorial && !tutorial->AllowsParachute()) return false;
    const PlaneView* view = PlaneView::Instance;
    const FlightEconomy* ledger = FlightEconomy::Instance;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    return view && view->ParachuteReady && ledger && ledger->IsPlaying() && timeline && timeline->FlightActive;
}

bool ParachuteZone::Contains(const Player* player) const {
    const engine::BoxCollider* box = area.Get();
    if (!Available() || !player || !box) return false;
    // Tests a point 0.6 above the player's position, not the position itself.
    const engine::Vec3 p = player->transform()->position() + engine::Vec3(0.0f, EyeLift, 0.0f);
    const engine::Vec3 local = transform()->InverseTransformPoint(p);
    // Compares squares to spare a root; the distance is measured in this node's local x and z,
    // ignoring height.
    if (local.x * local.x + local.z * local.z > MaxHorizontalDistance * MaxHorizontalDistance) return false;
    // A point inside the box is its own closest point, giving distance 0; the 0.02 margin absorbs
    // rounding at the faces.
    return glm::distance(box->ClosestPoint(p), p) < 0.02f;
}

void ParachuteZone::LateUpdate() {
    const bool available = Available();
    if (engine::GameObject* m = marker.Get(); m && m->activeSelf() != available) m->SetActive(available);
    engine::WorldLabel* guide = label.Get();
    if (!guide) return;
    GameManager* gm = GameManager::Instance;
    const Player* player = gm ? gm->localPlayer.Get() : nullptr;
    // Contains returns false for a null player, so the label shows while the zone is available
    // even without a local player.
    const bool shown = available && !Contains(player);
    if (engine::GameObject* g = guide->gameObject(); g->activeSelf() != shown) g->SetActive(shown);
    // The label is drawn facing the camera by its own setting, so no turn is needed here.
}

} // namespace game
