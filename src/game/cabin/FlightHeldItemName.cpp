/*
 * Shows the held item's name above the hand and keeps it turned to the player's eye. Bind finds
 * the label and sets its text, SetHeld switches it on or off, and LateUpdate then decides each
 * frame whether it may show and where it sits. The label is a separate object below the hand, so
 * its active state is managed apart from this component's own.
 */
#include "game/cabin/FlightHeldItemName.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldLabel.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

namespace game {

void FlightHeldItemName::Bind(const std::string& itemName) {
    // Looked up once and then kept. When either node is missing, Bind leaves everything unchanged.
    if (!text)
        if (engine::Transform* end = transform()->Find("hand.R_end"))
            if (engine::Transform* node = end->Find("HeldItemName")) text = node->GetComponent<engine::WorldLabel>();
    engine::WorldLabel* label = text.Get();
    if (!label) return;
    label->text = itemName;
    playerHeld = true;
    SetEnabled(true);
    // Places the label at once, so it does not show for a frame at its old position.
    LateUpdate();
}

void FlightHeldItemName::SetHeld(bool held) {
    playerHeld = held;
    if (engine::WorldLabel* label = text.Get()) label->gameObject()->SetActive(held);
    SetEnabled(held);
}

void FlightHeldItemName::OnDisable() {
    // LateUpdate no longer runs when disabled, so the label has to be hidden here.
    if (engine::WorldLabel* label = text.Get()) label->gameObject()->SetActive(false);
}

bool FlightHeldItemName::ShouldShow() const {
    FlightEconomy* ledger = FlightEconomy::Instance;
    GameManager* gm = GameManager::Instance;
    if (!playerHeld || !ledger || !ledger->IsPlaying() || !ledger->HeldModel() || !gm || gm->IsExitPaused()) return false;
    Player* player = gm->localPlayer.Get();
    // Only the hand the local player currently holds items with shows a name.
    return player && player->ItemHand() == transform();
}

void FlightHeldItemName::LateUpdate() {
    engine::WorldLabel* label = text.Get();
    if (!label) return;
    bool show = ShouldShow();
    if (label->gameObject()->activeSelf() != show) label->gameObject()->SetActive(show);
    if (!show) return;
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    engine::Camera* camera = player ? player->cam.Get() : nullptr;
    engine::Transform* eye = nullptr;
    // The head is preferred over the camera as the point to face.
    if (player && player->headScale) eye = player->headScale->transform();
    else if (camera) eye = camera->transform();
    if (!eye) return;
    engine::Transform* t = label->transform();
    // Above the hand's tip whatever way the hand points.
    if (engine::Transform* tip = t->Parent()) t->SetPosition(tip->position() + engine::Vec3(0.0f, LiftAboveHand, 0.0f));
    // Points from the eye to the label, so the label looks the same way as the viewer and the text
    // is not mirrored.
    engine::Vec3 away = t->position() - eye->position();
    // Within a millimetre of the eye there is no usable direction to build a rotation from.
    if (glm::dot(away, away) <= 1e-6f) return;
    engine::Vec3 up = camera ? camera->transform()->up() : engine::Vec3(0, 1, 0);
    t->SetRotation(engine::VecMath::LookRotation(away, up));
}

} // namespace game
