/*
 * Attaches a model to a hand through its FlightItemPoseBinding, which is added on first use and
 * bound again later. The player's path also names the item on a label component at the hand; the
 * passenger's path clears that label if the model was the player's.
 */
#include "game/cabin/FlightItemPresentation.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/cabin/FlightHeldItemName.h"
#include "game/cabin/FlightItemPoseBinding.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

namespace game {

void FlightItemPresentation::Bind(engine::GameObject* model, engine::Transform* hand, const std::string& itemName,
                                  bool passenger) {
    if (!model) return;
    auto* binding = model->GetComponent<FlightItemPoseBinding>();
    if (!binding) binding = model->AddComponent<FlightItemPoseBinding>();
    binding->Bind(hand, itemName, passenger);
    if (!passenger) {
        if (!hand) return;
        auto* label = hand->GetComponent<FlightHeldItemName>();
        if (!label) label = hand->gameObject()->AddComponent<FlightHeldItemName>();
        label->Bind(itemName);
    } else if (FlightEconomy* ledger = FlightEconomy::Instance; ledger && ledger->HeldModel() == model) {
        // The ledger still holds this model as the player's, so its name must leave the player's
        // hand; other passenger items do not touch the label.
        HidePlayerName();
    }
}

void FlightItemPresentation::HidePlayerName() {
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    if (!player) return;
    if (engine::Transform* hand = player->ItemHand())
        if (auto* label = hand->GetComponent<FlightHeldItemName>()) label->SetHeld(false);
}

} // namespace game
