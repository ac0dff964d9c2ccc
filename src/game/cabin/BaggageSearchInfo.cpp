/*
 * Each frame places the remaining-searches label over the bag the ledger names as search target,
 * turns it to the camera, and hides it when there is no searchable target or a search is already
 * running.
 */
#include "game/cabin/BaggageSearchInfo.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldLabel.h"
#include "game/cabin/FlightBaggage.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include <charconv>

namespace game {

void BaggageSearchInfo::LateUpdate() {
    if (engine::GameObject* g = progressGroup.Get(); g && g->activeSelf()) g->SetActive(false);
    FlightEconomy* ledger = FlightEconomy::Instance;
    FlightBaggage* target = ledger ? ledger->SearchTarget() : nullptr;
    bool show = target && ledger->CanSearch(target) && !ledger->SearchingBaggage();
    engine::GameObject* group = countGroup.Get();
    // The active state is switched only on a change, not every frame.
    if (group && group->activeSelf() != show) group->SetActive(show);
    if (!show || !group) return;

    engine::Transform* t = group->transform();
    t->SetPosition(target->SearchUiPosition());
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    // The player's own camera comes first; the main camera stands in when there is no player or
    // the player has none.
    engine::Camera* camera = player && player->cam ? player->cam.Get() : engine::Camera::Main();
    if (camera) t->SetRotation(camera->transform()->rotation());
    if (engine::WorldLabel* label = countText.Get(); label && shownCount != target->Remaining) {
        // Written only when the count changes, into the label's own storage.
        char digits[16];
        // The buffer holds the longest int, 11 characters with its sign. No terminator is written,
        // so the end pointer bounds the text.
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, target->Remaining);
        label->text.assign(digits, ec == std::errc() ? end : digits);
        shownCount = target->Remaining;
    }
}

} // namespace game
